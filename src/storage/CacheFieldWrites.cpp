/*
 * Updates single columns of a cache's row in table geocaches, so that a listed copy of the cache
 * never rewrites columns it did not change. Each writer builds a DatabaseRecord of its own columns
 * and hands it to writeColumns. writeColumns finds the row through storedRowid and updates it by
 * rowid; when no row is found it writes nothing and returns false. changeListMembership reads the
 * row's current cachelist before changing it, so list ids set through another copy are kept, and
 * it gives the cache the new list only after the write succeeds.
 */
#include "storage/CacheFieldWrites.h"

#include "platform/Database.h"
#include "storage/CacheRows.h"

namespace CacheFieldWrites {

namespace {

const QString kTable = QStringLiteral("geocaches");

// Returns false without writing when storedRowid finds no row (-1).
bool writeColumns(Database& db, const Geocache& cache, const DatabaseRecord& record)
{
    const qint64 rowid = storedRowid(db, cache);
    return rowid >= 0 && db.updateByRowid(kTable, rowid, record);
}

}  // namespace

qint64 storedRowid(Database& db, const Geocache& cache)
{
    // The remembered rowid counts only while that row's code matches the cache's, compared without
    // regard to case; otherwise the lowest rowid of the code is taken, the same row findCache puts
    // first.
    if (cache.rowid() >= 0) {
        const RecordSet own = db.select(QStringLiteral("SELECT gccode FROM geocaches WHERE rowid = ?"),
                                        {cache.rowid()});
        if (own.isValid() && own.rowCount() > 0
            && own.asText(0, 0).compare(cache.gccode, Qt::CaseInsensitive) == 0)
            return cache.rowid();
    }
    const RecordSet rs = db.select(QStringLiteral("SELECT rowid FROM geocaches WHERE gccode = ? ORDER BY rowid"),
                                   {cache.gccode.isNull() ? QString(QLatin1String("")) : cache.gccode});
    if (!rs.isValid() || rs.rowCount() == 0)
        return -1;
    return rs.asInt(0, 0);
}

bool writeFound(Database& db, const Geocache& cache)
{
    DatabaseRecord r;
    r.setBoolean(QStringLiteral("found"), cache.getFound());
    // When the cache is not found, an invalid date is written, so clearing the flag also clears
    // the stored date.
    r.setDate(QStringLiteral("foundDate"), cache.getFound() ? cache.foundDate : QDateTime());
    return writeColumns(db, cache, r);
}

bool writeNotes(Database& db, const Geocache& cache, const QString& notes)
{
    DatabaseRecord r;
    r.setText(QStringLiteral("notes"), notes);
    return writeColumns(db, cache, r);
}

bool writeListMembership(Database& db, const Geocache& cache)
{
    DatabaseRecord r;
    r.setText(QStringLiteral("cachelist"), CacheRows::listMembershipText(cache.cacheList));
    return writeColumns(db, cache, r);
}

bool changeListMembership(Database& db, Geocache& cache, const QString& listId, bool member)
{
    const qint64 rowid = storedRowid(db, cache);
    if (rowid < 0)
        return false;
    const RecordSet rs = db.select(QStringLiteral("SELECT cachelist FROM geocaches WHERE rowid = ?"), {rowid});
    if (!rs.isValid() || rs.rowCount() < 1)
        return false;
    QStringList lists = CacheRows::parseListMembership(rs.asText(0, 0));
    if (!member)
        lists.removeAll(listId);
    else if (!lists.contains(listId))
        lists.append(listId);
    DatabaseRecord r;
    r.setText(QStringLiteral("cachelist"), CacheRows::listMembershipText(lists));
    if (!db.updateByRowid(kTable, rowid, r))
        return false;
    cache.cacheList = lists;
    return true;
}

}  // namespace CacheFieldWrites
