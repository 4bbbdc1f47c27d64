#pragma once

#include "mainwindow/MainWindowInterface.h"
#include "records/Geocache.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class QMimeData;
class QPainter;
class QPushButton;
class QTreeWidget;
class WindowTimer;

// The sidebar of cache lists: "Library", "Last Import" and the user's lists
// of table cachelist, each row with its list id in the hidden column 1. It
// creates, renames, reorders and deletes the user's lists, stores caches
// dropped from the main list in a list, and keeps the table in the sidebar's
// order.
//
// One per main window, a member of it. The window's sidebar controls are
// handed over once they exist (attach); the order timer stays the window's.
// The sidebar asks the main list for its selected caches (a query set by the
// window) and tells the window what else it needs through the signals.
class ListSidebar : public QObject {
    Q_OBJECT
public:
    // window: the main window this sidebar belongs to.
    explicit ListSidebar(MainWindowInterface& window);

    // sidebar: the window's CacheListbox; removeButton: "-" (BevelButton2);
    // orderTimer: the window's one-shot updateOrderTimer.
    void attach(QTreeWidget* sidebar, QPushButton* removeButton, WindowTimer* orderTimer);
    QTreeWidget* sidebar() const { return m_box; }

    // --- what the window and the main list ask ---
    // The selected row, -1 when none.
    int selectedRow() const;
    // Column 1 of the selected row: "" Library, "0" Last Import, else a user
    // list's id ("" when no row is selected).
    QString selectedListId() const;
    // The selected user list's id; "" when "Library", "Last Import" or
    // nothing is selected.
    QString selectedUserListId() const;
    // The current row's id when it is a selected user list, else "": where
    // files dropped on the main list go.
    QString currentUserListId() const;
    // The user's lists, in sidebar order.
    QList<MainWindowInterface::UserList> userLists() const;

    // The caches of the main list's selected rows, top row first.
    void setSelectedCaches(std::function<QList<GeocacheRef>()> selectedCaches);

    QString oldCacheListName;  // the name a row had when its in-place edit began

    // --- the sidebar's events ---
    void CacheListbox_Open();
    bool CacheListbox_CellBackgroundPaint(QPainter& g, int row, int column);
    bool CacheListbox_CellTextPaint(QPainter& g, int row, int column, int x, int y);
    // Once a row is selected, a row stays selected: true when the selection
    // was emptied and has been put back, so the change is no change.
    bool keepRowSelected();
    void CacheListbox_Change();
    void CacheListbox_CellGotFocus(int row, int column);
    bool CacheListbox_CellKeyDown(int row, int column, const QString& key);
    void CacheListbox_CellLostFocus(int row, int column);
    bool CacheListbox_DragReorderRows(int newPosition, int parentRow);
    bool CacheListbox_DropObject(const QMimeData* data, int action);
    void CacheListbox_MouseMove(int x, int y);
    void CacheListbox_GotFocus();
    void updateOrderTimer_Action();

    // --- "+" and "-" ---
    void newCachList();
    void BevelButton1_Action();
    void BevelButton2_Action();

signals:
    // Another list was selected: the main list shows it from its first row.
    void listSelected();
    // The sidebar took the keyboard focus: it goes on to the main list.
    void focusPassedOn();
    // Files were dropped on a row: they are imported into its list ("" no
    // user list), one after the other.
    void filesDropped(const QStringList& files, const QString& listId);

private:
    // Rows 2 and on afresh from table cachelist, the selected list kept.
    void showStoredLists();

    MainWindowInterface& m_window;
    std::function<QList<GeocacheRef>()> m_selectedCaches;
    QTreeWidget* m_box = nullptr;
    QPushButton* m_removeButton = nullptr;
    WindowTimer* m_orderTimer = nullptr;
};
