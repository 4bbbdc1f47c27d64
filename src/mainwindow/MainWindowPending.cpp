// Members of the main window that the cache browser, the importers, the
// details panel with its web lookups, and the export and GPS dialogs provide.
// Until each of them is built its members here do nothing; each replaces its
// own members in this file with the real ones in its own folder.
#include "mainwindow/MainWindow.h"

#include <QString>

// --- cache browser and cache lists -------------------------------------------

void MainWindow::updateList() {}
void MainWindow::updateListBox() {}
void MainWindow::saveSelection() {}
void MainWindow::restoreSelection() {}
QString MainWindow::convertToMinutesDisplay(double, double) { return QString(); }
double MainWindow::convertMinutesDisplaytoDecimal(const QString&, int) { return 0; }
double MainWindow::convertToDecimal(double degrees, double minutes) { return degrees + minutes / 60.0; }
QString MainWindow::convertToMinutes(double) { return QString(); }
void MainWindow::updateDistancePopup() {}
void MainWindow::updateCacheDistance() {}

bool MainWindow::SearchField_KeyDown(const QString&) { return false; }
void MainWindow::SearchField_TextChange() {}
void MainWindow::Listbox1_Change() {}
void MainWindow::Listbox1_CellAction(int, int) {}
void MainWindow::Listbox1_DoubleClick() {}
bool MainWindow::Listbox1_CompareRows(int, int, int, int&) { return false; }
void MainWindow::Listbox1_LostFocus() {}
void MainWindow::Listbox1_GotFocus() {}
bool MainWindow::Listbox1_CellBackgroundPaint(QPainter&, int, int, const QRect&) { return false; }
bool MainWindow::Listbox1_CellTextPaint(QPainter&, int, int, const QRect&) { return false; }
void MainWindow::foundPopup_Change() {}
void MainWindow::distancePopup_Change() {}
void MainWindow::SearchTimer_Action() {}
void MainWindow::directionPopup_Change() {}

// --- GPX and LOC import ------------------------------------------------------

GeocacheRef MainWindow::addCache(const QString&, const QString&, int, double, double) { return nullptr; }
void MainWindow::importCaches() {}
void MainWindow::import_GPX(const QString&, const QString&, const QString&, int) {}
void MainWindow::import_LOC(const QString&, const QString&, int) {}
void MainWindow::showAddWindow() {}

// --- cache details and web lookup --------------------------------------------

void MainWindow::startLookup(const GeocacheRef&) {}
void MainWindow::Timer1_Action() {}
void MainWindow::Timer2_Action() {}
void MainWindow::travelBugView_Open() {}
bool MainWindow::travelBugView_MouseDown(int, int) { return true; }
void MainWindow::travelBugView_MouseUp(int, int) {}
void MainWindow::showNotesWindow(const GeocacheRef&) {}

// --- GPX export and GPS transfer ---------------------------------------------

void MainWindow::exportToFile(const QString&, const QList<GeocacheRef>*) {}
void MainWindow::showExportWindow() {}
void MainWindow::showUploadWindow() {}
void MainWindow::showDownloadWindow() {}
