#include "browser/ListSorting.h"

#include "browser/core/CacheListing.h"
#include "browser/core/Listing.h"
#include "mainwindow/CacheListModel.h"
#include "browser/MainList.h"
#include "platform/Database.h"
#include "records/Geocache.h"
#include "records/Global_variables.h"

#include <QTimeZone>

namespace ListSorting {

namespace {

QDateTime dateOf(qint64 ms)
{
    return ms == CacheListing::Listing::noDate ? QDateTime() : QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc());
}

}  // namespace

void addKeys(const MainList& list, int column, const std::vector<int>& rows, ListSort::Keys& result)
{
    const CacheListModel* model = list.listModel();
    const CacheListing::Listing& listing = list.geocaches;
    // Only the Found and Size orders look at the caches themselves. Rows read
    // from the library answer from the listing, which read their dates with
    // them; other rows from their caches.
    const bool needCaches = column == ListSort::Found || column == ListSort::Size;
    std::vector<int> listed;
    std::vector<GeocacheRef> caches;
    if (needCaches) {
        listed.assign(rows.size(), -1);
        caches.resize(rows.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            const int index = model->indexOf(rows[i]);
            if (index >= 0 && index < listing.size() && listing.isRead(index))
                listed[i] = index;
            else
                caches[i] = list.cacheAtRow(rows[i]);
        }
    }

    // The Found order needs dates that a cache in memory may not have read
    // yet: fetch those in one go rather than every cache's details.
    QHash<qint64, CacheListing::StoredDates> stored;
    if (column == ListSort::Found && Global_variables::theDatabase) {
        QList<qint64> pending;
        for (const GeocacheRef& c : caches)
            if (c && c->detailsPending() && c->rowid() >= 0)
                pending << c->rowid();
        if (!pending.isEmpty())
            stored = CacheListing::storedDates(*Global_variables::theDatabase, pending);
    }

    result.reserve(result.size() + rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        ListSort::RowData data;
        // The texts of rows read from the library are their bytes there.
        if (column != ListSort::Found) {
            data.hasBytes = model->listedBytes(rows[i], column, &data.cellBytes);
            if (!data.hasBytes)
                data.cellText = model->cell(rows[i], column);
        }
        data.found = model->checked(rows[i]);
        if (!needCaches) {
            // The other orders look at the cell's text alone.
        } else if (listed[i] >= 0) {
            data.size = listing.containerSize(listed[i]);
            if (column == ListSort::Found) {
                data.created = dateOf(listing.createdMs(listed[i]));
                data.foundDate = dateOf(listing.foundDateMs(listed[i]));
            }
        } else if (const GeocacheRef& c = caches[i]) {
            data.size = c->size;
            if (column == ListSort::Found) {
                if (c->detailsPending()) {
                    const CacheListing::StoredDates d = stored.value(c->rowid());
                    data.created = d.created;
                    data.foundDate = d.found;
                } else {
                    data.created = c->created;
                    data.foundDate = c->foundDate;
                }
            }
        }
        result.add(column, data);
    }
}

ListSort::Keys keys(const MainList& list, int column, const std::vector<int>& rows)
{
    ListSort::Keys result;
    addKeys(list, column, rows, result);
    return result;
}

std::vector<int> order(const MainList& list, int column, Qt::SortOrder direction)
{
    return ListSort::sortedOrder(list.listModel()->rows(), column, direction == Qt::AscendingOrder,
                                 [&](const std::vector<int>& rows, ListSort::Keys& keys) {
                                     addKeys(list, column, rows, keys);
                                 });
}

}  // namespace ListSorting
