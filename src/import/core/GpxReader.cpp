#include "import/core/GpxReader.h"

#include "import/core/ImportText.h"
#include "platform/TextPrimitives.h"
#include "records/ContainerSize.h"
#include "records/Geocache.h"
#include "records/KnownUtf8.h"
#include "records/WallClock.h"
#include "text/XML_Methods.h"

#include <QDateTime>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

namespace GpxReader {

namespace {

using TagScan::Bytes;

// The elements of a waypoint the reader looks at, in lower case.
enum Tag : std::size_t {
    Name,
    Desc,
    Url,
    Link,
    Type,
    Sym,
    Time,
    GsCache,
    GsName,
    GsPlacedBy,
    GsOwner,
    GsType,
    GsContainer,
    GsDifficulty,
    GsTerrain,
    GsState,
    GsCountry,
    GsShortDescription,
    GsLongDescription,
    GsEncodedHints,
    GsLogs,
    GsTravelbugs,
    TagCount
};

constexpr std::array<const char*, TagCount> kTags = {
    "name",
    "desc",
    "url",
    "link",
    "type",
    "sym",
    "time",
    "groundspeak:cache",
    "groundspeak:name",
    "groundspeak:placed_by",
    "groundspeak:owner",
    "groundspeak:type",
    "groundspeak:container",
    "groundspeak:difficulty",
    "groundspeak:terrain",
    "groundspeak:state",
    "groundspeak:country",
    "groundspeak:short_description",
    "groundspeak:long_description",
    "groundspeak:encoded_hints",
    "groundspeak:logs",
    "groundspeak:travelbugs",
};

using Fields = TagScan::FirstTags<TagCount>;

QString firstCommaToPoint(QString s)
{
    const qsizetype comma = s.indexOf(u',');
    if (comma >= 0)
        s[comma] = u'.';
    return s;
}

// Whether the decoded bytes can hold "<![CDATA[": only where a "!" follows
// a "<", with nothing between them but control bytes, which decoding drops.
bool mayHoldCData(Bytes b)
{
    const char* const begin = b.data;
    const char* const end = begin + b.size;
    for (const char* p = begin; p < end; ++p) {
        p = static_cast<const char*>(memchr(p, '!', size_t(end - p)));
        if (!p)
            return false;
        const char* q = p - 1;
        while (q >= begin && uchar(*q) < 0x20 && *q != '\t' && *q != '\n' && *q != '\r')
            --q;
        if (q >= begin && *q == '<')
            return true;
    }
    return false;
}

// Bytes of the text as the file means them: CDATA sections unwrapped, and
// outside, when given, applied to the text around them. known, when given,
// gets the bytes as the UTF-8 of the decoded text when they are exactly that.
QString unwrapped(Bytes b, QString (*outside)(const QString&) = nullptr, KnownUtf8* known = nullptr)
{
    bool asItStands = false;
    const QString s = ImportText::decode(b.data, b.size, &asItStands);
    if (!mayHoldCData(b)) {
        if (known && asItStands)
            *known = {s, QByteArray::fromRawData(b.data, b.size)};
        return outside ? outside(s) : s;
    }
    return XML_Methods::unwrapCData(s, outside);
}

// The same with cleanText applied around the CDATA sections. Bytes of
// well-formed UTF-8 are cleaned as bytes and then decoded, which gives the
// same text and keeps its UTF-8 for known.
QString cleanUnwrapped(Bytes b, KnownUtf8* known)
{
    if (known && b.size > 0 && !mayHoldCData(b) && memchr(b.data, '&', size_t(b.size))) {
        QByteArray cleaned;
        if (XML_Methods::cleanTextUtf8(QByteArrayView(b.data, b.size), cleaned)) {
            bool asItStands = false;
            const QString s = ImportText::decode(cleaned.constData(), cleaned.size(), &asItStands);
            if (asItStands) {
                *known = {s, cleaned};
                return s;
            }
        }
    }
    return unwrapped(b, XML_Methods::cleanText, known);
}

// An element's text as the file means it: CDATA sections unwrapped.
QString textOf(Bytes source, const char* tag)
{
    qsizetype pos = 1;
    return unwrapped(TagScan::getTag(pos, source, tag));
}

QString textOf(const Fields& f, Tag tag)
{
    return unwrapped(f.textBytes(tag));
}

// An id: a whole number of up to 64 bits (the sites' ids have passed 2^31).
qint64 idNumber(const QString& text)
{
    bool ok = false;
    const qint64 whole = text.trimmed().toLongLong(&ok);
    if (ok)
        return whole;
    const double v = Text::Val(text);
    if (v >= 9.2e18)
        return std::numeric_limits<qint64>::max();
    if (v <= -9.2e18)
        return std::numeric_limits<qint64>::min();
    return qint64(std::trunc(v));
}

// The same from the bytes: plain digits, the form of every id in a pocket
// query, read as they stand; anything else as text.
qint64 idNumber(Bytes b)
{
    const char* p = b.data;
    const char* const end = p + b.size;
    const bool negative = p < end && *p == '-';
    if (negative)
        ++p;
    if (p == end || end - p > 18)
        return idNumber(b.toString());
    qint64 whole = 0;
    for (; p < end; ++p) {
        if (*p < '0' || *p > '9')
            return idNumber(b.toString());
        whole = whole * 10 + (*p - '0');
    }
    return negative ? -whole : whole;
}

}  // namespace

// A plain decimal ("-12.345") is the form of every coordinate and rating in a
// pocket query: up to 15 digits make a whole number a double holds exactly,
// and dividing it by an exact power of ten rounds once, as the general
// parser's result does. Anything else goes to Val.
double decimalValue(QStringView s)
{
    static constexpr double kTens[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const qsizetype n = s.size();
    qsizetype i = 0;
    const bool negative = n > 0 && s[0] == u'-';
    if (negative)
        ++i;
    qint64 whole = 0;
    int digits = 0;
    int decimals = 0;
    bool point = false;
    for (; i < n; ++i) {
        const char16_t c = s[i].unicode();
        if (c >= u'0' && c <= u'9') {
            whole = whole * 10 + (c - u'0');
            ++digits;
            if (point)
                ++decimals;
        } else if (c == u'.' && !point && digits > 0) {
            point = true;
        } else {
            return Text::Val(s);
        }
    }
    if (digits == 0 || digits > 15 || (point && decimals == 0))
        return Text::Val(s);
    const double v = double(whole) / kTens[decimals];
    return negative ? -v : v;
}

namespace {

bool isTrue(const QString& s)
{
    return s.compare(u"True", Qt::CaseInsensitive) == 0;
}

// The elements of a log the reader looks at, found in one pass over it
// rather than each by a search from the log's start.
enum LogTag : std::size_t { Log, LogDate, LogType, LogFinder, LogText, LogTagCount };

constexpr std::array<const char*, LogTagCount> kLogTags = {
    "groundspeak:log",
    "groundspeak:date",
    "groundspeak:type",
    "groundspeak:finder",
    "groundspeak:text",
};

QString textOf(const TagScan::FirstTags<LogTagCount>& f, LogTag tag)
{
    return unwrapped(f.textBytes(tag));
}

// plainDate on an element's bytes, when its first seventeen are printable
// ASCII: the text as the file means it then begins with the same
// characters, and plainDate looks at no more. False leaves it to the text.
bool plainDateOfBytes(Bytes b, QDateTime& out)
{
    if (b.size < 16)
        return false;
    const qsizetype n = std::min<qsizetype>(b.size, 17);
    char16_t head[17];
    for (qsizetype i = 0; i < n; ++i) {
        const auto c = uchar(b.data[i]);
        if (c < 0x20 || c >= 0x80)
            return false;
        head[i] = char16_t(c);
    }
    return plainDate(QStringView(head, n), out);
}

void readLogs(Geocache& cache, Bytes logs, const QDateTime* now, KnownCacheTexts* known)
{
    qsizetype pos = 1;
    for (;;) {
        const Bytes log = TagScan::getEntireTag(pos, logs, "groundspeak:log");
        if (pos == 0)
            break;
        const TagScan::FirstTags<LogTagCount> f(log, kLogTags, 0);
        UserLog entry;
        entry.id = idNumber(f.attributeBytes(Log, "id"));
        const Bytes dateBytes = f.textBytes(LogDate);
        if (!plainDateOfBytes(dateBytes, entry.theDate)) {
            const QString date = unwrapped(dateBytes);
            if (!plainDate(date, entry.theDate)) {
                entry.theDate = now ? *now : WallClock::now();
                // A log without a date keeps the moment it was read rather than
                // the nonsense date the number fallback would make of an empty text.
                if (!date.isEmpty())
                    XML_Methods::ParseDate2(date, entry.theDate);
            }
        }
        entry.type = textOf(f, LogType);
        entry.finderid = idNumber(f.attributeBytes(LogFinder, "id"));
        entry.name = textOf(f, LogFinder);
        KnownUtf8* comment = nullptr;
        if (known) {
            const size_t place = size_t(cache.logs.size());
            known->logComments.resize(place + 1);
            comment = &known->logComments[place];
        }
        entry.comment = unwrapped(f.textBytes(LogText), nullptr, comment);
        cache.logs.append(entry);
    }
}

void readTravelBug(Geocache& cache, Bytes bugs)
{
    if (bugs.isEmpty())
        return;
    // The first bug's attributes are found from character 24 on: the text
    // holds the bugs without the start tag of "groundspeak:travelbugs".
    qsizetype pos = 1;
    TravelBug bug;
    bug.id = idNumber(TagScan::getTag(pos, bugs, "groundspeak:travelbugs", "id").toString());
    bug.reference = TagScan::getTag(pos, bugs, "groundspeak:travelbugs", "ref").toString();
    bug.name = unwrapped(TagScan::getTag(pos, bugs, "groundspeak:name"));
    if (bug.name.isEmpty())
        cache.theTravelBug.reset();
    else
        cache.theTravelBug = bug;
}

}  // namespace

// The plain form "yyyy-MM-ddThh:mm" (seconds and zone after it, as a
// pocket query writes it), read as ParseDate2 reads it into a wall-clock
// time; false for anything else, which ParseDate2 reads. A file holds
// thousands of such dates.
bool plainDate(QStringView s, QDateTime& out)
{
    if (s.size() < 16 || (s.size() > 16 && s[16] != u':') || s[4] != u'-' || s[7] != u'-'
        || (s[10] != u'T' && s[10] != u't') || s[13] != u':')
        return false;
    bool ok = true;
    auto number = [&](int from, int length) {
        int n = 0;
        for (int i = from; i < from + length; ++i) {
            const char16_t c = s[i].unicode();
            if (c < u'0' || c > u'9')
                ok = false;
            n = n * 10 + (c - u'0');
        }
        return n;
    };
    const QDate date(number(0, 4), number(5, 2), number(8, 2));
    const int hour = number(11, 2);
    const int minute = number(14, 2);
    if (!ok || !date.isValid() || hour > 23 || minute > 59)
        return false;
    out = WallClock::at(date, QTime(hour, minute));
    return true;
}

bool Scanner::next(Waypoint& wp)
{
    if (m_pos == 0)
        return false;
    const Bytes element = TagScan::getEntireTag(m_pos, m_text, "wpt");
    if (m_pos == 0)
        return false;
    wp.lat = firstCommaToPoint(TagScan::attribute(element, "wpt", "lat"));
    wp.lon = firstCommaToPoint(TagScan::attribute(element, "wpt", "lon"));
    // The content ends where the element does: the element runs to the
    // first "</wpt>" after its start, so no other stands inside it.
    const qsizetype g = TagScan::find(element, 5, ">", 1);
    const qsizetype closeAt = element.size - 5;  // "</wpt>", 1-based
    if (g != 0 && g < closeAt && element.data[g - 2] != '/') {
        wp.content = element.span(g + 1, closeAt - 1);
        return true;
    }
    qsizetype pos = 1;
    wp.content = TagScan::getTag(pos, element, "wpt");
    return true;
}

QString codeFromName(const QString& nameText)
{
    // The text is trimmed first so that a name written on lines of its own
    // still gives its code rather than a line break.
    const QString trimmed = nameText.trimmed();
    const qsizetype blank = trimmed.indexOf(u' ');
    return Geocache::storedCode(blank < 0 ? trimmed : trimmed.left(blank));
}

QString code(const Waypoint& wp)
{
    return codeFromName(textOf(wp.content, "name"));
}

int sizeCode(const QString& container)
{
    return ContainerSize::codeOfWord(container);
}

QString cacheType(const QString& typeText, const QString& extensionType)
{
    const QStringList pieces = typeText.split(u'|');
    const QString second = pieces.size() > 1 ? pieces.at(1).trimmed() : QString();
    return second.isEmpty() ? extensionType : second;
}

void fill(Geocache& cache, const Waypoint& wp, int answer, const QDateTime* now, KnownCacheTexts* known)
{
    const Fields f(wp.content, kTags);
    const bool fresh = answer != Update;  // a new cache, or a replaced one

    if (fresh) {
        cache.URL = textOf(f, Url);
        // GPX 1.1 gives the address as the first link's href.
        if (cache.URL.isEmpty() && f.hasStartTag(Link))
            cache.URL = f.attribute(Link, "href");
        cache.type = cacheType(textOf(f, Type), textOf(f, GsType));
    }
    if (answer != Replace) {
        const QString sym = textOf(f, Sym);
        if (!sym.isEmpty())
            cache.setFound(sym.compare(u"Geocache Found", Qt::CaseInsensitive) == 0);
    }
    if (fresh) {
        const Bytes timeBytes = f.textBytes(Time);
        QDateTime created = QDateTime::fromSecsSinceEpoch(0, Qt::UTC);
        if (!plainDateOfBytes(timeBytes, created)) {
            const QString time = unwrapped(timeBytes);
            if (!time.isEmpty() && !plainDate(time, created))
                XML_Methods::ParseDate2(time, created);
        }
        if (created.isValid() && created.toSecsSinceEpoch() != 0)
            cache.created = created;
        cache.id = idNumber(f.attributeBytes(GsCache, "id"));
        cache.available = isTrue(f.attribute(GsCache, "available"));
        cache.archived = isTrue(f.attribute(GsCache, "archived"));
        cache.name = textOf(f, GsName);
        if (cache.name.isEmpty())
            cache.name = textOf(f, Desc);
        cache.placedby = textOf(f, GsPlacedBy);
        cache.owner = textOf(f, GsOwner);
        cache.ownerid = idNumber(f.attributeBytes(GsOwner, "id"));
    }
    cache.latitude = decimalValue(wp.lat);
    cache.longitude = decimalValue(wp.lon);
    if (fresh) {
        cache.size = sizeCode(textOf(f, GsContainer));
        cache.difficulty = decimalValue(textOf(f, GsDifficulty));
        cache.terrain = decimalValue(textOf(f, GsTerrain));
        cache.state = textOf(f, GsState);
        cache.country = textOf(f, GsCountry);
        QString shortDescription = unwrapped(f.textBytes(GsShortDescription), nullptr,
                                             known ? &known->shortDescription : nullptr)
                                       .trimmed();
        if (shortDescription.size() == 1)
            shortDescription.clear();
        cache.shortdescription = shortDescription;
        // Decoded once more, apart from its CDATA sections.
        cache.longdescription =
            cleanUnwrapped(f.textBytes(GsLongDescription), known ? &known->longDescription : nullptr);
        cache.hint = unwrapped(f.textBytes(GsEncodedHints), nullptr, known ? &known->hint : nullptr);
    }
    if (!(answer == Update && !cache.logs.isEmpty()))
        readLogs(cache, f.textBytes(GsLogs), now, known);
    readTravelBug(cache, f.textBytes(GsTravelbugs));

    if (cache.difficulty != 0 || cache.terrain != 0)
        cache.infoLoaded = true;
}

}  // namespace GpxReader
