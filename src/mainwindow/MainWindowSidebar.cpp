// The main window's sidebar handlers, handed to its list sidebar; the
// membership operations, handed to the membership core.
#include "browser/core/CacheListMembership.h"
#include "mainwindow/MainWindow.h"
#include "platform/Database.h"
#include "records/Global_variables.h"

namespace gv = Global_variables;

// The CacheListbox and bevel-button handlers and the order timer forward unchanged to m_sidebar
// and return its result.
void MainWindow::CacheListbox_Open() { m_sidebar.CacheListbox_Open(); }

bool MainWindow::CacheListbox_CellBackgroundPaint(QPainter& g, int row, int column)
{
    return m_sidebar.CacheListbox_CellBackgroundPaint(g, row, column);
}

bool MainWindow::CacheListbox_CellTextPaint(QPainter& g, int row, int column, int x, int y)
{
    return m_sidebar.CacheListbox_CellTextPaint(g, row, column, x, y);
}

void MainWindow::CacheListbox_Change() { m_sidebar.CacheListbox_Change(); }

// Creating a new cache list is also the sidebar's work.
void MainWindow::newCachList() { m_sidebar.newCachList(); }

void MainWindow::BevelButton1_Action() { m_sidebar.BevelButton1_Action(); }

void MainWindow::BevelButton2_Action() { m_sidebar.BevelButton2_Action(); }

void MainWindow::CacheListbox_CellGotFocus(int row, int column) { m_sidebar.CacheListbox_CellGotFocus(row, column); }

bool MainWindow::CacheListbox_CellKeyDown(int row, int column, const QString& key)
{
    return m_sidebar.CacheListbox_CellKeyDown(row, column, key);
}

void MainWindow::CacheListbox_CellLostFocus(int row, int column) { m_sidebar.CacheListbox_CellLostFocus(row, column); }

// newPosition and parentRow are passed through as given, and the sidebar's bool is returned.
bool MainWindow::CacheListbox_DragReorderRows(int newPosition, int parentRow)
{
    return m_sidebar.CacheListbox_DragReorderRows(newPosition, parentRow);
}

// The order timer's action is handled by the sidebar as well.
void MainWindow::updateOrderTimer_Action() { m_sidebar.updateOrderTimer_Action(); }

bool MainWindow::CacheListbox_DropObject(const QMimeData* data, int action)
{
    return m_sidebar.CacheListbox_DropObject(data, action);
}

void MainWindow::CacheListbox_MouseMove(int x, int y) { m_sidebar.CacheListbox_MouseMove(x, y); }

void MainWindow::CacheListbox_GotFocus() { m_sidebar.CacheListbox_GotFocus(); }

void MainWindow::addtoCacheList(const GeocacheRef& cache, const QString& listId)
{
    // A null cache is ignored. Otherwise the membership core receives the cache by reference with
    // the list id.
    if (cache)
        CacheListMembership::addtoCacheList(*cache, listId);
}

void MainWindow::removeFromCacheList(const GeocacheRef& cache, const QString& listId)
{
    // A null cache is ignored here too, so neither operation dereferences null.
    if (cache)
        CacheListMembership::removeFromCacheList(*cache, listId);
}

void MainWindow::removeAllFromCachlist(const QString& listId)
{
    // When no database is open (gv::theDatabase is null), nothing happens. Otherwise the database
    // and the list id go to the membership core.
    if (gv::theDatabase)
        CacheListMembership::removeAllFromCachlist(*gv::theDatabase, listId);
}
