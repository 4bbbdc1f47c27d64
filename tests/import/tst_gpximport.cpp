/*
 * Drives GPX imports into a fresh TestLibrary and checks the stored rows, the caches handed to
 * RecordingCacheHost for a lookup, the progress reported to ScriptedView and the answers to the
 * duplicate question. Each test builds its own library and host, so no rows, lists or queued
 * lookups carry over between tests. Some tests call GpxReader's static helpers directly. Others
 * call ImportFrame::importFile with their own CacheIntake and view, so they can act while the
 * import is still running. storedRows turns the whole table into text, so a snapshot taken before
 * an import can be compared with one taken after it.
 */
#include "common/TestLibrary.h"
#include "common/TestRegistry.h"
#include "import/core/GpxReader.h"
#include "import/core/ImportGuard.h"
#include "import/core/ListMembership.h"

#include <QTest>

using Format = ImportFrame::Format;

// GPX files into a real library: every field of a pocket query and of the
// plain GPX of a GPS download, the duplicate answers, lists, cancelling, the
// error report and the single commit.
class GpxImportTest : public QObject {
    Q_OBJECT

    static QDateTime utc(int y, int mo, int d, int h, int mi)
    {
        // Expected instants are built in UTC and compared with toUTC() values, so the checks don't
        // depend on the machine's time zone.
        return QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::UTC);
    }

    // Every stored field of every row, logs included, a line a row: a NULL
    // told from an empty text, the list memberships read as lists, without
    // the list left out.
    static QStringList storedRows(const TestLibrary& lib, const QString& leftOut = QString())
    {
        // rowid is selected with the other columns, so a row that was deleted and written again
        // differs from the kept text. ORDER BY rowid keeps the line order the same between two
        // reads.
        const RecordSet rs = lib.db().select(QStringLiteral("SELECT rowid, * FROM geocaches ORDER BY rowid"));
        QStringList rows;
        for (int r = 0; r < rs.rowCount(); ++r) {
            QStringList fields;
            for (int c = 0; c < rs.columnCount(); ++c) {
                const QVariant value = rs.value(r, c);
                // The value's type name comes first, so an integer 0 and a text "0" give different
                // lines. NULL is spelled out, so it never matches an empty text, whose line ends
                // with the type name and a space.
                QString text = value.isNull() ? QStringLiteral("NULL")
                                              : QLatin1String(value.typeName()) + QLatin1Char(' ') + value.toString();
                // The raw cachelist text is replaced by the parsed list, so equal memberships
                // compare equal. The list named by leftOut can then be dropped; duplicates passes
                // "0", so the next import's emptying of that list does not count as a change.
                if (rs.columnName(c) == QLatin1String("cachelist")) {
                    QStringList lists = CacheRows::parseListMembership(value.toString());
                    lists.removeAll(leftOut);
                    text = lists.join(QLatin1Char(' '));
                }
                fields << rs.columnName(c) + QLatin1Char('=') + text;
            }
            rows << fields.join(QStringLiteral(" | "));
        }
        return rows;
    }

private slots:
    // Imports the four-waypoint pocket query into an empty library, checks the counts, then checks
    // field by field the caches that exercise the reader's fallbacks.
    void pocketQueryFields()
    {
        TestLibrary lib;
        RecordingCacheHost host;
        const auto result = lib.importFile(Format::Gpx, dataFile("pocketquery.gpx"));
        // The library starts empty, so nothing is a duplicate: no question is asked, no notice is
        // shown, and waypoints, inserts and stored rows all come to 4.
        QCOMPARE(result.status, ImportFrame::Result::Imported);
        QCOMPARE(result.waypoints, 4);
        QCOMPARE(result.inserted, 4);
        QVERIFY(result.errorText.isEmpty());
        QVERIFY(lib.notifier.messages.isEmpty());
        QCOMPARE(lib.questions, 0);
        QCOMPARE(lib.rows(), 4);

        const GeocacheRef c = lib.stored(QStringLiteral("GC1A2B3"));
        QVERIFY(c);
        QCOMPARE(c->gccode, QStringLiteral("GC1A2B3"));
        QCOMPARE(c->name, QString::fromUtf8("Schöne Aussicht"));
        QCOMPARE(c->owner, QString::fromUtf8("Anna Müller"));
        QCOMPARE(c->ownerid, 4242);
        QCOMPARE(c->placedby, QStringLiteral("Anna & Bert"));
        QCOMPARE(c->type, QStringLiteral("Traditional Cache"));
        QCOMPARE(c->size, 2);
        QCOMPARE(c->difficulty, 1.5);
        QCOMPARE(c->terrain, 3.5);
        QCOMPARE(c->latitude, 47.3769);
        QCOMPARE(c->longitude, 8.5417);
        QCOMPARE(c->id, 123456);
        QVERIFY(c->available);
        QVERIFY(!c->archived);
        QCOMPARE(c->state, QString::fromUtf8("Zürich"));
        QCOMPARE(c->country, QStringLiteral("Switzerland"));
        QCOMPARE(c->URL, QStringLiteral("http://www.geocaching.com/seek/cache_details.aspx?guid=aaaa-1111"));
        // The creation date is compared after conversion to UTC against a UTC instant, so the
        // offset it was stored with plays no part.
        QCOMPARE(c->created.toUTC(), utc(2004, 5, 17, 7, 0));
        QVERIFY(!c->getFound());
        QVERIFY(!c->foundDate.isValid());
        // The whole file is decoded once, the long description twice.
        QCOMPARE(c->shortdescription, QStringLiteral("<p>A view over the lake &amp; the Alps.</p>"));
        // In the short description above, &amp; survives a single decoding; the link's query here
        // shows a bare & only because the long description is decoded a second time.
        QCOMPARE(c->longdescription,
                 QString::fromUtf8("<p>Walk up the hill.<br />\nLook for the <b>bench</b> – 東京 is far away.</p>\n"
                                   "<a href=\"http://example.org/x?a=1&b=2\">more</a>"));
        QCOMPARE(c->hint, QStringLiteral("Haqre gur [big] ebpx"));
        // No user list was given, so the cache belongs only to list "0", the list the other
        // comments call "Last Import".
        QCOMPARE(c->cacheList, QStringList{QStringLiteral("0")});

        // Logs keep the file's order, with ids 11, 12, 13. The third log (2007-12-24) is older
        // than the first (2008-03-15), so the logs are not re-sorted by date.
        QCOMPARE(c->logs.size(), 3);
        QCOMPARE(c->logs[0].id, 11);
        QCOMPARE(c->logs[1].id, 12);
        QCOMPARE(c->logs[2].id, 13);
        QCOMPARE(c->logs[0].theDate.toUTC(), utc(2008, 3, 15, 8, 30));
        QCOMPARE(c->logs[0].type, QStringLiteral("Found it"));
        QCOMPARE(c->logs[0].finderid, 501);
        QCOMPARE(c->logs[0].name, QStringLiteral("Walker One"));
        QCOMPARE(c->logs[0].comment, QString::fromUtf8("TFTC! Schön."));
        QCOMPARE(c->logs[1].type, QStringLiteral("Didn't find it"));
        QCOMPARE(c->logs[1].name, QStringLiteral("Second & Co"));
        // Markup that is escaped in a log text stays plain text after decoding.
        QCOMPARE(c->logs[1].comment, QStringLiteral("No luck <sigh>."));
        QCOMPARE(c->logs[2].theDate.toUTC(), utc(2007, 12, 24, 12, 5));

        // theTravelBug is a single optional value, so a cache stores at most one bug.
        QVERIFY(c->theTravelBug.has_value());
        QCOMPARE(c->theTravelBug->id, 9001);
        QCOMPARE(c->theTravelBug->reference, QStringLiteral("TB1AB2"));
        QCOMPARE(c->theTravelBug->name, QStringLiteral("Rubber Duck"));

        // Found, a decimal comma, a lower-case container, self-closing logs
        // and travel bugs, a one-character short description.
        const GeocacheRef m = lib.stored(QStringLiteral("GC2B3C4"));
        QVERIFY(m);
        QCOMPARE(m->name, QStringLiteral("Mill Creek"));
        QVERIFY(m->getFound());
        QVERIFY(m->foundDate.isValid());
        // The file writes this latitude with a decimal comma, and it reads back as 47.1.
        QCOMPARE(m->latitude, 47.1);
        QCOMPARE(m->size, 1);
        QCOMPARE(m->type, QStringLiteral("Multi-cache"));
        QVERIFY(!m->available);
        QVERIFY(m->archived);
        // The one-character short description is stored as empty, and compares equal to a null
        // QString.
        QCOMPARE(m->shortdescription, QString());
        QCOMPARE(m->longdescription, QStringLiteral("Plain text."));
        QVERIFY(m->logs.isEmpty());
        QVERIFY(!m->theTravelBug.has_value());

        // No cache name: the description; no "|" in the type: the cache
        // extension's type; an unknown container; a travel bug without name.
        const GeocacheRef n = lib.stored(QStringLiteral("GC3C4D5"));
        QVERIFY(n);
        QCOMPARE(n->name, QStringLiteral("Nameless one"));
        QCOMPARE(n->owner, QStringLiteral("Dora"));
        QCOMPARE(n->type, QStringLiteral("Letterbox Hybrid"));
        QCOMPARE(n->size, 0);
        QVERIFY(!n->theTravelBug.has_value());
        QVERIFY(n->created.isValid());  // the moment it was made

        // An extra waypoint is a cache too.
        const GeocacheRef p = lib.stored(QStringLiteral("GCPK1A2B3"));
        QVERIFY(p);
        QCOMPARE(p->type, QStringLiteral("Parking Area"));
        // The extra waypoint has no cache name, so its name is its type.
        QCOMPARE(p->name, QStringLiteral("Parking Area"));

        // Only the caches without difficulty and terrain wait for a lookup.
        QCOMPARE(host.queued.size(), 2);
        QCOMPARE(host.count(QStringLiteral("GC3C4D5")), 1);
        QCOMPARE(host.count(QStringLiteral("GCPK1A2B3")), 1);
        // All four imported codes are members of list "0".
        QCOMPARE(lib.members(QStringLiteral("0")).size(), 4);
    }

    // A receiver's plain GPX has no cache extension. The stored name is the whole waypoint text,
    // here name and placer joined by "by". Type and logs stay empty, and all three caches wait for
    // a lookup.
    void gpsDownload()
    {
        TestLibrary lib;
        RecordingCacheHost host;
        const auto result = lib.importFile(Format::Gpx, dataFile("gps_download.gpx"));
        QCOMPARE(result.inserted, 3);
        const GeocacheRef a = lib.stored(QStringLiteral("GC1A2B3"));
        QVERIFY(a);
        QCOMPARE(a->name, QString::fromUtf8("Schöne Aussicht by Anna & Bert"));
        // The found flag is read per waypoint: set for GC1A2B3, clear for GC77.
        QVERIFY(a->getFound());
        QCOMPARE(a->latitude, 47.3769);
        QVERIFY(a->logs.isEmpty());
        QCOMPARE(a->type, QString());
        QVERIFY(!lib.stored(QStringLiteral("GC77"))->getFound());
        // Each of the three waypoints becomes a row, GCWPT01 included.
        QVERIFY(lib.stored(QStringLiteral("GCWPT01")));
        QCOMPARE(host.queued.size(), 3);
    }

    // A GPS download answered "Update" takes only the found flag and the
    // position of the stored caches.
    void gpsDownloadUpdatesFoundFlag()
    {
        TestLibrary lib;
        RecordingCacheHost host;
        lib.importFile(Format::Gpx, dataFile("pocketquery.gpx"));
        // Every waypoint of the second file is checked against the four stored caches; the single
        // question covers the whole file.
        lib.importFile(Format::Gpx, dataFile("gps_download.gpx"), CacheIntake::Update);
        QCOMPARE(lib.questions, 1);
        const GeocacheRef a = lib.stored(QStringLiteral("GC1A2B3"));
        QVERIFY(a->getFound());
        QVERIFY(a->foundDate.isValid());
        // Name, logs and difficulty keep the pocket query's values: the GPS file's name and its
        // missing logs don't overwrite them.
        QCOMPARE(a->name, QString::fromUtf8("Schöne Aussicht"));
        QCOMPARE(a->logs.size(), 3);
        QCOMPARE(a->difficulty, 1.5);
        // Update rewrites the row in place and never adds a second one.
        QCOMPARE(lib.rows(QStringLiteral("GC1A2B3")), 1);
    }

    // codeFromName trims surrounding whitespace and line breaks and keeps the text up to the first
    // space. It adds "GC" only when the text lacks it. A lower-case prefix stays as written, and
    // an empty name gives the bare prefix.
    void codeFromName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("code");
        QTest::newRow("code") << "GC12AB" << "GC12AB";
        QTest::newRow("words after it") << "GC12AB Old Mill R 2/3" << "GC12AB";
        QTest::newRow("no prefix") << "12AB" << "GC12AB";
        QTest::newRow("lower case prefix") << "gc12ab" << "gc12ab";
        QTest::newRow("empty") << "" << "GC";
        QTest::newRow("on lines of its own") << "\n  GC12AB\n" << "GC12AB";
    }
    void codeFromName()
    {
        QFETCH(QString, name);
        QFETCH(QString, code);
        QCOMPARE(GpxReader::codeFromName(name), code);
    }

    // cacheType takes the trimmed piece between the first bar and the next one, so "a| Middle |c"
    // gives "Middle". When there is no bar, or the piece is empty, it returns the fallback given
    // as the second argument.
    void cacheTypeRule_data()
    {
        QTest::addColumn<QString>("typeText");
        QTest::addColumn<QString>("type");
        QTest::newRow("piece after bar") << "Geocache|Traditional Cache" << "Traditional Cache";
        QTest::newRow("no bar") << "Geocache" << "Extension Type";
        QTest::newRow("two bars") << "a| Middle |c" << "Middle";
        QTest::newRow("nothing after bar") << "Geocache|" << "Extension Type";
    }
    void cacheTypeRule()
    {
        QFETCH(QString, typeText);
        QFETCH(QString, type);
        QCOMPARE(GpxReader::cacheType(typeText, QStringLiteral("Extension Type")), type);
    }

    void duplicates_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("Ignore") << int(CacheIntake::Ignore);
        QTest::newRow("Replace") << int(CacheIntake::Replace);
        QTest::newRow("Update") << int(CacheIntake::Update);
    }
    // The same file twice: one question, and the answer for every cache.
    void duplicates()
    {
        QFETCH(int, answer);
        TestLibrary lib;
        RecordingCacheHost host;
        // List 3 is created directly in its table, so a cache can belong to a list other than "0"
        // before the second import.
        lib.db().execute(QStringLiteral("INSERT INTO cachelist(id, name) VALUES (3, 'TGlzdA==')"));
        lib.importFile(Format::Gpx, dataFile("pocketquery.gpx"));

        // The user's own values on a stored cache.
        GeocacheRef mine = lib.stored(QStringLiteral("GC1A2B3"));
        mine->setFound(true);
        const QDateTime foundAt(QDate(2009, 9, 9), QTime(9, 9), Qt::UTC);
        mine->foundDate = foundAt;
        mine->notes = QStringLiteral("bring a torch");
        mine->name = QStringLiteral("renamed by hand");
        mine->cacheList = {QStringLiteral("3"), QStringLiteral("0")};
        // Dropping one log leaves two. That tells Update, which keeps the stored logs, from
        // Replace, which brings the file's three back.
        mine->logs.removeLast();
        QVERIFY(updateCache(mine));
        // The edits are committed, so the second import meets the edited row and the snapshot
        // below holds it.
        lib.db().commit();
        // An import first empties "Last Import"; Ignore then writes nothing.
        const QStringList kept = storedRows(lib, QStringLiteral("0"));

        ScriptedView view;
        // ScriptedView counts one step per waypoint; four steps mean every waypoint was read,
        // although all four are duplicates.
        const auto result = lib.importFile(Format::Gpx, dataFile("pocketquery.gpx"), answer, QString(), &view);
        QCOMPARE(lib.questions, 1);
        // duplicatesOption holds the one answer given, and it applies to all four caches.
        QCOMPARE(lib.duplicatesOption, answer);
        QCOMPARE(view.steps, 4);
        QCOMPARE(lib.rows(), 4);
        QCOMPARE(lib.rows(QStringLiteral("GC1A2B3")), 1);

        const GeocacheRef c = lib.stored(QStringLiteral("GC1A2B3"));
        switch (answer) {
        case CacheIntake::Ignore:
            QCOMPARE(result.ignored, 4);
            // storedRows without leftOut matches kept, which was taken with "0" left out. Ignore
            // changed nothing else, rowid and each value's type included.
            QCOMPARE(storedRows(lib), kept);
            QCOMPARE(c->name, QStringLiteral("renamed by hand"));
            QCOMPARE(c->cacheList, QStringList{QStringLiteral("3")});  // "Last Import" was emptied
            QVERIFY(lib.members(QStringLiteral("0")).isEmpty());
            break;
        case CacheIntake::Replace:
            QCOMPARE(result.rewritten, 4);
            QCOMPARE(c->name, QString::fromUtf8("Schöne Aussicht"));
            QCOMPARE(c->logs.size(), 3);
            // Replace rewrites the fields from the file but carries over the user's found flag and
            // date, notes and list memberships.
            QVERIFY(c->getFound());
            QCOMPARE(c->foundDate, foundAt);
            QCOMPARE(c->notes, QStringLiteral("bring a torch"));
            QCOMPARE(c->cacheList, (QStringList{QStringLiteral("3"), QStringLiteral("0")}));
            // Replace keeps the stored flag whatever "sym" says.
            QVERIFY(lib.stored(QStringLiteral("GC2B3C4"))->getFound());
            QCOMPARE(lib.members(QStringLiteral("0")).size(), 4);
            break;
        case CacheIntake::Update:
            QCOMPARE(result.rewritten, 4);
            // Update keeps the hand-made name and the remaining logs, but takes the found state
            // from the file's symbol.
            QCOMPARE(c->name, QStringLiteral("renamed by hand"));
            QCOMPARE(c->logs.size(), 2);  // it had logs: they stay
            // "sym" says "Geocache": the flag and the found date go.
            QVERIFY(!c->getFound());
            QVERIFY(!c->foundDate.isValid());
            QCOMPARE(c->notes, QStringLiteral("bring a torch"));
            QCOMPARE(c->cacheList, (QStringList{QStringLiteral("3"), QStringLiteral("0")}));
            QCOMPARE(lib.members(QStringLiteral("0")).size(), 4);
            break;
        }
    }

    // What a second import leaves in the stored travel-bug columns of a
    // cache that held a bug: read from the file itself.
    void travelBugColumnsAfterADuplicate_data()
    {
        // Expected travel-bug columns after the answer: id 0 with two empty texts means no bug is
        // stored.
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("bugs");
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("ref");
        QTest::addColumn<QString>("name");
        const QString none;
        const QString nameless = QStringLiteral(
            "<groundspeak:travelbugs><groundspeak:travelbug id=\"9100\" ref=\"TB9X\">"
            "<groundspeak:name></groundspeak:name></groundspeak:travelbug></groundspeak:travelbugs>");
        const QString other = QStringLiteral(
            "<groundspeak:travelbugs><groundspeak:travelbug id=\"9200\" ref=\"TB77\">"
            "<groundspeak:name>Other Bug</groundspeak:name></groundspeak:travelbug></groundspeak:travelbugs>");
        const int replace = CacheIntake::Replace;
        const int update = CacheIntake::Update;
        // Under Replace, a file without a bug element clears the stored bug.
        QTest::newRow("Replace, no bug") << replace << none << 0 << "" << "";
        // A bug with an empty name counts as no bug under either answer, and clears the columns.
        QTest::newRow("Replace, nameless bug") << replace << nameless << 0 << "" << "";
        QTest::newRow("Update, nameless bug") << update << nameless << 0 << "" << "";
        // Update leaves the stored bug alone when the file has no bug element at all.
        QTest::newRow("Update, no bug element") << update << none << 9001 << "TB1AB2" << "Rubber Duck";
        // Replace writes the file's other bug over the stored one.
        QTest::newRow("Replace, another bug") << replace << other << 9200 << "TB77" << "Other Bug";
    }
    void travelBugColumnsAfterADuplicate()
    {
        QFETCH(int, answer);
        QFETCH(QString, bugs);
        QFETCH(int, id);
        QFETCH(QString, ref);
        QFETCH(QString, name);
        TestLibrary lib;
        RecordingCacheHost host;
        lib.importFile(Format::Gpx, dataFile("pocketquery.gpx"));
        QCOMPARE(lib.stored(QStringLiteral("GC1A2B3"))->theTravelBug->id, 9001);

        // A one-waypoint file for the already stored GC1A2B3; %1 becomes the row's bug element or
        // nothing.
        const QString gpx = QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
            "<gpx version=\"1.0\" xmlns=\"http://www.topografix.com/GPX/1/0\">"
            "<wpt lat=\"47.3769\" lon=\"8.5417\"><name>GC1A2B3</name><sym>Geocache</sym>"
            "<type>Geocache|Traditional Cache</type>"
            "<groundspeak:cache id=\"123456\" available=\"True\" archived=\"False\" "
            "xmlns:groundspeak=\"http://www.groundspeak.com/cache/1/0\">"
            "<groundspeak:name>Bug Hotel</groundspeak:name>"
            "<groundspeak:difficulty>2</groundspeak:difficulty><groundspeak:terrain>2</groundspeak:terrain>"
            "%1</groundspeak:cache></wpt></gpx>\n").arg(bugs);
        lib.importGpx(gpx.toUtf8(), answer);
        // The import has committed and closed its transaction before returning.
        QVERIFY(!lib.db().inTransaction());

        // A second connection reads what was written to the file, not the objects the library
        // holds in memory.
        Database file(lib.path());
        QVERIFY(file.connect());
        const RecordSet rs = file.select(QStringLiteral(
            "SELECT travelbugid, travelbugref, travelbugname FROM geocaches WHERE gccode = 'GC1A2B3'"));
        QCOMPARE(rs.rowCount(), 1);
        // asInt returns qint64, so the expected id is widened to match.
        QCOMPARE(rs.asInt(0, 0), qint64(id));
        QCOMPARE(rs.asText(0, 1), ref);
        QCOMPARE(rs.asText(0, 2), name);
        // The cache list's "Travel Bugs" filter reads the same column.
        const RecordSet withBug = file.select(QStringLiteral(
            "SELECT COUNT(*) FROM geocaches WHERE gccode = 'GC1A2B3' AND NOT travelbugid = 0"));
        // Id 9001 or 9200 gives a count of 1, and id 0 gives 0.
        QCOMPARE(withBug.asInt(0, 0), qint64(id != 0 ? 1 : 0));
    }

    // A code that comes twice in one file meets its first copy, stored by
    // this import a moment before, as a duplicate.
    void codeTwiceInOneFile_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("name");
        QTest::newRow("Ignore") << int(CacheIntake::Ignore) << QStringLiteral("First");
        QTest::newRow("Replace") << int(CacheIntake::Replace) << QStringLiteral("Second");
    }
    void codeTwiceInOneFile()
    {
        QFETCH(int, answer);
        QFETCH(QString, name);
        const auto wpt = [](const char* cacheName) {
            return QStringLiteral("<wpt lat=\"47.3769\" lon=\"8.5417\"><name>GC7TWIN</name>"
                                  "<groundspeak:cache id=\"7\" available=\"True\" archived=\"False\">"
                                  "<groundspeak:name>%1</groundspeak:name></groundspeak:cache></wpt>")
                .arg(QLatin1String(cacheName));
        };
        // Two waypoints share the code GC7TWIN and differ only in their cache name.
        const QString gpx = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<gpx version=\"1.0\">")
                            + wpt("First") + wpt("Second") + QStringLiteral("</gpx>\n");
        TestLibrary lib;
        RecordingCacheHost host;
        const auto result = lib.importGpx(gpx.toUtf8(), answer);
        // The library was empty, yet the second copy meets the first and triggers the one
        // question.
        QCOMPARE(lib.questions, 1);
        QCOMPARE(result.inserted, 1);
        QCOMPARE(answer == CacheIntake::Ignore ? result.ignored : result.rewritten, 1);
        QCOMPARE(lib.rows(QStringLiteral("GC7TWIN")), 1);
        // The stored name shows which copy won: "First" under Ignore, "Second" under Replace.
        QCOMPARE(lib.stored(QStringLiteral("GC7TWIN"))->name, name);
    }

    // References to 128-159 name windows-1252's characters, as browsers read
    // them (no text means a C1 control): in every field, escaped once more
    // in an HTML description too. The ";" is still required, as XML has it,
    // and a character written as such in the file is kept as written.
    void referencesTo128Through159_data()
    {
        // Each row names a field and the text its references must decode to.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("stored");
        QTest::newRow("name") << "name" << QString::fromUtf8("Rock’n Roll");
        // Hexadecimal references are accepted with both "&#x" and "&#X".
        QTest::newRow("owner, hexadecimal") << "owner" << QString::fromUtf8("“Ann” ‘B’");
        QTest::newRow("placed by, euro and dashes") << "placedby" << QString::fromUtf8("€5 – 6 — 7");
        QTest::newRow("escaped HTML description")
            << "long" << QString::fromUtf8("<p>It’s – fine…</p>");
        QTest::newRow("short description, one without a character there")
            << "short" << QString::fromUtf8("a\u0081b\u008Dc");
        QTest::newRow("hint") << "hint" << QString::fromUtf8("Haqre gur ‘ebpx’");
        QTest::newRow("log text") << "log" << QString::fromUtf8("TFTC™");
        // Without the ";" the reference is left undecoded, and all its characters stay in the
        // stored text.
        QTest::newRow("without semicolon, as written") << "state" << "Rock&#146n";
        QTest::newRow("written as such") << "country" << QString::fromUtf8("Rock\u0092n");
    }
    void referencesTo128Through159()
    {
        QFETCH(QString, field);
        QFETCH(QString, stored);
        TestLibrary lib;
        RecordingCacheHost host;
        // One cache whose fields each hold references from 128 to 159. The country instead carries
        // the UTF-8 bytes of U+0092 written directly.
        const QByteArray gpx =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gpx version=\"1.0\">\n"
            "<wpt lat=\"47.5\" lon=\"8.5\"><name>GC7RB01</name><type>Geocache|Traditional Cache</type>\n"
            "<groundspeak:cache id=\"1\" available=\"True\" archived=\"False\">\n"
            "<groundspeak:name>Rock&#146;n Roll</groundspeak:name>\n"
            "<groundspeak:placed_by>&#128;5 &#150; 6 &#151; 7</groundspeak:placed_by>\n"
            "<groundspeak:owner id=\"2\">&#x93;Ann&#x94; &#X91;B&#x92;</groundspeak:owner>\n"
            "<groundspeak:difficulty>1.5</groundspeak:difficulty><groundspeak:terrain>2</groundspeak:terrain>\n"
            "<groundspeak:state>Rock&#146n</groundspeak:state>\n"
            "<groundspeak:country>Rock\xC2\x92n</groundspeak:country>\n"
            "<groundspeak:short_description html=\"False\">a&#129;b&#141;c</groundspeak:short_description>\n"
            "<groundspeak:long_description html=\"True\">&lt;p&gt;It&amp;#146;s &amp;#150; fine&amp;#133;&lt;/p&gt;"
            "</groundspeak:long_description>\n"
            "<groundspeak:encoded_hints>Haqre gur &#145;ebpx&#146;</groundspeak:encoded_hints>\n"
            "<groundspeak:logs><groundspeak:log id=\"3\"><groundspeak:date>2020-01-02T03:04:05</groundspeak:date>"
            "<groundspeak:type>Found it</groundspeak:type><groundspeak:finder id=\"4\">F</groundspeak:finder>"
            "<groundspeak:text encoded=\"False\">TFTC&#153;</groundspeak:text></groundspeak:log></groundspeak:logs>\n"
            "</groundspeak:cache>\n</wpt>\n</gpx>\n";
        QCOMPARE(lib.importGpx(gpx).inserted, 1);
        const GeocacheRef c = lib.stored(QStringLiteral("GC7RB01"));
        QVERIFY(c);
        QVERIFY(!c->logs.isEmpty());
        // All fields go into one table, so the data row's key alone picks the value to compare.
        const QHash<QString, QString> fields = {
            {"name", c->name},       {"owner", c->owner},         {"placedby", c->placedby},
            {"long", c->longdescription}, {"short", c->shortdescription}, {"hint", c->hint},
            {"log", c->logs.first().comment}, {"state", c->state}, {"country", c->country},
        };
        QCOMPARE(fields.value(field), stored);
    }

    // The stored copy that "Replace" reads is never queued for a lookup (its
    // lookup would write the old row back); "Update" queues the stored cache
    // when it reads it and again after filling it.
    void replacedCopyIsNotQueued()
    {
        // Both answers run in one test, each with its own library and host.
        for (const int answer : {int(CacheIntake::Replace), int(CacheIntake::Update)}) {
            TestLibrary lib;
            RecordingCacheHost host;
            lib.importFile(Format::Gpx, dataFile("pocketquery.gpx"));
            // The first import's caches are taken out of list "0", so "0" on a queued cache marks
            // it as coming from the second import.
            ListMembership::removeFromRows(lib.db(), QStringLiteral("0"),
                                           ListMembership::memberRows(lib.db(), QStringLiteral("0")).values());
            // Only lookups queued by the second import are counted.
            host.queued.clear();
            lib.importFile(Format::Gpx, dataFile("pocketquery.gpx"), answer);
            // GC3C4D5 lacks difficulty and terrain: Replace queues it once, Update twice.
            const int expected = answer == CacheIntake::Replace ? 1 : 2;
            QCOMPARE(host.count(QStringLiteral("GC3C4D5")), expected);
            for (const GeocacheRef& queued : host.queued)
                QCOMPARE(queued->cacheList.contains(QStringLiteral("0")), true);
        }
    }

    void intoUserList()
    {
        TestLibrary lib;
        RecordingCacheHost host;
        lib.importFile(Format::Gpx, dataFile("pocketquery.gpx"), 1, QStringLiteral("3"));
        // The given list comes before "0" in cacheList, and all four caches join list 3.
        QCOMPARE(lib.stored(QStringLiteral("GC1A2B3"))->cacheList,
                 (QStringList{QStringLiteral("3"), QStringLiteral("0")}));
        QCOMPARE(lib.members(QStringLiteral("3")).size(), 4);
    }

    // A cancel keeps and commits what was read; "Last Import" is exactly that.
    void cancelKeepsWhatWasRead()
    {
        TestLibrary lib;
        RecordingCacheHost host;
        ScriptedView view;
        // The view cancels after the second waypoint, so two of the four caches are read.
        view.cancelAfter = 2;
        const auto result = lib.importFile(Format::Gpx, dataFile("pocketquery.gpx"), 1, QString(), &view);
        QCOMPARE(result.status, ImportFrame::Result::Cancelled);
        // The progress view is closed exactly once, also on cancel.
        QCOMPARE(view.closed, 1);
        QVERIFY(!lib.db().inTransaction());

        // Another connection sees the committed rows.
        Database other(lib.path());
        QVERIFY(other.connect());
        const RecordSet rs = other.select(QStringLiteral("SELECT gccode FROM geocaches ORDER BY rowid"));
        // Only GC1A2B3 and GC2B3C4 reached the file, in the order they were read.
        QCOMPARE(rs.rowCount(), 2);
        QCOMPARE(rs.asText(0, 0), QStringLiteral("GC1A2B3"));
        QCOMPARE(rs.asText(1, 0), QStringLiteral("GC2B3C4"));
        other.close();
        QCOMPARE(lib.members(QStringLiteral("0")), (QStringList{QStringLiteral("GC1A2B3"), QStringLiteral("GC2B3C4")}));

        // The next import empties "Last Import" first.
        lib.importFile(Format::Gpx, dataFile("gps_download.gpx"), CacheIntake::Ignore);
        QCOMPARE(lib.members(QStringLiteral("0")), (QStringList{QStringLiteral("GC77"), QStringLiteral("GCWPT01")}));
    }

    void progress()
    {
        TestLibrary lib;
        RecordingCacheHost host;
        ScriptedView view;
        lib.importFile(Format::Gpx, dataFile("pocketquery.gpx"), 1, QString(), &view);
        QCOMPARE(view.shown, 1);
        // The view is shown once with the import's title.
        QCOMPARE(view.shownText, QStringLiteral("Importing GPX File"));
        QCOMPARE(view.steps, 4);
        // Progress is a share of the file read. The bytes after the last waypoint keep it below
        // 100, yet above 90.
        QVERIFY(view.lastPercent > 90 && view.lastPercent < 100);  // "</gpx>" follows the last waypoint
        QCOMPARE(view.closed, 1);
    }

    // Two inserts in the middle would fail: the first ends the import, one
    // report names it, and nothing of the file is stored.
    void failedInsertEndsTheImportStoringNothing()
    {
        TestLibrary lib;
        RecordingCacheHost host;
        // SQLite triggers abort the inserts of GC2B3C4 and GC3C4D5, each with its own message.
        QVERIFY(lib.db().execute(QStringLiteral(
            "CREATE TRIGGER refuse1 BEFORE INSERT ON geocaches WHEN NEW.gccode = 'GC2B3C4' "
            "BEGIN SELECT RAISE(ABORT, 'refused GC2B3C4'); END")));
        QVERIFY(lib.db().execute(QStringLiteral(
            "CREATE TRIGGER refuse2 BEFORE INSERT ON geocaches WHEN NEW.gccode = 'GC3C4D5' "
            "BEGIN SELECT RAISE(ABORT, 'refused GC3C4D5'); END")));
        const auto result = lib.importFile(Format::Gpx, dataFile("pocketquery.gpx"));
        // Only the first refusal is reported: the import stops there, so the second trigger never
        // fires.
        QCOMPARE(lib.notifier.messages,
                 QStringList{"The library could not be changed (refused GC2B3C4): nothing of this import was stored."});
        QCOMPARE(lib.notifier.beeps, 1);
        QCOMPARE(result.errorText, lib.notifier.messages.first());
        QCOMPARE(result.status, ImportFrame::Result::Failed);
        // GC1A2B3 was inserted before the failure, but the whole import is rolled back, so the
        // result reports no inserts.
        QCOMPARE(result.inserted, 0);
        QVERIFY(!lib.db().inTransaction());
        QCOMPARE(lib.rows(), 0);
    }

    // A commit made by someone else during the import (a web lookup's reply
    // delivered while the question is open) does not leave the rest of the
    // import without a transaction.
    void commitFromOutside()
    {
        TestLibrary lib;
        RecordingCacheHost host;
        // Storing the GPS download first makes GC1A2B3 a duplicate in the pocket query, so the
        // question callback below runs.
        lib.importFile(Format::Gpx, dataFile("gps_download.gpx"));
        bool inTransactionAfter = false;
        // The question's callback commits the library's open transaction before it answers, like a
        // reply delivered while the question is open.
        CacheIntake intake(lib.duplicatesOption, lib.importOption, [&] {
            lib.db().commit();
            return 1;
        });
        struct Watch : ScriptedView {
            TestLibrary* lib = nullptr;
            bool* seen = nullptr;
            bool waypointDone(qint64 p, qint64 l) override
            {
                if (steps == 1)  // after the second waypoint
                    *seen = lib->db().inTransaction();
                return ScriptedView::waypointDone(p, l);
            }
        } watch;
        watch.lib = &lib;
        watch.seen = &inTransactionAfter;
        ImportFrame::importFile(Format::Gpx, dataFile("pocketquery.gpx"), QString(), QString(), -1, intake, watch);
        QVERIFY(inTransactionAfter);
        QVERIFY(!lib.db().inTransaction());
        // Three caches from the GPS download plus four from the pocket query, less the one
        // duplicate, gives 6 rows.
        QCOMPARE(lib.rows(), 6);
    }

    // An import never starts inside another (nor from its question).
    void noReentry()
    {
        TestLibrary lib;
        RecordingCacheHost host;
        lib.importFile(Format::Gpx, dataFile("pocketquery.gpx"));
        const QString before = lib.snapshot();
        {
            // While a Scope is held an import counts as running, so importFile returns Busy at
            // once.
            const ImportGuard::Scope running;
            const auto busy = lib.importFile(Format::Gpx, dataFile("gps_download.gpx"));
            QCOMPARE(busy.status, ImportFrame::Result::Busy);
        }
        // The snapshot is unchanged: the refused import wrote nothing.
        QCOMPARE(lib.snapshot(), before);

        ImportFrame::Result inner;
        // The question callback starts a nested import, which must see the outer one running and
        // return Busy.
        CacheIntake intake(lib.duplicatesOption, lib.importOption, [&] {
            ScriptedView view;
            CacheIntake nested(lib.duplicatesOption, lib.importOption, [] { return 1; });
            inner = ImportFrame::importFile(Format::Gpx, dataFile("gps_download.gpx"), QString(), QString(), -1,
                                            nested, view);
            return 0;
        });
        ScriptedView view;
        ImportFrame::importFile(Format::Gpx, dataFile("pocketquery.gpx"), QString(), QString(), -1, intake, view);
        QCOMPARE(inner.status, ImportFrame::Result::Busy);
        // duplicatesOption holds the callback's answer 0, not the nested intake's.
        QCOMPARE(lib.duplicatesOption, 0);
        // Still four rows: none of the nested file's caches was stored.
        QCOMPARE(lib.rows(), 4);
    }
};

TV_TEST(GpxImportTest)
#include "tst_gpximport.moc"
