/*
 * Turns a Range menu choice into a distance in degrees and marks each cache visible on the map
 * when it lies that close to a region. The menu's items come from rangeItems, and the chosen index
 * is clamped before use. The item's text is parsed back into degrees by distanceOfItem.
 * updateWithin then sets the visibleOnMap flag of every cache through withinRegions. The region
 * helpers work on the same shared list of shapes and skip null entries.
 */
#include "map/core/RangeFilter.h"

#include "map/core/MapView.h"
#include "records/Geocache.h"
#include "records/Shape.h"

namespace RangeFilter {

namespace {
// Degrees are divided by these to give a distance in degrees; latitude and longitude share the one
// factor.
constexpr double MilesPerDegree = 69.047;
constexpr double KilometresPerDegree = 111.12;
}  // namespace

QStringList rangeItems(int measurementSystem)
{
    // Any value other than 1 gives the metric list, which has nine items against the U.S. list's
    // ten, so a stored index can fall outside the other list.
    if (measurementSystem == 1)
        return {QStringLiteral("All"), QStringLiteral("100 ft"), QStringLiteral("200 ft"),
                QStringLiteral("500 ft"), QStringLiteral("1000 ft"), QStringLiteral("0.5 mile"),
                QStringLiteral("1 mile"), QStringLiteral("2 miles"), QStringLiteral("5 miles"),
                QStringLiteral("10 miles")};
    return {QStringLiteral("All"), QStringLiteral("50 m"), QStringLiteral("100 m"), QStringLiteral("200 m"),
            QStringLiteral("500 m"), QStringLiteral("1 km"), QStringLiteral("2 km"), QStringLiteral("5 km"),
            QStringLiteral("10 km")};
}

double distanceOfItem(const QString& item, int measurementSystem)
{
    // For "500 ft" the fields are "500" and "ft"; a missing field gives an empty string, so "All"
    // parses to 0.
    const QStringList fields = item.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    double v = fields.value(0).toDouble();
    const QString unit = fields.value(1);
    // Worked example: "500 ft" becomes 500 / 5280 ≈ 0.0947 miles, then / 69.047 ≈ 0.00137 degrees;
    // "2 km" becomes 2 / 111.12 ≈ 0.018 degrees.
    if (unit.compare(QLatin1String("ft"), Qt::CaseInsensitive) == 0)
        v /= 5280;
    else if (unit.compare(QLatin1String("m"), Qt::CaseInsensitive) == 0)
        v /= 1000;
    // The words "mile", "miles" and "km" match neither test, so their number is already in miles
    // or kilometres.
    return measurementSystem == 1 ? v / MilesPerDegree : v / KilometresPerDegree;
}

int clampedIndex(int mapDistance, int itemCount)
{
    // With itemCount 0 this gives -1, which the next line raises to 0.
    if (mapDistance > itemCount - 1)
        mapDistance = itemCount - 1;
    return mapDistance < 0 ? 0 : mapDistance;
}

bool withinRegions(const Regions& regions, double lat, double lon, double d)
{
    // Stops at the first region whose within test holds for any longitude MapView::anyCopy tries;
    // an empty list gives false.
    for (const auto& region : regions)
        if (region && MapView::anyCopy(lon, [&](double x) { return region->within(x, lat, d); }))
            return true;
    return false;
}

void updateWithin(const QList<GeocacheRef>& caches, const Regions& regions, int mapDistance,
                  const QStringList& items, int measurementSystem)
{
    const int index = clampedIndex(mapDistance, int(items.size()));
    // "All" shows every cache even when there are no regions; with any other item and no regions,
    // every cache is hidden.
    if (index == 0) {
        for (const GeocacheRef& c : caches)
            if (c)
                c->visibleOnMap = true;
        return;
    }
    const double d = distanceOfItem(items.at(index), measurementSystem);
    for (const GeocacheRef& c : caches)
        if (c)
            c->visibleOnMap = withinRegions(regions, c->latitude, c->longitude, d);
}

void deselectRegions(const Regions& regions)
{
    for (const auto& region : regions)
        if (region)
            region->selected = false;
}

int deleteSelected(Regions& regions)
{
    int removed = 0;
    // Walks backwards so that removeAt shifts only entries already checked, and adjacent selected
    // regions are both removed.
    for (qsizetype i = regions.size() - 1; i >= 0; --i) {
        if (regions.at(i) && regions.at(i)->selected) {
            regions.removeAt(i);
            ++removed;
        }
    }
    return removed;
}

}  // namespace RangeFilter
