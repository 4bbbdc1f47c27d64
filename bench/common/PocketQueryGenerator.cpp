/*
 * Generates pocket-query GPX files of synthetic caches and re-encodes them in windows-1252.
 * write() emits a fixed header, then one writeCache() call per index. Output goes through Writer,
 * which batches it in a buffer of about 1 MiB and remembers any short write. Each cache draws from
 * its own generator seeded by its index, and writeWindows1252() rewrites a finished file line by
 * line.
 */
#include "PocketQueryGenerator.h"

#include "text/Windows1252.h"

#include <QFile>
#include <QHash>
#include <QStringView>
#include <QRandomGenerator>

namespace PocketQueryGenerator {

namespace {

const char* const kWords[] = {"forest", "bridge", "old", "mill", "river", "stone", "hidden", "view", "lake",
                              "tower", "Zürich", "café", "Straße", "Ødegaard", "naïve", "東京", "Kraków",
                              "trail", "church", "rock", "meadow", "quiet", "spring", "north"};
const char* const kTypes[] = {"Traditional Cache", "Multi-cache", "Unknown Cache", "Earthcache",
                              "Virtual Cache", "Letterbox Hybrid"};
const char* const kContainers[] = {"Micro", "Small", "Regular", "Large", "Other", "Not chosen"};
// Indexed by log position, not drawn: each cache's five logs are, in order, Found it, Didn't find
// it, Write note, Found it, Found it.
const char* const kLogTypes[] = {"Found it", "Didn't find it", "Write note", "Found it", "Found it"};
const char* const kRatings[] = {"1", "1.5", "2", "2.5", "3", "3.5", "4", "4.5", "5"};

// Buffers output and writes it in batches; the QFile must stay open for as long as the writer
// lives.
class Writer {
public:
    explicit Writer(QFile& f) : m_file(f) { m_buf.reserve(1 << 20); }
    ~Writer() { flush(); }
    Writer& operator<<(const char* s)
    {
        m_buf.append(s);
        spill();
        return *this;
    }
    Writer& operator<<(const QByteArray& s)
    {
        m_buf.append(s);
        spill();
        return *this;
    }
    Writer& operator<<(qint64 n)
    {
        m_buf.append(QByteArray::number(n));
        return *this;
    }
    // A short write sets m_failed, which then stays set; the buffer is cleared either way, so the
    // lost data is not retried.
    void flush()
    {
        if (!m_buf.isEmpty() && m_file.write(m_buf) != m_buf.size())
            m_failed = true;
        m_buf.clear();
    }
    bool failed() const { return m_failed; }

private:
    // Writes once the buffer passes 1 MiB, which keeps memory bounded for files of hundreds of
    // megabytes.
    void spill()
    {
        if (m_buf.size() > (1 << 20))
            flush();
    }
    QFile& m_file;
    QByteArray m_buf;
    bool m_failed = false;
};

// Joins n random words with single spaces; n of 0 gives an empty array.
QByteArray words(QRandomGenerator& rng, int n)
{
    QByteArray s;
    for (int i = 0; i < n; ++i) {
        if (i)
            s += ' ';
        s += kWords[rng.bounded(int(std::size(kWords)))];
    }
    return s;
}

// Text as XML element content: & < > escaped.
QByteArray escaped(const QByteArray& s)
{
    // & has to go first: if it were replaced after the others, the & of &lt; would become
    // &amp;lt;. For example, a<b & c becomes a&lt;b &amp; c.
    QByteArray e = s;
    e.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;");
    return e;
}

QByteArray number(double v, int decimals)
{
    return QByteArray::number(v, 'f', decimals);
}

void writeCache(Writer& out, int i)
{
    // The seed depends only on i, so cache i gets the same draws, code and text whichever first
    // and count write() is given.
    QRandomGenerator rng(quint32(i) * 2654435761u + 17);
    const QByteArray code = PocketQueryGenerator::code(i).toLatin1();
    const QByteArray name = words(rng, 2 + int(rng.bounded(3))) + " & " + words(rng, 1);
    const QByteArray owner = words(rng, 1) + "_" + QByteArray::number(rng.bounded(900) + 100);
    const QByteArray type = kTypes[rng.bounded(int(std::size(kTypes)))];
    // Latitudes run from 35 to 55 and longitudes from -10 to 30, the box given in the header's
    // bounds element.
    const double lat = 35.0 + rng.generateDouble() * 20.0;
    const double lon = -10.0 + rng.generateDouble() * 40.0;
    const QByteArray diff = kRatings[rng.bounded(int(std::size(kRatings)))];
    const QByteArray terr = kRatings[rng.bounded(int(std::size(kRatings)))];

    // The date is built from digits: year 2010 to 2023, month 01 to 09, day 10 to 19.
    out << "  <wpt lat=\"" << number(lat, 6) << "\" lon=\"" << number(lon, 6) << "\">\n"
        << "    <time>20" << QByteArray::number(10 + rng.bounded(14)) << "-0" << QByteArray::number(1 + rng.bounded(9))
        << "-1" << QByteArray::number(rng.bounded(10)) << "T07:00:00</time>\n"
        << "    <name>" << code << "</name>\n"
        << "    <desc>" << escaped(name) << " by " << escaped(owner) << ", " << type << " (" << diff << "/" << terr
        << ")</desc>\n"
        << "    <url>http://www.geocaching.com/seek/cache_details.aspx?guid=" << code << "-guid</url>\n"
        << "    <urlname>" << escaped(name) << "</urlname>\n"
        << "    <sym>Geocache</sym>\n"
        << "    <type>Geocache|" << type << "</type>\n"
        << "    <groundspeak:cache id=\"" << qint64(100000 + i) << "\" available=\"True\" archived=\"False\" "
        << "xmlns:groundspeak=\"http://www.groundspeak.com/cache/1/0\">\n"
        << "      <groundspeak:name>" << escaped(name) << "</groundspeak:name>\n"
        << "      <groundspeak:placed_by>" << escaped(owner) << "</groundspeak:placed_by>\n"
        << "      <groundspeak:owner id=\"" << qint64(rng.bounded(5000000)) << "\">" << escaped(owner)
        << "</groundspeak:owner>\n"
        << "      <groundspeak:type>" << type << "</groundspeak:type>\n"
        << "      <groundspeak:container>" << kContainers[rng.bounded(int(std::size(kContainers)))]
        << "</groundspeak:container>\n"
        << "      <groundspeak:difficulty>" << diff << "</groundspeak:difficulty>\n"
        << "      <groundspeak:terrain>" << terr << "</groundspeak:terrain>\n"
        << "      <groundspeak:country>Switzerland</groundspeak:country>\n"
        << "      <groundspeak:state>Zürich</groundspeak:state>\n";

    // HTML, escaped once as the site sends it.
    QByteArray shortHtml = "<p>" + words(rng, 12) + " &amp; " + words(rng, 8) + ".</p>";
    QByteArray longHtml = "<div style=\"font-family: Arial\">\n";
    const int paragraphs = 3 + int(rng.bounded(6));
    for (int p = 0; p < paragraphs; ++p)
        longHtml += "<p>" + words(rng, 25 + int(rng.bounded(30))) + "<br />\n<b>" + words(rng, 3) + "</b> "
                    + words(rng, 20) + "</p>\n";
    longHtml += "<a href=\"http://example.org/pic?id=" + code + "&amp;size=large\"><img src=\"http://example.org/"
                + code + ".jpg\" alt=\"" + words(rng, 2) + "\" /></a>\n</div>";
    // Both descriptions are XML-escaped on top of their own HTML escaping. The &amp; inside
    // shortHtml is therefore written as &amp;amp;, which reads back as the HTML &amp;.
    out << "      <groundspeak:short_description html=\"True\">" << escaped(shortHtml)
        << "</groundspeak:short_description>\n"
        << "      <groundspeak:long_description html=\"True\">" << escaped(longHtml)
        << "</groundspeak:long_description>\n"
        << "      <groundspeak:encoded_hints>" << escaped(words(rng, 4)) << " [" << words(rng, 1) << "]"
        << "</groundspeak:encoded_hints>\n"
        << "      <groundspeak:logs>\n";
    for (int l = 0; l < 5; ++l) {
        // The id i*5 + l + 1000000 is distinct across all logs, so cache 2's logs are 1000010 to
        // 1000014. Dates run from 2023-01-10T10:20:00Z for l = 0 to 2023-05-14T14:24:00Z for l =
        // 4. The trailing TFTC &amp; is already escaped and is written as is.
        out << "        <groundspeak:log id=\"" << qint64(i) * 5 + l + 1000000 << "\">\n"
            << "          <groundspeak:date>2023-0" << QByteArray::number(1 + l) << "-1" << QByteArray::number(l)
            << "T1" << QByteArray::number(l) << ":2" << QByteArray::number(l) << ":00Z</groundspeak:date>\n"
            << "          <groundspeak:type>" << escaped(kLogTypes[l]) << "</groundspeak:type>\n"
            << "          <groundspeak:finder id=\"" << qint64(rng.bounded(5000000)) << "\">" << escaped(words(rng, 2))
            << "</groundspeak:finder>\n"
            << "          <groundspeak:text encoded=\"False\">" << escaped(words(rng, 15 + int(rng.bounded(40))))
            << " TFTC &amp; thanks!</groundspeak:text>\n"
            << "        </groundspeak:log>\n";
    }
    out << "      </groundspeak:logs>\n";
    // Three draws in ten give one or two travel bugs; otherwise an empty travelbugs element is
    // written.
    const int bugs = rng.bounded(10) < 3 ? 1 + int(rng.bounded(2)) : 0;
    if (bugs == 0) {
        out << "      <groundspeak:travelbugs />\n";
    } else {
        out << "      <groundspeak:travelbugs>\n";
        // A bug's ref is TB, then the cache code without GC, then the bug's index: for cache 0
        // (GC1EKG) the first is TB1EKG0.
        for (int b = 0; b < bugs; ++b)
            out << "        <groundspeak:travelbug id=\"" << qint64(i * 3 + b) << "\" ref=\"TB" << code.mid(2)
                << QByteArray::number(b) << "\">\n"
                << "          <groundspeak:name>" << escaped(words(rng, 2)) << " bug</groundspeak:name>\n"
                << "        </groundspeak:travelbug>\n";
        out << "      </groundspeak:travelbugs>\n";
    }
    out << "    </groundspeak:cache>\n  </wpt>\n";
}

}  // namespace

// The code is upper-case base 36 of i + 0x10000, which has four characters for i from 0 to
// 1614079. For example, code(0) is GC1EKG, since 65536 = 1*46656 + 14*1296 + 20*36 + 16.
QString code(int i)
{
    return QStringLiteral("GC") + QString::number(0x10000 + i, 36).toUpper();
}

// Returns -1 when the file cannot be opened or any buffered write came up short; a partly written
// file stays in place.
qint64 write(const QString& path, int count, int first)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return -1;
    {
        Writer out(file);
        out << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
               "<gpx xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
               "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" version=\"1.0\" "
               "creator=\"Groundspeak Pocket Query\" "
               "xsi:schemaLocation=\"http://www.topografix.com/GPX/1/0 http://www.topografix.com/GPX/1/0/gpx.xsd "
               "http://www.groundspeak.com/cache/1/0 http://www.groundspeak.com/cache/1/0/cache.xsd\" "
               "xmlns=\"http://www.topografix.com/GPX/1/0\">\n"
               "  <name>Synthetic pocket query</name>\n"
               "  <desc>Geocache file generated by Groundspeak</desc>\n"
               "  <author>Groundspeak</author>\n"
               "  <email>contact@groundspeak.com</email>\n"
               "  <time>2024-01-01T00:00:00.0000000-08:00</time>\n"
               "  <keywords>cache, geocache, groundspeak</keywords>\n"
               "  <bounds minlat=\"35\" minlon=\"-10\" maxlat=\"55\" maxlon=\"30\" />\n";
        for (int i = first; i < first + count; ++i)
            writeCache(out, i);
        out << "</gpx>\n";
        out.flush();
        if (out.failed())
            return -1;
    }
    file.close();
    return file.size();
}

qint64 writeWindows1252(const QString& utf8Path, const QString& path)
{
    QFile in(utf8Path);
    QFile out(path);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return -1;
    // Reverse of the windows-1252 table: maps each character that Windows1252::character gives for
    // bytes 0x80 to 0xFF back to its byte.
    QHash<char32_t, char> byteOf;
    for (int b = 0x80; b <= 0xFF; ++b)
        byteOf.insert(Windows1252::character(uchar(b)), char(b));
    // Line by line: the largest pocket query is hundreds of megabytes.
    QByteArray bytes;
    for (bool first = true; !in.atEnd(); first = false) {
        bytes.clear();
        // Each line is decoded whole, so a multi-byte UTF-8 sequence is never split. ASCII passes
        // through, characters in the table become their byte, and any other becomes a decimal
        // reference: 東 (U+6771) is written as &#26481;.
        for (const char32_t c : QString::fromUtf8(in.readLine()).toUcs4()) {
            if (c < 0x80)
                bytes += char(c);
            else if (const auto b = byteOf.constFind(c); b != byteOf.constEnd())
                bytes += *b;
            else
                bytes += "&#" + QByteArray::number(uint(c)) + ';';
        }
        // The change is made on the first line only, where write() puts the XML declaration, so
        // the file declares the encoding its bytes now have.
        if (first)
            bytes.replace("encoding=\"utf-8\"", "encoding=\"windows-1252\"");
        if (out.write(bytes) != bytes.size())
            return -1;
    }
    out.close();
    // A write error that only shows up on close still gives -1.
    return out.error() == QFileDevice::NoError ? out.size() : -1;
}

}  // namespace PocketQueryGenerator
