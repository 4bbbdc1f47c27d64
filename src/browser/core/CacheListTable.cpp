#include "browser/core/CacheListTable.h"

#include "browser/core/CacheListMembership.h"
#include "platform/Base64.h"
#include "platform/Database.h"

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
    if (db.select(QStringLiteral("SELECT rowid FROM cachelist LIMIT 1")).isValid())
        return true;
    return db.execute(QStringLiteral("CREATE TABLE cachelist(id double, name varchar)"));
}

std::optional<CacheListRow> newCachList(Database& db)
{
    // One reading of the table answers both searches, so they always end.
    std::optional<QList<CacheListRow>> lists = readLists(db);
    if (!lists) {
        if (!ensureTable(db))
            return std::nullopt;
        lists = readLists(db);
        if (!lists)
            return std::nullopt;
    }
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
    while (ids.contains(double(n)))
        ++n;

    const bool ownTransaction = !db.inTransaction() && db.begin();
    if (!db.insertRecord(kTable, listRecord(double(n), name))) {
        if (ownTransaction)
            db.rollback();
        return std::nullopt;
    }
    db.commit();
    return CacheListRow{QString::number(n), name};
}

bool renameList(Database& db, const QString& listId, const QString& name)
{
    const qint64 rowid = rowOfId(db, listId);
    if (rowid < 0)
        return false;
    DatabaseRecord r;
    r.setText(QStringLiteral("name"), Base64::encodeText(name));
    const bool stored = db.updateByRowid(kTable, rowid, r);
    db.commit();
    return stored;
}

bool deleteList(Database& db, const QString& listId)
{
    const qint64 rowid = rowOfId(db, listId);
    if (rowid < 0)
        return false;
    const bool ownTransaction = !db.inTransaction() && db.begin();
    CacheListMembership::removeAllFromCachlistUncommitted(db, listId);
    const bool deleted = db.deleteByRowid(kTable, rowid);
    if (deleted || !ownTransaction)
        db.commit();
    else
        db.rollback();
    return deleted;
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

    const bool ownTransaction = !db.inTransaction() && db.begin();
    bool written = true;
    for (int k = 0; k < rs.rowCount() && written; ++k)
        written = db.updateByRowid(kTable, rs.asInt(k, 0), listRecord(ids.at(k), order.at(k).name));
    if (written || !ownTransaction)
        db.commit();
    else
        db.rollback();
    return written;
}

}  // namespace CacheListTable
