#include "mainwindow/CacheListView.h"

#include "mainwindow/CacheListModel.h"
#include "platform/KeyNames.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>

CacheListView::CacheListView(QWidget* parent) : QTreeView(parent), m_model(new CacheListModel(this))
{
    setModel(m_model);
    setItemDelegate(new CacheListDelegate(this));
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Where the list gives up width for the details panel on a small screen,
    // the columns at its right end lie beyond its edge: a scroll bar then
    // brings them into view. At its usual widths the columns fit and none shows.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::CopyAction);
    setIconSize(QSize(16, 16));
    setSortingEnabled(true);
    header()->setSectionsMovable(false);
    header()->setStretchLastSection(false);
    header()->setSortIndicatorShown(true);
    header()->setHighlightSections(false);
    hideColumn(CacheListModel::IndexColumn);
    // Once another control takes the focus, the menus no longer hold it for the list.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && now != this && !qobject_cast<QMenuBar*>(now) && !qobject_cast<QMenu*>(now))
            m_focusLentToMenus = false;
    });
    m_model->setColumnAlignment(CacheListModel::FoundColumn, Qt::AlignCenter);
    for (int c = CacheListModel::DistanceColumn; c <= CacheListModel::TerrainColumn; ++c)
        m_model->setColumnAlignment(c, Qt::AlignCenter);
}

void CacheListView::setColumnWidths(const QList<int>& fixedWidths)
{
    for (int c = 0; c < fixedWidths.size() && c < CacheListModel::VisibleColumns; ++c) {
        if (fixedWidths[c] < 0) {
            header()->setSectionResizeMode(c, QHeaderView::Stretch);
        } else {
            header()->setSectionResizeMode(c, QHeaderView::Fixed);
            header()->resizeSection(c, fixedWidths[c]);
        }
    }
}

void CacheListView::keyPressEvent(QKeyEvent* e)
{
    if (onKeyDown && onKeyDown(KeyNames::keyText(e)))
        return;
    // The list copies nothing (its Copy item stays off); the view would
    // otherwise put the current cell's text on the clipboard.
    if (e->matches(QKeySequence::Copy)) {
        e->ignore();
        return;
    }
    QTreeView::keyPressEvent(e);
}

void CacheListView::mousePressEvent(QMouseEvent* e)
{
    const QPoint pt = e->position().toPoint();
    if (onMouseDown && onMouseDown(pt.x(), pt.y()))
        return;
    QTreeView::mousePressEvent(e);
}

void CacheListView::dragEnterEvent(QDragEnterEvent* e)
{
    // The view takes any drag of a type the model names as it enters; the
    // model decides on the content (a lone text file is no import).
    if (!m_model->canDropMimeData(e->mimeData(), e->dropAction(), -1, -1, QModelIndex())) {
        e->ignore();
        return;
    }
    QTreeView::dragEnterEvent(e);
}

void CacheListView::paintEvent(QPaintEvent* e)
{
    QTreeView::paintEvent(e);
    if (!onCellBackgroundPaint)
        return;
    const int rows = m_model->rowCount();
    const int rowHeight = 18;
    int y = 0;
    if (rows > 0) {
        const QRect last = visualRect(m_model->index(rows - 1, 0));
        y = last.bottom() + 1;
    }
    if (y >= viewport()->height())
        return;
    QPainter painter(viewport());
    for (int row = rows; y < viewport()->height(); ++row, y += rowHeight) {
        for (int column = 0; column < CacheListModel::VisibleColumns; ++column) {
            if (isColumnHidden(column))
                continue;
            const QRect cell(columnViewportPosition(column), y, columnWidth(column), rowHeight);
            painter.save();
            painter.translate(cell.topLeft());
            painter.setClipRect(QRect(QPoint(0, 0), cell.size()));
            onCellBackgroundPaint(painter, row, column, QRect(QPoint(0, 0), cell.size()));
            painter.restore();
        }
    }
}

void CacheListView::focusInEvent(QFocusEvent* e)
{
    m_focusLentToMenus = false;
    QTreeView::focusInEvent(e);
    if (onGotFocus)
        onGotFocus();
}

void CacheListView::focusOutEvent(QFocusEvent* e)
{
    m_focusLentToMenus = e->reason() == Qt::MenuBarFocusReason || e->reason() == Qt::PopupFocusReason;
    QTreeView::focusOutEvent(e);
    if (onLostFocus)
        onLostFocus();
}

CacheListDelegate::CacheListDelegate(CacheListView* view) : QStyledItemDelegate(view), m_view(view) {}

// The styles put a check box at the left of its cell; a cell of nothing but
// a check box whose column is centred ("Found") gets it in the middle.
void CacheListDelegate::centreCheckBox(QStyleOptionViewItem& opt) const
{
    if (!(opt.features & QStyleOptionViewItem::HasCheckIndicator) || !opt.text.isEmpty()
        || (opt.features & QStyleOptionViewItem::HasDecoration) || !(opt.displayAlignment & Qt::AlignHCenter))
        return;
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    const QRect box = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, widget);
    const int shift = opt.rect.left() + (opt.rect.width() - box.width()) / 2 - box.left();
    if (shift > 0)
        opt.rect.adjust(shift, 0, 0, 0);
}

bool CacheListDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                    const QModelIndex& index)
{
    // Clicks find the check box where it is drawn.
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    centreCheckBox(opt);
    QStyleOptionViewItem moved = option;
    moved.rect = opt.rect;
    return QStyledItemDelegate::editorEvent(event, model, moved, index);
}

QSize CacheListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize s = QStyledItemDelegate::sizeHint(option, index);
    s.setHeight(18);
    return s;
}

void CacheListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    const int row = index.row();
    const int column = index.column();

    painter->save();
    bool backgroundDone = false;
    if (m_view->onCellBackgroundPaint) {
        painter->save();
        painter->translate(opt.rect.topLeft());
        painter->setClipRect(QRect(QPoint(0, 0), opt.rect.size()));
        backgroundDone = m_view->onCellBackgroundPaint(*painter, row, column, QRect(QPoint(0, 0), opt.rect.size()));
        painter->restore();
    }
    if (backgroundDone) {
        opt.backgroundBrush = Qt::NoBrush;
        opt.state &= ~QStyle::State_Selected;
        opt.features &= ~QStyleOptionViewItem::Alternate;
    }
    const QString text = opt.text;
    const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget);
    opt.text.clear();
    centreCheckBox(opt);
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    bool textDone = false;
    if (m_view->onCellTextPaint) {
        painter->save();
        painter->translate(textRect.topLeft());
        painter->setClipRect(QRect(QPoint(0, 0), textRect.size()));
        textDone = m_view->onCellTextPaint(*painter, row, column, QRect(QPoint(0, 0), textRect.size()));
        painter->restore();
    }
    if (!textDone && !text.isEmpty()) {
        // On the selection bar (the list's own or the window's) the text
        // takes the highlighted-text colour.
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette::ColorRole role = selected ? QPalette::HighlightedText : QPalette::Text;
        const QString shown = opt.fontMetrics.elidedText(text, Qt::ElideRight, textRect.width());
        style->drawItemText(painter, textRect, int(opt.displayAlignment), opt.palette, true, shown, role);
    }
    painter->restore();
}
