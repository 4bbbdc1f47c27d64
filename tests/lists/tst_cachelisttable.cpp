/*
 * Tests the CacheListTable functions on the cachelist table of a TestLibrary. The cases cover how
 * new lists get ids and default names, that names are stored as given, and that rename, delete and
 * storeOrder refuse unknown ids or orders without leaving a transaction open. They also check that
 * order and membership survive reopening, and how a missing or unwritable table is handled. The
 * helpers turn results into "id=name" texts and into the codes of one list.
 */
#include "common/EngineTransaction.h"
#include "browser/core/CacheListMembership.h"
#include "browser/core/CacheListTable.h"
#include "common/TestLibrary.h"
#include "common/TestRegistry.h"

using namespace CacheListTable;

namespace {

// An empty optional gives the single entry "<failed>", so a failed read differs from a library
// with no lists, which gives an empty list.
QStringList shown(const std::optional<QList<CacheListRow>>& lists)
{
    QStringList out;
    if (!lists)
        return {QStringLiteral("<failed>")};
    for (const CacheListRow& l : *lists)
        out << l.id + QLatin1Char('=') + l.name;
    return out;
}

// Rows come back in rowid order, so expected codes follow insertion order. The LIKE pattern comes
// from CacheListMembership, so membership is matched the way the program matches it.
QStringList members(Database& db, const QString& listId)
{
    QStringList out;
    const RecordSet rs = db.select(QStringLiteral("SELECT gccode FROM geocaches WHERE cachelist LIKE ? ORDER BY rowid"),
                                   {CacheListMembership::membershipPattern(listId)});
    for (int r = 0; r < rs.rowCount(); ++r)
        out << rs.asText(r, 0);
    return out;
}

}  // namespace

class CacheListTableTest : public QObject {
    Q_OBJECT
private slots:
    // On an empty table the first new list is id 1, "New Cachelist1". After list 1 is renamed, the
    // next list gets the lowest free default name, "New Cachelist1", but id 3.
    void newListsAreNamedAndNumbered()
    {
        TestLibrary lib;
        QCOMPARE(shown(readLists(lib.db())), QStringList());
        QCOMPARE(newCachList(lib.db()), (CacheListRow{"1", "New Cachelist1"}));
        QCOMPARE(newCachList(lib.db()), (CacheListRow{"2", "New Cachelist2"}));

        // The name search stops at 1, the id search counts on past 1 and 2.
        QVERIFY(renameList(lib.db(), "1", "Weekend"));
        QCOMPARE(newCachList(lib.db()), (CacheListRow{"3", "New Cachelist1"}));
        QCOMPARE(shown(readLists(lib.db())),
                 QStringList({"1=Weekend", "2=New Cachelist2", "3=New Cachelist1"}));
        QVERIFY(!engineInTransaction(lib.db()));
    }

    // Quotes, LIKE wildcards, SQL text, only blanks and 120 accented characters must all read back
    // unchanged.
    void namesAreStoredAsTheyAre_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("quotes") << QStringLiteral("My \"best\" 'list'");
        QTest::newRow("wildcards") << QStringLiteral("100% _sure_");
        QTest::newRow("sql") << QStringLiteral("x\"; DROP TABLE cachelist; --");
        QTest::newRow("blanks") << QStringLiteral("   ");
        QTest::newRow("long, wrapped Base64") << QString(120, QChar(0x00E9));
    }
    void namesAreStoredAsTheyAre()
    {
        QFETCH(QString, name);
        TestLibrary lib;
        newCachList(lib.db());
        newCachList(lib.db());
        QVERIFY(renameList(lib.db(), "2", name));
        QCOMPARE(shown(readLists(lib.db())), QStringList({"1=New Cachelist1", "2=" + name}));
        // A name taken by the user is skipped as well.
        QVERIFY(renameList(lib.db(), "1", "New Cachelist3"));
        QVERIFY(renameList(lib.db(), "2", "New Cachelist1"));
        // With "New Cachelist3" and "New Cachelist1" taken by renames, the lowest unused number is
        // 2, so the new list is id 3, "New Cachelist2".
        QCOMPARE(newCachList(lib.db()), (CacheListRow{"3", "New Cachelist2"}));
    }

    // Unknown id 5 and an id text holding quotes and OR both return false, and the one list stays
    // as it was.
    void renamingAnUnknownListStoresNothing()
    {
        TestLibrary lib;
        newCachList(lib.db());
        QVERIFY(!renameList(lib.db(), "5", "Other"));
        QVERIFY(!renameList(lib.db(), "1\" OR \"1\"=\"1", "Other"));
        QCOMPARE(shown(readLists(lib.db())), QStringList({"1=New Cachelist1"}));
    }

    void deletingAListEmptiesItOnly()
    {
        TestLibrary lib;
        newCachList(lib.db());
        newCachList(lib.db());
        lib.add("GCA", {"1", "2"});
        lib.add("GCB", {"2", "0"});
        lib.add("GCC", {"11"});

        // Only GCA and GCB lose id 2, and GCC keeps "11", so a list id is matched whole, not as
        // part of a longer id.
        QVERIFY(deleteList(lib.db(), "2"));
        QVERIFY(!engineInTransaction(lib.db()));
        QCOMPARE(shown(readLists(lib.db())), QStringList({"1=New Cachelist1"}));
        QCOMPARE(lib.committedCodes(), QStringList({"GCA,1,", "GCB,0,", "GCC,11,"}));

        // A second delete of the same list and a delete of "" return false, and no cache row is
        // removed by any delete.
        QVERIFY(!deleteList(lib.db(), "2"));
        QVERIFY(!deleteList(lib.db(), ""));
        QCOMPARE(lib.codes(), QStringList({"GCA", "GCB", "GCC"}));
    }

    // The first connection is closed and a new Database opens the same path, so order and names
    // must be in the file itself.
    void reorderedAndRenamedListsSurviveReopening()
    {
        QString path;
        auto lib = std::make_unique<TestLibrary>();
        path = lib->path();
        for (int i = 0; i < 3; ++i)
            newCachList(lib->db());
        lib->add("GCA", {"1"});
        lib->add("GCB", {"2", "3"});
        lib->add("GCC", {"3"});
        QVERIFY(renameList(lib->db(), "2", "Sunday"));

        // The sidebar after a drag: list 3 first, then 1, then "Sunday".
        QVERIFY(storeOrder(lib->db(), {{"3", "New Cachelist3"}, {"1", "New Cachelist1"}, {"2", "Sunday"}}));
        QVERIFY(!engineInTransaction(lib->db()));
        lib->db().close();

        Database reopened(path);
        QVERIFY(reopened.connect());
        // The lists come back in the stored order 3, 1, 2 rather than id order, and each list
        // keeps its caches through the reorder.
        QCOMPARE(shown(readLists(reopened)),
                 QStringList({"3=New Cachelist3", "1=New Cachelist1", "2=Sunday"}));
        QCOMPARE(members(reopened, "3"), QStringList({"GCB", "GCC"}));
        QCOMPARE(members(reopened, "2"), QStringList({"GCB"}));
        QCOMPARE(members(reopened, "1"), QStringList({"GCA"}));
        reopened.close();
    }

    // An order must name exactly the stored lists, each once, with numeric ids. A missing, extra,
    // repeated, unknown or non-numeric id, or an empty order, each fails.
    void anOrderOfOtherListsIsRefused_data()
    {
        QTest::addColumn<QList<CacheListRow>>("order");
        QTest::newRow("a list missing") << QList<CacheListRow>{{"2", "B"}, {"3", "C"}};
        QTest::newRow("a list more") << QList<CacheListRow>{{"3", "C"}, {"2", "B"}, {"1", "A"}, {"9", "ghost"}};
        QTest::newRow("one id twice") << QList<CacheListRow>{{"2", "B"}, {"3", "C"}, {"3", "C"}};
        QTest::newRow("another id") << QList<CacheListRow>{{"2", "B"}, {"3", "C"}, {"4", "D"}};
        QTest::newRow("not a number") << QList<CacheListRow>{{"2", "B"}, {"3", "C"}, {"x", "A"}};
        QTest::newRow("none") << QList<CacheListRow>{};
    }
    void anOrderOfOtherListsIsRefused()
    {
        QFETCH(QList<CacheListRow>, order);
        TestLibrary lib;
        for (int i = 0; i < 3; ++i)
            newCachList(lib.db());
        lib.add("GCA", {"1"});
        // Rewriting the rows in place would put one list over another.
        QVERIFY(!storeOrder(lib.db(), order));
        // A refused order leaves ids, names and order as they were, with no transaction open.
        QCOMPARE(shown(readLists(lib.db())),
                 QStringList({"1=New Cachelist1", "2=New Cachelist2", "3=New Cachelist3"}));
        QVERIFY(!engineInTransaction(lib.db()));
    }

    void aLibraryWithoutTheTableGetsIt()
    {
        // A library upgraded from schema version 0 has no table cachelist.
        TestLibrary lib;
        QVERIFY(lib.db().execute("DROP TABLE cachelist"));
        // Without the table, reading gives "<failed>" and rename, delete and storeOrder return
        // false. newCachList creates the table and starts at id 1 again.
        QCOMPARE(shown(readLists(lib.db())), QStringList({"<failed>"}));
        QVERIFY(!renameList(lib.db(), "1", "x"));
        QVERIFY(!deleteList(lib.db(), "1"));
        QVERIFY(storeOrder(lib.db(), {{"1", "x"}}) == false);

        QCOMPARE(newCachList(lib.db()), (CacheListRow{"1", "New Cachelist1"}));
        QCOMPARE(shown(readLists(lib.db())), QStringList({"1=New Cachelist1"}));
    }

    // newCachList gives nullopt both when the file cannot be opened and when query_only keeps the
    // table from being created.
    void aLibraryThatCannotStoreListsEndsTheSearch()
    {
        Database unconnected(QStringLiteral("/nonexistent/folder/x.rsd"));
        QCOMPARE(newCachList(unconnected), std::nullopt);

        // Read-only: the table cannot be created.
        TestLibrary lib;
        QVERIFY(lib.db().execute("DROP TABLE cachelist"));
        QVERIFY(lib.db().execute("PRAGMA query_only = 1"));
        QCOMPARE(newCachList(lib.db()), std::nullopt);
    }

    // idText writes whole numbers without a fraction, even 123456789, and keeps 2.5 as "2.5".
    // idNumber reads each text back to the same double.
    void idTexts_data()
    {
        QTest::addColumn<double>("id");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 3.0 << "3";
        QTest::newRow("large") << 123456789.0 << "123456789";
        QTest::newRow("fraction") << 2.5 << "2.5";
    }
    void idTexts()
    {
        QFETCH(double, id);
        QFETCH(QString, text);
        QCOMPARE(idText(id), text);
        QCOMPARE(idNumber(text), std::optional<double>(id));
    }
};

TV_TEST(CacheListTableTest)
#include "tst_cachelisttable.moc"
