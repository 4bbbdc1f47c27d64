// Draws the program's pictures (rating stars, cache types, toolbar icons,
// the travel-bug tag, the map marker and the application icon) into the
// folder given as the only argument. Run at build time so that no binary pictures need to be
// kept in the source tree.
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QtMath>
#include <cstdio>
#include <functional>

namespace {

// The folder save writes into. main sets it before any drawing, so every save sees it.
QString outDir;
// Each picture that fails to save adds one here. Drawing goes on with the rest, and main turns any
// nonzero count into exit status 1.
int failures = 0;

// Writes the image as PNG under outDir. A failure is reported on stderr with the bare file name
// and counted, but it does not stop the run.
void save(const QString& fileName, const QImage& image)
{
    if (!image.save(QDir(outDir).filePath(fileName), "PNG")) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(fileName));
        ++failures;
    }
}

QImage canvas(int w, int h)
{
    // QImage leaves new pixel data uninitialised, so the canvas is filled transparent and any area
    // no drawing touches stays see-through.
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// Every picture goes through here: an antialiased painter is handed to body, and the result is
// saved under fileName.
void draw(const QString& fileName, int w, int h, const std::function<void(QPainter&)>& body)
{
    QImage image = canvas(w, h);
    {
        // The painter lives in its own block, so it is destroyed and painting has ended before
        // save reads the image.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        body(p);
    }
    save(fileName, image);
}

// Ten points, π/5 (36°) apart, alternate between the outer radius (even i) and the inner radius
// (odd i). They start at −90°, which is straight up because y grows downward. With centre (6.5, 7)
// and outer 6.2, the first point is (6.5, 0.8).
QPainterPath starPath(QPointF centre, double outer, double inner)
{
    QPainterPath path;
    for (int i = 0; i < 10; ++i) {
        const double r = (i % 2 == 0) ? outer : inner;
        const double a = -M_PI / 2 + i * M_PI / 5;
        const QPointF pt(centre.x() + r * std::cos(a), centre.y() + r * std::sin(a));
        if (i == 0)
            path.moveTo(pt);
        else
            path.lineTo(pt);
    }
    // Joins the tenth point back to the first.
    path.closeSubpath();
    return path;
}

// Five star slots; `halves` of them (counted in half stars) are gold.
void drawStars(int halves)
{
    // Each star gets a 13-pixel slot, so the picture is 65 × 13.
    const int slot = 13;
    // An even count gives starsN.png and an odd one starsN_5.png: halves 4 gives "stars2.png" and
    // halves 7 gives "stars3_5.png".
    const QString name = halves % 2 == 0 ? QStringLiteral("stars%1.png").arg(halves / 2)
                                         : QStringLiteral("stars%1_5.png").arg(halves / 2);
    draw(name, slot * 5, 13, [&](QPainter& p) {
        const QColor gold(245, 180, 20), edge(170, 110, 0), empty(215, 215, 215);
        for (int i = 0; i < 5; ++i) {
            // Centring at i·13 + 6.5 puts each star in the middle of its slot. An outer radius of
            // 6.2 keeps it inside the 13-pixel height.
            const QPainterPath star = starPath(QPointF(i * slot + 6.5, 7.0), 6.2, 2.6);
            // Every star is first filled grey, so a half-gold star shows grey on its right side.
            p.setPen(Qt::NoPen);
            p.setBrush(empty);
            p.drawPath(star);
            // Each earlier star uses up two halves. With halves 7, stars 0 to 2 get 7, 5 and 3
            // (whole gold), star 3 gets 1 (half gold) and star 4 gets −1 (grey only).
            const int filled = halves - 2 * i;
            if (filled >= 2) {
                p.setBrush(gold);
                p.drawPath(star);
            } else if (filled == 1) {
                // The clip covers the slot's left 6.5 pixels, up to the star's centre. save and
                // restore keep the clip from carrying over to the next star.
                p.save();
                p.setClipRect(QRectF(i * slot, 0, 6.5, 13));
                p.setBrush(gold);
                p.drawPath(star);
                p.restore();
            }
            // The outline goes on last, over the fills. It is dark gold on any star with some gold
            // and grey on the rest.
            p.setPen(QPen(filled >= 1 ? edge : QColor(160, 160, 160), 0.8));
            p.setBrush(Qt::NoBrush);
            p.drawPath(star);
        }
    });
}

// --- cache type pictures -----------------------------------------------------

using Glyph = std::function<void(QPainter&, double)>;  // drawn in a 32 x 32 box

// Scales the painter so everything after it can be drawn in 32 × 32 coordinates: a size of 16
// gives a factor of 0.5. The scale stays in effect after return, and the glyph drawn next relies
// on it. The rounded square is inset by 1.5 so its 1.2-pixel outline stays inside the picture.
void typeBadge(QPainter& p, double s, const QColor& fill)
{
    p.scale(s / 32.0, s / 32.0);
    QLinearGradient g(0, 0, 0, 32);
    g.setColorAt(0, fill.lighter(125));
    g.setColorAt(1, fill.darker(115));
    p.setPen(QPen(fill.darker(160), 1.2));
    p.setBrush(g);
    p.drawRoundedRect(QRectF(1.5, 1.5, 29, 29), 6, 6);
}

// A box with an arched lid, made by a cubic curve closed back to its start, and a small yellow
// plate across the join. All in 32-box coordinates.
void chest(QPainter& p)
{
    p.setPen(QPen(QColor(60, 35, 10), 1.2));
    p.setBrush(QColor(150, 95, 40));
    p.drawRect(QRectF(7, 14, 18, 11));
    p.setBrush(QColor(185, 120, 55));
    QPainterPath lid;
    lid.moveTo(7, 14);
    lid.cubicTo(7, 7, 25, 7, 25, 14);
    lid.closeSubpath();
    p.drawPath(lid);
    p.setBrush(QColor(250, 210, 60));
    p.drawRect(QRectF(14.5, 13, 3, 4));
}

// Two files per type, base.png at 32 pixels and base_sm.png at 16. Both come from the same
// drawing, scaled by typeBadge.
void drawType(const QString& base, const QColor& fill, const std::function<void(QPainter&)>& glyph)
{
    for (int size : {32, 16}) {
        const QString name = size == 32 ? base + QStringLiteral(".png") : base + QStringLiteral("_sm.png");
        draw(name, size, size, [&](QPainter& p) {
            // Must come before the glyph, since it sets the scale the glyph's coordinates depend
            // on.
            typeBadge(p, size, fill);
            glyph(p);
        });
    }
}

// The pixel size is in 32-box units, so under the small badge's 0.5 scale a size of 24 shows as 12
// pixels. The text is centred over the whole 32-unit square.
void whiteText(QPainter& p, const QString& text, int pt)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(pt);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 0, 32, 32), Qt::AlignCenter, text);
}

// Eight types, each in two sizes, so sixteen files.
void drawTypes()
{
    drawType(QStringLiteral("regularcache"), QColor(40, 140, 60), [](QPainter& p) { chest(p); });
    drawType(QStringLiteral("multicache"), QColor(230, 150, 20), [](QPainter& p) {
        p.setPen(QPen(QColor(60, 35, 10), 1.2));
        p.setBrush(QColor(250, 240, 220));
        // Two pale boxes overlap, and the brown box drawn last sits in front of both.
        p.drawRect(QRectF(6, 15, 11, 10));
        p.drawRect(QRectF(15, 8, 11, 10));
        p.setBrush(QColor(150, 95, 40));
        p.drawRect(QRectF(11, 18, 12, 8));
    });
    drawType(QStringLiteral("unknowncache"), QColor(30, 90, 200), [](QPainter& p) { whiteText(p, QStringLiteral("?"), 24); });
    drawType(QStringLiteral("earthcache"), QColor(150, 100, 50), [](QPainter& p) {
        p.setPen(QPen(Qt::white, 1.6));
        p.setBrush(QColor(70, 140, 220));
        p.drawEllipse(QRectF(7, 7, 18, 18));
        p.setBrush(QColor(90, 170, 70));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRectF(10, 10, 7, 6));
        p.drawEllipse(QRectF(15, 17, 7, 5));
        p.setPen(QPen(Qt::white, 1.0));
        p.setBrush(Qt::NoBrush);
        // A narrow ellipse the full height of the globe, drawn without fill, as a meridian over
        // the land shapes.
        p.drawEllipse(QRectF(12, 7, 8, 18));
    });
    drawType(QStringLiteral("virtualcache"), QColor(110, 110, 190), [](QPainter& p) {
        p.setPen(QPen(Qt::white, 2.2, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(8, 8, 16, 16));
        whiteText(p, QStringLiteral("V"), 11);
    });
    drawType(QStringLiteral("locationcache"), QColor(200, 60, 60), [](QPainter& p) {
        QPainterPath pin;
        pin.moveTo(16, 27);
        pin.cubicTo(9, 18, 8, 15, 8, 13);
        // The arc is on the circle of centre (16, 13) and radius 8. It starts at 180° (the left
        // point, (8, 13)) and sweeps −180° over the top to (24, 13). The cubic curves before and
        // after it meet at the pin's point, (16, 27).
        pin.arcTo(QRectF(8, 5, 16, 16), 180, -180);
        pin.cubicTo(24, 15, 23, 18, 16, 27);
        p.setPen(QPen(QColor(90, 20, 20), 1));
        p.setBrush(Qt::white);
        p.drawPath(pin);
        p.setBrush(QColor(200, 60, 60));
        p.drawEllipse(QRectF(13, 10, 6, 6));
    });
    drawType(QStringLiteral("webcamcache"), QColor(90, 100, 110), [](QPainter& p) {
        p.setPen(QPen(QColor(30, 30, 30), 1));
        p.setBrush(QColor(235, 235, 235));
        p.drawRoundedRect(QRectF(6, 11, 20, 13), 2, 2);
        p.drawRect(QRectF(10, 8, 6, 3));
        p.setBrush(QColor(40, 40, 40));
        p.drawEllipse(QRectF(12, 13, 9, 9));
        p.setBrush(QColor(120, 170, 230));
        p.drawEllipse(QRectF(14.5, 15.5, 4, 4));
    });
    drawType(QStringLiteral("cachefound"), QColor(240, 200, 30), [](QPainter& p) {
        p.setPen(QPen(QColor(60, 40, 0), 1.6));
        p.setBrush(QColor(255, 235, 90));
        p.drawEllipse(QRectF(6, 6, 20, 20));
        p.setBrush(QColor(60, 40, 0));
        p.drawEllipse(QRectF(11.5, 11.5, 2.5, 3));
        p.drawEllipse(QRectF(18, 11.5, 2.5, 3));
        p.setBrush(Qt::NoBrush);
        // Angles are in sixteenths of a degree: the arc runs from 200° to 340°, across the lower
        // part of the ellipse.
        p.drawArc(QRectF(10.5, 11, 11, 10), 200 * 16, 140 * 16);
    });
}

// --- toolbar icons -----------------------------------------------------------

void arrow(QPainter& p, QPointF from, QPointF to, const QColor& c, double width = 3.0)
{
    // The round-capped shaft runs all the way to `to`, and the filled tip is drawn over its end.
    p.setPen(QPen(c, width, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(from, to);
    // a is the shaft's direction. The two back corners of the tip lie 6 pixels behind `to`, 0.55
    // radians to either side. From (16, 2) to (16, 21) they come to about (12.9, 15.9) and (19.1,
    // 15.9).
    const double a = std::atan2(to.y() - from.y(), to.x() - from.x());
    const double head = 6.0;
    QPolygonF tip;
    tip << to << QPointF(to.x() - head * std::cos(a - 0.55), to.y() - head * std::sin(a - 0.55))
        << QPointF(to.x() - head * std::cos(a + 0.55), to.y() - head * std::sin(a + 0.55));
    // A thin pen for the tip, so the shaft's wide pen does not swell the triangle's outline.
    p.setPen(QPen(c, 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(c);
    p.drawPolygon(tip);
}

// An open tray with a notch sunk to y 24 between x 11 and 21. The import and export icons draw
// their arrows into and out of it.
void tray(QPainter& p)
{
    p.setPen(QPen(QColor(70, 70, 80), 1.4));
    p.setBrush(QColor(220, 222, 228));
    QPolygonF t;
    t << QPointF(4, 20) << QPointF(9, 20) << QPointF(11, 24) << QPointF(21, 24) << QPointF(23, 20)
      << QPointF(28, 20) << QPointF(28, 29) << QPointF(4, 29);
    p.drawPolygon(t);
}

// The gradient's centre is set up and left of the circle's centre at 16, 16. The horizontal bar is
// always drawn and the vertical one only when plus is set, which is the difference between the add
// and delete icons.
void circleSign(QPainter& p, const QColor& fill, bool plus)
{
    QRadialGradient g(QPointF(13, 11), 16);
    g.setColorAt(0, fill.lighter(140));
    g.setColorAt(1, fill.darker(110));
    p.setPen(QPen(fill.darker(170), 1.4));
    p.setBrush(g);
    p.drawEllipse(QRectF(3, 3, 26, 26));
    p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(10, 16), QPointF(22, 16));
    if (plus)
        p.drawLine(QPointF(16, 10), QPointF(16, 22));
}

// x is the device's left edge and it is 13 wide. fromgps places it at 3 and togps at 17, with the
// arrow and a box on the other side.
void gpsDevice(QPainter& p, double x)
{
    p.setPen(QPen(QColor(30, 30, 40), 1.2));
    p.setBrush(QColor(250, 190, 40));
    p.drawRoundedRect(QRectF(x, 5, 13, 23), 3, 3);
    p.setBrush(QColor(170, 210, 190));
    p.drawRect(QRectF(x + 2.5, 8, 8, 9));
    p.setPen(QPen(QColor(30, 30, 40), 1.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(x + 3, 3), QPointF(x + 3, 6));
    p.setBrush(QColor(60, 60, 70));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(x + 4.5, 20, 4, 4));
}

// The gradient's centre is shifted up and left by a fifth of the size. The lines are a meridian
// ellipse half as wide as r, a centre line, the equator and two parallels at 28% and 72% of the
// height, inset by 3. For r = (3, 3, 26, 26) the parallels fall at y ≈ 10.3 and 21.7.
void globe(QPainter& p, QRectF r)
{
    QRadialGradient g(r.center() - QPointF(r.width() / 5, r.height() / 5), r.width() / 1.4);
    g.setColorAt(0, QColor(140, 200, 255));
    g.setColorAt(1, QColor(30, 100, 190));
    p.setPen(QPen(QColor(20, 60, 120), 1.2));
    p.setBrush(g);
    p.drawEllipse(r);
    p.setPen(QPen(QColor(235, 245, 255), 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(r.center().x() - r.width() / 4, r.top(), r.width() / 2, r.height()));
    p.drawLine(QPointF(r.center().x(), r.top()), QPointF(r.center().x(), r.bottom()));
    p.drawLine(QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y()));
    p.drawLine(QPointF(r.left() + 3, r.top() + r.height() * 0.28), QPointF(r.right() - 3, r.top() + r.height() * 0.28));
    p.drawLine(QPointF(r.left() + 3, r.top() + r.height() * 0.72), QPointF(r.right() - 3, r.top() + r.height() * 0.72));
}

// The handle is drawn first so the lens covers its inner end. The minus bar is always drawn and
// the plus bar only when plus is set.
void magnifier(QPainter& p, bool plus)
{
    p.setPen(QPen(QColor(60, 60, 60), 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(20, 20), QPointF(28, 28));
    p.setPen(QPen(QColor(50, 50, 60), 2));
    p.setBrush(QColor(225, 240, 255));
    p.drawEllipse(QRectF(3, 3, 19, 19));
    p.setPen(QPen(QColor(30, 90, 170), 2.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(8, 12.5), QPointF(17, 12.5));
    if (plus)
        p.drawLine(QPointF(12.5, 8), QPointF(12.5, 17));
}

// These pictures are 32 × 32 with no scaling, so coordinates are pixels.
void drawIcons()
{
    const int s = 32;
    draw(QStringLiteral("import_icon.png"), s, s, [](QPainter& p) {
        tray(p);
        arrow(p, QPointF(16, 2), QPointF(16, 21), QColor(30, 110, 210), 3.5);
    });
    draw(QStringLiteral("export_icon.png"), s, s, [](QPainter& p) {
        tray(p);
        arrow(p, QPointF(16, 22), QPointF(16, 2), QColor(40, 150, 60), 3.5);
    });
    draw(QStringLiteral("add_icon.png"), s, s, [](QPainter& p) { circleSign(p, QColor(50, 170, 70), true); });
    draw(QStringLiteral("delete_icon.png"), s, s, [](QPainter& p) { circleSign(p, QColor(210, 50, 50), false); });
    draw(QStringLiteral("location_icon.png"), s, s, [](QPainter& p) {
        p.setPen(QPen(QColor(200, 30, 30), 2.2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(6, 6, 20, 20));
        p.drawEllipse(QRectF(12, 12, 8, 8));
        p.setPen(QPen(QColor(50, 50, 50), 2));
        p.drawLine(QPointF(16, 1), QPointF(16, 9));
        p.drawLine(QPointF(16, 23), QPointF(16, 31));
        p.drawLine(QPointF(1, 16), QPointF(9, 16));
        p.drawLine(QPointF(23, 16), QPointF(31, 16));
        p.setBrush(QColor(200, 30, 30));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRectF(14.5, 14.5, 3, 3));
    });
    draw(QStringLiteral("map_icon.png"), s, s, [](QPainter& p) {
        // The panels alternate between a top of 6 and a top of 3, so each edge slopes the opposite
        // way from its neighbour's. Neighbours share edges: panel 0 ends at (12, 3) to (12, 26),
        // where panel 1 begins.
        const QColor panels[3] = {QColor(240, 225, 170), QColor(200, 230, 170), QColor(240, 225, 170)};
        for (int i = 0; i < 3; ++i) {
            QPolygonF panel;
            const double x = 3 + i * 9;
            const double top = i % 2 == 0 ? 6 : 3;
            // The corners are (x, top), (x+9, 9−top), (x+9, 32−top) and (x, 23+top). For i = 0
            // that gives (3, 6), (12, 3), (12, 26) and (3, 29).
            panel << QPointF(x, top) << QPointF(x + 9, 9 - top) << QPointF(x + 9, 29 - top + 3) << QPointF(x, 26 + top - 3);
            p.setPen(QPen(QColor(110, 90, 50), 1.1));
            p.setBrush(panels[i]);
            p.drawPolygon(panel);
        }
        p.setPen(QPen(QColor(200, 40, 40), 1.8, Qt::DashLine));
        p.drawLine(QPointF(6, 22), QPointF(15, 12));
        p.drawLine(QPointF(15, 12), QPointF(25, 18));
    });
    draw(QStringLiteral("logs_icon.png"), s, s, [](QPainter& p) {
        p.setPen(QPen(QColor(60, 60, 70), 1.2));
        p.setBrush(QColor(70, 110, 170));
        p.drawRoundedRect(QRectF(5, 3, 22, 27), 2, 2);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(9, 5, 17, 23));
        p.setPen(QPen(QColor(150, 160, 180), 1.2));
        // Rules at y 10, 14, 18 and 22. The next step, 26, is past 24.
        for (int y = 10; y <= 24; y += 4)
            p.drawLine(QPointF(11, y), QPointF(24, y));
    });
    draw(QStringLiteral("notes_icon.png"), s, s, [](QPainter& p) {
        p.setPen(QPen(QColor(170, 140, 20), 1.2));
        p.setBrush(QColor(255, 235, 110));
        QPolygonF note;
        note << QPointF(4, 4) << QPointF(28, 4) << QPointF(28, 21) << QPointF(21, 28) << QPointF(4, 28);
        p.drawPolygon(note);
        p.setPen(QPen(QColor(180, 150, 40), 1));
        for (int y = 10; y <= 20; y += 5)
            p.drawLine(QPointF(8, y), QPointF(23, y));
        p.setPen(QPen(QColor(60, 60, 60), 3.2, Qt::SolidLine, Qt::RoundCap));
        // A diagonal dark stroke, then a short pink stroke drawn over its upper end.
        p.drawLine(QPointF(13, 24), QPointF(27, 10));
        p.setPen(QPen(QColor(230, 120, 120), 3.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(25.5, 11.5), QPointF(27, 10));
    });
    draw(QStringLiteral("web_icon.png"), s, s, [](QPainter& p) { globe(p, QRectF(3, 3, 26, 26)); });
    draw(QStringLiteral("fromgps_icon.png"), s, s, [](QPainter& p) {
        gpsDevice(p, 3);
        arrow(p, QPointF(17, 14), QPointF(30, 14), QColor(30, 110, 210), 3);
        p.setPen(QPen(QColor(70, 70, 80), 1.2));
        p.setBrush(QColor(230, 230, 235));
        p.drawRect(QRectF(19, 21, 11, 8));
    });
    draw(QStringLiteral("togps_icon.png"), s, s, [](QPainter& p) {
        gpsDevice(p, 17);
        arrow(p, QPointF(1, 14), QPointF(15, 14), QColor(40, 150, 60), 3);
        p.setPen(QPen(QColor(70, 70, 80), 1.2));
        p.setBrush(QColor(230, 230, 235));
        p.drawRect(QRectF(2, 21, 11, 8));
    });

    // Map planner toolbar.
    draw(QStringLiteral("move_icon.png"), s, s, [](QPainter& p) {
        const QColor c(50, 60, 80);
        arrow(p, QPointF(16, 16), QPointF(16, 2), c, 2.4);
        arrow(p, QPointF(16, 16), QPointF(16, 30), c, 2.4);
        arrow(p, QPointF(16, 16), QPointF(2, 16), c, 2.4);
        arrow(p, QPointF(16, 16), QPointF(30, 16), c, 2.4);
    });
    draw(QStringLiteral("line_icon.png"), s, s, [](QPainter& p) {
        p.setPen(QPen(QColor(200, 40, 40), 2.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(5, 26), QPointF(13, 12));
        p.drawLine(QPointF(13, 12), QPointF(27, 6));
        p.setPen(QPen(QColor(50, 50, 50), 1.2));
        p.setBrush(Qt::white);
        // The vertices are drawn after the lines so their white circles sit on top.
        for (const QPointF& pt : {QPointF(5, 26), QPointF(13, 12), QPointF(27, 6)})
            p.drawEllipse(pt, 2.6, 2.6);
    });
    draw(QStringLiteral("rect_icon.png"), s, s, [](QPainter& p) {
        p.setPen(QPen(QColor(200, 40, 40), 2.2));
        // An alpha of 60 makes the fill translucent under the red outline.
        p.setBrush(QColor(230, 70, 70, 60));
        p.drawRect(QRectF(5, 8, 22, 16));
    });
    draw(QStringLiteral("range_icon.png"), s, s, [](QPainter& p) {
        p.setPen(QPen(QColor(30, 110, 210), 1.6));
        p.setBrush(QColor(30, 110, 210, 40));
        p.drawEllipse(QRectF(2, 2, 28, 28));
        p.drawEllipse(QRectF(8, 8, 16, 16));
        p.setBrush(QColor(30, 110, 210));
        p.drawEllipse(QRectF(14, 14, 4, 4));
    });
    draw(QStringLiteral("view_icon.png"), s, s, [](QPainter& p) {
        const QColor layers[3] = {QColor(120, 170, 90), QColor(110, 150, 210), QColor(235, 225, 190)};
        // Drawn from the bottom layer (i = 2, top at y 18) to the top one (i = 0, top at y 6), so
        // each higher diamond, 26 × 12, covers part of the one below.
        for (int i = 2; i >= 0; --i) {
            QPolygonF d;
            const double y = 6 + i * 6;
            d << QPointF(16, y) << QPointF(29, y + 6) << QPointF(16, y + 12) << QPointF(3, y + 6);
            p.setPen(QPen(QColor(60, 60, 60), 1.1));
            p.setBrush(layers[i]);
            p.drawPolygon(d);
        }
    });
    draw(QStringLiteral("name_icon.png"), s, s, [](QPainter& p) {
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPixelSize(15);
        f.setBold(true);
        p.setFont(f);
        p.setPen(QColor(40, 40, 40));
        p.drawText(QRectF(0, 2, 32, 20), Qt::AlignCenter, QStringLiteral("Ab"));
        p.setPen(QPen(QColor(200, 40, 40), 2));
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(12, 22, 8, 8));
    });
    draw(QStringLiteral("zoomout_icon.png"), s, s, [](QPainter& p) { magnifier(p, false); });
    draw(QStringLiteral("zoomin_icon.png"), s, s, [](QPainter& p) { magnifier(p, true); });
    draw(QStringLiteral("show_icon.png"), s, s, [](QPainter& p) {
        p.setPen(QPen(QColor(70, 70, 80), 1.2));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(3, 4, 20, 24));
        p.setPen(QPen(QColor(120, 130, 150), 1.6));
        for (int y = 9; y <= 24; y += 5)
            p.drawLine(QPointF(6, y), QPointF(19, y));
        arrow(p, QPointF(17, 17), QPointF(30, 17), QColor(40, 150, 60), 3);
    });
}

// The travel-bug button: a metal tag on its chain with a bug stamped on it,
// as the trackable tags that travel from cache to cache look.
void drawTravelBug()
{
    // Drawn without badge or scaling, in pixel coordinates.
    draw(QStringLiteral("travelbug.png"), 32, 32, [](QPainter& p) {
        // chain
        p.setPen(QPen(QColor(120, 120, 125), 1.4));
        p.setBrush(Qt::NoBrush);
        // Three links, each 3.2 right and 2.4 down from the last.
        for (int i = 0; i < 3; ++i)
            p.drawEllipse(QRectF(3 + i * 3.2, 2 + i * 2.4, 3.4, 3.0));
        // tag
        QLinearGradient metal(0, 6, 0, 30);
        metal.setColorAt(0, QColor(235, 237, 240));
        metal.setColorAt(1, QColor(160, 165, 172));
        p.setPen(QPen(QColor(80, 84, 90), 1.2));
        p.setBrush(metal);
        p.drawRoundedRect(QRectF(8, 7, 22, 23), 7, 7);
        p.setBrush(Qt::white);
        // A white circle near the tag's top-left corner, next to the end of the chain.
        p.drawEllipse(QRectF(10.5, 9.5, 3.5, 3.5));
        // bug: six legs, two feelers, head and shell
        const QColor dark(40, 45, 50);
        p.setPen(QPen(dark, 1.3, Qt::SolidLine, Qt::RoundCap));
        // Three pairs of legs fanning out from the body's centre line at x 19.
        for (double y : {16.5, 20.0, 23.5}) {
            p.drawLine(QPointF(19, y), QPointF(13.5, y - 1.5));
            p.drawLine(QPointF(19, y), QPointF(24.5, y - 1.5));
        }
        p.drawLine(QPointF(18, 12.5), QPointF(16, 10));
        p.drawLine(QPointF(20, 12.5), QPointF(22, 10));
        p.setPen(QPen(dark, 1.0));
        p.setBrush(dark);
        // The head is drawn before the shell, so the shell overlaps its lower edge.
        p.drawEllipse(QRectF(17, 11.5, 4, 3.5));
        p.setBrush(QColor(200, 45, 40));
        p.drawEllipse(QRectF(15.5, 14.5, 7, 11));
        // Drawn after the shell with the 1.0 dark pen, so the centre line shows on the red.
        p.drawLine(QPointF(19, 15), QPointF(19, 25.5));
        p.setPen(Qt::NoPen);
        p.setBrush(dark);
        // The pen is turned off first, so the spots are drawn as plain dots.
        p.drawEllipse(QRectF(16.6, 18.0, 1.6, 1.6));
        p.drawEllipse(QRectF(19.8, 20.5, 1.6, 1.6));
    });
}

void drawMarkerAndAppIcon()
{
    // A 16 × 22 arrow: the shaft spans x 5 to 11 and widens at y 11 into a head whose point is (8,
    // 21).
    draw(QStringLiteral("downarrow.png"), 16, 22, [](QPainter& p) {
        QPolygonF a;
        a << QPointF(5, 1) << QPointF(11, 1) << QPointF(11, 11) << QPointF(15, 11) << QPointF(8, 21)
          << QPointF(1, 11) << QPointF(5, 11);
        p.setPen(QPen(QColor(120, 0, 0), 1.2));
        p.setBrush(QColor(225, 30, 30));
        p.drawPolygon(a);
    });

    // The file name contains a space. The 256-pixel picture is drawn in 200-unit coordinates,
    // which is why the following scale factor is 1.28.
    draw(QStringLiteral("app icon.png"), 256, 256, [](QPainter& p) {
        // A vault door with a compass rose: the geocacher's library.
        p.scale(256 / 200.0, 256 / 200.0);
        QLinearGradient body(0, 10, 0, 190);
        body.setColorAt(0, QColor(95, 150, 95));
        body.setColorAt(1, QColor(35, 90, 50));
        p.setPen(QPen(QColor(20, 50, 30), 4));
        p.setBrush(body);
        p.drawRoundedRect(QRectF(12, 12, 176, 176), 30, 30);
        QRadialGradient door(QPointF(88, 88), 90);
        door.setColorAt(0, QColor(240, 240, 230));
        door.setColorAt(1, QColor(170, 175, 165));
        p.setPen(QPen(QColor(70, 75, 70), 5));
        p.setBrush(door);
        p.drawEllipse(QRectF(36, 36, 128, 128));
        p.setPen(QPen(QColor(90, 95, 90), 2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(50, 50, 100, 100));
        // compass rose
        for (int i = 0; i < 4; ++i) {
            // Each needle is drawn in a frame moved to the centre (100, 100) and turned by i·90°.
            // save and restore keep the rotations from adding up. Needle 0 points up and is red;
            // the other three are dark.
            p.save();
            p.translate(100, 100);
            p.rotate(i * 90);
            QPolygonF needle;
            needle << QPointF(0, -44) << QPointF(9, 0) << QPointF(-9, 0);
            p.setPen(QPen(QColor(60, 30, 20), 1.5));
            p.setBrush(i == 0 ? QColor(210, 50, 40) : QColor(60, 70, 80));
            p.drawPolygon(needle);
            p.restore();
        }
        p.setBrush(QColor(245, 200, 50));
        p.setPen(QPen(QColor(120, 90, 10), 2));
        p.drawEllipse(QRectF(91, 91, 18, 18));
        // bolts
        p.setBrush(QColor(200, 200, 190));
        // Eight bolts 45° apart on a circle of radius 70 around (100, 100). They keep the pen left
        // from the hub.
        for (int i = 0; i < 8; ++i) {
            const double a = i * M_PI / 4;
            p.drawEllipse(QPointF(100 + 70 * std::cos(a), 100 + 70 * std::sin(a)), 4, 4);
        }
    });
}

}  // namespace

// A QGuiApplication is needed for the fonts and text drawing some pictures use.
int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    // A missing folder argument exits with 2, which keeps it apart from 1, the code for failed
    // saves.
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_pictures OUTPUT_FOLDER\n");
        return 2;
    }
    outDir = QString::fromLocal8Bit(argv[1]);
    // The folder and any missing parents are made here. The result is not checked: a folder that
    // cannot be made shows up as failed saves.
    QDir().mkpath(outDir);
    // halves from 2 to 10 gives nine pictures, from stars1.png to stars5.png. No picture is drawn
    // for zero or for a single half star.
    for (int halves = 2; halves <= 10; ++halves)
        drawStars(halves);
    drawTypes();
    drawIcons();
    drawTravelBug();
    drawMarkerAndAppIcon();
    // The exit status is 1 if even one picture failed to save.
    return failures == 0 ? 0 : 1;
}
