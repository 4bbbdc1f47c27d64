#pragma once

#include <QList>
#include <QRect>

// Where a window restored from saved settings goes, so that a damaged or
// stale place (a screen since removed, numbers out of any range) never
// leaves it where the user cannot see or reach it.
namespace WindowPlacement {

// Whether the strip along the top edge of a window at topLeft with that size,
// where its title bar is, shows on one of the screens (their available
// geometries) over enough of its width to be grabbed.
bool isReachable(const QPoint& topLeft, const QSize& size, const QList<QRect>& screens);

// The window's place when it is reachable; otherwise its size, cut to the
// primary screen's available geometry, centred on that screen. With no
// screen to tell by, the place stays unless it lies out of any range.
QRect placed(const QPoint& topLeft, const QSize& size, const QList<QRect>& screens, const QRect& primary);

// The window cut to the available area (never below minimum) and moved left
// or up, as little as it takes, to end inside it; one left partly off the
// left or top edge stays there. An empty area leaves it as it is.
QRect fitted(const QRect& window, const QRect& available, const QSize& minimum);

// Qt keeps a screen's available area in logical pixels, each edge and size
// rounded to the nearest from the device's, and rounds a window's logical
// place and size back to device pixels each by itself: at a scale of 1.5 a
// work area 1366 device pixels wide reads 911, and a window 911 wide is 1367.
// A window that lies within the logical area (relative to the screen's
// origin, where Qt's scaling starts) is cut here, at its right and bottom
// edges, and moved in at its left and top, until it lies within every
// device area that area can have been rounded from. A scale of 1 changes
// nothing.
QRect withinDevicePixels(const QRect& window, const QRect& available, const QPoint& screenOrigin, double scale);

}  // namespace WindowPlacement
