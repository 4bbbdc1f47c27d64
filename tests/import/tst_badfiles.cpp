/*
 * Imports malformed and unusual GPX and LOC input into a TestLibrary that already holds caches
 * from a good file, and checks what the import reports and stores. Each data row of badGpx and
 * badLoc gives the input with the expected status, waypoint count and truncation flag.
 * storedBefore captures the earlier rows so they can be compared after the import. The remaining
 * tests build variants of the pocket query file in memory, import them and read caches back by
 * code to check encodings, self-closing elements, a very large description and paths that cannot
 * be read.
 */
#include "common/TestLibrary.h"
#include "common/TestRegistry.h"

#include <QRandomGenerator>
#include <QTest>

using Format = ImportFrame::Format;
using Status = ImportFrame::Result::Status;

// Files that are cut short, empty, binary, not GPX, in other encodings or
// with other line ends, with self-closing elements or a description of
// megabytes: the import ends with what it could read, never crashes or
// hangs, and leaves the caches already stored as they were.
class BadFilesTest : public QObject {
    Q_OBJECT

    static QByteArray pocketQuery() { return readData("pocketquery.gpx"); }

    static QByteArray cutAt(const QByteArray& text, const char* marker)
    {
        // The marker must occur after the first byte. left(at) keeps only what comes before it, so
        // the marker and everything after it are dropped.
        const qsizetype at = text.indexOf(marker);
        Q_ASSERT(at > 0);
        return text.left(at);
    }

    static QByteArray utf16(const QByteArray& utf8, bool little)
    {
        const QString s = QString::fromUtf8(utf8);
        // Begins with the byte order mark of the chosen order: FF FE for little endian, FE FF for
        // big endian.
        QByteArray out = little ? QByteArray("\xFF\xFE", 2) : QByteArray("\xFE\xFF", 2);
        // QString already holds UTF-16 units, so a character beyond the basic plane arrives as two
        // surrogate units and is written as two byte pairs. 'A' (0x0041) becomes 41 00 in little
        // endian and 00 41 in big endian.
        for (const QChar c : s) {
            const char lo = char(c.unicode() & 0xFF);
            const char hi = char(c.unicode() >> 8);
            out.append(little ? lo : hi);
            out.append(little ? hi : lo);
        }
        return out;
    }

    static QByteArray latin1()
    {
        QString s = QString::fromUtf8(pocketQuery());
        // Characters that Latin-1 cannot hold are replaced first, because toLatin1 cannot keep
        // them, and the declared encoding is changed to match the bytes.
        s.replace(QString::fromUtf8("東京"), QStringLiteral("Tokyo")).replace(QChar(0x2013), QLatin1Char('-'));
        s.replace(QStringLiteral("encoding=\"utf-8\""), QStringLiteral("encoding=\"ISO-8859-1\""));
        return s.toLatin1();
    }

    // Every column but the list memberships (an import empties "Last
    // Import") of the rows stored before the import.
    static QString storedBefore(TestLibrary& lib, int rows)
    {
        // Reads rows by rowid up to rows, the ones stored by the setup import, so caches added
        // later stay out of the comparison.
        const RecordSet rs = lib.db().select(QStringLiteral("SELECT * FROM geocaches WHERE rowid <= ? ORDER BY rowid"), {rows});
        QString s;
        for (int r = 0; r < rs.rowCount(); ++r) {
            for (int c = 0; c < rs.columnCount(); ++c)
                if (rs.columnName(c).compare(QStringLiteral("cachelist"), Qt::CaseInsensitive) != 0)
                    s += rs.asText(r, c) + QLatin1Char('|');
            s += QLatin1Char('\n');
        }
        return s;
    }

private slots:
    void badGpx_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("waypoints");
        QTest::addColumn<bool>("truncated");
        QTest::addColumn<QString>("name");  // of GC1A2B3, when it is read

        const QByteArray pq = pocketQuery();
        const QString schoene = QString::fromUtf8("Schöne Aussicht");
        // Every row expects Imported, even for no input; only the waypoint count and the
        // truncation flag tell the bad inputs apart.
        QTest::newRow("empty") << QByteArray() << int(Status::Imported) << 0 << false << QString();
        QTest::newRow("not gpx") << QByteArray("<html><body><p>404 Not Found</p></body></html>\n")
                                 << int(Status::Imported) << 0 << false << QString();
        QByteArray noise(256 * 1024, Qt::Uninitialized);
        // A fixed seed gives the same 256 KiB of noise on every run, so a failure can be repeated.
        QRandomGenerator rng(2024);
        for (char& c : noise)
            c = char(rng.bounded(256));
        QTest::newRow("binary") << noise << int(Status::Imported) << 0 << false << QString();
        // Cut inside the second waypoint: the first one, GC1A2B3, is read whole and truncated is
        // set.
        QTest::newRow("cut in the second waypoint") << cutAt(pq, "<groundspeak:difficulty>2<") << int(Status::Imported)
                                                    << 1 << true << schoene;
        QTest::newRow("cut in the first waypoint") << cutAt(pq, "<groundspeak:logs>") << int(Status::Imported) << 0
                                                   << true << QString();
        QTest::newRow("cut in a start tag") << cutAt(pq, "lon=\"8.541700\"") << int(Status::Imported) << 0 << true
                                            << QString();
        // A byte order mark, UTF-16 in either order, CRLF line ends and Latin-1 all yield the same
        // four waypoints and the same decoded name.
        QTest::newRow("utf-8 byte order mark") << QByteArray("\xEF\xBB\xBF") + pq << int(Status::Imported) << 4 << false
                                               << schoene;
        QTest::newRow("utf-16 little endian") << utf16(pq, true) << int(Status::Imported) << 4 << false << schoene;
        QTest::newRow("utf-16 big endian") << utf16(pq, false) << int(Status::Imported) << 4 << false << schoene;
        QTest::newRow("crlf") << QByteArray(pq).replace("\n", "\r\n") << int(Status::Imported) << 4 << false << schoene;
        QTest::newRow("iso-8859-1") << latin1() << int(Status::Imported) << 4 << false << schoene;
        QTest::newRow("invalid utf-8 in a description")
            << QByteArray(pq).replace("Walk up the hill.", "Walk \xFF\xFE up the \xC3 hill.") << int(Status::Imported) << 4
            << false << schoene;
        // A self-closing wpt is put before the first waypoint, so the count rises from 4 to 5 and
        // the waypoint after it is still read whole.
        QTest::newRow("self-closing waypoint") << QByteArray(pq).replace("<wpt lat=\"47.376900\" lon=\"8.541700\">",
                                                                         "<wpt lat=\"1\" lon=\"2\"/><wpt lat=\"47.376900\" lon=\"8.541700\">")
                                               << int(Status::Imported) << 5 << false << schoene;
        QTest::newRow("markers only") << QByteArray("<wpt</wpt><wpt <wpt>") << int(Status::Imported) << 1 << true
                                      << QString();
        QTest::newRow("unterminated attribute") << QByteArray("<gpx><wpt lat=\"47.1") << int(Status::Imported) << 0
                                                << true << QString();
    }

    void badGpx()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, status);
        QFETCH(int, waypoints);
        QFETCH(bool, truncated);
        QFETCH(QString, name);

        TestLibrary lib;
        RecordingCacheHost host;
        // Four caches from the LOC file are stored first, so the checks below can show that the
        // bad input left them as they were.
        lib.importFile(Format::Loc, dataFile("caches.loc"));
        const QString before = storedBefore(lib, 4);

        // Ignore is the answer the intake returns whenever the import asks about a duplicate.
        const auto result = lib.importGpx(text, CacheIntake::Ignore);
        QCOMPARE(int(result.status), status);
        QCOMPARE(result.waypoints, waypoints);
        QCOMPARE(result.truncated, truncated);
        QVERIFY2(result.errorText.isEmpty(), qPrintable(result.errorText));
        QVERIFY(lib.notifier.messages.isEmpty());
        // No transaction may be left open, whether the input ended normally or was cut.
        QVERIFY(!lib.db().inTransaction());
        QCOMPARE(storedBefore(lib, 4), before);
        // The row count grows by exactly result.inserted.
        QCOMPARE(lib.rows(), 4 + result.inserted);

        if (!name.isEmpty()) {
            const GeocacheRef c = lib.stored(QStringLiteral("GC1A2B3"));
            QVERIFY(c);
            QCOMPARE(c->name, name);
            // The owner, the logs, the travel bug and the latitude show that decoding held through
            // the whole waypoint, not just the name.
            QCOMPARE(c->owner, QString::fromUtf8("Anna Müller"));
            QCOMPARE(c->logs.size(), 3);
            QCOMPARE(c->logs[0].comment, QString::fromUtf8("TFTC! Schön."));
            QVERIFY(c->theTravelBug.has_value());
            QCOMPARE(c->latitude, 47.3769);
            // The state with its ü is checked in the Latin-1 row, where it was stored as the
            // single byte FC.
            if (QTest::currentDataTag() == QLatin1String("iso-8859-1"))
                QCOMPARE(c->state, QString::fromUtf8("Zürich"));
            if (QTest::currentDataTag() == QLatin1String("invalid utf-8 in a description")) {
                // The rest of the description stays UTF-8; each stray byte is
                // read as windows-1252.
                QVERIFY(c->longdescription.startsWith(QString::fromUtf8("<p>Walk ÿþ up the Ã hill.")));
                // The Japanese text after the stray bytes shows that decoding went back to UTF-8.
                QVERIFY(c->longdescription.contains(QString::fromUtf8("東京")));
            }
            if (QTest::currentDataTag() == QLatin1String("crlf"))
                QVERIFY(c->longdescription.contains(QStringLiteral("<br />\r\nLook")));
        }
    }

    // A file in windows-1252, the Latin-1 of Windows programs: its curly
    // quotes and euro sign (0x80-0x9F) are read as such, not as control codes.
    void windows1252File()
    {
        TestLibrary lib;
        RecordingCacheHost host;
        QByteArray text = latin1();
        // Confirms that latin1() wrote ü as the single byte FC before the other bytes are placed
        // around it.
        QVERIFY(text.contains("Z\xFCrich"));
        // The expected state below shows each inserted byte read as its windows-1252 character.
        text.replace("Z\xFCrich", "\x93Z\xFCrich\x94 \x80");
        lib.importGpx(text);
        const GeocacheRef c = lib.stored(QStringLiteral("GC1A2B3"));
        QVERIFY(c);
        QCOMPARE(c->state, QString::fromUtf8("“Zürich” €"));
        QCOMPARE(c->name, QString::fromUtf8("Schöne Aussicht"));
    }

    // Self-closing cache-extension elements are empty: their text does not
    // run on into the logs that follow.
    void selfClosingElements()
    {
        TestLibrary lib;
        RecordingCacheHost host;
        QByteArray pq = pocketQuery();
        pq.replace("<groundspeak:type>Traditional Cache</groundspeak:type>", "<groundspeak:type />");
        // The waypoint's own type is cut to Geocache as well, and the cache type is then expected
        // to be empty.
        pq.replace("<type>Geocache|Traditional Cache</type>", "<type>Geocache</type>");
        pq.replace("<groundspeak:encoded_hints>Haqre gur [big] ebpx</groundspeak:encoded_hints>",
                   "<groundspeak:encoded_hints/>");
        lib.importGpx(pq);
        const GeocacheRef c = lib.stored(QStringLiteral("GC1A2B3"));
        QVERIFY(c);
        QCOMPARE(c->type, QString());
        QCOMPARE(c->hint, QString());
        // The three logs still follow intact, the first one of type Found it, so the empty
        // elements took in nothing after them.
        QCOMPARE(c->logs.size(), 3);
        QCOMPARE(c->logs[0].type, QStringLiteral("Found it"));
        const GeocacheRef m = lib.stored(QStringLiteral("GC2B3C4"));
        // The later waypoint GC2B3C4 still has no logs and no travel bug.
        QVERIFY(m->logs.isEmpty());
        QVERIFY(!m->theTravelBug);
    }

    // A description of several megabytes is stored whole, in linear time.
    void hugeDescription()
    {
        TestLibrary lib;
        RecordingCacheHost host;
        QByteArray big;
        big.reserve(6 * 1024 * 1024);
        // Whole lines are appended until the text reaches 6 MiB, so the text ends on a complete
        // line.
        while (big.size() < 6 * 1024 * 1024)
            big += "&lt;p&gt;Line of text with   blanks &amp;amp; entities – ü.&lt;/p&gt;\n";
        QByteArray pq = pocketQuery();
        pq.replace("Plain text.", big);
        QElapsedTimer clock;
        clock.start();
        const auto result = lib.importGpx(pq);
        QCOMPARE(result.inserted, 4);
        // The 20-second bound catches growth worse than linear, not small slowdowns.
        QVERIFY2(clock.elapsed() < 20000, "a big description must not make the import crawl");
        const GeocacheRef m = lib.stored(QStringLiteral("GC2B3C4"));
        // Decoding the entities and collapsing the blanks shrink the text, so only more than 3 MiB
        // is expected, not 6.
        QVERIFY(m->longdescription.size() > 3 * 1024 * 1024);
        // The XML layer turns &lt;p&gt; into <p> and &amp;amp; into &amp;, which is decoded again
        // to &, and the three blanks become one.
        QVERIFY(m->longdescription.startsWith(QStringLiteral("<p>Line of text with blanks & entities")));
        QVERIFY(m->longdescription.endsWith(QString::fromUtf8("ü.</p>\n")));
    }

    void badLoc_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("waypoints");
        QTest::addColumn<bool>("truncated");
        const QByteArray loc = readData("caches.loc");
        // Cut before the second waypoint's coordinates: one waypoint is counted and the input is
        // marked truncated.
        QTest::newRow("cut") << loc.left(loc.indexOf("<coord lat=\"35.99")) << 1 << true;
        QTest::newRow("empty") << QByteArray() << 0 << false;
        // GPX read as LOC yields no waypoints but still counts as Imported.
        QTest::newRow("gpx given as loc") << readData("pocketquery.gpx") << 0 << false;
        QTest::newRow("crlf") << QByteArray(loc).replace("\n", "\r\n") << 4 << false;
        // Self-closing and ordinary waypoint elements both count, giving 2.
        QTest::newRow("self-closing waypoint") << QByteArray("<loc><waypoint/><waypoint><name id=\"GC9\"/></waypoint></loc>")
                                               << 2 << false;
    }
    void badLoc()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, waypoints);
        QFETCH(bool, truncated);
        TestLibrary lib;
        RecordingCacheHost host;
        // Three caches from a GPX file are stored first, and the LOC input must leave them
        // unchanged.
        lib.importFile(Format::Gpx, dataFile("gps_download.gpx"));
        const QString before = storedBefore(lib, 3);
        const auto result = lib.importLoc(text, CacheIntake::Ignore);
        QCOMPARE(result.status, ImportFrame::Result::Imported);
        QCOMPARE(result.waypoints, waypoints);
        QCOMPARE(result.truncated, truncated);
        QCOMPARE(storedBefore(lib, 3), before);
        if (QTest::currentDataTag() == QLatin1String("crlf"))
            QCOMPARE(lib.stored(QStringLiteral("GC1A37"))->owner, QStringLiteral("Riverside Scouts"));
    }

    // No file, a missing file, a folder: nothing but the policy changes.
    void unreadableFiles()
    {
        TestLibrary lib;
        RecordingCacheHost host;
        lib.importFile(Format::Gpx, dataFile("pocketquery.gpx"));
        const QString before = lib.snapshot();
        ScriptedView view;
        CacheIntake intake = lib.intake();
        lib.duplicatesOption = 2;
        // An empty path gives NoFile and leaves duplicatesOption as it was set.
        auto result = ImportFrame::importFile(Format::Gpx, QString(), QString(), QString(), -1, intake, view);
        QCOMPARE(result.status, ImportFrame::Result::NoFile);
        QCOMPARE(lib.duplicatesOption, 2);
        for (const QString& path : {lib.dir.filePath(QStringLiteral("missing.gpx")), lib.dir.path()}) {
            result = ImportFrame::importFile(Format::Gpx, path, QString(), QString(), -1, intake, view);
            // A missing file and a folder both give Unreadable and reset duplicatesOption to -1,
            // so the loop sets it back to 2 before the next path.
            QCOMPARE(result.status, ImportFrame::Result::Unreadable);
            QCOMPARE(lib.duplicatesOption, -1);
            lib.duplicatesOption = 2;
        }
        // No progress sheet is shown for any of the three paths.
        QCOMPARE(view.shown, 0);
        QCOMPARE(lib.snapshot(), before);  // "Last Import" untouched too
        QVERIFY(lib.notifier.messages.isEmpty());
    }
};

TV_TEST(BadFilesTest)
#include "tst_badfiles.moc"
