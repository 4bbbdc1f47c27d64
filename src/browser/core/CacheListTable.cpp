#include "browser/core/CacheListTable.h"

#include "browser/core/CacheListMembership.h"
#include "platform/Base64.h"
#include "platform/Database.h"
#include "storage/WriteAction.h"

#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cmath>

namespace CacheListTable {

namespace {

const QString kTable = QStringLiteral("cachelist");

DatabaseRecord listRecord(double id, const QString& name)
{
    DatabaseRecord r;
    r.setDouble(QStringLiteral("id"), id);
    r.setText(QStringLiteral("name"), Base64::encodeText(name));
    return r;
}

// The rowid of the first stored row with this id, or -1.
qint64 rowOfId(Database& db, const QString& listId)
{
    const std::optional<double> number = idNumber(listId);
    if (!number)
        return -1;
    const RecordSet rs = db.select(QStringLiteral("SELECT rowid FROM cachelist WHERE id = ? ORDER BY rowid"),
                                   {*number});
    if (!rs.isValid() || rs.rowCount() == 0)
        return -1;
    return rs.asInt(0, 0);
}

}  // namespace

QString idText(double id)
{
    if (std::isfinite(id) && id == std::floor(id) && std::fabs(id) < 9.0e15)
        return QString::number(qint64(id));
    return QString::number(id, 'f', 6).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
}

std::optional<double> idNumber(const QString& listId)
{
    bool ok = false;
    const double v = listId.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<QList<CacheListRow>> readLists(Database& db)
{
    const RecordSet rs = db.select(QStringLiteral("SELECT id, name FROM cachelist ORDER BY rowid"));
    if (!rs.isValid())
        return std::nullopt;
    QList<CacheListRow> rows;
    for (int row = 0; row < rs.rowCount(); ++row)
        rows.append({idText(rs.asDouble(row, 0)), Base64::decodeText(rs.asText(row, 1))});
    return rows;
}

bool ensureTable(Database& db)
{
    // Asked of the schema: a select of a missing table would fail, and a
    // failed statement ends the action it belongs to.
    const RecordSet rs = db.select(QStringLiteral(
        "SELECT 1 FROM sqlite_master WHERE type = 'table' AND lower(name) = 'cachelist'"));
    if (!rs.isValid())
        return false;
    if (rs.rowCount() > 0)
        return true;
    return db.execute(QStringLiteral("CREATE TABLE cachelist(id double, name varchar)"));
}

namespace {

// Whether a stored cache still carries the id (of a list deleted while its
// members could not all be changed, say).
bool carriedByCache(Database& db, qint64 id)
{
    const RecordSet rs = db.select(QStringLiteral("SELECT 1 FROM geocaches WHERE cachelist LIKE ? LIMIT 1"),
                                   {CacheListMembership::membershipPattern(QString::number(id))});
    return !rs.isValid() || rs.rowCount() > 0;
}

std::optional<CacheListRow> makeList(Database& db)
{
    if (!ensureTable(db))
        return std::nullopt;
    // One reading of the table answers both searches, so they always end.
    const std::optional<QList<CacheListRow>> lists = readLists(db);
    if (!lists)
        return std::nullopt;
    QSet<QString> names;
    QSet<double> ids;
    for (const CacheListRow& l : *lists) {
        names.insert(l.name);
        if (const std::optional<double> number = idNumber(l.id))
            ids.insert(*number);
    }

    qint64 n = 1;
    QString name;
    for (;; ++n) {
        name = QStringLiteral("New Cachelist") + QString::number(n);
        if (!names.contains(name))
            break;
    }
    // A new list never takes an id that a cache still carries: it would
    // show that cache as its member.
    while (ids.contains(double(n)) || carriedByCache(db, n)) {
        if (db.actionFailed())
            return std::nullopt;
        ++n;
    }
    if (!db.insertRecord(kTable, listRecord(double(n), name)))
        return std::nullopt;
    return CacheListRow{QString::number(n), name};
}

}  // namespace

std::optional<CacheListRow> newCachList(Database& db)
{
    WriteAction action(db);
    const std::optional<CacheListRow> list = makeList(db);
    if (!action.finish(QStringLiteral("no cache list was made")) || !list)
        return std::nullopt;
    return list;
}

bool renameList(Database& db, const QString& listId, const QString& name)
{
    const qint64 rowid = rowOfId(db, listId);
    if (rowid < 0)
        return false;
    DatabaseRecord r;
    r.setText(QStringLiteral("name"), Base64::encodeText(name));
    WriteAction action(db);
    const bool stored = db.updateByRowid(kTable, rowid, r);
    return action.finish(QStringLiteral("the list keeps its former name")) && stored;
}

bool deleteList(Database& db, const QString& listId)
{
    const qint64 rowid = rowOfId(db, listId);
    if (rowid < 0)
        return false;
    // The list's row goes only with its members' entries: an id that a
    // cache still carries must stay taken.
    WriteAction action(db);
    CacheListMembership::removeAllFromCachlistUncommitted(db, listId);
    const bool deleted = !action.failed() && db.deleteByRowid(kTable, rowid);
    return action.finish(QStringLiteral("the list was not deleted")) && deleted;
}

bool storeOrder(Database& db, const QList<CacheListRow>& order)
{
    const RecordSet rs = db.select(QStringLiteral("SELECT rowid, id FROM cachelist ORDER BY rowid"));
    if (!rs.isValid() || rs.rowCount() != order.size())
        return false;
    // The rows are rewritten in place: unless the order holds exactly the
    // stored lists, one list would be written over another.
    QList<double> ids;
    QList<double> stored;
    for (int k = 0; k < rs.rowCount(); ++k) {
        const std::optional<double> number = idNumber(order.at(k).id);
        if (!number)
            return false;
        ids.append(*number);
        stored.append(rs.asDouble(k, 1));
    }
    QList<double> shown = ids;
    std::sort(shown.begin(), shown.end());
    std::sort(stored.begin(), stored.end());
    if (shown != stored)
        return false;

    WriteAction action(db);
    bool written = true;
    for (int k = 0; k < rs.rowCount() && written; ++k)
        written = db.updateByRowid(kTable, rs.asInt(k, 0), listRecord(ids.at(k), order.at(k).name));
    return action.finish(QStringLiteral("the lists keep their former order")) && written;
}

}  // namespace CacheListTable
