#pragma once

#include "records/CacheHost.h"

#include <QImage>
#include <QList>
#include <memory>

class Shape;
struct MapView;

// The layers of the planner's map, drawn onto a picture of the canvas's
// size: the regions (red, green when selected) and the cache markers with
// their names and the current-location arrow.
namespace MapPainter {

struct CachePictures {
    QImage found;    // cachefound_sm
    QImage regular;  // regularcache_sm
    QImage arrow;    // downarrow
};

struct CurrentLocation {
    bool known = false;
    double latitude = 0;
    double longitude = 0;
};

void drawRegions(QImage& target, const MapView& view, const QList<std::shared_ptr<Shape>>& regions);

// Markers of the caches in range, at most one per 8 x 8 cell of the canvas
// (the earlier cache wins); names thinned out by a coarser grid, the row
// above and the boxes of the names already drawn; then the arrow. Returns
// the indices into caches that got a marker, in order.
QList<int> drawCaches(QImage& target, const MapView& view, const QList<GeocacheRef>& caches, bool hideNames,
                      const CurrentLocation& here, const CachePictures& pictures);

// The name shown for a cache: its first 12 characters.
QString labelOf(const QString& name);

}  // namespace MapPainter
