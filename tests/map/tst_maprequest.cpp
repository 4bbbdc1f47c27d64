/*
 * Checks StaticMapRequest and ServiceHosts without any network traffic: the path and query built
 * for a MapView, the escaping of the key placed in that query, and where the service host, the key
 * and the cache page address come from. Each row of queryOfAView gives a centre, a zoom level and
 * a map type number, together with the exact path expected for key K.
 */
#include "common/LocalServices.h"
#include "common/TestRegistry.h"
#include "map/core/MapView.h"
#include "map/core/StaticMapRequest.h"
#include "platform/ServiceHosts.h"

#include <QRegularExpression>
#include <QTest>

// The static map request a view sends: path, query order, number formats.
class MapRequestTest : public QObject {
    Q_OBJECT
private slots:
    void queryOfAView_data()
    {
        QTest::addColumn<double>("lat");
        QTest::addColumn<double>("lon");
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("path");
        // The centre is printed with six decimals. The span is 0 in latitude by the level's
        // longitude span, which is 22.5 at level 4 and halves for each level up: level 15 gives
        // 0.010986328125, printed as 0.010986.
        QTest::newRow("north east, level 15, streets")
            << 47.5 << 8.25 << 15 << 0
            << "/staticmap?center=47.500000,8.250000&maptype=mobile&span=0.000000,0.010986&size=640x480&key=K";
        QTest::newRow("south west, satellite")
            << -33.5 << -70.25 << 15 << 1
            << "/staticmap?center=-33.500000,-70.250000&maptype=satellite&span=0.000000,0.010986&size=640x480&key=K";
        QTest::newRow("level 4, hybrid")
            << 0.0 << 0.0 << 4 << 2
            << "/staticmap?center=0.000000,0.000000&maptype=hybrid&span=0.000000,22.500000&size=640x480&key=K";
        // Level 10's span of 0.3515625 is printed as 0.351562.
        QTest::newRow("level 10 cut not rounded, terrain")
            << 1.0 << 2.0 << 10 << 3
            << "/staticmap?center=1.000000,2.000000&maptype=terrain&span=0.000000,0.351562&size=640x480&key=K";
        // Types 0 to 3 select mobile, satellite, hybrid and terrain; any other number leaves
        // maptype empty.
        QTest::newRow("unknown map type")
            << 1.0 << 2.0 << 10 << 7
            << "/staticmap?center=1.000000,2.000000&maptype=&span=0.000000,0.351562&size=640x480&key=K";
    }
    void queryOfAView()
    {
        QFETCH(double, lat);
        QFETCH(double, lon);
        QFETCH(int, level);
        QFETCH(int, type);
        MapView v;
        v.Latitude = lat;
        v.Longitude = lon;
        v.setLevel(level);
        QTEST(StaticMapRequest::pathFor(v, type, QStringLiteral("K")), "path");
    }

    void keyPassesUnchangedButCannotBreakTheRequest()
    {
        const QString key = QStringLiteral("AZaz09-_");
        QCOMPARE(StaticMapRequest::keyForQuery(key), key);
        // Space, ampersand, carriage return and line feed are percent-encoded, so they cannot end
        // the value or the request line, while letters, digits, hyphen and underscore pass
        // unchanged.
        QCOMPARE(StaticMapRequest::keyForQuery(QStringLiteral("a b&c\r\n")), QStringLiteral("a%20b%26c%0D%0A"));
    }

    void serviceSettingsComeFromTheEnvironment()
    {
        // The three scopes set the cache site, map service and key settings to Unset for the test,
        // so the built-in defaults are what gets read.
        const ServiceScope noSite(LocalServices::kCacheSite, ServiceScope::Unset);
        const ServiceScope noService(LocalServices::kMapService, ServiceScope::Unset);
        const ServiceScope noKey(LocalServices::kMapKey, ServiceScope::Unset);
        QCOMPARE(ServiceHosts::cacheDetailsAddress(QStringLiteral("GC1A2B")),
                 QStringLiteral("http://www.geocaching.com/seek/cache_details.aspx?wp=GC1A2B"));
        QVERIFY(!ServiceHosts::mapServiceHost().isEmpty());
        // The built-in key: 86 characters of URL-safe Base64.
        QVERIFY(QRegularExpression(QStringLiteral("^[A-Za-z0-9_-]{86}$"))
                    .match(ServiceHosts::mapServiceKey())
                    .hasMatch());
        // Once the environment variables are set, host and key are read from them in place of the
        // defaults.
        qputenv("TRAILVAULT_MAP_SERVICE", "127.0.0.1:8099");
        qputenv("TRAILVAULT_MAP_KEY", "mykey");
        QCOMPARE(ServiceHosts::mapServiceHost(), QStringLiteral("127.0.0.1:8099"));
        QCOMPARE(ServiceHosts::mapServiceKey(), QStringLiteral("mykey"));
    }
};

TV_TEST(MapRequestTest)
#include "tst_maprequest.moc"
