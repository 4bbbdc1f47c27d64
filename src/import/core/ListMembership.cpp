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
    // One statement rewrites every member: SQLite rewrites a whole row to
    // change one column, and a member's row holds its descriptions and logs,
    // so the statement's own cost per row is what there is to save. The
    // double replace takes out an id that stands twice in a row as well;
    // the rows it returns are checked for anything left.
    const QString entry = QStringLiteral(",") + listId + QStringLiteral(",");
    const bool hadTransaction = db.inTransaction();
    db.begin();
    const RecordSet changed = db.select(
        QStringLiteral("UPDATE geocaches SET cachelist = replace(replace(cachelist, ?, ','), ?, ',') "
                       "WHERE cachelist LIKE ? RETURNING rowid, cachelist, difficulty, terrain"),
        {entry, entry, membershipPattern(listId)});
    const int members = changed.isValid() ? changed.rowCount() : 0;
    const QString update = QStringLiteral("UPDATE geocaches SET cachelist = ? WHERE rowid = ?");
    const QString readOne = QStringLiteral("SELECT ") + CacheRows::listColumns
                            + QStringLiteral(" FROM geocaches WHERE rowid = ?");
    for (int row = 0; row < members; ++row) {
        const qint64 rowid = changed.asInt(row, 0);
        const QString text = changed.asText(row, 1);
        if (text.contains(entry)) {
            QStringList lists = CacheRows::parseListMembership(text);
            lists.removeAll(listId);
            db.execute(update, {CacheRows::listMembershipText(lists), rowid});
        }
        // A member without details goes back to the lookup queue, as every
        // reading of its row does; read after the change, so that the
        // lookup writes back no stale list.
        if (CacheHost::current() && changed.asDouble(row, 2) == 0 && changed.asDouble(row, 3) == 0)
            CacheRows::readAll(db.select(readOne, {rowid}));
    }
    if (!hadTransaction) {
        if (members > 0)
            db.commit();
        else
            db.rollback();
    }
    return members;
}

}  // namespace ListMembership
