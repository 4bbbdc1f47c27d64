#pragma once

#include "map/core/MapView.h"

#include <QPoint>
#include <QRect>
#include <QtGlobal>
#include <memory>

class Shape;

// The arithmetic of the planner's mouse gestures: panning by dragging, the
// regions drawn with the Line and Rectangle tools, and the frames of the
// zoom animations. The window feeds in its view and the mouse positions and
// draws what comes out.
namespace MapGestures {

// --- panning -----------------------------------------------------------------

// The view while the map is dragged from (lx, ly) to (x, y): now's centre
// moved so that the point under (lx, ly) when the drag began (centre
// startLat, startLon) lies under (x, y); kept on the globe.
MapView dragged(const MapView& now, double startLat, double startLon, int lx, int ly, int x, int y);
// Where the picture of the view the drag began in is drawn in the dragged
// view: by how far the start centre moved on the canvas.
QPoint pictureOffset(const MapView& dragged, double startLat, double startLon);
// The view when the drag ends: the centre (startLat, startLon) moved by the
// way from `from` to `to` (to is the cache the mouse ended over, or the
// mouse's point); kept on the globe.
MapView dropped(const MapView& now, double startLat, double startLon, const MapPoint& from, const MapPoint& to);

// --- regions -----------------------------------------------------------------

// The rubber band drawn while a region is dragged from (lx, ly) to (x, y):
// the rectangle of the two corners, 2 pixels wider on every side.
QRect rubberBand(int lx, int ly, int x, int y);
// The region a drag from start to end draws: a line for tool 1, a
// rectangle (its corner at start, its width and height signed) for tool 2;
// nullptr for any other tool.
std::shared_ptr<Shape> regionFromDrag(int tool, const MapPoint& start, const MapPoint& end);

// --- zoom animations ---------------------------------------------------------

// An animation shows frames 0 to Frames (its end) over about a third of a
// second of ticks (1/60 s each).
constexpr int Frames = 30;
// A clock that stands still must not hold the window for ever: from this
// many frames drawn on, the last one is shown.
constexpr int MaxFrames = 600;
// The frame to show after elapsed ticks, framesDrawn counting this one.
int animationFrame(qint64 elapsed, int framesDrawn);

// One frame of a zoom animation: the view its markers are drawn in, and the
// old picture drawn over the grey.
struct ZoomFrame {
    MapView view;
    QRect target;   // where the picture goes
    QRect source;   // the part of the picture drawn into target, scaled
    bool scaled = true;  // false: the whole picture, unscaled, at target's top-left
};

// Zoom Out at f (0 to 1): the picture shrinks to half its size around the
// centre while the spans grow to twice theirs. W, H: the canvas.
ZoomFrame zoomOutFrame(const MapView& start, int W, int H, double f);
// Zoom In at f: the middle half of the picture grows to fill the canvas
// while the spans shrink to half theirs.
ZoomFrame zoomInFrame(const MapView& start, int W, int H, double f);
// A double click at (x, y) at f: the centre moves to the point clicked; the
// view zooms in as with Zoom In unless it is at the last level (atMax),
// where the picture only slides.
ZoomFrame doubleClickFrame(const MapView& start, int W, int H, int x, int y, bool atMax, double f);

}  // namespace MapGestures
