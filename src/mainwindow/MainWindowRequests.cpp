// What other windows ask of the main window (MainWindowInterface).
#include "export/core/CacheGathering.h"
#include "mainwindow/CacheListModel.h"
#include "mainwindow/CacheListView.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/WindowTimer.h"
#include "map/core/MapView.h"
#include "records/Geocache.h"

#include <QLineEdit>
#include <QScrollBar>
#include <QTreeWidget>
#include <algorithm>

QList<GeocacheRef> MainWindow::listedCaches() const
{
    QList<GeocacheRef> out;
    const int rows = listModel()->rows();
    out.reserve(rows);
    for (int row = 0; row < rows; ++row)
        if (GeocacheRef c = cacheAtRow(row))
            out.append(c);
    return out;
}

std::vector<CacheGathering::ListedEntry> MainWindow::listedRowsToWrite() const
{
    std::vector<CacheGathering::ListedEntry> entries;
    const CacheListModel* model = listModel();
    entries.reserve(size_t(model->rows()));
    for (int row = model->rows() - 1; row >= 0; --row) {
        const int index = model->indexOf(row);
        if (index >= 0 && index < geocaches.size() && geocaches.isRead(index) && !geocaches.made(index))
            entries.push_back({nullptr, geocaches.rowid(index), geocaches.latitude(index), geocaches.longitude(index)});
        else if (GeocacheRef c = cacheAtRow(row))
            entries.push_back({std::move(c)});
    }
    return entries;
}

void MainWindow::showOnlyCaches(const QList<GeocacheRef>& caches)
{
    geocaches = caches;
    updateListBox();
    show();
    raise();
    activateWindow();
}

void MainWindow::selectCacheFromMap(const GeocacheRef& cache, bool toggle)
{
    for (int r = 0; r < listModel()->rows(); ++r) {
        if (cacheAtRow(r) != cache)
            continue;
        if (toggle) {
            setRowSelected(r, !isRowSelected(r));
        } else {
            Listbox1->clearSelection();
            setRowSelected(r, true);
            Listbox1->setCurrentIndex(listModel()->index(r, 0));
        }
        if (isRowSelected(r)) {
            const double rowHeight = std::max(1, Listbox1->sizeHintForRow(0));
            // The row about a third of the list's height below its top.
            const int first = MapView::whole(r - Listbox1->viewport()->height() / 3.0 / rowHeight);
            const int top = std::clamp(first, 0, listModel()->rows() - 1);
            Listbox1->scrollTo(listModel()->index(top, 0), QAbstractItemView::PositionAtTop);
        }
        m_details.showWhenLoaded(cache, WindowTimer::ModeSingle);
    }
}

QString MainWindow::currentLocationText() const
{
    return currentLocationField ? currentLocationField->text() : QString();
}

QString MainWindow::selectedUserListId() const
{
    if (!CacheListbox)
        return QString();
    const QList<QTreeWidgetItem*> items = CacheListbox->selectedItems();
    if (items.isEmpty() || CacheListbox->indexOfTopLevelItem(items.first()) <= 1)
        return QString();
    return items.first()->text(1);
}

QList<MainWindowInterface::UserList> MainWindow::userLists() const
{
    QList<UserList> lists;
    const int rows = CacheListbox ? CacheListbox->topLevelItemCount() : 0;
    // Below "Library" and "Last Import".
    for (int row = 2; row < rows; ++row) {
        const QTreeWidgetItem* item = CacheListbox->topLevelItem(row);
        lists.append({item->text(0), item->text(1)});
    }
    return lists;
}

QWidget* MainWindow::dialogParent() { return this; }
