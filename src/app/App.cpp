#include "app/App.h"

#include "app/AboutWin.h"
#include "app/DialogFileChooser.h"
#include "app/MenuBar1.h"
#include "app/MessageBoxNotifier.h"
#include "app/PrefWin.h"
#include "browser/ListCommands.h"
#include "details/NotesWin.h"
#include "mainwindow/MainWindow.h"
#include "map/mapWin.h"
#include "platform/BoxWatch.h"
#include "platform/Database.h"
#include "platform/FileChooser.h"
#include "platform/Folders.h"
#include "platform/Notifier.h"
#include "platform/PixelFont.h"
#include "platform/TerminationSignal.h"
#include "records/Global_variables.h"
#include "storage/FileTypes.h"
#include "storage/LibraryDatabase.h"
#include "storage/Preferences.h"

#include <QApplication>
#include <QDebug>
#include <QDialog>
#include <QFileInfo>
#include <QFileOpenEvent>
#include <QPointer>
#include <QThread>
#include <QTimer>
#if QT_CONFIG(sessionmanager)
#include <QSessionManager>
#endif

namespace gv = Global_variables;

App* App::instance() { return s_app; }

App::App()
{
    setObjectName(QStringLiteral("App"));
    m_documentsTimer = new QTimer(this);
    m_documentsTimer->setObjectName(QStringLiteral("documentsTimer"));
    m_documentsTimer->setSingleShot(true);
    m_documentsTimer->setInterval(0);
    connect(m_documentsTimer, &QTimer::timeout, this, &App::openPendingDocuments);
    m_unattendedTimer = new QTimer(this);
    m_unattendedTimer->setInterval(kUnattendedPollMs);
    connect(m_unattendedTimer, &QTimer::timeout, this, &App::finishUnattended);
    m_termination = new TerminationSignal(this);
    connect(m_termination, &TerminationSignal::received, this, &App::endUnattended);
}

App::~App()
{
    MenuBar1& bar = MenuBar1::instance();
    for (const char* name : {"HelpAboutTrailvault", "EditPreferences", "FileOpenDatabase"})
        bar.removeHandler(QString::fromLatin1(name));
    bar.quitRequested = nullptr;
    if (qApp)
        qApp->removeEventFilter(this);
    if (s_app == this)
        s_app = nullptr;
    if (AppHost::current() == this)
        AppHost::install(nullptr);
    if (m_endingUnattended)
        Notifier::setUnattended(false);
}

int App::run(int argc, char** argv)
{
    QApplication platform(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Trailvault"));
    QApplication::setApplicationVersion(QStringLiteral("1.0"));
    // Menus, message boxes and windows without a design size of their own
    // take the system font's pixel size, not the desktop's point size.
    QApplication::setFont(PixelFont::sized(PixelFont::SystemPixels));
    MessageBoxNotifier notifier;
    Notifier::install(&notifier);
    DialogFileChooser chooser;
    FileChooser::install(&chooser);

    QStringList documents;
    const QStringList args = QApplication::arguments();
    for (int i = 1; i < args.size(); ++i)
        if (!args[i].startsWith(QLatin1Char('-')))
            documents << args[i];

    launch(documents);
    const int status = QApplication::exec();
    if (App* app = instance())
        app->Event_Close();
    Notifier::install(nullptr);
    FileChooser::install(nullptr);
    delete instance();
    return status;
}

void App::launch(const QStringList& documents)
{
    _Startup();
    App* app = instance();
    app->Event_Open();
    s_trace << QStringLiteral("MainWindow.Open");
    MainWindow::setOpeningDeferred(false);
    if (MainWindow* w = MainWindow::existing())
        w->openWindow();
    app->m_started = true;
    app->m_pendingDocuments << documents;
    app->scheduleDocuments();
}

void App::_Startup()
{
    s_trace.clear();
    _InitFileTypes();
    _NewAppInstance();
    _ApplicationAddMenuHandlers();
    _MakeDefaultView();
}

void App::_InitFileTypes()
{
    FileTypes1::pDatabase();
    FileTypes1::ppref();
    SupportedFileTypes::psupportedformats();
    SupportedFileTypes::pGPX();
    SupportedFileTypes::pGeocacheLOC();
    s_trace << QStringLiteral("InitFileTypes");
}

void App::_NewAppInstance()
{
    auto* app = new App;
    MenuBar1::instance();  // built on first use
    s_trace << QStringLiteral("NewAppInstance");
    s_app = app;
    AppHost::install(app);
    qApp->setQuitOnLastWindowClosed(false);
    qApp->installEventFilter(app);
    connect(qApp, &QCoreApplication::aboutToQuit, app, &App::Event_Close);
#if QT_CONFIG(sessionmanager)
    // The desktop session asks its programs to store their data (a logout,
    // a shutdown, or only a checkpoint that the program outlives).
    connect(
        qApp, &QGuiApplication::commitDataRequest, app, [app](QSessionManager&) { app->sessionStoresData(); },
        Qt::DirectConnection);
#endif
    MenuBar1::instance().quitRequested = [app] { app->quitApplication(); };
    // Show Map opens the planner (the one map window) and fits it anew.
    ListCommands::openMapPlanner = [] { mapWin::instance()->Load(); };
}

void App::_ApplicationAddMenuHandlers()
{
    App* app = instance();
    MenuBar1& bar = MenuBar1::instance();
    bar.installHandler(QStringLiteral("HelpAboutTrailvault"), [app] { return app->_HelpAboutTrailvault_Action(); });
    bar.installHandler(QStringLiteral("EditPreferences"), [app] { return app->_EditPreferences_Action(); });
    bar.installHandler(QStringLiteral("FileOpenDatabase"), [app] { return app->_FileOpenDatabase_Action(); });
    s_trace << QStringLiteral("ApplicationAddMenuHandlers");
}

void App::_MakeDefaultView()
{
    // The window is built now; its opening waits for the application's Open.
    MainWindow::setOpeningDeferred(true);
    MainWindow::instance();
    s_trace << QStringLiteral("MakeDefaultView");
}

MenuBar1& App::MenuBar() const { return MenuBar1::instance(); }

void App::Event_Open()
{
    gv::loadPrefs();
    s_trace << QStringLiteral("loadPrefs");
    gv::createDatabase();
    s_trace << QStringLiteral("createDatabase");
}

void App::Event_Close()
{
    if (m_closed)
        return;
    m_closed = true;
    // Nothing may stay uncommitted in the library when the program ends.
    if (gv::theDatabase && gv::theDatabase->inTransaction())
        gv::theDatabase->commit();
    QString error;
    if (!Preferences::save(&error))
        beepAndMessage(Preferences::saveFailureText(
            error, QStringLiteral("The settings and map regions of this session were not stored.")));
}

void App::Event_OpenDocument(const QString& path)
{
    if (path.isEmpty())
        return;
    const QString ending = path.right(4);
    if (ending.compare(QLatin1String(".loc"), Qt::CaseInsensitive) == 0)
        MainWindow::instance()->import_LOC(path, QString(), -1);
    else if (ending.compare(QLatin1String(".gpx"), Qt::CaseInsensitive) == 0)
        MainWindow::instance()->import_GPX(path, QString(), QStringLiteral("Importing GPX File"), -1);
}

// Documents are imported from a timer event of the main loop, once the
// window's opening has returned to it: never from a queued call. An import
// lets the event loop run and may wait in the duplicate question; inside the
// delivery of posted events, objects deleted later meanwhile could not go
// until it ended, and the loop would spin instead of waiting.
void App::scheduleDocuments()
{
    if (!m_pendingDocuments.isEmpty() && !m_documentsTimer->isActive())
        m_documentsTimer->start(0);
}

void App::openPendingDocuments()
{
    while (!m_pendingDocuments.isEmpty() && !m_quitting && !m_endingUnattended) {
        // A document that arrives while a box is up waits for its answer:
        // an import started inside the box's loop would put its sheet over
        // the box and store the file before the user has answered.
        if (BoxWatch::boxUp()) {
            BoxWatch::whenNoBox(this, [this] { scheduleDocuments(); });
            return;
        }
        Event_OpenDocument(m_pendingDocuments.takeFirst());
    }
}

bool App::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::Quit && watched == qApp) {
        // Every quit takes the one decision, the platform's own (the end of
        // the session, its Quit command) too. Qt's handling, which closes
        // every window again and would ask them a second time, never runs:
        // once decided, the event loop ends here, also where a window
        // refused to close, so the program never runs on without its main
        // window. Refused, the quit tells the platform so.
        // An unattended end under way ends the loop itself, once it has
        // stored what it can. After the session has asked for the data, its
        // quit is the session's end: nobody may be there to answer.
        if (m_quitting)
            QCoreApplication::exit(0);
        else if (m_sessionStoredData)
            endUnattended();
        else if (!m_endingUnattended)
            quitApplication();  // deciding to quit, it comes back here
        e->setAccepted(m_quitting || m_endingUnattended);
        return true;
    }
    if (e->type() == QEvent::FileOpen && watched == qApp) {
        const QString path = static_cast<QFileOpenEvent*>(e)->file();
        m_pendingDocuments << path;
        if (m_started)
            scheduleDocuments();
        return true;
    }
    return QObject::eventFilter(watched, e);
}

bool App::_HelpAboutTrailvault_Action()
{
    AboutWin* w = AboutWin::instance();
    w->show();
    w->raise();
    w->activateWindow();
    return true;
}

bool App::_EditPreferences_Action()
{
    PrefWin* w = PrefWin::instance();
    w->show();
    w->raise();
    w->activateWindow();
    return true;
}

bool App::_FileOpenDatabase_Action()
{
    // The dialog starts beside the library in use.
    const QString inUse = gv::theDatabase && !gv::theDatabase->databaseFile().isEmpty()
                              ? gv::theDatabase->databaseFile()
                              : LibraryDatabase::defaultLibraryPath();
    const QString path = FileChooser::instance().openFile(
        QStringLiteral("Open Library"), FileTypes1::pDatabase().dialogFilter(), QFileInfo(inUse).absolutePath());
    if (path.isEmpty())
        return true;
    // A note being edited belongs to the library about to close.
    // A note that could not be stored stays in its window, and so does the
    // library it belongs to: the user has been told.
    if (NotesWin* notes = NotesWin::existing())
        if (!notes->storeNote())
            return true;
    // Connects the chosen file and, when it holds a library, commits and
    // closes the one in use. A file that is no library is reported there and
    // changes nothing: the library in use and its window stay.
    if (!LibraryDatabase::openLibrary(path))
        return true;
    // Its note stored above, the notes window closes with its library: text
    // typed there afterwards would belong to no library.
    if (NotesWin* notes = NotesWin::existing())
        notes->close();
    if (MainWindow* old = MainWindow::existing())
        old->closeByProgram();
    MainWindow::instance()->show();
    return true;
}

QMenu* App::EditMenu() const { return MenuBar1::instance().menu(QStringLiteral("EditMenu")); }
QAction* App::EditPreferences() const { return MenuBar1::instance().item(QStringLiteral("EditPreferences")); }
QAction* App::UntitledSeparator3() const { return MenuBar1::instance().item(QStringLiteral("UntitledSeparator3")); }
QAction* App::EditClear() const { return MenuBar1::instance().item(QStringLiteral("EditClear")); }

void App::doEvents() { QCoreApplication::processEvents(); }

QString App::resourcesFolder() const { return Folders::resourcesFolder(); }

void App::quitApplication()
{
    if (m_quitting || m_deciding)
        return;
    m_deciding = true;
    const bool quit = unsavedWorkMayGo();
    m_deciding = false;
    // Going back leaves every window as it was; a later Quit asks again.
    if (!quit)
        return;
    m_quitting = true;
    QApplication::closeAllWindows();
    Event_Close();
    // Ends the event loop where one runs (eventFilter).
    QCoreApplication::quit();
}

bool App::unsavedWorkMayGo()
{
    // The note is stored now, once, as the user's own action; its window
    // then closes without writing it again.
    NotesWin* notes = NotesWin::existing();
    if (!notes)
        return true;
    const QString unstored = notes->storeBeforeQuit();
    if (unstored.isEmpty())
        return true;
    Notifier::instance().beep();
    const QString question = unstored + QStringLiteral("\nIf you quit now, what you typed in the notes window is lost.");
    if (!Notifier::instance().ask(question, QStringLiteral("Quit Without the Note"), QStringLiteral("Go Back")))
        return false;
    notes->dropUnstoredNote();
    return true;
}

void App::endUnattended()
{
    // A second signal, or the session's end after a signal, finds the end
    // under way; a quit already decided ends the program itself.
    if (m_quitting || m_endingUnattended)
        return;
    m_endingUnattended = true;
    Notifier::setUnattended(true);
    m_unattendedSince.start();
    closeModalWindows();
    finishUnattended();
}

void App::sessionStoresData()
{
    // The session may end next, or go on (a checkpoint, a logout the user
    // cancels): the note is stored now, without a box and without a
    // question, and the program runs on until the session's quit comes.
    // Inside a box's loop, or beside a change being stored, the store waits
    // for that quit; a note that cannot be stored stays in its window.
    m_sessionStoredData = true;
    if (!unattendedStoreBlocked(false))
        storeNoteUnattended(false);
}

bool App::unattendedStoreBlocked(bool menusToo) const
{
    const std::shared_ptr<Database> db = gv::theDatabase;
    return BoxWatch::boxUp() || (menusToo && QApplication::activePopupWidget())
           || QThread::currentThread()->loopLevel() > 1 || (db && db->actionOpen());
}

void App::storeNoteUnattended(bool dropUnstored)
{
    NotesWin* notes = NotesWin::existing();
    if (!notes)
        return;
    const QString unstored = notes->storeBeforeQuit();
    if (unstored.isEmpty())
        return;
    qWarning().noquote() << unstored;
    if (dropUnstored)
        notes->dropUnstoredNote();
}

void App::closeModalWindows()
{
    // Each is asked once in a pass: an import's sheet stays up until the
    // import has stopped.
    while (QWidget* popup = QApplication::activePopupWidget()) {
        popup->close();
        if (QApplication::activePopupWidget() == popup)
            break;
    }
    QList<QPointer<QWidget>> modal;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && top->isModal())
            modal << top;
    for (const QPointer<QWidget>& w : modal) {
        if (!w)
            continue;
        if (auto* dialog = qobject_cast<QDialog*>(w.data()))
            dialog->reject();  // a box's safe answer, a cancelled dialog
        else
            w->close();
    }
}

// The note is stored from the program's own loop, not from inside a box's
// loop whose caller would go on after it, and not beside a change being
// stored, which would keep it out. Whatever still stands in the way after
// the wait, the program ends all the same.
void App::finishUnattended()
{
    const bool inTheWay = unattendedStoreBlocked(true);
    // Before the start-up has ended, the event loop that the end must stop
    // does not run yet.
    if (!m_started || (inTheWay && m_unattendedSince.elapsed() < kUnattendedWaitMs)) {
        if (inTheWay)
            closeModalWindows();
        if (!m_unattendedTimer->isActive())
            m_unattendedTimer->start();
        return;
    }
    m_unattendedTimer->stop();
    endNow();
}

void App::endNow()
{
    if (m_quitting)
        return;
    storeNoteUnattended(true);
    m_quitting = true;
    QApplication::closeAllWindows();
    Event_Close();
    QCoreApplication::quit();
}
