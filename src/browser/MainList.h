#pragma once

#include "browser/core/Listing.h"
#include "records/Geocache.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <vector>

class CacheListModel;
class CacheListView;
class MainToolbar;
class PictureCanvas;
class QComboBox;
class QLabel;
class QLineEdit;
class QMimeData;
class QPainter;
class QRect;
class WindowTimer;
namespace CacheGathering {
struct ListedEntry;
}

// The main list of caches: the listed caches (geocaches) and the rows that
// show them, the search field and its timer, the three filter pop-ups, the
// current-location field and its pop-up, the selection and the found check
// boxes, the drags and drops on the list and the deletion of its caches.
//
// One per main window, a member of it. The window's list controls are
// handed over once they exist (attach); the search timer stays the window's.
// The list asks the sidebar which list it shows through the hooks set by the
// window, and tells the window what else it needs through the signals.
class MainList : public QObject {
    Q_OBJECT
public:
    // The window's controls the list reads, fills or enables.
    struct Controls {
        CacheListView* list = nullptr;           // Listbox1
        QLineEdit* search = nullptr;             // SearchField
        QLineEdit* location = nullptr;           // currentLocationField
        QComboBox* found = nullptr;              // foundPopup
        QComboBox* distance = nullptr;           // distancePopup
        QComboBox* direction = nullptr;          // directionPopup
        QComboBox* locations = nullptr;          // locationPopup
        QLabel* status = nullptr;                // StaticText10
        MainToolbar* toolbar = nullptr;          // myMainToolbar
        PictureCanvas* travelBug = nullptr;      // travelBugView
        WindowTimer* searchTimer = nullptr;      // SearchTimer
    };
    // What the list asks of the sidebar: its selected row and that row's
    // list id ("" Library, "0" Last Import, else a user list's id; -1 and ""
    // when no row is selected), and the user list that files dropped on the
    // main list go into ("" none).
    struct Hooks {
        std::function<int()> selectedListRow;
        std::function<QString()> selectedListId;
        std::function<QString()> dropListId;
    };

    void attach(const Controls& controls) { m_c = controls; }
    void setHooks(Hooks hooks) { m_hooks = std::move(hooks); }

    CacheListing::Listing geocaches;  // the listed caches; column 7 of each row indexes it
    QVector<bool> lastSelection;      // saveSelection's rows, by position
    bool listboxHasFocus = false;
    bool loaded = false;              // the window has opened: the filters' choices are kept

    // --- the rows ---
    CacheListModel* listModel() const;
    int listIndex() const;
    QList<int> selectedRows() const;
    bool isRowSelected(int row) const;
    void setRowSelected(int row, bool selected);
    GeocacheRef cacheAtRow(int row) const;
    GeocacheRef selectedCache() const;
    // The caches of the selected rows, top row first.
    QList<GeocacheRef> selectedCaches() const;
    QString selectedListId() const;
    // The list has the keyboard focus, or had it when a menu took it.
    bool holdsFocus() const;
    // The listed caches made for a code (the list's rows of it).
    QList<GeocacheRef> listedOfCode(const QString& code) const;
    // Rewrites the row of a cache whose name, size or ratings changed.
    void updateRowOf(const Geocache* cache);

    // --- what the other windows ask for ---
    QList<GeocacheRef> listedCaches() const;
    std::vector<CacheGathering::ListedEntry> listedRowsToWrite() const;
    // Lists exactly these caches.
    void showOnlyCaches(const QList<GeocacheRef>& caches);
    void selectCacheFromMap(const GeocacheRef& cache, bool toggle);

    // The address "Show on Website" opens for a cache: its own address, else
    // its cache detail page.
    static QString websiteAddressOf(const Geocache& cache);

    // --- the query, the fill and the saved selection ---
    void updateList();
    void updateListBox();
    void updateDistancePopup();
    void updateCacheDistance();
    void deleteCaches(const QString& listId);
    void saveSelection();
    void restoreSelection();

    // --- the list's events ---
    void Listbox1_Open();
    void Listbox1_Change();
    void Listbox1_CellAction(int row, int column);
    void Listbox1_DoubleClick();
    bool Listbox1_CompareRows(int row1, int row2, int column, int& result);
    bool Listbox1_KeyDown(const QString& key);
    void Listbox1_LostFocus();
    void Listbox1_GotFocus();
    bool Listbox1_CellBackgroundPaint(QPainter& g, int row, int column, const QRect& cell);
    bool Listbox1_CellTextPaint(QPainter& g, int row, int column, const QRect& text);
    QMimeData* Listbox1_DragRow(const QList<int>& rows);
    bool Listbox1_MouseDown(int x, int y);
    bool Listbox1_DragReorderRows(int newPosition, int parentRow);
    bool Listbox1_DropObject(const QMimeData* data, int action);

    // --- search, filters and location ---
    bool SearchField_KeyDown(const QString& key);
    void SearchField_TextChange();
    void SearchTimer_Action();
    void foundPopup_Change();
    void distancePopup_Change();
    void directionPopup_Change();
    bool currentLocationField_KeyDown(const QString& key);
    void currentLocationField_LostFocus();
    void currentLocationField_TextChange();
    void locationPopup_Open();
    void locationPopup_Change();

signals:
    // The details panel shows this cache once its page is in (the timer mode
    // given); a null cache: the panel shows none.
    void showCache(const GeocacheRef& cache, int mode);
    // A contextual click on the list: the window shows its Cache menu.
    void contextMenuRequested();
    // Files were dropped on the list: they are imported into the list ("" no
    // user list), one after the other.
    void filesDropped(const QStringList& files, const QString& listId);

private:
    bool m_refreshFailureShown = false;  // told of a failed refresh; none has succeeded since
    Controls m_c;
    Hooks m_hooks;
};
