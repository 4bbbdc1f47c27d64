/*
 * Drives File > Open Library through the menu bar on a program started in this process by
 * ShellFixture. Each test answers the file chooser by queueing a path in f.chooser.answers, or
 * queues none to cancel. It then checks the global database, the main window and the messages,
 * beeps and questions that the fixture's notifier recorded. makeLibrary builds a second library
 * through the program's own gv::createDatabase: it detaches the global database while doing so and
 * puts it back afterwards. The cases cover a good switch, files that are not libraries, a folder
 * that cannot be written, the folder the dialog opens in, checking and completing a file's tables,
 * cancel, the commit of an open transaction, callbacks during the close and the notes window.
 */
#include "app/MenuBar1.h"
#include "app/ShellFixture.h"
#include "common/ModalAnswers.h"
#include "common/TestRegistry.h"
#include "common/UnwritableFolder.h"
#include "details/NotesWin.h"
#include "import/addWin.h"
#include "mainwindow/WindowTimer.h"
#include "app/DialogFileChooser.h"
#include "mainwindow/CacheListModel.h"
#include "mainwindow/CacheListView.h"
#include "records/Geocache.h"
#include "storage/LibraryDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>

namespace gv = Global_variables;

// File > Open Library: the library is replaced and the main window closed
// and opened anew, without quitting; nothing of the old window lives on.
class OpenLibraryTest : public QObject {
    Q_OBJECT
    ShellFixture f;

    // A second library, made the way the program makes one.
    QString makeLibrary(const QString& name)
    {
        // The new file goes in the fixture's home folder, beside the library in use.
        const QString path = f.pathInHome(name);
        // keep holds a second reference to the open library, so the reset below only empties the
        // global and leaves that library open.
        auto keep = gv::theDatabase;
        gv::theDatabase.reset();  // so that making this one leaves the open library alone
        gv::createDatabase(path);
        // The new library gets a cachelist row of its own with id 3, so it differs from a freshly
        // made one.
        gv::theDatabase->execute(QStringLiteral("INSERT INTO cachelist (id, name) VALUES (?, ?)"),
                                 {3.0, QStringLiteral("b3RoZXI=")});
        // The new library is closed before the global is restored, so this test holds nothing open
        // on the file when the program opens it by its path.
        gv::theDatabase->close();
        gv::theDatabase = keep;
        return path;
    }

private slots:
    void init() { f.setUp(); }
    void cleanup() { f.tearDown(); }

    void reopensTheWindowWithoutQuitting()
    {
        f.launch();
        QPointer<MainWindow> old = MainWindow::existing();
        QPointer<WindowTimer> oldTimer2 = old->Timer2;
        // Unusual state is put on the old window so that a new window's defaults, -1 and an empty
        // queue, show it is truly new and not the old one kept.
        old->duplicatesOption = 2;
        old->loadInfoQueue << std::make_shared<Geocache>();
        const QString other = makeLibrary(QStringLiteral("other.rsd"));

        f.chooser.answers << other;
        QVERIFY(MenuBar1::instance().choose(QStringLiteral("FileOpenDatabase")));
        // The chooser recorded the filter it was given, which limits the dialog to .rsd files.
        QCOMPARE(f.chooser.filters.value(0), QStringLiteral("database (*.rsd)"));

        MainWindow* now = MainWindow::existing();
        QVERIFY(now);
        QVERIFY(now != old.data());
        QVERIFY(now->loaded);
        QVERIFY(now->isVisible());
        QCOMPARE(now->duplicatesOption, -1);
        QVERIFY(now->loadInfoQueue.isEmpty());
        QVERIFY(!App::instance()->isQuitting());
        QCOMPARE(gv::theDatabase->databaseFile(), other);
        QVERIFY(gv::theDatabase->isConnected());
        // A good switch shows no box.
        QVERIFY(f.notifier.messages.isEmpty());
        // The old window's timers stopped when it closed.
        QVERIFY(!oldTimer2 || !oldTimer2->isActive());
        // The old window is deleted later, not at once, so the QPointer old becomes null only once
        // the pending deletes have run.
        ShellFixture::flushDeletes();
        QVERIFY(!old);
        QCOMPARE(ShellFixture::mainWindowCount(), 1);
        // The cache host is now the new window, so nothing still reaches the deleted one through
        // it.
        QCOMPARE(CacheHost::current(), static_cast<CacheHost*>(now));
    }

    // A chosen file that is no library says why in one box; the library in
    // use stays open and its window goes on listing its caches.
    void fileThatIsNoLibraryLeavesTheLibraryInUse_data()
    {
        QTest::addColumn<QByteArray>("content");  // empty: a database of another program
        QTest::addColumn<QString>("reason");
        // 200 copies of a 30-character line give 6000 bytes of plain text.
        QTest::newRow("not a database") << QByteArray("this is not a database at all\n").repeated(200)
                                        << QStringLiteral("The file is not a geocache library.");
        // An empty content makes the test build a real database holding only an unrelated notes
        // table.
        QTest::newRow("another program's database") << QByteArray() << LibraryDatabase::notALibraryReason();
    }
    void fileThatIsNoLibraryLeavesTheLibraryInUse()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        f.launch();
        QPointer<MainWindow> old = MainWindow::existing();
        const auto inUse = gv::theDatabase;
        // One cache stored straight into the library in use gives the list one row. That row must
        // still be there after the refused open.
        auto cache = std::make_shared<Geocache>(QStringLiteral("Kept"), QStringLiteral("GC1"), 1, 1, 1);
        QVERIFY(inUse->insertRecord(QStringLiteral("geocaches"), cache->write()));
        old->updateList();
        QCOMPARE(old->listModel()->rowCount(), 1);

        const QString chosen = f.pathInHome(QStringLiteral("chosen.rsd"));
        if (content.isEmpty()) {
            Database other(chosen);
            QVERIFY(other.createDatabaseFile());
            QVERIFY(other.execute(QStringLiteral("CREATE TABLE notes(text varchar)")));
        } else {
            QFile file(chosen);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        f.chooser.answers << chosen;
        QVERIFY(MenuBar1::instance().choose(QStringLiteral("FileOpenDatabase")));

        // Exactly one box: a fixed first line, then the reason given in the row.
        QCOMPARE(f.notifier.messages,
                 QStringList(QStringLiteral("Unable to connect to library database.\n") + reason));
        QCOMPARE(f.notifier.beeps, 1);
        // The global still holds the very same database object, not a reopened copy.
        QCOMPARE(gv::theDatabase, inUse);
        QVERIFY(inUse->isConnected());
        QVERIFY(old);
        QCOMPARE(MainWindow::existing(), old.data());
        QVERIFY(old->isVisible());
        QVERIFY(!App::instance()->isQuitting());
        // Refreshing the list reads the library again, so one row here shows the library in use
        // still answers queries.
        old->updateList();
        QCOMPARE(old->listModel()->rowCount(), 1);
        QCOMPARE(f.notifier.messages.size(), 1);
    }

    // A library whose folder cannot be written, though the file itself may
    // be: a cache added from the Cache menu is not stored, the box names the
    // folder as the cause, and the dialog keeps what was typed.
    void changeToALibraryInAFolderThatCannotBeWritten()
    {
        f.launch();
        QVERIFY(QDir(f.homePath()).mkpath(QStringLiteral("locked")));
        const QString folder = f.pathInHome(QStringLiteral("locked"));
        // The library is made while the folder can still be written, because making it needs
        // writes there.
        f.chooser.answers << makeLibrary(QStringLiteral("locked/other.rsd"));
        QVERIFY(MenuBar1::instance().choose(QStringLiteral("FileOpenDatabase")));
        // The expected path is built with '/' as the separator.
        QCOMPARE(gv::theDatabase->databaseFile(), folder + QStringLiteral("/other.rsd"));
        MainWindow* w = MainWindow::existing();
        // The new window has to be shown before its menu is used.
        QVERIFY(QTest::qWaitForWindowExposed(w));

        // The folder stays unwritable while locked is in scope. isSet() confirms that this took
        // effect, without which the test would prove nothing.
        UnwritableFolder locked(folder);
        QVERIFY(locked.isSet());
        QVERIFY(chooseFromMenu(w, "CacheMenu", "CacheAdd"));
        addWin* add = addWin::existing();
        QVERIFY(add);
        QVERIFY(QTest::qWaitForWindowExposed(add));
        QTest::keyClicks(add->EditField1, QStringLiteral("Locked Away"));
        // The location field is cleared first so the typed coordinates replace whatever the dialog
        // fills in.
        add->LocationField->clear();
        QTest::keyClicks(add->LocationField, QStringLiteral("N 47 30 E 8 15"));
        QTest::keyClicks(add->EditField2, QStringLiteral("9X9"));
        // This click makes the dialog try to store the cache.
        QTest::mouseClick(add->PushButton2, Qt::LeftButton);

        QCOMPARE(f.notifier.messages,
                 QStringList(QStringLiteral("The folder \"%1\" that holds the library cannot be written: the cache "
                                            "was not stored.")
                                 .arg(QDir::toNativeSeparators(folder))));
        // The same dialog stays open with the typed name in it, so the user can try again.
        QCOMPARE(addWin::existing(), add);
        QVERIFY(add->isVisible());
        QCOMPARE(add->EditField1->text(), QStringLiteral("Locked Away"));
        QCOMPARE(gv::theDatabase->select(QStringLiteral("SELECT rowid FROM geocaches")).rowCount(), 0);
    }

    // The open dialog starts in the folder of the library in use.
    void dialogStartsBesideTheLibraryInUse()
    {
        f.launch();
        QVERIFY(QDir(f.homePath()).mkpath(QStringLiteral("elsewhere")));
        const QString other = makeLibrary(QStringLiteral("elsewhere/other.rsd"));
        // The real file dialog is used only inside openDialog; everywhere else the fixture's
        // scripted chooser answers.
        DialogFileChooser dialogs;
        QStringList folders;
        // choose() blocks while the modal dialog runs, so this timer checks every 20 ms for the
        // dialog. It records the folder the dialog opened in and rejects it, which acts as a
        // cancel.
        QTimer user;
        user.setInterval(20);
        connect(&user, &QTimer::timeout, this, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            folders << dialog->directory().absolutePath();
            dialog->reject();
        });
        user.start();
        // openDialog installs the real dialog, opens it once, and then puts the scripted chooser
        // back, so the switch below is answered from the queue.
        const auto openDialog = [&] {
            FileChooser::install(&dialogs);
            QVERIFY(MenuBar1::instance().choose(QStringLiteral("FileOpenDatabase")));
            FileChooser::install(&f.chooser);
        };
        // The first library's folder is noted before any switch.
        const QString first = QFileInfo(gv::theDatabase->databaseFile()).absolutePath();
        openDialog();
        f.chooser.answers << other;
        QVERIFY(MenuBar1::instance().choose(QStringLiteral("FileOpenDatabase")));
        QCOMPARE(gv::theDatabase->databaseFile(), other);
        openDialog();
        // Two openings give two folders: first that of the first library, then "elsewhere" after
        // the switch.
        QCOMPARE(folders, QStringList({first, QFileInfo(other).absolutePath()}));
        // This shows the first folder did not match only because the dialog started in the home
        // folder.
        QVERIFY(first != QDir::homePath());
    }

    // A file of another program with a table named geocaches is refused
    // and left as it was; a library short of founddate and notes gets them.
    void fileIsCheckedAndCompletedBeforeUse_data()
    {
        QTest::addColumn<QString>("geocaches");
        QTest::addColumn<bool>("library");
        // The table is named geocaches but has none of a library's columns.
        QTest::newRow("another program's geocaches") << QStringLiteral("gccode varchar, name varchar, price double")
                                                     << false;
        // The columns are given without types, and founddate and notes are left out.
        QTest::newRow("library without founddate and notes")
            << QStringLiteral("gccode, name, owner, owner_id, placed_by, cachelist, id, available, archived, found, "
                              "type, latitude, longitude, size, difficulty, terrain, elevation, state, country, "
                              "created, url, shortdescription, longdescription, hint, logs, travelbugid, "
                              "travelbugname, travelbugref")
            << true;
    }
    void fileIsCheckedAndCompletedBeforeUse()
    {
        QFETCH(QString, geocaches);
        QFETCH(bool, library);
        f.launch();
        const QString path = f.pathInHome(QStringLiteral("chosen.rsd"));
        {
            Database other(path);
            QVERIFY(other.createDatabaseFile());
            // The geocaches table is created from the row's column list.
            QVERIFY(other.execute(QStringLiteral("CREATE TABLE geocaches(") + geocaches + QLatin1Char(')')));
            QVERIFY(other.execute(QStringLiteral("INSERT INTO geocaches(gccode, name) VALUES ('GC1', 'one')")));
            QVERIFY(other.execute(QStringLiteral("CREATE TABLE version(value integer)")));
            QVERIFY(other.execute(QStringLiteral("INSERT INTO version(value) VALUES (1)")));
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The bytes are read before the open, so the refused case can show the file was left byte
        // for byte as it was.
        const QByteArray before = file.readAll();
        file.close();

        f.chooser.answers << path;
        QVERIFY(MenuBar1::instance().choose(QStringLiteral("FileOpenDatabase")));
        QVERIFY(gv::theDatabase->isConnected());
        // The open library is the chosen file exactly when the row says it is a library.
        QCOMPARE(gv::theDatabase->databaseFile() == path, library);  // else the library in use stays
        // The global reference is dropped before the file is read again below.
        gv::theDatabase.reset();
        if (!library) {
            QCOMPARE(f.notifier.messages,
                     QStringList(QStringLiteral("Unable to connect to library database.\n") +
                                 LibraryDatabase::notALibraryReason()));
            QVERIFY(file.open(QIODevice::ReadOnly));
            QVERIFY(file.readAll() == before);
            return;
        }
        QCOMPARE(f.notifier.messages, QStringList());
        Database check(path);
        QVERIFY(check.connect());
        // This UPDATE succeeds only if the open added the notes and founddate columns.
        QVERIFY(check.execute(QStringLiteral("UPDATE geocaches SET notes = ?, founddate = ?"),
                              {QStringLiteral("a note"), QStringLiteral("2020-01-02 03:04:05")}));
    }

    void cancelChangesNothing()
    {
        f.launch();
        MainWindow* before = MainWindow::existing();
        auto db = gv::theDatabase;
        // choose() returns true because the item ran, even though the dialog was cancelled.
        QVERIFY(MenuBar1::instance().choose(QStringLiteral("FileOpenDatabase")));  // no answer: cancel
        QCOMPARE(MainWindow::existing(), before);
        QCOMPARE(gv::theDatabase, db);
        QVERIFY(db->isConnected());
    }

    void commitsTheOldLibraryFirst()
    {
        f.launch();
        const QString first = gv::theDatabase->databaseFile();
        f.chooser.answers << makeLibrary(QStringLiteral("second.rsd"));
        QVERIFY(gv::theDatabase->isConnected());
        // A transaction is begun and left open, so the row below stays uncommitted until something
        // commits it.
        QVERIFY(gv::theDatabase->begin());
        QVERIFY(gv::theDatabase->execute(QStringLiteral("INSERT INTO cachelist (id, name) VALUES (?, ?)"),
                                         {9.0, QStringLiteral("bmluZQ==")}));
        {
            // A second connection to the same file does not see the uncommitted row.
            Database other(first);  // nothing is visible from outside before the commit
            QVERIFY(other.connect());
            QCOMPARE(other.select(QStringLiteral("SELECT id FROM cachelist WHERE id = 9")).rowCount(), 0);
        }
        QVERIFY(MenuBar1::instance().choose(QStringLiteral("FileOpenDatabase")));

        // After the switch the row can be read from outside, so the old library was committed, not
        // rolled back, before it closed.
        Database check(first);
        QVERIFY(check.connect());
        QCOMPARE(check.select(QStringLiteral("SELECT id FROM cachelist WHERE id = 9")).rowCount(), 1);
    }

    void callbacksDuringTheCloseMakeNoStrayWindow()
    {
        f.launch();
        MainWindow* old = MainWindow::existing();
        auto cache = std::make_shared<Geocache>(QStringLiteral("x"), QStringLiteral("GC1"), 1, 1, 1);
        bool sawNoWindow = false;
        // closed is emitted during the switch, before the new window exists.
        connect(old, &MainWindow::closed, this, [&] {
            // A web reply or timer arriving now finds no main window and makes none.
            sawNoWindow = MainWindow::existing() == nullptr && CacheHost::current() == nullptr;
            // These calls stand in for a web reply or a timer that reaches the cache while no
            // window exists.
            cache->updateDisplay();
            cache->LoadInfo();
        });
        f.chooser.answers << makeLibrary(QStringLiteral("third.rsd"));
        QVERIFY(MenuBar1::instance().choose(QStringLiteral("FileOpenDatabase")));
        QVERIFY(sawNoWindow);
        ShellFixture::flushDeletes();
        QCOMPARE(ShellFixture::mainWindowCount(), 1);
        // After the close the old window's timers are quiet.
        QTest::qWait(600);
        QCOMPARE(ShellFixture::mainWindowCount(), 1);
    }

    // The notes window closes with its library: what was typed there is
    // stored into that library first, and no window is left whose text
    // would belong to none, so that Quit has nothing to ask.
    void notesWindowClosesWithItsLibrary()
    {
        f.launch();
        MainWindow* old = MainWindow::existing();
        QVERIFY(QTest::qWaitForWindowExposed(old));
        const QString first = gv::theDatabase->databaseFile();
        auto cache = std::make_shared<Geocache>(QStringLiteral("Fern Hollow"), QStringLiteral("GC1"), 1, 1, 1);
        QVERIFY(gv::theDatabase->insertRecord(QStringLiteral("geocaches"), cache->write()));
        old->updateList();
        QCOMPARE(old->listModel()->rowCount(), 1);
        // Clicking the name cell of the only row selects the cache, which CachePersonalNotes then
        // acts on.
        const QRect row = old->Listbox1->visualRect(old->listModel()->index(0, CacheListModel::NameColumn));
        QTest::mouseClick(old->Listbox1->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
        QVERIFY(chooseFromMenu(old, "CacheMenu", "CachePersonalNotes"));
        const QPointer<NotesWin> notes = NotesWin::existing();
        QVERIFY(notes);
        // The notes window's title carries the name of the selected cache.
        QCOMPARE(notes->windowTitle(), QStringLiteral("My Notes: Fern Hollow"));
        // The field is given focus first so the key clicks go into it.
        notes->EditField1->setFocus();
        QTest::keyClicks(notes->EditField1, QStringLiteral("under the bridge"));

        const QString other = makeLibrary(QStringLiteral("other.rsd"));
        f.chooser.answers << other;
        QVERIFY(chooseFromMenu(old, "FileMenu", "FileOpenDatabase"));
        QCOMPARE(gv::theDatabase->databaseFile(), other);
        // The notes window is gone as soon as the switch returns; the QPointer clears only after
        // the pending deletes.
        QVERIFY(!NotesWin::existing());
        ShellFixture::flushDeletes();
        QVERIFY(!notes);
        // No visible top-level window titled "My Notes" may be left.
        for (QWidget* top : QApplication::topLevelWidgets())
            QVERIFY2(!top->isVisible() || !top->windowTitle().startsWith(QStringLiteral("My Notes")),
                     qPrintable(top->windowTitle()));
        QVERIFY(MainWindow::existing() && MainWindow::existing()->isVisible());

        // An empty list of questions shows that Quit found nothing unsaved to ask about.
        ShellFixture::quitAndForget();
        QCOMPARE(f.notifier.questions, QStringList());
        QCOMPARE(f.notifier.messages, QStringList());
        // The global reference is dropped before the first library is opened to check it.
        gv::theDatabase.reset();
        Database check(first);
        QVERIFY(check.connect());
        const RecordSet stored = check.select(QStringLiteral("SELECT notes FROM geocaches WHERE gccode = 'GC1'"));
        QCOMPARE(stored.rowCount(), 1);
        // The typed text was stored in the first library, the one the notes belonged to.
        QCOMPARE(stored.asText(0, 0), QStringLiteral("under the bridge"));
    }
};

TV_TEST(OpenLibraryTest)
#include "tst_openlibrary.moc"
