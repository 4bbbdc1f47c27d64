#pragma once

#include "app/AppHost.h"

#include <QElapsedTimer>
#include <QObject>
#include <QStringList>
#include <QTimer>

class MenuBar1;
class QAction;
class QMenu;
class TerminationSignal;

// The application object: lives for the whole run, holds the menu bar, loads
// the settings and opens the library before the main window opens, answers
// About, Preferences and Open Library, hands documents opened with the
// application to the importers, and writes the settings back at quit.
class App : public QObject, public AppHost {
    Q_OBJECT
public:
    // The registered application object (nullptr before start-up).
    static App* instance();

    // The program: creates the platform's application, runs the start-up and
    // the event loop. argv's file arguments are documents to open.
    static int run(int argc, char** argv);

    // Start-up routines, run by launch() in this order.
    static void _Startup();
    static void _InitFileTypes();
    static void _NewAppInstance();
    static void _ApplicationAddMenuHandlers();
    static void _MakeDefaultView();
    // Runs the start-up once the platform's application exists: _Startup,
    // then Open, then the main window's opening; the documents follow from
    // the event loop.
    static void launch(const QStringList& documents = {});

    ~App() override;

    MenuBar1& MenuBar() const;

    // Application events.
    void Event_Open();
    void Event_Close();
    void Event_OpenDocument(const QString& path);

    // Menu actions; each returns true (handled).
    bool _HelpAboutTrailvault_Action();
    bool _EditPreferences_Action();
    bool _FileOpenDatabase_Action();

    // Application-level menu-item accessors.
    QMenu* EditMenu() const;
    QAction* EditPreferences() const;
    QAction* UntitledSeparator3() const;
    QAction* EditClear() const;

    // Lets the event loop process pending events once.
    void doEvents();
    // "Resources" in the parent of the executable's folder.
    QString resourcesFolder() const;

    bool isStarted() const { return m_started; }
    bool isQuitting() const override { return m_quitting; }
    // Quits, as one decision taken before any window closes: a note that
    // cannot be stored is told, and the user goes back to every window as
    // it was, or quits without it. Then the open windows close (running
    // their close handlers), the settings are written and the event loop
    // ends.
    void quitApplication() override;
    // Ends the program with nobody to ask: SIGTERM (a shutdown, a logout)
    // and the end of the desktop session come here. No box shows from now
    // on; the boxes and dialogs up are closed with the answer that loses
    // nothing, and an import stops as if cancelled. Once they have gone, and
    // outside a change being stored, the note is stored once (what cannot be
    // stored is logged), the windows close, the settings are written once
    // and the event loop ends. Asked again meanwhile, it goes on as it is.
    void endUnattended();
    // The desktop session asks for the data before it may end: the note is
    // stored without a question, and the session's quit that may follow
    // ends the program as endUnattended does.
    void sessionStoresData();

    // The start-up steps in the order they ran.
    static QStringList startupTrace() { return s_trace; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    App();
    void openPendingDocuments();
    void scheduleDocuments();
    // Whether what the windows hold and could not store may be given up:
    // asks the user when something is left.
    bool unsavedWorkMayGo();
    // endUnattended's steps: close what is modal; end once nothing is left
    // on the way, or when waiting has gone on too long.
    void closeModalWindows();
    void finishUnattended();
    void endNow();
    // Whether a box, a nested loop or a change being stored (and with
    // menusToo an open menu) keeps a store with nobody to ask from running.
    bool unattendedStoreBlocked(bool menusToo) const;
    // Stores the note without a box; what cannot be stored is logged, and
    // with dropUnstored given up.
    void storeNoteUnattended(bool dropUnstored);

    bool m_started = false;
    bool m_deciding = false;  // the user is being asked whether to quit
    bool m_quitting = false;  // decided: the windows close and the program ends
    bool m_closed = false;
    bool m_endingUnattended = false;  // nobody is asked any more; the program ends
    bool m_sessionStoredData = false;  // the desktop session has asked for the data
    QStringList m_pendingDocuments;
    QTimer* m_documentsTimer = nullptr;
    TerminationSignal* m_termination = nullptr;
    QTimer* m_unattendedTimer = nullptr;
    QElapsedTimer m_unattendedSince;
    // How often an unattended end looks whether the boxes have gone, and how
    // long it waits for them and for a change being stored: a shutdown
    // allows a program far longer, but nothing here should need more.
    static constexpr int kUnattendedPollMs = 20;
    static constexpr int kUnattendedWaitMs = 5000;

    static inline App* s_app = nullptr;
    static inline QStringList s_trace;
};
