/*
 * Streams caches out as GPX 1.0 text. writeDocument first walks the source's positions to get the
 * bounds, writes the header, then asks the source for batches of kBatchSize caches and writes one
 * wpt element per cache. writeFile wraps this in a QSaveFile with UTF-8 encoding and hands the
 * stream's status to the commit. Waypoints are named either by GC code or by gpsName, which joins
 * the code, a cut cache name and a number suffix, counting characters so that surrogate pairs stay
 * whole.
 */
#include "export/core/GpxWriter.h"

#include "platform/SaveFileCommit.h"
#include "records/Global_variables.h"
#include "text/XML_Methods.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>

#include <algorithm>

namespace {

const char* const kMakerAddress = "https://trailvault.example.org/";
const char* const kMakerEmail = "trailvault@example.org";
const char* const kXsiNs = "http://www.w3.org/2001/XMLSchema-instance";
const char* const kGpxNs = "http://www.topografix.com/GPX/1/0";
const char* const kGpxSchema = "http://www.topografix.com/GPX/1/0/gpx.xsd";
const char* const kCacheNs = "http://www.groundspeak.com/cache/1/0";
const char* const kCacheSchema = "http://www.groundspeak.com/cache/1/0/cache.xsd";

// Text written straight into the stream, outside writeTag, goes through this.
QString esc(const QString& s)
{
    return XML_Methods::uncleanText(s);
}

QString coord(double v)
{
    return Global_variables::numberToString(v, 6);
}

// Any code outside 1 to 5, 0 included, gives "not chosen".
QString containerText(int size)
{
    switch (size) {
    case 1: return QStringLiteral("micro");
    case 2: return QStringLiteral("small");
    case 3: return QStringLiteral("regular");
    case 4: return QStringLiteral("large");
    case 5: return QStringLiteral("other");
    default: return QStringLiteral("not chosen");
    }
}

// A bound that holds exactly -1 counts as not set yet.
struct Bounds {
    // Each bound takes the first point it sees and then widens; with no points all four stay -1
    // and are written as such.
    double minlat = -1, minlon = -1, maxlat = -1, maxlon = -1;
    void add(double y, double x)
    {
        if (y < minlat || minlat == -1)
            minlat = y;
        if (y > maxlat || maxlat == -1)
            maxlat = y;
        if (x < minlon || minlon == -1)
            minlon = x;
        if (x > maxlon || maxlon == -1)
            maxlon = x;
    }
};

// Logs are written in the order held: with maxLogs 5 and 8 logs, the first five. The caller skips
// this when there are no logs or maxLogs is 0 or less, so no empty logs element appears.
void writeLogs(QTextStream& out, const Geocache& c, int maxLogs)
{
    out << "<groundspeak:logs>\n";
    int written = 0;
    for (const UserLog& log : c.logs) {
        if (written >= maxLogs)
            break;
        out << "<groundspeak:log id=\"" << log.id << "\">\n";
        XML_Methods::writeTag(out, u"groundspeak:date", GpxWriter::dateText(log.theDate));
        XML_Methods::writeTag(out, u"groundspeak:type", log.type);
        out << "<groundspeak:finder id=\"" << log.finderid << "\">" << esc(log.name) << "</groundspeak:finder>\n";
        out << "<groundspeak:text encoded=\"False\">" << esc(log.comment) << "</groundspeak:text>\n";
        out << "</groundspeak:log>\n";
        ++written;
    }
    out << "</groundspeak:logs>\n";
}

// Details are loaded before any field is read. With removeExtra set, time, desc, url, urlname and
// travel bugs are left out and available and archived are written as empty attributes; the name,
// numbers and short description are always written.
void writeWaypoint(QTextStream& out, Geocache& c, GpxWriter::Naming naming, const ExportOptions& o)
{
    c.loadDetails();
    const bool extra = !o.removeExtra;
    out << "<wpt lat=\"" << coord(c.latitude) << "\" lon=\"" << coord(c.longitude) << "\">\n";
    if (extra && c.created.isValid())
        XML_Methods::writeTag(out, u"time", GpxWriter::dateText(c.created));
    // GPX 1.0 orders a waypoint's elements name, cmt, desc, ..., url: the
    // description follows the name so that the file validates.
    const QString name = naming == GpxWriter::Naming::GcCode ? c.gccode : GpxWriter::gpsName(c, o);
    XML_Methods::writeTag(out, u"name", name);
    if (extra) {
        XML_Methods::writeTag(out, u"desc",
                              c.name + QStringLiteral(" by ") + c.owner + QStringLiteral(", ") + c.type
                                  + QStringLiteral(" (") + GpxWriter::numberText(c.difficulty) + QLatin1Char('/')
                                  + GpxWriter::numberText(c.terrain) + QLatin1Char(')'));
        XML_Methods::writeTag(out, u"url", c.URL);
        XML_Methods::writeTag(out, u"urlname", c.name);
    }
    // The symbol tells found caches apart from the others.
    XML_Methods::writeTag(out, u"sym", c.getFound() ? QStringLiteral("Geocache Found") : QStringLiteral("Geocache"));
    XML_Methods::writeTag(out, u"type", QStringLiteral("Geocache|") + c.type);

    const QString available = extra ? (c.available ? QStringLiteral("True") : QStringLiteral("False")) : QString();
    const QString archived = extra ? (c.archived ? QStringLiteral("True") : QStringLiteral("False")) : QString();
    out << "<groundspeak:cache id=\"" << c.id << "\" available=\"" << available << "\" archived=\"" << archived
        << "\" xmlns:groundspeak=\"" << kCacheNs << "\">\n";
    XML_Methods::writeTag(out, u"groundspeak:name", c.name);
    XML_Methods::writeTag(out, u"groundspeak:placed_by", c.placedby);
    out << "<groundspeak:owner id=\"" << c.ownerid << "\">" << esc(c.owner) << "</groundspeak:owner>\n";
    XML_Methods::writeTag(out, u"groundspeak:type", c.type);
    XML_Methods::writeTag(out, u"groundspeak:container", containerText(c.size));
    XML_Methods::writeTag(out, u"groundspeak:difficulty", GpxWriter::numberText(c.difficulty));
    XML_Methods::writeTag(out, u"groundspeak:terrain", GpxWriter::numberText(c.terrain));
    out << "<groundspeak:short_description html=\"False\">" << esc(c.shortdescription)
        << "</groundspeak:short_description>\n";
    if (o.description)
        out << "<groundspeak:long_description html=\"False\">" << esc(c.longdescription)
            << "</groundspeak:long_description>\n";
    if (o.hints)
        XML_Methods::writeTag(out, u"groundspeak:encoded_hints", c.hint);
    if (!c.logs.isEmpty() && o.logs > 0)
        writeLogs(out, c, o.logs);
    if (c.theTravelBug && extra) {
        const TravelBug& tb = *c.theTravelBug;
        out << "<groundspeak:travelbugs>\n";
        out << "<groundspeak:travelbug id=\"" << tb.id << "\" ref=\"" << esc(tb.reference) << "\">\n";
        XML_Methods::writeTag(out, u"groundspeak:name", tb.name);
        out << "</groundspeak:travelbug>\n";
        out << "</groundspeak:travelbugs>\n";
    }
    out << "</groundspeak:cache>\n";
    out << "</wpt>\n";
}

}  // namespace

namespace GpxWriter {

// An invalid date gives an empty string; the time is written as held, with no zone suffix.
QString dateText(const QDateTime& date)
{
    if (!date.isValid())
        return QString();
    return date.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"));
}

// QString::number's default format: 1.5 gives "1.5", 2.0 gives "2".
QString numberText(double value)
{
    return QString::number(value);
}

namespace {

// Lengths count characters: a character beyond the Basic Multilingual Plane
// is one, though it takes two UTF-16 units.
int characters(const QString& s)
{
    // UCS-4 holds one unit per character, so its size is the character count.
    return int(s.toUcs4().size());
}

// The first n characters of s (all of s when it is shorter); never cuts a
// surrogate pair in two.
QString firstCharacters(const QString& s, int n)
{
    // Steps two units over a well-formed surrogate pair and one otherwise, n times or until the
    // text ends, then cuts there; a lone surrogate counts as one character.
    qsizetype units = 0;
    for (int taken = 0; taken < n && units < s.size(); ++taken)
        units += (s.at(units).isHighSurrogate() && units + 1 < s.size() && s.at(units + 1).isLowSurrogate()) ? 2 : 1;
    return s.left(units);
}

}  // namespace

QString gpsName(const Geocache& cache, const ExportOptions& o)
{
    // The first two characters are measured with firstCharacters, so a pair is never split:
    // "GC12AB" becomes "12AB".
    const QString code = o.stripGC ? cache.gccode.mid(firstCharacters(cache.gccode, 2).size()) : cache.gccode;
    QString suffix;
    // With size and difficulty on and terrain off, size 2 and difficulty 1.5 build "2/1.5/";
    // nameType 1 turns the slashes into blanks, and the chop removes the trailing separator,
    // giving "2/1.5".
    if (o.size)
        suffix += QString::number(cache.size) + QLatin1Char('/');
    if (o.difficulty)
        suffix += numberText(cache.difficulty) + QLatin1Char('/');
    if (o.terrain)
        suffix += numberText(cache.terrain) + QLatin1Char('/');
    if (o.nameType == 1)
        suffix.replace(QLatin1Char('/'), QLatin1Char(' '));
    if (!suffix.isEmpty())
        suffix.chop(1);
    // The room for the cache name is nameLength minus code, suffix and the two blanks: 25 with
    // "12AB" (4) and "2/1.5" (5) leaves 14 characters. With no room, the name part is empty but
    // both blanks stay; nameLength 0 or less gives code, blank, suffix.
    if (o.nameLength > 0) {
        const int n = o.nameLength - (characters(code) + characters(suffix) + 2);
        const QString cut = n > 0 ? firstCharacters(cache.name, n) : QString();
        return code + QLatin1Char(' ') + cut + QLatin1Char(' ') + suffix;
    }
    return code + QLatin1Char(' ') + suffix;
}

void writeDocument(QTextStream& out, CacheSource& source, const QString& fileName, Naming naming,
                   const ExportOptions& options, const QDateTime& now)
{
    // Positions are read in a first pass over every entry, before any cache is loaded, because the
    // bounds go into the header ahead of the waypoints.
    Bounds b;
    const int count = source.count();
    for (int i = 0; i < count; ++i)
        b.add(source.latitude(i), source.longitude(i));

    // The title is the file name up to the first ".gpx" in any case, or the whole name when there
    // is none.
    const qsizetype dot = fileName.indexOf(QStringLiteral(".gpx"), 0, Qt::CaseInsensitive);
    const QString title = dot >= 0 ? fileName.left(dot) : fileName;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out << "<gpx version=\"1.0\" creator=\"Trailvault - " << kMakerAddress << "\" xmlns:xsi=\"" << kXsiNs
        << "\" xmlns=\"" << kGpxNs << "\" xsi:schemaLocation=\"" << kGpxNs << ' ' << kGpxSchema << ' ' << kGpxNs << ' '
        << kGpxSchema << ' ' << kCacheNs << ' ' << kCacheSchema << "\">\n";
    XML_Methods::writeTag(out, u"name", title);
    XML_Methods::writeTag(out, u"desc", u"Geocache file generated by Trailvault");
    XML_Methods::writeTag(out, u"author", u"Trailvault");
    XML_Methods::writeTag(out, u"email", QString::fromLatin1(kMakerEmail));
    XML_Methods::writeTag(out, u"time", dateText(now));
    XML_Methods::writeTag(out, u"keywords", u"cache, geocache, groundspeak");
    out << "<bounds minlat=\"" << coord(b.minlat) << "\" minlon=\"" << coord(b.minlon) << "\" maxlat=\""
        << coord(b.maxlat) << "\" maxlon=\"" << coord(b.maxlon) << "\" />\n";
    // The last batch is clamped: count 600 gives 0 to 255, 256 to 511 and 512 to 599 (88 caches).
    // A batch may return fewer caches than asked when rows are gone.
    for (int from = 0; from < count; from += kBatchSize) {
        const QList<GeocacheRef> caches = source.batch(from, std::min(kBatchSize, count - from));
        for (const GeocacheRef& c : caches)
            writeWaypoint(out, *c, naming, options);
    }
    out << "</gpx>\n";
}

void writeDocument(QTextStream& out, const QList<GeocacheRef>& caches, const QString& fileName, Naming naming,
                   const ExportOptions& options, const QDateTime& now)
{
    GpxWriter::CachesInMemory source(caches);
    writeDocument(out, source, fileName, naming, options, now);
}

bool writeFile(const QString& path, CacheSource& source, Naming naming, const ExportOptions& options,
               QString* error)
{
    // QSaveFile writes to a temporary file; the target is replaced only through the commit below.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    QTextStream out(&file);
    out.setEncoding(QStringConverter::Utf8);
    // The header shows only the path's file name, and the time is the current local time.
    writeDocument(out, source, QFileInfo(path).fileName(), naming, options, QDateTime::currentDateTime());
    out.flush();
    // The stream's status after the flush is handed to the commit together with the file, so a
    // failed write is reported through it.
    return SaveFileCommit::commit(file, error, out.status() == QTextStream::Ok);
}

bool writeFile(const QString& path, const QList<GeocacheRef>& caches, Naming naming, const ExportOptions& options,
               QString* error)
{
    GpxWriter::CachesInMemory source(caches);
    return writeFile(path, source, naming, options, error);
}

}  // namespace GpxWriter
