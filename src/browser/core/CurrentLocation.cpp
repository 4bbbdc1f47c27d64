/*
 * Copies the location field into the setting once the window is loaded, and sets distances from a
 * point on a list of caches or through a listing's own update.
 */
#include "browser/core/CurrentLocation.h"

#include "records/Global_variables.h"

namespace CurrentLocation {

void textChanged(const QString& text, bool windowLoaded)
{
    if (windowLoaded)
        Global_variables::currentLocation = text;
}

void updateDistances(const QList<GeocacheRef>& caches, double lat, double lon)
{
    for (const GeocacheRef& cache : caches) {
        // Null references in the list are skipped.
        if (cache)
            cache->distance = cache->CalculateDistance(lat, lon);
    }
}

void updateDistances(CacheListing::Listing& caches, double lat, double lon)
{
    caches.updateDistances(lat, lon);
}

}  // namespace CurrentLocation
