#include "common/LibraryReader.h"
#include "common/TestLibrary.h"
#include "common/TestRegistry.h"
#include "storage/WriteAction.h"

#include <sqlite3.h>

// A write action while another program keeps a read transaction open on the
// library: the action waits for it once, then fails whole, with the reason
// in words, and leaves no transaction open; after the reader has gone the
// same action is stored.
class OtherReaderTest : public QObject {
    Q_OBJECT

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
        QTest::newRow("only the commit waits") << 1;
        QTest::newRow("pages written out while it runs") << 400;
    }
    void actionFailsOnceAndIsUndone()
    {
        QFETCH(int, count);
        TestLibrary lib;
        lib.add(QStringLiteral("GC1"), {});
        // The page cache of a large library, at the size of this one.
        QVERIFY(lib.db().execute(QStringLiteral("PRAGMA cache_size = 8")));
        const QString before = lib.snapshot();
        LibraryReader reader(lib.path(), 30);
        QVERIFY(reader.reading());
        {
            WriteAction action(lib.db());
            insertCaches(lib.db(), action, 0, count);
            QVERIFY(!action.finish(QStringLiteral("no cache was stored")));
        }
        QCOMPARE(lib.notifier.messages,
                 QStringList{QStringLiteral("The library is in use by another program: no cache was stored.")});
        QVERIFY(!transactionOpen(lib.db()));
        QCOMPARE(lib.snapshot(), before);

        reader.end();
        WriteAction action(lib.db());
        insertCaches(lib.db(), action, 0, count);
        QVERIFY(action.finish(QStringLiteral("no cache was stored")));
        QCOMPARE(lib.rows(), count + 1);
        QCOMPARE(lib.notifier.messages.size(), 1);
    }
};

TV_TEST(OtherReaderTest)
#include "tst_otherreader.moc"
