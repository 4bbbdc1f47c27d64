// The main window's export and GPS commands.
#include "export/ExportFile.h"
#include "export/FromGPSWin.h"
#include "export/ToGPSWin.h"
#include "export/exportWin.h"
#include "mainwindow/MainWindow.h"
#include "platform/Notifier.h"

// Given a file, caches are written with their GPS names; given an empty one, the user picks a
// file, the caches are named by GC code, and a cancelled choice writes nothing.
void MainWindow::exportToFile(const QString& file, const QList<GeocacheRef>* caches)
{
    QString path = file;
    GpxWriter::Naming naming = GpxWriter::Naming::GpsName;
    if (path.isEmpty()) {
        naming = GpxWriter::Naming::GcCode;
        path = ExportFile::chooseSaveFile();
        if (path.isEmpty())
            return;
    }
    QString error;
    // A failed write beeps and shows the writer's error text after a fixed prefix.
    if (!ExportFile::write(*this, path, caches, naming, &error))
        beepAndMessage(QStringLiteral("Unable to write the GPX file: ") + error);
}

void MainWindow::showExportWindow()
{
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
