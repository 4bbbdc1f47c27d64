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
    // One statement per run of consecutive rows (the former members are
    // mostly one run), in chunks that keep the rows read back small: the
    // statements per row cost more than the rewriting of the rows. SQLite
    // rewrites each row whole either way.
    constexpr qint64 kChunk = 1024;
    QString firstError;
    const auto check = [&] {
        if (firstError.isEmpty() && db.error())
            firstError = db.errorText();
    };
    const QString entry = entryOf(listId);
    const QString update = QStringLiteral(
        "UPDATE geocaches SET cachelist = replace(replace(cachelist, ?, ','), ?, ',') "
        "WHERE rowid BETWEEN ? AND ?");
    const QString readBack = QStringLiteral(
        "SELECT rowid, cachelist, difficulty, terrain FROM geocaches WHERE rowid BETWEEN ? AND ?");
    for (qsizetype i = 0; i < rowids.size();) {
        qsizetype j = i;
        while (j + 1 < rowids.size() && rowids.at(j + 1) == rowids.at(j) + 1 && j + 1 - i < kChunk)
            ++j;
        const qint64 first = rowids.at(i);
        const qint64 last = rowids.at(j);
        i = j + 1;
        db.execute(update, {entry, entry, first, last});
        check();
        const RecordSet rows = db.select(readBack, {first, last});
        check();
        for (int row = 0; row < rows.rowCount(); ++row) {
            finishRow(db, listId, rows.asInt(row, 0), rows.asText(row, 1), rows.asDouble(row, 2),
                      rows.asDouble(row, 3));
            check();
        }
    }
    return firstError;
}

}  // namespace ListMembership
