/*
 * Finds what lies under a mouse point on the map, through the view's projection. Caches are
 * compared in canvas pixels and regions in degrees, after the point is turned into a longitude and
 * latitude. Each search returns the first hit in list order.
 */
#include "map/core/HitTest.h"

#include "map/core/MapView.h"
#include "records/Geocache.h"
#include "records/RectangleShape.h"

namespace HitTest {

int cacheAt(const QList<GeocacheRef>& caches, const MapView& view, int x, int y)
{
    for (int i = 0; i < caches.size(); ++i) {
        const GeocacheRef& c = caches.at(i);
        // Null and hidden entries are skipped, but the index returned is still the position in the
        // full list.
        if (!c || !c->visibleOnMap)
            continue;
        const double cy = view.lattoY(c->latitude);
        const double cx = view.lontoX(c->longitude);
        // Strict bounds: for a cache projected at cx = 100, x from 94 to 106 hits.
        if (cy - 7 < y && y < cy + 7 && cx - 7 < x && x < cx + 7)
            return i;
    }
    return -1;
}

std::shared_ptr<Shape> regionAt(const QList<std::shared_ptr<Shape>>& regions, const MapView& view, int x, int y)
{
    const double lon = view.xtoLon(x);
    const double lat = view.ytoLat(y);
    // Three pixels as degrees of longitude (xtoLon(0) is minLongitude when W is not 0), used as
    // the tolerance for latitude too.
    const double d = view.xtoLon(3) - view.minLongitude();
    for (const auto& region : regions) {
        if (!region)
            continue;
        if (auto* rect = dynamic_cast<const RectangleShape*>(region.get())) {
            if (MapView::anyCopy(lon, [&](double x) { return rect->withinOutline(x, lat, d); }))
                return region;
        } else if (MapView::anyCopy(lon, [&](double x) { return region->within(x, lat, d); })) {
            return region;
        }
    }
    return nullptr;
}

}  // namespace HitTest
