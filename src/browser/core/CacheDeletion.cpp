#include "browser/core/CacheDeletion.h"

#include "browser/core/CacheListMembership.h"
#include "platform/Database.h"
#include "storage/CacheFieldWrites.h"

namespace CacheDeletion {

int deleteCaches(Database& db, const QList<GeocacheRef>& caches, const QString& listId)
{
    using namespace CacheListMembership;
    if (!db.inTransaction())
        db.begin();
    int done = 0;
    for (const GeocacheRef& cache : caches) {
        if (!cache)
            continue;
        if (isUserList(listId)) {
            if (storeOutOfList(db, *cache, listId))
                ++done;
        } else {
            const qint64 rowid = CacheFieldWrites::storedRowid(db, *cache);
            if (rowid >= 0 && db.deleteByRowid(QStringLiteral("geocaches"), rowid))
                ++done;
        }
    }
    db.commit();
    return done;
}

}  // namespace CacheDeletion
