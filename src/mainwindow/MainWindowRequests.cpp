// What other windows ask of the main window (MainWindowInterface).
#include "export/core/CacheGathering.h"
#include "mainwindow/MainWindow.h"

#include <QLineEdit>

// m_list and m_sidebar answer the other windows' requests below. The window itself supplies only
// the location text and the dialog parent.
QList<GeocacheRef> MainWindow::listedCaches() const { return m_list.listedCaches(); }

std::vector<CacheGathering::ListedEntry> MainWindow::listedRowsToWrite() const { return m_list.listedRowsToWrite(); }

void MainWindow::showOnlyCaches(const QList<GeocacheRef>& caches)
{
    m_list.showOnlyCaches(caches);
    // After the list is refilled, show, raise and activateWindow bring the window to the front
    // even if it was hidden or behind others.
    show();
    raise();
    activateWindow();
}

void MainWindow::selectCacheFromMap(const GeocacheRef& cache, bool toggle) { m_list.selectCacheFromMap(cache, toggle); }

QString MainWindow::currentLocationText() const
{
    // This returns an empty string while currentLocationField is null.
    return currentLocationField ? currentLocationField->text() : QString();
}

QString MainWindow::selectedUserListId() const { return m_sidebar.selectedUserListId(); }

QList<MainWindowInterface::UserList> MainWindow::userLists() const { return m_sidebar.userLists(); }

QWidget* MainWindow::dialogParent() { return this; }
