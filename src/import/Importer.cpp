#include "import/Importer.h"

#include "import/DuplicateQuestion.h"
#include "import/ImportSheet.h"
#include "import/addWin.h"
#include "import/core/CacheIntake.h"
#include "import/core/ImportGuard.h"
#include "mainwindow/MainWindowInterface.h"
#include "platform/FileChooser.h"
#include "platform/Notifier.h"
#include "storage/FileTypes.h"

namespace {

int askDuplicate()
{
    return DuplicateQuestion::instance().ask();
}

}  // namespace

Importer::Importer(MainWindowInterface& window) : m_window(window) {}

GeocacheRef Importer::addCache(const QString& name, const QString& gccode, int size, double difficulty,
                               double terrain)
{
    CacheIntake intake(duplicatesOption, importOption, askDuplicate,
                       [this](const GeocacheRef& cache) { emit cacheTaken(cache); });
    return intake.addCache(name, gccode, size, difficulty, terrain);
}

void Importer::importCaches()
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

void Importer::import_GPX(const QString& file, const QString& listId, const QString& progressText, int policy)
{
    run({ImportFrame::Format::Gpx, file, listId, progressText, policy});
}

void Importer::import_LOC(const QString& file, const QString& listId, int policy)
{
    run({ImportFrame::Format::Loc, file, listId, ImportFrame::locProgressText(), policy});
}

void Importer::run(const Request& request)
{
    if (ImportGuard::active()) {
        m_waiting.append(request);
        return;
    }
    // The caches go to the library and the list is read afresh at the end:
    // they are not also kept in the main window's geocaches meanwhile, which
    // would hold a whole large file's caches in memory.
    ImportFrame::Result result;
    {
        // The intake holds a statement of the library's: it goes with the import.
        CacheIntake intake(duplicatesOption, importOption, askDuplicate);
        ImportSheet sheet;
        result = ImportFrame::importFile(request.format, request.file, request.listId, request.progressText,
                                         request.policy, intake, sheet);
    }
    if (result.status == ImportFrame::Result::Imported || result.status == ImportFrame::Result::Cancelled)
        emit importEnded();
    // The waiting imports go to the open window (a window opened since
    // takes them over).
    while (!m_waiting.isEmpty() && !ImportGuard::active()) {
        const Request next = m_waiting.takeFirst();
        MainWindowInterface* w = MainWindowInterface::current();
        if (!w)
            break;
        w->importer().run(next);
    }
}

void Importer::showAddWindow()
{
    addWin* w = addWin::instance();
    w->show();
    w->raise();
    w->activateWindow();
}
