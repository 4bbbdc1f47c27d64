/*
 * Drives the cache-list sidebar, where rows 0 and 1 are fixed ("Library", "Last Import") and rows
 * 2 and on mirror table cachelist, with each list's id in column 1. attach hands over the widgets
 * first, then CacheListbox_Open fills the rows. The "+" and "-" buttons, in-place renames and drag
 * reorders each write through CacheListTable, and most row changes happen under a QSignalBlocker
 * so the sidebar's own edits raise no change events. A reorder only arms the window's one-shot
 * timer, whose action stores the whole order and, on a reported failure, rebuilds rows 2 and on
 * from the table. Drops store the main list's selected caches in the target list and pass dropped
 * files on through filesDropped.
 */
#include "browser/ListSidebar.h"

#include "browser/ListCommands.h"
#include "browser/SidebarHooks.h"
#include "browser/core/CacheDrag.h"
#include "browser/core/CacheListMembership.h"
#include "browser/core/CacheListTable.h"
#include "mainwindow/MainWindowInterface.h"
#include "mainwindow/WindowTimer.h"
#include "platform/Database.h"
#include "platform/Notifier.h"
#include "records/Global_variables.h"
#include "storage/WriteAction.h"

#include <QCursor>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>

#include <algorithm>

namespace gv = Global_variables;

namespace {

// Rows are editable and draggable but not drop targets, so a dragged list can't be nested under
// another row.
QTreeWidgetItem* addListRow(QTreeWidget* box, const CacheListRow& list)
{
    auto* item = new QTreeWidgetItem(QStringList{list.name, list.id});
    item->setToolTip(0, list.name);  // the row may cut a long name
    item->setFlags((item->flags() | Qt::ItemIsEditable | Qt::ItemIsDragEnabled) & ~Qt::ItemIsDropEnabled);
    box->addTopLevelItem(item);
    return item;
}

// Gives the index of the first item selectedItems returns, or -1 when nothing is selected.
int selectedRowOf(const QTreeWidget* box)
{
    const QList<QTreeWidgetItem*> items = box->selectedItems();
    return items.isEmpty() ? -1 : box->indexOfTopLevelItem(items.first());
}

}  // namespace

ListSidebar::ListSidebar(MainWindowInterface& window) : m_window(window) {}

// The event handlers use m_box, m_removeButton and m_orderTimer without checking for null, so
// attach must run before any of them; only the queries fall back to -1, "" or an empty list on a
// null sidebar.
void ListSidebar::attach(QTreeWidget* sidebar, QPushButton* removeButton, WindowTimer* orderTimer)
{
    m_box = sidebar;
    m_removeButton = removeButton;
    m_orderTimer = orderTimer;
}

int ListSidebar::selectedRow() const { return m_box ? selectedRowOf(m_box) : -1; }

// A row of -1 gives "", the same text as Library's id; callers tell the two apart with
// selectedRow.
QString ListSidebar::selectedListId() const
{
    const int row = selectedRow();
    return row < 0 ? QString() : m_box->topLevelItem(row)->text(1);
}

// Row 0 ("") and row 1 ("0") both give "" here; row 3, for example, gives its list's id.
QString ListSidebar::selectedUserListId() const { return selectedRow() > 1 ? selectedListId() : QString(); }

QString ListSidebar::currentUserListId() const
{
    QTreeWidgetItem* item = m_box ? m_box->currentItem() : nullptr;
    // The current item can be unselected, so both conditions are needed before its id counts as a
    // drop target.
    if (item && item->isSelected() && m_box->indexOfTopLevelItem(item) > 1)
        return item->text(1);
    return QString();
}

QList<MainWindowInterface::UserList> ListSidebar::userLists() const
{
    QList<MainWindowInterface::UserList> lists;
    const int rows = m_box ? m_box->topLevelItemCount() : 0;
    // Below "Library" and "Last Import".
    for (int row = 2; row < rows; ++row) {
        const QTreeWidgetItem* item = m_box->topLevelItem(row);
        lists.append({item->text(0), item->text(1)});
    }
    return lists;
}

void ListSidebar::setSelectedCaches(std::function<QList<GeocacheRef>()> selectedCaches)
{
    m_selectedCaches = std::move(selectedCaches);
}

// Runs once the widgets are attached; the blocker keeps the flag and text changes below from
// reaching the change handler.
void ListSidebar::CacheListbox_Open()
{
    SidebarHooks::install(this);
    const QSignalBlocker block(m_box);
    // The fixed rows lose editing and drop, so they can't be renamed or take a dragged row; the
    // row < 2 bound also covers a sidebar with fewer rows.
    for (int row = 0; row < m_box->topLevelItemCount() && row < 2; ++row) {
        QTreeWidgetItem* item = m_box->topLevelItem(row);
        item->setFlags(item->flags() & ~(Qt::ItemIsEditable | Qt::ItemIsDropEnabled));
    }
    // Last Import's id becomes "0" so selectedListId tells it apart from Library's "".
    if (QTreeWidgetItem* lastImport = m_box->topLevelItem(1))
        lastImport->setText(1, QStringLiteral("0"));
    if (!gv::theDatabase)
        return;
    // A library without table cachelist shows only the two fixed rows.
    if (const auto lists = CacheListTable::readLists(*gv::theDatabase))
        for (const CacheListRow& list : *lists)
            addListRow(m_box, list);
}

bool ListSidebar::CacheListbox_CellBackgroundPaint(QPainter& g, int row, int)
{
    // The clip rectangle gives the cell; a selected 200×24 cell gets a 200×22 blue fill, leaving
    // its bottom 2 pixels unpainted.
    const QRect cell = g.clipBoundingRect().toAlignedRect();
    QTreeWidgetItem* item = m_box->topLevelItem(row);
    if (item && item->isSelected())
        g.fillRect(QRect(cell.left(), cell.top(), cell.width(), cell.height() - 2), QColor(62, 128, 225));
    else
        g.fillRect(cell, QColor(208, 214, 226));
    return true;
}

bool ListSidebar::CacheListbox_CellTextPaint(QPainter& g, int row, int, int, int)
{
    QTreeWidgetItem* item = m_box->topLevelItem(row);
    if (item && item->isSelected())
        g.setPen(QColor(255, 255, 255));
    return false;
}

bool ListSidebar::keepRowSelected()
{
    // An empty selection with a current item is the only case restored; a current item exists to
    // be reselected, and a non-empty selection needs nothing.
    if (!m_box->selectedItems().isEmpty() || !m_box->currentItem())
        return false;
    m_box->currentItem()->setSelected(true);
    return true;
}

void ListSidebar::CacheListbox_Change()
{
    // "-" is enabled only on user rows (index 2 and up), since the fixed rows are never deleted.
    m_removeButton->setEnabled(selectedRowOf(m_box) >= 2);
    // The background and text painters read the selection, so the whole viewport is repainted on
    // each change.
    m_box->viewport()->update();
    emit listSelected();
}

void ListSidebar::newCachList()
{
    if (!gv::theDatabase)
        return;
    const std::optional<CacheListRow> list = CacheListTable::newCachList(*gv::theDatabase);
    if (!list) {
        // Neither a free row nor a table to put it in: nothing is shown. A
        // failed statement has been reported already.
        if (!gv::theDatabase->actionFailed())
            beepAndMessage(QStringLiteral("Unable to create a cache list."));
        return;
    }
    const QSignalBlocker block(m_box);
    // The new row is added unselected, and the blocker keeps it from counting as a selection
    // change.
    addListRow(m_box, *list);
}

void ListSidebar::BevelButton1_Action() { newCachList(); }

void ListSidebar::BevelButton2_Action()
{
    const int k = selectedRowOf(m_box);
    if (k < 2 || !gv::theDatabase)
        return;
    const QString listId = m_box->topLevelItem(k)->text(1);
    // The row is removed only after the table has dropped the list, so sidebar and table stay in
    // step.
    if (!CacheListTable::deleteList(*gv::theDatabase, listId))
        return;
    {
        const QSignalBlocker block(m_box);
        delete m_box->takeTopLevelItem(k);
        // Rows 0 and 1 always remain, so next is at least 1; deleting row 2 of three rows gives
        // min(2, 1) = 1, which selects Last Import.
        const int next = std::min(k, m_box->topLevelItemCount() - 1);
        m_box->setCurrentItem(m_box->topLevelItem(next));
        m_box->topLevelItem(next)->setSelected(true);
    }
    // The row that takes the deleted one's place is a new selection.
    CacheListbox_Change();
}

void ListSidebar::CacheListbox_CellGotFocus(int row, int column)
{
    if (QTreeWidgetItem* item = m_box->topLevelItem(row))
        oldCacheListName = item->text(column);
}

bool ListSidebar::CacheListbox_CellKeyDown(int, int, const QString& key)
{
    // Only Return is acted on; any other key returns false and is left to the edit.
    if (key != QLatin1String("\r"))
        return false;
    // Taking the focus ends the edit, and the new name is stored.
    m_box->setFocus(Qt::OtherFocusReason);
    return true;
}

void ListSidebar::CacheListbox_CellLostFocus(int row, int column)
{
    QTreeWidgetItem* item = m_box->topLevelItem(row);
    // Only column 0 of user rows is renamed; fixed rows and the id column are ignored.
    if (!item || row < 2 || column != 0)
        return;
    // An emptied name reverts without touching the table.
    if (item->text(0).isEmpty()) {
        const QSignalBlocker block(m_box);
        item->setText(0, oldCacheListName);
        return;
    }
    {
        const QSignalBlocker block(m_box);
        item->setToolTip(0, item->text(0));
    }
    if (!gv::theDatabase)
        return;
    // A false result with no failed statement leaves the row as typed; only a reported failure
    // puts the old name back.
    if (!CacheListTable::renameList(*gv::theDatabase, item->text(1), item->text(0))
        && gv::theDatabase->actionFailed()) {
        // The user was told the list keeps its former name: so does its row.
        const QSignalBlocker block(m_box);
        item->setText(0, oldCacheListName);
        item->setToolTip(0, oldCacheListName);
    }
}

bool ListSidebar::CacheListbox_DragReorderRows(int newPosition, int)
{
    const int dragged = selectedRowOf(m_box);
    // A fixed row being dragged, or a target at row 1 or above, returns true without arming the
    // timer.
    if (dragged <= 1 || newPosition <= 1)
        return true;
    // Switching the timer off before single mode starts the one-shot afresh on each reorder, so a
    // run of drags is stored once.
    m_orderTimer->setMode(WindowTimer::ModeOff);
    m_orderTimer->setMode(WindowTimer::ModeSingle);
    return false;
}

void ListSidebar::updateOrderTimer_Action()
{
    if (!gv::theDatabase)
        return;
    // The sidebar's user rows in their order; the table refuses an order
    // that is not of the lists it holds.
    QList<CacheListRow> order;
    // Rows are read as id, name pairs from row 2 down, in their current visual order.
    for (int row = 2; row < m_box->topLevelItemCount(); ++row) {
        const QTreeWidgetItem* item = m_box->topLevelItem(row);
        order.append({item->text(1), item->text(0)});
    }
    if (!CacheListTable::storeOrder(*gv::theDatabase, order) && gv::theDatabase->actionFailed())
        showStoredLists();  // the user was told the lists keep their former order
}

void ListSidebar::showStoredLists()
{
    // Reached only with a database; if the table can't be read, the rows stay as they are.
    const std::optional<QList<CacheListRow>> lists = CacheListTable::readLists(*gv::theDatabase);
    if (!lists)
        return;
    // The same list stays selected, so the main list goes on showing it.
    const QString selectedId = selectedUserListId();
    const QSignalBlocker block(m_box);
    // Deleting at index 2 repeatedly removes every user row and keeps the two fixed rows.
    while (m_box->topLevelItemCount() > 2)
        delete m_box->takeTopLevelItem(2);
    for (const CacheListRow& list : *lists) {
        QTreeWidgetItem* item = addListRow(m_box, list);
        if (!selectedId.isEmpty() && list.id == selectedId) {
            m_box->setCurrentItem(item);
            item->setSelected(true);
        }
    }
    m_box->viewport()->update();
}

bool ListSidebar::CacheListbox_DropObject(const QMimeData* data, int)
{
    QPoint pos;
    // The position from SidebarHooks is preferred; otherwise the global cursor position is mapped
    // into the viewport.
    if (const std::optional<QPoint> p = SidebarHooks::dropPosition(m_box))
        pos = *p;
    else
        pos = m_box->viewport()->mapFromGlobal(QCursor::pos());
    const int row = SidebarHooks::rowAt(m_box, pos);
    // "Last Import", below the last row or above the first: nothing at all.
    if (row != 0 && row < 2)
        return false;
    QTreeWidgetItem* target = m_box->topLevelItem(row);
    // A drop on Library gives an empty id, so its files go to no user list and no caches are
    // stored.
    const QString listId = row == 0 ? QString() : target->text(1);

    // Caches are stored only for user rows and only for a drag carrying CacheDrag's format;
    // without a query set, no caches are stored.
    if (row >= 2 && data && data->hasFormat(CacheDrag::mimeType()) && gv::theDatabase) {
        // The main list's selection says which caches are meant; one commit
        // for all of them, or none.
        WriteAction action(*gv::theDatabase);
        const QList<GeocacheRef> caches = m_selectedCaches ? m_selectedCaches() : QList<GeocacheRef>();
        QList<QStringList> before;
        for (const GeocacheRef& cache : caches) {
            // Each cache's in-memory list membership is saved before writing, so it can be put
            // back if the commit fails.
            before.append(cache->cacheList);
            // After the first failure, the remaining stores are skipped, and the whole action
            // fails as one.
            if (!action.failed())
                CacheListMembership::storeInList(*gv::theDatabase, *cache, listId);
        }
        if (!action.finish(QStringLiteral("no cache was added to the list")))
            for (qsizetype i = 0; i < caches.size(); ++i)
                caches.at(i)->cacheList = before.at(i);  // as stored
    }
    const QStringList files = ListCommands::droppedFiles(data);
    if (!files.isEmpty())
        emit filesDropped(files, listId);
    // The window closed during an import (Open Library): its sidebar is done
    // with.
    if (MainWindowInterface::current() != &m_window)
        return true;

    // The row dropped on becomes the selected one if it isn't already.
    if (!target->isSelected()) {
        m_box->setCurrentItem(target);
        target->setSelected(true);
    }
    return true;
}

// Runs on every mouse move, so the sidebar always shows the arrow cursor.
void ListSidebar::CacheListbox_MouseMove(int, int) { m_box->viewport()->setCursor(Qt::ArrowCursor); }

void ListSidebar::CacheListbox_GotFocus()
{
    // Keys go to the main list; only an in-place edit keeps them here.
    emit focusPassedOn();
}
