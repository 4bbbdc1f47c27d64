/*
 * Tests the Geocache record: its constructors, hint decoding, great-circle distance in the
 * configured unit, the found flag and its date, the wall-clock stamps written into its database
 * row, and the calls a cache forwards to the installed CacheHost. Some slots change process-wide
 * state, namely Global_variables::measurementSystem and the installed host, so cleanup() resets
 * both after every slot. RecordingHost only records what it is handed, so a slot can compare its
 * lists afterwards.
 */
#include "common/TestRegistry.h"
#include "records/CacheHost.h"
#include "records/Geocache.h"
#include "records/Global_variables.h"
#include "records/WallClock.h"
#include "common/ZoneScope.h"
#include "platform/Database.h"

#include <QTest>
#include <cmath>

namespace {

// Each of the three CacheHost hooks appends its argument to a list. A test then reads back which
// caches reached which hook, and in what order.
class RecordingHost : public CacheHost {
public:
    void queueForDetails(const GeocacheRef& cache) override { queued << cache; }
    void updateRowOf(const Geocache* cache) override { rewritten << cache; }
    void startLookup(const GeocacheRef& cache) override { lookups << cache; }
    QList<GeocacheRef> queued;
    QList<const Geocache*> rewritten;
    QList<GeocacheRef> lookups;
};

}  // namespace

// The local wall clock now, held as the program holds its times.
QDateTime wallNow()
{
    return WallClock::now();
}

class GeocacheTest : public QObject {
    Q_OBJECT

private slots:
    // Qt runs cleanup after every test function, so a slot that sets the measurement system or
    // installs a host cannot leak that into the next slot. Installing nullptr leaves no host.
    void cleanup()
    {
        Global_variables::resetSettings();
        CacheHost::install(nullptr);
    }

    // A code that already starts with the two letters GC, in any case, is stored as given.
    // Anything else gets GC put in front, including an empty code or a lone G. A GC further into
    // the code does not count, so "XGC1" becomes "GCXGC1".
    void constructorPutsGcBeforeTheCode_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("stored");
        QTest::newRow("bare code") << "12ABC" << "GC12ABC";
        QTest::newRow("with GC") << "GC12ABC" << "GC12ABC";
        QTest::newRow("lower-case gc") << "gc12abc" << "gc12abc";
        QTest::newRow("mixed Gc") << "Gc12" << "Gc12";
        QTest::newRow("empty") << "" << "GC";
        QTest::newRow("one letter G") << "G" << "GCG";
        QTest::newRow("GC later") << "XGC1" << "GCXGC1";
    }

    void constructorPutsGcBeforeTheCode()
    {
        QFETCH(QString, given);
        QFETCH(QString, stored);
        // Terrain is passed as the int 2 and read back as the double 2.0.
        const Geocache g(QStringLiteral("Name"), given, 3, 1.5, 2);
        QCOMPARE(g.gccode, stored);
        QCOMPARE(g.name, QStringLiteral("Name"));
        QCOMPARE(g.size, 3);
        QCOMPARE(g.difficulty, 1.5);
        QCOMPARE(g.terrain, 2.0);
    }

    void constructorsStartEmptyAndStamped()
    {
        // Two clock reads bracket both constructions. Each stamp must fall between them, allowing
        // up to 5 ms before the first read.
        const QDateTime before = wallNow();
        const Geocache plain;
        const Geocache full(QStringLiteral("n"), QStringLiteral("GC1"), 1, 1, 1);
        const QDateTime after = wallNow();
        for (const Geocache* g : {&plain, &full}) {
            // The stamp may be up to a millisecond old.
            QVERIFY(before.msecsTo(g->created) >= -5 && g->created <= after);
            QVERIFY(!g->foundDate.isValid());
            QVERIFY(!g->getFound());
            QVERIFY(g->logs.isEmpty());
            QVERIFY(g->cacheList.isEmpty());
            QVERIFY(!g->theTravelBug);
            QVERIFY(!g->infoLoaded);
            QVERIFY(!g->thewebInfo);
            QVERIFY(!g->detailsPending());
            // A cache that has never been written to the database reports -1 as its rowid.
            QCOMPARE(g->rowid(), qint64(-1));
        }
        QCOMPARE(plain.latitude, 0.0);
        QVERIFY(plain.gccode.isEmpty());
    }

    // Letters a to z in either case rotate by 13 places and come out lower-case, as the alphabet
    // row shows. Other letters are only lower-cased (Ä becomes ä), digits pass through, and a
    // character outside the BMP stays whole. Text from [ to the first ] is copied lower-cased but
    // not rotated, and rotation resumes after it. A [ with no ] after it ends the rotation, so
    // "nop [abc" gives "abc [abc".
    void decryptHint_data()
    {
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QString>("decoded");
        QTest::newRow("bracketed text copied") << "Haqre gur [Big Rock] fgbar" << "under the [big rock] stone";
        QTest::newRow("unmatched [ ends decoding") << "nop [abc" << "abc [abc";
        QTest::newRow("accented letter, digits") << QString::fromUtf8("ÄBC 123") << QString::fromUtf8("äop 123");
        QTest::newRow("lone ]") << "a]b" << "n]o";
        // The first ] closes the bracket even after a nested [, so the c after it is rotated to p.
        QTest::newRow("first ] ends brackets") << "uvag [a[b]c]" << "hint [a[b]p]";
        QTest::newRow("alphabet") << "abcdefghijklmnopqrstuvwxyz" << "nopqrstuvwxyzabcdefghijklm";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("only bracket") << "[" << "[";
        QTest::newRow("empty brackets") << "[]n" << "[]a";
        QTest::newRow("outside BMP") << QString::fromUtf8("a\xF0\x9F\x98\x80z") << QString::fromUtf8("n\xF0\x9F\x98\x80m");
    }

    void decryptHint()
    {
        QFETCH(QString, hint);
        QFETCH(QString, decoded);
        QCOMPARE(Geocache::decryptHint(hint), decoded);
    }

    // The expected values assume 69.09 miles per degree of arc between the two points, multiplied
    // by 1.609344 for system 2. Systems other than 1 and 2 give 0. Antipodes, and pole to pole,
    // are 180 degrees apart.
    void distance_data()
    {
        QTest::addColumn<int>("system");
        QTest::addColumn<double>("cacheLat");
        QTest::addColumn<double>("cacheLon");
        QTest::addColumn<double>("lat");
        QTest::addColumn<double>("lon");
        QTest::addColumn<double>("expected");
        QTest::newRow("one degree, miles") << 1 << 0.0 << 0.0 << 1.0 << 0.0 << 69.09;
        QTest::newRow("one degree, km") << 2 << 0.0 << 0.0 << 1.0 << 0.0 << 69.09 * 1.609344;
        QTest::newRow("unknown system") << 0 << 0.0 << 0.0 << 1.0 << 0.0 << 0.0;
        QTest::newRow("system 3") << 3 << 0.0 << 0.0 << 1.0 << 0.0 << 0.0;
        QTest::newRow("east along equator") << 1 << 0.0 << 10.0 << 0.0 << 11.0 << 69.09;
        QTest::newRow("antipode") << 1 << 10.0 << 20.0 << -10.0 << -160.0 << 180 * 69.09;
        QTest::newRow("poles") << 1 << 90.0 << 0.0 << -90.0 << 0.0 << 180 * 69.09;
        // Same point: rounding carries the cosine sum past 1 for many positions.
        QTest::newRow("same point 1") << 1 << 47.123456 << 8.654321 << 47.123456 << 8.654321 << 0.0;
        QTest::newRow("same point 2") << 2 << 52.5200066 << 13.404954 << 52.5200066 << 13.404954 << 0.0;
        QTest::newRow("same point 3") << 1 << -33.8688197 << 151.2092955 << -33.8688197 << 151.2092955 << 0.0;
        QTest::newRow("same point 4") << 1 << 37.7749295 << -122.4194155 << 37.7749295 << -122.4194155 << 0.0;
        QTest::newRow("cosine sum above 1") << 1 << -69.1959 << 5.0 << -69.1959 << 5.0 << 0.0;
        QTest::newRow("cosine sum above 1, km") << 2 << -66.4912 << -5.0 << -66.4912 << -5.0 << 0.0;
    }

    void distance()
    {
        QFETCH(int, system);
        QFETCH(double, cacheLat);
        QFETCH(double, cacheLon);
        QFETCH(double, lat);
        QFETCH(double, lon);
        QFETCH(double, expected);
        // measurementSystem is global, so each row sets it before computing.
        Global_variables::measurementSystem = system;
        Geocache g;
        g.latitude = cacheLat;
        g.longitude = cacheLon;
        const double d = g.CalculateDistance(lat, lon);
        QVERIFY(!std::isnan(d));
        // The tolerance is 1e-3 plus 1e-9 of the expected value, which is about 0.001 even for the
        // antipode's 12436.2.
        QVERIFY2(std::fabs(d - expected) < 1e-3 + expected * 1e-9, qPrintable(QString::number(d, 'g', 17)));
    }

    void distanceIsNeverNaN()
    {
        // Every position against itself and its neighbours in 1e-9 degree steps.
        Global_variables::measurementSystem = 1;
        Geocache g;
        int checked = 0;
        for (double lat = -89.5; lat <= 89.5; lat += 7.3) {
            for (double lon = -179.5; lon <= 179.5; lon += 11.7) {
                g.latitude = lat;
                g.longitude = lon;
                for (double step : {0.0, 1e-9, -1e-9}) {
                    const double d = g.CalculateDistance(lat + step, lon - step);
                    QVERIFY(!std::isnan(d));
                    // Within 1e-9 degrees of the cache, the distance must be non-negative and
                    // below 0.01.
                    QVERIFY(d >= 0 && d < 0.01);
                    ++checked;
                }
            }
        }
        // 25 latitudes times 31 longitudes times 3 steps gives 2325 checks, so this bound fails if
        // the loops stop early.
        QVERIFY(checked > 1000);
        // A NaN latitude gives 0 rather than passing NaN on.
        g.latitude = std::nan("");
        QCOMPARE(g.CalculateDistance(1, 1), 0.0);
    }

    // setFound(true) stamps the date only when the cache was not yet found, and setFound(false)
    // clears it, so the flag and the date stay in step.
    void setFoundKeepsTheDateInStep()
    {
        Geocache g;
        g.setFound(true);
        QVERIFY(g.getFound());
        QVERIFY(g.foundDate.isValid());
        QVERIFY(g.foundDate.secsTo(wallNow()) < 5);
        const QDateTime earlier = wallNow().addDays(-3);
        g.foundDate = earlier;
        g.setFound(true);
        QCOMPARE(g.foundDate, earlier);  // already found: the date stays
        g.setFound(false);
        QVERIFY(!g.getFound());
        QVERIFY(!g.foundDate.isValid());
    }

    // A new cache's stamp and the found date of a ticked box are the local
    // wall clock, and are stored as such.
    void stampsAreTheLocalWallClock_data()
    {
        // With one zone on each side of UTC, a stamp stored as UTC instead of local time would be
        // hours off in both rows and fail the 5-second check.
        QTest::addColumn<QByteArray>("zone");
        QTest::newRow("west of Greenwich") << QByteArray("America/Los_Angeles");
        QTest::newRow("east of Greenwich") << QByteArray("Asia/Tokyo");
    }
    void stampsAreTheLocalWallClock()
    {
        QFETCH(QByteArray, zone);
        ZoneScope scope(zone);
        QTest::qSleep(2);  // the stamp may be a millisecond old: let it come from this zone
        const QDateTime before = wallNow();
        Geocache g;
        g.setFound(true);
        // The row's columns are read as text: the first 10 characters as the date, and from
        // character 11 on as the time. They are rebuilt with WallClock::at and compared with the
        // clock read taken before the cache was made.
        const DatabaseRecord row = g.write();
        for (const char* column : {"created", "foundDate"}) {
            const QString stored = row.value(QLatin1String(column)).toString();
            const QDateTime fields = WallClock::at(QDate::fromString(stored.left(10), QStringLiteral("yyyy-MM-dd")),
                                                   QTime::fromString(stored.mid(11), QStringLiteral("HH:mm:ss")));
            QVERIFY2(fields.isValid() && qAbs(fields.secsTo(before)) < 5,
                     qPrintable(QLatin1String(column) + QLatin1String(": ") + stored));
        }
    }

    // With no host installed, both calls must return without effect. Once a host is installed,
    // LoadInfo reaches startLookup with the owning shared_ptr, and updateDisplay reaches
    // updateRowOf with the raw pointer.
    void hostReceivesTheCacheCalls()
    {
        auto cache = std::make_shared<Geocache>();
        // No host: nothing happens.
        cache->LoadInfo();
        cache->updateDisplay();

        RecordingHost host;
        CacheHost::install(&host);
        cache->LoadInfo();
        cache->updateDisplay();
        QCOMPARE(host.lookups, QList<GeocacheRef>({cache}));
        QCOMPARE(host.rewritten, QList<const Geocache*>({cache.get()}));

        // A cache that no shared_ptr owns cannot be handed out.
        Geocache loose;
        loose.LoadInfo();
        // The loose cache's LoadInfo adds no lookup, so only the first one remains.
        QCOMPARE(host.lookups.size(), 1);
    }
};

TV_TEST(GeocacheTest)
#include "tst_geocache.moc"
