/*
 * Builds the batch sources that the GPX writer takes caches from: LibraryRows for library rows
 * (optionally only one list's members), ListedCaches for caches already in memory, and ListedRows
 * for a mix of both. Each source first gives a count and positions, so the writer can compute
 * bounds before loading any cache, and then returns caches a batch at a time. Row-backed sources
 * read their batch again by rowid in a single IN query while QueueingPaused holds the CacheHost
 * out, then restore file order through a rowid hash and leave out rows the query no longer finds.
 * An in-memory cache with pending details is copied before its details are loaded.
 */
#include "export/core/CacheGathering.h"

#include "browser/core/ListQuery.h"
#include "platform/Database.h"
#include "records/CacheHost.h"
#include "storage/CacheRows.h"

#include <QHash>
#include <vector>

namespace {

// An invalid record set, such as one from a failed query, gives an empty list and never reaches
// CacheRows::readAll.
QList<GeocacheRef> readRows(const RecordSet& rs)
{
    if (!rs.isValid())
        return {};
    return CacheRows::readAll(rs);
}

QString membersWhere() { return QStringLiteral(" WHERE cachelist LIKE ?"); }

// The id is matched with commas on both sides as a bound LIKE value: listId "7" becomes "%,7,%",
// which matches ",3,7,9," but not ",17,".
QVariantList membersParams(const QString& listId)
{
    return {QStringLiteral("%,") + listId + QStringLiteral(",%")};
}

// While a batch reads its rows again, the caches it makes are not handed to
// the web lookups a second time: the first reading of the rows did that.
class QueueingPaused {
public:
    // Saves the current host and installs null, so CacheHost::current() is null while the object
    // lives; the destructor puts the saved host back even if the query throws, and copying is
    // deleted so it is restored exactly once.
    QueueingPaused() : m_host(CacheHost::current()) { CacheHost::install(nullptr); }
    ~QueueingPaused() { CacheHost::install(m_host); }
    QueueingPaused(const QueueingPaused&) = delete;
    QueueingPaused& operator=(const QueueingPaused&) = delete;

private:
    CacheHost* m_host;
};

// Rows of the library, by rowid and position.
class LibraryRows : public GpxWriter::CacheSource {
public:
    // Only what the bounds pass and the batch query need: the rowid to read the row again, and its
    // position.
    struct Row {
        qint64 rowid;
        double latitude;
        double longitude;
    };
    LibraryRows(std::shared_ptr<Database> db, std::vector<Row> rows) : m_db(std::move(db)), m_rows(std::move(rows)) {}

    int count() const override { return int(m_rows.size()); }
    double latitude(int i) const override { return m_rows[size_t(i)].latitude; }
    double longitude(int i) const override { return m_rows[size_t(i)].longitude; }

    // Builds one placeholder per row (n = 3 gives "?,?,?" with three rowids bound), so a batch
    // costs one query. SQL IN returns rows in no set order, so results are keyed by rowid and then
    // walked in m_rows order; a rowid the query no longer finds is skipped, and the list may be
    // shorter than n.
    QList<GeocacheRef> batch(int from, int n) override
    {
        QString marks;
        QVariantList params;
        for (int i = from; i < from + n; ++i) {
            marks += i > from ? QStringLiteral(",?") : QStringLiteral("?");
            params << m_rows[size_t(i)].rowid;
        }
        QList<GeocacheRef> read;
        {
            // The scope ends right after the query, so the host is back before the hash is built.
            const QueueingPaused paused;
            read = readRows(m_db->select(
                QStringLiteral("SELECT rowid, * FROM geocaches WHERE rowid IN (") + marks + QLatin1Char(')'), params));
        }
        QHash<qint64, GeocacheRef> byRowid;
        byRowid.reserve(read.size());
        for (const GeocacheRef& c : read)
            byRowid.insert(c->rowid(), c);
        QList<GeocacheRef> caches;
        caches.reserve(n);
        for (int i = from; i < from + n; ++i)
            if (GeocacheRef c = byRowid.value(m_rows[size_t(i)].rowid))
                caches.append(std::move(c));
        return caches;
    }

private:
    std::shared_ptr<Database> m_db;
    std::vector<Row> m_rows;
};

// The listed caches: one whose details are unread is written from a copy
// that reads them, so that the listed cache keeps no more than it held.
class ListedCaches : public GpxWriter::CachesInMemory {
public:
    using CachesInMemory::CachesInMemory;

    // Each cache goes through writable() first, so loadDetails fills copies while the shared
    // originals stay as they were; a cache whose details are already read passes through as the
    // same object.
    QList<GeocacheRef> batch(int from, int n) override
    {
        QList<GeocacheRef> caches;
        caches.reserve(n);
        for (int i = from; i < from + n; ++i)
            caches.append(writable(m_caches[i]));
        CacheRows::loadDetails(caches);
        return caches;
    }

    // The cache itself, or a copy to read its details into.
    static GeocacheRef writable(const GeocacheRef& c)
    {
        // A pending cache becomes a new shared copy, so callers can tell by pointer comparison
        // whether a copy was made.
        return c->detailsPending() ? std::make_shared<Geocache>(*c) : c;
    }
};

// The main list's rows: a cache made for a row (or come in memory) is
// written as ListedCaches writes it; a row that has no cache yet is read
// whole with the rest of its batch, as LibraryRows reads rows.
class ListedRows : public GpxWriter::CacheSource {
public:
    ListedRows(std::shared_ptr<Database> db, std::vector<CacheGathering::ListedEntry> entries)
        : m_db(std::move(db)), m_entries(std::move(entries))
    {
    }

    int count() const override { return int(m_entries.size()); }
    double latitude(int i) const override
    {
        const auto& e = m_entries[size_t(i)];
        // An entry holding a cache takes its position from the cache; otherwise the position
        // stored with the rowid is used.
        return e.cache ? e.cache->latitude : e.latitude;
    }
    double longitude(int i) const override
    {
        const auto& e = m_entries[size_t(i)];
        return e.cache ? e.cache->longitude : e.longitude;
    }

    // Placeholders are made only for entries without a cache. If every entry in the range has one,
    // or there is no database, no query runs, and an unread entry without a database is left out.
    // Only the copies made here go to loadDetails.
    QList<GeocacheRef> batch(int from, int n) override
    {
        QString marks;
        QVariantList params;
        for (int i = from; i < from + n; ++i) {
            const auto& e = m_entries[size_t(i)];
            if (e.cache)
                continue;
            // The first unread entry may lie after from, so the comma depends on whether marks is
            // still empty, not on i.
            marks += marks.isEmpty() ? QStringLiteral("?") : QStringLiteral(",?");
            params << e.rowid;
        }
        QHash<qint64, GeocacheRef> byRowid;
        if (!params.isEmpty() && m_db) {
            const QueueingPaused paused;
            const QList<GeocacheRef> read = readRows(m_db->select(
                QStringLiteral("SELECT rowid, * FROM geocaches WHERE rowid IN (") + marks + QLatin1Char(')'), params));
            byRowid.reserve(read.size());
            for (const GeocacheRef& c : read)
                byRowid.insert(c->rowid(), c);
        }
        QList<GeocacheRef> copies;
        QList<GeocacheRef> caches;
        caches.reserve(n);
        for (int i = from; i < from + n; ++i) {
            const auto& e = m_entries[size_t(i)];
            if (e.cache) {
                GeocacheRef c = ListedCaches::writable(e.cache);
                // A different pointer means writable() made a fresh copy, and only such copies
                // need their details loaded.
                if (c != e.cache)
                    copies << c;
                caches.append(std::move(c));
            } else if (GeocacheRef c = byRowid.value(e.rowid)) {
                caches.append(std::move(c));
            }
        }
        // The copies already sit in caches as the same shared pointers, so the returned batch sees
        // the details loaded here.
        CacheRows::loadDetails(copies);
        return caches;
    }

private:
    std::shared_ptr<Database> m_db;
    std::vector<CacheGathering::ListedEntry> m_entries;
};

}  // namespace

namespace CacheGathering {

// Reads only the list columns through a forward reader in chunks of 1024 rows and keeps just the
// rowid and position of each; the Geocache objects made for a chunk are dropped when the loop
// moves on. A null db gives an empty source.
std::unique_ptr<GpxWriter::CacheSource> rowsToWrite(const std::shared_ptr<Database>& db, const QString* listId)
{
    std::vector<LibraryRows::Row> rows;
    if (db) {
        QString sql = QStringLiteral("SELECT ") + ListQuery::columns + QStringLiteral(" FROM geocaches");
        QVariantList params;
        if (listId) {
            sql += membersWhere();
            params = membersParams(*listId);
        }
        RowReader reader = db->readForward(sql, params);
        for (;;) {
            const RecordSet part = reader.nextRows(1024);
            // An invalid or empty chunk ends the reading.
            if (!part.isValid() || part.rowCount() == 0)
                break;
            for (const GeocacheRef& c : CacheRows::readAll(part))
                rows.push_back({c->rowid(), c->latitude, c->longitude});
        }
    }
    // The file lists the rows from the last to the first.
    std::reverse(rows.begin(), rows.end());
    return std::make_unique<LibraryRows>(db, std::move(rows));
}

// Uses the same WHERE clause and bound pattern as rowsToWrite, so the count matches its rows; a
// null db, a failed query or an empty result gives 0.
qint64 rowCount(const std::shared_ptr<Database>& db, const QString* listId)
{
    if (!db)
        return 0;
    QString sql = QStringLiteral("SELECT COUNT(*) FROM geocaches");
    QVariantList params;
    if (listId) {
        sql += membersWhere();
        params = membersParams(*listId);
    }
    const RecordSet rs = db->select(sql, params);
    return rs.isValid() && rs.rowCount() > 0 ? rs.asInt(0, 0) : 0;
}

std::unique_ptr<GpxWriter::CacheSource> cachesToWrite(const QList<GeocacheRef>& caches)
{
    return std::make_unique<ListedCaches>(caches);
}

std::unique_ptr<GpxWriter::CacheSource> listedToWrite(const std::shared_ptr<Database>& db,
                                                      std::vector<ListedEntry> entries)
{
    return std::make_unique<ListedRows>(db, std::move(entries));
}

}  // namespace CacheGathering
