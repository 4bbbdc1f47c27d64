/*
 * Builds and opens libraries of synthetic caches and reads the process's memory figures from
 * /proc. cache() fills one Geocache from a generator the caller shares, so each cache depends on
 * every draw before it. build() seeds that generator with a fixed value, which makes the same
 * library on each run.
 */
#include "SyntheticLibrary.h"

#include "platform/Database.h"
#include "records/Global_variables.h"

#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <cstdio>

namespace gv = Global_variables;

namespace SyntheticLibrary {

namespace {

const char* const kWords[] = {"Forest", "Trail",  "Bridge", "River", "Hill",   "Rock",  "Lake",   "Park",
                              "Old",    "Church", "View",   "Creek", "Valley", "Stone", "Meadow", "Tower"};
const char* const kTypes[] = {"Traditional Cache", "Multi-Cache", "Mystery Cache", "Earth Cache",
                              "Virtual Cache", "Letterbox Hybrid"};

QString words(QRandomGenerator& rng, int n)
{
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << QString::fromLatin1(kWords[rng.bounded(16)]);
    return out.join(QLatin1Char(' '));
}

QString paragraph(QRandomGenerator& rng, int bytes)
{
    QString text = QStringLiteral("<p>");
    // Grows in whole chunks until it has at least bytes UTF-16 characters, so it can overshoot by
    // one chunk, and always ends with an empty <p></p>.
    while (text.size() < bytes)
        text += words(rng, 8) + QStringLiteral(" &amp; Grüße, ") + words(rng, 6) + QStringLiteral(".</p>\n<p>");
    return text + QStringLiteral("</p>");
}

long statusKb(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // Takes the first token after the field name, so "VmHWM:   123456 kB" gives 123456. Returns -1
    // when the file or the field is missing.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').value(0).toLong();
    return -1;
}

}  // namespace

GeocacheRef cache(QRandomGenerator& rng, int i, int logs)
{
    // Uses the same code formula as PocketQueryGenerator::code, so cache i has the same GC code in
    // both. The last two arguments run from 1 to 5 in steps of 0.5.
    auto c = std::make_shared<Geocache>(words(rng, 3) + QStringLiteral(" #") + QString::number(i),
                                        QStringLiteral("GC") + QString::number(0x10000 + i, 36).toUpper(),
                                        1 + rng.bounded(5), 1 + rng.bounded(9) * 0.5, 1 + rng.bounded(9) * 0.5);
    // Around Seattle, within about two degrees.
    c->latitude = 47.5 + (rng.generateDouble() - 0.5) * 4;
    // Latitude falls between 45.5 and 49.5, longitude between -124 and -120.
    c->longitude = -122.0 + (rng.generateDouble() - 0.5) * 4;
    c->type = QString::fromLatin1(kTypes[rng.bounded(6)]);
    c->owner = words(rng, 1) + QStringLiteral("Owner");
    c->placedby = c->owner;
    c->state = QStringLiteral("Washington");
    c->country = QStringLiteral("United States");
    c->available = true;
    c->id = i;
    c->ownerid = 1000 + i;
    // Days stop at 28 so that every month gives a valid date; years run from 2004 to 2013.
    c->created = QDateTime(QDate(2004 + rng.bounded(10), 1 + rng.bounded(12), 1 + rng.bounded(28)), QTime(12, 0));
    c->setFound(rng.bounded(4) == 0);
    c->shortdescription = paragraph(rng, 300);
    c->longdescription = paragraph(rng, 2500 + rng.bounded(2000));
    c->hint = words(rng, 5);
    c->URL = QStringLiteral("http://www.example.org/seek/cache_details.aspx?wp=") + c->gccode;
    // The log ids i*10 + l stay distinct across caches only while logs is at most 10.
    for (int l = 0; l < logs; ++l) {
        UserLog log;
        log.id = i * 10 + l;
        log.type = QStringLiteral("Found it");
        log.name = words(rng, 1);
        log.finderid = l;
        log.comment = paragraph(rng, 250);
        log.theDate = QDateTime(QDate(2008, 1 + l % 12, 1 + rng.bounded(28)), QTime(12, 0));
        c->logs << log;
    }
    if (rng.bounded(10) == 0) {
        TravelBug bug;
        bug.id = i;
        bug.name = QStringLiteral("Bug");
        bug.reference = QStringLiteral("TB") + QString::number(i);
        c->theTravelBug = bug;
    }
    return c;
}

void build(const QString& path, int count, int logs)
{
    // createDatabase leaves the library open as gv::theDatabase, which cacheCount() reads.
    gv::createDatabase(path);
    Database& db = *gv::theDatabase;
    QRandomGenerator rng(4711);
    QElapsedTimer t;
    t.start();
    db.begin();
    for (int i = 0; i < count; ++i)
        db.insertRecord(QStringLiteral("geocaches"), cache(rng, i, logs)->write());
    db.commit();
    std::printf("library: %d caches with %d logs each written in %.1f s, file %.0f MB\n", count, logs,
                t.elapsed() / 1000.0, QFile(path).size() / 1048576.0);
}

int cacheCount()
{
    if (!gv::theDatabase)
        return 0;
    const RecordSet rs = gv::theDatabase->select(QStringLiteral("SELECT count(*) FROM geocaches"));
    // Returns 0 when no library is open or the query result is not valid.
    return rs.isValid() ? int(rs.asInt(0, 0)) : 0;
}

long peakMemoryKb() { return statusKb("VmHWM:"); }

long residentKb() { return statusKb("VmRSS:"); }

// Writing 5 to clear_refs is the Linux request that resets VmHWM to the current resident size.
// Returns false if the file cannot be opened or the write fails.
bool resetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

}  // namespace SyntheticLibrary

namespace SyntheticLibrary {

void openOrBuild(const QString& path, int count, int logs)
{
    // An existing file is opened as is; count and logs are not checked against it.
    if (!QFile::exists(path)) {
        build(path, count, logs);
        return;
    }
    Global_variables::createDatabase(path);
    std::printf("library: reusing %s (%d caches, %.0f MB)\n", qPrintable(path), cacheCount(),
                QFile(path).size() / 1048576.0);
}

}  // namespace SyntheticLibrary
