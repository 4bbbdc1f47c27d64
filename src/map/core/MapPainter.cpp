/*
 * Draws the map's layers onto a picture. drawRegions strokes each region through the view's
 * projection, and drawCaches draws markers, then names, then the current-location arrow. Markers
 * are thinned by an 80 by 60 grid over the picture. Names are thinned by a 40 by 14 grid, a check
 * of the row of cells above, and a grayscale mask holding the box of every name already drawn. The
 * indices drawCaches returns are the caches that got a marker, and the name pass walks only those.
 */
#include "map/core/MapPainter.h"

#include "map/core/MapView.h"
#include "platform/PixelFont.h"
#include "records/Geocache.h"
#include "records/LineShape.h"
#include "records/RectangleShape.h"

#include <QFontMetrics>
#include <QPainter>
#include <cmath>
#include <vector>

namespace MapPainter {

namespace {

// floor(v / size * cells): x = 639 on a 640-wide picture in 80 cells gives 79, and x = 640 gives
// 80, the extra edge column. A size of 0 or less puts everything in cell 0.
int cellOf(double v, double size, int cells)
{
    if (size <= 0)
        return 0;
    return MapView::whole(std::floor(v / size * cells));
}

// A grid with room for the cells of the edge points too; cells outside it
// count as taken so that nothing is drawn for them.
class Grid {
public:
    Grid(int columns, int rows) : m_columns(columns + 1), m_rows(rows + 1), m_cells(size_t(m_columns * m_rows)) {}
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < m_columns && y < m_rows; }
    bool taken(int x, int y) const { return !inside(x, y) || m_cells[size_t(y * m_columns + x)]; }
    void take(int x, int y)
    {
        if (inside(x, y))
            m_cells[size_t(y * m_columns + x)] = true;
    }

private:
    int m_columns;
    int m_rows;
    std::vector<bool> m_cells;
};

}  // namespace

// A name shorter than 12 characters is returned whole.
QString labelOf(const QString& name) { return name.left(12); }

void drawRegions(QImage& target, const MapView& view, const QList<std::shared_ptr<Shape>>& regions)
{
    QPainter p(&target);
    for (const auto& region : regions) {
        if (!region)
            continue;
        // A 4-pixel solid pen with square caps and mitre joins, and no fill.
        const QColor colour = region->selected ? QColor(0, 255, 0) : QColor(255, 0, 0);
        p.setPen(QPen(colour, 4, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        p.setBrush(Qt::NoBrush);
        if (auto* line = dynamic_cast<const LineShape*>(region.get())) {
            p.drawLine(view.lontoX(line->x1), view.lattoY(line->y1), view.lontoX(line->x2), view.lattoY(line->y2));
        } else if (auto* rect = dynamic_cast<const RectangleShape*>(region.get())) {
            const int px = view.lontoX(rect->x);
            const int py = view.lattoY(rect->y);
            // lontoX(minLongitude) is 0, so projecting width degrees east of the view's west edge
            // gives the width in pixels: with rangeLon = 10 and W = 640, a width of 1 is 64
            // pixels.
            const int pw = view.lontoX(rect->width + view.minLongitude());
            // lattoY(minLatitude) is H, so subtracting H leaves the height in pixels, negative for
            // a northward height because y grows downwards.
            const int ph = view.lattoY(rect->height + view.minLatitude()) - view.H;
            // The outline runs 2 pixels outside the region, whichever way it was drawn.
            p.drawRect(QRect(px, py, pw, ph).normalized().adjusted(-2, -2, 2, 2));
        }
    }
}

QList<int> drawCaches(QImage& target, const MapView& view, const QList<GeocacheRef>& caches, bool hideNames,
                      const CurrentLocation& here, const CachePictures& pictures)
{
    QList<int> marked;
    const int wt = target.width();
    const int ht = target.height();
    // An empty picture gets nothing drawn and an empty list back.
    if (wt <= 0 || ht <= 0)
        return marked;
    QPainter p(&target);
    QFont font = PixelFont::resized(p.font(), 10);
    font.setBold(true);
    p.setFont(font);
    // Metrics come from the same font the names are drawn in, so the measured boxes match the
    // text.
    const QFontMetrics metrics(font);

    Grid markerGrid(80, 60);
    Grid labelGrid(40, 14);
    QImage mask(wt, ht, QImage::Format_Grayscale8);
    // White means free; each drawn name's box is painted black.
    mask.fill(255);

    for (int i = 0; i < caches.size(); ++i) {
        const GeocacheRef& c = caches.at(i);
        if (!c || !c->visibleOnMap)
            continue;
        const int x = view.lontoX(c->longitude);
        const int y = view.lattoY(c->latitude);
        // Only points strictly inside the view get a marker; 0 itself is excluded.
        if (!(0 < x && 0 < y && x < view.W && y < view.H))
            continue;
        // Cells come from the picture's size, not the view's: on 640 by 480 each cell is 8 by 8
        // pixels.
        const int gx = cellOf(x, wt, 80);
        const int gy = cellOf(y, ht, 60);
        // The first cache in list order claims a cell; later ones in it get no marker and stay out
        // of the returned list.
        if (markerGrid.taken(gx, gy))
            continue;
        markerGrid.take(gx, gy);
        const bool found = c->getFound();
        p.setPen(Qt::NoPen);
        p.setBrush(found ? QColor(255, 255, 0) : QColor(0, 255, 0));
        // A 16-pixel disc, yellow when found and green otherwise, under the cache picture centred
        // on the point.
        p.drawEllipse(QRect(x - 8, y - 8, 16, 16));
        const QImage& pic = found ? pictures.found : pictures.regular;
        if (!pic.isNull())
            p.drawImage(QPoint(MapView::whole(x - pic.width() / 2.0), MapView::whole(y - pic.height() / 2.0)), pic);
        marked.append(i);
    }

    if (!hideNames) {
        for (int i : marked) {
            const GeocacheRef& c = caches.at(i);
            const int x = view.lontoX(c->longitude);
            const int y = view.lattoY(c->latitude);
            // On 640 by 480, label cells are 16 pixels wide and about 34 high.
            const int gx = cellOf(x, wt, 40);
            const int gy = cellOf(y, ht, 14);
            if (labelGrid.taken(gx, gy))
                continue;
            // The cell is taken before the row-above check, so a name dropped by that check still
            // blocks its cell for later caches.
            labelGrid.take(gx, gy);
            // Cells in the top row or left column skip the check of the three cells above; the
            // others lose their name if any of those cells has one.
            if (gx > 0 && gy > 0 && gx < 40
                && (labelGrid.taken(gx - 1, gy - 1) || labelGrid.taken(gx, gy - 1) || labelGrid.taken(gx + 1, gy - 1)))
                continue;
            const QString text = labelOf(c->name);
            const int w = MapView::whole(metrics.horizontalAdvance(text));
            const int h = metrics.height();
            const int lx = MapView::whole(x - w / 2.0);
            // The name's baseline lies 10 pixels above the point, and the name is centred on it.
            const int ly = y - 10;
            auto freeAt = [&](int px, int py) {
                return px >= 0 && py >= 0 && px < wt && py < ht && qGray(mask.pixel(px, py)) == 255;
            };
            // Only two corners of the box are tested against the mask, one pixel inside each; a
            // corner off the picture counts as taken, so names near the edges are dropped.
            if (!freeAt(lx + 1, ly + 1) || !freeAt(lx + w - 1, ly + h - 1))
                continue;
            p.setPen(QColor(255, 255, 255));
            static const int halo[8][2] = {{0, -1}, {0, 1}, {-1, 1}, {1, 1}, {1, 0}, {-1, 0}, {-1, -1}, {1, -1}};
            // White copies at the eight one-pixel offsets form a halo behind the dark green text.
            for (const auto& o : halo)
                p.drawText(QPoint(lx + o[0], ly + o[1]), text);
            p.setPen(QColor(0, 50, 0));
            p.drawText(QPoint(lx, ly), text);
            if (w > 0 && h > 0) {
                QPainter m(&mask);
                m.fillRect(QRect(lx, ly, w, h), Qt::black);
            }
        }
    }

    // The arrow needs both a known location and a loaded picture.
    if (here.known && !pictures.arrow.isNull()) {
        const int x = view.lontoX(here.longitude);
        const int y = view.lattoY(here.latitude);
        const int ah = pictures.arrow.height();
        const int aw = pictures.arrow.width();
        // The arrow's bottom edge is at the point and it is centred on it; the margins let it show
        // while partly off the canvas.
        if (-14 < x && -40 < y && x < view.W + 14 && y < view.H + ah)
            p.drawImage(QPoint(MapView::whole(x - aw / 2.0), y - ah), pictures.arrow);
    }
    return marked;
}

}  // namespace MapPainter
