/*
 * Checks that GPX files from other programs are stored field by field as they mean. The
 * data-driven test pairs a data file, a cache code, a field key and the expected text; field turns
 * the stored cache into that text, so one comparison serves strings, ids and dates alike. Two
 * round-trip tests import a file into a fresh library and export the cache with GpxWriter. They
 * then require each id attribute to appear in both the source and the written file; the big-id
 * test also imports the export again and compares the numbers.
 */
#include "common/TestLibrary.h"
#include "common/TestRegistry.h"
#include "export/core/GpxWriter.h"

#include <QTest>

using Format = ImportFrame::Format;

namespace {

// A field of a stored cache as text: "name", "owner", ... or "logN.field".
QString field(const Geocache& c, const QString& key)
{
    // Log keys take the form "logN.part". For "log1.finderid" the index is the text between
    // position 3 and the dot, "1", and the part is "finderid". A log key whose part matches none
    // below falls through to the table and gives "(no field log1.…)". The cache field "long" does
    // not start with "log", so it reaches the table.
    if (key.startsWith(QLatin1String("log"))) {
        const int i = key.mid(3, key.indexOf(u'.') - 3).toInt();
        // A missing log yields marker text rather than calling at() out of range, so the
        // comparison fails with a readable value.
        if (i >= c.logs.size())
            return QStringLiteral("(no log %1)").arg(i);
        const UserLog& log = c.logs.at(i);
        const QString part = key.mid(key.indexOf(u'.') + 1);
        if (part == QLatin1String("type"))
            return log.type;
        if (part == QLatin1String("finder"))
            return log.name;
        if (part == QLatin1String("text"))
            return log.comment;
        if (part == QLatin1String("id"))
            return QString::number(log.id);
        if (part == QLatin1String("finderid"))
            return QString::number(log.finderid);
        // Dates are compared to the minute, so seconds never enter the expected text.
        if (part == QLatin1String("date"))
            return log.theDate.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    }
    // Every field is converted on each call. The travel bug pointer is checked first and gives
    // "(no travel bug)" when it is null.
    const QHash<QString, QString> fields = {
        {"name", c.name},
        {"owner", c.owner},
        {"ownerid", QString::number(c.ownerid)},
        {"id", QString::number(c.id)},
        {"placedby", c.placedby},
        {"state", c.state},
        {"short", c.shortdescription},
        {"long", c.longdescription},
        {"hint", c.hint},
        {"url", c.URL},
        {"type", c.type},
        {"bugid", c.theTravelBug ? QString::number(c.theTravelBug->id) : QStringLiteral("(no travel bug)")},
        {"created", c.created.toString(QStringLiteral("yyyy-MM-dd HH:mm"))},
    };
    // An unknown key returns text naming it, so a misspelled key in a data row fails visibly
    // instead of matching an empty expectation.
    return fields.value(key, QStringLiteral("(no field %1)").arg(key));
}

}  // namespace

// Files written by other programs: CDATA sections, numeric character
// references, ids beyond 2^31, GPX 1.1; each field is stored as the file
// means it.
class ForeignGpxTest : public QObject {
    Q_OBJECT

private slots:
    // Rows are grouped by data file; each names one cache of that file and one field to check.
    void storedAsTheFileMeansIt_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");

        const QString cdata = QStringLiteral("cdata_references.gpx");
        QTest::newRow("CDATA name") << cdata << "GCCDAT1" << "name" << "Tom & Jerry's <Hideout>";
        // Inside CDATA an entity such as "&amp;" is not decoded; it is stored as written.
        QTest::newRow("CDATA placed by, no decoding") << cdata << "GCCDAT1" << "placedby" << "A &amp; B";
        // Runs of blanks inside CDATA are kept, so two blanks stay two.
        QTest::newRow("CDATA owner, blanks kept") << cdata << "GCCDAT1" << "owner" << "Owner  \"Two  Blanks\"";
        QTest::newRow("CDATA state") << cdata << "GCCDAT1" << "state" << QString::fromUtf8("Baden-Württemberg");
        QTest::newRow("CDATA short description") << cdata << "GCCDAT1" << "short" << "<p>Short &amp; sweet</p>";
        QTest::newRow("CDATA inside a long description")
            << cdata << "GCCDAT1" << "long" << "Intro & <b>bold &amp;amp; raw</b> outro";
        QTest::newRow("CDATA hint") << cdata << "GCCDAT1" << "hint" << "Haqre gur fgbar";
        QTest::newRow("CDATA log type") << cdata << "GCCDAT1" << "log0.type" << "Found it";
        QTest::newRow("CDATA finder") << cdata << "GCCDAT1" << "log0.finder" << "Finder & Friend";
        QTest::newRow("CDATA log text")
            << cdata << "GCCDAT1" << "log0.text" << "Line one\n<i>line two</i> &lt;kept&gt;";

        QTest::newRow("references in a name")
            << cdata << "GCNUM01" << "name" << QString::fromUtf8("Geschützter Platz für 😀");
        // These references name no character: code point 0, the surrogates 0xD800 and 56320
        // (0xDC00), and 0x110000 (1114112), which lies beyond 0x10FFFF. Each is stored as its
        // literal text.
        QTest::newRow("references that name no character")
            << cdata << "GCNUM01" << "owner" << "Bad &#0; &#xD800; &#56320; &#x110000; &#1114112; A";
        QTest::newRow("references in a description") << cdata << "GCNUM01" << "short" << QString::fromUtf8("Straße – A");
        QTest::newRow("escaped references in HTML")
            << cdata << "GCNUM01" << "long" << QString::fromUtf8("<p>Café 😀</p>");
        QTest::newRow("reference in a finder") << cdata << "GCNUM01" << "log0.finder" << QString::fromUtf8("Jörg");
        // A high surrogate reference alone (55357 is 0xD83D) forms no character, so it stays as
        // text.
        QTest::newRow("lone surrogate in a log")
            << cdata << "GCNUM01" << "log0.text" << QString::fromUtf8("Danke für den Cache &#55357;");

        const QString big = QStringLiteral("big_ids.gpx");
        // 5000000000 exceeds 2^32, so it only fits a 64-bit id; the expected text is the full
        // value.
        QTest::newRow("cache id") << big << "GCBIG01" << "id" << "5000000000";
        QTest::newRow("owner id") << big << "GCBIG01" << "ownerid" << "3000000000";
        // 2147483648 is one past the largest 32-bit signed value; held in a 32-bit int it would
        // wrap to -2147483648.
        QTest::newRow("log id 2^31") << big << "GCBIG01" << "log0.id" << "2147483648";
        QTest::newRow("finder id 2^32 - 1") << big << "GCBIG01" << "log0.finderid" << "4294967295";
        QTest::newRow("log id 2^32 - 1") << big << "GCBIG01" << "log1.id" << "4294967295";
        QTest::newRow("finder id 2^31 + 1") << big << "GCBIG01" << "log1.finderid" << "2147483649";
        QTest::newRow("log id 2^31 - 1") << big << "GCBIG01" << "log2.id" << "2147483647";
        QTest::newRow("finder id 12") << big << "GCBIG01" << "log2.finderid" << "12";

        const QString negative = QStringLiteral("negative_ids.gpx");
        // Negative ids are kept with their sign, down to -2^31 for a finder id.
        QTest::newRow("negative log id") << negative << "GCNEG01" << "log0.id" << "-2";
        QTest::newRow("negative finder id") << negative << "GCNEG01" << "log0.finderid" << "-7";
        QTest::newRow("finder id -2^31") << negative << "GCNEG01" << "log1.finderid" << "-2147483648";
        QTest::newRow("negative owner id") << negative << "GCNEG01" << "ownerid" << "-5";
        QTest::newRow("travel bug id above 2^32") << negative << "GCNEG01" << "bugid" << "5000000001";

        // Ids with leading zeros, signs, blanks, nothing, or more digits.
        const QString odd = QStringLiteral("odd_ids.gpx");
        // The expected values show how ids are parsed. Leading zeros and a plus sign are dropped,
        // "-0" and surrounding blanks give plain numbers, an empty id or a lone sign gives 0, and
        // a decimal keeps its integer part, as in 12.
        QTest::newRow("cache id with zeros") << odd << "GCODD01" << "id" << "42";
        QTest::newRow("owner id of 18 digits") << odd << "GCODD01" << "ownerid" << "123456789012345678";
        QTest::newRow("log id -0") << odd << "GCODD01" << "log0.id" << "0";
        QTest::newRow("finder id +5") << odd << "GCODD01" << "log0.finderid" << "5";
        QTest::newRow("log id in blanks") << odd << "GCODD01" << "log1.id" << "17";
        QTest::newRow("empty finder id") << odd << "GCODD01" << "log1.finderid" << "0";
        QTest::newRow("cache id of a sign") << odd << "GCODD02" << "id" << "0";
        // Nineteen digits still fit a signed 64-bit id, whose largest value is
        // 9223372036854775807.
        QTest::newRow("owner id of 19 digits") << odd << "GCODD02" << "ownerid" << "1234567890123456789";
        QTest::newRow("log id with decimals") << odd << "GCODD02" << "log0.id" << "12";
        QTest::newRow("negative finder id with zeros") << odd << "GCODD02" << "log0.finderid" << "-12";

        // Dates in CDATA, cut after the minutes, or with more after them.
        const QString dates = QStringLiteral("odd_dates.gpx");
        // Since only minutes are compared, a date cut after the minutes, one with a trailing
        // letter and one in CDATA all read to the same form as a full timestamp.
        QTest::newRow("time in CDATA") << dates << "GCDAT01" << "created" << "2019-06-02 03:04";
        QTest::newRow("date without seconds") << dates << "GCDAT01" << "log0.date" << "2020-07-08 09:10";
        QTest::newRow("date with a letter after") << dates << "GCDAT01" << "log1.date" << "2020-07-09 09:10";
        QTest::newRow("date in CDATA") << dates << "GCDAT01" << "log2.date" << "2020-07-10 11:12";

        const QString gpx11 = QStringLiteral("gpx11_pocketquery.gpx");
        // In GPX 1.1 the address comes from the link element.
        QTest::newRow("GPX 1.1 link") << gpx11 << "GC11AB1" << "url" << "https://coord.info/GC11AB1";
        QTest::newRow("GPX 1.1 name") << gpx11 << "GC11AB1" << "name" << "River View";
        QTest::newRow("GPX 1.1 type") << gpx11 << "GC11AB1" << "type" << "Traditional Cache";
        QTest::newRow("GPX 1.1 time") << gpx11 << "GC11AB1" << "created" << "2015-09-10 00:00";
        QTest::newRow("GPX 1.1 owner id") << gpx11 << "GC11AB1" << "ownerid" << "815";
        QTest::newRow("GPX 1.1 log") << gpx11 << "GC11AB1" << "log0.date" << "2019-03-30 18:00";
        // Where a url element comes before the link, the url's address is the one stored.
        QTest::newRow("url before link") << gpx11 << "GC11AB2" << "url"
                                         << "http://www.geocaching.com/seek/cache_details.aspx?wp=GC11AB2";
        // A cache with neither url nor link gets an empty url.
        QTest::newRow("no link, no address") << gpx11 << "GC11AB3" << "url" << "";
    }
    void storedAsTheFileMeansIt()
    {
        QFETCH(QString, file);
        QFETCH(QString, code);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        TestLibrary lib;
        RecordingCacheHost host;
        // The temporary from toUtf8 lives until the end of this statement, long enough for
        // dataFile to read the pointer.
        const auto result = lib.importFile(Format::Gpx, dataFile(file.toUtf8().constData()));
        QCOMPARE(result.status, ImportFrame::Result::Imported);
        const GeocacheRef c = lib.stored(code);
        QVERIFY(c);
        QCOMPARE(field(*c, key), expected);
    }

    // Ids beyond 2^31 stay whole in the library, and an export writes them
    // as they came.
    void bigIdsSurviveLibraryAndExport()
    {
        QTemporaryDir dir;
        const QString exported = dir.filePath(QStringLiteral("big.gpx"));
        {
            TestLibrary lib;
            RecordingCacheHost host;
            lib.importFile(Format::Gpx, dataFile("big_ids.gpx"));
            // SQLite's typeof reports the storage class; "integer" shows the owner id was stored
            // as an integer, not as text or a real.
            const RecordSet rs = lib.db().select(
                QStringLiteral("SELECT id, owner_id, typeof(owner_id) FROM geocaches WHERE gccode = 'GCBIG01'"));
            QCOMPARE(rs.asText(0, 0), QStringLiteral("5000000000"));
            QCOMPARE(rs.asText(0, 1), QStringLiteral("3000000000"));
            QCOMPARE(rs.asText(0, 2), QStringLiteral("integer"));
            ExportOptions options;
            // Set above the three logs of GCBIG01, which the reimport below expects back.
            options.logs = 10;
            QVERIFY(GpxWriter::writeFile(exported, {lib.stored(QStringLiteral("GCBIG01"))},
                                         GpxWriter::Naming::GcCode, options));
        }
        const QByteArray text = readData("big_ids.gpx");
        QFile f(exported);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray written = f.readAll();
        // Each attribute must be in the source file too, so a change to the data file cannot make
        // the check pass without testing anything.
        for (const QByteArray& attribute :
             {QByteArray("<groundspeak:cache id=\"5000000000\""), QByteArray("<groundspeak:owner id=\"3000000000\">"),
              QByteArray("<groundspeak:log id=\"2147483648\">"), QByteArray("<groundspeak:log id=\"4294967295\">"),
              QByteArray("<groundspeak:finder id=\"4294967295\">"), QByteArray("<groundspeak:finder id=\"2147483649\">")}) {
            QVERIFY2(text.contains(attribute), attribute.constData());
            QVERIFY2(written.contains(attribute), attribute.constData());
        }
        // 2147483647 belongs to one log only; exactly one match shows it was neither duplicated
        // nor lost on export.
        QCOMPARE(written.count("<groundspeak:log id=\"2147483647\">"), 1);
        TestLibrary again;
        RecordingCacheHost host;
        // Reading the export back checks that the written attributes parse to the same 64-bit
        // values, not just the same text.
        again.importFile(Format::Gpx, exported);
        const GeocacheRef back = again.stored(QStringLiteral("GCBIG01"));
        QVERIFY(back);
        QCOMPARE(back->id, Q_INT64_C(5000000000));
        QCOMPARE(back->ownerid, Q_INT64_C(3000000000));
        QCOMPARE(back->logs.size(), 3);
        QCOMPARE(back->logs[0].finderid, Q_INT64_C(4294967295));
        QCOMPARE(back->logs[1].id, Q_INT64_C(4294967295));
        QCOMPARE(back->logs[2].finderid, Q_INT64_C(12));
    }

    // A file of another library manager with negative log and finder ids
    // and a travel bug id above 2^32: through the import, the library and
    // an export, every id is written as the file gave it.
    void signedIdsSurviveLibraryAndExport()
    {
        QTemporaryDir dir;
        const QString exported = dir.filePath(QStringLiteral("signed.gpx"));
        {
            TestLibrary lib;
            RecordingCacheHost host;
            const auto result = lib.importFile(Format::Gpx, dataFile("negative_ids.gpx"));
            QCOMPARE(result.status, ImportFrame::Result::Imported);
            ExportOptions options;
            options.logs = 10;
            options.removeExtra = false;  // the travel bug is written
            QVERIFY(GpxWriter::writeFile(exported, {lib.stored(QStringLiteral("GCNEG01"))},
                                         GpxWriter::Naming::GcCode, options));
        }
        const QByteArray text = readData("negative_ids.gpx");
        QFile f(exported);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray written = f.readAll();
        // As above, every attribute is looked for in both files. The list covers the negative ids,
        // the largest 32-bit log id and the travel bug id above 2^32, which is written because
        // removeExtra is off.
        for (const QByteArray& attribute :
             {QByteArray("<groundspeak:log id=\"-2\">"), QByteArray("<groundspeak:finder id=\"-7\">"),
              QByteArray("<groundspeak:log id=\"2147483647\">"),
              QByteArray("<groundspeak:finder id=\"-2147483648\">"), QByteArray("<groundspeak:owner id=\"-5\">"),
              QByteArray("<groundspeak:travelbug id=\"5000000001\" ref=\"TBBIG01\">")}) {
            QVERIFY2(text.contains(attribute), attribute.constData());
            QVERIFY2(written.contains(attribute), attribute.constData());
        }
    }
};

TV_TEST(ForeignGpxTest)
#include "tst_foreigngpx.moc"
