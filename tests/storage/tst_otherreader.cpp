#include "common/LibraryReader.h"
#include "common/TestLibrary.h"
#include "common/TestRegistry.h"
#include "storage/WriteAction.h"

#include <QElapsedTimer>
#include <sqlite3.h>

// A write action while another program keeps a read transaction open on the
// library: an action of the user's waits for it once, a few seconds at most
// for the whole action, then fails whole, with the reason in words, and
// leaves no transaction open; one the program makes on its own does not
// wait at all. After the reader has gone the same action is stored.
class OtherReaderTest : public QObject {
    Q_OBJECT

    // Far longer than any action may wait.
    static constexpr int kReaderHoldsSeconds = 120;

    static bool transactionOpen(Database& db)
    {
        sqlite3* handle = db.engineHandle();
        return handle && !sqlite3_get_autocommit(handle);
    }

    // Inserts caches with a description of about a page each while the action runs.
    static void insertCaches(Database& db, const WriteAction& action, int first, int count)
    {
        for (int i = first; i < first + count && !action.failed(); ++i) {
            Geocache g(QStringLiteral("Weir %1").arg(i), QStringLiteral("GCR%1").arg(i), 2, 1.5, 2);
            g.longdescription = QStringLiteral("Cross the weir at low water only. ").repeated(100);
            db.insertRecord(QStringLiteral("geocaches"), g.write());
        }
    }

private slots:
    void actionFailsOnceAndIsUndone_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("origin");
        QTest::addColumn<int>("waitsAtMostMs");
        QTest::addColumn<QString>("message");
        const int user = int(WriteAction::Origin::User);
        const int program = int(WriteAction::Origin::Program);
        // What the action's own work may take on top of its wait, on a slow
        // machine and under the sanitizers.
        const int work = 1500;
        const QString told = QStringLiteral("The library is in use by another program: no cache was stored.");
        QTest::newRow("the user's, only the commit waits") << 1 << user << Database::kBusyWaitMs + work << told;
        QTest::newRow("the user's, pages written out while it runs")
            << 400 << user << Database::kBusyWaitMs + work << told;
        // The program tells of its own failures in its own words.
        QTest::newRow("the program's, only the commit") << 1 << program << work << QString();
        QTest::newRow("the program's, pages written out while it runs") << 400 << program << work << QString();
    }
    void actionFailsOnceAndIsUndone()
    {
        QFETCH(int, count);
        QFETCH(int, origin);
        QFETCH(int, waitsAtMostMs);
        QFETCH(QString, message);
        TestLibrary lib;
        lib.add(QStringLiteral("GC1"), {});
        // The page cache of a large library, at the size of this one.
        QVERIFY(lib.db().execute(QStringLiteral("PRAGMA cache_size = 8")));
        const QString before = lib.snapshot();
        LibraryReader reader(lib.path(), kReaderHoldsSeconds);
        QVERIFY(reader.reading());
        const QString lost = message.isEmpty() ? QString() : QStringLiteral("no cache was stored");
        QElapsedTimer waited;
        waited.start();
        {
            WriteAction action(lib.db(), WriteAction::Origin(origin));
            insertCaches(lib.db(), action, 0, count);
            QVERIFY(!action.finish(lost));
            QCOMPARE(action.failureText(QStringLiteral("no cache was stored")),
                     QStringLiteral("The library is in use by another program: no cache was stored."));
        }
        QVERIFY2(waited.elapsed() < waitsAtMostMs, qPrintable(QStringLiteral("waited %1 ms").arg(waited.elapsed())));
        QCOMPARE(lib.notifier.messages, message.isEmpty() ? QStringList() : QStringList{message});
        QVERIFY(!transactionOpen(lib.db()));
        QCOMPARE(lib.snapshot(), before);

        reader.end();
        WriteAction action(lib.db(), WriteAction::Origin(origin));
        insertCaches(lib.db(), action, 0, count);
        QVERIFY(action.finish(lost));
        QCOMPARE(lib.rows(), count + 1);
        QCOMPARE(lib.notifier.messages.size(), message.isEmpty() ? 0 : 1);
    }
};

TV_TEST(OtherReaderTest)
#include "tst_otherreader.moc"
