#include "browser/core/CacheListMembership.h"

#include "platform/Database.h"
#include "storage/CacheFieldWrites.h"
#include "storage/CacheRows.h"

namespace CacheListMembership {

QString membershipPattern(const QString& listId)
{
    return QStringLiteral("%,") + listId + QStringLiteral(",%");
}

void addtoCacheList(Geocache& cache, const QString& listId)
{
    if (listId.isEmpty() || cache.cacheList.contains(listId))
        return;
    cache.cacheList.append(listId);
}

void removeFromCacheList(Geocache& cache, const QString& listId)
{
    cache.cacheList.removeAll(listId);
}

bool writeBack(Database& db, const GeocacheRef& cache)
{
    // Only the membership: the rest of a listed copy may be older than its row.
    return cache && CacheFieldWrites::writeListMembership(db, *cache);
}

bool storeInList(Database& db, Geocache& cache, const QString& listId)
{
    if (listId.isEmpty())
        return false;
    return CacheFieldWrites::changeListMembership(db, cache, listId, true);
}

bool storeOutOfList(Database& db, Geocache& cache, const QString& listId)
{
    if (listId.isEmpty())
        return false;
    return CacheFieldWrites::changeListMembership(db, cache, listId, false);
}

int removeAllFromCachlistUncommitted(Database& db, const QString& listId)
{
    if (listId.isEmpty())
        return 0;
    const RecordSet rs = db.select(QStringLiteral("SELECT rowid, * FROM geocaches WHERE cachelist LIKE ?"),
                                   {membershipPattern(listId)});
    if (!rs.isValid() || rs.rowCount() == 0)
        return 0;
    int changed = 0;
    for (const GeocacheRef& cache : CacheRows::readAll(rs))
        if (storeOutOfList(db, *cache, listId))
            ++changed;
    return changed;
}

int removeAllFromCachlist(Database& db, const QString& listId)
{
    // One transaction for all the rewrites; a caller's open transaction is
    // joined and, like ours, committed only when members changed.
    const bool ownTransaction = !db.inTransaction() && db.begin();
    const int changed = removeAllFromCachlistUncommitted(db, listId);
    if (changed > 0)
        db.commit();
    else if (ownTransaction)
        db.rollback();  // nothing was written
    return changed;
}

}  // namespace CacheListMembership
