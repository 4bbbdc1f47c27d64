#pragma once

#include <QStyledItemDelegate>
#include <QTreeView>
#include <functional>

class CacheListModel;

// The main list's view: rows of 18 pixels, fixed column widths with the
// "Name" column taking the rest, the hidden index column, several rows
// selectable, sortable by clicking a heading. Key presses, mouse presses,
// focus changes and cell painting are handed to the window's handlers
// through the hooks below.
class CacheListView : public QTreeView {
    Q_OBJECT
public:
    explicit CacheListView(QWidget* parent = nullptr);

    CacheListModel* cacheModel() const { return m_model; }

    // Handlers; each returns true when it handled the event.
    std::function<bool(const QString& key)> onKeyDown;
    std::function<bool(int x, int y)> onMouseDown;
    std::function<void()> onGotFocus;
    std::function<void()> onLostFocus;
    std::function<bool(QPainter& g, int row, int column, const QRect& cell)> onCellBackgroundPaint;
    std::function<bool(QPainter& g, int row, int column, const QRect& text)> onCellTextPaint;

    void setColumnWidths(const QList<int>& fixedWidths);  // -1 takes the rest

    // The list had the keyboard focus when the menus took it (Alt and a
    // menu's letter, or a menu popping up) and no other control has had it
    // since: the menus give it back when they close, so commands on the
    // list's rows still apply to it while a menu is open.
    bool focusLentToMenus() const { return m_focusLentToMenus; }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    // The positions below the last row get their cell backgrounds too, so
    // that the rows' look (stripes) runs on to the bottom of the list.
    void paintEvent(QPaintEvent* e) override;

private:
    CacheListModel* m_model;
    bool m_focusLentToMenus = false;
};

// Paints a cell, giving the window's painting handlers the first go.
class CacheListDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit CacheListDelegate(CacheListView* view);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

private:
    void centreCheckBox(QStyleOptionViewItem& opt) const;
    CacheListView* m_view;
};
