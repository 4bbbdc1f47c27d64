/*
 * The map gestures are checked as plain functions of a MapView: each case builds a view with
 * viewAt, calls one MapGestures function and compares the new centre, spans, pixel offset or
 * rectangle with values worked out by hand. No window or event loop is involved, so each row
 * depends only on its own data.
 */
#include "common/TestRegistry.h"
#include "map/core/MapGestures.h"
#include "records/LineShape.h"
#include "records/RectangleShape.h"

#include <QTest>

// Registered so that MapPoint can be used as a data column.
Q_DECLARE_METATYPE(MapPoint)

namespace {

// 640 x 480 pixels of 0.001 degrees each, centred on 47 N, 8 E.
MapView viewAt(double lat, double lon)
{
    // Only the centre varies; the spans and the size are fixed, so every view keeps the same pixel
    // scale.
    MapView v;
    v.Latitude = lat;
    v.Longitude = lon;
    v.rangeLat = 0.48;
    v.rangeLon = 0.64;
    v.W = 640;
    v.H = 480;
    return v;
}

// A tolerance is needed for doubles, e.g. 47.0 - 0.02 is not exactly 46.98.
bool near(double a, double b) { return std::abs(a - b) < 1e-9; }

}  // namespace

// The arithmetic behind the planner's mouse: panning, regions from a drag
// and the frames of the zoom animations.
class MapGesturesTest : public QObject {
    Q_OBJECT
private slots:
    void dragging_data()
    {
        QTest::addColumn<double>("startLat");
        QTest::addColumn<double>("startLon");
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<double>("lat");
        QTest::addColumn<double>("lon");
        QTest::addColumn<QPoint>("offset");
        // Dragging 50 pixels right and 20 up moves the centre 0.05 degrees west and 0.02 degrees
        // south, and the picture offset equals the mouse's movement.
        QTest::newRow("right and up") << 47.0 << 8.0 << QPoint(100, 100) << QPoint(150, 80) << 46.98 << 7.95
                                      << QPoint(50, -20);
        QTest::newRow("not moved") << 47.0 << 8.0 << QPoint(100, 100) << QPoint(100, 100) << 47.0 << 8.0
                                   << QPoint(0, 0);
        // Dragging 100 pixels left adds 0.1 degrees of longitude: 179.99 + 0.1 = 180.09, which
        // wraps to -179.91.
        QTest::newRow("west over the 180th meridian")
            << 10.0 << 179.99 << QPoint(300, 200) << QPoint(200, 200) << 10.0 << -179.91 << QPoint(-100, 0);
        // Dragging 200 pixels down would carry the centre past MapView::MaxLatitude. The centre is
        // held there, and the picture moves only 51 pixels, as far as the held centre allows.
        QTest::newRow("held below the pictures' top")
            << 85.0 << 0.0 << QPoint(300, 200) << QPoint(300, 400) << MapView::MaxLatitude << 0.0 << QPoint(0, 51);
    }
    void dragging()
    {
        QFETCH(double, startLat);
        QFETCH(double, startLon);
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        QFETCH(double, lat);
        QFETCH(double, lon);
        QFETCH(QPoint, offset);
        const MapView start = viewAt(startLat, startLon);
        // The start centre is passed beside the view; pictureOffset then gives the pixel shift
        // between the start centre and the new view.
        const MapView v = MapGestures::dragged(start, startLat, startLon, from.x(), from.y(), to.x(), to.y());
        QVERIFY2(near(v.Latitude, lat), qPrintable(QString::number(v.Latitude, 'f', 12)));
        QVERIFY2(near(v.Longitude, lon), qPrintable(QString::number(v.Longitude, 'f', 12)));
        QCOMPARE(v.rangeLat, start.rangeLat);
        QCOMPARE(MapGestures::pictureOffset(v, startLat, startLon), offset);
    }

    void droppingMovesTheStartCentre_data()
    {
        QTest::addColumn<MapPoint>("from");
        QTest::addColumn<MapPoint>("to");
        QTest::addColumn<double>("lat");
        QTest::addColumn<double>("lon");
        // Moving from 47.14, 7.78 to 47.16, 7.83 is 0.02 north and 0.05 east, so the start centre
        // 47, 8 moves the opposite way, to 46.98, 7.95.
        QTest::newRow("by the way dragged") << MapPoint{47.14, 7.78} << MapPoint{47.16, 7.83} << 46.98 << 7.95;
        QTest::newRow("onto a cache") << MapPoint{47.0, 8.0} << MapPoint{46.9, 8.2} << 47.1 << 7.8;
        // Going from 179.9 to -179.9 counts as 0.2 east over the meridian, not 359.8 west, so 8
        // becomes 7.8.
        QTest::newRow("round the globe") << MapPoint{0.0, 179.9} << MapPoint{0.0, -179.9} << 47.0 << 7.8;
    }
    void droppingMovesTheStartCentre()
    {
        QFETCH(MapPoint, from);
        QFETCH(MapPoint, to);
        QFETCH(double, lat);
        QFETCH(double, lon);
        // The view has moved while dragging; the drop starts from the centre
        // the drag began at.
        const MapView v = MapGestures::dropped(viewAt(40.0, 3.0), 47.0, 8.0, from, to);
        QVERIFY2(near(v.Latitude, lat), qPrintable(QString::number(v.Latitude, 'f', 12)));
        QVERIFY2(near(v.Longitude, lon), qPrintable(QString::number(v.Longitude, 'f', 12)));
    }

    void rubberBand_data()
    {
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<QRect>("band");
        // The band covers both points with 2 pixels to spare on each side: x from 10 to 30 gives x
        // 8 and width 24. The order of the points makes no difference, and a flat drag still gets
        // a height of 4.
        QTest::newRow("down and right") << QPoint(10, 20) << QPoint(30, 50) << QRect(8, 18, 24, 34);
        QTest::newRow("up and left") << QPoint(30, 50) << QPoint(10, 20) << QRect(8, 18, 24, 34);
        QTest::newRow("a line across") << QPoint(10, 20) << QPoint(30, 20) << QRect(8, 18, 24, 4);
    }
    void rubberBand()
    {
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        QFETCH(QRect, band);
        QCOMPARE(MapGestures::rubberBand(from.x(), from.y(), to.x(), to.y()), band);
    }

    void regionsFromADrag()
    {
        const MapPoint start{47.1, 8.1};
        const MapPoint end{47.0, 8.3};
        // Kinds 0 and 3 give no region; kind 1 gives a line and kind 2 a rectangle.
        QVERIFY(!MapGestures::regionFromDrag(0, start, end));
        QVERIFY(!MapGestures::regionFromDrag(3, start, end));

        const auto line = std::dynamic_pointer_cast<LineShape>(MapGestures::regionFromDrag(1, start, end));
        QVERIFY(line);
        // The shapes store longitude as x and latitude as y.
        QCOMPARE(line->x1, 8.1);
        QCOMPARE(line->y1, 47.1);
        QCOMPARE(line->x2, 8.3);
        QCOMPARE(line->y2, 47.0);

        const auto rect = std::dynamic_pointer_cast<RectangleShape>(MapGestures::regionFromDrag(2, start, end));
        QVERIFY(rect);
        QCOMPARE(rect->x, 8.1);
        QCOMPARE(rect->y, 47.1);
        // The rectangle keeps the start corner, so its height, 47.0 - 47.1, comes out negative.
        QVERIFY(near(rect->width, 0.2));
        QVERIFY(near(rect->height, -0.1));
    }

    void animationFrames_data()
    {
        QTest::addColumn<qint64>("elapsed");
        QTest::addColumn<int>("drawn");
        QTest::addColumn<int>("frame");
        // The expected frames follow elapsed × 1.5, rounded and capped at 30: 10 gives 15, and 19
        // gives 28.5, so 29. A negative elapsed gives 0. Once 600 frames have been drawn the
        // animation ends at 30, even with a stopped clock.
        QTest::newRow("at once") << qint64(0) << 1 << 0;
        QTest::newRow("half way") << qint64(10) << 2 << 15;
        QTest::newRow("rounded") << qint64(19) << 3 << 29;
        QTest::newRow("the end") << qint64(20) << 4 << 30;
        QTest::newRow("long past") << qint64(600) << 4 << 30;
        QTest::newRow("clock went back") << qint64(-5) << 2 << 0;
        QTest::newRow("clock stands still") << qint64(0) << 599 << 0;
        QTest::newRow("frames run out") << qint64(0) << 600 << 30;
    }
    void animationFrames()
    {
        QFETCH(qint64, elapsed);
        QFETCH(int, drawn);
        QFETCH(int, frame);
        QCOMPARE(MapGestures::animationFrame(elapsed, drawn), frame);
    }

    void zoomFrames_data()
    {
        QTest::addColumn<int>("kind");  // 0 out, 1 in, 2 double click, 3 double click at the last level
        QTest::addColumn<double>("f");
        QTest::addColumn<QRect>("target");
        QTest::addColumn<QRect>("source");
        QTest::addColumn<bool>("scaled");
        QTest::addColumn<double>("spanFactor");
        QTest::addColumn<double>("lat");
        QTest::addColumn<double>("lon");
        const QRect all(0, 0, 640, 480);
        QTest::newRow("out, start") << 0 << 0.0 << all << all << true << 1.0 << 47.0 << 8.0;
        // Zooming out halfway shrinks the picture about its centre to 0.75 of its size, 480 x 360
        // at 80, 60, while the spans grow 1.5 times; at the end the picture fills the middle 320 x
        // 240 and the spans are doubled.
        QTest::newRow("out, half") << 0 << 0.5 << QRect(80, 60, 480, 360) << all << true << 1.5 << 47.0 << 8.0;
        QTest::newRow("out, end") << 0 << 1.0 << QRect(160, 120, 320, 240) << all << true << 2.0 << 47.0 << 8.0;
        QTest::newRow("in, start") << 1 << 0.0 << all << all << true << 1.0 << 47.0 << 8.0;
        // Zooming in works the other way round: the middle 320 x 240 of the old picture is
        // stretched over the whole window, and the spans halve.
        QTest::newRow("in, end") << 1 << 1.0 << all << QRect(160, 120, 320, 240) << true << 0.5 << 47.0 << 8.0;
        // The click at 420, 140 is 100 pixels right of and 100 above the centre 320, 240, so the
        // final centre is 47.1, 8.1. The source is the 320 x 240 around the click, at 260, 20;
        // halfway, everything goes half as far.
        QTest::newRow("double click, end") << 2 << 1.0 << all << QRect(260, 20, 320, 240) << true << 0.5 << 47.1
                                           << 8.1;
        QTest::newRow("double click, half") << 2 << 0.5 << all << QRect(130, 10, 480, 360) << true << 0.75
                                            << 47.05 << 8.05;
        // At the last level nothing is scaled: the picture is only shifted halfway toward the
        // click, by -50, 50, and the spans stay the same.
        QTest::newRow("last level, half") << 3 << 0.5 << QRect(-50, 50, 640, 480) << QRect() << false << 1.0
                                          << 47.05 << 8.05;
    }
    void zoomFrames()
    {
        QFETCH(int, kind);
        QFETCH(double, f);
        QFETCH(QRect, target);
        QFETCH(QRect, source);
        QFETCH(bool, scaled);
        QFETCH(double, spanFactor);
        QFETCH(double, lat);
        QFETCH(double, lon);
        const MapView start = viewAt(47.0, 8.0);
        MapGestures::ZoomFrame frame;
        if (kind == 0)
            frame = MapGestures::zoomOutFrame(start, 640, 480, f);
        else if (kind == 1)
            frame = MapGestures::zoomInFrame(start, 640, 480, f);
        else
            frame = MapGestures::doubleClickFrame(start, 640, 480, 420, 140, kind == 3, f);
        QCOMPARE(frame.target, target);
        QCOMPARE(frame.scaled, scaled);
        // The source rectangle is compared only for frames that are scaled.
        if (scaled)
            QCOMPARE(frame.source, source);
        QVERIFY(near(frame.view.rangeLat, start.rangeLat * spanFactor));
        QVERIFY(near(frame.view.rangeLon, start.rangeLon * spanFactor));
        QVERIFY2(near(frame.view.Latitude, lat), qPrintable(QString::number(frame.view.Latitude, 'f', 12)));
        QVERIFY2(near(frame.view.Longitude, lon), qPrintable(QString::number(frame.view.Longitude, 'f', 12)));
    }
};

TV_TEST(MapGesturesTest)
#include "tst_mapgestures.moc"
