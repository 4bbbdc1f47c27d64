#pragma once

#include "browser/core/ListQuery.h"
#include "records/CacheHost.h"

#include <QList>
#include <QString>

class Database;

// The two steps between the library and the main list: the list query turned
// into caches, and the distances with the distance cut.
namespace CacheListing {

struct QueryResult {
    bool ok = false;
    QString errorText;             // "Error <code>:<message>" when !ok
    QList<GeocacheRef> caches;     // in the order the engine returned them
};

// Runs the list query for input on db and reads every row into a new
// Geocache (of ListQuery::columns only: the rest is read when the cache is
// shown).
// The rows are read forward in parts of partRows, so that no part's values
// need more than a few MB at once (one result of 100,000 rows would hold
// millions of values in memory before the first cache is made).
QueryResult runQuery(Database& db, const ListQuery::Input& input, int partRows = 1024);

// Sets every cache's distance from (latitude, longitude) and, when a
// distance is chosen (chosenDistance >= 0), removes the caches farther than
// it, keeping the order of the rest.
void applyDistances(QList<GeocacheRef>& caches, double latitude, double longitude,
                    bool distanceChosen, double chosenDistance);

}  // namespace CacheListing

#include <QDateTime>
#include <QHash>

namespace CacheListing {

// The stored creation and found dates of rows, by rowid, for sorting caches
// whose dates have not been read yet (rows that do not exist are left out).
// More than manyRows rows are read in one pass over the table, fewer by
// rowid.
struct StoredDates {
    QDateTime created;
    QDateTime found;
};
QHash<qint64, StoredDates> storedDates(Database& db, const QList<qint64>& rowids, int manyRows = 5000);

}  // namespace CacheListing
