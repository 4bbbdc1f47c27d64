#include "browser/core/CurrentLocation.h"

#include "browser/core/PositionText.h"
#include "records/Global_variables.h"

namespace CurrentLocation {

void textChanged(const QString& text, bool windowLoaded)
{
    if (windowLoaded)
        Global_variables::currentLocation = text;
}

void updateDistances(const QList<GeocacheRef>& caches, const QString& locationText)
{
    const double lat = PositionText::convertMinutesDisplaytoDecimal(locationText, 1);
    const double lon = PositionText::convertMinutesDisplaytoDecimal(locationText, 2);
    for (const GeocacheRef& cache : caches) {
        if (cache)
            cache->distance = cache->CalculateDistance(lat, lon);
    }
}

}  // namespace CurrentLocation
