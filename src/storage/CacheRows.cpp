/*
 * Maps Geocache objects to and from rows of table geocaches column by column. For reading,
 * CacheRowLayout finds each column's index once per result, and CacheRowCodec::readRow fills the
 * fields present. It records absent columns as bits in m_missingColumns, with the result's source
 * database; readListed builds a cache from the list columns only. loadDetails, for one cache or
 * many in parts of 256, later fills those columns from the same row but skips fields given a value
 * since. For writing, record builds a DatabaseRecord in insert or update order and leaves out
 * columns still missing, so they keep their stored text.
 */
#include "storage/CacheRows.h"
#include "storage/WholeLogIds.h"

#include "platform/Base64.h"
#include "platform/Base64Lines.h"
#include "platform/SqliteRows.h"
#include "platform/BinaryStream.h"
#include "records/CacheHost.h"
#include "records/Global_variables.h"
#include "records/WallClock.h"
#include "text/binaryStream_ext.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace {

// The stored fields of a cache, one per column (the three travel-bug columns
// are one field).
enum Column : int {
    Name,
    GcCode,
    Type,
    Owner,
    OwnerId,
    Longitude,
    Latitude,
    Found,
    Size,
    Difficulty,
    Terrain,
    Elevation,
    ShortDescription,
    LongDescription,
    Hint,
    Url,
    State,
    Country,
    Created,
    PlacedBy,
    Id,
    Available,
    Archived,
    FoundDate,
    Notes,
    Logs,
    TravelBugColumns,
    CacheList,
    // ColumnCount is 28, so every column's bit fits in the 32-bit masks that bit() builds; a
    // column past the 32nd would shift beyond quint32.
    ColumnCount
};

// Column names as the row code has always named them (the engine matches
// them without regard to case).
const char* const kColumnNames[ColumnCount] = {
    "name",      "gccode",     "type",      "owner",     "owner_id",  "longitude",
    "latitude",  "found",      "size",      "difficulty", "terrain",  "elevation",
    "shortdescription", "longdescription", "hint", "URL", "state",  "country",
    "created",   "placed_by",  "id",        "available", "archived",  "foundDate",
    "notes",     "logs",       "travelbugid", "cachelist"};

const QString kTable = QStringLiteral("geocaches");

// The order in which an update sets the columns ("gccode" is not rewritten).
const Column kUpdateOrder[] = {Name,      Type,     Owner,     OwnerId,   Latitude,  Longitude,
                               Found,     Size,     Difficulty, Terrain,  Elevation, ShortDescription,
                               LongDescription, Hint, Url,     State,     Country,   Created,
                               PlacedBy,  Id,       Available, Archived,  FoundDate, Notes,
                               Logs,      TravelBugColumns, CacheList};

// The mask bit of a column: Found, which is 7, gives 0x80.
constexpr quint32 bit(Column c) { return quint32(1) << c; }

// Made once: every row written names its columns, and a shared name costs
// no new text.
const QString& columnName(Column c)
{
    // Built on the first call; C++ runs this initialization once even when callers race.
    static const std::array<QString, ColumnCount> names = [] {
        std::array<QString, ColumnCount> n;
        for (int i = 0; i < ColumnCount; ++i)
            n[size_t(i)] = QString(QLatin1String(kColumnNames[i]));
        return n;
    }();
    return names[size_t(c)];
}

// NaN and infinities give 0, and values at or beyond the qint32 limits clamp to them. Others round
// half away from zero: 2.5 gives 3, -2.5 gives -3.
qint32 toInt32(double d)
{
    if (!std::isfinite(d))
        return 0;
    if (d >= double(std::numeric_limits<qint32>::max()))
        return std::numeric_limits<qint32>::max();
    if (d <= double(std::numeric_limits<qint32>::min()))
        return std::numeric_limits<qint32>::min();
    return qint32(std::lround(d));
}


}  // namespace

// Where each column of a result is: looked up once per result.
struct CacheRowLayout {
    // A negative index marks a column the select did not name, which readRow turns into a missing
    // bit. The travel-bug reference and name have no Column of their own and are read alongside
    // travelbugid.
    explicit CacheRowLayout(const RecordSet& rs)
    {
        for (int c = 0; c < ColumnCount; ++c)
            index[c] = rs.columnIndex(columnName(Column(c)));
        travelBugRef = rs.columnIndex(QStringLiteral("travelbugref"));
        travelBugName = rs.columnIndex(QStringLiteral("travelbugname"));
        rowid = rs.columnIndex(QStringLiteral("rowid"));
    }
    int index[ColumnCount];
    int travelBugRef;
    int travelBugName;
    int rowid;
};

// Reads and writes the fields of a Geocache column by column.
class CacheRowCodec {
public:
    static void readRow(Geocache& g, const RecordSet& rs, int row, const CacheRowLayout& layout)
    {
        // A select of listColumns, for example, leaves the descriptions, hint, URL, created,
        // foundDate, notes and logs marked missing.
        quint32 missing = 0;
        for (int c = 0; c < ColumnCount; ++c) {
            if (layout.index[c] < 0)
                missing |= bit(Column(c));
            else
                readColumn(g, Column(c), rs, row, layout);
        }
        // Without a rowid column the cache gets -1, and loadDetails then returns false for its
        // missing columns.
        g.m_rowid = layout.rowid >= 0 ? rs.asInt(row, layout.rowid) : -1;
        g.m_missingColumns = missing;
        // The source is needed only to read missing columns later, and it is held weakly, so the
        // cache does not keep a closed library open.
        if (missing)
            g.m_source = rs.source();
        settleRead(g);
    }

    static void readListed(Geocache& g, const CacheRows::ListedFields& f, const std::weak_ptr<Database>& source)
    {
        g.name = f.name;
        g.gccode = f.gccode;
        g.type = f.type;
        g.cacheList = CacheRows::parseListMembership(f.cacheList);
        g.found = f.found;
        g.latitude = f.latitude;
        g.longitude = f.longitude;
        g.size = toInt32(f.size);
        g.difficulty = f.difficulty;
        g.terrain = f.terrain;
        // When the reader skipped the travel-bug columns the id counts as 0, so no bug is set and
        // TravelBugColumns stays missing for loadDetails.
        const qint64 id = f.travelBugRead ? f.travelBugId : 0;
        if (id != 0) {
            TravelBug bug;
            bug.id = id;
            bug.reference = f.travelBugReference;
            bug.name = f.travelBugName;
            g.theTravelBug = bug;
        }
        // Every column starts missing and only the fields copied above are cleared; owner, id,
        // elevation and the rest of listColumns are still read later from the row.
        quint32 missing = 0;
        for (int c = 0; c < ColumnCount; ++c)
            missing |= bit(Column(c));
        for (Column c : {Name, GcCode, Type, CacheList, Found, Latitude, Longitude, Size, Difficulty, Terrain})
            missing &= ~bit(c);
        if (f.travelBugRead)
            missing &= ~bit(TravelBugColumns);
        g.m_rowid = f.rowid;
        g.m_missingColumns = missing;
        g.m_source = source;
        settleRead(g);
    }

    // A cache with ratings has had its page read; one without waits for
    // the web lookup.
    static void settleRead(Geocache& g)
    {
        // Ratings set infoLoaded but nothing here clears it, so a cache already marked stays
        // marked.
        if (g.difficulty != 0 || g.terrain != 0)
            g.infoLoaded = true;
        if (!g.infoLoaded) {
            if (CacheHost* host = CacheHost::current()) {
                // Only a cache owned by a shared_ptr can be queued; for any other the lock gives
                // null and the cache is not queued.
                if (GeocacheRef self = g.weak_from_this().lock())
                    host->queueForDetails(self);
            }
        }
    }

    static bool loadDetails(Geocache& g)
    {
        if (!g.m_missingColumns)
            return true;
        if (g.m_rowid < 0)
            return false;
        std::shared_ptr<Database> db = g.m_source.lock();
        // owner_before is false both ways only when m_source shares ownership with an empty
        // weak_ptr, so hadSource is true once a source was set, even after it has expired.
        const bool hadSource = g.m_source.owner_before(std::weak_ptr<Database>())
                               || std::weak_ptr<Database>().owner_before(g.m_source);
        if (!db) {
            // The library the row came from is closed: its rowids mean nothing now.
            if (hadSource)
                return false;
            // With no source ever recorded, the application's current database is used.
            db = Global_variables::theDatabase;
        }
        if (!db || !db->isConnected())
            return false;
        // rowid is named beside * so that CacheRowLayout finds it for the shared loading path.
        const RecordSet rs = db->select(QStringLiteral("SELECT rowid, * FROM geocaches WHERE rowid = ?"),
                                        {g.m_rowid});
        if (!rs.isValid() || rs.rowCount() < 1)
            return false;
        return loadDetailsFrom(g, rs, 0, CacheRowLayout(rs));
    }

    // The missing columns from row `row` of rs, the cache's own row.
    static bool loadDetailsFrom(Geocache& g, const RecordSet& rs, int row, const CacheRowLayout& layout)
    {
        // A rowid freed by a deletion may have been given to another cache.
        if (!(g.m_missingColumns & bit(GcCode))
            && rs.asText(row, layout.index[GcCode]).compare(g.gccode, Qt::CaseInsensitive) != 0)
            return false;
        // A missing column is taken from the row only while the field holds its initial value;
        // either way its bit is cleared, so a value given since the read wins and is later
        // written. A column absent from this result keeps its bit.
        for (int c = 0; c < ColumnCount; ++c) {
            const Column col = Column(c);
            if (!(g.m_missingColumns & bit(col)) || layout.index[c] < 0)
                continue;
            if (holdsInitialValue(g, col))
                readColumn(g, col, rs, row, layout);
            g.m_missingColumns &= ~bit(col);
        }
        // Ratings read here mark the page as read, as settleRead does.
        if (g.difficulty != 0 || g.terrain != 0)
            g.infoLoaded = true;
        // True only when no column remains missing, which needs every column in the result.
        return g.m_missingColumns == 0;
    }

    // The library a cache's missing columns are read from, or null.
    static std::shared_ptr<Database> detailsSource(const Geocache& g)
    {
        // Unlike the current-database fallback, an expired source gives null here, so the batch
        // loader hands such a cache to loadDetails, which then returns false.
        std::shared_ptr<Database> db = g.m_source.lock();
        const bool hadSource = g.m_source.owner_before(std::weak_ptr<Database>())
                               || std::weak_ptr<Database>().owner_before(g.m_source);
        if (!db && !hadSource)
            db = Global_variables::theDatabase;
        return db && db->isConnected() ? db : nullptr;
    }

    // Takes the user's own fields (found flag, found date, notes, lists) from
    // the first stored row of the cache's code.
    static bool takeUserFields(Geocache& g)
    {
        // Looks the cache up by GC code in the current database, not by rowid, and uses row 0, the
        // lowest rowid in findCache's order.
        const RecordSet rs = findCache(g.gccode);
        if (!rs.isValid() || rs.rowCount() < 1)
            return false;
        const CacheRowLayout layout(rs);
        // No page carries the travel bug either: the stored one stands, so
        // that a copy read before an import cannot bring back or drop one.
        g.theTravelBug.reset();
        // A travel-bug read sets a bug only for a nonzero id, so together with the reset above a
        // stored row without a bug leaves the cache without one.
        for (Column c : {Found, FoundDate, Notes, CacheList, TravelBugColumns})
            if (layout.index[c] >= 0) {
                readColumn(g, c, rs, 0, layout);
                // Clearing the bit lets record() write the field and keeps loadDetails from
                // reading it again.
                g.m_missingColumns &= ~bit(c);
            }
        return true;
    }

    // The record of the given columns, in order; columns whose details could
    // not be read are left out so that they keep what the row holds.
    template <size_t N>
    static DatabaseRecord record(const Geocache& g, const Column (&order)[N], const KnownCacheTexts* known = nullptr)
    {
        DatabaseRecord r;
        r.reserve(int(N));
        r.setDistinctColumns(true);  // each column of the order once
        // A listed cache whose details could not be loaded, for example, leaves its stored
        // descriptions and logs untouched.
        for (Column c : order)
            if (!(g.m_missingColumns & bit(c)))
                writeColumn(g, c, r, known);
        r.setDistinctColumns(false);
        return r;
    }

    static void writeOne(const Geocache& g, Column c, DatabaseRecord& r) { writeColumn(g, c, r); }

private:
    static void readColumn(Geocache& g, Column c, const RecordSet& rs, int row, const CacheRowLayout& layout)
    {
        const int i = layout.index[c];
        switch (c) {
        case Name: g.name = rs.asText(row, i); break;
        case GcCode: g.gccode = rs.asText(row, i); break;
        case Type: g.type = rs.asText(row, i); break;
        case Owner: g.owner = rs.asText(row, i); break;
        case OwnerId: g.ownerid = rs.asInt(row, i); break;
        case Longitude: g.longitude = rs.asDouble(row, i); break;
        case Latitude: g.latitude = rs.asDouble(row, i); break;
        case Found: g.found = rs.asBool(row, i); break;
        case Size: g.size = toInt32(rs.asDouble(row, i)); break;
        case Difficulty: g.difficulty = rs.asDouble(row, i); break;
        case Terrain: g.terrain = rs.asDouble(row, i); break;
        case Elevation: g.elevation = rs.asDouble(row, i); break;
        // The three long texts and the URL are stored as Base64 and decoded here; the other text
        // columns are read as they are.
        case ShortDescription: g.shortdescription = Base64::decodeText(rs.asText(row, i)); break;
        case LongDescription: g.longdescription = Base64::decodeText(rs.asText(row, i)); break;
        case Hint: g.hint = Base64::decodeText(rs.asText(row, i)); break;
        case Url: g.URL = Base64::decodeText(rs.asText(row, i)); break;
        case State: g.state = rs.asText(row, i); break;
        case Country: g.country = rs.asText(row, i); break;
        // Stored dates pass through WallClock::fromStored, the counterpart of WallClock::of in
        // writeColumn.
        case Created: g.created = WallClock::fromStored(rs.asDate(row, i)); break;
        case PlacedBy: g.placedby = rs.asText(row, i); break;
        case Id: g.id = rs.asInt(row, i); break;
        case Available: g.available = rs.asBool(row, i); break;
        case Archived: g.archived = rs.asBool(row, i); break;
        case FoundDate: g.foundDate = WallClock::fromStored(rs.asDate(row, i)); break;
        case Notes: g.notes = rs.asText(row, i); break;
        case Logs: g.logs = CacheRows::decodeLogs(rs.asText(row, i)); break;
        // A zero id sets nothing, so a cache keeps any bug it already had; takeUserFields resets
        // the bug before reading for that reason.
        case TravelBugColumns: {
            const qint64 id = rs.asInt(row, i);
            if (id != 0) {
                TravelBug bug;
                bug.id = id;
                bug.reference = rs.asText(row, layout.travelBugRef);
                bug.name = rs.asText(row, layout.travelBugName);
                g.theTravelBug = bug;
            }
            break;
        }
        case CacheList: g.cacheList = CacheRows::parseListMembership(rs.asText(row, i)); break;
        case ColumnCount: break;
        }
    }

    // Whether a field not read from its row still holds what a new cache
    // holds, that is, nobody has given it a value since.
    static bool holdsInitialValue(const Geocache& g, Column c)
    {
        // A value equal to the default counts as initial even if it was set on purpose, so the
        // stored column then replaces it: a user-set size of 0 gives way to the row's.
        switch (c) {
        case Name: return g.name.isEmpty();
        case GcCode: return g.gccode.isEmpty();
        case Type: return g.type.isEmpty();
        case Owner: return g.owner.isEmpty();
        case OwnerId: return g.ownerid == 0;
        case Longitude: return g.longitude == 0;
        case Latitude: return g.latitude == 0;
        case Found: return !g.found;
        case Size: return g.size == 0;
        case Difficulty: return g.difficulty == 0;
        case Terrain: return g.terrain == 0;
        case Elevation: return g.elevation == 0;
        case ShortDescription: return g.shortdescription.isEmpty();
        case LongDescription: return g.longdescription.isEmpty();
        case Hint: return g.hint.isEmpty();
        case Url: return g.URL.isEmpty();
        case State: return g.state.isEmpty();
        case Country: return g.country.isEmpty();
        case Created: return true;  // the constructor's stamp is no value of the user's
        case PlacedBy: return g.placedby.isEmpty();
        case Id: return g.id == 0;
        case Available: return !g.available;
        case Archived: return !g.archived;
        case FoundDate: return !g.foundDate.isValid();
        case Notes: return g.notes.isEmpty();
        case Logs: return g.logs.isEmpty();
        case TravelBugColumns: return !g.theTravelBug.has_value();
        case CacheList: return g.cacheList.isEmpty();
        case ColumnCount: break;
        }
        return false;
    }

    // A long text as stored: Base64 lines of its UTF-8, taken from known
    // when that still holds the field's text.
    static QVariant storedText(const QString& field, const KnownUtf8* known)
    {
        // A null view from known, or no known at all, falls back to encoding the QString; either
        // way the value is Base64 lines.
        const QByteArrayView bytes = known ? known->of(field) : QByteArrayView();
        return Utf8Text::variant(bytes.isNull() ? Base64Lines::encodeTextBytes(field) : Base64Lines::encodeBytes(bytes));
    }

    static void writeColumn(const Geocache& g, Column c, DatabaseRecord& r, const KnownCacheTexts* known = nullptr)
    {
        const QString col = columnName(c);
        switch (c) {
        case Name: r.setText(col, g.name); break;
        case GcCode: r.setText(col, g.gccode); break;
        case Type: r.setText(col, g.type); break;
        case Owner: r.setText(col, g.owner); break;
        case OwnerId: r.setInteger(col, g.ownerid); break;
        case Longitude: r.setDouble(col, g.longitude); break;
        case Latitude: r.setDouble(col, g.latitude); break;
        case Found: r.setBoolean(col, g.found); break;
        // size is an int written as a double; toInt32 on reading gives it back exactly.
        case Size: r.setDouble(col, double(g.size)); break;
        case Difficulty: r.setDouble(col, g.difficulty); break;
        case Terrain: r.setDouble(col, g.terrain); break;
        case Elevation: r.setDouble(col, g.elevation); break;
        case ShortDescription: r.setValue(col, storedText(g.shortdescription, known ? &known->shortDescription : nullptr)); break;
        case LongDescription: r.setValue(col, storedText(g.longdescription, known ? &known->longDescription : nullptr)); break;
        case Hint: r.setValue(col, storedText(g.hint, known ? &known->hint : nullptr)); break;
        // URL has no known bytes and is always encoded from the QString.
        case Url: r.setValue(col, Utf8Text::variant(Base64Lines::encodeTextBytes(g.URL))); break;
        case State: r.setText(col, g.state); break;
        case Country: r.setText(col, g.country); break;
        case Created: r.setValue(col, CacheRows::dateValue(WallClock::of(g.created))); break;
        case PlacedBy: r.setText(col, g.placedby); break;
        case Id: r.setInteger(col, g.id); break;
        case Available: r.setBoolean(col, g.available); break;
        case Archived: r.setBoolean(col, g.archived); break;
        // While found is false the date is written as no value, whatever foundDate holds.
        case FoundDate: r.setValue(col, CacheRows::dateValue(g.found ? WallClock::of(g.foundDate) : QDateTime())); break;
        case Notes: r.setText(col, g.notes); break;
        // The log blob takes known comments by the log's place, then is encoded as Base64 lines.
        case Logs: r.setValue(col, Utf8Text::variant(Base64Lines::encodeBytes(CacheRows::logBlob(g.logs, known)))); break;
        case TravelBugColumns:
            // A cache without a travel bug stores no value, as a new row has
            // none, so that a rewrite drops the bug the row held.
            if (g.theTravelBug) {
                r.setInteger(QStringLiteral("travelbugid"), g.theTravelBug->id);
                r.setText(QStringLiteral("travelbugref"), g.theTravelBug->reference);
                r.setText(QStringLiteral("travelbugname"), g.theTravelBug->name);
            } else {
                r.setNull(QStringLiteral("travelbugid"));
                r.setNull(QStringLiteral("travelbugref"));
                r.setNull(QStringLiteral("travelbugname"));
            }
            break;
        case CacheList: r.setText(col, CacheRows::listMembershipText(g.cacheList)); break;
        case ColumnCount: break;
        }
    }
};

namespace {

// Insert order: columns 1 to 25, then logs, travel bug and list membership.
const Column kInsertOrder[] = {Name,      GcCode,   Type,      Owner,     OwnerId,   Longitude,
                               Latitude,  Found,    Size,      Difficulty, Terrain,  Elevation,
                               ShortDescription, LongDescription, Hint, Url, State,  Country,
                               Created,   PlacedBy, Id,        Available, Archived,  FoundDate,
                               Notes,     Logs,     TravelBugColumns, CacheList};

}  // namespace

// ------------------------------------------------------------------ Geocache

DatabaseRecord Geocache::write(const KnownCacheTexts* known)
{
    // Details are loaded first so a fully read cache writes every column; columns that still could
    // not be read are left out of the record.
    loadDetails();
    return CacheRowCodec::record(*this, kInsertOrder, known);
}

void Geocache::read(const RecordSet& rs)
{
    // Callers read many rows of one result in turn: find the columns once.
    static const char layoutKey = 0;
    auto layout = std::static_pointer_cast<const CacheRowLayout>(rs.memo(&layoutKey));
    if (!layout) {
        layout = std::make_shared<const CacheRowLayout>(rs);
        rs.setMemo(&layoutKey, layout);
    }
    // The row read is the one rs's cursor is on.
    CacheRowCodec::readRow(*this, rs, rs.position(), *layout);
}

bool Geocache::loadDetails() { return CacheRowCodec::loadDetails(*this); }

// ----------------------------------------------------------------- CacheRows

namespace CacheRows {

qint32 roundedInt32(double d) { return toInt32(d); }

const QString listColumns = QStringLiteral(
    "rowid, gccode, name, type, owner, owner_id, placed_by, cachelist, id, available, archived, "
    "found, latitude, longitude, size, difficulty, terrain, elevation, state, country, "
    "travelbugid, travelbugref, travelbugname");

QByteArray logBlob(const QList<UserLog>& logs, const KnownCacheTexts* known)
{
    QByteArray blob;
    // The last index is a signed 16-bit field: logs beyond 32,768 are not stored.
    const int count = int(qMin<qsizetype>(logs.size(), 32768));
    // Room for the blob of ASCII texts, so that it is not grown field by field.
    qsizetype room = 2;
    // The estimate counts characters, so texts beyond ASCII can still grow the array past it; it
    // only sizes the reservation.
    for (int i = 0; i < count; ++i) {
        const UserLog& log = logs.at(i);
        room += 24 + log.type.size() + log.name.size() + log.comment.size();
    }
    // WholeLogIds::size adds room for the trailing section of wide ids.
    blob.reserve(room + WholeLogIds::size(logs, count));
    BinaryStream out(&blob);
    // The header is the last index: three logs give 2, none give -1, which the reader's loop reads
    // as no logs.
    out.writeInt16(qint16(count - 1));
    for (int i = 0; i < count; ++i) {
        const UserLog& log = logs.at(i);
        // The 32-bit slot takes WholeLogIds::field of the id; an id that does not fit is kept
        // whole in the section written after the last log.
        out.writeInt32(WholeLogIds::field(log.id));
        binaryStream_ext::writeString(out, log.type);
        binaryStream_ext::writeString(out, log.name);
        out.writeInt32(WholeLogIds::field(log.finderid));
        // known gives the comment's UTF-8 by the log's index while it still matches log.comment;
        // otherwise the QString is written.
        const QByteArrayView comment = known ? known->logComment(i, log.comment) : QByteArrayView();
        if (comment.isNull())
            binaryStream_ext::writeString(out, log.comment);
        else
            binaryStream_ext::writeUtf8(out, comment);
        // The date is written as a double of seconds taken through WallClock.
        out.writeDouble(WallClock::seconds(log.theDate));
    }
    WholeLogIds::write(out, logs, count);
    return blob;
}

QList<UserLog> readLogBlob(const QByteArray& blob)
{
    QByteArray bytes = blob;
    BinaryStream in(&bytes);
    QList<UserLog> logs;
    const qint16 last = in.readInt16();
    // The loop ends after the header's count or at the first read past the end; a negative header
    // gives no logs.
    for (int k = 0; k <= last && !in.bad(); ++k) {
        UserLog log;
        log.id = in.readInt32();
        log.type = binaryStream_ext::readString(in);
        log.name = binaryStream_ext::readString(in);
        log.finderid = in.readInt32();
        log.comment = binaryStream_ext::readString(in);
        const double seconds = in.readDouble();
        if (in.bad())
            break;  // a log cut short is dropped; those before it stay
        log.theDate = WallClock::fromSeconds(seconds);
        logs.append(log);
    }
    // The wide-id section is read only when every log the header announced was read; a damaged
    // blob keeps the 32-bit ids.
    if (logs.size() == last + 1)
        WholeLogIds::read(in, logs);
    return logs;
}

QString encodeLogs(const QList<UserLog>& logs) { return Base64Lines::encode(logBlob(logs)); }

QList<UserLog> decodeLogs(const QString& base64) { return readLogBlob(Base64::decode(base64)); }

QVariant dateValue(const QDateTime& date)
{
    if (!date.isValid())
        return QVariant();
    // The fields are taken after conversion to UTC, so the text is always the UTC time.
    const QDateTime utc = date.toUTC();
    int year = 0;
    int month = 0;
    int day = 0;
    utc.date().getDate(&year, &month, &day);
    // Years outside 1000 to 9999 do not fit four digits and go to Database::dateValue.
    if (year < 1000 || year > 9999)
        return Database::dateValue(date);
    const QTime time = utc.time();
    char16_t text[19];
    // put writes value in width digits, right-aligned and zero-padded: put(5, 3, 2) writes "03" at
    // positions 5 and 6.
    const auto put = [&text](int at, int value, int width) {
        for (int i = width - 1; i >= 0; --i, value /= 10)
            text[at + i] = char16_t(u'0' + value % 10);
    };
    put(0, year, 4);
    text[4] = u'-';
    put(5, month, 2);
    text[7] = u'-';
    put(8, day, 2);
    text[10] = u' ';
    put(11, time.hour(), 2);
    text[13] = u':';
    put(14, time.minute(), 2);
    text[16] = u':';
    put(17, time.second(), 2);
    // Nineteen characters, with milliseconds dropped: a time of 7:05:09 fills positions 11 to 18
    // with "07:05:09".
    return QString(reinterpret_cast<const QChar*>(text), 19);
}

QString listMembershipText(const QStringList& ids)
{
    // Ids "a" and "b" give ",a,b,".
    QString text(QLatin1Char(','));
    for (const QString& id : ids)
        text += id + QLatin1Char(',');
    return text;
}

QStringList parseListMembership(const QString& text)
{
    // ",a,b," splits into "", "a", "b", "" and the middle two are kept. "," gives two empty fields
    // and an empty text one field, both under three, so no ids.
    const QStringList fields = text.split(QLatin1Char(','));
    if (fields.size() < 3)
        return {};
    return fields.mid(1, fields.size() - 2);
}

bool takeStoredUserFields(Geocache& cache) { return CacheRowCodec::takeUserFields(cache); }

bool writePageColumns(Database& db, qint64 rowid, const Geocache& cache, const QList<PageColumn>& columns)
{
    DatabaseRecord r;
    // Each chosen column is encoded as a full write would encode it; columns not chosen stay out
    // of the record.
    for (PageColumn c : columns) {
        switch (c) {
        case PageColumn::Name: CacheRowCodec::writeOne(cache, Name, r); break;
        case PageColumn::Size: CacheRowCodec::writeOne(cache, Size, r); break;
        case PageColumn::Difficulty: CacheRowCodec::writeOne(cache, Difficulty, r); break;
        case PageColumn::Terrain: CacheRowCodec::writeOne(cache, Terrain, r); break;
        case PageColumn::ShortDescription: CacheRowCodec::writeOne(cache, ShortDescription, r); break;
        case PageColumn::LongDescription: CacheRowCodec::writeOne(cache, LongDescription, r); break;
        case PageColumn::Hint: CacheRowCodec::writeOne(cache, Hint, r); break;
        }
    }
    // An empty choice writes nothing and still reports success.
    if (columns.isEmpty())
        return true;
    return db.updateByRowid(kTable, rowid, r);
}

GeocacheRef makeListed(const ListedFields& fields, const std::weak_ptr<Database>& source)
{
    // The cache is made shared before reading so settleRead can queue it for the web lookup.
    auto cache = std::make_shared<Geocache>();
    CacheRowCodec::readListed(*cache, fields, source);
    return cache;
}

void loadDetails(const QList<GeocacheRef>& caches)
{
    // The caches of one library, by rowid, a part at a time; any other
    // reads its own.
    const int partRows = 256;
    QList<GeocacheRef> pending;
    std::shared_ptr<Database> db;
    // Caches with no rowid or no usable source, and those of any library other than the first met,
    // load one at a time; the rest wait in pending for the batch.
    for (const GeocacheRef& c : caches) {
        if (!c || !c->detailsPending())
            continue;
        const std::shared_ptr<Database> source = c->rowid() >= 0 ? CacheRowCodec::detailsSource(*c) : nullptr;
        if (!source || (db && source != db)) {
            c->loadDetails();
            continue;
        }
        db = source;
        pending << c;
    }
    for (qsizetype start = 0; start < pending.size(); start += partRows) {
        // With 600 pending, the parts are 256, 256 and 88 rows.
        const qsizetype n = std::min<qsizetype>(partRows, pending.size() - start);
        QString marks;
        QVariantList params;
        for (qsizetype i = 0; i < n; ++i) {
            marks += i ? QStringLiteral(",?") : QStringLiteral("?");
            params << pending[start + i]->rowid();
        }
        const RecordSet rs =
            db->select(QStringLiteral("SELECT rowid, * FROM geocaches WHERE rowid IN (") + marks + QLatin1Char(')'), params);
        // A failed select leaves that part's caches pending; they are not retried here.
        if (!rs.isValid())
            continue;
        const CacheRowLayout layout(rs);
        QHash<qint64, int> rowOf;
        // Rows are matched by rowid because IN gives no order and skips rowids no longer stored; a
        // cache whose row is gone stays pending.
        for (int row = 0; row < rs.rowCount(); ++row)
            rowOf.insert(rs.asInt(row, layout.rowid), row);
        for (qsizetype i = 0; i < n; ++i) {
            Geocache& g = *pending[start + i];
            const auto row = rowOf.constFind(g.rowid());
            if (row != rowOf.cend())
                CacheRowCodec::loadDetailsFrom(g, rs, row.value(), layout);
        }
    }
}

QList<GeocacheRef> readAll(const RecordSet& rs)
{
    QList<GeocacheRef> caches;
    if (!rs.isValid())
        return caches;
    // The layout is found once and shared by every row of the result.
    const CacheRowLayout layout(rs);
    caches.reserve(rs.rowCount());
    for (int row = 0; row < rs.rowCount(); ++row) {
        auto cache = std::make_shared<Geocache>();
        CacheRowCodec::readRow(*cache, rs, row, layout);
        caches.append(cache);
    }
    return caches;
}

}  // namespace CacheRows

// ------------------------------------------------------------ find and update

RecordSet findCache(const QString& gccode)
{
    // Always the current database: with none open an empty RecordSet is returned, which callers
    // test with isValid and rowCount.
    const std::shared_ptr<Database> db = Global_variables::theDatabase;
    if (!db)
        return {};
    return db->select(QStringLiteral("SELECT rowid, * FROM geocaches WHERE gccode = ? ORDER BY rowid"),
                      {gccode.isNull() ? QString(QLatin1String("")) : gccode});
}

bool updateCache(const GeocacheRef& cache)
{
    const std::shared_ptr<Database> db = Global_variables::theDatabase;
    if (!cache || !db)
        return false;
    const RecordSet r = findCache(cache->gccode);
    if (!r.isValid() || r.rowCount() < 1)
        return false;
    // The code in the first row is compared once more, without regard to case, before that row is
    // rewritten.
    if (r.asText(QStringLiteral("gccode")).compare(cache->gccode, Qt::CaseInsensitive) != 0)
        return false;
    const qint64 rowid = r.asInt(QStringLiteral("rowid"));
    // Details are loaded first, so columns not yet read are filled or left out of the record
    // rather than blanked.
    cache->loadDetails();
    // kUpdateOrder leaves out gccode, so the row keeps its stored spelling of the code.
    return db->updateByRowid(kTable, rowid, CacheRowCodec::record(*cache, kUpdateOrder));
}
