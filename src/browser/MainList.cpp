// The main list's rows: which caches they show, the selection, and what the
// other windows and the details panel ask of the list.
#include "browser/MainList.h"

#include "export/core/CacheGathering.h"
#include "map/core/MapView.h"
#include "mainwindow/CacheListModel.h"
#include "mainwindow/CacheListView.h"
#include "mainwindow/WindowTimer.h"
#include "platform/ServiceHosts.h"

#include <QItemSelectionModel>
#include <QScrollBar>

#include <algorithm>

CacheListModel* MainList::listModel() const { return m_c.list->cacheModel(); }

int MainList::listIndex() const
{
    const QList<int> rows = selectedRows();
    // Relies on selectedRows being sorted, so this is the topmost selected row, or -1.
    return rows.isEmpty() ? -1 : rows.first();
}

// Asking for one column yields one index per selected row; the sort puts rows in ascending order,
// top row first.
QList<int> MainList::selectedRows() const
{
    QList<int> rows;
    const QModelIndexList selected = m_c.list->selectionModel()->selectedRows(CacheListModel::FoundColumn);
    rows.reserve(selected.size());
    for (const QModelIndex& idx : selected)
        rows << idx.row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

bool MainList::isRowSelected(int row) const
{
    return m_c.list->selectionModel()->isRowSelected(row, QModelIndex());
}

void MainList::setRowSelected(int row, bool selected)
{
    if (row < 0 || row >= listModel()->rows())
        return;
    // The selection spans every column of the row; rows outside the model are ignored.
    const QItemSelection range(listModel()->index(row, 0), listModel()->index(row, CacheListModel::ColumnCount - 1));
    m_c.list->selectionModel()->select(range, selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect);
}

GeocacheRef MainList::cacheAtRow(int row) const
{
    if (row < 0 || row >= listModel()->rows())
        return nullptr;
    bool ok = false;
    // The index cell is trimmed before parsing, so " 12" gives 12.
    const int index = listModel()->cell(row, CacheListModel::IndexColumn).trimmed().toInt(&ok);
    // A cell that isn't a number, an index outside geocaches or an empty slot all give null.
    if (!ok || index < 0 || index >= geocaches.size() || !geocaches[index])
        return nullptr;
    const GeocacheRef& cache = geocaches[index];
    // A row left over from before geocaches changed names another cache.
    const QString rowCode = listModel()->cell(row, CacheListModel::CodeColumn);
    // An empty code cell skips the check; otherwise codes are compared ignoring case.
    if (!rowCode.isEmpty() && rowCode.compare(cache->gccode, Qt::CaseInsensitive) != 0)
        return nullptr;
    return cache;
}

GeocacheRef MainList::selectedCache() const { return cacheAtRow(listIndex()); }

QList<GeocacheRef> MainList::selectedCaches() const
{
    QList<GeocacheRef> caches;
    // Rows whose cache can't be resolved are left out, so the result may be shorter than the
    // selection.
    for (int row : selectedRows())
        if (GeocacheRef cache = cacheAtRow(row))
            caches << cache;
    return caches;
}

QString MainList::selectedListId() const { return m_hooks.selectedListId ? m_hooks.selectedListId() : QString(); }

QList<GeocacheRef> MainList::listedOfCode(const QString& code) const
{
    QList<GeocacheRef> listed;
    for (int i : geocaches.rowsOfCode(code))
        listed << geocaches.at(i);
    return listed;
}

void MainList::updateRowOf(const Geocache* cache)
{
    if (!cache)
        return;
    CacheListModel* model = listModel();
    for (int row = 0; row < model->rows(); ++row) {
        bool ok = false;
        const int index = model->cell(row, CacheListModel::IndexColumn).toInt(&ok);
        // Rows are matched by the identity of the cache made for their index, and only the first
        // matching row is rewritten.
        if (!ok || index < 0 || index >= geocaches.size() || geocaches.made(index).get() != cache)
            continue;
        static const char* const sizes[] = {"?", "Micro", "Small", "Regular", "Large", "Other"};
        // Sizes outside 1 to 5 show "?"; size 3 shows "Regular".
        const int size = cache->size >= 1 && cache->size <= 5 ? cache->size : 0;
        model->setCell(row, CacheListModel::NameColumn, cache->name);
        model->setCell(row, CacheListModel::SizeColumn, QString::fromLatin1(sizes[size]));
        model->setCell(row, CacheListModel::DifficultyColumn, QString::number(cache->difficulty));
        model->setCell(row, CacheListModel::TerrainColumn, QString::number(cache->terrain));
        return;
    }
}

QList<GeocacheRef> MainList::listedCaches() const
{
    QList<GeocacheRef> out;
    const int rows = listModel()->rows();
    out.reserve(rows);
    for (int row = 0; row < rows; ++row)
        if (GeocacheRef c = cacheAtRow(row))
            out.append(c);
    return out;
}

std::vector<CacheGathering::ListedEntry> MainList::listedRowsToWrite() const
{
    std::vector<CacheGathering::ListedEntry> entries;
    const CacheListModel* model = listModel();
    entries.reserve(size_t(model->rows()));
    // Rows are walked bottom-up, so entries come last row first. A row read from the library with
    // no cache made carries only its rowid and coordinates; any other row goes through cacheAtRow.
    for (int row = model->rows() - 1; row >= 0; --row) {
        const int index = model->indexOf(row);
        if (index >= 0 && index < geocaches.size() && geocaches.isRead(index) && !geocaches.made(index))
            entries.push_back({nullptr, geocaches.rowid(index), geocaches.latitude(index), geocaches.longitude(index)});
        else if (GeocacheRef c = cacheAtRow(row))
            entries.push_back({std::move(c)});
    }
    return entries;
}

void MainList::showOnlyCaches(const QList<GeocacheRef>& caches)
{
    geocaches = caches;
    // The listing is replaced first, because updateListBox rebuilds every row from it.
    updateListBox();
}

void MainList::selectCacheFromMap(const GeocacheRef& cache, bool toggle)
{
    CacheListView* list = m_c.list;
    for (int r = 0; r < listModel()->rows(); ++r) {
        // Every row showing the cache is handled, not just the first.
        if (cacheAtRow(r) != cache)
            continue;
        if (toggle) {
            // A toggle flips this row alone; otherwise the selection is cleared first and this row
            // also becomes current.
            setRowSelected(r, !isRowSelected(r));
        } else {
            list->clearSelection();
            setRowSelected(r, true);
            list->setCurrentIndex(listModel()->index(r, 0));
        }
        if (isRowSelected(r)) {
            const double rowHeight = std::max(1, list->sizeHintForRow(0));
            // The row about a third of the list's height below its top.
            const int first = MapView::whole(r - list->viewport()->height() / 3.0 / rowHeight);
            const int top = std::clamp(first, 0, listModel()->rows() - 1);
            list->scrollTo(listModel()->index(top, 0), QAbstractItemView::PositionAtTop);
        }
        // Emitted for each matching row, even one a toggle just deselected.
        emit showCache(cache, WindowTimer::ModeSingle);
    }
}

QString MainList::websiteAddressOf(const Geocache& cache)
{
    // The cache's own address is used trimmed; if it is blank, the address comes from ServiceHosts
    // by code.
    if (!cache.URL.trimmed().isEmpty())
        return cache.URL.trimmed();
    return ServiceHosts::cacheDetailsAddress(cache.gccode);
}
