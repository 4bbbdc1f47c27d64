// The main window's handlers and requests, each handed to the subsystem
// that owns the behaviour: the main list, the sidebar, the details panel,
// the importer, the export dialogs. Only the window's closing guard and the
// showing of the window itself stay here.
#include "browser/ListCommands.h"
#include "browser/core/CacheListMembership.h"
#include "browser/core/PositionText.h"
#include "export/ExportFile.h"
#include "export/FromGPSWin.h"
#include "export/ToGPSWin.h"
#include "export/core/CacheGathering.h"
#include "export/exportWin.h"
#include "mainwindow/MainWindow.h"
#include "platform/Database.h"
#include "platform/Notifier.h"
#include "records/Global_variables.h"

#include <QLineEdit>

namespace gv = Global_variables;

// --- the main list ---

CacheListModel* MainWindow::listModel() const { return m_list.listModel(); }

// The window keeps no list state of its own; each of these calls is answered by m_list.
int MainWindow::listIndex() const { return m_list.listIndex(); }

QList<int> MainWindow::selectedRows() const { return m_list.selectedRows(); }

bool MainWindow::isRowSelected(int row) const { return m_list.isRowSelected(row); }

void MainWindow::setRowSelected(int row, bool selected) { m_list.setRowSelected(row, selected); }

GeocacheRef MainWindow::cacheAtRow(int row) const { return m_list.cacheAtRow(row); }

GeocacheRef MainWindow::selectedCache() const { return m_list.selectedCache(); }

// The selected list id comes from the sidebar, not from the main list.
QString MainWindow::selectedListId() const { return m_sidebar.selectedListId(); }

// Ignored while the window is closing, like queueForDetails and startLookup.
void MainWindow::updateRowOf(const Geocache* cache)
{
    if (!m_closing)
        m_list.updateRowOf(cache);
}

void MainWindow::updateList() { m_list.updateList(); }

void MainWindow::updateListBox() { m_list.updateListBox(); }

void MainWindow::deleteCaches(const QString& listId) { m_list.deleteCaches(listId); }

void MainWindow::saveSelection() { m_list.saveSelection(); }

void MainWindow::restoreSelection() { m_list.restoreSelection(); }

void MainWindow::updateDistancePopup() { m_list.updateDistancePopup(); }

void MainWindow::updateCacheDistance() { m_list.updateCacheDistance(); }

void MainWindow::showMap()
{
    // openMapPlanner is a callable that may be empty; when none is set, showMap does nothing.
    if (ListCommands::openMapPlanner)
        ListCommands::openMapPlanner();
}

// Answered by MainList's own websiteAddressOf, which needs no list instance.
QString MainWindow::websiteAddressOf(const Geocache& cache) { return MainList::websiteAddressOf(cache); }

bool MainWindow::SearchField_KeyDown(const QString& key) { return m_list.SearchField_KeyDown(key); }

void MainWindow::SearchField_TextChange() { m_list.SearchField_TextChange(); }

void MainWindow::SearchTimer_Action() { m_list.SearchTimer_Action(); }

void MainWindow::foundPopup_Change() { m_list.foundPopup_Change(); }

void MainWindow::distancePopup_Change() { m_list.distancePopup_Change(); }

void MainWindow::directionPopup_Change() { m_list.directionPopup_Change(); }

void MainWindow::Listbox1_Open() { m_list.Listbox1_Open(); }

void MainWindow::Listbox1_Change() { m_list.Listbox1_Change(); }

void MainWindow::Listbox1_CellAction(int row, int column) { m_list.Listbox1_CellAction(row, column); }

void MainWindow::Listbox1_DoubleClick() { m_list.Listbox1_DoubleClick(); }

// The comparison outcome is written to result; the returned bool comes from m_list unchanged.
bool MainWindow::Listbox1_CompareRows(int row1, int row2, int column, int& result)
{
    return m_list.Listbox1_CompareRows(row1, row2, column, result);
}

bool MainWindow::Listbox1_KeyDown(const QString& key) { return m_list.Listbox1_KeyDown(key); }

void MainWindow::Listbox1_LostFocus() { m_list.Listbox1_LostFocus(); }

void MainWindow::Listbox1_GotFocus() { m_list.Listbox1_GotFocus(); }

// Painting is left to m_list, and its returned bool goes back to the view.
bool MainWindow::Listbox1_CellBackgroundPaint(QPainter& g, int row, int column, const QRect& cell)
{
    return m_list.Listbox1_CellBackgroundPaint(g, row, column, cell);
}

bool MainWindow::Listbox1_CellTextPaint(QPainter& g, int row, int column, const QRect& text)
{
    return m_list.Listbox1_CellTextPaint(g, row, column, text);
}

QMimeData* MainWindow::Listbox1_DragRow(const QList<int>& rows) { return m_list.Listbox1_DragRow(rows); }

bool MainWindow::Listbox1_MouseDown(int x, int y) { return m_list.Listbox1_MouseDown(x, y); }

bool MainWindow::Listbox1_DragReorderRows(int newPosition, int parentRow)
{
    return m_list.Listbox1_DragReorderRows(newPosition, parentRow);
}

bool MainWindow::Listbox1_DropObject(const QMimeData* data, int action)
{
    return m_list.Listbox1_DropObject(data, action);
}

bool MainWindow::currentLocationField_KeyDown(const QString& key) { return m_list.currentLocationField_KeyDown(key); }

void MainWindow::currentLocationField_LostFocus() { m_list.currentLocationField_LostFocus(); }

void MainWindow::currentLocationField_TextChange() { m_list.currentLocationField_TextChange(); }

void MainWindow::locationPopup_Open() { m_list.locationPopup_Open(); }

void MainWindow::locationPopup_Change() { m_list.locationPopup_Change(); }

// PositionText converts the position without any window state; the details panel's third hook
// reaches this method.
QString MainWindow::convertToMinutesDisplay(double latitude, double longitude)
{
    return PositionText::convertToMinutesDisplay(latitude, longitude);
}

// part is passed through unchanged to PositionText.
double MainWindow::convertMinutesDisplaytoDecimal(const QString& text, int part)
{
    return PositionText::convertMinutesDisplaytoDecimal(text, part);
}

double MainWindow::convertToDecimal(double degrees, double minutes)
{
    return PositionText::convertToDecimal(degrees, minutes);
}

QString MainWindow::convertToMinutes(double value) { return PositionText::convertToMinutes(value); }

// --- the sidebar of cache lists ---

void MainWindow::CacheListbox_Open() { m_sidebar.CacheListbox_Open(); }

bool MainWindow::CacheListbox_CellBackgroundPaint(QPainter& g, int row, int column)
{
    return m_sidebar.CacheListbox_CellBackgroundPaint(g, row, column);
}

bool MainWindow::CacheListbox_CellTextPaint(QPainter& g, int row, int column, int x, int y)
{
    return m_sidebar.CacheListbox_CellTextPaint(g, row, column, x, y);
}

// Sidebar handlers are all answered by m_sidebar.
void MainWindow::CacheListbox_Change() { m_sidebar.CacheListbox_Change(); }

void MainWindow::newCachList() { m_sidebar.newCachList(); }

void MainWindow::BevelButton1_Action() { m_sidebar.BevelButton1_Action(); }

void MainWindow::BevelButton2_Action() { m_sidebar.BevelButton2_Action(); }

void MainWindow::CacheListbox_CellGotFocus(int row, int column) { m_sidebar.CacheListbox_CellGotFocus(row, column); }

bool MainWindow::CacheListbox_CellKeyDown(int row, int column, const QString& key)
{
    return m_sidebar.CacheListbox_CellKeyDown(row, column, key);
}

void MainWindow::CacheListbox_CellLostFocus(int row, int column) { m_sidebar.CacheListbox_CellLostFocus(row, column); }

bool MainWindow::CacheListbox_DragReorderRows(int newPosition, int parentRow)
{
    return m_sidebar.CacheListbox_DragReorderRows(newPosition, parentRow);
}

void MainWindow::updateOrderTimer_Action() { m_sidebar.updateOrderTimer_Action(); }

bool MainWindow::CacheListbox_DropObject(const QMimeData* data, int action)
{
    return m_sidebar.CacheListbox_DropObject(data, action);
}

void MainWindow::CacheListbox_MouseMove(int x, int y) { m_sidebar.CacheListbox_MouseMove(x, y); }

void MainWindow::CacheListbox_GotFocus() { m_sidebar.CacheListbox_GotFocus(); }

// A null cache reference is skipped; otherwise the cache's membership in the list is added.
void MainWindow::addtoCacheList(const GeocacheRef& cache, const QString& listId)
{
    if (cache)
        CacheListMembership::addtoCacheList(*cache, listId);
}

void MainWindow::removeFromCacheList(const GeocacheRef& cache, const QString& listId)
{
    // As with adding, a null cache reference changes nothing.
    if (cache)
        CacheListMembership::removeFromCacheList(*cache, listId);
}

void MainWindow::removeAllFromCachlist(const QString& listId)
{
    // When gv::theDatabase is null, nothing is removed.
    if (gv::theDatabase)
        CacheListMembership::removeAllFromCachlist(*gv::theDatabase, listId);
}

// --- the details panel ---

void MainWindow::queueForDetails(const GeocacheRef& cache)
{
    // Same closing guard as in updateRowOf.
    if (!m_closing)
        m_details.queueForDetails(cache);
}

void MainWindow::startLookup(const GeocacheRef& cache)
{
    if (!m_closing)
        m_details.startLookup(cache);
}

// Timer timeouts reach these handlers only when the window is not closing, as checked in
// connectControls.
void MainWindow::Timer2_Action() { m_details.Timer2_Action(); }

void MainWindow::Timer1_Action() { m_details.Timer1_Action(); }

void MainWindow::DisclosureTriangle2_Open() { m_details.DisclosureTriangle2_Open(); }

void MainWindow::DisclosureTriangle2_Action() { m_details.DisclosureTriangle2_Action(); }

void MainWindow::travelBugView_Open() { m_details.travelBugView_Open(); }

bool MainWindow::travelBugView_MouseDown(int x, int y) { return m_details.travelBugView_MouseDown(x, y); }

void MainWindow::travelBugView_MouseUp(int x, int y) { m_details.travelBugView_MouseUp(x, y); }

void MainWindow::showLogs() { m_details.showLogs(); }

void MainWindow::showNotesWindow(const GeocacheRef& cache) { m_details.showNotesWindow(cache); }

// --- imports ---

GeocacheRef MainWindow::addCache(const QString& name, const QString& gccode, int size, double difficulty,
                                 double terrain)
{
    // The importer creates the cache; connectControls appends each cache from the importer's
    // cacheTaken signal to m_list.geocaches.
    return m_importer.addCache(name, gccode, size, difficulty, terrain);
}

void MainWindow::importCaches() { m_importer.importCaches(); }

void MainWindow::import_GPX(const QString& file, const QString& listId, const QString& progressText, int policy)
{
    // policy is passed on unchanged; when the importer signals importEnded, connectControls has
    // m_list.updateList run.
    m_importer.import_GPX(file, listId, progressText, policy);
}

void MainWindow::import_LOC(const QString& file, const QString& listId, int policy)
{
    m_importer.import_LOC(file, listId, policy);
}

void MainWindow::showAddWindow() { m_importer.showAddWindow(); }

// --- export and GPS ---

void MainWindow::exportToFile(const QString& file, const QList<GeocacheRef>* caches)
{
    // Given a path, caches keep their GPS names; an empty path opens a save dialog and names them
    // by GC code, and a cancelled dialog returns without writing.
    QString path = file;
    GpxWriter::Naming naming = GpxWriter::Naming::GpsName;
    if (path.isEmpty()) {
        naming = GpxWriter::Naming::GcCode;
        path = ExportFile::chooseSaveFile();
        if (path.isEmpty())
            return;
    }
    QString error;
    // On failure the window beeps and shows the writer's error text.
    if (!ExportFile::write(*this, path, caches, naming, &error))
        beepAndMessage(QStringLiteral("Unable to write the GPX file: ") + error);
}

void MainWindow::showExportWindow()
{
    // Each of these windows is reached through its instance() accessor and loaded with Load.
    exportWin::instance()->Load();
}

void MainWindow::showUploadWindow()
{
    ToGPSWin::instance()->Load();
}

void MainWindow::showDownloadWindow()
{
    FromGPSWin::instance()->Load();
}

// --- what other windows ask (MainWindowInterface) ---

QList<GeocacheRef> MainWindow::listedCaches() const { return m_list.listedCaches(); }

// The rows to write are gathered by m_list.
std::vector<CacheGathering::ListedEntry> MainWindow::listedRowsToWrite() const { return m_list.listedRowsToWrite(); }

// The list keeps only the given caches, then the window is shown first and raised and activated
// after, so a hidden window comes to the front too.
void MainWindow::showOnlyCaches(const QList<GeocacheRef>& caches)
{
    m_list.showOnlyCaches(caches);
    show();
    raise();
    activateWindow();
}

void MainWindow::selectCacheFromMap(const GeocacheRef& cache, bool toggle) { m_list.selectCacheFromMap(cache, toggle); }

QString MainWindow::currentLocationText() const
{
    // A null field gives an empty string.
    return currentLocationField ? currentLocationField->text() : QString();
}

QString MainWindow::selectedUserListId() const { return m_sidebar.selectedUserListId(); }

// The user lists come from the sidebar.
QList<MainWindowInterface::UserList> MainWindow::userLists() const { return m_sidebar.userLists(); }

// Other windows open their dialogs over this window.
QWidget* MainWindow::dialogParent() { return this; }
