/*
 * Tests GpxWriter on its own, without the dialogs: gpsName builds the short receiver name from a
 * cache and ExportOptions, writeDocument writes a whole GPX text to a stream, and writeFile writes
 * a path and reports errors. Helpers from ExportTestSupport supply a fully filled cache
 * (fullCache), run the writer into a string (document), turn every extra on (allExtras) and check
 * written files with xmllint and gpsbabel. Other tests feed the output back through the importer
 * of a TestLibrary to see that fields, escaped text and non-ASCII characters survive.
 */
#include "ExportTestSupport.h"
#include "common/TestLibrary.h"
#include "common/TestRegistry.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QXmlStreamReader>

using namespace ExportTest;

class GpxWriterTest : public QObject {
    Q_OBJECT
private slots:
    void gpsName_data();
    void gpsName();
    void gpsNameCutsByCharacters_data();
    void gpsNameCutsByCharacters();
    void headerName_data();
    void headerName();
    void options_data();
    void options();
    void noCaches();
    void unsetBoundIsMinusOne();
    void blankFields();
    void validatesAndGpsbabelReadsIt_data();
    void validatesAndGpsbabelReadsIt();
    void hostileTexts();
    void roundTripThroughImporter();
    void replacesFileOnlyWhenComplete();
    void importedFilesExportCleanly_data();
    void importedFilesExportCleanly();
    void windows1252ReferencesGoOutAsTheirCharacters();
};

// Rows trace the layout "code name numbers": with length 25 the stripped code "1ABCD " takes 6 and
// " 2/1.5" takes 6, leaving 13 for the name, "Old Mill Brid". Terrain adds "/2.5", leaving 9, "Old
// Mill " with its space, hence two spaces before the numbers; keeping "GC" leaves 11, "Old Mill
// Br". Name type 1 joins the numbers with a space instead of "/".
void GpxWriterTest::gpsName_data()
{
    QTest::addColumn<bool>("strip");
    QTest::addColumn<bool>("size");
    QTest::addColumn<bool>("difficulty");
    QTest::addColumn<bool>("terrain");
    QTest::addColumn<int>("nameType");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("expected");
    QTest::newRow("defaults") << true << true << true << false << 0 << 25 << "1ABCD Old Mill Brid 2/1.5";
    QTest::newRow("GC Name") << true << true << true << false << 1 << 25 << "1ABCD Old Mill Brid 2 1.5";
    QTest::newRow("terrain too") << true << true << true << true << 0 << 25 << "1ABCD Old Mill  2/1.5/2.5";
    QTest::newRow("keep GC") << false << true << true << false << 0 << 25 << "GC1ABCD Old Mill Br 2/1.5";
    // Length 0 drops the name and its space; with no numbers either, "1ABCD " keeps a trailing
    // space.
    QTest::newRow("length 0") << true << true << true << false << 0 << 0 << "1ABCD 2/1.5";
    QTest::newRow("length 0, no numbers") << true << false << false << false << 0 << 0 << "1ABCD ";
    // Code and numbers already take 12, more than 8: the name gets nothing, both spaces stay and
    // the result is longer than asked.
    QTest::newRow("too short for a name") << true << true << true << false << 0 << 8 << "1ABCD  2/1.5";
    // Without numbers and with room to spare, the whole name is taken and followed by a space.
    QTest::newRow("short name taken whole") << true << false << false << false << 0 << 40
                                            << "1ABCD Old Mill Bridge Cache ";
}

void GpxWriterTest::gpsName()
{
    QFETCH(bool, strip);
    QFETCH(bool, size);
    QFETCH(bool, difficulty);
    QFETCH(bool, terrain);
    QFETCH(int, nameType);
    QFETCH(int, length);
    QFETCH(QString, expected);
    ExportOptions o;
    o.stripGC = strip;
    o.size = size;
    o.difficulty = difficulty;
    o.terrain = terrain;
    o.nameType = nameType;
    o.nameLength = length;
    const QString name = GpxWriter::gpsName(*fullCache(), o);
    QCOMPARE(name, expected);
    // Only the defaults row must fill the length exactly; the other rows come out shorter or
    // longer.
    if (length > 0 && QTest::currentDataTag() == QByteArray("defaults"))
        QCOMPARE(name.size(), 25);
}

void GpxWriterTest::gpsNameCutsByCharacters_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    // Defaults: 25 characters, the code 1ABCD and the suffix 2/1.5 leave 13 for the name.
    QTest::newRow("emoji only") << QString::fromUtf8("😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀")
                                << QString::fromUtf8("1ABCD 😀😀😀😀😀😀😀😀😀😀😀😀😀 2/1.5");
    // The cut counts code points: "Ab", emoji, "cdefghijk", emoji make 13, so the second emoji is
    // kept whole rather than split between its two UTF-16 units.
    QTest::newRow("pair at the cut") << QString::fromUtf8("Ab😀cdefghijk😀xyz")
                                     << QString::fromUtf8("1ABCD Ab😀cdefghijk😀 2/1.5");
    // "Über die Brüc" is 13 characters, each umlaut counting as one.
    QTest::newRow("accents") << QString::fromUtf8("Über die Brücke gehen") << QString::fromUtf8("1ABCD Über die Brüc 2/1.5");
}

void GpxWriterTest::gpsNameCutsByCharacters()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    const GeocacheRef cache = fullCache();
    cache->name = name;
    const QString written = GpxWriter::gpsName(*cache, ExportOptions());
    QCOMPARE(written, expected);
    // toUcs4 counts code points, so 25 here means characters, not UTF-16 units.
    QCOMPARE(written.toUcs4().size(), 25);
}

// The header name is the file name up to the first ".gpx", matched in any case; without one the
// name is kept whole.
void GpxWriterTest::headerName_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("expected");
    QTest::newRow("lower case") << "Trip.gpx" << "Trip";
    QTest::newRow("upper case") << "Trip.GPX" << "Trip";
    QTest::newRow("mixed case") << "Trip.Gpx" << "Trip";
    QTest::newRow("up to the first") << "Trip.GPX.gpx" << "Trip";
    QTest::newRow("none") << "Trip.xml" << "Trip.xml";
}

void GpxWriterTest::headerName()
{
    QFETCH(QString, fileName);
    QFETCH(QString, expected);
    QString text;
    QTextStream out(&text);
    // No caches and an invalid time: only the header's name matters here.
    GpxWriter::writeDocument(out, {}, fileName, GpxWriter::Naming::GcCode, ExportOptions(), QDateTime());
    out.flush();
    QVERIFY2(text.contains("\n<name>" + expected + "</name>\n"), qPrintable(text));
}

// "remove extra" drops time, description, URL and travel bug, leaves available and archived empty
// and names the point by its plain code. Turning description and hints off drops the long
// description and the hints while the short description stays. The logs count caps the logs
// written: 1 keeps only the first (id 100), 0 drops the logs element.
void GpxWriterTest::options_data()
{
    QTest::addColumn<bool>("removeExtra");
    QTest::addColumn<bool>("description");
    QTest::addColumn<bool>("hints");
    QTest::addColumn<int>("logs");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");
    QTest::newRow("everything") << false << true << true << 5
                                << QStringList{"<time>2005-06-07T08:09:10</time>",
                                               "<desc>Old Mill Bridge Cache by Mill Owner, Traditional Cache (1.5/2.5)</desc>",
                                               "<urlname>Old Mill Bridge Cache</urlname>", "available=\"True\" archived=\"False\"",
                                               "<groundspeak:travelbug id=\"555\" ref=\"TB12AB\">",
                                               "<groundspeak:long_description html=\"False\">Long one,\nover two lines.</groundspeak:long_description>",
                                               "<groundspeak:encoded_hints>Haqre gur oevqtr</groundspeak:encoded_hints>",
                                               "<groundspeak:log id=\"102\">", "<sym>Geocache Found</sym>"}
                                << QStringList{};
    QTest::newRow("remove extra") << true << true << true << 5
                                  << QStringList{"available=\"\" archived=\"\"", "<name>GC1ABCD</name>"}
                                  << QStringList{"<time>2005", "<desc>Old Mill", "<url>", "<urlname>", "travelbug"};
    QTest::newRow("no description, no hints") << true << false << false << 5 << QStringList{"<groundspeak:short_description"}
                                              << QStringList{"long_description", "encoded_hints"};
    QTest::newRow("one log") << true << true << true << 1 << QStringList{"<groundspeak:log id=\"100\">", "<groundspeak:date>2006-01-02T12:00:00</groundspeak:date>",
                                                                          "<groundspeak:finder id=\"200\">Finder 0</groundspeak:finder>",
                                                                          "<groundspeak:text encoded=\"False\">Log text 0</groundspeak:text>"}
                             << QStringList{"<groundspeak:log id=\"101\">"};
    QTest::newRow("no logs") << true << true << true << 0 << QStringList{} << QStringList{"groundspeak:logs"};
}

void GpxWriterTest::options()
{
    QFETCH(bool, removeExtra);
    QFETCH(bool, description);
    QFETCH(bool, hints);
    QFETCH(int, logs);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);
    ExportOptions o;
    o.removeExtra = removeExtra;
    o.description = description;
    o.hints = hints;
    o.logs = logs;
    // Each "present" string must appear in the text and each "absent" one must not.
    const QString text = document({fullCache()}, o);
    for (const QString& s : present)
        QVERIFY2(text.contains(s), qPrintable(s + "\n" + text));
    for (const QString& s : absent)
        QVERIFY2(!text.contains(s), qPrintable(s + "\n" + text));
}

void GpxWriterTest::noCaches()
{
    // With no caches the header is followed only by bounds of -1.000000 on every side.
    const QString text = document({}, ExportOptions());
    QVERIFY(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gpx version=\"1.0\" creator=\"Trailvault - "));
    QVERIFY(text.contains("<name>test</name>\n<desc>Geocache file generated by Trailvault</desc>\n<author>Trailvault</author>\n"));
    QVERIFY(text.contains("<time>2026-01-01T00:00:00</time>\n<keywords>cache, geocache, groundspeak</keywords>\n"));
    QVERIFY(text.endsWith(
        "<bounds minlat=\"-1.000000\" minlon=\"-1.000000\" maxlat=\"-1.000000\" maxlon=\"-1.000000\" />\n</gpx>\n"));
}

void GpxWriterTest::unsetBoundIsMinusOne()
{
    auto a = fullCache(QStringLiteral("GC1"));
    auto b = fullCache(QStringLiteral("GC2"));
    a->longitude = -2.0;  // walked second
    b->longitude = -1.0;  // walked first: the bound stays "not set"
    a->latitude = b->latitude = 10;
    // The array is given in file order here: b first.
    const QString text = document({b, a}, ExportOptions());
    // Both longitude bounds therefore come from a alone, -2.000000, while latitude 10 is shared.
    QVERIFY2(text.contains("minlon=\"-2.000000\" maxlat=\"10.000000\" maxlon=\"-2.000000\""), qPrintable(text));
}

void GpxWriterTest::blankFields()
{
    // A bare cache with every extra on: empty fields are either left out or written empty, as the
    // checks list.
    auto c = std::make_shared<Geocache>(QStringLiteral("Bare"), QStringLiteral("GC9"), 0, 1, 1);
    c->created = QDateTime();
    const QString text = document({c}, allExtras());
    QVERIFY(!text.contains("<url>"));
    QVERIFY(!text.contains("placed_by"));
    QVERIFY(!text.contains("<groundspeak:type>"));
    QCOMPARE(text.count("<time>"), 1);  // the header's: no creation date
    QVERIFY(text.contains("<type>Geocache|</type>"));
    QVERIFY(text.contains("<groundspeak:owner id=\"0\"></groundspeak:owner>"));
    QVERIFY(text.contains("<groundspeak:short_description html=\"False\"></groundspeak:short_description>"));
    QVERIFY(text.contains("<groundspeak:container>not chosen</groundspeak:container>"));
    QVERIFY(text.contains("<sym>Geocache</sym>"));
}

void GpxWriterTest::validatesAndGpsbabelReadsIt_data()
{
    QTest::addColumn<bool>("removeExtra");
    QTest::addColumn<int>("naming");
    // Both namings, with and without extras; the bare GC9 sits between two full caches, so its
    // missing fields must still validate.
    QTest::newRow("export, all extras") << false << int(GpxWriter::Naming::GcCode);
    QTest::newRow("export, defaults") << true << int(GpxWriter::Naming::GcCode);
    QTest::newRow("GPS names") << true << int(GpxWriter::Naming::GpsName);
}

void GpxWriterTest::validatesAndGpsbabelReadsIt()
{
    QFETCH(bool, removeExtra);
    QFETCH(int, naming);
    QTemporaryDir dir;
    const QString path = dir.filePath("My Geocaches.gpx");
    auto bare = std::make_shared<Geocache>(QStringLiteral("Bare"), QStringLiteral("GC9"), 0, 0, 0);
    ExportOptions o;
    o.removeExtra = removeExtra;
    QVERIFY(GpxWriter::writeFile(path, {fullCache(), bare, fullCache("GC2XYZ")}, GpxWriter::Naming(naming), o));
    const Lint lint = xmllint(path, true);
    QVERIFY2(lint.ok, qPrintable(lint.output + readText(path)));
    const Lint babel = gpsbabelReads(path, dir.filePath("out.gpx"));
    QVERIFY2(babel.ok, qPrintable(babel.output));
    const QString back = readText(dir.filePath("out.gpx"));
    // With GpsName the waypoint names are the short names, so gpsbabel's output carries GC1ABCD's
    // default short name.
    if (naming == int(GpxWriter::Naming::GcCode))
        QVERIFY(back.contains("GC2XYZ"));
    else
        QVERIFY2(back.contains("1ABCD Old Mill Brid 2/1.5"), qPrintable(back));
}

void GpxWriterTest::hostileTexts()
{
    auto c = fullCache();
    // The text mixes quotes, markup, an entity-like string, a CDATA end, C0 controls, a tab, two
    // lone surrogates and U+FFFE.
    const QString nasty = QStringLiteral("\"quoted\" <b>&amp; 'x' ]]> \x01\x08\x0b\x1f tab\t ")
                          + QChar(0xD800) + QStringLiteral("lone") + QChar(0xDC00) + QChar(0xFFFE) + QStringLiteral(" end");
    c->name = nasty;
    c->owner = nasty;
    c->placedby = nasty;
    c->type = nasty;
    c->shortdescription = nasty;
    c->longdescription = nasty;
    c->hint = nasty;
    c->URL = QStringLiteral("http://example.org/?a=1&b=\"2\"");
    c->logs[0].name = nasty;
    c->logs[0].comment = nasty;
    c->logs[0].type = nasty;
    c->theTravelBug->reference = QStringLiteral("TB\"&<1");
    c->theTravelBug->name = nasty;
    QTemporaryDir dir;
    const QString path = dir.filePath("hostile.gpx");
    // Both namings write the same path, replaced each time.
    for (int naming = 0; naming < 2; ++naming) {
        QVERIFY(GpxWriter::writeFile(path, {c}, GpxWriter::Naming(naming), allExtras()));
        const Lint lint = xmllint(path, false);
        QVERIFY2(lint.ok, qPrintable(lint.output));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QXmlStreamReader reader(&f);
        QString readName;
        // Keeps the last urlname read, which for this one cache is its name.
        while (!reader.atEnd()) {
            if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == QLatin1String("urlname"))
                readName = reader.readElementText();
        }
        QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));
        // Read back, the controls other than tab, the lone surrogates and U+FFFE are gone, and
        // everything else, escaped on writing, comes back as typed.
        QCOMPARE(readName, QStringLiteral("\"quoted\" <b>&amp; 'x' ]]>  tab\t lone end"));
    }
}

void GpxWriterTest::roundTripThroughImporter()
{
    TestLibrary lib;
    RecordingCacheHost host;
    QTemporaryDir dir;
    const QString path = dir.filePath("round.gpx");
    const GeocacheRef original = fullCache();
    // Written with every extra, then imported into an empty library.
    QVERIFY(GpxWriter::writeFile(path, {original}, GpxWriter::Naming::GcCode, allExtras()));
    const ImportFrame::Result r = lib.importFile(ImportFrame::Format::Gpx, path);
    QCOMPARE(r.inserted, 1);
    const GeocacheRef back = lib.stored(QStringLiteral("GC1ABCD"));
    QVERIFY(back);
    QCOMPARE(back->name, original->name);
    QCOMPARE(back->latitude, original->latitude);
    QCOMPARE(back->longitude, original->longitude);
    QCOMPARE(back->size, original->size);
    QCOMPARE(back->difficulty, original->difficulty);
    QCOMPARE(back->terrain, original->terrain);
    QCOMPARE(back->owner, original->owner);
    QCOMPARE(back->ownerid, original->ownerid);
    QCOMPARE(back->placedby, original->placedby);
    QCOMPARE(back->type, original->type);
    QCOMPARE(back->id, original->id);
    QCOMPARE(back->available, original->available);
    QCOMPARE(back->archived, original->archived);
    QCOMPARE(back->URL, original->URL);
    QCOMPARE(back->shortdescription, original->shortdescription);
    QCOMPARE(back->longdescription, original->longdescription);
    QCOMPARE(back->hint, original->hint);
    QCOMPARE(back->getFound(), true);
    QCOMPARE(back->logs.size(), original->logs.size());
    // Logs come back in the same order; their dates, like the creation date, are compared by day
    // only.
    for (int i = 0; i < back->logs.size(); ++i) {
        QCOMPARE(back->logs[i].id, original->logs[i].id);
        QCOMPARE(back->logs[i].type, original->logs[i].type);
        QCOMPARE(back->logs[i].name, original->logs[i].name);
        QCOMPARE(back->logs[i].finderid, original->logs[i].finderid);
        QCOMPARE(back->logs[i].comment, original->logs[i].comment);
        QCOMPARE(back->logs[i].theDate.date(), original->logs[i].theDate.date());
    }
    QVERIFY(back->theTravelBug);
    QCOMPARE(back->theTravelBug->reference, original->theTravelBug->reference);
    QCOMPARE(back->theTravelBug->name, original->theTravelBug->name);
    QCOMPARE(back->theTravelBug->id, original->theTravelBug->id);
    QCOMPARE(back->created.date(), original->created.date());
}

void GpxWriterTest::replacesFileOnlyWhenComplete()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("old.gpx");
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("old content");
    }
    // A file already at the path is replaced by the complete new one.
    QVERIFY(GpxWriter::writeFile(path, {fullCache()}, GpxWriter::Naming::GcCode, ExportOptions()));
    QVERIFY(readText(path).contains("<name>GC1ABCD</name>"));
    QString error;
    // A path in a folder that does not exist fails and fills the error text.
    QVERIFY(!GpxWriter::writeFile(dir.filePath("missing/folder/x.gpx"), {}, GpxWriter::Naming::GcCode, ExportOptions(), &error));
    QVERIFY(!error.isEmpty());
}

void GpxWriterTest::importedFilesExportCleanly_data()
{
    QTest::addColumn<QString>("source");
    QTest::newRow("pocket query") << QStringLiteral(TV_TESTS_DIR "/import/data/pocketquery.gpx");
    QTest::newRow("awkward listing") << QStringLiteral(TV_TEST_DATA "/awkward_listing.gpx");
}

// Caches imported from a pocket query, and from a listing with awkward
// content (a style block in the description, attributes, archived, an empty
// hint, the 1.0.1 extension), exported again still make a valid file that
// gpsbabel reads.
void GpxWriterTest::importedFilesExportCleanly()
{
    QFETCH(QString, source);
    TestLibrary lib;
    RecordingCacheHost host;
    QVERIFY(lib.importFile(ImportFrame::Format::Gpx, source).inserted > 0);
    // Every stored row is read back as a cache for the export.
    const QList<GeocacheRef> caches = CacheRows::readAll(lib.db().select("SELECT rowid, * FROM geocaches"));
    QTemporaryDir dir;
    for (int naming = 0; naming < 2; ++naming) {
        const QString path = dir.filePath("again.gpx");
        QVERIFY(GpxWriter::writeFile(path, caches, GpxWriter::Naming(naming), allExtras()));
        const Lint lint = xmllint(path, true);
        QVERIFY2(lint.ok, qPrintable(lint.output));
        const Lint babel = gpsbabelReads(path, dir.filePath("out.gpx"));
        QVERIFY2(babel.ok, qPrintable(babel.output));
    }
}

// References to 128-159 in an imported file name windows-1252's characters:
// the export writes those characters (never a C1 control for them), the file
// is valid, and it reads back the same. A C1 control a library already holds
// is valid XML 1.0 and goes out as it is.
void GpxWriterTest::windows1252ReferencesGoOutAsTheirCharacters()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("again.gpx");
    RecordingCacheHost host;
    // The C1 control U+0092 is held directly in the name, not as a reference.
    const QString olderName = QStringLiteral("Old") + QChar(0x92) + QStringLiteral("s");
    {
        // This library lives only inside the block, ending before the second one is made.
        TestLibrary lib;
        // The listing spells characters as numeric references, decimal and hex, one of them inside
        // the long description's escaped HTML.
        const QByteArray gpx =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gpx version=\"1.0\">\n"
            "<wpt lat=\"47.5\" lon=\"8.5\"><name>GC7RB02</name><type>Geocache|Traditional Cache</type>\n"
            "<groundspeak:cache id=\"1\" available=\"True\" archived=\"False\">\n"
            "<groundspeak:name>Rock&#146;n Roll</groundspeak:name>\n"
            "<groundspeak:owner id=\"2\">&#x93;Ann&#x94;</groundspeak:owner>\n"
            "<groundspeak:difficulty>1.5</groundspeak:difficulty><groundspeak:terrain>2</groundspeak:terrain>\n"
            "<groundspeak:long_description html=\"True\">&lt;p&gt;It&amp;#146;s&lt;/p&gt;</groundspeak:long_description>\n"
            "<groundspeak:logs><groundspeak:log id=\"3\"><groundspeak:date>2020-01-02T03:04:05</groundspeak:date>"
            "<groundspeak:type>Found it</groundspeak:type><groundspeak:finder id=\"4\">F</groundspeak:finder>"
            "<groundspeak:text encoded=\"False\">TFTC&#153;</groundspeak:text></groundspeak:log></groundspeak:logs>\n"
            "</groundspeak:cache>\n</wpt>\n</gpx>\n";
        QCOMPARE(lib.importGpx(gpx).inserted, 1);
        QList<GeocacheRef> caches = CacheRows::readAll(lib.db().select("SELECT rowid, * FROM geocaches"));
        QCOMPARE(caches.size(), 1);
        auto older = fullCache(QStringLiteral("GC7RB03"));
        older->name = olderName;
        // The C1 name goes out beside the imported cache in the same file.
        caches << older;
        QVERIFY(GpxWriter::writeFile(path, caches, GpxWriter::Naming::GcCode, allExtras()));
    }
    const Lint lint = xmllint(path, true);
    QVERIFY2(lint.ok, qPrintable(lint.output));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The checks compare raw UTF-8 bytes, so a reference or C1 control written in place of the
    // character would not match.
    QVERIFY(bytes.contains("<groundspeak:name>Rock\xE2\x80\x99n Roll</groundspeak:name>"));
    QVERIFY(bytes.contains("\xE2\x80\x9C" "Ann\xE2\x80\x9D</groundspeak:owner>"));
    QVERIFY(bytes.contains("It\xE2\x80\x99s"));
    QVERIFY(bytes.contains("TFTC\xE2\x84\xA2"));

    TestLibrary again;
    // Both caches import again from the written file.
    QCOMPARE(again.importFile(ImportFrame::Format::Gpx, path).inserted, 2);
    const GeocacheRef back = again.stored(QStringLiteral("GC7RB02"));
    QVERIFY(back);
    QCOMPARE(back->name, QString::fromUtf8("Rock’n Roll"));
    QCOMPARE(back->longdescription, QString::fromUtf8("<p>It’s</p>"));
    // The name holding the C1 control reads back unchanged.
    QCOMPARE(again.stored(QStringLiteral("GC7RB03"))->name, olderName);
}

TV_TEST(GpxWriterTest)
#include "tst_gpxwriter.moc"
