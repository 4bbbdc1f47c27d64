// The main window's import commands: they ask for a file, show the progress
// sheet and the duplicate question, and leave the reading and storing to the
// import core.
#include "mainwindow/MainWindow.h"

#include "import/DuplicateQuestion.h"
#include "import/ImportSheet.h"
#include "import/addWin.h"
#include "import/core/CacheIntake.h"
#include "import/core/ImportFrame.h"
#include "import/core/ImportGuard.h"
#include "platform/FileChooser.h"
#include "platform/Notifier.h"
#include "storage/FileTypes.h"

namespace {

int askDuplicate()
{
    return DuplicateQuestion::instance().ask();
}

}  // namespace

GeocacheRef MainWindow::addCache(const QString& name, const QString& gccode, int size, double difficulty,
                                 double terrain)
{
    CacheIntake intake(duplicatesOption, importOption, askDuplicate,
                       [this](const GeocacheRef& cache) { geocaches.append(cache); });
    return intake.addCache(name, gccode, size, difficulty, terrain);
}

void MainWindow::importCaches()
{
    if (ImportGuard::active()) {
        Notifier::instance().beep();
        return;
    }
    const QString path = FileChooser::instance().openFile(
        QStringLiteral("Import Caches"), FileTypes::dialogNameFilter(SupportedFileTypes::All()));
    if (path.isEmpty())
        return;
    const QString ending = path.right(4);
    if (ending.compare(QLatin1String(".loc"), Qt::CaseInsensitive) == 0)
        import_LOC(path, QString(), -1);
    else if (ending.compare(QLatin1String(".gpx"), Qt::CaseInsensitive) == 0)
        import_GPX(path, QString(), QStringLiteral("Importing GPX File"), -1);
}

namespace {

struct ImportRequest {
    ImportFrame::Format format;
    QString file;
    QString listId;
    QString progressText;
    int policy;
};

// Imports asked for while another runs (a document opened meanwhile, a
// queued call that the import's event processing delivered): they run one
// after the other once the running import has ended, never inside it.
QList<ImportRequest> s_waiting;

void runImport(MainWindow& window, ImportFrame::Format format, const QString& file, const QString& listId,
               const QString& progressText, int policy)
{
    if (ImportGuard::active()) {
        s_waiting.append({format, file, listId, progressText, policy});
        return;
    }
    // The caches go to the library and the list is read afresh at the end:
    // they are not also kept in the main window's geocaches meanwhile, which
    // would hold a whole large file's caches in memory.
    CacheIntake intake(window.duplicatesOption, window.importOption, askDuplicate);
    ImportFrame::Result result;
    {
        ImportSheet sheet;
        result = ImportFrame::importFile(format, file, listId, progressText, policy, intake, sheet);
    }
    if (result.status == ImportFrame::Result::Imported || result.status == ImportFrame::Result::Cancelled)
        window.updateList();
    while (!s_waiting.isEmpty() && !ImportGuard::active()) {
        const ImportRequest next = s_waiting.takeFirst();
        MainWindow* w = MainWindow::existing();
        if (!w)
            break;
        runImport(*w, next.format, next.file, next.listId, next.progressText, next.policy);
    }
}

}  // namespace

void MainWindow::import_GPX(const QString& file, const QString& listId, const QString& progressText, int policy)
{
    runImport(*this, ImportFrame::Format::Gpx, file, listId, progressText, policy);
}

void MainWindow::import_LOC(const QString& file, const QString& listId, int policy)
{
    runImport(*this, ImportFrame::Format::Loc, file, listId, ImportFrame::locProgressText(), policy);
}

void MainWindow::showAddWindow()
{
    addWin* w = addWin::instance();
    w->show();
    w->raise();
    w->activateWindow();
}
