#pragma once

#include "records/Geocache.h"

#include <QList>
#include <QString>

class Database;

// What the delete commands do to the library.
namespace CacheDeletion {

// With a user list's id: takes the caches out of that list only (they stay
// in the library and in their other lists). With "" ("Library") or "0"
// ("Last Import"): deletes their stored rows from the library. Either way
// one commit follows, also when there is no cache. Null entries are skipped.
// Returns the number of caches changed or deleted. The caches go all or
// none: after a failed statement nothing is changed and the user is told.
int deleteCaches(Database& db, const QList<GeocacheRef>& caches, const QString& listId);

}  // namespace CacheDeletion
