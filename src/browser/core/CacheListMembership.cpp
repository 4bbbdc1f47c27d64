#include "browser/core/CacheListMembership.h"

#include "storage/WriteAction.h"

#include "platform/Database.h"
#include "storage/CacheFieldWrites.h"
#include "storage/CacheRows.h"

#include <limits>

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
    // The members in parts of a few hundred rows, by rowid, and of them only
    // the membership (and the ratings): a list of any size is emptied with
    // the memory of one part.
    const int partRows = 400;
    const QString pattern = membershipPattern(listId);
    int changed = 0;
    qint64 after = std::numeric_limits<qint64>::min();
    for (;;) {
        const RecordSet rs = db.select(
            QStringLiteral("SELECT rowid, cachelist, difficulty, terrain FROM geocaches "
                           "WHERE cachelist LIKE ? AND rowid > ? ORDER BY rowid LIMIT ?"),
            {pattern, after, partRows});
        if (!rs.isValid() || rs.rowCount() == 0)
            break;
        for (int row = 0; row < rs.rowCount(); ++row) {
            const qint64 rowid = rs.asInt(row, 0);
            // A cache without ratings read from its row goes to the web
            // lookups, as every reading of a whole row does.
            if (rs.asDouble(row, 2) == 0 && rs.asDouble(row, 3) == 0)
                CacheRows::readAll(db.select(QStringLiteral("SELECT rowid, * FROM geocaches WHERE rowid = ?"), {rowid}));
            QStringList lists = CacheRows::parseListMembership(rs.asText(row, 1));
            lists.removeAll(listId);
            DatabaseRecord r;
            r.setText(QStringLiteral("cachelist"), CacheRows::listMembershipText(lists));
            if (db.updateByRowid(QStringLiteral("geocaches"), rowid, r))
                ++changed;
        }
        after = rs.asInt(rs.rowCount() - 1, 0);
        if (rs.rowCount() < partRows)
            break;
    }
    return changed;
}

int removeAllFromCachlist(Database& db, const QString& listId)
{
    // One action for all the rewrites; a caller's open transaction is
    // joined and, like ours, committed only when members changed.
    const bool joined = db.inTransaction();
    WriteAction action(db);
    const int changed = removeAllFromCachlistUncommitted(db, listId);
    if (changed == 0 && joined && !action.failed()) {
        action.leaveOpen();
        return 0;
    }
    if (!action.finish(QStringLiteral("the list was not emptied")))
        return 0;
    return changed;
}

}  // namespace CacheListMembership
