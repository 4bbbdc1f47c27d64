/*
 * Deletes caches from the library, or takes them out of a user list, inside one WriteAction. It
 * counts each row that was changed, and when the action fails it puts back the in-memory
 * memberships saved before the writes.
 */
#include "browser/core/CacheDeletion.h"

#include "browser/core/CacheListMembership.h"
#include "platform/Database.h"
#include "storage/CacheFieldWrites.h"
#include "storage/WriteAction.h"

namespace CacheDeletion {

int deleteCaches(Database& db, const QList<GeocacheRef>& caches, const QString& listId)
{
    using namespace CacheListMembership;
    WriteAction action(db);
    int done = 0;
    QList<QPair<GeocacheRef, QStringList>> before;  // memberships as stored
    for (const GeocacheRef& cache : caches) {
        // After a failed statement no further cache is tried.
        if (action.failed())
            break;
        if (!cache)
            continue;
        // Memberships are recorded before storeOutOfList can replace them, so a failed action can
        // restore them.
        before.append({cache, cache->cacheList});
        if (isUserList(listId)) {
            if (storeOutOfList(db, *cache, listId))
                ++done;
        } else {
            const qint64 rowid = CacheFieldWrites::storedRowid(db, *cache);
            // A cache with no stored row (rowid below 0) counts for nothing.
            if (rowid >= 0 && db.deleteByRowid(QStringLiteral("geocaches"), rowid))
                ++done;
        }
    }
    const bool userList = isUserList(listId);
    if (!action.finish(userList ? QStringLiteral("no cache was taken out of the list")
                                : QStringLiteral("no cache was deleted"))) {
        // The action failed: every in-memory membership is set back, and any counted changes are
        // reported as 0.
        for (const auto& b : before)
            b.first->cacheList = b.second;
        return 0;
    }
    return done;
}

}  // namespace CacheDeletion
