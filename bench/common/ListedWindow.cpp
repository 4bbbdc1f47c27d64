/*
 * Sets the list globals (no limit, measurement system 1, a fixed location), creates the main
 * window with opening deferred, then fills it once.
 */
#include "ListedWindow.h"

#include "mainwindow/MainWindow.h"
#include "records/Global_variables.h"

#include <QCoreApplication>

MainWindow* openWindowListingAll()
{
    namespace gv = Global_variables;
    gv::showLimit = 0;
    gv::measurementSystem = 1;
    gv::currentLocation = QString::fromUtf8("N 47° 30  W 122° 0");
    MainWindow::setOpeningDeferred(true);
    MainWindow* w = MainWindow::instance();
    MainWindow::setOpeningDeferred(false);
    w->openWindow();  // the first fill, which also warms the file cache
    // Lets the events queued by the fill run before the window is returned.
    QCoreApplication::processEvents();
    return w;
}
