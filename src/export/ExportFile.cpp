/*
 * Gathers caches for a GPX file and writes them: the main list's rows, a given array, or the
 * library or a user list chosen in a "From:" pop-up. Each path builds a GpxWriter::CacheSource
 * through CacheGathering and hands it to writeSource, which writes with
 * ExportOptions::fromSettings(). The pop-up's rows follow fillFromPopup: row 0 "Current", row 1
 * the separator, row 2 "Entire Library", then one row per user list carrying its id.
 */
#include "export/ExportFile.h"

#include "export/core/CacheGathering.h"
#include "mainwindow/MainWindowInterface.h"
#include "platform/FileChooser.h"
#include "platform/Notifier.h"
#include "records/Global_variables.h"
#include "storage/FileTypes.h"

#include <QComboBox>
#include <QCoreApplication>
#include <algorithm>

namespace ExportFile {

QList<GeocacheRef> listedCaches(MainWindowInterface& window)
{
    QList<GeocacheRef> out = window.listedCaches();
    std::reverse(out.begin(), out.end());
    return out;
}

QString chooseSaveFile()
{
    // The dialog gives the name its ".gpx" before it asks whether to replace
    // a file of that name.
    return FileChooser::instance().saveFile(QStringLiteral("Export Geocaches"), QStringLiteral("My Geocaches.gpx"),
                                            SupportedFileTypes::pGPX().dialogFilter());
}

namespace {

bool writeSource(const QString& path, GpxWriter::CacheSource& source, GpxWriter::Naming naming, QString* error)
{
    const bool ok = GpxWriter::writeFile(path, source, naming, ExportOptions::fromSettings(), error);
    // Runs the events that piled up during the write, such as repaints, but leaves user input
    // queued, so no click made meanwhile acts on a dialog yet.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return ok;
}

}  // namespace

bool write(MainWindowInterface& window, const QString& path, const QList<GeocacheRef>* caches, GpxWriter::Naming naming,
           QString* error)
{
    if (!caches) {
        // The list's rows from the last up, without making a cache of a
        // row that has none yet: the file's batches read those whole.
        std::vector<CacheGathering::ListedEntry> entries = window.listedRowsToWrite();
        const std::unique_ptr<GpxWriter::CacheSource> source =
            CacheGathering::listedToWrite(Global_variables::theDatabase, std::move(entries));
        return writeSource(path, *source, naming, error);
    }
    QList<GeocacheRef> sequence;
    sequence.reserve(caches->size());
    // Walking the array backwards gives the file's order: {A, B, C} is written C, B, A.
    for (auto it = caches->crbegin(); it != caches->crend(); ++it)
        sequence.append(*it);
    const std::unique_ptr<GpxWriter::CacheSource> source = CacheGathering::cachesToWrite(sequence);
    return writeSource(path, *source, naming, error);
}

bool writeChoice(MainWindowInterface& window, const QString& path, const QComboBox* popup, GpxWriter::Naming naming,
                 QString* error)
{
    const int row = popup->currentIndex();
    // Row 1 is the separator; it is treated like row 0, "Current".
    if (row <= 1)
        return write(window, path, nullptr, naming, error);
    const QString listId = popup->itemData(row).toString();
    const std::unique_ptr<GpxWriter::CacheSource> source =
        CacheGathering::rowsToWrite(Global_variables::theDatabase, row == 2 ? nullptr : &listId);
    return writeSource(path, *source, naming, error);
}

void exportChoice(MainWindowInterface& window, const QComboBox* popup)
{
    // The file first: the rows are read while they are written.
    const QString path = chooseSaveFile();
    // An empty path means the save dialog was cancelled: nothing is written and no message is
    // shown.
    if (path.isEmpty())
        return;
    QString error;
    // Waypoints here are named by GC code; the GPS upload writes the same choice with GpsName
    // instead.
    if (!writeChoice(window, path, popup, GpxWriter::Naming::GcCode, &error))
        beepAndMessage(QStringLiteral("Unable to write the GPX file: ") + error);
}

void fillFromPopup(QComboBox* popup, MainWindowInterface& window)
{
    // Inserted at index 1, after the "Current" row the pop-up already holds; writeChoice's row
    // numbers depend on this layout.
    popup->insertSeparator(1);
    popup->addItem(QStringLiteral("Entire Library"));
    const QList<MainWindowInterface::UserList> lists = window.userLists();
    // Each list's id rides as item data, which writeChoice reads back with itemData(row).
    for (const MainWindowInterface::UserList& list : lists)
        popup->addItem(list.name, list.id);
}

}  // namespace ExportFile
