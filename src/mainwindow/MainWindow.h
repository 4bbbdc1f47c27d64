#pragma once

#include "browser/ListSidebar.h"
#include "browser/MainList.h"
#include "details/DetailsPanel.h"
#include "import/Importer.h"
#include "mainwindow/LockLayout.h"
#include "mainwindow/MainWindowInterface.h"
#include "records/CacheHost.h"

#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QVector>
#include <memory>

class CacheListModel;
class CacheListView;
class DisclosureTriangle;
class Geocache;
class MainToolbar;
class PictureCanvas;
class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QMimeData;
class QPainter;
class QPlainTextEdit;
class QPushButton;
class QTextEdit;
class HTMLfield;
class QTreeWidget;
class RecordSet;
class WindowTimer;

// The application's one main window: the cache list, the sidebar of cache
// lists, the search and filter bar, the toolbar and the details panel, and
// the state the browser, the importers, the web lookups and the details
// panel share.
//
// There is one instance at a time, reached through instance(). Its opening
// (openWindow) restores the window from the settings and fills the list;
// closing it (by the user: the application quits; by Open Library: a new
// instance follows) stops its timers and unhooks it from the core and from
// the other windows (MainWindowInterface).
//
// The imports, the main list, the sidebar of cache lists and the details
// panel live in their subsystems (import/Importer, browser/MainList,
// browser/ListSidebar, details/DetailsPanel), whose state the window's
// properties of the same names are bound to; the window's handlers hand
// over to them, and the subsystems talk through the signals the window
// connects. Other windows ask through MainWindowInterface only.
class MainWindow : public QMainWindow, public CacheHost, public MainWindowInterface {
    Q_OBJECT
public:
    // --- the implicit instance ---
    // The open main window, created (and opened) when there is none. The
    // window is found from the start of its own construction on, so code run
    // during its opening reaches this window and never makes a second one.
    static MainWindow* instance();
    // The open main window, or nullptr: for callbacks (web replies, timers,
    // dialogs) that may arrive while it closes or after it closed.
    static MainWindow* existing();
    // While set, instance() builds a new window without opening it; start-up
    // opens it after the application's Open event.
    static void setOpeningDeferred(bool deferred);

    ~MainWindow() override;

    // Runs the controls' openings and the window's opening (once).
    void openWindow();
    bool isOpened() const { return m_opened; }
    // Closes the window as the program does (Open Library): no quit.
    void closeByProgram();
    bool isClosing() const { return m_closing; }

private:
    // The subsystems, before the properties bound to their fields.
    Importer m_importer{*this};
    ListSidebar m_sidebar{*this};
    DetailsPanel m_details;
    MainList m_list;

public:
    // --- properties ---
    CacheListing::Listing& geocaches = m_list.geocaches;  // the listed caches; column 7 of each row indexes it
    QVector<bool> isRight;               // right locks while the details pane changes
    GeocacheRef& cacheToShow = m_details.cacheToShow;  // waiting for the details panel
    QList<GeocacheRef>& loadInfoQueue = m_details.loadInfoQueue;
    QList<GeocacheRef>& loadingInfoList = m_details.loadingInfoList;
    LookupLedger& lookupLedger = m_details.lookupLedger;
    QString htmlstr;                     // a sample hint section; nothing reads it
    QVector<bool>& lastSelection = m_list.lastSelection;
    bool& listboxHasFocus = m_list.listboxHasFocus;
    QString& oldCacheListName = m_sidebar.oldCacheListName;
    bool& loaded = m_list.loaded;
    int& duplicatesOption = m_importer.duplicatesOption;  // -1 ask, 0 Ignore, 1 Replace, 2 Update
    int& importOption = m_importer.importOption;
    bool& autochanged = m_details.autochanged;

    // --- controls, in creation order ---
    QFrame* Placard1 = nullptr;
    QLabel* StaticText10 = nullptr;
    QPushButton* BevelButton1 = nullptr;
    QPushButton* BevelButton2 = nullptr;
    QFrame* Separator2 = nullptr;
    QLineEdit* SearchField = nullptr;
    CacheListView* Listbox1 = nullptr;
    WindowTimer* Timer2 = nullptr;
    QLabel* StaticText1 = nullptr;
    DisclosureTriangle* DisclosureTriangle1 = nullptr;
    QLabel* StaticText2 = nullptr;
    QLabel* StaticText3 = nullptr;
    WindowTimer* Timer1 = nullptr;
    QLineEdit* currentLocationField = nullptr;
    QLabel* StaticText4 = nullptr;
    QLabel* StaticText9 = nullptr;
    QPlainTextEdit* HintView = nullptr;
    QComboBox* foundPopup = nullptr;
    HTMLfield* DescriptionInfo = nullptr;
    MainToolbar* myMainToolbar = nullptr;
    QTreeWidget* CacheListbox = nullptr;
    WindowTimer* updateOrderTimer = nullptr;
    QFrame* Separator1 = nullptr;
    PictureCanvas* CacheType = nullptr;
    DisclosureTriangle* DisclosureTriangle2 = nullptr;
    QComboBox* distancePopup = nullptr;
    QLabel* StaticText11 = nullptr;
    PictureCanvas* travelBugView = nullptr;
    WindowTimer* SearchTimer = nullptr;
    QLabel* StaticText12 = nullptr;
    QLabel* StaticText13 = nullptr;
    QLabel* StaticText15 = nullptr;
    QLabel* StaticText16 = nullptr;
    QLabel* StaticText14 = nullptr;
    QLabel* StaticText17 = nullptr;
    QComboBox* directionPopup = nullptr;
    QFrame* Separator3 = nullptr;
    QComboBox* locationPopup = nullptr;

    // The main list's rows (Listbox1's model).
    CacheListModel* listModel() const;
    // The edge locks of the form's controls, by creation order.
    LockLayout& controlLayout() { return m_layout; }

    // --- selection helpers ---
    // The first selected row of Listbox1, or -1.
    int listIndex() const;
    QList<int> selectedRows() const;
    bool isRowSelected(int row) const;
    void setRowSelected(int row, bool selected);
    // The cache a row shows, through its index cell; nullptr when the row or
    // the index is missing or no longer names the row's cache.
    GeocacheRef cacheAtRow(int row) const;
    // The cache of listIndex(), or nullptr.
    GeocacheRef selectedCache() const;
    // Column 1 of the sidebar's selected row: "" Library, "0" Last Import,
    // else a user list's id ("" when no row is selected).
    QString selectedListId() const;

    // --- geometry as the program sees it (the form's content area) ---
    int MinWidth() const;
    void setMinWidth(int w);
    int MinHeight() const;
    void setMinHeight(int h);

    // --- CacheHost ---
    void queueForDetails(const GeocacheRef& cache) override;
    void updateRowOf(const Geocache* cache) override;
    void startLookup(const GeocacheRef& cache) override;

    // --- MainWindowInterface (the other windows' requests) ---
    QList<GeocacheRef> listedCaches() const override;
    std::vector<CacheGathering::ListedEntry> listedRowsToWrite() const override;
    void showOnlyCaches(const QList<GeocacheRef>& caches) override;
    void selectCacheFromMap(const GeocacheRef& cache, bool toggle) override;
    QString currentLocationText() const override;
    QString selectedUserListId() const override;
    QList<UserList> userLists() const override;
    Importer& importer() override { return m_importer; }
    QWidget* dialogParent() override;

    // --- window events and the details pane ---
    void Event_Open();
    void Event_Resized();
    void Event_EnableMenuItems();
    // The list has the keyboard focus, or had it when a menu took it.
    bool listHoldsFocus() const;
    void Event_Moved();
    void Event_Maximize();
    void Event_Restore();
    bool Event_CancelClose(bool appQuitting);
    void Event_Resizing();
    void DisclosureTriangle1_Action();
    void doTriangle();
    void Separator3_Open();
    void myMainToolbar_Action(QAction* item);
    void myMainToolbar_Open();

    // --- menu items of the menu bar, by name ---
    QMenu* HelpMenu() const;
    QAction* SeparatorMenu() const;
    QAction* HelpAboutTrailvault() const;
    QMenu* CacheMenu() const;
    QAction* CacheRemovefromLibrary() const;
    QAction* UntitledSeparator1() const;
    QAction* CacheSetLocation() const;
    QAction* UntitledSeparator4() const;
    QAction* CacheUpdateInfo() const;
    QAction* CachePersonalNotes() const;
    QAction* CacheViewMoreInfo() const;
    QAction* CacheViewLogs() const;
    QAction* UntitledSeparator5() const;
    QAction* CacheShowonWebsite() const;
    QAction* CacheShowMap() const;
    QAction* UntitledSeparator2() const;
    QAction* CacheDownloadfromGPS() const;
    QAction* CacheUploadtoGPS() const;
    QAction* UntitledSeparator6() const;
    QAction* CacheAdd() const;
    QMenu* EditMenu() const;
    QAction* EditPreferences() const;
    QAction* UntitledSeparator3() const;
    QAction* EditSelectAll() const;
    QAction* UntitledMenu0() const;
    QAction* EditClear() const;
    QAction* EditPaste() const;
    QAction* EditCopy() const;
    QAction* EditCut() const;
    QAction* UntitledMenu1() const;
    QAction* EditUndo() const;
    QMenu* FileMenu() const;
    QAction* FileQuit() const;
    QAction* UntitledSeparator() const;
    QAction* FileExport() const;
    QAction* UntitledSeparator0() const;
    QAction* FileClose() const;
    QAction* FileOpenDatabase() const;
    QAction* FileImport() const;
    QAction* FileNewCachelist() const;

    // --- menu actions (true: handled) ---
    bool _FileExport_Action();
    bool _FileImport_Action();
    bool _EditClear_Action();
    bool _FileNewCachelist_Action();
    bool _CacheDownloadfromGPS_Action();
    bool _CacheUpdateInfo_Action();
    bool _CacheViewLogs_Action();
    bool _CacheUploadtoGPS_Action();
    bool _CacheRemovefromLibrary_Action();
    bool _CacheSetLocation_Action();
    bool _CacheShowonWebsite_Action();
    bool _CacheShowMap_Action();
    bool _CacheViewMoreInfo_Action();
    bool _CacheAdd_Action();
    bool _CachePersonalNotes_Action();

    // The address "Show on Website" opens for a cache: its own address, else
    // its cache detail page.
    static QString websiteAddressOf(const Geocache& cache);

    // --- the library (cache rows) ---
    void updateCache(const GeocacheRef& cache);
    RecordSet findCache(const QString& gccode);

    // --- cache browser and cache lists ---
    void updateList() override;
    void updateListBox();
    void deleteCaches(const QString& listId);
    void saveSelection();
    void restoreSelection();
    QString convertToMinutesDisplay(double latitude, double longitude);
    double convertMinutesDisplaytoDecimal(const QString& text, int part);
    void addtoCacheList(const GeocacheRef& cache, const QString& listId);
    void removeFromCacheList(const GeocacheRef& cache, const QString& listId);
    void removeAllFromCachlist(const QString& listId);
    void newCachList();
    void showLogs();
    void updateDistancePopup();
    void showMap();
    void updateCacheDistance();

    void BevelButton1_Action();
    void BevelButton2_Action();
    bool SearchField_KeyDown(const QString& key);
    void SearchField_TextChange();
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
    void Listbox1_Open();
    bool currentLocationField_KeyDown(const QString& key);
    void currentLocationField_LostFocus();
    void currentLocationField_TextChange();
    void foundPopup_Change();
    bool CacheListbox_CellBackgroundPaint(QPainter& g, int row, int column);
    bool CacheListbox_CellTextPaint(QPainter& g, int row, int column, int x, int y);
    void CacheListbox_Change();
    void CacheListbox_Open();
    void CacheListbox_CellGotFocus(int row, int column);
    bool CacheListbox_CellKeyDown(int row, int column, const QString& key);
    void CacheListbox_CellLostFocus(int row, int column);
    bool CacheListbox_DragReorderRows(int newPosition, int parentRow);
    bool CacheListbox_DropObject(const QMimeData* data, int action);
    void CacheListbox_MouseMove(int x, int y);
    void CacheListbox_GotFocus();
    void updateOrderTimer_Action();
    void distancePopup_Change();
    void SearchTimer_Action();
    void directionPopup_Change();
    void locationPopup_Open();
    void locationPopup_Change();

    // --- import ---
    GeocacheRef addCache(const QString& name, const QString& gccode, int size, double difficulty, double terrain);
    void importCaches();
    void import_GPX(const QString& file, const QString& listId, const QString& progressText, int policy) override;
    void import_LOC(const QString& file, const QString& listId, int policy);
    void showAddWindow();  // the Add dialog (addWin)

    // --- details, web lookup ---
    void Timer1_Action();
    void Timer2_Action();
    void DisclosureTriangle2_Action();
    void DisclosureTriangle2_Open();
    void travelBugView_Open();
    bool travelBugView_MouseDown(int x, int y);
    void travelBugView_MouseUp(int x, int y);
    void showNotesWindow(const GeocacheRef& cache);  // NotesWin.load

    // --- export and GPS ---
    // caches == nullptr: the caches of the list's rows; file empty: ask.
    void exportToFile(const QString& file, const QList<GeocacheRef>* caches = nullptr);
    void showExportWindow();    // exportWin.Load
    void showUploadWindow();    // ToGPSWin.Load
    void showDownloadWindow();  // FromGPSWin.Load

signals:
    // The window has finished closing (its timers are stopped).
    void closed();

protected:
    void closeEvent(QCloseEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    MainWindow();
    void Layout();
    void CreateControls();
    void _CreateControls0();
    void AddMenuHandlers();
    void connectControls();
    void formResized();
    QPoint savedTopLeft() const;
    QSize frameExtent() const;
    // A place for the window, given as move() and resize() take it (the
    // frame's top left, the inside's size), within the available area of
    // the screen at its top left (else the primary screen's), frame and all:
    // cut to that area, never below minimum, moved as little as it takes, in
    // the screen's device pixels too.
    QRect placeOnScreen(const QRect& window, const QSize& minimum) const;
    // The widest the window can be on the screen at topLeft.
    int widestOnScreen(QPoint topLeft) const;
    // The form's minimum width with the details panel shown: the usual one,
    // or, where the screen (widest, as widestOnScreen tells it) has no room
    // for it, the narrowest that holds the panel.
    static int shownMinWidth(int widest, int frameWidth);
    void fitFilterBar();
    void keepNameReadable();
    void keepFrameOnScreen();
    void keepPanelHidden();
    void refreshMenus();
    void windowClosed();
    void unregister();
    void setCurrentLocationFromSelection();
    // The Cache menu at the mouse, for a contextual click on the list.
    void showCacheMenu();
    void showSelectedOnWebsite();
    double convertToDecimal(double degrees, double minutes);
    QString convertToMinutes(double value);

    QWidget* m_form = nullptr;
    LockLayout m_layout;
    bool m_opened = false;
    bool m_closing = false;
    bool m_closedByProgram = false;
    bool m_wasMaximized = false;
    // The width the list gave up when the panel was last shown beside it in
    // a window that is not maximized: hiding the panel gives it back, so the
    // window has the width it had before.
    int m_listGaveUp = 0;
    // The filter bar's second row from the location field on, as designed.
    QList<QPair<QPointer<QWidget>, QRect>> m_filterRow;

    static inline MainWindow* s_instance = nullptr;
    static inline bool s_openingDeferred = false;
};
