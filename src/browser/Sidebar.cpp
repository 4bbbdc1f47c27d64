// The sidebar of cache lists: "Library", "Last Import" and the user's lists
// of table cachelist, with their hidden ids in column 1.
#include "browser/ListCommands.h"
#include "browser/SidebarHooks.h"
#include "browser/core/CacheDrag.h"
#include "browser/core/CacheListMembership.h"
#include "browser/core/CacheListTable.h"
#include "mainwindow/CacheListModel.h"
#include "mainwindow/CacheListView.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/WindowTimer.h"
#include "platform/Database.h"
#include "platform/Notifier.h"
#include "records/Global_variables.h"

#include <QCursor>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTreeWidget>

namespace gv = Global_variables;

namespace {

// Appends a row after the existing ones, with the name in column 0 and the hidden id in column 1.
// The row can be renamed and dragged but is not a drop target. The box takes ownership of the
// item.
QTreeWidgetItem* addListRow(QTreeWidget* box, const CacheListRow& list)
{
    auto* item = new QTreeWidgetItem(QStringList{list.name, list.id});
    item->setToolTip(0, list.name);  // the row may cut a long name
    item->setFlags((item->flags() | Qt::ItemIsEditable | Qt::ItemIsDragEnabled) & ~Qt::ItemIsDropEnabled);
    box->addTopLevelItem(item);
    return item;
}

// Index of the first selected top-level row, or -1 when nothing is selected.
int selectedRow(const QTreeWidget* box)
{
    const QList<QTreeWidgetItem*> items = box->selectedItems();
    return items.isEmpty() ? -1 : box->indexOfTopLevelItem(items.first());
}

}  // namespace

// The blocker lasts for the whole setup, so neither the flag changes nor the appended lists run
// the box's change handler.
void MainWindow::CacheListbox_Open()
{
    SidebarHooks::install(this);
    const QSignalBlocker block(CacheListbox);
    // The row < 2 bound keeps the two fixed rows fixed, and covers a box that holds fewer than two
    // rows.
    for (int row = 0; row < CacheListbox->topLevelItemCount() && row < 2; ++row) {
        QTreeWidgetItem* item = CacheListbox->topLevelItem(row);
        item->setFlags(item->flags() & ~(Qt::ItemIsEditable | Qt::ItemIsDropEnabled));
    }
    // "Last Import" gets the id "0"; "Library" keeps whatever text its column 1 already has.
    if (QTreeWidgetItem* lastImport = CacheListbox->topLevelItem(1))
        lastImport->setText(1, QStringLiteral("0"));
    if (!gv::theDatabase)
        return;
    // A library without table cachelist shows only the two fixed rows.
    if (const auto lists = CacheListTable::readLists(*gv::theDatabase))
        for (const CacheListRow& list : *lists)
            addListRow(CacheListbox, list);
}

// The clip rectangle serves as the cell. A selected row is filled blue except for a 2-pixel strip
// along its bottom; every other row is filled grey.
bool MainWindow::CacheListbox_CellBackgroundPaint(QPainter& g, int row, int)
{
    const QRect cell = g.clipBoundingRect().toAlignedRect();
    QTreeWidgetItem* item = CacheListbox->topLevelItem(row);
    if (item && item->isSelected())
        g.fillRect(QRect(cell.left(), cell.top(), cell.width(), cell.height() - 2), QColor(62, 128, 225));
    else
        g.fillRect(cell, QColor(208, 214, 226));
    return true;
}

// Only switches the pen to white for a selected row. It returns false in every case.
bool MainWindow::CacheListbox_CellTextPaint(QPainter& g, int row, int, int, int)
{
    QTreeWidgetItem* item = CacheListbox->topLevelItem(row);
    if (item && item->isSelected())
        g.setPen(QColor(255, 255, 255));
    return false;
}

// The delete button is enabled only for user lists (row 2 onward); a -1 from no selection also
// disables it. The viewport is repainted so the painted colours follow the new selection.
void MainWindow::CacheListbox_Change()
{
    Listbox1->scrollToTop();
    BevelButton2->setEnabled(selectedRow(CacheListbox) >= 2);
    CacheListbox->viewport()->update();
    updateList();
}

void MainWindow::newCachList()
{
    if (!gv::theDatabase)
        return;
    // An empty result means creation failed. The message uses the library's own error text when
    // one is set, and a generic text otherwise.
    const std::optional<CacheListRow> list = CacheListTable::newCachList(*gv::theDatabase);
    if (!list) {
        // Neither a free row nor a table to put it in: nothing is shown.
        beepAndMessage(gv::theDatabase->error() ? gv::theDatabase->errorText()
                                                 : QStringLiteral("Unable to create a cache list."));
        return;
    }
    const QSignalBlocker block(CacheListbox);
    addListRow(CacheListbox, *list);
}

void MainWindow::BevelButton1_Action() { newCachList(); }

void MainWindow::BevelButton2_Action()
{
    const int k = selectedRow(CacheListbox);
    // The two fixed rows, and no selection (-1), are never deleted.
    if (k < 2 || !gv::theDatabase)
        return;
    const QString listId = CacheListbox->topLevelItem(k)->text(1);
    // If the table refuses the deletion, the sidebar keeps its row.
    if (!CacheListTable::deleteList(*gv::theDatabase, listId))
        return;
    {
        const QSignalBlocker block(CacheListbox);
        delete CacheListbox->takeTopLevelItem(k);
        // The row below takes the deleted row's place, or the new last row when the deleted one
        // was last. For example, deleting row 3 of 4 leaves 3 rows, so next = min(3, 2) = 2. Rows
        // 0 and 1 always remain, so next is at least 1.
        const int next = std::min(k, CacheListbox->topLevelItemCount() - 1);
        CacheListbox->setCurrentItem(CacheListbox->topLevelItem(next));
        CacheListbox->topLevelItem(next)->setSelected(true);
    }
    // The row that takes the deleted one's place is a new selection.
    CacheListbox_Change();
}

void MainWindow::CacheListbox_CellGotFocus(int row, int column)
{
    // Remembered when editing starts, so that a name left empty can be put back.
    if (QTreeWidgetItem* item = CacheListbox->topLevelItem(row))
        oldCacheListName = item->text(column);
}

bool MainWindow::CacheListbox_CellKeyDown(int, int, const QString& key)
{
    if (key != QLatin1String("\r"))
        return false;
    // Taking the focus ends the edit, and the new name is stored.
    CacheListbox->setFocus(Qt::OtherFocusReason);
    return true;
}

void MainWindow::CacheListbox_CellLostFocus(int row, int column)
{
    QTreeWidgetItem* item = CacheListbox->topLevelItem(row);
    // Only a user list's name column is stored; the fixed rows and the id column are ignored.
    if (!item || row < 2 || column != 0)
        return;
    // An empty name is replaced by the old one and is not stored.
    if (item->text(0).isEmpty()) {
        const QSignalBlocker block(CacheListbox);
        item->setText(0, oldCacheListName);
        return;
    }
    {
        const QSignalBlocker block(CacheListbox);
        item->setToolTip(0, item->text(0));
    }
    if (gv::theDatabase)
        CacheListTable::renameList(*gv::theDatabase, item->text(1), item->text(0));
}

bool MainWindow::CacheListbox_DragReorderRows(int newPosition, int)
{
    const int dragged = selectedRow(CacheListbox);
    // A drag from or to one of the two fixed rows returns true. Any other drag restarts the
    // single-shot order timer, and the order is stored when it fires.
    if (dragged <= 1 || newPosition <= 1)
        return true;
    updateOrderTimer->setMode(WindowTimer::ModeOff);
    updateOrderTimer->setMode(WindowTimer::ModeSingle);
    return false;
}

void MainWindow::updateOrderTimer_Action()
{
    if (!gv::theDatabase)
        return;
    // The sidebar's user rows in their order; the table refuses an order
    // that is not of the lists it holds.
    QList<CacheListRow> order;
    // Rows 0 and 1 are left out; each user row gives its id and its name.
    for (int row = 2; row < CacheListbox->topLevelItemCount(); ++row) {
        const QTreeWidgetItem* item = CacheListbox->topLevelItem(row);
        order.append({item->text(1), item->text(0)});
    }
    CacheListTable::storeOrder(*gv::theDatabase, order);
}

bool MainWindow::CacheListbox_DropObject(const QMimeData* data, int)
{
    QPoint pos;
    // The hooks' drop position is used when they have one; otherwise the cursor's current position
    // is mapped into the viewport.
    if (const std::optional<QPoint> p = SidebarHooks::dropPosition(CacheListbox))
        pos = *p;
    else
        pos = CacheListbox->viewport()->mapFromGlobal(QCursor::pos());
    const int row = SidebarHooks::rowAt(CacheListbox, pos);
    // "Last Import", below the last row or above the first: nothing at all.
    if (row != 0 && row < 2)
        return false;
    QTreeWidgetItem* target = CacheListbox->topLevelItem(row);
    // A drop on "Library" uses an empty list id.
    const QString listId = row == 0 ? QString() : target->text(1);

    // Dragged caches are stored only into user lists. A transaction is begun only when none is
    // open, and commit runs in either case.
    if (row >= 2 && data && data->hasFormat(CacheDrag::mimeType()) && gv::theDatabase) {
        // The main list's selection says which caches are meant; one commit.
        if (!gv::theDatabase->inTransaction())
            gv::theDatabase->begin();
        for (int r = 0; r < listModel()->rows(); ++r) {
            if (!isRowSelected(r))
                continue;
            if (const GeocacheRef cache = cacheAtRow(r))
                CacheListMembership::storeInList(*gv::theDatabase, *cache, listId);
        }
        gv::theDatabase->commit();
    }
    // Dropped files are imported for every drop that passed the row check, with the list id of the
    // target row.
    ListCommands::importFiles(this, ListCommands::droppedFiles(data), listId);
    // Once existing() no longer returns this window, target is left untouched.
    if (MainWindow::existing() != this)
        return true;

    // The drop target becomes the selected row, unless it is selected already.
    if (!target->isSelected()) {
        CacheListbox->setCurrentItem(target);
        target->setSelected(true);
    }
    return true;
}

// Every mouse move over the box sets the arrow cursor.
void MainWindow::CacheListbox_MouseMove(int, int) { CacheListbox->viewport()->setCursor(Qt::ArrowCursor); }

void MainWindow::CacheListbox_GotFocus()
{
    // Keys go to the main list; only an in-place edit keeps them here.
    Listbox1->setFocus(Qt::OtherFocusReason);
}

void MainWindow::addtoCacheList(const GeocacheRef& cache, const QString& listId)
{
    // A null cache is ignored.
    if (cache)
        CacheListMembership::addtoCacheList(*cache, listId);
}

void MainWindow::removeFromCacheList(const GeocacheRef& cache, const QString& listId)
{
    if (cache)
        CacheListMembership::removeFromCacheList(*cache, listId);
}

void MainWindow::removeAllFromCachlist(const QString& listId)
{
    // Without an open library, nothing is removed.
    if (gv::theDatabase)
        CacheListMembership::removeAllFromCachlist(*gv::theDatabase, listId);
}
