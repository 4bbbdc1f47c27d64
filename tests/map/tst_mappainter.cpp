/*
 * Draws geocache markers, names, regions and the location arrow onto a plain grey 640 by 480
 * canvas through MapPainter, then checks the return value of drawCaches and single pixel colours.
 * The view is fixed at level 12, centred on 47 N, 8 E. Test caches are placed by pixel:
 * cacheAtPixel turns a canvas point back into degrees with the view's inverse projection, so each
 * marker lands where the test expects. The arrow picture set in init is a solid blue 10 by 20
 * image, which makes any arrow pixel easy to spot.
 */
#include "common/TestRegistry.h"
#include "map/core/MapPainter.h"
#include "map/core/MapView.h"
#include "platform/PixelFont.h"
#include "records/Geocache.h"
#include "records/LineShape.h"
#include "records/RectangleShape.h"

#include <QTest>

// The map's layers: markers (one per grid cell, the earlier cache first),
// names, regions in their colours, and the current-location arrow.
class MapPainterTest : public QObject {
    Q_OBJECT

    MapView v;
    MapPainter::CachePictures pictures;

    // Returns a cache whose degrees project to pixel (x, y) in the current view; visible sets
    // visibleOnMap, and drawCaches skips caches where it is false.
    GeocacheRef cacheAtPixel(int x, int y, const QString& name = QStringLiteral("A cache"), bool visible = true)
    {
        auto c = std::make_shared<Geocache>();
        c->longitude = v.xtoLon(x);
        c->latitude = v.ytoLat(y);
        c->name = name;
        c->visibleOnMap = visible;
        return c;
    }
    static QImage canvas()
    {
        QImage image(640, 480, QImage::Format_RGB32);
        image.fill(QColor(200, 200, 200));
        return image;
    }

private slots:
    void init()
    {
        // The view is rebuilt before every test, so a level or centre changed by one test cannot
        // shift the pixels of the next.
        v = MapView();
        v.Latitude = 47;
        v.Longitude = 8;
        v.setLevel(12);
        QImage arrow(10, 20, QImage::Format_ARGB32);
        arrow.fill(Qt::blue);
        pictures.arrow = arrow;
    }

    void markersOnePerCell_data()
    {
        QTest::addColumn<QList<QPoint>>("points");
        QTest::addColumn<QList<bool>>("visible");
        QTest::addColumn<QList<int>>("marked");
        // drawCaches returns the indices of the caches it marked. (102, 101) shares a cell with
        // (100, 100), so only index 0 is drawn, while 8 pixels to the right starts a cell of its
        // own.
        QTest::newRow("same cell: the earlier wins")
            << QList<QPoint>{{100, 100}, {102, 101}} << QList<bool>{true, true} << QList<int>{0};
        QTest::newRow("neighbouring cells")
            << QList<QPoint>{{100, 100}, {108, 100}} << QList<bool>{true, true} << QList<int>{0, 1};
        // An invisible cache claims no cell, so the second cache in the same cell is marked
        // instead.
        QTest::newRow("out of range takes no cell")
            << QList<QPoint>{{100, 100}, {102, 101}} << QList<bool>{false, true} << QList<int>{1};
        // Points on the canvas border, at x 0 or 640 and at y 0 or 480, are not marked; one pixel
        // inside, at x 1, is.
        QTest::newRow("edges")
            << QList<QPoint>{{0, 100}, {100, 0}, {640, 100}, {100, 480}, {1, 100}} << QList<bool>{true, true, true, true, true}
            << QList<int>{4};
    }
    void markersOnePerCell()
    {
        QFETCH(QList<QPoint>, points);
        QFETCH(QList<bool>, visible);
        QList<GeocacheRef> caches;
        for (int i = 0; i < points.size(); ++i)
            caches << cacheAtPixel(points[i].x(), points[i].y(), QStringLiteral("c"), visible[i]);
        QImage image = canvas();
        // The fourth argument hides names when true, and the empty braces give no current
        // location.
        QTEST(MapPainter::drawCaches(image, v, caches, false, {}, pictures), "marked");
    }

    void foundAndUnfoundColours()
    {
        const GeocacheRef a = cacheAtPixel(100, 300, QString());
        const GeocacheRef b = cacheAtPixel(300, 300, QString());
        b->setFound(true);
        QImage image = canvas();
        MapPainter::drawCaches(image, v, {a, b}, true, {}, pictures);
        // Six pixels below the marker point, the unfound cache shows green and the found one
        // yellow.
        QCOMPARE(image.pixelColor(100, 306), QColor(0, 255, 0));
        QCOMPARE(image.pixelColor(300, 306), QColor(255, 255, 0));
    }

    void namesCanBeHidden()
    {
        const GeocacheRef a = cacheAtPixel(320, 300, QStringLiteral("WWWWWWWWWWWWWWWWWWWW"));
        QImage shown = canvas();
        MapPainter::drawCaches(shown, v, {a}, false, {}, pictures);
        QImage hidden = canvas();
        MapPainter::drawCaches(hidden, v, {a}, true, {}, pictures);
        // Above the marker: the name's dark text or nothing.
        auto darkAbove = [](const QImage& img) {
            for (int x = 240; x < 400; ++x)
                for (int y = 280; y < 292; ++y)
                    if (img.pixelColor(x, y) == QColor(0, 50, 0))
                        return true;
            return false;
        };
        QVERIFY(darkAbove(shown));
        QVERIFY(!darkAbove(hidden));
        // labelOf keeps the first 12 characters of the 20-character name.
        QCOMPARE(MapPainter::labelOf(a->name), QStringLiteral("WWWWWWWWWWWW"));
    }

    // Names are drawn bold at 10 pixels, whatever the screen's dots per inch.
    void namesAreTenPixelsBold()
    {
        const GeocacheRef a = cacheAtPixel(320, 300, QStringLiteral("WWWWWWWWWWWW"));
        QImage image = canvas();
        MapPainter::drawCaches(image, v, {a}, false, {}, pictures);
        int left = image.width(), right = -1;
        // Scans the band above the marker for the name's dark text colour to find its leftmost and
        // rightmost pixels.
        for (int y = 250; y < 292; ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y) == QColor(0, 50, 0)) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        QVERIFY(right > left);
        QFont font = PixelFont::resized(QFont(), 10);
        font.setBold(true);
        const int expected = QFontMetrics(font).horizontalAdvance(QStringLiteral("WWWWWWWWWWWW"));
        // The drawn width may differ by at most 4 pixels from the advance of the same text in a
        // bold 10-pixel font.
        QVERIFY2(qAbs(right - left + 1 - expected) <= 4,
                 qPrintable(QStringLiteral("drawn %1 pixels wide, expected %2").arg(right - left + 1).arg(expected)));
    }

    void regionColours()
    {
        auto line = std::make_shared<LineShape>();
        line->x1 = v.xtoLon(100);
        line->y1 = v.ytoLat(100);
        line->x2 = v.xtoLon(300);
        line->y2 = v.ytoLat(100);
        auto rect = std::make_shared<RectangleShape>();
        rect->x = v.xtoLon(100);
        rect->y = v.ytoLat(200);
        // Rectangles store a corner plus width and height in degrees. The height comes out
        // negative because latitude falls as y grows, so this rectangle covers pixels 100 to 300
        // across and 200 to 400 down.
        rect->width = v.xtoLon(300) - v.xtoLon(100);
        rect->height = v.ytoLat(400) - v.ytoLat(200);
        rect->selected = true;
        QImage image = canvas();
        MapPainter::drawRegions(image, v, {line, rect});
        // The line is drawn red along y 100; the selected rectangle's outline is green.
        QCOMPARE(image.pixelColor(200, 100), QColor(255, 0, 0));
        QCOMPARE(image.pixelColor(98, 300), QColor(0, 255, 0));  // 2 pixels outside the left edge
        QCOMPARE(image.pixelColor(200, 300), QColor(200, 200, 200));  // the inside is not filled
    }

    void arrowMarksTheCurrentLocation()
    {
        QImage image = canvas();
        // A current location at the canvas centre, pixel (320, 240), given in degrees.
        MapPainter::CurrentLocation here{true, v.ytoLat(240), v.xtoLon(320)};
        MapPainter::drawCaches(image, v, {}, false, here, pictures);
        QCOMPARE(image.pixelColor(320, 230), QColor(Qt::blue));  // above its tip
        // Below the tip the canvas is untouched, so the arrow picture lies wholly above the
        // location.
        QCOMPARE(image.pixelColor(320, 245), QColor(200, 200, 200));
        QImage away = canvas();
        // Moved to x -14, the arrow falls off the left side, and the canvas must come back exactly
        // as it started.
        here.longitude = v.xtoLon(-14);
        MapPainter::drawCaches(away, v, {}, false, here, pictures);
        QCOMPARE(away, canvas());
    }
};

TV_TEST(MapPainterTest)
#include "tst_mappainter.moc"
