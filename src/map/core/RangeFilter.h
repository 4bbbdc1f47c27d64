#pragma once

#include "records/CacheHost.h"

#include <QList>
#include <QStringList>
#include <memory>

class Shape;

// The planner's Range menu and range filter: a cache is in range
// (visibleOnMap) when it lies within the chosen distance of at least one
// region; the first item, "All", puts every cache in range.
namespace RangeFilter {

using Regions = QList<std::shared_ptr<Shape>>;

// The Range menu's items for a measurement system (1 U.S., else metric),
// "All" first.
QStringList rangeItems(int measurementSystem);

// The distance in degrees of an item other than "All" ("500 ft", "2 km"):
// the number, by the unit word (ft and m are parts of the mile and the
// kilometre), over the miles or kilometres of a degree.
double distanceOfItem(const QString& item, int measurementSystem);

// map_distance held to the items there are: above the last index it becomes
// the last; below 0 (an altered preferences file) it becomes 0, "All".
int clampedIndex(int mapDistance, int itemCount);

// Whether the point lies within d degrees of any region, asked in order;
// longitudes are compared on the circle.
bool withinRegions(const Regions& regions, double lat, double lon, double d);

// Sets visibleOnMap of every cache by the item at mapDistance.
void updateWithin(const QList<GeocacheRef>& caches, const Regions& regions, int mapDistance,
                  const QStringList& items, int measurementSystem);

void deselectRegions(const Regions& regions);
// Removes the selected regions, keeping the order of the others; returns how
// many went.
int deleteSelected(Regions& regions);

}  // namespace RangeFilter
