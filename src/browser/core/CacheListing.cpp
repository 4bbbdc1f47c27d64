#include "browser/core/CacheListing.h"

#include "browser/core/ListText.h"
#include "platform/Database.h"
#include "records/Geocache.h"
#include "storage/CacheRows.h"

#include <QTimeZone>

#include <algorithm>
#include <limits>

namespace CacheListing {

QueryResult runQuery(Database& db, const ListQuery::Input& input, int partRows)
{
    QueryResult result;
    partRows = std::max(1, partRows);
    const qint64 limit = input.showLimit > 0 ? input.showLimit : -1;
    qint64 afterRowid = std::numeric_limits<qint64>::min();
    for (;;) {
        int rows = partRows;
        if (limit >= 0)
            rows = int(std::min<qint64>(rows, limit - result.caches.size()));
        if (rows <= 0)
            break;
        const ListQuery::Statement st = ListQuery::buildPart(input, afterRowid, rows);
        const RecordSet rs = db.select(st.sql, st.params);
        if (db.error() || !rs.isValid()) {
            result.errorText = db.errorText();
            result.caches.clear();
            return result;
        }
        const QList<GeocacheRef> part = CacheRows::readAll(rs);
        result.caches.append(part);
        if (part.size() < rows)
            break;
        afterRowid = part.last()->rowid();
    }
    result.ok = true;
    return result;
}

void applyDistances(QList<GeocacheRef>& caches, double latitude, double longitude,
                    bool distanceChosen, double chosenDistance)
{
    for (const GeocacheRef& cache : caches)
        cache->distance = cache->CalculateDistance(latitude, longitude);
    if (!distanceChosen)
        return;
    caches.erase(std::remove_if(caches.begin(), caches.end(),
                                [&](const GeocacheRef& cache) {
                                    return ListText::beyondDistance(chosenDistance, cache->distance);
                                }),
                 caches.end());
}

}  // namespace CacheListing

namespace CacheListing {

namespace {

// The stored form "yyyy-MM-dd HH:mm:ss" (UTC); anything else is no date.
QDateTime storedDate(const QVariant& value)
{
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime();
    const QString s = value.toString().trimmed();
    QDateTime date = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!date.isValid())
        return {};
    date.setTimeZone(QTimeZone::utc());
    return date;
}

}  // namespace

QHash<qint64, StoredDates> storedDates(Database& db, const QList<qint64>& rowids)
{
    QHash<qint64, StoredDates> dates;
    const int chunk = 500;
    for (int start = 0; start < rowids.size(); start += chunk) {
        const int n = std::min<int>(chunk, int(rowids.size()) - start);
        QString marks;
        QVariantList params;
        for (int i = 0; i < n; ++i) {
            marks += i ? QStringLiteral(",?") : QStringLiteral("?");
            params << rowids[start + i];
        }
        const RecordSet rs = db.select(
            QStringLiteral("SELECT rowid, created, founddate FROM geocaches WHERE rowid IN (") + marks
                + QLatin1Char(')'),
            params);
        for (int row = 0; row < rs.rowCount(); ++row) {
            StoredDates d;
            d.created = storedDate(rs.value(row, 1));
            d.found = storedDate(rs.value(row, 2));
            dates.insert(rs.asInt(row, 0), d);
        }
    }
    return dates;
}

}  // namespace CacheListing
