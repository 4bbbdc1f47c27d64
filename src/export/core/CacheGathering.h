#pragma once

#include "export/core/GpxWriter.h"
#include "records/Geocache.h"

#include <QList>
#include <QString>
#include <memory>
#include <vector>

class Database;

// The caches of a "From:" choice of the Export and Upload dialogs, read from
// the library: one new Geocache per row, in the order the rows come (reading
// them queues caches without details for the web lookups again).
namespace CacheGathering {

// The rows of the library, or the members of the list with id listId (the
// rows whose membership text holds the id as a whole entry; a bound value),
// as the source of a file written in batches, in file order (the last row
// first). Only the rows' list columns are read to begin
// with (queueing caches without details as reading them always does); each
// batch then reads its rows whole, and drops them once written.
// listId null: every row of the library.
std::unique_ptr<GpxWriter::CacheSource> rowsToWrite(const std::shared_ptr<Database>& db, const QString* listId);

// How many rows rowsToWrite would give, without reading them.
qint64 rowCount(const std::shared_ptr<Database>& db, const QString* listId);

// Caches in memory (the listed ones), in file order. A cache whose details
// have not been read is written from a copy that reads them, so that the
// cache itself keeps no more than it held.
std::unique_ptr<GpxWriter::CacheSource> cachesToWrite(const QList<GeocacheRef>& caches);

// The main list's rows in file order, each a cache in memory (written as
// cachesToWrite writes it) or a row of db not made into a cache yet (by
// rowid, with its position), read whole with the rest of its batch.
struct ListedEntry {
    GeocacheRef cache;
    qint64 rowid = -1;
    double latitude = 0;
    double longitude = 0;
};
std::unique_ptr<GpxWriter::CacheSource> listedToWrite(const std::shared_ptr<Database>& db,
                                                      std::vector<ListedEntry> entries);

}  // namespace CacheGathering
