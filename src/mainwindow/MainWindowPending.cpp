// Members of the main window that the cache browser, the importers, the
// details panel with its web lookups, and the export and GPS dialogs provide.
// Until each of them is built its members here do nothing; each replaces its
// own members in this file with the real ones in its own folder.
#include "mainwindow/MainWindow.h"

#include <QString>

// --- cache browser and cache lists -------------------------------------------

void MainWindow::updateList() {}
void MainWindow::updateListBox() {}
void MainWindow::deleteCaches(const QString&) {}
void MainWindow::saveSelection() {}
void MainWindow::restoreSelection() {}
QString MainWindow::convertToMinutesDisplay(double, double) { return QString(); }
double MainWindow::convertMinutesDisplaytoDecimal(const QString&, int) { return 0; }
double MainWindow::convertToDecimal(double degrees, double minutes) { return degrees + minutes / 60.0; }
QString MainWindow::convertToMinutes(double) { return QString(); }
void MainWindow::addtoCacheList(const GeocacheRef&, const QString&) {}
void MainWindow::removeFromCacheList(const GeocacheRef&, const QString&) {}
void MainWindow::removeAllFromCachlist(const QString&) {}
void MainWindow::newCachList() {}
void MainWindow::updateDistancePopup() {}
void MainWindow::showMap() {}
void MainWindow::updateCacheDistance() {}

void MainWindow::BevelButton1_Action() {}
void MainWindow::BevelButton2_Action() {}
bool MainWindow::SearchField_KeyDown(const QString&) { return false; }
void MainWindow::SearchField_TextChange() {}
void MainWindow::Listbox1_Change() {}
void MainWindow::Listbox1_CellAction(int, int) {}
void MainWindow::Listbox1_DoubleClick() {}
bool MainWindow::Listbox1_CompareRows(int, int, int, int&) { return false; }
bool MainWindow::Listbox1_KeyDown(const QString&) { return false; }
void MainWindow::Listbox1_LostFocus() {}
void MainWindow::Listbox1_GotFocus() {}
bool MainWindow::Listbox1_CellBackgroundPaint(QPainter&, int, int, const QRect&) { return false; }
bool MainWindow::Listbox1_CellTextPaint(QPainter&, int, int, const QRect&) { return false; }
QMimeData* MainWindow::Listbox1_DragRow(const QList<int>&) { return nullptr; }
bool MainWindow::Listbox1_MouseDown(int, int) { return false; }
bool MainWindow::Listbox1_DragReorderRows(int, int) { return true; }
bool MainWindow::Listbox1_DropObject(const QMimeData*, int) { return false; }
void MainWindow::Listbox1_Open() {}
bool MainWindow::currentLocationField_KeyDown(const QString&) { return false; }
void MainWindow::currentLocationField_LostFocus() {}
void MainWindow::currentLocationField_TextChange() {}
void MainWindow::foundPopup_Change() {}
bool MainWindow::CacheListbox_CellBackgroundPaint(QPainter&, int, int) { return false; }
bool MainWindow::CacheListbox_CellTextPaint(QPainter&, int, int, int, int) { return false; }
void MainWindow::CacheListbox_Change() {}
void MainWindow::CacheListbox_Open() {}
void MainWindow::CacheListbox_CellGotFocus(int, int) {}
bool MainWindow::CacheListbox_CellKeyDown(int, int, const QString&) { return false; }
void MainWindow::CacheListbox_CellLostFocus(int, int) {}
bool MainWindow::CacheListbox_DragReorderRows(int, int) { return true; }
bool MainWindow::CacheListbox_DropObject(const QMimeData*, int) { return false; }
void MainWindow::CacheListbox_MouseMove(int, int) {}
void MainWindow::CacheListbox_GotFocus() {}
void MainWindow::updateOrderTimer_Action() {}
void MainWindow::distancePopup_Change() {}
void MainWindow::SearchTimer_Action() {}
void MainWindow::directionPopup_Change() {}
void MainWindow::locationPopup_Open() {}
void MainWindow::locationPopup_Change() {}

// --- GPX and LOC import ------------------------------------------------------

GeocacheRef MainWindow::addCache(const QString&, const QString&, int, double, double) { return nullptr; }
void MainWindow::importCaches() {}
void MainWindow::import_GPX(const QString&, const QString&, const QString&, int) {}
void MainWindow::import_LOC(const QString&, const QString&, int) {}
void MainWindow::showAddWindow() {}

// --- GPX export and GPS transfer ---------------------------------------------

void MainWindow::exportToFile(const QString&, const QList<GeocacheRef>*) {}
void MainWindow::showExportWindow() {}
void MainWindow::showUploadWindow() {}
void MainWindow::showDownloadWindow() {}
