/*
 * Checks CacheListing::Listing against CacheListing::runQuery on the same library. init builds a
 * fresh TestLibrary holding the six fixture caches and five rows, GCT1 to GCT5, whose stored
 * values are then altered by SQL. Each test reads the rows both ways and compares order, model
 * cells, found flags, dates, distances and the caches made from listing rows. The listing's
 * distances depend on Global_variables::measurementSystem at the moment they are set, so one test
 * changes that global and restores it. The last test drops the table to check the failure path.
 */
#include "browser/core/CacheListing.h"
#include "browser/core/ListQuery.h"
#include "browser/core/Listing.h"
#include "common/TestLibrary.h"
#include "common/TestRegistry.h"
#include "mainwindow/CacheListModel.h"

#include <QTest>

// The lean listing against the rows read whole into caches: the same rows in
// the same order, the same texts in the list, the same caches once made.
class ListingTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestLibrary> lib;

    // Rows whose stored values are awkward to read: texts beyond the Basic
    // Multilingual Plane, no value, numbers where texts belong and texts
    // where numbers belong, bytes that are not UTF-8.
    void insertTrickyRows()
    {
        for (const FixtureCache& f : kFixtureCaches)
            lib->insert(makeFixtureCache(f));
        Database& db = lib->db();
        // GCT1 copies GC1 except for a name outside the Basic Multilingual Plane with quotes and
        // markup characters, and a type with a non-ASCII sign.
        auto c = makeFixtureCache(kFixtureCaches[0]);
        c->gccode = QStringLiteral("GCT1");
        c->name = QString::fromUtf8("Ünïcødé 🦆 \"Cache\" <&> ");
        c->type = QString::fromUtf8("Wherigo™ Cache");
        lib->insert(c);
        // The same cache object is written again under each new code, so GCT2 to GCT5 start as
        // copies of GCT1 before the updates below change them.
        for (const char* code : {"GCT2", "GCT3", "GCT4", "GCT5"}) {
            c->gccode = QString::fromLatin1(code);
            lib->insert(c);
        }
        // GCT2 gets NULL name, type and list, and numbers and a boolean stored as text.
        QVERIFY(db.execute(QStringLiteral("UPDATE geocaches SET name = NULL, type = NULL, cachelist = NULL, "
                                          "difficulty = '1.5', size = '3', found = 'false' WHERE gccode = 'GCT2'")));
        // GCT3 gets a number as its name, fractional terrain and size, travel bug columns set only
        // by SQL, and a found date padded with blanks, which keepsTheDatesTheFoundOrderGoesBy
        // expects still to be read.
        QVERIFY(db.execute(QStringLiteral("UPDATE geocaches SET name = 12345, terrain = 2.75, size = 2.6, "
                                          "found = 1, travelbugid = 7, travelbugname = 'Bug 7', "
                                          "created = '2009-01-02 03:04:05', founddate = ' 2010-06-07 08:09:10 ' "
                                          "WHERE gccode = 'GCT3'")));
        // GCT4 gets a name cast from bytes that are not UTF-8 and a found date that cannot be
        // read, which must give noDate.
        QVERIFY(db.execute(QStringLiteral("UPDATE geocaches SET name = CAST(x'41ff42c3' AS TEXT), "
                                          "founddate = 'junk' WHERE gccode = 'GCT4'")));
        // GCT5 gets an empty name, difficulty and terrain of 0, which puts it among the unrated
        // rows the listing may make at once, and a list with commas at both ends.
        QVERIFY(db.execute(QStringLiteral("UPDATE geocaches SET name = '', difficulty = 0, terrain = 0, "
                                          "cachelist = ',0,12,3,' WHERE gccode = 'GCT5'")));
    }

private slots:
    void init()
    {
        // Each test gets a new library, since tests update rows or drop the table.
        lib = std::make_unique<TestLibrary>();
        insertTrickyRows();
    }
    void cleanup() { lib.reset(); }

    void showsWhatTheCachesShow_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<int>("foundIndex");
        QTest::newRow("all") << QString() << 0;
        QTest::newRow("search") << QStringLiteral("rock") << 0;
        QTest::newRow("not found") << QString() << 1;
        // The search text is part of GCT1's name, so this search matches at least that row.
        QTest::newRow("non-ASCII search") << QString::fromUtf8("ïcødé 🦆") << 0;
    }
    void showsWhatTheCachesShow()
    {
        QFETCH(QString, search);
        QFETCH(int, foundIndex);
        ListQuery::Input in;
        in.searchText = search;
        in.foundIndex = foundIndex;
        // runQuery reads whole caches and is the reference for every comparison below.
        const CacheListing::QueryResult whole = CacheListing::runQuery(lib->db(), in);
        QVERIFY(whole.ok);
        CacheListing::Listing listing;
        QVERIFY(listing.read(lib->db(), in));
        // Equal sizes let row i of the listing be compared with cache i of the whole reading, and
        // a non-empty result keeps each data row from passing with nothing checked.
        QCOMPARE(listing.size(), whole.caches.size());
        QVERIFY(listing.size() > 0);
        // Both readings get the same home and cut arguments; const_cast is needed because the
        // result is held const while its list is passed by reference.
        CacheListing::applyDistances(const_cast<QList<GeocacheRef>&>(whole.caches), 47.5, -122, false, 0);
        listing.applyDistances(47.5, -122, false, 0);

        // leanModel reads cells from the listing by index through appendListed, and wholeModel
        // reads them from the caches, so comparing every column checks the listing's texts.
        CacheListModel leanModel;
        CacheListModel wholeModel;
        leanModel.setListing(&listing);
        for (int i = 0; i < listing.size(); ++i) {
            leanModel.appendListed(i, QPixmap(), listing.found(i));
            wholeModel.appendCache(whole.caches[i], i, QPixmap(), whole.caches[i]->getFound());
        }
        for (int i = 0; i < listing.size(); ++i) {
            const GeocacheRef& w = whole.caches[i];
            QCOMPARE(listing.type(i), w->type);
            QCOMPARE(listing.found(i), w->getFound());
            for (int column = 0; column < CacheListModel::ColumnCount; ++column)
                QCOMPARE(leanModel.cell(i, column), wholeModel.cell(i, column));
            QVERIFY(!listing.made(i) || w->difficulty == 0);  // only unrated rows are made at once
            // Indexing the listing makes the Geocache for row i if it is not made yet.
            const GeocacheRef made = listing[i];
            QCOMPARE(made->rowid(), w->rowid());
            QCOMPARE(made->gccode, w->gccode);
            QCOMPARE(made->name, w->name);
            QCOMPARE(made->type, w->type);
            QCOMPARE(made->cacheList, w->cacheList);
            QCOMPARE(made->size, w->size);
            QCOMPARE(made->difficulty, w->difficulty);
            QCOMPARE(made->terrain, w->terrain);
            QCOMPARE(made->latitude, w->latitude);
            QCOMPARE(made->longitude, w->longitude);
            QCOMPARE(made->distance, w->distance);
            QCOMPARE(made->infoLoaded, w->infoLoaded);
            // A made cache holds only the listed columns; loadDetails reads the rest, after which
            // the long description and travel bug must match the whole reading.
            QVERIFY(made->detailsPending());
            QVERIFY(!made->theTravelBug);  // read with the details, past the long columns
            QVERIFY(made->loadDetails());
            QCOMPARE(made->longdescription, QStringLiteral("<p>long</p>"));
            QCOMPARE(made->theTravelBug.has_value(), w->theTravelBug.has_value());
            if (w->theTravelBug) {
                QCOMPARE(made->theTravelBug->id, w->theTravelBug->id);
                QCOMPARE(made->theTravelBug->name, w->theTravelBug->name);
                QCOMPARE(made->theTravelBug->reference, w->theTravelBug->reference);
            }
            // Once made, the cache stands for the row.
            QCOMPARE(listing[i], made);
            // Renaming the made cache shows in the model cell and cacheOf returns it, so the model
            // reads the made object rather than the row's stored text.
            made->name = QStringLiteral("renamed");
            QCOMPARE(leanModel.cell(i, CacheListModel::NameColumn), QStringLiteral("renamed"));
            QCOMPARE(leanModel.cacheOf(i), made);
        }
    }

    void keepsTheDatesTheFoundOrderGoesBy()
    {
        CacheListing::Listing listing;
        QVERIFY(listing.read(lib->db(), ListQuery::Input()));
        const CacheListing::QueryResult whole = CacheListing::runQuery(lib->db(), ListQuery::Input());
        QList<qint64> rowids;
        for (const GeocacheRef& c : whole.caches)
            rowids << c->rowid();
        // storedDates is the reference here; its entries are looked up by the whole reading's
        // rowids, which works because both readings keep the same order.
        const QHash<qint64, CacheListing::StoredDates> stored = CacheListing::storedDates(lib->db(), rowids);
        // Invalid dates become noDate, so both sides compare as milliseconds.
        auto ms = [](const QDateTime& d) { return d.isValid() ? d.toMSecsSinceEpoch() : CacheListing::Listing::noDate; };
        bool sawJunk = false;
        bool sawPadded = false;
        for (int i = 0; i < listing.size(); ++i) {
            const CacheListing::StoredDates d = stored.value(whole.caches[i]->rowid());
            QCOMPARE(listing.createdMs(i), ms(d.created));
            QCOMPARE(listing.foundDateMs(i), ms(d.found));
            // Both flags must end up set, so GCT4's junk date and GCT3's padded date are both met
            // in the loop.
            sawJunk = sawJunk || (whole.caches[i]->gccode == "GCT4" && listing.foundDateMs(i) == CacheListing::Listing::noDate);
            sawPadded = sawPadded || (whole.caches[i]->gccode == "GCT3" && listing.foundDateMs(i) != CacheListing::Listing::noDate);
        }
        QVERIFY(sawJunk);
        QVERIFY(sawPadded);
    }

    // The stored dates as the "Found" order reads them, against the reading
    // of whole rows: the day and time checked as QDate and QTime check them,
    // and the found date taken only where the row is stored as found.
    void readsTheDatesTheFoundOrderGoesBy_data()
    {
        QTest::addColumn<QString>("created");
        QTest::addColumn<QString>("found");  // as SQL
        QTest::addColumn<QString>("foundDate");
        QTest::addColumn<bool>("foundDateRead");
        // Impossible days and times such as 1900-02-29 or hour 24 are stored as they stand; the
        // expected milliseconds come from storedDates, so the listing must judge them the same
        // way.
        QTest::newRow("leap day") << "2000-02-29 23:59:59" << "1" << "2004-02-29 00:00:01" << true;
        QTest::newRow("no leap day in 1900") << "1900-02-29 00:00:00" << "1" << "2100-02-29 12:00:00" << true;
        QTest::newRow("year 0") << "0000-01-01 00:00:00" << "1" << "0000-12-31 00:00:00" << true;
        QTest::newRow("first day of year 1") << "0001-01-01 00:00:00" << "1" << "9999-12-31 23:59:59" << true;
        QTest::newRow("before 1970") << "1969-12-31 23:59:59" << "1" << "1970-01-01 00:00:00" << true;
        QTest::newRow("31 April, hour 24") << "2021-04-31 10:00:00" << "1" << "2021-04-30 24:00:00" << true;
        QTest::newRow("second 60, minute 60") << "2021-04-30 10:00:60" << "1" << "2021-04-30 10:60:00" << true;
        QTest::newRow("month 13, day 0") << "2021-13-01 10:00:00" << "1" << "2021-12-00 10:00:00" << true;
        QTest::newRow("signs and blanks") << "+202-01-01 00:00:00" << "1" << " 2021-01-01 00:00:00\n" << true;
        // A found value of 0, 0.0 or NULL counts as not found and drops the found date, while a
        // quoted word or 2.5 counts as found.
        QTest::newRow("not found") << "2010-01-01 00:00:00" << "0" << "2011-01-01 00:00:00" << false;
        QTest::newRow("found as 0.0") << "2010-01-01 00:00:00" << "0.0" << "2011-01-01 00:00:00" << false;
        QTest::newRow("no found value") << "2010-01-01 00:00:00" << "NULL" << "2011-01-01 00:00:00" << false;
        QTest::newRow("found as a word") << "2010-01-01 00:00:00" << "'yes'" << "2011-01-01 00:00:00" << true;
        QTest::newRow("found as 2.5") << "2010-01-01 00:00:00" << "2.5" << "2011-01-01 00:00:00" << true;
    }
    void readsTheDatesTheFoundOrderGoesBy()
    {
        QFETCH(QString, created);
        QFETCH(QString, found);
        QFETCH(QString, foundDate);
        QFETCH(bool, foundDateRead);
        // found is pasted into the SQL as a literal, so NULL, numbers and quoted words are stored
        // with their own types, while the dates are bound as parameters.
        QVERIFY(lib->db().execute(QStringLiteral("UPDATE geocaches SET found = ") + found
                                      + QStringLiteral(", created = ?, founddate = ? WHERE gccode = 'GCT1'"),
                                  {created, foundDate}));
        CacheListing::Listing listing;
        QVERIFY(listing.read(lib->db(), ListQuery::Input()));
        // rowsOfCode finds GCT1 wherever the order put it, and exactly one row must carry the
        // code.
        const QList<int> rows = listing.rowsOfCode(QStringLiteral("GCT1"));
        QCOMPARE(rows.size(), 1);
        const int i = rows.first();
        QCOMPARE(listing.found(i), foundDateRead);
        const CacheListing::StoredDates stored = CacheListing::storedDates(lib->db(), {listing.rowid(i)}).value(listing.rowid(i));
        auto ms = [](const QDateTime& d) { return d.isValid() ? d.toMSecsSinceEpoch() : CacheListing::Listing::noDate; };
        QCOMPARE(listing.createdMs(i), ms(stored.created));
        // A row not stored as found reports noDate even though its founddate column holds a date.
        QCOMPARE(listing.foundDateMs(i), foundDateRead ? ms(stored.found) : CacheListing::Listing::noDate);
    }

    // Distances are worked out when asked for, from the place and in the
    // unit of the call that set them, whatever changed since; a cut keeps
    // the rows that reading whole rows keeps.
    void distancesKeepThePlaceAndUnitTheyWereSetIn()
    {
        // The unit is saved here and put back at the end because measurementSystem is global.
        const int unit = Global_variables::measurementSystem;
        Global_variables::measurementSystem = 1;
        CacheListing::Listing listing;
        QVERIFY(listing.read(lib->db(), ListQuery::Input()));
        listing.applyDistances(47.5, -122, false, 0);
        // Changing the unit after applyDistances must not change the distances already set in unit
        // 1 from the home.
        Global_variables::measurementSystem = 2;
        for (int i = 0; i < listing.size(); ++i)
            QCOMPARE(listing.distance(i), Geocache::distanceOf(listing.latitude(i), listing.longitude(i), 47.5, -122, 1));
        // updateDistances moves the place to Sydney in unit 2, and switching back to 1 afterwards
        // must not alter those distances.
        listing.updateDistances(-33.5, 151);
        Global_variables::measurementSystem = 1;
        QVERIFY(listing.size() > 2);
        // A cache made after the update carries the distance from Sydney in unit 2.
        QCOMPARE(listing[1]->distance, Geocache::distanceOf(listing.latitude(1), listing.longitude(1), -33.5, 151, 2));
        for (int i = 0; i < listing.size(); ++i)
            QCOMPARE(listing.distance(i), Geocache::distanceOf(listing.latitude(i), listing.longitude(i), -33.5, 151, 2));

        const CacheListing::QueryResult whole = CacheListing::runQuery(lib->db(), ListQuery::Input());
        QList<GeocacheRef> kept = whole.caches;
        // With the cut on at 10, both readings must keep the same rows in the same order with the
        // same distances; GC4 lies in Sydney, far from the home, so some rows go while others
        // stay.
        CacheListing::applyDistances(kept, 47.5, -122, true, 10);
        listing.applyDistances(47.5, -122, true, 10);
        QCOMPARE(listing.size(), kept.size());
        QVERIFY(listing.size() > 0 && listing.size() < whole.caches.size());
        for (int i = 0; i < listing.size(); ++i) {
            QCOMPARE(listing.gccode(i), kept[i]->gccode);
            QCOMPARE(listing.distance(i), kept[i]->distance);
        }
        Global_variables::measurementSystem = unit;
    }

    void aFailedReadKeepsNoRows()
    {
        // Dropping the table makes the read fail: the listing must stay empty, and the database
        // error must start with Error and name the table.
        QVERIFY(lib->db().execute(QStringLiteral("DROP TABLE geocaches")));
        CacheListing::Listing listing;
        QVERIFY(!listing.read(lib->db(), ListQuery::Input()));
        QCOMPARE(listing.size(), 0);
        QVERIFY(lib->db().errorText().startsWith(QStringLiteral("Error ")));
        QVERIFY(lib->db().errorText().contains(QStringLiteral("geocaches")));
    }
};

TV_TEST(ListingTest)
#include "tst_listing.moc"
