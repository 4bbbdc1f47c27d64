#pragma once

#include "browser/core/ListQuery.h"
#include "records/Geocache.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <limits>
#include <memory>
#include <vector>

class Database;

namespace CacheListing {

// The listed caches of the main list. A row read from the library keeps
// only what the list shows and sorts by, its texts as UTF-8 bytes; its
// Geocache is made the first time the cache itself is used (shown, edited,
// dragged, exported), and then stands for the row, reading the rest (the
// travel bug among it) with its details. Caches that come in memory (an
// import, the map) are listed as they are.
//
// Indexing and iterating give the cache of each row (making it); made()
// tells the caches made so far without making any.
class Listing {
public:
    Listing() = default;
    Listing(const Listing&) = delete;
    Listing& operator=(const Listing&) = delete;

    int size() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.empty(); }
    // Lets every row go, and the memory that held them.
    void clear();
    void append(const GeocacheRef& cache);
    Listing& operator<<(const GeocacheRef& cache)
    {
        append(cache);
        return *this;
    }
    // Lists the caches as they are, in place of every row.
    Listing& operator=(const QList<GeocacheRef>& caches);

    // The cache of row i, made from its row the first time; null past the end.
    GeocacheRef operator[](int i) const { return at(i); }
    // The cache of row i (made first), to replace.
    GeocacheRef& operator[](int i);
    GeocacheRef at(int i) const;
    // The cache of row i if it has been made (or came in memory), else null.
    const GeocacheRef& made(int i) const { return m_made[size_t(i)]; }

    class const_iterator {
    public:
        const_iterator(const Listing* listing, int i) : m_listing(listing), m_i(i) {}
        GeocacheRef operator*() const { return m_listing->at(m_i); }
        const_iterator& operator++()
        {
            ++m_i;
            return *this;
        }
        bool operator!=(const const_iterator& other) const { return m_i != other.m_i; }
        bool operator==(const const_iterator& other) const { return m_i == other.m_i; }

    private:
        const Listing* m_listing;
        int m_i;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

    // What the list shows of row i (of its cache once made).
    QString name(int i) const;
    QString gccode(int i) const;
    QString type(int i) const;
    bool found(int i) const;
    // The name or GC code of row i as the UTF-8 bytes read (they stay while
    // the rows do), while its cache is not made; false once it is, and for
    // caches that came in memory.
    bool nameBytes(int i, QByteArrayView* bytes) const;
    bool gccodeBytes(int i, QByteArrayView* bytes) const;
    int containerSize(int i) const;
    double difficulty(int i) const;
    double terrain(int i) const;
    double distance(int i) const;
    // The dates the "Found" order goes by, in milliseconds from the epoch
    // of the stored wall-clock time, or noDate: those read with the row, or
    // the cache's own once its details are read. The found date is read
    // only for rows stored as found (the order looks at no other's).
    static constexpr qint64 noDate = std::numeric_limits<qint64>::min();
    qint64 createdMs(int i) const;
    qint64 foundDateMs(int i) const;
    // Whether row i was read from the library (else its cache came in memory).
    bool isRead(int i) const { return m_rows[size_t(i)].textAt >= 0; }
    // The rowid and position read with row i.
    qint64 rowid(int i) const { return m_rows[size_t(i)].rowid; }
    double latitude(int i) const { return m_rows[size_t(i)].latitude; }
    double longitude(int i) const { return m_rows[size_t(i)].longitude; }

    // Sets every row's distance from (latitude, longitude) and, when a
    // distance is chosen, drops the rows farther than it, keeping the order
    // of the rest. Without a cut, the distance of a row not made yet is
    // worked out when it is first asked for (most rows of a long list are
    // never shown), from the same place and in the unit of this call.
    void applyDistances(double latitude, double longitude, bool distanceChosen, double chosenDistance);
    // The rows whose GC code is code (without regard to case), without
    // making their caches.
    QList<int> rowsOfCode(const QString& code) const;

    // Sets every row's distance from (latitude, longitude), as above.
    void updateDistances(double latitude, double longitude);
    // Drops the rows at the given indexes.
    void remove(const QList<int>& indexes);

    // Reads the rows of the list query for input (see ListQuery) after the
    // rows held now, which the caller lets go first. Rows without ratings
    // get their cache at once, as the web lookups wait for those. False,
    // with db's error set and no rows kept, when the select fails.
    bool read(Database& db, const ListQuery::Input& input);

private:
    // Row as read: numbers inline, texts in m_text (gccode, name and cache
    // list, each after its byte count).
    struct Row {
        qint64 rowid = -1;
        qint64 textAt = -1;  // -1: a cache that came in memory
        double latitude = 0;
        double longitude = 0;
        double difficulty = 0;
        double terrain = 0;
        mutable double distance = 0;  // NaN: not worked out yet (m_from)
        qint64 created = noDate;
        qint64 foundDate = noDate;
        double size = 0;
        quint32 type = 0;
        bool found = false;
    };
    QByteArrayView textOf(const Row& row, int field) const;
    GeocacheRef make(int i) const;
    double rowDistance(const Row& row) const;
    // Marks the distances of the rows not made as to be worked out from
    // here, and sets the made caches' own.
    void setPlace(double latitude, double longitude);
    // Drops the rows (and their made caches) for which drop(index) holds,
    // keeping the others in order.
    template <typename Drop>
    void dropRows(Drop drop);

    // The place and unit the distances are from.
    struct Place {
        double latitude = 0;
        double longitude = 0;
        int measurementSystem = 0;
    };
    Place m_from;

    std::vector<Row> m_rows;
    mutable std::vector<GeocacheRef> m_made;
    QByteArray m_text;
    QStringList m_types;
    QHash<QByteArray, quint32> m_typeIndex;
    std::weak_ptr<Database> m_source;
    // The size of the last reading: a new one of about that size takes its
    // memory at once rather than growing into it (which holds the old and
    // the new block together at each step).
    size_t m_lastRows = 0;
    qsizetype m_lastText = 0;
};

}  // namespace CacheListing
