/*
 * Checks MapFitting and MapView as plain values, with no window. It covers the zoom level a needed
 * span calls for and the centre and ranges fitted round a set of points on a 640 by 480 canvas. It
 * also covers the pixel projection and its inverse, and how the centre is kept on the globe. Level
 * spans are 22.5 degrees at level 4 and halve for each level up, so level 9 spans 0.703125, level
 * 11 spans 0.17578125 and level 15 spans 0.010986328125.
 */
#include "common/TestRegistry.h"
#include "map/core/MapView.h"

#include <QTest>

// The fitting of the planner's view around the listed caches, the zoom
// levels and the projection between degrees and canvas pixels.
class MapViewTest : public QObject {
    Q_OBJECT
private slots:
    void levelsFromNeededSpan_data()
    {
        QTest::addColumn<double>("needed");
        QTest::addColumn<int>("level");
        // A level's span must strictly exceed the needed span. 0.1 gets level 11 (0.17578125)
        // because level 12's 0.087890625 is too small, and 0.703125 is exactly level 9's span, so
        // level 8 is chosen. The result stays between level 4 and level 15.
        QTest::newRow("one point") << 0.0 << 15;
        QTest::newRow("0.1 degrees") << 0.1 << 11;
        QTest::newRow("0.4 degrees") << 0.4 << 9;
        QTest::newRow("exactly 0.703125") << 0.703125 << 8;
        QTest::newRow("exactly 0.3515625") << 0.3515625 << 9;
        QTest::newRow("11.25 and more") << 11.25 << 4;
        QTest::newRow("half the earth") << 180.0 << 4;
    }
    void levelsFromNeededSpan()
    {
        QFETCH(double, needed);
        QFETCH(int, level);
        QCOMPARE(MapFitting::levelForSpan(needed), level);
    }

    void baseSpans()
    {
        QCOMPARE(MapView::baseSpan(4), 22.5);
        QCOMPARE(MapView::baseSpan(15), 0.010986328125);
    }

    void fittingAroundCaches_data()
    {
        QTest::addColumn<QList<MapPoint>>("points");
        QTest::addColumn<double>("lat");
        QTest::addColumn<double>("lon");
        QTest::addColumn<int>("level");
        QTest::addColumn<double>("rangeLat");
        QTest::addColumn<double>("rangeLon");
        const double s15 = 0.010986328125;
        // A fit's rangeLon is the level span times 1.245, and its rangeLat is the span times 0.75
        // times 0.96.
        QTest::newRow("no caches: the point 0, 0")
            << QList<MapPoint>{{0, 0}} << 0.0 << 0.0 << 15 << s15 * 0.75 * 0.96 << s15 * 1.245;
        QTest::newRow("one cache") << QList<MapPoint>{{47.5, 8.25}} << 47.5 << 8.25 << 15 << s15 * 0.75 * 0.96
                                   << s15 * 1.245;
        QTest::newRow("caches at one point")
            << QList<MapPoint>{{47.5, 8.25}, {47.5, 8.25}, {47.5, 8.25}} << 47.5 << 8.25 << 15
            << s15 * 0.75 * 0.96 << s15 * 1.245;
        QTest::newRow("0.1 apart in longitude")
            << QList<MapPoint>{{47.0, 8.0}, {47.0, 8.1}} << 47.0 << 8.05 << 11 << 0.17578125 * 0.75 * 0.96
            << 0.17578125 * 1.245;
        // Level 9 gives 0.703125 × 0.75 × 0.96 = 0.50625 for the latitude range.
        QTest::newRow("0.3 apart in latitude")
            << QList<MapPoint>{{47.0, 8.0}, {47.3, 8.0}} << 47.15 << 8.0 << 9 << 0.50625 << 0.703125 * 1.245;
        QTest::newRow("0.52 apart in latitude")
            << QList<MapPoint>{{47.0, 8.0}, {47.52, 8.0}} << 47.26 << 8.0 << 9 << 0.50625 << 0.703125 * 1.245;
        // The four points lie 0.1 degree apart across the meridian, so the fit uses level 11, as
        // in the 0.1 row, and centres at -180 rather than 180.
        QTest::newRow("across the 180th meridian")
            << QList<MapPoint>{{10.0, 179.95}, {10.0, -179.95}, {10.01, 179.95}, {10.01, -179.95}} << 10.005
            << -180.0 << 11 << 0.17578125 * 0.75 * 0.96 << 0.17578125 * 1.245;
        // Going east from 170 past 179 to -175 covers 15 degrees, with 177.5 in the middle;
        // 28.0125 is 22.5 × 1.245.
        QTest::newRow("the west end east of the meridian")
            << QList<MapPoint>{{0, 170.0}, {0, -175.0}, {0, 179.0}} << 0.0 << 177.5 << 4 << 22.5 * 0.75 * 0.96
            << 28.0125;
        // 60 degrees of longitude is wider than level 4's 22.5, so the fit stops at level 4,
        // centred on the middle of the points' box.
        QTest::newRow("wider than level 4")
            << QList<MapPoint>{{-10, -20}, {30, 40}, {0, 0}} << 10.0 << 10.0 << 4 << 22.5 * 0.75 * 0.96
            << 28.0125;
    }
    void fittingAroundCaches()
    {
        QFETCH(QList<MapPoint>, points);
        const MapFit f = MapFitting::fit(points, 640, 480);
        QFETCH(double, lat);
        QFETCH(double, lon);
        QFETCH(double, rangeLat);
        QFETCH(double, rangeLon);
        QTEST(f.level, "level");
        QVERIFY(qAbs(f.Latitude - lat) < 1e-12);
        QVERIFY(qAbs(f.Longitude - lon) < 1e-12);
        QVERIFY2(qAbs(f.rangeLat - rangeLat) < 1e-12, qPrintable(QString::number(f.rangeLat, 'g', 17)));
        QVERIFY(qAbs(f.rangeLon - rangeLon) < 1e-12);
    }

    void projectionEdges()
    {
        MapView v;
        v.Latitude = 47.5;
        v.Longitude = 8.25;
        v.setLevel(12);
        // Latitude grows upwards: the bottom edge maps to y 480 and the top to y 0, while the
        // centre longitude maps to the middle column, x 320.
        QCOMPARE(v.lattoY(v.minLatitude()), 480);
        QCOMPARE(v.lattoY(v.minLatitude() + v.rangeLat), 0);
        QCOMPARE(v.lontoX(v.minLongitude()), 0);
        QCOMPARE(v.lontoX(v.Longitude), 320);
        QCOMPARE(v.lontoX(v.minLongitude() + v.rangeLon), 640);
        QCOMPARE(v.xtoLon(0), v.minLongitude());
        QCOMPARE(v.ytoLat(480), v.minLatitude());
        // There and back again within a pixel.
        for (int x : {1, 100, 333, 639})
            QCOMPARE(v.lontoX(v.xtoLon(x)), x);
        for (int y : {1, 77, 240, 479})
            QCOMPARE(v.lattoY(v.ytoLat(y)), y);
        // Outside the view nothing is clamped.
        QVERIFY(v.lontoX(v.minLongitude() - v.rangeLon) < 0);
        QVERIFY(v.lattoY(v.minLatitude() - v.rangeLat) > 480);
    }

    void viewWithoutSpansDividesByNothing()
    {
        MapView v;  // a window that was never loaded
        // With both ranges still zero, the projection returns 0 instead of dividing by zero.
        QCOMPARE(v.lontoX(8.25), 0);
        QCOMPARE(v.lattoY(47.5), 0);
        v.W = 0;
        v.H = 0;
        // A level set on a zero-sized canvas yields a zero latitude range, and x still maps back
        // to the west edge.
        v.setLevel(10);
        QCOMPARE(v.rangeLat, 0.0);
        QCOMPARE(v.xtoLon(5), v.minLongitude());
        // Far outside every canvas: no overflow.
        v = MapView();
        v.setLevel(15);
        // Huge latitudes land on the expected side: far south gives a positive y and far north a
        // negative one.
        QVERIFY(v.lattoY(-1e300) > 0);
        QVERIFY(v.lattoY(1e300) < 0);
        // Longitudes lie on the circle: any of them lands within half a turn.
        QVERIFY(qAbs(v.lontoX(1e300) - 320) <= 180 / v.rangeLon * 640 + 1);
    }

    void centreStaysOnTheGlobe_data()
    {
        QTest::addColumn<double>("lat");
        QTest::addColumn<double>("lon");
        QTest::addColumn<double>("keptLat");
        QTest::addColumn<double>("keptLon");
        QTest::newRow("inside") << 47.5 << 8.25 << 47.5 << 8.25;
        QTest::newRow("west edge stays") << 0.0 << -180.0 << 0.0 << -180.0;
        // Longitudes wrap into the range from -180 up to but not including 180. So 180 becomes
        // -180, 180.25 becomes -179.75, and 900.5 less three full turns is -179.5.
        QTest::newRow("180 east is 180 west") << 0.0 << 180.0 << 0.0 << -180.0;
        QTest::newRow("past the meridian eastwards") << 10.0 << 180.25 << 10.0 << -179.75;
        QTest::newRow("past the meridian westwards") << 10.0 << -190.0 << 10.0 << 170.0;
        QTest::newRow("turns around the globe") << 10.0 << 900.5 << 10.0 << -179.5;
        // Latitude is clamped to MapView::MaxLatitude on either side, so both 89 and -120 are
        // pulled back to that limit.
        QTest::newRow("beyond the north of the pictures") << 89.0 << 0.0 << MapView::MaxLatitude << 0.0;
        QTest::newRow("beyond the south pole") << -120.0 << 5.0 << -MapView::MaxLatitude << 5.0;
    }
    void centreStaysOnTheGlobe()
    {
        MapView v;
        QFETCH(double, lat);
        QFETCH(double, lon);
        v.Latitude = lat;
        v.Longitude = lon;
        v.keepOnGlobe();
        QTEST(v.Latitude, "keptLat");
        QFETCH(double, keptLon);
        // Longitude is compared within 1e-9, which leaves room for the floating-point arithmetic
        // of wrapping.
        QVERIFY2(qAbs(v.Longitude - keptLon) < 1e-9, qPrintable(QString::number(v.Longitude, 'g', 17)));
    }

    void cachesOnBothSidesOfTheMeridianAreDrawnSideBySide()
    {
        MapView v;
        v.Latitude = 10;
        v.Longitude = 179.99;
        v.setLevel(11);
        // Centred at 179.99, the point 179.95 lies 0.04 west, left of x 320. The point -179.95
        // lies 0.06 east across the meridian, right of it, rather than a whole turn away.
        const int east = v.lontoX(179.95), west = v.lontoX(-179.95);
        QVERIFY2(east > 0 && east < 320, qPrintable(QString::number(east)));
        QVERIFY2(west > 320 && west < 640, qPrintable(QString::number(west)));
        QVERIFY(west > east);
        // Points taken back from the canvas lie on the same circle.
        QCOMPARE(v.lontoX(v.xtoLon(600)), 600);
    }

    void levelChangeDropsTheLoadFactor()
    {
        // 0.3 degrees of latitude fit at level 9, and that fit's latitude range carries the 0.96
        // factor.
        const MapFit f = MapFitting::fit({{47.0, 8.0}, {47.3, 8.0}}, 640, 480);
        MapView v;
        v.rangeLat = f.rangeLat;
        v.rangeLon = f.rangeLon;
        v.setLevel(f.level + 1);
        v.setLevel(f.level);
        QCOMPARE(v.rangeLon, f.rangeLon);
        // setLevel recomputes both ranges from the level: longitude matches the fit, but latitude
        // comes out without the 0.96 factor.
        QVERIFY(qFuzzyCompare(v.rangeLat, f.rangeLat / 0.96));
    }
};

TV_TEST(MapViewTest)
#include "tst_mapview.moc"
