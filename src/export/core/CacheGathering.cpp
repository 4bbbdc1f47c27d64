#include "export/core/CacheGathering.h"

#include "platform/Database.h"
#include "storage/CacheRows.h"

namespace {

QList<GeocacheRef> readRows(const RecordSet& rs)
{
    if (!rs.isValid())
        return {};
    return CacheRows::readAll(rs);
}

}  // namespace

namespace CacheGathering {

QList<GeocacheRef> entireLibrary(Database& db)
{
    return readRows(db.select(QStringLiteral("SELECT rowid, * FROM geocaches")));
}

QList<GeocacheRef> listMembers(Database& db, const QString& listId)
{
    return readRows(db.select(QStringLiteral("SELECT rowid, * FROM geocaches WHERE cachelist LIKE ?"),
                              {QStringLiteral("%,") + listId + QStringLiteral(",%")}));
}

}  // namespace CacheGathering
