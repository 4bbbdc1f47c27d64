#include "WindowFixture.h"
#include "common/FailingWrites.h"
#include "common/LibraryDump.h"
#include "common/TestRegistry.h"

#include "app/MenuBar1.h"

#include <QAction>
#include <sqlite3.h>

// Commands of the main window on a disk that fails from some write on:
// each command is told once, the library stays as it was, and the program
// still reads and quits at once.
class FailedCommandsTest : public QObject {
    Q_OBJECT
    WindowFixture f;

    // 800 caches in list 1 (a page cache small enough that a command
    // writes while it runs), all shown and selected.
    void fill()
    {
        f.w->newCachList();
        f.w->newCachList();
        QVERIFY(f.db().execute(QStringLiteral("PRAGMA cache_size = 8")));
        QVERIFY(f.db().begin());
        for (int i = 0; i < 800; ++i)
            f.add(QStringLiteral("GC%1").arg(i + 100), {QStringLiteral("1")});
        QVERIFY(f.db().commit());
    }

private slots:
    void initTestCase() { FailingWrites::install(); }
    void init() { f.start(); }
    void cleanup()
    {
        FailingWrites::disarm();
        f.stop();
    }

    void toldOnceLibraryUnchanged_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("nth");
        QTest::addColumn<QString>("message");
        for (int nth : {1, 6, 40}) {
            QTest::addRow("Backspace in Library, write %d", nth)
                << "Backspace" << nth << "The disk is full: no cache was deleted.";
            QTest::addRow("drop on a list, write %d", nth)
                << "drop" << nth << "The disk is full: no cache was added to the list.";
            QTest::addRow("delete list button, write %d", nth)
                << "delete list" << nth << "The disk is full: the list was not deleted.";
        }
    }
    void toldOnceLibraryUnchanged()
    {
        QFETCH(QString, command);
        QFETCH(int, nth);
        QFETCH(QString, message);
        MainWindow* w = f.w;
        fill();
        f.selectSidebarRow(command == "delete list" ? 2 : 0);
        f.showAll();
        w->Listbox1->selectAll();
        w->Listbox1->setFocus();
        const QString before = libraryDump(f.db());
        f.notifier.messages.clear();

        FailingWrites::arm(nth, SQLITE_FULL, true);
        if (command == "Backspace")
            QTest::keyClick(w->Listbox1, Qt::Key_Backspace);
        else if (command == "drop")
            QVERIFY(f.dropOnSidebar(WindowFixture::cacheDrag(), 3));
        else
            w->BevelButton2->click();
        // Timers that refresh or look up meanwhile add nothing.
        QTest::qWait(50);
        QCOMPARE(f.notifier.messages.join(QLatin1Char('\n')), message);
        QVERIFY(!f.db().inTransaction());

        // While the disk stays full, refreshes that cannot read the library
        // say so once, and File > Quit quits without a word.
        w->updateList();
        w->updateList();
        QVERIFY2(f.notifier.messages.size() <= 2, qPrintable(f.notifier.messages.join('\n')));
        QAction* quit = MenuBar1::instance().item(QStringLiteral("FileQuit"));
        QVERIFY(quit);
        quit->trigger();
        QVERIFY2(f.notifier.messages.size() <= 2, qPrintable(f.notifier.messages.join('\n')));
        QVERIFY(!f.db().inTransaction());

        FailingWrites::disarm();
        const QString path = f.db().databaseFile();
        f.db().close();
        QCOMPARE(libraryDump(path), before);
    }
};

TV_TEST(FailedCommandsTest)
#include "tst_failedcommands.moc"
