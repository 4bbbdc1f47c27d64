#include "browser/core/CacheListMembership.h"

#include "platform/Database.h"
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

qint64 storedRowid(Database& db, const Geocache& cache)
{
    if (cache.rowid() >= 0) {
        // A rowid freed by a deletion may have gone to another cache since.
        const RecordSet own = db.select(QStringLiteral("SELECT gccode FROM geocaches WHERE rowid = ?"),
                                        {cache.rowid()});
        if (own.isValid() && own.rowCount() > 0
            && own.asText(0, 0).compare(cache.gccode, Qt::CaseInsensitive) == 0)
            return cache.rowid();
    }
    const RecordSet rs = db.select(QStringLiteral("SELECT rowid FROM geocaches WHERE gccode = ? ORDER BY rowid"),
                                   {cache.gccode.isNull() ? QString(QLatin1String("")) : cache.gccode});
    if (!rs.isValid() || rs.rowCount() == 0)
        return -1;
    return rs.asInt(0, 0);
}

bool writeBack(Database& db, const GeocacheRef& cache)
{
    if (!cache)
        return false;
    const qint64 rowid = storedRowid(db, *cache);
    if (rowid < 0)
        return false;
    // A partly read cache must not blank the texts it has not read yet.
    if (cache->detailsPending() && !cache->loadDetails())
        return false;
    return db.updateByRowid(QStringLiteral("geocaches"), rowid, cache->write());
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
    for (const GeocacheRef& cache : CacheRows::readAll(rs)) {
        removeFromCacheList(*cache, listId);
        if (writeBack(db, cache))
            ++changed;
    }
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
