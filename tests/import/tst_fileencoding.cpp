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

// Files in an 8-bit or multi-byte character set: a file that is not UTF-8 is
// read in the set its XML declaration names, else as windows-1252, the same
// way for every field of it; a UTF-8 file is read as UTF-8 whatever it says.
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
        // Well-formed UTF-8 that says otherwise.
        gpx("gpx, UTF-8 declared windows-1252", declaring("windows-1252"), "Viel „Spaß“", "Łukasz", "東京",
            "Viel „Spaß“", "Łukasz", "東京");
        // A file that declares UTF-8 is read as UTF-8 in every field; a byte
        // that is none becomes U+FFFD.
        gpx("gpx, bad byte in a UTF-8 file", declaring("UTF-8"), cafe, "Łukasz", "Schön", "Caf\uFFFD \uFFFDX\uFFFD",
            "Łukasz", "Schön");
        // A large file is read into memory mapped for it.
        QByteArray pad;
        while (pad.size() < 5 * 1024 * 1024)
            pad += "Line of text in windows-1252: \x93quoted\x94 and Gr\xFC\xDF" "e.\n";
        gpx("gpx, windows-1252 of megabytes", declaring("windows-1252"), spass, "\xD6ko-Team", "Gru\xDF",
            "Viel „Spaß“ an der Brücke", "Öko-Team", "Gruß", pad);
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
