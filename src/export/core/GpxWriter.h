#pragma once

#include "export/core/ExportOptions.h"
#include "records/Geocache.h"

#include <QDateTime>
#include <QList>
#include <QString>

class QTextStream;

// Writes caches as a GPX 1.0 file with the Groundspeak cache extension 1.0:
// one element per line (an element whose text holds line breaks spans
// several), every text and attribute escaped, characters XML 1.0 forbids
// dropped. Only reads the caches (a cache whose details are pending reads
// them first).
namespace GpxWriter {

enum class Naming {
    GcCode,   // a file for the user: waypoints named by GC code
    GpsName,  // the hand-off file of a GPS upload: gpsName()
};

// The waypoint name for a GPS receiver: the code (without "GC" when
// stripGC), a blank, the start of the cache name, a blank and the suffix of
// the chosen numbers, cut so that the whole is nameLength characters when
// the cache name is long enough.
QString gpsName(const Geocache& cache, const ExportOptions& options);

// The date text of the file: the wall-clock time as held (never moved into
// another zone), "yyyy-MM-ddTHH:mm:ss", no zone.
QString dateText(const QDateTime& date);

// The number text of a difficulty or terrain: "1.5", "2".
QString numberText(double value);

// The caches of a file written in batches: their positions first (for the
// bounds), then the caches themselves a batch at a time, so that a file of
// any size holds no more than one batch in memory.
class CacheSource {
public:
    virtual ~CacheSource() = default;
    virtual int count() const = 0;
    virtual double latitude(int i) const = 0;
    virtual double longitude(int i) const = 0;
    // Caches from .. from + n - 1, in file order, each with every field the
    // file needs read. One that no longer exists is left out.
    virtual QList<GeocacheRef> batch(int from, int n) = 0;
};

// Caches already in memory, written as they are.
class CachesInMemory : public CacheSource {
public:
    explicit CachesInMemory(const QList<GeocacheRef>& caches) : m_caches(caches) {}
    int count() const override { return int(m_caches.size()); }
    double latitude(int i) const override { return m_caches[i]->latitude; }
    double longitude(int i) const override { return m_caches[i]->longitude; }
    QList<GeocacheRef> batch(int from, int n) override { return m_caches.mid(from, n); }

protected:
    QList<GeocacheRef> m_caches;
};

// Caches in a batch of the writers below.
constexpr int kBatchSize = 256;

// Writes the whole document to out from source, a batch at a time.
void writeDocument(QTextStream& out, CacheSource& source, const QString& fileName, Naming naming,
                   const ExportOptions& options, const QDateTime& now);

// Writes the file at path from source, as writeFile() below.
bool writeFile(const QString& path, CacheSource& source, Naming naming, const ExportOptions& options,
               QString* error = nullptr);

// Writes the whole document to out, the caches in the order given.
// fileName is the name shown in the header (up to its first ".gpx", in any
// case).
void writeDocument(QTextStream& out, const QList<GeocacheRef>& caches, const QString& fileName,
                   Naming naming, const ExportOptions& options, const QDateTime& now);

// Writes the file at path atomically (QSaveFile): an existing file is
// replaced only when the new one is complete. False, with the reason in
// *error ("The disk is full", or the system's words), when it could not be
// written.
bool writeFile(const QString& path, const QList<GeocacheRef>& caches, Naming naming,
               const ExportOptions& options, QString* error = nullptr);

}  // namespace GpxWriter
