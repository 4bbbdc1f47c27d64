// The main window's main-list handlers, handed to its main list; the
// position texts, handed to their core.
#include "browser/ListCommands.h"
#include "browser/core/PositionText.h"
#include "mainwindow/MainWindow.h"

// The accessors and the Listbox1, search and location handlers below forward unchanged to m_list
// and return whatever it returns.
CacheListModel* MainWindow::listModel() const { return m_list.listModel(); }

int MainWindow::listIndex() const { return m_list.listIndex(); }

QList<int> MainWindow::selectedRows() const { return m_list.selectedRows(); }

bool MainWindow::isRowSelected(int row) const { return m_list.isRowSelected(row); }

void MainWindow::setRowSelected(int row, bool selected) { m_list.setRowSelected(row, selected); }

GeocacheRef MainWindow::cacheAtRow(int row) const { return m_list.cacheAtRow(row); }

GeocacheRef MainWindow::selectedCache() const { return m_list.selectedCache(); }

// Unlike the row accessors, the selected list id comes from m_sidebar, not from the main list.
QString MainWindow::selectedListId() const { return m_sidebar.selectedListId(); }

void MainWindow::updateRowOf(const Geocache* cache)
{
    // While m_closing is set, a cache's row update is dropped instead of reaching the list.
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
    // openMapPlanner is a callable that may be empty. When it is, the map command does nothing.
    if (ListCommands::openMapPlanner)
        ListCommands::openMapPlanner();
}

// This reads no window state: it calls the static MainList::websiteAddressOf.
QString MainWindow::websiteAddressOf(const Geocache& cache) { return MainList::websiteAddressOf(cache); }

// The returned bool is the list's answer for the key, handed back to whoever delivered the key.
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

// The list writes the comparison into result. The returned bool is passed back unchanged.
bool MainWindow::Listbox1_CompareRows(int row1, int row2, int column, int& result)
{
    return m_list.Listbox1_CompareRows(row1, row2, column, result);
}

bool MainWindow::Listbox1_KeyDown(const QString& key) { return m_list.Listbox1_KeyDown(key); }

void MainWindow::Listbox1_LostFocus() { m_list.Listbox1_LostFocus(); }

void MainWindow::Listbox1_GotFocus() { m_list.Listbox1_GotFocus(); }

// The painter and the cell rectangle go straight to the list. The list's bool is the handler's
// result.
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

// newPosition and parentRow are passed through as given. The list decides whether the reorder is
// taken.
bool MainWindow::Listbox1_DragReorderRows(int newPosition, int parentRow)
{
    return m_list.Listbox1_DragReorderRows(newPosition, parentRow);
}

// The MIME data and the action code go to the list untouched, and its bool is returned.
bool MainWindow::Listbox1_DropObject(const QMimeData* data, int action)
{
    return m_list.Listbox1_DropObject(data, action);
}

bool MainWindow::currentLocationField_KeyDown(const QString& key) { return m_list.currentLocationField_KeyDown(key); }

void MainWindow::currentLocationField_LostFocus() { m_list.currentLocationField_LostFocus(); }

void MainWindow::currentLocationField_TextChange() { m_list.currentLocationField_TextChange(); }

void MainWindow::locationPopup_Open() { m_list.locationPopup_Open(); }

void MainWindow::locationPopup_Change() { m_list.locationPopup_Change(); }

// The position conversions below call PositionText's static functions and read nothing from the
// window.
QString MainWindow::convertToMinutesDisplay(double latitude, double longitude)
{
    return PositionText::convertToMinutesDisplay(latitude, longitude);
}

// part is handed on unchanged to choose which part of the text is converted.
double MainWindow::convertMinutesDisplaytoDecimal(const QString& text, int part)
{
    return PositionText::convertMinutesDisplaytoDecimal(text, part);
}

double MainWindow::convertToDecimal(double degrees, double minutes)
{
    return PositionText::convertToDecimal(degrees, minutes);
}

// This takes a single value, unlike convertToMinutesDisplay, which takes both latitude and
// longitude.
QString MainWindow::convertToMinutes(double value) { return PositionText::convertToMinutes(value); }
