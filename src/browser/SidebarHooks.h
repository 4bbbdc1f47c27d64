#pragma once

#include <QPoint>
#include <QPointer>
#include <QStyledItemDelegate>
#include <optional>

class ListSidebar;
class QDropEvent;
class QTreeWidget;

// Connects what the sidebar (CacheListbox) does beyond selection to the
// ListSidebar's handlers: in-place editing of a list's name, cell painting,
// drops of caches and files, reordering by dragging, the mouse cursor and
// the focus, which the sidebar passes on to the main list.
class SidebarHooks : public QStyledItemDelegate {
    Q_OBJECT
public:
    // Installs the hooks on the list sidebar's control (once).
    static void install(ListSidebar* sidebar);

    // The hooks installed on a sidebar, or nullptr.
    static SidebarHooks* of(const QTreeWidget* sidebar);

    // A drop on the sidebar's viewport: a row of its own moved (accepted as
    // no action, so that the view removes nothing after its drag), or caches
    // or files dropped on a row (accepted as a copy).
    bool handleDrop(QDropEvent* e);

    // Where in the sidebar's viewport the drop being handled happened; none
    // outside a drop.
    static std::optional<QPoint> dropPosition(const QTreeWidget* sidebar);

    // The row a position in the viewport falls on, -1 below the last row.
    static int rowAt(const QTreeWidget* sidebar, const QPoint& viewportPos);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    explicit SidebarHooks(ListSidebar* sidebar);
    bool viewportEvent(QEvent* e);
    void focusChanged(QWidget* now);
    void reorder(const QPoint& pos);
    void paintBelowRows(const QRect& area);

    // Gone while the window's controls are destroyed after its subsystems:
    // the hooks then hand nothing on.
    QPointer<ListSidebar> m_sidebar;
    QTreeWidget* m_box;
    // Kept so that events arriving while the sidebar is being destroyed are
    // told apart without calling into the half-destroyed sidebar.
    QWidget* m_viewport;
    mutable QPointer<QWidget> m_editor;
    mutable int m_editRow = -1;
    mutable int m_editColumn = 0;
    // The menus took the focus from the name editor: the edit goes on (the
    // Edit menu acts on the editor) until the focus goes elsewhere.
    mutable bool m_editorLentToMenus = false;
};
