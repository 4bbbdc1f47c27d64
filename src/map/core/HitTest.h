#pragma once

#include "records/CacheHost.h"

#include <QList>
#include <memory>

class Shape;
struct MapView;

// What lies under the mouse on the planner's map.
namespace HitTest {

// The first cache in range whose projected position is less than 7 pixels
// from (x, y) in x and in y; -1 when none.
int cacheAt(const QList<GeocacheRef>& caches, const MapView& view, int x, int y);

// The first region within 3 pixels (in degrees of the view) of (x, y):
// rectangles near their outline only, lines along their length; none when
// none is.
std::shared_ptr<Shape> regionAt(const QList<std::shared_ptr<Shape>>& regions, const MapView& view, int x,
                                int y);

}  // namespace HitTest
