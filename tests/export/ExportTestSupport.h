/*
 * Helpers shared by the export tests. They run the external xmllint and gpsbabel tools on a
 * written file and return their verdict together with their combined messages. They also read a
 * file back as UTF-8, build one cache with every field the writer reads, and render a GPX document
 * into a string. The document uses a fixed file name and a fixed timestamp, so the same input
 * always gives the same text.
 */
#pragma once

#include "export/core/ExportOptions.h"
#include "export/core/GpxWriter.h"
#include "records/Geocache.h"
#include "records/WallClock.h"

#include <QFile>
#include <QProcess>
#include <QString>
#include <QTest>

namespace ExportTest {

// The schema lives in the test data folder and is passed to xmllint only when a schema check is
// requested.
inline QString schemaPath()
{
    return QStringLiteral(TV_TEST_DATA "/schemas/gpx10-cache10.xsd");
}

// xmllint's verdict and messages; schema empty: well-formedness only.
struct Lint {
    bool ok = false;
    QString output;
};
// --noout leaves only diagnostics in the output; ok needs both a normal exit and exit code 0, so a
// crash fails even if no message was printed.
inline Lint xmllint(const QString& file, bool withSchema)
{
    QProcess p;
    // Merging stdout and stderr lets output keep the messages in the order the tool printed them.
    p.setProcessChannelMode(QProcess::MergedChannels);
    QStringList args{QStringLiteral("--noout")};
    if (withSchema)
        args << QStringLiteral("--schema") << schemaPath();
    args << file;
    p.start(QStringLiteral("xmllint"), args);
    p.waitForFinished(60000);
    return {p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0, QString::fromLocal8Bit(p.readAll())};
}

// The real gpsbabel reading a GPX file and writing it again.
inline Lint gpsbabelReads(const QString& file, const QString& out)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    // Reads the file as GPX (-i gpx -f) and writes it out again as GPX (-o gpx -F out), so a
    // success means gpsbabel could parse what the writer produced.
    p.start(QStringLiteral("gpsbabel"),
            {QStringLiteral("-i"), QStringLiteral("gpx"), QStringLiteral("-f"), file, QStringLiteral("-o"),
             QStringLiteral("gpx"), QStringLiteral("-F"), out});
    p.waitForFinished(60000);
    return {p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0, QString::fromLocal8Bit(p.readAll())};
}

// A file that cannot be opened reads as an empty string, so callers cannot tell a missing file
// from an empty one.
inline QString readText(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

// A cache with every field the writer reads.
inline GeocacheRef fullCache(const QString& code = QStringLiteral("GC1ABCD"))
{
    auto c = std::make_shared<Geocache>(QStringLiteral("Old Mill Bridge Cache"), code, 2, 1.5, 2.5);
    c->latitude = 47.123456;
    c->longitude = -8.5;
    c->owner = QStringLiteral("Mill Owner");
    c->ownerid = 4711;
    c->type = QStringLiteral("Traditional Cache");
    c->URL = QStringLiteral("http://www.geocaching.com/seek/cache_details.aspx?wp=") + code;
    c->created = WallClock::at(QDate(2005, 6, 7), QTime(8, 9, 10));
    c->placedby = QStringLiteral("The Millers");
    c->id = 12345;
    c->available = true;
    c->archived = false;
    c->shortdescription = QStringLiteral("Short one.");
    c->longdescription = QStringLiteral("Long one,\nover two lines.");
    c->hint = QStringLiteral("Haqre gur oevqtr");
    c->state = QStringLiteral("Zurich");
    c->country = QStringLiteral("Switzerland");
    // Three logs with ids 100 to 102 and finder ids 200 to 202 on consecutive days; only the first
    // is a find, so both log types reach the writer.
    for (int i = 0; i < 3; ++i) {
        UserLog log;
        log.id = 100 + i;
        log.name = QStringLiteral("Finder %1").arg(i);
        log.comment = QStringLiteral("Log text %1").arg(i);
        log.type = i == 0 ? QStringLiteral("Found it") : QStringLiteral("Write note");
        log.finderid = 200 + i;
        log.theDate = WallClock::at(QDate(2006, 1, 2 + i), QTime(12, 0, 0));
        c->logs.append(log);
    }
    c->theTravelBug = TravelBug{QStringLiteral("Rusty Bug"), 555, QStringLiteral("TB12AB")};
    c->setFound(true);
    return c;
}

inline ExportOptions allExtras()
{
    // Only removeExtra is changed from the defaults.
    ExportOptions o;
    o.removeExtra = false;
    return o;
}

inline QString document(const QList<GeocacheRef>& caches, const ExportOptions& o,
                        GpxWriter::Naming naming = GpxWriter::Naming::GcCode)
{
    QString text;
    QTextStream out(&text);
    // The fixed name and timestamp keep the header the same on every run, so the text can be
    // compared exactly.
    GpxWriter::writeDocument(out, caches, QStringLiteral("test.gpx"), naming, o, QDateTime(QDate(2026, 1, 1), QTime(0, 0)));
    // Flushing moves the stream's buffer into text; without it the returned string could be cut
    // short.
    out.flush();
    return text;
}

}  // namespace ExportTest
