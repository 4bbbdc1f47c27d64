#pragma once

#include "records/Geocache.h"

#include <QList>
#include <QString>

class Database;

// The caches of a "From:" choice of the Export and Upload dialogs, read from
// the library: one new Geocache per row, in the order the rows come (reading
// them queues caches without details for the web lookups again).
namespace CacheGathering {

// Every row of table geocaches.
QList<GeocacheRef> entireLibrary(Database& db);

// The members of the cache list with id listId: the rows whose membership
// text holds the id as a whole entry (the list 1 never matches 11). The id
// is a bound value. A failed select gives no caches.
QList<GeocacheRef> listMembers(Database& db, const QString& listId);

}  // namespace CacheGathering
