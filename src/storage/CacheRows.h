#pragma once

#include "platform/Database.h"
#include "records/Geocache.h"
#include "records/KnownUtf8.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The row of a cache in table geocaches, and the two encodings inside it:
// the log blob (column logs) and the list-membership text (column cachelist).
namespace CacheRows {

// The columns the cache list needs: everything but the descriptions, hint,
// address, logs, notes and the two dates, whose reading (Base64 decoding,
// date parsing) waits for Geocache::loadDetails(). rowid comes first so that
// the caches can load their details and be edited or deleted by row.
extern const QString listColumns;

// The binary log record: last index (Int16), then per log id (Int32), type,
// name (length-prefixed strings), finderid (Int32), comment, date (seconds
// from 1970-01-01 00:00 of the wall-clock time as a double, 0 for none). At
// most 32,768 logs. The ids are signed; ids outside -2^31 .. 2^31 - 1 are
// kept whole in a section after the last log (storage/WholeLogIds.h).
// known, when given, holds comments' UTF-8 (by the log's place).
QByteArray logBlob(const QList<UserLog>& logs, const KnownCacheTexts* known = nullptr);
// Reads a blob; one cut short gives the logs read before the damage.
QList<UserLog> readLogBlob(const QByteArray& blob);
// The blob as stored: Base64 with 76-character lines, and back.
QString encodeLogs(const QList<UserLog>& logs);
QList<UserLog> decodeLogs(const QString& base64);

// A date column's value as Database::dateValue gives it ("yyyy-MM-dd
// HH:mm:ss" in UTC, no value for an invalid date), written without the
// general date formatter for years of four digits: every row has two.
QVariant dateValue(const QDateTime& date);

// "," then each id followed by ","; an empty list gives ",".
QString listMembershipText(const QStringList& ids);
QStringList parseListMembership(const QString& text);

// Replaces the cache's found flag, found date, notes and list memberships by
// those of the first stored row of its code (false when there is none). A
// writer that changes only other fields (the web lookup) calls it before
// updateCache, so that a copy of the cache read earlier cannot put back what
// the user changed since through another copy.
bool takeStoredUserFields(Geocache& cache);

// The columns a cache page can give.
enum class PageColumn { Name, Size, Difficulty, Terrain, ShortDescription, LongDescription, Hint };

// Writes the given columns of cache into row rowid, and nothing else: a copy
// read before other changes reached the row (an import's "Update", the found
// box) cannot put its older fields back. No commit. False when the write fails.
bool writePageColumns(Database& db, qint64 rowid, const Geocache& cache, const QList<PageColumn>& columns);

// Geocache::loadDetails() for each cache whose details are pending, the
// caches of one library read a part at a time rather than one by one.
void loadDetails(const QList<GeocacheRef>& caches);

// One new cache per row of rs (Geocache::read on each), reading the column
// layout once: the way to read many rows.
QList<GeocacheRef> readAll(const RecordSet& rs);

// The list columns of a row (ListQuery::columns) as read, for making its
// cache later: the other columns wait for Geocache::loadDetails(). A reader
// that leaves the travel bug out (its columns lie past the descriptions and
// logs, so reading them walks the whole row) clears travelBugRead: the bug
// then waits for loadDetails() too.
struct ListedFields {
    qint64 rowid = -1;
    QString gccode;
    QString name;
    QString type;
    QString cacheList;  // as stored
    bool found = false;
    double latitude = 0;
    double longitude = 0;
    double size = 0;
    double difficulty = 0;
    double terrain = 0;
    bool travelBugRead = true;
    qint64 travelBugId = 0;
    QString travelBugReference;
    QString travelBugName;
};
// The cache of such a row, as read() makes it from a select of those
// columns (queued for the web lookup when it has no ratings).
GeocacheRef makeListed(const ListedFields& fields, const std::weak_ptr<Database>& source);
// A stored number as the row codec reads it into a 32-bit field: rounded,
// clamped to the range, 0 when it is not a number.
qint32 roundedInt32(double d);

}  // namespace CacheRows

// The stored rows of a GC code (rowid first, then every column), in row
// order, the cursor on the first; not valid when the select fails. The code
// is a bound value.
RecordSet findCache(const QString& gccode);

// Writes the cache over the first stored row with its GC code; nothing when
// no row has the code. Details not yet read are read first, so that a
// partly read cache never blanks its stored texts. No commit. True when a
// row was rewritten.
bool updateCache(const GeocacheRef& cache);
