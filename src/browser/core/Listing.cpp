#include "browser/core/Listing.h"

#include "browser/core/ListText.h"
#include "platform/Database.h"
#include "platform/SqliteRows.h"
#include "storage/CacheRows.h"

#include <QDate>
#include <QTime>

#include <algorithm>
#include <cmath>
#include <limits>

namespace CacheListing {

namespace {

enum TextField { CodeText, NameText, ListText_, BugReferenceText, BugNameText, TextFields };

// The stored form "yyyy-MM-dd HH:mm:ss" (blanks around it allowed), as
// milliseconds from the epoch counted as UTC; anything else is no date.
qint64 storedDateMs(QByteArrayView s)
{
    while (!s.isEmpty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n' || s.front() == '\r'))
        s = s.sliced(1);
    while (!s.isEmpty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r'))
        s.chop(1);
    if (s.size() != 19 || s[4] != '-' || s[7] != '-' || s[10] != ' ' || s[13] != ':' || s[16] != ':')
        return Listing::noDate;
    bool ok = true;
    auto number = [&](int from, int length) {
        int n = 0;
        for (int i = from; i < from + length; ++i) {
            if (s[i] < '0' || s[i] > '9')
                ok = false;
            n = n * 10 + (s[i] - '0');
        }
        return n;
    };
    const QDate date(number(0, 4), number(5, 2), number(8, 2));
    const QTime time(number(11, 2), number(14, 2), number(17, 2));
    if (!ok || !date.isValid() || !time.isValid())
        return Listing::noDate;
    return (date.toJulianDay() - QDate(1970, 1, 1).toJulianDay()) * qint64(86400000) + time.msecsSinceStartOfDay();
}

qint64 dateMs(const QDateTime& date)
{
    return date.isValid() ? date.toMSecsSinceEpoch() : Listing::noDate;
}

void appendCount(QByteArray& text, quint64 n)
{
    do {
        const char byte = char(n & 0x7F);
        n >>= 7;
        text.append(n ? char(byte | 0x80) : byte);
    } while (n);
}

}  // namespace

void Listing::clear()
{
    std::vector<Row>().swap(m_rows);
    std::vector<GeocacheRef>().swap(m_made);
    m_text = QByteArray();
    m_types.clear();
    m_typeIndex.clear();
}

void Listing::append(const GeocacheRef& cache)
{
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
    at(i);
    return m_made[size_t(i)];
}

QByteArrayView Listing::textOf(const Row& row, int field) const
{
    if (row.textAt < 0)
        return {};
    const char* p = m_text.constData() + row.textAt;
    for (int f = 0;; ++f) {
        quint64 n = 0;
        int shift = 0;
        unsigned char byte;
        do {
            byte = static_cast<unsigned char>(*p++);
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
    f.travelBugId = row.travelBugId;
    f.travelBugReference = text(BugReferenceText);
    f.travelBugName = text(BugNameText);
    GeocacheRef cache = CacheRows::makeListed(f, m_source);
    cache->distance = row.distance;
    return cache;
}

GeocacheRef Listing::at(int i) const
{
    if (i < 0 || i >= size())
        return nullptr;
    GeocacheRef& made = m_made[size_t(i)];
    if (!made && m_rows[size_t(i)].textAt >= 0)
        made = make(i);
    return made;
}

QString Listing::name(int i) const
{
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
    return m_rows[size_t(i)].distance;
}

qint64 Listing::createdMs(int i) const
{
    const GeocacheRef& c = m_made[size_t(i)];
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

void Listing::applyDistances(double latitude, double longitude, bool distanceChosen, double chosenDistance)
{
    size_t kept = 0;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        Row& row = m_rows[i];
        const GeocacheRef& c = m_made[i];
        if (c)
            c->distance = c->CalculateDistance(latitude, longitude);
        else
            row.distance = Geocache::distanceOf(row.latitude, row.longitude, latitude, longitude);
        const double d = c ? c->distance : row.distance;
        if (distanceChosen && ListText::beyondDistance(chosenDistance, d))
            continue;
        if (kept != i) {
            m_rows[kept] = row;
            m_made[kept] = std::move(m_made[i]);
        }
        ++kept;
    }
    m_rows.resize(kept);
    m_made.resize(kept);
}

QList<int> Listing::rowsOfCode(const QString& code) const
{
    QList<int> rows;
    const QByteArray wanted = code.toUtf8();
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
        const bool same = ascii && bytes.size() == wanted.size()
                              ? qstrnicmp(bytes.data(), bytes.size(), wanted.constData(), wanted.size()) == 0
                              : gccode(i).compare(code, Qt::CaseInsensitive) == 0;
        if (same)
            rows << i;
    }
    return rows;
}

void Listing::updateDistances(double latitude, double longitude)
{
    for (size_t i = 0; i < m_rows.size(); ++i) {
        if (const GeocacheRef& c = m_made[i])
            c->distance = c->CalculateDistance(latitude, longitude);
        else if (m_rows[i].textAt >= 0)
            m_rows[i].distance = Geocache::distanceOf(m_rows[i].latitude, m_rows[i].longitude, latitude, longitude);
    }
}

void Listing::remove(const QList<int>& indexes)
{
    std::vector<bool> drop(m_rows.size(), false);
    for (int i : indexes)
        if (i >= 0 && i < size())
            drop[size_t(i)] = true;
    size_t kept = 0;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        if (drop[i])
            continue;
        if (kept != i) {
            m_rows[kept] = m_rows[i];
            m_made[kept] = std::move(m_made[i]);
        }
        ++kept;
    }
    m_rows.resize(kept);
    m_made.resize(kept);
}

bool Listing::read(Database& db, const ListQuery::Input& input)
{
    const ListQuery::Statement st =
        ListQuery::build(input, ListQuery::columns + QStringLiteral(", created, founddate"));
    SqliteRows rows(db, st.sql, st.params);
    if (!rows.isValid())
        return false;
    m_source = db.weak_from_this();
    const int rowidAt = rows.columnIndex("rowid");
    const int textAt[TextFields] = {rows.columnIndex("gccode"), rows.columnIndex("name"),
                                    rows.columnIndex("cachelist"), rows.columnIndex("travelbugref"),
                                    rows.columnIndex("travelbugname")};
    const int typeAt = rows.columnIndex("type");
    const int foundAt = rows.columnIndex("found");
    const int latitudeAt = rows.columnIndex("latitude");
    const int longitudeAt = rows.columnIndex("longitude");
    const int sizeAt = rows.columnIndex("size");
    const int difficultyAt = rows.columnIndex("difficulty");
    const int terrainAt = rows.columnIndex("terrain");
    const int bugAt = rows.columnIndex("travelbugid");
    const int createdAt = rows.columnIndex("created");
    const int foundDateAt = rows.columnIndex("founddate");

    const size_t first = m_rows.size();
    const qsizetype firstText = m_text.size();
    if (first == 0) {
        m_rows.reserve(m_lastRows);
        m_made.reserve(m_lastRows);
        m_text.reserve(m_lastText);
    }
    QByteArray converted;
    // A text as UTF-8: the engine's own bytes when it holds well-formed
    // text, else the text QtSql would read, in UTF-8.
    auto utf8 = [&](int column) -> QByteArrayView {
        QByteArrayView bytes;
        if (rows.utf8(column, &bytes))
            return bytes;
        if (rows.isNull(column))
            return {};
        converted = rows.text(column).toUtf8();
        return converted;
    };
    auto date = [&](int column) {
        if (rows.isNull(column))
            return noDate;
        QByteArrayView bytes;
        if (rows.utf8(column, &bytes))
            return storedDateMs(bytes);
        return storedDateMs(rows.text(column).toUtf8());
    };
    while (rows.next()) {
        Row row;
        row.rowid = rows.integer(rowidAt);
        row.textAt = m_text.size();
        for (int f = 0; f < TextFields; ++f) {
            const QByteArrayView bytes = utf8(textAt[f]);
            appendCount(m_text, quint64(bytes.size()));
            m_text.append(bytes.data(), bytes.size());
        }
        const QByteArrayView typeBytes = utf8(typeAt);
        const QByteArray typeKey = QByteArray::fromRawData(typeBytes.data(), typeBytes.size());
        auto known = m_typeIndex.constFind(typeKey);
        if (known == m_typeIndex.cend()) {
            known = m_typeIndex.insert(QByteArray(typeBytes.data(), typeBytes.size()), quint32(m_types.size()));
            m_types << (typeBytes.isEmpty() ? QString() : QString::fromUtf8(typeBytes));
        }
        row.type = known.value();
        row.found = rows.boolean(foundAt);
        row.latitude = rows.number(latitudeAt);
        row.longitude = rows.number(longitudeAt);
        row.size = rows.number(sizeAt);
        row.difficulty = rows.number(difficultyAt);
        row.terrain = rows.number(terrainAt);
        row.travelBugId = rows.integer(bugAt);
        row.created = date(createdAt);
        row.foundDate = date(foundDateAt);
        m_rows.push_back(row);
        m_made.push_back(nullptr);
        // The web lookups wait for caches without ratings: those are made
        // (and queued) as they are read.
        if (row.difficulty == 0 && row.terrain == 0)
            at(int(m_rows.size() - 1));
    }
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
