/*
 * Holds the main list's rows in compact form and makes a full Geocache for a row only when it is
 * asked for. read() runs the list query, packs each row's three texts into one shared byte buffer
 * as length-prefixed UTF-8, keeps each distinct type text once in a table, and stores numbers and
 * parsed dates inline. m_made runs parallel to m_rows with one slot per row, null until at() makes
 * the cache. Each per-row accessor answers from the made cache when there is one, else from the
 * packed row. Distances of unmade rows are worked out lazily from the place set by setPlace(), and
 * dropRows() keeps both vectors aligned.
 */
#include "browser/core/Listing.h"

#include "browser/core/ListText.h"
#include "platform/Database.h"
#include "platform/SqliteRows.h"
#include "records/Global_variables.h"
#include "storage/CacheRows.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace CacheListing {

namespace {

// Order of a row's packed texts in m_text; textOf() walks them by this index, and TextFields is
// their count.
enum TextField { CodeText, NameText, ListText_, TextFields };

// What the list reads of a row, in this order: the columns before the
// descriptions and logs, which the engine reaches without walking the
// rest of the row. Of the columns past them it reads only the found date,
// and only where the row is stored as found (any value but no value or a
// zero), which is where the "Found" order looks at it.
const char* const kColumns = "rowid, gccode, name, type, cachelist, found, latitude, longitude, size, difficulty, "
                             "terrain, created, "
                             "CASE WHEN found IS NULL OR found IS 0 THEN NULL ELSE founddate END AS founddate";
// Positions of the result columns of kColumns; both must list the columns in the same order, since
// read() fetches every value by this index.
enum Column {
    RowidColumn, CodeColumn, NameColumn, TypeColumn, ListColumn, FoundColumn, LatitudeColumn, LongitudeColumn,
    SizeColumn, DifficultyColumn, TerrainColumn, CreatedColumn, FoundDateColumn
};

// Days from 1970-01-01 to the given day of the proleptic Gregorian calendar.
qint64 daysFromCivil(int year, int month, int day)
{
    // Counts years from March so the leap day ends a year; for 1970-01-01 this gives year 1969,
    // era 4, yearOfEra 369, dayOfYear 306, dayOfEra 135080, and 4 * 146097 + 135080 - 719468 = 0.
    year -= month <= 2 ? 1 : 0;
    // Floors the division for negative years, so years -400 to -1 fall in era -1.
    const int era = (year >= 0 ? year : year - 399) / 400;
    const int yearOfEra = year - era * 400;
    const int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return qint64(era) * 146097 + dayOfEra - 719468;
}

int daysInMonth(int year, int month)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Gregorian leap rule: 2000 is leap and 1900 is not, so "1900-02-29 00:00:00" is no date.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

// The stored form "yyyy-MM-dd HH:mm:ss" (blanks around it allowed), as
// milliseconds from the epoch counted as UTC; anything else (year 0, a day
// or time that QDate and QTime take for invalid) is no date.
qint64 storedDateMs(QByteArrayView s)
{
    while (!s.isEmpty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n' || s.front() == '\r'))
        s = s.sliced(1);
    while (!s.isEmpty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r'))
        s.chop(1);
    // Only the exact 19-character layout passes; a date without a time or with fractional seconds
    // is no date.
    if (s.size() != 19 || s[4] != '-' || s[7] != '-' || s[10] != ' ' || s[13] != ':' || s[16] != ':')
        return Listing::noDate;
    bool ok = true;
    // Reads a fixed run of digits; a non-digit clears ok but the loop still finishes, and the
    // check below then discards the result.
    auto number = [&](int from, int length) {
        int n = 0;
        for (int i = from; i < from + length; ++i) {
            if (s[i] < '0' || s[i] > '9')
                ok = false;
            n = n * 10 + (s[i] - '0');
        }
        return n;
    };
    const int year = number(0, 4);
    const int month = number(5, 2);
    const int day = number(8, 2);
    const int hour = number(11, 2);
    const int minute = number(14, 2);
    const int second = number(17, 2);
    if (!ok || year == 0 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month) || hour > 23
        || minute > 59 || second > 59)
        return Listing::noDate;
    // Whole days in milliseconds plus the time of day; no time zone is applied, so the stored
    // wall-clock time counts as UTC.
    return daysFromCivil(year, month, day) * qint64(86400000) + ((hour * 60 + minute) * 60 + second) * qint64(1000);
}

qint64 dateMs(const QDateTime& date)
{
    // An invalid QDateTime maps to noDate, so made and unmade rows compare alike.
    return date.isValid() ? date.toMSecsSinceEpoch() : Listing::noDate;
}

// Writes n in 7-bit groups, low first, the high bit marking that more
// follow; returns the end.
char* putCount(char* out, quint64 n)
{
    // The do/while writes at least one byte, so a zero length is the single byte 0; 300 becomes
    // 0xAC then 0x02.
    do {
        const char byte = char(n & 0x7F);
        n >>= 7;
        *out++ = n ? char(byte | 0x80) : byte;
    } while (n);
    return out;
}

}  // namespace

void Listing::clear()
{
    // Swapping with empty vectors releases their capacity; m_lastRows and m_lastText are kept, so
    // the next read still reserves ahead.
    std::vector<Row>().swap(m_rows);
    std::vector<GeocacheRef>().swap(m_made);
    m_text = QByteArray();
    m_types.clear();
    m_typeIndex.clear();
}

void Listing::append(const GeocacheRef& cache)
{
    // A row from memory keeps textAt -1, so isRead() is false and at() never makes it; a null
    // cache also leaves rowid at -1.
    Row row;
    if (cache)
        row.rowid = cache->rowid();
    m_rows.push_back(row);
    m_made.push_back(cache);
}

Listing& Listing::operator=(const QList<GeocacheRef>& caches)
{
    clear();
    m_rows.reserve(size_t(caches.size()));
    m_made.reserve(size_t(caches.size()));
    for (const GeocacheRef& c : caches)
        append(c);
    return *this;
}

GeocacheRef& Listing::operator[](int i)
{
    // Makes the cache first, so the returned slot already holds it before the caller replaces it.
    at(i);
    return m_made[size_t(i)];
}

QByteArrayView Listing::textOf(const Row& row, int field) const
{
    // Rows that came in memory have no packed texts, so every field reads empty.
    if (row.textAt < 0)
        return {};
    const char* p = m_text.constData() + row.textAt;
    // Expects field below TextFields: the loop ends only on reaching it, stepping over each
    // earlier field by its decoded length.
    for (int f = 0;; ++f) {
        quint64 n = 0;
        int shift = 0;
        unsigned char byte;
        do {
            byte = static_cast<unsigned char>(*p++);
            // Rebuilds the count low group first, matching putCount: bytes 0xAC 0x02 give 44 + (2
            // << 7) = 300.
            n |= quint64(byte & 0x7F) << shift;
            shift += 7;
        } while (byte & 0x80);
        if (f == field)
            return QByteArrayView(p, qsizetype(n));
        p += n;
    }
}

GeocacheRef Listing::make(int i) const
{
    const Row& row = m_rows[size_t(i)];
    CacheRows::ListedFields f;
    f.rowid = row.rowid;
    auto text = [&](int field) {
        const QByteArrayView bytes = textOf(row, field);
        return bytes.isEmpty() ? QString() : QString::fromUtf8(bytes);
    };
    f.gccode = text(CodeText);
    f.name = text(NameText);
    f.type = m_types.value(int(row.type));
    f.cacheList = text(ListText_);
    f.found = row.found;
    f.latitude = row.latitude;
    f.longitude = row.longitude;
    f.size = row.size;
    f.difficulty = row.difficulty;
    f.terrain = row.terrain;
    // The row holds no travel bug, so it is marked unread and left to the cache's details.
    f.travelBugRead = false;
    GeocacheRef cache = CacheRows::makeListed(f, m_source);
    // Uses the row's distance, working it out now if setPlace() left it NaN.
    cache->distance = rowDistance(row);
    return cache;
}

double Listing::rowDistance(const Row& row) const
{
    // The result is stored in the mutable field, so each row is computed once per place.
    if (std::isnan(row.distance))
        row.distance = Geocache::distanceOf(row.latitude, row.longitude, m_from.latitude, m_from.longitude,
                                            m_from.measurementSystem);
    return row.distance;
}

void Listing::setPlace(double latitude, double longitude)
{
    // The unit is taken from the global setting at this call and kept, so rows worked out later
    // use it even if the setting changes.
    m_from = {latitude, longitude, Global_variables::measurementSystem};
    for (size_t i = 0; i < m_rows.size(); ++i) {
        // Made caches get their distance at once; unmade rows are only marked, leaving the work to
        // rowDistance().
        if (const GeocacheRef& c = m_made[i])
            c->distance = c->CalculateDistance(latitude, longitude);
        else
            m_rows[i].distance = std::numeric_limits<double>::quiet_NaN();
    }
}

GeocacheRef Listing::at(int i) const
{
    if (i < 0 || i >= size())
        return nullptr;
    GeocacheRef& made = m_made[size_t(i)];
    // A null row that came in memory stays null, having no packed texts to make a cache from.
    if (!made && m_rows[size_t(i)].textAt >= 0)
        made = make(i);
    return made;
}

QString Listing::name(int i) const
{
    // Once made, the cache answers, so changes to it show in the list; unmade rows decode their
    // packed bytes.
    if (const GeocacheRef& c = m_made[size_t(i)])
        return c->name;
    const QByteArrayView bytes = textOf(m_rows[size_t(i)], NameText);
    return bytes.isEmpty() ? QString() : QString::fromUtf8(bytes);
}

QString Listing::gccode(int i) const
{
    if (const GeocacheRef& c = m_made[size_t(i)])
        return c->gccode;
    const QByteArrayView bytes = textOf(m_rows[size_t(i)], CodeText);
    return bytes.isEmpty() ? QString() : QString::fromUtf8(bytes);
}

QString Listing::type(int i) const
{
    if (const GeocacheRef& c = m_made[size_t(i)])
        return c->type;
    return m_types.value(int(m_rows[size_t(i)].type));
}

bool Listing::nameBytes(int i, QByteArrayView* bytes) const
{
    // Gives no bytes for a made cache, whose text may differ from the packed one, or for a row
    // from memory.
    if (m_made[size_t(i)] || !isRead(i))
        return false;
    *bytes = textOf(m_rows[size_t(i)], NameText);
    return true;
}

bool Listing::gccodeBytes(int i, QByteArrayView* bytes) const
{
    if (m_made[size_t(i)] || !isRead(i))
        return false;
    *bytes = textOf(m_rows[size_t(i)], CodeText);
    return true;
}

bool Listing::found(int i) const
{
    if (const GeocacheRef& c = m_made[size_t(i)])
        return c->getFound();
    return m_rows[size_t(i)].found;
}

int Listing::containerSize(int i) const
{
    if (const GeocacheRef& c = m_made[size_t(i)])
        return c->size;
    // The row keeps the size as read, a double; roundedInt32 turns it into the int a made cache
    // holds.
    return CacheRows::roundedInt32(m_rows[size_t(i)].size);
}

double Listing::difficulty(int i) const
{
    if (const GeocacheRef& c = m_made[size_t(i)])
        return c->difficulty;
    return m_rows[size_t(i)].difficulty;
}

double Listing::terrain(int i) const
{
    if (const GeocacheRef& c = m_made[size_t(i)])
        return c->terrain;
    return m_rows[size_t(i)].terrain;
}

double Listing::distance(int i) const
{
    if (const GeocacheRef& c = m_made[size_t(i)])
        return c->distance;
    return rowDistance(m_rows[size_t(i)]);
}

qint64 Listing::createdMs(int i) const
{
    const GeocacheRef& c = m_made[size_t(i)];
    // While a made cache still waits for its details, its dates are not loaded, so the dates read
    // with the row are used.
    if (c && !c->detailsPending())
        return dateMs(c->created);
    return m_rows[size_t(i)].created;
}

qint64 Listing::foundDateMs(int i) const
{
    const GeocacheRef& c = m_made[size_t(i)];
    if (c && !c->detailsPending())
        return dateMs(c->foundDate);
    return m_rows[size_t(i)].foundDate;
}

template <typename Drop>
void Listing::dropRows(Drop drop)
{
    size_t kept = 0;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        if (drop(i))
            continue;
        // Compacts in place, keeping order; kept != i skips self-assignment, and the made slot is
        // moved rather than copied.
        if (kept != i) {
            m_rows[kept] = m_rows[i];
            m_made[kept] = std::move(m_made[i]);
        }
        ++kept;
    }
    m_rows.resize(kept);
    m_made.resize(kept);
}

void Listing::applyDistances(double latitude, double longitude, bool distanceChosen, double chosenDistance)
{
    // Distances are reset before any cut, so the filter below measures from the new place.
    setPlace(latitude, longitude);
    if (!distanceChosen)
        return;
    dropRows([&](size_t i) {
        const GeocacheRef& c = m_made[i];
        // Every unmade row's distance is worked out here, as each row must be tested; a row
        // exactly at the chosen distance stays.
        return ListText::beyondDistance(chosenDistance, c ? c->distance : rowDistance(m_rows[i]));
    });
}

QList<int> Listing::rowsOfCode(const QString& code) const
{
    QList<int> rows;
    const QByteArray wanted = code.toUtf8();
    // The bytewise comparison below is used only for an all-ASCII code, where folding case byte by
    // byte matches QString's comparison.
    bool ascii = true;
    for (char c : wanted)
        ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    for (int i = 0; i < size(); ++i) {
        if (const GeocacheRef& c = m_made[size_t(i)]) {
            if (c->gccode.compare(code, Qt::CaseInsensitive) == 0)
                rows << i;
            continue;
        }
        const QByteArrayView bytes = textOf(m_rows[size_t(i)], CodeText);
        // Same-length ASCII codes compare as bytes without decoding; otherwise the row's code is
        // decoded and compared as text, which also covers non-ASCII stored codes.
        const bool same = ascii && bytes.size() == wanted.size()
                              ? qstrnicmp(bytes.data(), bytes.size(), wanted.constData(), wanted.size()) == 0
                              : gccode(i).compare(code, Qt::CaseInsensitive) == 0;
        if (same)
            rows << i;
    }
    return rows;
}

void Listing::updateDistances(double latitude, double longitude) { setPlace(latitude, longitude); }

void Listing::remove(const QList<int>& indexes)
{
    // Marks indexes first, so out-of-range and repeated indexes do no harm and all marked rows go
    // in one pass.
    std::vector<bool> drop(m_rows.size(), false);
    for (int i : indexes)
        if (i >= 0 && i < size())
            drop[size_t(i)] = true;
    dropRows([&drop](size_t i) { return bool(drop[i]); });
}

bool Listing::read(Database& db, const ListQuery::Input& input)
{
    const ListQuery::Statement st = ListQuery::build(input, QString::fromLatin1(kColumns));
    // Each row is a page or two of its own (the long columns follow the
    // listed ones), read once.
    const ScanPageCache smallCache(db, 32);
    SqliteRows rows(db, st.sql, st.params);
    if (!rows.isValid())
        return false;
    // make() hands this weak reference to each cache it builds, so the listing does not keep the
    // database alive.
    m_source = db.weak_from_this();

    // New rows go after those held now; these marks let a failed read return to them.
    const size_t first = m_rows.size();
    const qsizetype firstText = m_text.size();
    // Only an empty listing reserves, sized by the last successful read.
    if (first == 0) {
        m_rows.reserve(m_lastRows);
        m_made.reserve(m_lastRows);
        m_text.reserve(m_lastText);
    }
    // One buffer per field: a converted text must stay alive until all three of the row's texts
    // are copied, so the fields cannot share one.
    QByteArray converted[TextFields];
    // A text as UTF-8: the engine's own bytes when it holds well-formed
    // text, else the text QtSql would read, in UTF-8.
    auto utf8 = [](const SqliteValue& value, QByteArray& conversion) -> QByteArrayView {
        QByteArrayView bytes;
        // Takes the engine's bytes without copying when it can; a null value gives an empty view.
        if (value.utf8(&bytes))
            return bytes;
        if (value.isNull())
            return {};
        conversion = value.text().toUtf8();
        return conversion;
    };
    auto date = [](const SqliteValue& value) {
        if (value.isNull())
            return noDate;
        QByteArrayView bytes;
        if (value.utf8(&bytes))
            return storedDateMs(bytes);
        return storedDateMs(value.text().toUtf8());
    };
    static const int textColumn[TextFields] = {CodeColumn, NameColumn, ListColumn};
    QByteArray typeConversion;
    QByteArray lastType;
    quint32 lastTypeIndex = 0;
    bool anyType = false;
    while (rows.next()) {
        Row row;
        row.rowid = rows.column(RowidColumn).integer();
        row.textAt = m_text.size();
        QByteArrayView texts[TextFields];
        qsizetype need = 0;
        for (int f = 0; f < TextFields; ++f) {
            texts[f] = utf8(rows.column(textColumn[f]), converted[f]);
            need += texts[f].size() + 10;  // a count takes at most ten bytes
        }
        // Grows for the worst case, then the loop writes counts and bytes and the buffer is
        // trimmed to what was written.
        m_text.resize(row.textAt + need);
        char* const start = m_text.data() + row.textAt;
        char* out = start;
        for (const QByteArrayView& bytes : texts) {
            out = putCount(out, quint64(bytes.size()));
            if (!bytes.isEmpty())
                std::memcpy(out, bytes.data(), size_t(bytes.size()));
            out += bytes.size();
        }
        m_text.truncate(row.textAt + (out - start));

        // Rows of one type tend to follow each other.
        const QByteArrayView typeBytes = utf8(rows.column(TypeColumn), typeConversion);
        // The hash is consulted only when the type differs from the previous row's; the lookup key
        // wraps the bytes without copying, while the inserted key is a real copy.
        if (!anyType || typeBytes != lastType) {
            const QByteArray typeKey = QByteArray::fromRawData(typeBytes.data(), typeBytes.size());
            auto known = m_typeIndex.constFind(typeKey);
            if (known == m_typeIndex.cend()) {
                known = m_typeIndex.insert(QByteArray(typeBytes.data(), typeBytes.size()), quint32(m_types.size()));
                m_types << (typeBytes.isEmpty() ? QString() : QString::fromUtf8(typeBytes));
            }
            // lastType shares the stored key, so the next row's comparison does not depend on the
            // engine's buffer.
            lastType = known.key();
            lastTypeIndex = known.value();
            anyType = true;
        }
        // An index into m_types in order of first appearance, so the first type read is 0.
        row.type = lastTypeIndex;
        row.found = rows.column(FoundColumn).boolean();
        row.latitude = rows.column(LatitudeColumn).number();
        row.longitude = rows.column(LongitudeColumn).number();
        row.size = rows.column(SizeColumn).number();
        row.difficulty = rows.column(DifficultyColumn).number();
        row.terrain = rows.column(TerrainColumn).number();
        // Dates are parsed once here, so ordering by them needs no text work.
        row.created = date(rows.column(CreatedColumn));
        row.foundDate = date(rows.column(FoundDateColumn));
        m_rows.push_back(row);
        m_made.push_back(nullptr);
        // The web lookups wait for caches without ratings: those are made
        // (and queued) as they are read.
        if (row.difficulty == 0 && row.terrain == 0)
            at(int(m_rows.size() - 1));
    }
    // A failed step drops this read's rows and texts, keeping those held before; the size hints
    // are updated only on success.
    if (rows.failed()) {
        m_rows.resize(first);
        m_made.resize(first);
        m_text.truncate(firstText);
        return false;
    }
    m_lastRows = m_rows.size();
    m_lastText = m_text.size();
    return true;
}

}  // namespace CacheListing
