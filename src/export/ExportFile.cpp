#include "export/ExportFile.h"

#include "export/core/CacheGathering.h"
#include "mainwindow/CacheListModel.h"
#include "mainwindow/MainWindow.h"
#include "platform/FileChooser.h"
#include "platform/Notifier.h"
#include "records/Global_variables.h"
#include "storage/FileTypes.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QTreeWidget>

namespace ExportFile {

QList<GeocacheRef> listedCaches(MainWindow& window)
{
    QList<GeocacheRef> out;
    const int rows = window.listModel()->rowCount();
    for (int row = rows - 1; row >= 0; --row)
        if (GeocacheRef c = window.cacheAtRow(row))
            out.append(c);
    return out;
}

QString chooseSaveFile()
{
    QString path = FileChooser::instance().saveFile(QStringLiteral("Export Geocaches"),
                                                    QStringLiteral("My Geocaches.gpx"),
                                                    SupportedFileTypes::pGPX().dialogFilter());
    if (!path.isEmpty() && !path.endsWith(QStringLiteral(".gpx"), Qt::CaseInsensitive))
        path += QStringLiteral(".gpx");
    return path;
}

namespace {

bool writeSource(const QString& path, GpxWriter::CacheSource& source, GpxWriter::Naming naming, QString* error)
{
    const bool ok = GpxWriter::writeFile(path, source, naming, ExportOptions::fromSettings(), error);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return ok;
}

}  // namespace

bool write(MainWindow& window, const QString& path, const QList<GeocacheRef>* caches, GpxWriter::Naming naming,
           QString* error)
{
    if (!caches) {
        // The list's rows from the last up, without making a cache of a
        // row that has none yet: the file's batches read those whole.
        std::vector<CacheGathering::ListedEntry> entries;
        const CacheListModel* model = window.listModel();
        const CacheListing::Listing& listing = window.geocaches;
        entries.reserve(size_t(model->rows()));
        for (int row = model->rows() - 1; row >= 0; --row) {
            const int index = model->indexOf(row);
            if (index >= 0 && index < listing.size() && listing.isRead(index) && !listing.made(index))
                entries.push_back({nullptr, listing.rowid(index), listing.latitude(index), listing.longitude(index)});
            else if (GeocacheRef c = window.cacheAtRow(row))
                entries.push_back({std::move(c)});
        }
        const std::unique_ptr<GpxWriter::CacheSource> source =
            CacheGathering::listedToWrite(Global_variables::theDatabase, std::move(entries));
        return writeSource(path, *source, naming, error);
    }
    QList<GeocacheRef> sequence;
    sequence.reserve(caches->size());
    for (auto it = caches->crbegin(); it != caches->crend(); ++it)
        sequence.append(*it);
    const std::unique_ptr<GpxWriter::CacheSource> source = CacheGathering::cachesToWrite(sequence);
    return writeSource(path, *source, naming, error);
}

bool writeChoice(MainWindow& window, const QString& path, const QComboBox* popup, GpxWriter::Naming naming,
                 QString* error)
{
    const int row = popup->currentIndex();
    if (row <= 1)
        return write(window, path, nullptr, naming, error);
    const QString listId = popup->itemData(row).toString();
    const std::unique_ptr<GpxWriter::CacheSource> source =
        CacheGathering::rowsToWrite(Global_variables::theDatabase, row == 2 ? nullptr : &listId);
    return writeSource(path, *source, naming, error);
}

void exportChoice(MainWindow& window, const QComboBox* popup)
{
    if (popup->currentIndex() <= 1) {
        window.exportToFile(QString(), nullptr);
        return;
    }
    // The file first: the rows are read while they are written.
    const QString path = chooseSaveFile();
    if (path.isEmpty())
        return;
    QString error;
    if (!writeChoice(window, path, popup, GpxWriter::Naming::GcCode, &error))
        beepAndMessage(QStringLiteral("Unable to write the GPX file: ") + error);
}

void fillFromPopup(QComboBox* popup, MainWindow& window)
{
    popup->insertSeparator(1);
    popup->addItem(QStringLiteral("Entire Library"));
    QTreeWidget* sidebar = window.CacheListbox;
    const int rows = sidebar ? sidebar->topLevelItemCount() : 0;
    for (int row = 2; row < rows; ++row) {
        const QTreeWidgetItem* item = sidebar->topLevelItem(row);
        popup->addItem(item->text(0), item->text(1));
    }
}

}  // namespace ExportFile
