/*
 * Runs a built list query and reads its rows in parts into caches, then sets each cache's distance
 * from a point and can drop those beyond a chosen distance. It also reads the stored created and
 * found dates for a set of rowids. For few rowids it selects them by IN lists of placeholders; for
 * many it scans the table once by rowid pages.
 */
#include "browser/core/CacheListing.h"

#include "browser/core/ListText.h"
#include "platform/Database.h"
#include "records/Geocache.h"
#include "storage/CacheRows.h"

#include <QSet>
#include <QTimeZone>

#include <algorithm>
#include <limits>

namespace CacheListing {

QueryResult runQuery(Database& db, const ListQuery::Input& input, int partRows)
{
    QueryResult result;
    const ListQuery::Statement st = ListQuery::build(input);
    RowReader reader = db.readForward(st.sql, st.params);
    if (!reader.isValid()) {
        result.errorText = db.errorText();
        return result;
    }
    // A part size of 0 or below becomes 1, so every nextRows call can advance the reader.
    partRows = std::max(1, partRows);
    for (;;) {
        const RecordSet part = reader.nextRows(partRows);
        // A failure after some parts still drops every cache read so far; ok stays false and the
        // error text is kept.
        if (!part.isValid()) {
            result.errorText = db.errorText();
            result.caches.clear();
            return result;
        }
        if (part.rowCount() == 0)
            break;
        result.caches.append(CacheRows::readAll(part));
    }
    result.ok = true;
    return result;
}

void applyDistances(QList<GeocacheRef>& caches, double latitude, double longitude,
                    bool distanceChosen, double chosenDistance)
{
    // Every cache gets its distance, whether or not a distance was chosen.
    for (const GeocacheRef& cache : caches)
        cache->distance = cache->CalculateDistance(latitude, longitude);
    if (!distanceChosen)
        return;
    // remove_if keeps the remaining caches in their query order.
    caches.erase(std::remove_if(caches.begin(), caches.end(),
                                [&](const GeocacheRef& cache) {
                                    return ListText::beyondDistance(chosenDistance, cache->distance);
                                }),
                 caches.end());
}

}  // namespace CacheListing

namespace CacheListing {

namespace {

// The stored form "yyyy-MM-dd HH:mm:ss" (UTC), read by position: a sort may
// read this for every listed cache. Anything else is no date.
QDateTime storedDate(const QVariant& value)
{
    if (value.isNull())
        return {};
    // A value already typed as a date-time is taken as it stands.
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime();
    const QString s = value.toString().trimmed();
    // Only the exact 19-character layout "yyyy-MM-dd HH:mm:ss" goes on; any other length or
    // separator is no date.
    if (s.size() != 19 || s[4] != QLatin1Char('-') || s[7] != QLatin1Char('-') || s[10] != QLatin1Char(' ')
        || s[13] != QLatin1Char(':') || s[16] != QLatin1Char(':'))
        return {};
    auto number = [&](int from, int length, bool* ok) {
        int n = 0;
        for (int i = from; i < from + length; ++i) {
            // A non-digit only clears ok. The number is still built, but the caller discards it.
            if (s[i] < QLatin1Char('0') || s[i] > QLatin1Char('9'))
                *ok = false;
            n = n * 10 + (s[i].unicode() - '0');
        }
        return n;
    };
    bool ok = true;
    const QDate date(number(0, 4, &ok), number(5, 2, &ok), number(8, 2, &ok));
    const QTime time(number(11, 2, &ok), number(14, 2, &ok), number(17, 2, &ok));
    // Impossible values, such as month 13 or hour 25, fail QDate or QTime validation and give no
    // date.
    if (!ok || !date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time, QTimeZone::utc());
}

}  // namespace

QHash<qint64, StoredDates> storedDates(Database& db, const QList<qint64>& rowids, int manyRows)
{
    QHash<qint64, StoredDates> dates;
    dates.reserve(rowids.size());
    // In scan mode rows whose rowid was not asked for are skipped; in lookup mode every returned
    // row is taken.
    auto take = [&](const RecordSet& rs, const QSet<qint64>* wanted) {
        for (int row = 0; row < rs.rowCount(); ++row) {
            const qint64 rowid = rs.asInt(row, 0);
            if (wanted && !wanted->contains(rowid))
                continue;
            dates.insert(rowid, {storedDate(rs.value(row, 1)), storedDate(rs.value(row, 2))});
        }
    };
    const QString select = QStringLiteral("SELECT rowid, created, founddate FROM geocaches");
    // Many rows: one pass over the table costs less than looking each up.
    if (rowids.size() > manyRows) {
        const QSet<qint64> wanted(rowids.begin(), rowids.end());
        qint64 after = std::numeric_limits<qint64>::min();
        for (;;) {
            const RecordSet rs = db.select(select + QStringLiteral(" WHERE rowid > ? ORDER BY rowid LIMIT ?"),
                                           {after, 8192});
            // An empty page ends the scan, as does a failed select; the hash then holds what was
            // read up to that point.
            if (!rs.isValid() || rs.rowCount() == 0)
                break;
            take(rs, &wanted);
            // Paging resumes after the last rowid of this page, so every row is read once.
            after = rs.asInt(rs.rowCount() - 1, 0);
        }
        return dates;
    }
    // IN lists of at most 500 placeholders: 1200 rowids give selects of 500, 500 and 200.
    const int chunk = 500;
    for (int start = 0; start < rowids.size(); start += chunk) {
        const int n = std::min<int>(chunk, int(rowids.size()) - start);
        QString marks;
        QVariantList params;
        for (int i = 0; i < n; ++i) {
            marks += i ? QStringLiteral(",?") : QStringLiteral("?");
            params << rowids[start + i];
        }
        // Rowids with no stored row are simply absent from the hash, and a repeated rowid inserts
        // the same entry again.
        take(db.select(select + QStringLiteral(" WHERE rowid IN (") + marks + QLatin1Char(')'), params), nullptr);
    }
    return dates;
}

}  // namespace CacheListing
