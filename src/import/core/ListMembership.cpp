#include "import/core/ListMembership.h"

#include "platform/Database.h"
#include "records/CacheHost.h"
#include "records/Geocache.h"
#include "storage/CacheRows.h"

namespace ListMembership {

void addToList(Geocache& cache, const QString& listId)
{
    if (!cache.cacheList.contains(listId))
        cache.cacheList.append(listId);
}

QString membershipPattern(const QString& listId)
{
    return QStringLiteral("%,") + listId + QStringLiteral(",%");
}

int emptyList(Database& db, const QString& listId)
{
    const RecordSet members =
        db.select(QStringLiteral("SELECT rowid, cachelist, difficulty, terrain FROM geocaches "
                                 "WHERE cachelist LIKE ? ORDER BY rowid"),
                  {membershipPattern(listId)});
    if (!members.isValid() || members.rowCount() == 0)
        return 0;

    const bool hadTransaction = db.inTransaction();
    db.begin();
    const QString update = QStringLiteral("UPDATE geocaches SET cachelist = ? WHERE rowid = ?");
    const QString readOne = QStringLiteral("SELECT ") + CacheRows::listColumns
                            + QStringLiteral(" FROM geocaches WHERE rowid = ?");
    for (int row = 0; row < members.rowCount(); ++row) {
        const qint64 rowid = members.asInt(row, 0);
        QStringList lists = CacheRows::parseListMembership(members.asText(row, 1));
        lists.removeAll(listId);
        // A member without details goes back to the lookup queue with its
        // lists as they are now, so that the lookup writes back no stale list.
        if (CacheHost::current() && members.asDouble(row, 2) == 0 && members.asDouble(row, 3) == 0) {
            const QList<GeocacheRef> caches = CacheRows::readAll(db.select(readOne, {rowid}));
            for (const GeocacheRef& cache : caches)
                cache->cacheList = lists;
        }
        db.execute(update, {CacheRows::listMembershipText(lists), rowid});
    }
    if (!hadTransaction)
        db.commit();
    return members.rowCount();
}

}  // namespace ListMembership
