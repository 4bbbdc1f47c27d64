#pragma once

#include "records/Geocache.h"

#include <QString>

class Database;

// Membership of caches in cache lists. A cache carries the ids of its lists
// (Geocache::cacheList, stored as the list-membership text ",3,0,"); there
// is no table of members. List ids: "" is "Library" (never stored), "0" is
// "Last Import", any other text the decimal id of a user list.
namespace CacheListMembership {

inline bool isUserList(const QString& listId)
{
    return !listId.isEmpty() && listId != QLatin1String("0");
}

// The LIKE pattern that finds a list's members: "%," + id + ",%". It is
// always bound as a value, never pasted into the statement.
QString membershipPattern(const QString& listId);

// Puts the cache into the list (in memory only) unless it is there already.
// The empty id ("Library") is not a list and adds nothing.
void addtoCacheList(Geocache& cache, const QString& listId);

// Takes every entry of listId out of the cache's lists (in memory only).
void removeFromCacheList(Geocache& cache, const QString& listId);

// Writes the cache's list membership over its stored row (above); the other
// columns keep what the row holds. No commit. False when there was no row
// to write.
bool writeBack(Database& db, const GeocacheRef& cache);

// Puts the cache into the list (storeInList) or takes it out (storeOutOfList)
// in its stored row, starting from the membership the row holds now (a
// listed copy may be older), and gives the cache that membership. Only the
// membership column is written; no commit. False when there is no row, or
// for the empty id ("Library").
bool storeInList(Database& db, Geocache& cache, const QString& listId);
bool storeOutOfList(Database& db, Geocache& cache, const QString& listId);

// Takes listId out of every stored cache that holds it, writing each back,
// and commits once when at least one cache changed. The members are read
// and written in parts of a few hundred rows, their membership only (a
// cache without ratings is read whole and queued for a lookup again).
// Returns the number of caches changed. All or none: after a failed
// statement nothing is changed, the user is told, and the result is 0.
int removeAllFromCachlist(Database& db, const QString& listId);

// The same without the commit, for callers that commit a larger change.
int removeAllFromCachlistUncommitted(Database& db, const QString& listId);

}  // namespace CacheListMembership
