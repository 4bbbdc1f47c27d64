/*
 * Qt data-driven tests for the range filter and for hit testing. The tests cover the distance
 * menus of the two unit systems and how a menu item converts to degrees. They also cover clamping
 * a stored menu index and marking caches visible when they are within range of any line or
 * rectangle region, including across the 180th meridian. Other tests delete selected regions and
 * find which cache or region lies under a pixel. Factory helpers build caches and shapes in
 * degrees, with x as longitude and y as latitude, and each test passes them to static RangeFilter
 * or HitTest calls. Each test then reads back visibleOnMap, a returned index or a returned shape.
 */
#include "common/TestRegistry.h"
#include "map/core/HitTest.h"
#include "map/core/MapView.h"
#include "map/core/RangeFilter.h"
#include "records/Geocache.h"
#include "records/LineShape.h"
#include "records/RectangleShape.h"

#include <QTest>

// The Range menu, the range filter over line and rectangle regions in both
// unit systems, deleting regions, and what lies under the mouse.
class RangeFilterTest : public QObject {
    Q_OBJECT

    static GeocacheRef cacheAt(double lat, double lon)
    {
        // Only the position is set; visibleOnMap keeps whatever default Geocache gives it until a
        // test sets it or the filter overwrites it.
        auto c = std::make_shared<Geocache>();
        c->latitude = lat;
        c->longitude = lon;
        return c;
    }
    // x values are longitudes and y values latitudes, so line(8.1, 47.0, 8.1, 47.1) runs north
    // along longitude 8.1.
    static std::shared_ptr<LineShape> line(double x1, double y1, double x2, double y2)
    {
        auto l = std::make_shared<LineShape>();
        l->x1 = x1;
        l->y1 = y1;
        l->x2 = x2;
        l->y2 = y2;
        return l;
    }
    // Width and height are passed unchanged and may be negative, as for a rectangle dragged
    // downward from its upper corner.
    static std::shared_ptr<RectangleShape> rect(double x, double y, double w, double h)
    {
        auto r = std::make_shared<RectangleShape>();
        r->x = x;
        r->y = y;
        r->width = w;
        r->height = h;
        return r;
    }

private slots:
    void distancesInDegrees_data()
    {
        QTest::addColumn<int>("system");
        QTest::addColumn<int>("index");
        QTest::addColumn<double>("degrees");
        // Imperial items use 69.047 miles per degree, so 100 ft is 100/5280 miles, about 0.000274
        // degrees.
        QTest::newRow("100 ft") << 1 << 1 << 100.0 / 5280 / 69.047;
        QTest::newRow("0.5 mile") << 1 << 5 << 0.5 / 69.047;
        QTest::newRow("1 mile") << 1 << 6 << 1 / 69.047;
        QTest::newRow("10 miles") << 1 << 9 << 10 / 69.047;
        // Metric items use 111.12 km per degree, so 50 m is 0.05/111.12, about 0.00045 degrees.
        QTest::newRow("50 m") << 2 << 1 << 0.05 / 111.12;
        QTest::newRow("1 km") << 2 << 5 << 1 / 111.12;
        QTest::newRow("10 km") << 2 << 8 << 10 / 111.12;
    }
    void distancesInDegrees()
    {
        QFETCH(int, system);
        QFETCH(int, index);
        QFETCH(double, degrees);
        const QStringList items = RangeFilter::rangeItems(system);
        // The imperial menu has ten entries and the metric menu nine, both starting with All, so
        // the same index can name different distances in the two systems.
        QCOMPARE(items.size(), system == 1 ? 10 : 9);
        QCOMPARE(items.first(), QStringLiteral("All"));
        QVERIFY(qFuzzyCompare(RangeFilter::distanceOfItem(items.at(index), system), degrees));
    }

    void indexIsClampedToTheMenu()
    {
        QCOMPARE(RangeFilter::clampedIndex(9, 9), 8);  // "10 miles" on a metric menu: "10 km"
        QCOMPARE(RangeFilter::clampedIndex(5, 9), 5);
        QCOMPARE(RangeFilter::clampedIndex(-3, 10), 0);  // an altered preferences file
    }

    // A cache 0.004 degrees (about 0.28 miles, 0.44 km) east of the line and
    // of the rectangle's edge: in range at 0.5 mile / 500 m, not at 1000 ft / 200 m.
    void filterWithRegions_data()
    {
        QTest::addColumn<int>("system");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("useRect");
        QTest::addColumn<bool>("inRange");
        // 0.5 mile is about 0.0072 degrees and 500 m about 0.0045, both above the 0.004 gap; 1000
        // ft at about 0.0027 and 200 m at about 0.0018 fall short.
        QTest::newRow("line, 0.5 mile") << 1 << 5 << false << true;
        QTest::newRow("line, 1000 ft") << 1 << 4 << false << false;
        QTest::newRow("line, 500 m") << 2 << 4 << false << true;
        QTest::newRow("line, 200 m") << 2 << 3 << false << false;
        QTest::newRow("rectangle, 0.5 mile") << 1 << 5 << true << true;
        QTest::newRow("rectangle, 1000 ft") << 1 << 4 << true << false;
        QTest::newRow("rectangle, 500 m") << 2 << 4 << true << true;
        QTest::newRow("rectangle, 200 m") << 2 << 3 << true << false;
        // Index 0 is All; the test then passes an empty region list and still expects every cache
        // to be shown.
        QTest::newRow("All needs no region") << 1 << 0 << false << true;
    }
    void filterWithRegions()
    {
        QFETCH(int, system);
        QFETCH(int, index);
        QFETCH(bool, useRect);
        QFETCH(bool, inRange);
        RangeFilter::Regions regions;
        if (useRect)  // dragged from the upper left to the lower right
            regions << rect(8.0, 47.1, 0.1, -0.1);
        else
            regions << line(8.1, 47.0, 8.1, 47.1);
        // near sits 0.004 degrees east of longitude 8.1, inside lies within 8.0 to 8.1 and 47.0 to
        // 47.1, and far is about a degree from both regions.
        const GeocacheRef near = cacheAt(47.05, 8.104);
        const GeocacheRef inside = cacheAt(47.05, 8.05);
        const GeocacheRef far = cacheAt(48.0, 9.0);
        RangeFilter::updateWithin({near, inside, far}, index == 0 ? RangeFilter::Regions() : regions, index,
                                  RangeFilter::rangeItems(system), system);
        QCOMPARE(near->visibleOnMap, inRange);
        QCOMPARE(far->visibleOnMap, index == 0);
        // inside is 0.05 degrees from every edge, beyond any range used here, so it can only be
        // shown because a rectangle's interior counts as in range.
        if (useRect)
            QCOMPARE(inside->visibleOnMap, true);
    }

    void noRegionsNothingInRange()
    {
        const GeocacheRef c = cacheAt(47, 8);
        c->visibleOnMap = true;
        // Index 6 is 1 mile; with no regions the flag set just above is overwritten with false.
        RangeFilter::updateWithin({c}, {}, 6, RangeFilter::rangeItems(1), 1);
        QVERIFY(!c->visibleOnMap);
    }

    void anyRegionWillDo()
    {
        const RangeFilter::Regions regions{line(0, 0, 1, 0), rect(8, 47, 0.1, 0.1)};
        // Latitude comes before longitude here. The point is inside the rectangle but far from the
        // line at latitude 0, and it counts whichever region comes first.
        QVERIFY(RangeFilter::withinRegions(regions, 47.05, 8.05, 0.001));
        RangeFilter::Regions reversed{regions.at(1), regions.at(0)};
        QVERIFY(RangeFilter::withinRegions(reversed, 47.05, 8.05, 0.001));
        // An empty list gives false even with a radius of one degree.
        QVERIFY(!RangeFilter::withinRegions({}, 47.05, 8.05, 1));
    }

    // Regions keep the degrees of the view they were drawn in, which run past
    // ±180 across the 180th meridian; caches are compared on the circle.
    void regionsAcrossTheMeridian_data()
    {
        QTest::addColumn<bool>("isLine");
        QTest::addColumn<double>("x1");
        QTest::addColumn<double>("x2");
        QTest::addColumn<double>("lon");
        QTest::addColumn<bool>("inRange");
        // d is 10 km in degrees, the distance of metric index 8 used below.
        const double d = 10 / 111.12;
        QTest::newRow("rectangle west of -180, cache east") << false << -180.2 << -179.8 << 179.9 << true;
        QTest::newRow("rectangle west of -180, cache west") << false << -180.2 << -179.8 << -179.9 << true;
        QTest::newRow("rectangle past 180, cache west") << false << 179.8 << 180.2 << -179.9 << true;
        QTest::newRow("rectangle past 180, cache east") << false << 179.8 << 180.2 << 179.9 << true;
        // The east edge at 180.2 is -179.8 on the circle, and the cache sits 2d, about 0.18
        // degrees, beyond it, which is twice the range.
        QTest::newRow("rectangle past 180, cache beyond range") << false << 179.8 << 180.2 << -179.8 + 2 * d << false;
        QTest::newRow("line west of -180, cache east") << true << -180.2 << -179.8 << 179.9 << true;
        QTest::newRow("line past 180, cache west") << true << 179.8 << 180.2 << -179.95 << true;
        // -540.1 plus 720 is 179.9, which lies between 179.8 and 179.95.
        QTest::newRow("longitude written past 180") << false << 179.8 << 179.95 << -540.1 << true;
        QTest::newRow("far side of the globe") << false << -180.2 << -179.8 << 0.0 << false;
    }
    void regionsAcrossTheMeridian()
    {
        QFETCH(bool, isLine);
        QFETCH(double, x1);
        QFETCH(double, x2);
        QFETCH(double, lon);
        QFETCH(bool, inRange);
        RangeFilter::Regions regions;
        if (isLine)
            regions << line(x1, 10, x2, 10);
        else
            regions << rect(x1, 10.1, x2 - x1, -0.2);
        const GeocacheRef c = cacheAt(10, lon);
        RangeFilter::updateWithin({c}, regions, 8, RangeFilter::rangeItems(2), 2);
        QCOMPARE(c->visibleOnMap, inRange);
    }

    void deletingKeepsTheUnselected()
    {
        RangeFilter::Regions regions{line(0, 0, 1, 1), rect(1, 1, 1, 1), line(2, 2, 3, 3)};
        const auto keep = regions.at(1);
        regions.at(0)->selected = true;
        regions.at(2)->selected = true;
        // deleteSelected returns how many regions it removed and keeps the others in their order;
        // a second call finds nothing to delete.
        QCOMPARE(RangeFilter::deleteSelected(regions), 2);
        QCOMPARE(regions.size(), 1);
        QCOMPARE(regions.first(), keep);
        QCOMPARE(RangeFilter::deleteSelected(regions), 0);
        RangeFilter::deselectRegions(regions);
        QVERIFY(!keep->selected);
    }

    void hitTesting()
    {
        MapView v;
        v.Latitude = 47;
        v.Longitude = 8;
        v.setLevel(12);
        const GeocacheRef a = cacheAt(47, 8);  // at (320, 240)
        const GeocacheRef b = cacheAt(47, 8);
        a->visibleOnMap = b->visibleOnMap = true;
        // The view's centre longitude maps to pixel column 320.
        QCOMPARE(v.lontoX(8), 320);
        // The hit area is a square: (326, 234) is 6 pixels off on both axes, over 8 pixels
        // diagonally, yet it hits, while 7 pixels along one axis misses.
        QCOMPARE(HitTest::cacheAt({a, b}, v, 326, 234), 0);  // 6 pixels: a hit, the earlier wins
        QCOMPARE(HitTest::cacheAt({a, b}, v, 327, 240), -1);  // 7 pixels: none
        a->visibleOnMap = false;
        // Hidden caches are skipped, so b at index 1 is found even at the exact centre.
        QCOMPARE(HitTest::cacheAt({a, b}, v, 320, 240), 1);

        // A rectangle is hit near its outline, not inside.
        const auto r = rect(v.xtoLon(100), v.ytoLat(100), v.xtoLon(300) - v.xtoLon(100), v.ytoLat(300) - v.ytoLat(100));
        // One pixel inside the left edge hits, while the centre, 100 pixels from every side, does
        // not.
        QCOMPARE(HitTest::regionAt({r}, v, 101, 200), r);
        QCOMPARE(HitTest::regionAt({r}, v, 200, 200), nullptr);
        const auto l = line(v.xtoLon(400), v.ytoLat(100), v.xtoLon(400), v.ytoLat(300));
        // r comes first in the list but is 100 pixels from x = 401, so the line is returned; a
        // point 20 pixels off the line misses.
        QCOMPARE(HitTest::regionAt({r, l}, v, 401, 200), l);
        QCOMPARE(HitTest::regionAt({r, l}, v, 420, 200), nullptr);
    }
};

TV_TEST(RangeFilterTest)
#include "tst_rangefilter.moc"
