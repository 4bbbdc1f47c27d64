#pragma once

#include "browser/core/Listing.h"
#include "records/Geocache.h"

#include <QList>
#include <QString>

// The user's current location: the text of the main window's location
// field, kept in Global_variables::currentLocation (and so in the
// preferences file), and the distances measured from it.
namespace CurrentLocation {

// The field's text changed: copied into the setting once the window has
// restored it (before that the window itself is putting the setting back).
void textChanged(const QString& text, bool windowLoaded);

// Sets every cache's distance from the point, in the user's unit.
void updateDistances(const QList<GeocacheRef>& caches, double latitude, double longitude);
void updateDistances(CacheListing::Listing& caches, double latitude, double longitude);

}  // namespace CurrentLocation
