#include "app/MenuBar1.h"
#include "app/ShellFixture.h"
#include "common/TestLibrary.h"
#include "common/TestRegistry.h"
#include "import/core/FileEncoding.h"
#include "storage/CacheRows.h"

#include <QAction>
#include <QTest>

using Format = ImportFrame::Format;

namespace {

// A GPX file of one cache whose name, owner and log text are the given
// bytes, after the given first line; pad goes into the description.
QByteArray gpxFile(const QByteArray& firstLine, const QByteArray& name, const QByteArray& owner,
                   const QByteArray& log, const QByteArray& pad = QByteArray())
{
    return firstLine + "\n<gpx version=\"1.0\" creator=\"test\" xmlns=\"http://www.topografix.com/GPX/1/0\">\n"
           "  <wpt lat=\"47.1\" lon=\"8.2\">\n    <name>GC9E1</name>\n"
           "    <groundspeak:cache id=\"1\" available=\"True\" archived=\"False\" "
           "xmlns:groundspeak=\"http://www.groundspeak.com/cache/1/0\">\n"
           "      <groundspeak:name>" + name + "</groundspeak:name>\n"
           "      <groundspeak:owner id=\"7\">" + owner + "</groundspeak:owner>\n"
           "      <groundspeak:long_description html=\"False\">" + pad + "</groundspeak:long_description>\n"
           "      <groundspeak:logs>\n        <groundspeak:log id=\"11\">\n"
           "          <groundspeak:date>2008-03-15T08:30:45Z</groundspeak:date>\n"
           "          <groundspeak:type>Found it</groundspeak:type>\n"
           "          <groundspeak:finder id=\"501\">Walker</groundspeak:finder>\n"
           "          <groundspeak:text encoded=\"False\">" + log + "</groundspeak:text>\n"
           "        </groundspeak:log>\n      </groundspeak:logs>\n"
           "    </groundspeak:cache>\n  </wpt>\n</gpx>\n";
}

// A LOC file of one cache whose name text is "name by owner".
QByteArray locFile(const QByteArray& firstLine, const QByteArray& name, const QByteArray& owner,
                   const QByteArray& code = "GC9E1")
{
    return firstLine + "\n<loc version=\"1.0\" src=\"Groundspeak\">\n<waypoint>\n"
           "\t<name id=\"" + code + "\"><![CDATA[" + name + " by " + owner + "]]></name>\n"
           "\t<coord lat=\"47.1\" lon=\"8.2\"/>\n</waypoint>\n</loc>\n";
}

QByteArray declaring(const char* encoding)
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"") + encoding + "\"?>";
}

// The stored cache of a code, read fully, as the details panel reads it.
GeocacheRef storedCache(const QString& code)
{
    const RecordSet rs = findCache(code);
    if (!rs.isValid() || rs.rowCount() == 0)
        return nullptr;
    auto cache = std::make_shared<Geocache>();
    cache->read(rs);
    cache->loadDetails();
    return cache;
}

}  // namespace

// Files in an 8-bit, multi-byte or 7-bit character set: a file that is not
// UTF-8 is read in the set its XML declaration names, else as windows-1252,
// the same way for every field of it; every name of ISO-8859-1 or ASCII is
// windows-1252; a UTF-8 file is read as UTF-8 whatever it says, with its
// stray bytes as windows-1252; a file in a set written in ASCII alone is
// read in the set it declares.
class FileEncodingTest : public QObject {
    Q_OBJECT

private slots:
    void declaredName_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("double quotes") << declaring("windows-1250") << QByteArray("windows-1250");
        QTest::newRow("single quotes, blanks") << QByteArray("<?xml version='1.0' encoding = ' ISO-8859-2 ' ?>")
                                               << QByteArray("ISO-8859-2");
        QTest::newRow("after blank lines") << QByteArray("\r\n  \n") + declaring("KOI8-R") << QByteArray("KOI8-R");
        QTest::newRow("upper-case words") << QByteArray("<?XML VERSION=\"1.0\" ENCODING=\"Latin2\"?>")
                                          << QByteArray("Latin2");
        QTest::newRow("none") << QByteArray("<?xml version=\"1.0\"?><gpx encoding=\"x\">") << QByteArray();
        QTest::newRow("no declaration") << QByteArray("<gpx><desc>encoding=\"x\"</desc>") << QByteArray();
        QTest::newRow("another instruction") << QByteArray("<?xml-stylesheet encoding=\"x\"?>") << QByteArray();
        QTest::newRow("unclosed quote") << QByteArray("<?xml version=\"1.0\" encoding=\"x?>") << QByteArray();
        QTest::newRow("never closed") << QByteArray("<?xml version=\"1.0\" encoding=\"x\"") + QByteArray(2000, ' ')
                                      << QByteArray();
    }
    void declaredName()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, name);
        QCOMPARE(FileEncoding::declaredName(text), name);
    }

    void storedAsMeant_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("owner");
        QTest::addColumn<QString>("log");  // GPX only

        const auto gpx = [](const char* tag, const QByteArray& firstLine, const QByteArray& name,
                            const QByteArray& owner, const QByteArray& log, const char* nameText,
                            const char* ownerText, const char* logText, const QByteArray& pad = QByteArray()) {
            QTest::newRow(tag) << int(Format::Gpx) << gpxFile(firstLine, name, owner, log, pad)
                               << QString::fromUtf8(nameText) << QString::fromUtf8(ownerText)
                               << QString::fromUtf8(logText);
        };
        const auto loc = [](const char* tag, const QByteArray& firstLine, const QByteArray& name,
                            const QByteArray& owner, const char* nameText, const char* ownerText) {
            QTest::newRow(tag) << int(Format::Loc) << locFile(firstLine, name, owner) << QString::fromUtf8(nameText)
                               << QString::fromUtf8(ownerText) << QString();
        };

        // "ß“" and "ß…" are well-formed UTF-8 pairs: the text is windows-1252
        // all the same. References to 128-159 keep their characters.
        const QByteArray spass = "Viel \x84Spa\xDF\x93 an der Br\xFC" "cke";
        gpx("gpx, windows-1252", declaring("windows-1252"), spass, "\xD6ko-Team", "Log \x84Gru\xDF\x93 &#128; \xDF\x85",
            "Viel „Spaß“ an der Brücke", "Öko-Team", "Log „Gruß“ € ß…");
        loc("loc, windows-1252", declaring("windows-1252"), spass, "\xD6ko-Team", "Viel „Spaß“ an der Brücke",
            "Öko-Team");
        gpx("gpx, ISO-8859-2", declaring("ISO-8859-2"), "\xA3\xF3" "d\xBC", "Ma\xB3gorzata", "Cze\xB6\xE6", "Łódź",
            "Małgorzata", "Cześć");
        loc("loc, iso-8859-2 in single quotes", "<?xml version='1.0' encoding = 'iso-8859-2' ?>",
            "\xA3\xF3" "d\xBC", "Ma\xB3gorzata", "Łódź", "Małgorzata");
        gpx("gpx, windows-1251", declaring("windows-1251"), "\xCC\xEE\xF1\xEA\xE2\xE0", "\xCF\xF0\xE8\xE2\xE5\xF2",
            "\xCF\xF0\xE8\xE2\xE5\xF2 \x96 \xB9" "5", "Москва", "Привет", "Привет – №5");
        gpx("gpx, ISO-8859-16", declaring("ISO-8859-16"), "Bra\xBAov", "\xAAtefan", "\xAAtefan \xA4", "Brașov",
            "Ștefan", "Ștefan €");
        gpx("gpx, Shift_JIS", declaring("Shift_JIS"), "\x93\x8C\x8B\x9E", "\x93\x8C\x8B\x9E",
            "\x93\x8C\x8B\x9E\x82\xC5\x82\xB7", "東京", "東京", "東京です");
        // No set named, or none the platform knows for an ASCII text.
        const QByteArray cafe = "Caf\xE9 \x93X\x94";
        gpx("gpx, no declaration", "<gpx-file>", cafe, "\xC9mile", "Gru\xDF", "Café “X”", "Émile", "Gruß");
        gpx("gpx, no encoding declared", "<?xml version=\"1.0\"?>", cafe, "\xC9mile", "Gru\xDF", "Café “X”", "Émile",
            "Gruß");
        gpx("gpx, unknown set", declaring("x-no-such-set"), cafe, "\xC9mile", "Gru\xDF", "Café “X”", "Émile", "Gruß");
        gpx("gpx, UTF-16 declared in 8 bits", declaring("UTF-16"), cafe, "\xC9mile", "Gru\xDF", "Café “X”", "Émile",
            "Gruß");
        loc("loc, ISO-8859-1 read as browsers do", declaring("ISO-8859-1"), cafe, "\xC9mile", "Café “X”", "Émile");
        // Every spelling of ISO-8859-1, US-ASCII and windows-1252 that a
        // converter takes: the signs of 0x80-0x9F are read as windows-1252
        // has them, never as invisible control codes.
        const QByteArray signs = "\x80 \x84\x93 \x96 \x97 \x85 \x8B\x9B \x9C \x8E \x99";
        for (const char* spelling :
             {"ISO8859_1", "latin-1", "ISO_8859_1", "ISO-8859-1", "latin1", "iso8859-1", "l1", "cp819", "IBM819",
              "ISO-IR-100", "us-ascii", "ANSI_X3.4-1968", "ascii", "ms-ansi", "cp1252", "windows-1252",
              "ISO_8859-1:1987", "csISOLatin1", "ISO 8859-1"}) {
            gpx(qPrintable(QStringLiteral("gpx, declared %1").arg(QLatin1String(spelling))), declaring(spelling),
                signs, "\xD6ko-Team", "\x84" "Gru\xDF\x93 \x81", "€ „“ – — … ‹› œ Ž ™", "Öko-Team", "„Gruß“ \u0081");
        }
        loc("loc, declared ISO8859_1", declaring("ISO8859_1"), signs, "\xD6ko-Team", "€ „“ – — … ‹› œ Ž ™",
            "Öko-Team");
        // Well-formed UTF-8 that says otherwise.
        gpx("gpx, UTF-8 declared windows-1252", declaring("windows-1252"), "Viel „Spaß“", "Łukasz", "東京",
            "Viel „Spaß“", "Łukasz", "東京");
        // A file that claims UTF-8 but holds a few stray bytes keeps its
        // UTF-8; each stray byte is its windows-1252 character, wherever it
        // stands (here also after the end of the document).
        const QByteArray strayName = "\xC5\x81ukasz \x93Wald\x94";
        const QByteArray strayOwner = "\xC3\x96ko-Team Z\xC3\xBCrich";
        const QByteArray strayLog = "Sch\xC3\xB6n \x96 gut";
        gpx("gpx, UTF-8 declared, stray bytes", declaring("UTF-8"), strayName, strayOwner, strayLog,
            "Łukasz “Wald”", "Öko-Team Zürich", "Schön – gut");
        gpx("gpx, utf8 declared, stray bytes", declaring("utf8"), strayName, strayOwner, strayLog,
            "Łukasz “Wald”", "Öko-Team Zürich", "Schön – gut");
        gpx("gpx, no declaration, stray bytes", "", strayName, strayOwner, strayLog, "Łukasz “Wald”",
            "Öko-Team Zürich", "Schön – gut");
        QTest::newRow("gpx, no declaration, stray byte after the end")
            << int(Format::Gpx) << gpxFile("", "\xC5\x81\xC3\xB3" "d\xC5\xBA", strayOwner, "Gr\xC3\xBC\xC3\x9F") + "\x85\n"
            << QString::fromUtf8("Łódź") << QString::fromUtf8("Öko-Team Zürich") << QString::fromUtf8("Grüß");
        loc("loc, UTF-8 declared, stray bytes", declaring("UTF-8"), "Br\xC3\xBC" "cke \x84" "am\x93 M\xC3\xBChle",
            "\xC3\x96ko-Team", "Brücke „am“ Mühle", "Öko-Team");
        // Mostly 8-bit though it claims UTF-8: windows-1252 as a whole, the
        // pair "ß“" included.
        loc("loc, UTF-8 declared, latin-1 text", declaring("UTF-8"), "Br\xFC" "cke am M\xFChlbach", "J\xFCrg",
            "Brücke am Mühlbach", "Jürg");
        gpx("gpx, UTF-8 declared, windows-1252 text", declaring("UTF-8"), spass, "\xD6ko-Team", cafe,
            "Viel „Spaß“ an der Brücke", "Öko-Team", "Café “X”");
        // A set written in ASCII bytes alone is read in the set it declares.
        gpx("gpx, ISO-2022-JP", declaring("ISO-2022-JP"), "\x1B$BIY;N;3$NJuH\"\x1B(B", "Taro",
            "\x1B$BEl5~\x1B(B 2024", "富士山の宝箱", "Taro", "東京 2024");
        loc("loc, ISO-2022-JP", declaring("iso-2022-jp"), "\x1B$BIY;N;3$NJuH\"\x1B(B", "Taro", "富士山の宝箱", "Taro");
        // A byte the named set has no character for is U+FFFD, not dropped.
        gpx("gpx, Shift_JIS with a byte it lacks", declaring("Shift_JIS"), "\x93\x8C\xFF\x8B\x9E", "Taro",
            "A\xFF" "B", "東\uFFFD京", "Taro", "A\uFFFDB");
        // A large file is read into memory mapped for it.
        QByteArray pad;
        while (pad.size() < 5 * 1024 * 1024)
            pad += "Line of text in windows-1252: \x93quoted\x94 and Gr\xFC\xDF" "e.\n";
        gpx("gpx, windows-1252 of megabytes", declaring("windows-1252"), spass, "\xD6ko-Team", "Gru\xDF",
            "Viel „Spaß“ an der Brücke", "Öko-Team", "Gruß", pad);
        // The same in UTF-8 with a stray byte on each line, made UTF-8 where
        // it lies.
        QByteArray strayPad;
        while (strayPad.size() < 5 * 1024 * 1024)
            strayPad += "A stray \x96 byte in UTF-8: \xE2\x80\x9Cquoted\xE2\x80\x9D and Gr\xC3\xBC\xC3\x9F" "e.\n";
        gpx("gpx, UTF-8 with stray bytes of megabytes", declaring("UTF-8"), strayName, strayOwner, strayLog,
            "Łukasz “Wald”", "Öko-Team Zürich", "Schön – gut", strayPad);
    }
    void storedAsMeant()
    {
        QFETCH(int, format);
        QFETCH(QByteArray, file);
        QFETCH(QString, name);
        QFETCH(QString, owner);
        QFETCH(QString, log);

        TestLibrary lib;
        RecordingCacheHost host;
        const QString path = lib.dir.filePath(format == int(Format::Gpx) ? "file.gpx" : "file.loc");
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly) && out.write(file) == file.size());
        out.close();

        const ImportFrame::Result result = lib.importFile(Format(format), path);
        QCOMPARE(result.status, ImportFrame::Result::Imported);
        QCOMPARE(result.inserted, 1);
        const GeocacheRef c = lib.stored(QStringLiteral("GC9E1"));
        QVERIFY(c);
        QCOMPARE(c->name, name);
        QCOMPARE(c->owner, owner);
        if (format == int(Format::Gpx)) {
            QCOMPARE(c->logs.size(), 1);
            QCOMPARE(c->logs[0].comment, log);
            QVERIFY(!c->longdescription.contains(QChar(0xFFFD)));
            if (file.size() > 4 * 1024 * 1024)
                QVERIFY(c->longdescription.contains(QString::fromUtf8("“quoted” and Grüße.\n")));
        }
    }
};

// The review's files, chosen with File > "Import Caches..." in the window.
class FileEncodingWindowTest : public QObject {
    Q_OBJECT
    ShellFixture f;
    QTemporaryDir work;

private slots:
    void init()
    {
        f.setUp();
        f.launch();
        QVERIFY(MainWindow::existing());
    }
    void cleanup() { f.tearDown(); }

    void importedFromTheMenu()
    {
        const QString gpx = work.filePath(QStringLiteral("windows-1252.gpx"));
        const QString loc = work.filePath(QStringLiteral("latin2.loc"));
        for (const auto& [path, bytes] :
             {std::pair{gpx, gpxFile(declaring("windows-1252"), "Viel \x84Spa\xDF\x93 an der Br\xFC" "cke",
                                     "\xD6ko-Team", "Log \x84Gru\xDF\x93")},
              std::pair{loc, locFile(declaring("ISO-8859-2"), "\xA3\xF3" "d\xBC", "Ma\xB3gorzata", "GC9E2")}}) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        }
        QAction* import = MenuBar1::instance().item(QStringLiteral("FileImport"));
        QVERIFY(import);

        f.chooser.answers = {gpx};
        import->trigger();
        GeocacheRef c = storedCache(QStringLiteral("GC9E1"));
        QVERIFY(c);
        QCOMPARE(c->name, QString::fromUtf8("Viel „Spaß“ an der Brücke"));
        QCOMPARE(c->owner, QString::fromUtf8("Öko-Team"));
        QCOMPARE(c->logs.size(), 1);
        QCOMPARE(c->logs[0].comment, QString::fromUtf8("Log „Gruß“"));

        f.chooser.answers = {loc};
        import->trigger();
        c = storedCache(QStringLiteral("GC9E2"));
        QVERIFY(c);
        QCOMPARE(c->name, QString::fromUtf8("Łódź"));
        QCOMPARE(c->owner, QString::fromUtf8("Małgorzata"));
        QVERIFY(f.notifier.messages.isEmpty());
    }
};

TV_TEST(FileEncodingTest)
TV_TEST(FileEncodingWindowTest)
#include "tst_fileencoding.moc"
