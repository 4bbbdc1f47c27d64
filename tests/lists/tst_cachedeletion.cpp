/*
 * Tests CacheDeletion::deleteCaches on a fresh TestLibrary in each case. The cases check what a
 * delete from a user list, the Library or the Last Import leaves committed, and that a transaction
 * already open is committed along with the delete. The return value counts the caches the call
 * removed or took out of the list.
 */
#include "common/EngineTransaction.h"
#include "browser/core/CacheDeletion.h"
#include "common/TestLibrary.h"
#include "common/TestRegistry.h"

class CacheDeletionTest : public QObject {
    Q_OBJECT
private slots:
    // Each expected entry is a code followed by the list ids its row still holds. For list 3, GCA
    // keeps lists 1 and 0 and GCB keeps none. From the Library ("") or the Last Import ("0"), both
    // rows go and only GCC is left.
    void deleteByList_data()
    {
        QTest::addColumn<QString>("listId");
        QTest::addColumn<QStringList>("committed");
        // GCA and GCB are deleted or taken out; GCC stays as it was.
        QTest::newRow("user list 3: out of that list only") << "3"
            << QStringList{"GCA,1,0,", "GCB,", "GCC,3,"};
        QTest::newRow("Library: from the library") << ""
            << QStringList{"GCC,3,"};
        QTest::newRow("Last Import: from the library") << "0"
            << QStringList{"GCC,3,"};
    }
    void deleteByList()
    {
        QFETCH(QString, listId);
        QFETCH(QStringList, committed);
        TestLibrary lib;
        lib.add("GCA", {"1", "3", "0"});
        lib.add("GCB", {"3"});
        lib.add("GCC", {"3"});
        const QList<GeocacheRef> chosen = {lib.listed("GCA"), lib.listed("GCB")};

        QVERIFY(lib.db().begin());  // a pending change is committed with them
        lib.add("GCNEW", {});
        // GCNEW was added inside the open transaction and must appear among the committed codes,
        // so deleteCaches commits the caller's pending work rather than dropping it.
        QCOMPARE(CacheDeletion::deleteCaches(lib.db(), chosen, listId), 2);
        QVERIFY(!engineInTransaction(lib.db()));
        QCOMPARE(lib.committedCodes(), committed + QStringList{"GCNEW,"});
    }

    // Two rows share the code GCDUP, and the refs read in rowid order pick the second one. Only
    // "first" is left, so the delete follows the row the ref came from, not the code.
    void deletesTheListedRowOfADuplicateCode()
    {
        TestLibrary lib;
        lib.add("GCDUP", {}, 1, 1, "first");
        lib.add("GCDUP", {}, 2, 2, "second");
        const RecordSet rs = lib.db().select("SELECT " + CacheRows::listColumns + " FROM geocaches ORDER BY rowid");
        const QList<GeocacheRef> both = CacheRows::readAll(rs);
        QCOMPARE(CacheDeletion::deleteCaches(lib.db(), {both.at(1)}, ""), 1);
        const RecordSet left = lib.db().select("SELECT name FROM geocaches");
        QCOMPARE(left.rowCount(), 1);
        QCOMPARE(left.asText(0, 0), QStringLiteral("first"));
    }

    // An empty choice returns 0, yet the pending GCNEW is still committed.
    void nothingToDeleteStillCommits()
    {
        TestLibrary lib;
        lib.add("GCA", {});
        QVERIFY(lib.db().begin());
        lib.add("GCNEW", {});
        QCOMPARE(CacheDeletion::deleteCaches(lib.db(), {}, ""), 0);
        QVERIFY(!engineInTransaction(lib.db()));
        QCOMPARE(lib.committedCodes(), QStringList({"GCA,", "GCNEW,"}));

        // A cache whose row is gone already deletes nothing else.
        GeocacheRef gone = lib.listed("GCA");
        QCOMPARE(CacheDeletion::deleteCaches(lib.db(), {gone}, ""), 1);
        // The same ref again, together with a null ref, returns 0 and leaves GCNEW in place.
        QCOMPARE(CacheDeletion::deleteCaches(lib.db(), {gone, nullptr}, ""), 0);
        QCOMPARE(lib.codes(), QStringList({"GCNEW"}));
    }
};

TV_TEST(CacheDeletionTest)
#include "tst_cachedeletion.moc"
