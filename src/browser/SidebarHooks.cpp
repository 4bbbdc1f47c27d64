/*
 * Connects the sidebar's tree widget to the ListSidebar's CacheListbox_ handlers by acting as its
 * item delegate and as an event filter on both the widget and its viewport. Painting and editing
 * come through the delegate overrides. Keys, focus, mouse moves, drags and drops come through
 * eventFilter and viewportEvent. When a handler answers false, or the sidebar is gone, default
 * painting and Qt's own handling stay in place. The drop position is published as a widget
 * property only while a drop handler runs, and m_editorLentToMenus carries the editor's focus
 * state from eventFilter to focusChanged.
 */
#include "browser/SidebarHooks.h"

#include "browser/core/CacheDrag.h"
#include "browser/core/DroppedFiles.h"
#include "browser/ListCommands.h"
#include "browser/ListSidebar.h"
#include "platform/KeyNames.h"

#include <QApplication>
#include <QDropEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPaintEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QTreeWidget>

namespace {
// Widget property holding the drop point; it is set only for the length of one
// CacheListbox_DropObject call.
const char* const kDropPos = "trailvaultDropPos";
const char* const kInstalled = "trailvaultSidebarHooks";
// Qt's MIME type for rows dragged out of an item view, used to recognise the sidebar's own rows
// when a drop has no source widget.
const QString kItemData = QStringLiteral("application/x-qabstractitemmodeldatalist");
// Fixed row height; sizeHint and paintBelowRows both step by it, so the painted rows below the
// last line up with real rows.
constexpr int kRowHeight = 18;
}

void SidebarHooks::install(ListSidebar* sidebar)
{
    QTreeWidget* box = sidebar->sidebar();
    // The marker lives on the tree widget, so a second install for the same sidebar returns before
    // creating a second delegate and filter.
    if (box->property(kInstalled).toBool())
        return;
    box->setProperty(kInstalled, true);
    // The constructor makes the tree widget the delegate's QObject parent, so the widget owns and
    // deletes the hooks.
    auto* hooks = new SidebarHooks(sidebar);
    box->setItemDelegate(hooks);
    box->setAcceptDrops(true);
    // Drag and drop events are delivered to the viewport, so the viewport must accept drops as
    // well as the view.
    box->viewport()->setAcceptDrops(true);
    // Without tracking, MouseMove reaches the viewport filter only while a button is held.
    box->viewport()->setMouseTracking(true);
    box->viewport()->installEventFilter(hooks);
    // One object filters both widgets; eventFilter tells them apart by comparing watched with
    // m_box and m_viewport.
    box->installEventFilter(hooks);
}

SidebarHooks::SidebarHooks(ListSidebar* sidebar)
    : QStyledItemDelegate(sidebar->sidebar()), m_sidebar(sidebar), m_box(sidebar->sidebar()),
      m_viewport(sidebar->sidebar()->viewport())
{
    // Focus changes anywhere in the application are watched, so the end of an edit lent to the
    // menus can be seen; `this` as context drops the connection when the hooks are destroyed.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { focusChanged(now); });
}

SidebarHooks* SidebarHooks::of(const QTreeWidget* sidebar)
{
    // nullptr when the widget's delegate is not a SidebarHooks, as before install.
    return qobject_cast<SidebarHooks*>(sidebar->itemDelegate());
}

std::optional<QPoint> SidebarHooks::dropPosition(const QTreeWidget* sidebar)
{
    // Outside a drop the property holds an invalid QVariant, because handleDrop clears it right
    // after the handler returns.
    const QVariant v = sidebar->property(kDropPos);
    if (!v.isValid())
        return std::nullopt;
    return v.toPoint();
}

int SidebarHooks::rowAt(const QTreeWidget* sidebar, const QPoint& viewportPos)
{
    if (viewportPos.y() < 0)
        return -1;
    QTreeWidgetItem* item = sidebar->itemAt(viewportPos);
    if (!item)
        return -1;
    // -1 also when the item under the point is not a top-level item.
    return sidebar->indexOfTopLevelItem(item);
}

QSize SidebarHooks::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize s = QStyledItemDelegate::sizeHint(option, index);
    s.setHeight(kRowHeight);
    return s;
}

void SidebarHooks::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QRect cell = option.rect;
    painter->save();
    painter->setClipRect(cell);
    // Handlers paint in cell-local coordinates: the cell's top-left becomes (0,0), and the clip
    // keeps them inside the cell.
    painter->translate(cell.topLeft());
    if (!m_sidebar || !m_sidebar->CacheListbox_CellBackgroundPaint(*painter, index.row(), index.column()))
        painter->fillRect(QRect(QPoint(0, 0), cell.size()), option.palette.base());
    painter->setPen(option.palette.color(QPalette::Text));
    painter->setFont(option.font);
    // Handlers draw text with a 4 px left inset. The fallback uses the same inset and leaves 2 px
    // on the right: in a 100 px cell the text runs from x 4 with a width of 94.
    if (!m_sidebar || !m_sidebar->CacheListbox_CellTextPaint(*painter, index.row(), index.column(), 4, 0)) {
        const QString text = index.data(Qt::DisplayRole).toString();
        const QRect area(4, 0, cell.width() - 6, cell.height());
        painter->drawText(area, Qt::AlignLeft | Qt::AlignVCenter,
                          QFontMetrics(option.font).elidedText(text, Qt::ElideRight, area.width()));
    }
    painter->restore();
}

QWidget* SidebarHooks::createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    // createEditor is const, so these members are mutable. The editor and its cell are kept so its
    // key events can be reported with the row and column.
    m_editor = editor;
    m_editorLentToMenus = false;
    m_editRow = index.row();
    m_editColumn = index.column();
    if (m_sidebar)
        m_sidebar->CacheListbox_CellGotFocus(index.row(), index.column());
    return editor;
}

bool SidebarHooks::eventFilter(QObject* watched, QEvent* e)
{
    if (!m_sidebar)
        return false;
    if (watched == m_editor && m_editor && e->type() == QEvent::KeyPress) {
        // Key text goes to the handler; true swallows the key, so the editor never sees it.
        if (m_sidebar->CacheListbox_CellKeyDown(m_editRow, m_editColumn, KeyNames::keyText(static_cast<QKeyEvent*>(e))))
            return true;
    }
    if (watched == m_editor && m_editor && (e->type() == QEvent::FocusOut || e->type() == QEvent::FocusIn)) {
        // The menu bar or a menu takes the focus (Alt+E, a click on the bar):
        // the edit is not over, the Edit menu's items act on the editor.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(e)->reason();
        // A FocusIn, or a focus loss for any other reason, clears the flag.
        m_editorLentToMenus = e->type() == QEvent::FocusOut
            && (reason == Qt::MenuBarFocusReason || reason == Qt::PopupFocusReason);
        // Returning before the base filter skips its focus-out handling, which would commit and
        // close the editor.
        if (m_editorLentToMenus)
            return false;
    }
    if (watched == m_box && e->type() == QEvent::FocusIn) {
        m_sidebar->CacheListbox_GotFocus();
        return false;
    }
    if (watched == m_viewport)
        return viewportEvent(e);
    // Events for the editor go on to the base filter, which handles Tab, Escape and focus-out for
    // the edit.
    if (watched != m_box)
        return QStyledItemDelegate::eventFilter(watched, e);
    return false;
}

void SidebarHooks::focusChanged(QWidget* now)
{
    // The edit is ended only when the flag is set and the focus lands on a widget that is neither
    // the editor nor a menu or menu bar.
    if (!m_sidebar || !m_editor || !m_editorLentToMenus || !now || now == m_editor || qobject_cast<QMenuBar*>(now)
        || qobject_cast<QMenu*>(now))
        return;
    // The focus went on from the menus to another control: the edit ends
    // there, as when the editor loses the focus to it.
    m_editorLentToMenus = false;
    // Commit and then close, the same pair the base delegate emits when an editor loses focus.
    emit commitData(m_editor);
    emit closeEditor(m_editor, QAbstractItemDelegate::NoHint);
}

bool SidebarHooks::viewportEvent(QEvent* e)
{
    switch (e->type()) {
    case QEvent::MouseMove: {
        // Position in viewport coordinates, passed on as plain x and y.
        const QPoint p = static_cast<QMouseEvent*>(e)->position().toPoint();
        m_sidebar->CacheListbox_MouseMove(p.x(), p.y());
        return false;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* de = static_cast<QDragMoveEvent*>(e);
        const QMimeData* data = de->mimeData();
        // Returning false lets the view's own drag handling show the insertion point for a moved
        // row.
        if (de->source() == m_box)
            return false;  // a row being reordered: the list shows where it goes
        const bool caches = data->hasFormat(CacheDrag::mimeType());
        const bool files = DroppedFiles::hasImportable(data);
        if (caches || files) {
            de->setDropAction(Qt::CopyAction);
            de->accept();
        } else {
            de->ignore();
        }
        // Returning true keeps the view from handling the event itself, so the accept or ignore
        // chosen here stands.
        return true;
    }
    case QEvent::Drop:
        return handleDrop(static_cast<QDropEvent*>(e));
    case QEvent::Paint:
        paintBelowRows(static_cast<QPaintEvent*>(e)->rect());
        return false;  // the rows themselves are painted by the view after this
    default:
        return false;
    }
}

void SidebarHooks::paintBelowRows(const QRect& area)
{
    // The row positions below the last row get the rows' background too, so
    // the sidebar's colour runs down to its bottom edge.
    const int count = m_box->topLevelItemCount();
    int top = 0;
    if (count > 0)
        top = m_box->visualItemRect(m_box->topLevelItem(count - 1)).bottom() + 1;
    const int width = m_viewport->width();
    // Nothing to paint when the rows already reach the bottom, or when the dirty area ends above
    // the first extra row.
    if (top >= m_viewport->height() || top > area.bottom())
        return;
    QPainter painter(m_viewport);
    // Row indices continue from count, so the background handler sees positions 3, 4, … after
    // three rows and can keep any per-row colouring going.
    for (int row = count; top <= area.bottom() && top < m_viewport->height(); ++row, top += kRowHeight) {
        const QRect cell(0, top, width, kRowHeight);
        if (!cell.intersects(area))
            continue;
        painter.save();
        painter.setClipRect(cell);
        painter.translate(cell.topLeft());
        if (!m_sidebar->CacheListbox_CellBackgroundPaint(painter, row, 0))
            painter.fillRect(QRect(QPoint(0, 0), cell.size()), m_box->palette().base());
        painter.restore();
    }
}

bool SidebarHooks::handleDrop(QDropEvent* de)
{
    if (!m_sidebar)
        return false;
    const QMimeData* data = de->mimeData();
    const QPoint pos = de->position().toPoint();
    // The drop is a reorder when the drag came from this view, or when it has no source widget but
    // carries item-view row data.
    if (de->source() == m_box || (!de->source() && data->hasFormat(kItemData))) {
        reorder(pos);
        // The row has moved already. The sidebar drags its rows as a move,
        // and a view whose drag ends as a move removes the dragged row:
        // the drag must end as nothing at all.
        de->setDropAction(Qt::IgnoreAction);
        de->accept();
        return true;
    }
    // Set around the call so that dropPosition answers inside the handler and nowhere else.
    m_box->setProperty(kDropPos, pos);
    m_sidebar->CacheListbox_DropObject(data, int(de->dropAction()));
    m_box->setProperty(kDropPos, QVariant());
    de->setDropAction(Qt::CopyAction);
    de->accept();
    return true;
}

void SidebarHooks::reorder(const QPoint& pos)
{
    QTreeWidgetItem* moving = m_box->currentItem();
    // Only the current item is moved, and only while it is selected.
    if (!moving || !moving->isSelected())
        return;
    const int from = m_box->indexOfTopLevelItem(moving);
    int insertBefore = m_box->topLevelItemCount();
    if (QTreeWidgetItem* over = m_box->itemAt(pos)) {
        const QRect r = m_box->visualItemRect(over);
        // Upper half of a row inserts before it, lower half after it. With rows 0–4, moving row 1
        // onto the lower half of row 3 gives insertBefore 4.
        insertBefore = m_box->indexOfTopLevelItem(over) + (pos.y() >= r.center().y() ? 1 : 0);
    }
    // Taking the row out first shifts later indices down by one, so that example ends at
    // newPosition 3.
    const int newPosition = insertBefore > from ? insertBefore - 1 : insertBefore;
    // A true answer means the handler did the reorder itself, and the widget is left alone.
    if (newPosition == from || m_sidebar->CacheListbox_DragReorderRows(newPosition, -1))
        return;
    // Signals are blocked so the take, insert and reselect do not reach the sidebar as selection
    // changes.
    const QSignalBlocker block(m_box);
    m_box->takeTopLevelItem(from);
    m_box->insertTopLevelItem(newPosition, moving);
    m_box->setCurrentItem(moving);
    moving->setSelected(true);
    // The viewport is repainted explicitly, because the blocked signals would otherwise leave the
    // old order shown.
    m_box->viewport()->update();
}
