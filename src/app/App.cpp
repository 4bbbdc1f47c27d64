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
#include "records/Global_variables.h"
#include "storage/FileTypes.h"
#include "storage/LibraryDatabase.h"
#include "storage/Preferences.h"

#include <QApplication>
#include <QFileInfo>
#include <QFileOpenEvent>
#include <QTimer>

namespace gv = Global_variables;

App* App::instance() { return s_app; }

App::App()
{
    setObjectName(QStringLiteral("App"));
    m_documentsTimer = new QTimer(this);
    m_documentsTimer->setSingleShot(true);
    m_documentsTimer->setInterval(0);
    connect(m_documentsTimer, &QTimer::timeout, this, &App::openPendingDocuments);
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
    while (!m_pendingDocuments.isEmpty() && !m_quitting) {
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
        if (m_quitting)
            QCoreApplication::exit(0);
        else
            quitApplication();  // deciding to quit, it comes back here
        e->setAccepted(m_quitting);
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
