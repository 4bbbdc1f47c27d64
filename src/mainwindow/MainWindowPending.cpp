// Members of the main window that the cache browser, the importers, the
// details panel with its web lookups, and the export and GPS dialogs provide.
// Until each of them is built its members here do nothing; each replaces its
// own members in this file with the real ones in its own folder.
#include "mainwindow/MainWindow.h"

#include <QString>

// --- GPX export and GPS transfer ---------------------------------------------

void MainWindow::exportToFile(const QString&, const QList<GeocacheRef>*) {}
void MainWindow::showExportWindow() {}
void MainWindow::showUploadWindow() {}
void MainWindow::showDownloadWindow() {}
