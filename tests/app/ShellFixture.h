#pragma once

// What the shell's tests share: a home folder of their own (so that the
// library and the preferences file land in a fresh place, and parallel test
// programs never meet), the replaced notifier, file chooser and browser, and
// the start-up and shutdown of the application as the program runs them.

#include "app/AboutWin.h"
#include "app/App.h"
#include "app/PrefWin.h"
#include "common/EnvScope.h"
#include "mainwindow/MainWindow.h"
#include "platform/Database.h"
#include "platform/FileChooser.h"
#include "platform/Folders.h"
#include "platform/Notifier.h"
#include "platform/UrlOpener.h"
#include "records/Global_variables.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

class ShellFixture {
public:
    RecordingNotifier notifier;
    ScriptedFileChooser chooser;
    RecordingUrlOpener opener;

    // Call from init(): a fresh home, settings at their defaults.
    void setUp()
    {
        m_home = std::make_unique<QTemporaryDir>();
        QVERIFY(m_home->isValid());
        m_homeVariable.reset();  // a test that skipped tearDown() leaves its home: put the first one back
        m_homeVariable = std::make_unique<EnvScope>("HOME", m_home->path().toLocal8Bit());
        notifier = RecordingNotifier();
        chooser = ScriptedFileChooser();
        opener.opened.clear();
        opener.succeeds = true;
        Notifier::install(&notifier);
        FileChooser::install(&chooser);
        UrlOpener::install(&opener);
        Global_variables::resetSettings();
        Global_variables::theDatabase.reset();
    }

    // Call from cleanup(): quits as the program does and forgets everything.
    void tearDown()
    {
        quitAndForget();
        QApplication::closeAllWindows();
        flushDeletes();
        Global_variables::theDatabase.reset();
        Global_variables::resetSettings();
        Notifier::install(nullptr);
        FileChooser::install(nullptr);
        UrlOpener::install(nullptr);
        m_homeVariable.reset();
        m_home.reset();
    }

    // The application's start-up, as the program runs it.
    static void launch(const QStringList& documents = {}) { App::launch(documents); }

    // Quits (windows close, the settings are written) and deletes the
    // application object, so that the next launch starts afresh.
    static void quitAndForget()
    {
        if (App* app = App::instance()) {
            app->quitApplication();
            delete app;
        }
        flushDeletes();
    }

    // Moves the main window off the screen's centre, so that a window placed
    // on the screen's centre and one placed over the main window differ.
    static void moveMainWindowAside(QWidget* main)
    {
        main->move(20, 30);
        QCoreApplication::processEvents();
    }

    // The distance between a window's centre and the main window's.
    static int offCentre(const QWidget* window, const QWidget* main)
    {
        return (window->frameGeometry().center() - main->frameGeometry().center()).manhattanLength();
    }

    static void flushDeletes()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static int mainWindowCount()
    {
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<MainWindow*>(w))
                ++n;
        return n;
    }

    QString homePath() const { return m_home->path(); }
    QString pathInHome(const QString& name) const { return m_home->filePath(name); }

private:
    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<EnvScope> m_homeVariable;
};
