#include "WindowFixture.h"
#include "common/LibraryDump.h"
#include "common/LibraryReader.h"
#include "common/TestRegistry.h"

#include "app/MenuBar1.h"

#include <QAction>
#include <QElapsedTimer>
#include <QPointer>
#include <sqlite3.h>

namespace {

// Caches first .. first + count - 1 with a description of about a page each.
QByteArray manyCaches(int first, int count)
{
    const QByteArray description = QByteArray("Follow the old towpath past the lock keeper's cottage. ").repeated(60);
    QByteArray out = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<gpx version=\"1.0\" "
                     "xmlns:groundspeak=\"http://www.groundspeak.com/cache/1/0\">\n";
    for (int i = first; i < first + count; ++i)
        out += "<wpt lat=\"47.3\" lon=\"8.5\"><name>GCB" + QByteArray::number(i)
               + "</name><groundspeak:cache id=\"" + QByteArray::number(i + 1)
               + "\" available=\"True\" archived=\"False\"><groundspeak:name>Lock "
               + QByteArray::number(i) + "</groundspeak:name><groundspeak:difficulty>2</groundspeak:difficulty>"
               "<groundspeak:terrain>1.5</groundspeak:terrain><groundspeak:long_description html=\"False\">"
               + description + "</groundspeak:long_description></groundspeak:cache></wpt>\n";
    return out + "</gpx>\n";
}

// Asked of the engine.
bool transactionOpen(Database& db)
{
    sqlite3* handle = db.engineHandle();
    return handle && !sqlite3_get_autocommit(handle);
}

QString journalMode(const QString& path)
{
    Database look(path);
    if (!look.connect())
        return look.errorText();
    return look.select(QStringLiteral("PRAGMA journal_mode")).asText(0, 0);
}

}  // namespace

// Another program keeps the library open for reading (a viewer of the file,
// `sqlite3` inside BEGIN) while the user deletes or imports many caches: the
// user waits a few seconds at most, once for the whole action, is told once,
// nothing of the action is stored, and the window answers again. A reader
// that lets go during the action is waited for within the same few seconds,
// and the action is stored. A library in write-ahead-log mode does not keep
// writers waiting; either way the file keeps its journal mode.
class BusyLibraryTest : public QObject {
    Q_OBJECT
    WindowFixture f;

    // Far longer than any action may wait: a wait without a bound, or one
    // that starts again, shows as a user kept waiting.
    static constexpr int kReaderHoldsSeconds = 120;
    // What the action's own work may take on top of its wait, on a slow
    // machine and under the sanitizers.
    static constexpr int kWorkMarginMs = 2500;

private slots:
    void init() { f.start(); }
    void cleanup() { f.stop(); }

    void readerElsewhere_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("journal");
        QTest::addColumn<int>("letGoAfterMs");
        QTest::addColumn<QString>("message");
        QTest::newRow("delete, rollback journal")
            << "delete" << "delete" << 0 << "The library is in use by another program: no cache was deleted.";
        QTest::newRow("import, rollback journal")
            << "import" << "delete" << 0 << "The library is in use by another program: nothing of this import was stored.";
        QTest::newRow("delete, reader lets go and takes it again") << "delete" << "delete" << 1000 << "";
        QTest::newRow("import, reader lets go and takes it again") << "import" << "delete" << 1000 << "";
        QTest::newRow("delete, write-ahead log") << "delete" << "wal" << 0 << "";
        QTest::newRow("import, write-ahead log") << "import" << "wal" << 0 << "";
    }
    void readerElsewhere()
    {
        QFETCH(QString, command);
        QFETCH(QString, journal);
        QFETCH(int, letGoAfterMs);
        QFETCH(QString, message);
        MainWindow* w = f.w;
        const QString path = f.db().databaseFile();
        if (journal == QLatin1String("wal"))
            QCOMPARE(f.db().select(QStringLiteral("PRAGMA journal_mode = WAL")).asText(0, 0), QStringLiteral("wal"));
        const int stored = 300;
        f.chooser.answers << f.pathInHome(QStringLiteral("first.gpx"));
        QFile first(f.chooser.answers.first());
        QVERIFY(first.open(QIODevice::WriteOnly) && first.write(manyCaches(0, stored)) > 0);
        first.close();
        QVERIFY(MenuBar1::instance().choose(QStringLiteral("FileImport")));
        QCOMPARE(f.codesIn(QString()).size(), stored);

        f.selectSidebarRow(0);
        f.showAll();
        w->Listbox1->selectAll();
        w->Listbox1->setFocus();
        const QString gpx = f.pathInHome(QStringLiteral("more.gpx"));
        QFile more(gpx);
        QVERIFY(more.open(QIODevice::WriteOnly) && more.write(manyCaches(stored, 300)) > 0);
        more.close();
        // The page cache of a library of some thousand caches, at the size of
        // this one: the action writes pages out while it runs.
        QVERIFY(f.db().execute(QStringLiteral("PRAGMA cache_size = 8")));
        const QString before = libraryDump(f.db());
        f.notifier.messages.clear();

        LibraryReader reader(path, kReaderHoldsSeconds, letGoAfterMs);
        QVERIFY(reader.reading());
        QElapsedTimer waited;
        waited.start();
        if (command == QLatin1String("delete")) {
            QTest::keyClick(w->Listbox1, Qt::Key_Backspace);
        } else {
            f.chooser.answers << gpx;
            QVERIFY(MenuBar1::instance().choose(QStringLiteral("FileImport")));
        }
        const qint64 took = waited.elapsed();
        QVERIFY2(took < Database::kBusyWaitMs + kWorkMarginMs, qPrintable(QStringLiteral("waited %1 ms").arg(took)));
        QCOMPARE(f.notifier.messages.join(QLatin1Char('\n')), message);
        if (letGoAfterMs > 0)
            QVERIFY(reader.timesLetGo() > 0);
        QVERIFY(!transactionOpen(f.db()));
        if (message.isEmpty())
            QCOMPARE(f.codesIn(QString()).size(), command == QLatin1String("delete") ? 0 : stored + 300);
        else
            QCOMPARE(libraryDump(f.db()), before);

        // The other program still reads: File > Quit ends the program at once.
        const QPointer<MainWindow> main(w);
        QAction* quit = MenuBar1::instance().item(QStringLiteral("FileQuit"));
        QVERIFY(quit);
        quit->trigger();
        QVERIFY(!main || !main->isVisible());
        QCOMPARE(f.notifier.messages.size(), message.isEmpty() ? 0 : 1);
        QVERIFY(!transactionOpen(f.db()));

        reader.end();
        QCOMPARE(journalMode(path), journal);
    }
};

TV_TEST(BusyLibraryTest)
#include "tst_busylibrary.moc"
