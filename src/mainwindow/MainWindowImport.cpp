// The main window's import commands, handed to its importer.
#include "mainwindow/MainWindow.h"

// The import commands below pass their arguments unchanged to m_importer and return its result.
// The window keeps no import state of its own.
GeocacheRef MainWindow::addCache(const QString& name, const QString& gccode, int size, double difficulty,
                                 double terrain)
{
    return m_importer.addCache(name, gccode, size, difficulty, terrain);
}

void MainWindow::importCaches() { m_importer.importCaches(); }

// This is also the entry other windows reach through MainWindowInterface, so their GPX imports
// take the same path.
void MainWindow::import_GPX(const QString& file, const QString& listId, const QString& progressText, int policy)
{
    m_importer.import_GPX(file, listId, progressText, policy);
}

void MainWindow::import_LOC(const QString& file, const QString& listId, int policy)
{
    m_importer.import_LOC(file, listId, policy);
}

void MainWindow::showAddWindow() { m_importer.showAddWindow(); }
