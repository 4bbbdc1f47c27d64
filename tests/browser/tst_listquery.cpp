/*
 * Tests how ListQuery turns the list's search controls into an SQL statement and how CacheListing
 * runs it against a fixture library of six caches, GC1 to GC6. initTestCase must run first: it
 * builds one TestLibrary that every slot shares, so data one slot changes stays for later slots.
 * The table-driven test feeds each control's value into a ListQuery::Input and compares the sorted
 * codes from listedCodes; the other slots check bound parameters, the row limit, reading in parts,
 * stored dates, details loaded later, pop-up texts and error reporting.
 */
#include "browser/core/CacheListing.h"
#include "browser/core/ListQuery.h"
#include "browser/core/PositionText.h"
#include "common/TestLibrary.h"
#include "common/TestRegistry.h"

#include <QTest>
#include <algorithm>

namespace {

// Location texts in the display form PositionText reads: the first north and west, the second
// south and east, for the negative-coordinate rows.
const QString kHome = QString::fromUtf8("N 47° 30  W 122° 0");
const QString kSydney = QString::fromUtf8("S 33° 30  E 151° 0");

// The codes the list shows for an input: the query, then the distance cut
// of the list filling.
QStringList listedCodes(Database& db, const ListQuery::Input& in)
{
    CacheListing::QueryResult r = CacheListing::runQuery(db, in);
    // A failed query comes back as one entry holding the error text, so the row's comparison fails
    // and shows the message.
    if (!r.ok)
        return {QStringLiteral("error: ") + r.errorText};
    // Latitude is field 1 and longitude field 2 of the location text; the distance cut applies
    // only when an item other than "All" (index 0) is picked, with the radius read from the item's
    // text.
    CacheListing::applyDistances(r.caches, PositionText::convertMinutesDisplaytoDecimal(in.locationText, 1),
                                 PositionText::convertMinutesDisplaytoDecimal(in.locationText, 2),
                                 in.distanceIndex > 0, ListQuery::distanceOfItem(in.distanceItem));
    QStringList codes;
    for (const GeocacheRef& c : r.caches)
        codes << c->gccode;
    // Sorted so the expected codes do not depend on the select's order.
    std::sort(codes.begin(), codes.end());
    return codes;
}

}  // namespace

class ListQueryTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestLibrary> lib;

private slots:
    void initTestCase()
    {
        lib = std::make_unique<TestLibrary>();
        lib->insertFixture();
    }
    void cleanupTestCase() { lib.reset(); }

    void listsTheExpectedCaches_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<int>("listRow");
        QTest::addColumn<QString>("listId");
        QTest::addColumn<int>("found");
        QTest::addColumn<int>("distance");   // index into the pop-up
        QTest::addColumn<int>("direction");
        QTest::addColumn<QString>("location");
        QTest::addColumn<int>("unit");
        QTest::addColumn<QString>("codes");  // sorted, blank-separated

        auto row = [](const char* name, const QString& search, int listRow, const QString& listId, int found,
                      int distance, int direction, const QString& location, int unit, const char* codes) {
            QTest::newRow(name) << search << listRow << listId << found << distance << direction << location
                                << unit << QString::fromLatin1(codes);
        };
        // Left null for an empty search field or no list id.
        const QString none;
        // Search text.
        row("everything", none, -1, none, 0, 0, 0, kHome, 1, "GC1 GC2 GC3 GC4 GC5 GC6");
        // List row 0 adds no condition, giving the same six caches as row -1.
        row("library row adds nothing", none, 0, none, 0, 0, 0, kHome, 1, "GC1 GC2 GC3 GC4 GC5 GC6");
        row("one word in names", "rock", -1, none, 0, 0, 0, kHome, 1, "GC1 GC5");
        row("one word in the code", "gc3", -1, none, 0, 0, 0, kHome, 1, "GC3");
        row("start of the state", "wash", -1, none, 0, 0, 0, kHome, 1, "GC1");
        // The state matches only from its start, as "wash" above does and "ington" does not.
        row("state only at its start", "ington", -1, none, 0, 0, 0, kHome, 1, "");
        row("start of the owner", "bo", -1, none, 0, 0, 0, kHome, 1, "GC1");
        row("two words in the name", "rock alpha", -1, none, 0, 0, 0, kHome, 1, "GC1");
        // With two or more words each must be in the name, so a word found only in the state no
        // longer matches.
        row("two words search only names", "wash alpha", -1, none, 0, 0, 0, kHome, 1, "");
        // searchFields leaves empty fields between runs of blanks, and these must not restrict the
        // result.
        row("three blanks between words", "alpha   rock", -1, none, 0, 0, 0, kHome, 1, "GC1");
        row("blanks around", "  epsilon ", -1, none, 0, 0, 0, kHome, 1, "GC5");
        row("double quotes", "\"Quoted\"", -1, none, 0, 0, 0, kHome, 1, "GC3");
        row("single quote", "O'Hare", -1, none, 0, 0, 0, kHome, 1, "GC3");
        row("quote that matches nothing", "x\"y'z", -1, none, 0, 0, 0, kHome, 1, "");
        // A % the user types acts as a wildcard inside the match pattern, so "a%c" matches texts
        // with an a followed later by a c.
        row("percent is a wildcard", "a%c", -1, none, 0, 0, 0, kHome, 1, "GC1 GC2 GC6");
        row("percent in the name", "100%", -1, none, 0, 0, 0, kHome, 1, "GC4");
        // Sidebar lists.
        row("last import", none, 1, "0", 0, 0, 0, kHome, 1, "GC1");
        row("user list", none, 2, "3", 0, 0, 0, kHome, 1, "GC1 GC3");
        row("list and word", "gamma", 2, "3", 0, 0, 0, kHome, 1, "GC3");
        // Found, travel bug and type.
        row("not found", none, -1, none, 1, 0, 0, kHome, 1, "GC1 GC3 GC5 GC6");
        row("found", none, -1, none, 2, 0, 0, kHome, 1, "GC2 GC4");
        row("travel bugs", none, -1, none, 3, 0, 0, kHome, 1, "GC2");
        row("traditional", none, -1, none, 4, 0, 0, kHome, 1, "GC1 GC4");
        row("multi", none, -1, none, 5, 0, 0, kHome, 1, "GC2");
        row("mystery", none, -1, none, 6, 0, 0, kHome, 1, "GC3");
        row("not found in a list", none, 2, "3", 1, 0, 0, kHome, 1, "GC1 GC3");
        // Distance (items: All, 1, 2, 5, 10, 20, 30 ...).
        row("1 mile", none, -1, none, 0, 1, 0, kHome, 1, "GC1");
        // Index 4 is "10 miles"; going by its name, this row expects the distance cut to drop a
        // cache that the query's box still admits.
        row("10 miles cuts the box's corner", none, -1, none, 0, 4, 0, kHome, 1, "GC1 GC2 GC5");
        row("20 miles", none, -1, none, 0, 5, 0, kHome, 1, "GC1 GC2 GC3 GC5 GC6");
        // Unit 2 turns the same index 5 into "20 km", a shorter reach than 20 miles, so GC3 and
        // GC6 fall out.
        row("20 km", none, -1, none, 0, 5, 0, kHome, 2, "GC1 GC2 GC5");
        row("30 km", none, -1, none, 0, 6, 0, kHome, 2, "GC1 GC2 GC3 GC5 GC6");
        row("word and distance", "rock", -1, none, 0, 1, 0, kHome, 1, "GC1");
        // Direction (All, N, NE, E, SE, S, SW, W, NW), home's own lines included.
        row("north", none, -1, none, 0, 0, 1, kHome, 1, "GC1 GC3 GC5 GC6");
        row("east", none, -1, none, 0, 0, 3, kHome, 1, "GC1 GC3 GC4 GC5 GC6");
        row("south west", none, -1, none, 0, 0, 6, kHome, 1, "GC2");
        row("north east within 20 miles", none, -1, none, 0, 5, 2, kHome, 1, "GC1 GC3 GC5 GC6");
        row("found to the south", none, -1, none, 2, 0, 5, kHome, 2, "GC2 GC4");
        // Negative locations.
        row("southern location", none, -1, none, 0, 1, 0, kSydney, 1, "GC4");
        row("south of sydney", none, -1, none, 0, 0, 5, kSydney, 2, "GC4");
        row("both negative", none, -1, none, 0, 0, 2, QString::fromUtf8("S 10° 0  W 130° 0"), 1,
            "GC1 GC2 GC3 GC5 GC6");
        // A location text that cannot be read is taken as 0 0, so only GC4 lies to its east.
        row("unreadable location is 0 0", none, -1, none, 0, 0, 3, QStringLiteral("nowhere"), 1, "GC4");
    }
    void listsTheExpectedCaches()
    {
        QFETCH(QString, search);
        QFETCH(int, listRow);
        QFETCH(QString, listId);
        QFETCH(int, found);
        QFETCH(int, distance);
        QFETCH(int, direction);
        QFETCH(QString, location);
        QFETCH(int, unit);
        QFETCH(QString, codes);

        ListQuery::Input in;
        in.searchText = search;
        in.listRow = listRow;
        in.listId = listId;
        in.foundIndex = found;
        in.distanceIndex = distance;
        // distanceItem holds the item's text for the chosen unit, the same text the list's pop-up
        // shows.
        in.distanceItem = ListQuery::distancePopupItems(unit).value(distance);
        in.directionIndex = direction;
        in.locationText = location;
        in.measurementSystem = unit;
        // A limit well above the six fixture rows, so no row is cut here.
        in.showLimit = 1000;
        // Restored to 1, the miles unit, after the comparison.
        Global_variables::measurementSystem = unit;  // the unit of the distances
        QCOMPARE(listedCodes(lib->db(), in).join(QLatin1Char(' ')), codes);
        QVERIFY(!lib->db().error());
        Global_variables::measurementSystem = 1;
    }

    void userTextIsBoundNeverSpliced()
    {
        ListQuery::Input in;
        // Quotes and an SQL-looking tail in both the search text and the list id must reach the
        // statement only as bound parameters: the SQL has no quote and no "1=1", the search is
        // bound as %text% and the list id as %,id,%.
        in.searchText = QStringLiteral("x\"OR'1=1--");
        in.listRow = 2;
        in.listId = QStringLiteral("3\"");
        const ListQuery::Statement st = ListQuery::build(in);
        QVERIFY(!st.sql.contains(QLatin1Char('"')));
        QVERIFY(!st.sql.contains(QStringLiteral("1=1")));
        QVERIFY(st.params.contains(QStringLiteral("%x\"OR'1=1--%")));
        QVERIFY(st.params.contains(QStringLiteral("%,3\",%")));
        CacheListing::QueryResult r = CacheListing::runQuery(lib->db(), in);
        QVERIFY(r.ok);
        QVERIFY(r.caches.isEmpty());
    }

    void limitKeepsTheFirstRows()
    {
        ListQuery::Input in;
        // A limit of 2 keeps the first two rows in the select's order; 0 or a negative limit means
        // no limit and no LIMIT clause at all.
        in.showLimit = 2;
        CacheListing::QueryResult r = CacheListing::runQuery(lib->db(), in);
        QVERIFY(r.ok);
        QCOMPARE(r.caches.size(), 2);
        QCOMPARE(r.caches[0]->gccode, QStringLiteral("GC1"));
        QCOMPARE(r.caches[1]->gccode, QStringLiteral("GC2"));
        in.showLimit = 0;
        QCOMPARE(CacheListing::runQuery(lib->db(), in).caches.size(), 6);
        in.showLimit = -3;
        QCOMPARE(CacheListing::runQuery(lib->db(), in).caches.size(), 6);
        QVERIFY(!ListQuery::build(in).sql.contains(QStringLiteral("LIMIT")));
    }

    void partsReadEveryRowOnce()
    {
        // Parts of one, two and four rows give the rows of one whole select,
        // in its order, and the limit holds across parts.
        ListQuery::Input in;
        const QStringList all = {"GC1", "GC2", "GC3", "GC4", "GC5", "GC6"};
        // Part sizes include 6, the whole table, and 100, past it; limits include 6 and 7, which
        // equal and exceed the row count and so keep every row.
        for (int part : {1, 2, 4, 6, 100}) {
            for (int limit : {0, 1, 3, 6, 7}) {
                in.showLimit = limit;
                CacheListing::QueryResult r = CacheListing::runQuery(lib->db(), in, part);
                QVERIFY(r.ok);
                QStringList codes;
                for (const GeocacheRef& c : r.caches)
                    codes << c->gccode;
                // A positive limit keeps that many rows from the front across parts; 0 keeps all
                // six.
                QCOMPARE(codes, limit > 0 ? all.mid(0, limit) : all);
            }
        }
        in.showLimit = 0;
        in.searchText = QStringLiteral("rock");
        QCOMPARE(CacheListing::runQuery(lib->db(), in, 1).caches.size(), 2);
    }

    void storedDatesForSorting()
    {
        Database& db = lib->db();
        const QDateTime created(QDate(2008, 3, 1), QTime(12, 30, 5), Qt::UTC);
        const QDateTime found(QDate(2008, 5, 9), QTime(8, 0), Qt::UTC);
        // GC2 gets dates written through Database::dateValue; GC3 gets a NULL created date and an
        // unreadable found date, both of which must read back as invalid.
        QVERIFY(db.execute(QStringLiteral("UPDATE geocaches SET created = ?, founddate = ? WHERE gccode = 'GC2'"),
                           {Database::dateValue(created), Database::dateValue(found)}));
        QVERIFY(db.execute(QStringLiteral("UPDATE geocaches SET created = NULL, founddate = 'junk' WHERE gccode = 'GC3'")));
        CacheListing::QueryResult r = CacheListing::runQuery(db, ListQuery::Input());
        QList<qint64> rowids;
        for (const GeocacheRef& c : r.caches)
            rowids << c->rowid();
        // rowid 9999 has no row and gets no entry, so the hash holds exactly the six listed rows.
        rowids << 9999;  // no such row
        // By rowid and in one pass over the table alike.
        for (int manyRows : {5000, 2}) {
            const QHash<qint64, CacheListing::StoredDates> dates = CacheListing::storedDates(db, rowids, manyRows);
            QCOMPARE(dates.size(), 6);
            QCOMPARE(dates.value(r.caches[1]->rowid()).created, created);
            QCOMPARE(dates.value(r.caches[1]->rowid()).found, found);
            QVERIFY(!dates.value(r.caches[2]->rowid()).created.isValid());
            QVERIFY(!dates.value(r.caches[2]->rowid()).found.isValid());
            QVERIFY(dates.value(r.caches[0]->rowid()).created.isValid());
        }
    }

    void listedCachesWaitForTheirDetails()
    {
        CacheListing::QueryResult r = CacheListing::runQuery(lib->db(), ListQuery::Input());
        QVERIFY(r.ok);
        const GeocacheRef c = r.caches.first();
        // A listed cache is loaded without its details: longdescription stays empty until
        // loadDetails reads it, and the list's SQL never selects the description.
        QVERIFY(c->detailsPending());
        QVERIFY(c->longdescription.isEmpty());
        QVERIFY(c->loadDetails());
        QCOMPARE(c->longdescription, QStringLiteral("<p>long</p>"));
        QVERIFY(!ListQuery::build(ListQuery::Input()).sql.contains(QStringLiteral("description")));
    }

    void distancePopupItems()
    {
        QCOMPARE(ListQuery::distancePopupItems(1),
                 QStringList({"All", "1 mile", "2 miles", "5 miles", "10 miles", "20 miles", "30 miles",
                              "40 miles", "60 miles", "100 miles", "300 miles"}));
        QCOMPARE(ListQuery::distancePopupItems(2),
                 QStringList({"All", "1 km", "2 km", "5 km", "10 km", "20 km", "30 km", "40 km", "60 km",
                              "100 km", "300 km"}));
        // Unit 3 gets kilometre items too, as its first distance shows.
        QCOMPARE(ListQuery::distancePopupItems(3).value(1), QStringLiteral("1 km"));
        QCOMPARE(ListQuery::distanceOfItem(QStringLiteral("300 km")), 300.0);
        QCOMPARE(ListQuery::distanceOfItem(QStringLiteral("1 mile")), 1.0);
        // A run of blanks leaves an empty field: "a   b" gives a, an empty text and b.
        QCOMPARE(ListQuery::searchFields(QStringLiteral("a   b")), QStringList({"a", "", "b"}));
    }

    void brokenLibraryReportsTheError()
    {
        {
            TestLibrary broken;
            QVERIFY(broken.db().execute(QStringLiteral("DROP TABLE geocaches")));
            CacheListing::QueryResult r = CacheListing::runQuery(broken.db(), ListQuery::Input());
            QVERIFY(!r.ok);
            // The error text starts with "Error " and names the missing table.
            QVERIFY(r.errorText.startsWith(QStringLiteral("Error ")));
            QVERIFY(r.errorText.contains(QStringLiteral("geocaches")));
        }
        // Put the shared library back for the other tests.
        lib->open();
    }
};

TV_TEST(ListQueryTest)
#include "tst_listquery.moc"
