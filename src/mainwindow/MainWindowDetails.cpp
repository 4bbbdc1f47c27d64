// The main window's details-panel handlers, handed to its details panel.
#include "mainwindow/MainWindow.h"

// Does nothing while the window is closing; otherwise the details panel queues the cache, as
// startLookup below does for a lookup.
void MainWindow::queueForDetails(const GeocacheRef& cache)
{
    if (!m_closing)
        m_details.queueForDetails(cache);
}

void MainWindow::startLookup(const GeocacheRef& cache)
{
    if (!m_closing)
        m_details.startLookup(cache);
}

// Like every handler below, this one only hands over to the details panel.
void MainWindow::Timer2_Action() { m_details.Timer2_Action(); }

void MainWindow::Timer1_Action() { m_details.Timer1_Action(); }

void MainWindow::DisclosureTriangle2_Open() { m_details.DisclosureTriangle2_Open(); }

void MainWindow::DisclosureTriangle2_Action() { m_details.DisclosureTriangle2_Action(); }

void MainWindow::travelBugView_Open() { m_details.travelBugView_Open(); }

// The panel's returned bool goes back to the caller unchanged.
bool MainWindow::travelBugView_MouseDown(int x, int y) { return m_details.travelBugView_MouseDown(x, y); }

void MainWindow::travelBugView_MouseUp(int x, int y) { m_details.travelBugView_MouseUp(x, y); }

void MainWindow::showLogs() { m_details.showLogs(); }

void MainWindow::showNotesWindow(const GeocacheRef& cache) { m_details.showNotesWindow(cache); }
