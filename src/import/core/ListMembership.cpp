#include "import/core/ListMembership.h"

#include "browser/core/CacheListMembership.h"
#include "platform/Database.h"
#include "records/CacheHost.h"
#include "records/Geocache.h"
#include "storage/CacheRows.h"

namespace ListMembership {

namespace {

// Built on first use: the column list is a static of another file.
const QString& readForLookup()
{
    static const QString statement = QStringLiteral("SELECT ") + CacheRows::listColumns
                                     + QStringLiteral(" FROM geocaches WHERE rowid = ?");
    return statement;
}

QString entryOf(const QString& listId)
{
    return QStringLiteral(",") + listId + QStringLiteral(",");
}

// After the statements below: an id that stood more than twice in a row is
// taken out here; a member without details goes back to the lookup queue,
// as every reading of its row does (read after the change, so that the
// lookup writes back no stale list).
void finishRow(Database& db, const QString& listId, qint64 rowid, const QString& text, double difficulty,
               double terrain)
{
    if (text.contains(entryOf(listId))) {
        QStringList lists = CacheRows::parseListMembership(text);
        lists.removeAll(listId);
        db.execute(QStringLiteral("UPDATE geocaches SET cachelist = ? WHERE rowid = ?"),
                   {CacheRows::listMembershipText(lists), rowid});
    }
    if (CacheHost::current() && difficulty == 0 && terrain == 0)
        CacheRows::readAll(db.select(readForLookup(), {rowid}));
}

}  // namespace

QSet<qint64> memberRows(Database& db, const QString& listId)
{
    const RecordSet rs = db.select(QStringLiteral("SELECT rowid FROM geocaches WHERE cachelist LIKE ?"),
                                   {CacheListMembership::membershipPattern(listId)});
    QSet<qint64> rows;
    rows.reserve(rs.rowCount());
    for (int row = 0; row < rs.rowCount(); ++row)
        rows.insert(rs.asInt(row, 0));
    return rows;
}

QString removeFromRows(Database& db, const QString& listId, const QList<qint64>& rowids)
{
    QString firstError;
    const QString entry = entryOf(listId);
    const QString statement = QStringLiteral(
        "UPDATE geocaches SET cachelist = replace(replace(cachelist, ?, ','), ?, ',') "
        "WHERE rowid = ? RETURNING cachelist, difficulty, terrain");
    for (const qint64 rowid : rowids) {
        const RecordSet changed = db.select(statement, {entry, entry, rowid});
        if (firstError.isEmpty() && db.error())
            firstError = db.errorText();
        if (changed.isValid() && changed.rowCount() > 0)
            finishRow(db, listId, rowid, changed.asText(0, 0), changed.asDouble(0, 1), changed.asDouble(0, 2));
        if (firstError.isEmpty() && db.error())
            firstError = db.errorText();
    }
    return firstError;
}

}  // namespace ListMembership
