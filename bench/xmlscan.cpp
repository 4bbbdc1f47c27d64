// Figures for the text scanning the GPX reader does on a whole file: entity
// decoding of the file text, then a GetEntireTag loop with GetTag per element.
// With --file FILE [rounds]: the importer's reading of a file and its
// preparation of the whole text (entities, blanks), the median of the rounds.
#include "import/core/ImportBuffer.h"
#include "import/core/ImportText.h"
#include "text/XML_Methods.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Opens a fresh QFile and ImportBuffer in each round, so each round times a whole read followed by
// a prepare of that same buffer. The two steps are timed separately. An open or read failure in
// any round returns 1 at once and prints no figures. On success, size and prepared hold the
// buffer's size after reading and after preparing, taken from the last round.
int fileFigures(const QString& path, int rounds)
{
    std::vector<qint64> readNs;
    std::vector<qint64> prepareNs;
    qsizetype size = 0;
    qsizetype prepared = 0;
    for (int round = 0; round < rounds; ++round) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot open %s\n", qPrintable(path));
            return 1;
        }
        ImportBuffer buffer;
        QElapsedTimer timer;
        timer.start();
        if (!buffer.readFile(file)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
            return 1;
        }
        readNs.push_back(timer.nsecsElapsed());
        size = buffer.size();
        // Restarted here so the prepare time leaves out the read just measured.
        timer.restart();
        ImportText::prepare(buffer);
        prepareNs.push_back(timer.nsecsElapsed());
        prepared = buffer.size();
    }
    // Takes its vector by value, so sorting does not reorder the caller's list. It picks the upper
    // middle element without averaging: of four sorted times it returns index 2.
    const auto median = [](std::vector<qint64> v) {
        std::sort(v.begin(), v.end());
        return double(v[v.size() / 2]) / 1e6;
    };
    std::printf("file: %.1f MB, prepared %.1f MB\n", size / 1e6, prepared / 1e6);
    std::printf("read: %.1f ms, prepare: %.1f ms (median of %d)\n", median(readNs), median(prepareNs), rounds);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // "--file" must be the first argument and be followed by a path. The rounds default to 9, an
    // odd count, so the median is a true middle value.
    if (argc > 2 && qstrcmp(argv[1], "--file") == 0)
        return fileFigures(QString::fromLocal8Bit(argv[2]), argc > 3 ? QString::fromLocal8Bit(argv[3]).toInt() : 9);
    // Otherwise the first argument is the waypoint count. A non-numeric argument gives 0 through
    // toInt, which leaves a file with no waypoints.
    const int waypoints = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 5000;

    // Each waypoint carries escaped markup, a doubly escaped entity, non-ASCII letters and a
    // 600-character filler inside the long description. %1 is the index (in lat, lon, name and id)
    // and %2 is the filler.
    QString gpx = QStringLiteral("<?xml version=\"1.0\"?>\n<gpx>\n");
    for (int i = 0; i < waypoints; ++i) {
        gpx += QStringLiteral(
                   "<wpt lat=\"47.%1\" lon=\"-122.%1\"><time>2008-03-15T08:30:45Z</time>"
                   "<name>GC%1</name><desc>Caf&amp;eacute; &quot;Grüße&quot; by Bob</desc>"
                   "<groundspeak:cache id=\"%1\"><groundspeak:long_description html=\"True\">"
                   "&lt;p&gt;%2&lt;/p&gt;</groundspeak:long_description>"
                   "<groundspeak:travelbugs><groundspeak:travelbug id=\"9\" ref=\"TB9\">"
                   "<groundspeak:name>Bug</groundspeak:name></groundspeak:travelbug>"
                   "</groundspeak:travelbugs></groundspeak:cache></wpt>\n")
                   .arg(i)
                   .arg(QString(600, u'x'));
    }
    gpx += QStringLiteral("</gpx>\n");

    QElapsedTimer timer;
    timer.start();
    // Only cleanText over the whole text is timed here. Its result is the text the scan below
    // reads.
    const QString clean = XML_Methods::cleanText(gpx);
    const qint64 cleanMs = timer.elapsed();

    timer.restart();
    // The loop ends only when GetEntireTag sets pos to 0 because it found no further wpt, so pos
    // must be the call's running position.
    int pos = 1;
    int count = 0;
    qsizetype chars = 0;
    for (;;) {
        const QString wpt = XML_Methods::GetEntireTag(pos, clean, u"wpt");
        if (pos == 0)
            break;
        // The lengths of the extracted strings are summed so each lookup's result is used, and the
        // total shows how much text was pulled out.
        chars += XML_Methods::GetTag(wpt, u"wpt", u"lat").size();
        chars += XML_Methods::GetTag(wpt, u"name", u"").size();
        chars += XML_Methods::GetTag(wpt, u"groundspeak:long_description", u"").size();
        const QString bugs = XML_Methods::GetTag(wpt, u"groundspeak:travelbugs", u"");
        // The travel-bug lookup uses its own start position inside the travelbugs text and reads
        // the ref attribute.
        int bpos = 1;
        chars += XML_Methods::GetTag(bpos, bugs, u"groundspeak:travelbugs", u"ref").size();
        ++count;
    }
    const qint64 scanMs = timer.elapsed();

    timer.restart();
    // The opposite direction, run on the cleaned text and timed on its own.
    const QString escaped = XML_Methods::uncleanText(clean);
    const qint64 escapeMs = timer.elapsed();

    // The size is doubled because QString holds UTF-16, two bytes per unit, so the figure is the
    // text's size in memory. The count can be checked against the requested waypoints.
    std::printf("text: %.1f MB (%d waypoints)\n", gpx.size() * 2 / 1e6, count);
    std::printf("cleanText: %lld ms\n", static_cast<long long>(cleanMs));
    std::printf("GetEntireTag + 5 GetTag per waypoint: %lld ms (%lld chars)\n",
                static_cast<long long>(scanMs), static_cast<long long>(chars));
    std::printf("uncleanText: %lld ms (%lld chars)\n", static_cast<long long>(escapeMs),
                static_cast<long long>(escaped.size()));
    return 0;
}
