#include "common/CacheCompare.h"
#include "common/FuzzDriver.h"
#include "common/FuzzSupport.h"
#include "common/TestLibrary.h"
#include "common/TestRegistry.h"

#include <QTest>

using Format = ImportFrame::Format;

namespace {

const QByteArrayList kGpxPieces = {
    "<wpt lat=\"1\" lon=\"2\">", "</wpt>", "<wpt", "<wpt/>", "<name>", "</name>", "<name>GC1A2B3</name>",
    "<groundspeak:cache id=\"1\" available=\"True\" archived=\"False\">", "</groundspeak:cache>",
    "<groundspeak:logs>", "</groundspeak:logs>", "<groundspeak:log id=\"x\">", "</groundspeak:log>",
    "<groundspeak:travelbug id=\"-1\" ref=\"\">", "<groundspeak:difficulty>9e999</groundspeak:difficulty>",
    "<groundspeak:long_description html=\"True\">", "<time>9999-99-99T99:99:99Z</time>", "lat=\"abc\"",
    "<![CDATA[", "]]>", "<!--", "-->", "<?xml version=\"1.0\" encoding=\"UTF-16\"?>", "&amp;", "&lt;", "&#0;",
    "&#x10FFFF;", "&#99999999999;", "&#xD800;", "&", "&#", "&unknown;", "&amp;lt;", "<", ">", "/>", "\"", "=",
    "\xEF\xBB\xBF", "\xC3", "\xFF\xFE", QByteArray(1, '\0'), "\r", "\n",
};

const QByteArrayList kLocPieces = {
    "<waypoint>", "</waypoint>", "<name id=\"GC1\">", "<name id=\"\">", "</name>", "<![CDATA[", "]]>",
    "<coord lat=\"1\" lon=\"2\"/>", "<coord lat=\"\" lon=\"x\"/>", "<coord", "<type>", "</type>", "<link",
    "</link>", "<loc>", "</loc>", "&amp;", "&#0;", "&#99999999999;", "&", "<", ">", "/>", "\"", "by ",
    "\xEF\xBB\xBF", "\xC3", QByteArray(1, '\0'), "\r",
};

struct Reader {
    Format format;
    const char* file;
    const char* firstEnd;  // ends the first waypoint
    QString firstCode;
    QString firstName;
    quint32 seed;
};

}  // namespace

// Damaged GPX and LOC files taken in the way the user imports them, into a
// library file: no crash, no hang, no failed statement, and the first
// waypoint is stored whole (every field, its logs and travel bug) whenever
// the damage lies after it, in the character set decided for the file.
class ImportFuzzTest : public QObject {
    Q_OBJECT
private slots:
    void damagedFiles_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("firstEnd");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<uint>("seed");
        QTest::newRow("gpx") << int(Format::Gpx) << "pocketquery.gpx" << QByteArray("</wpt>")
                             << "GC1A2B3" << QString::fromUtf8("Schöne Aussicht") << 5150u;
        QTest::newRow("loc") << int(Format::Loc) << "caches.loc" << QByteArray("</waypoint>") << "GC1A37"
                             << "Old Mill" << 4242u;
    }

    void damagedFiles()
    {
        QFETCH(int, format);
        QFETCH(QString, file);
        QFETCH(QByteArray, firstEnd);
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(uint, seed);

        const QByteArray original = readData(file.toUtf8().constData());
        const qsizetype firstWaypointEnd = original.indexOf(firstEnd) + firstEnd.size();
        const auto importBytes = [format](TestLibrary& lib, const QByteArray& bytes) {
            const QString path = lib.dir.filePath(QStringLiteral("damaged"));
            QFile out(path);
            if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
                qFatal("cannot write %s", qPrintable(path));
            out.close();
            return lib.importFile(Format(format), path, CacheIntake::Ignore);
        };

        // The first cache as the whole file gives it. The character set is
        // decided once for the whole file: damage after the first cache that
        // holds more stray bytes than the file has UTF-8 letters makes it
        // windows-1252 in every field. So also the first cache as the file
        // gives it read as windows-1252 (a tail of as many stray bytes after
        // its end as it has bytes).
        GeocacheRef whole;
        GeocacheRef as1252;
        for (GeocacheRef* first : {&whole, &as1252}) {
            TestLibrary lib;
            RecordingCacheHost host;
            const QByteArray bytes = first == &whole ? original : original + QByteArray(original.size(), '\xE9');
            QCOMPARE(importBytes(lib, bytes).status, ImportFrame::Result::Imported);
            *first = lib.stored(code);
            QVERIFY(*first);
        }
        // A LOC file gives no date: the import stamps its own.
        if (format == int(Format::Loc))
            as1252->created = whole->created;
        QCOMPARE(whole->name, name);
        if (format == int(Format::Gpx)) {
            QCOMPARE(whole->logs.size(), 3);
            QVERIFY(whole->theTravelBug);
            QVERIFY(!whole->hint.isEmpty());
        }

        Fuzz::Mutator mutator(seed, format == int(Format::Gpx) ? kGpxPieces : kLocPieces);
        Fuzz::Run run;
        run.reader = file.toUtf8() + " import";
        run.seed = seed;
        run.inputs = 150;
        run.original = original;
        // Every other input is damaged after the first waypoint only.
        run.next = [&](int n) {
            return n % 2 ? mutator.damageWithin(original, firstWaypointEnd, original.size()).bytes
                         : mutator.damage(original).bytes;
        };
        run.mustReach = {{"first cache compared", 50}};
        Fuzz::drive(this, run, [&](const Fuzz::Input& input) {
            const QByteArray& label = input.label;
            TestLibrary lib;
            RecordingCacheHost host;
            const ImportFrame::Result result = importBytes(lib, input.bytes);
            QVERIFY2(result.status == ImportFrame::Result::Imported, label.constData());
            QVERIFY2(result.errorText.isEmpty(), qPrintable(label + ": " + result.errorText.toUtf8()));
            QVERIFY2(lib.notifier.messages.isEmpty(), label.constData());
            QVERIFY2(!lib.db().inTransaction(), label.constData());
            QVERIFY2(lib.rows() == result.inserted, label.constData());
            if (input.firstChange >= firstWaypointEnd) {
                const GeocacheRef first = lib.stored(code);
                QVERIFY2(first, label.constData());
                // A LOC file gives no date: the import stamps its own.
                if (format == int(Format::Loc))
                    first->created = whole->created;
                QString differences = CacheCompare::differences(*first, *whole);
                if (!differences.isEmpty() && CacheCompare::differences(*first, *as1252).isEmpty())
                    differences.clear();
                QVERIFY2(differences.isEmpty(), qPrintable(label + ": " + differences.toUtf8()));
                Fuzz::reached("first cache compared");
            }
        });
    }
};

TV_TEST(ImportFuzzTest)
#include "tst_importfuzz.moc"
