/*
 * Pure arithmetic from a view and mouse positions to new views, rectangles and shapes; nothing
 * here draws or keeps state. A pan calls dragged for the live view and pictureOffset for where the
 * old picture goes, then dropped for the final view. A region drag shows rubberBand and ends in
 * regionFromDrag. Zoom animations pick a frame number with animationFrame and turn its fraction f
 * into a ZoomFrame.
 */
#include "map/core/MapGestures.h"

#include "records/LineShape.h"
#include "records/RectangleShape.h"

#include <algorithm>

namespace MapGestures {

MapView dragged(const MapView& now, double startLat, double startLon, int lx, int ly, int x, int y)
{
    MapView view = now;
    // Only the difference of the two ytoLat values counts, which is a pixel distance in degrees.
    // With 0.01 degrees per pixel, dragging down from 100 to 150 moves the centre 0.5 degrees
    // north of startLat.
    view.Latitude = (startLat + now.ytoLat(ly)) - now.ytoLat(y);
    view.Longitude = (startLon + now.xtoLon(lx)) - now.xtoLon(x);
    view.keepOnGlobe();
    return view;
}

QPoint pictureOffset(const MapView& dragged, double startLat, double startLon)
{
    // The start centre's pixel less the dragged centre's: after that 0.5-degree move north, the
    // start centre lies 50 pixels lower, so the old picture is drawn 50 pixels down.
    return QPoint(dragged.lontoX(startLon) - dragged.lontoX(dragged.Longitude),
                  dragged.lattoY(startLat) - dragged.lattoY(dragged.Latitude));
}

MapView dropped(const MapView& now, double startLat, double startLon, const MapPoint& from, const MapPoint& to)
{
    MapView view = now;
    // The move is measured in degrees between two map points, not in pixels, so the end can settle
    // exactly on a cache.
    view.Latitude = startLat + (from.latitude - to.latitude);
    view.Longitude = startLon + (from.longitude - to.longitude);
    view.keepOnGlobe();
    return view;
}

QRect rubberBand(int lx, int ly, int x, int y)
{
    // normalized gives a drag up or left a positive width and height before the 2-pixel margin is
    // added.
    return QRect(lx, ly, x - lx, y - ly).normalized().adjusted(-2, -2, 2, 2);
}

std::shared_ptr<Shape> regionFromDrag(int tool, const MapPoint& start, const MapPoint& end)
{
    if (tool == 1) {
        auto line = std::make_shared<LineShape>();
        line->x1 = start.longitude;
        line->x2 = end.longitude;
        line->y1 = start.latitude;
        line->y2 = end.latitude;
        return line;
    }
    if (tool == 2) {
        auto rect = std::make_shared<RectangleShape>();
        rect->x = start.longitude;
        rect->y = start.latitude;
        // Width and height keep their sign: a drag to the west or south gives negative values,
        // with the corner staying at start.
        rect->width = end.longitude - start.longitude;
        rect->height = end.latitude - start.latitude;
        return rect;
    }
    return nullptr;
}

int animationFrame(qint64 elapsed, int framesDrawn)
{
    // Once MaxFrames frames have been drawn, the last frame is returned whatever the clock says.
    if (framesDrawn >= MaxFrames)
        return Frames;
    const qint64 ticks = std::max<qint64>(elapsed, 0);
    // A clock running backwards counts as 0 ticks. For example, 10 ticks give 10 / 19.8 * 30 =
    // 15.15, which is frame 15; 19.8 ticks or more are capped at 30.
    return std::min(MapView::whole(double(ticks) / 19.8 * Frames), Frames);
}

ZoomFrame zoomOutFrame(const MapView& start, int W, int H, double f)
{
    ZoomFrame frame;
    frame.view = start;
    frame.view.rangeLat = start.rangeLat * (1 + f);
    frame.view.rangeLon = start.rangeLon * (1 + f);
    const int w = MapView::whole(W * (1 - f * 0.5));
    const int h = MapView::whole(H * (1 - f * 0.5));
    // With W = 640 and f = 0.5: w = 480 and x = 80, so the picture stays centred.
    const int x = MapView::whole(W / 2.0 - w / 2.0);
    const int y = MapView::whole(H / 2.0 - h / 2.0);
    frame.target = QRect(x, y, w, h);
    frame.source = QRect(0, 0, W, H);
    return frame;
}

ZoomFrame zoomInFrame(const MapView& start, int W, int H, double f)
{
    ZoomFrame frame;
    frame.view = start;
    frame.view.rangeLat = start.rangeLat - start.rangeLat * f * 0.5;
    frame.view.rangeLon = start.rangeLon - start.rangeLon * f * 0.5;
    frame.target = QRect(0, 0, W, H);
    // At f = 1 with a 640 by 480 canvas, the source is (160, 120, 320, 240), the middle half.
    frame.source = QRect(MapView::whole(W / 4.0 * f), MapView::whole(H / 4.0 * f), MapView::whole(W - W * f * 0.5),
                         MapView::whole(H - H * f * 0.5));
    return frame;
}

ZoomFrame doubleClickFrame(const MapView& start, int W, int H, int x, int y, bool atMax, double f)
{
    ZoomFrame frame;
    frame.view = start;
    const double dLat = start.ytoLat(y) - start.Latitude;
    const double dLon = start.xtoLon(x) - start.Longitude;
    // The centre moves the fraction f of the way to the clicked point.
    frame.view.Latitude = start.Latitude + dLat * f;
    frame.view.Longitude = start.Longitude + dLon * f;
    frame.view.keepOnGlobe();
    if (!atMax) {
        frame.view.rangeLat = start.rangeLat * (1 - f * 0.5);
        frame.view.rangeLon = start.rangeLon * (1 - f * 0.5);
        frame.target = QRect(0, 0, W, H);
        // The source starts (x - W/4) * f in; at f = 1 with W = 640 and x = 400, that is 240 to
        // 560, centred on the click.
        frame.source = QRect(MapView::whole((x - W / 4.0) * f), MapView::whole((y - H / 4.0) * f),
                             MapView::whole(W * (1 - f * 0.5)), MapView::whole(H * (1 - f * 0.5)));
    } else {
        frame.scaled = false;
        // At f = 1 the picture is shifted by -(x - W/2), which brings the clicked point to the
        // middle; x = 400 gives -80.
        frame.target = QRect(QPoint(MapView::whole(-(x - W / 2.0) * f), MapView::whole(-(y - H / 2.0) * f)), QSize(W, H));
    }
    return frame;
}

}  // namespace MapGestures
