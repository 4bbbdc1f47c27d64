#include "common/BlockPaths.h"
#include "common/TestRegistry.h"
#include "import/core/GpxReader.h"
#include "import/core/ImportBuffer.h"
#include "import/core/ImportText.h"
#include "platform/Database.h"
#include "platform/SqliteRows.h"
#include "records/Geocache.h"
#include "records/KnownUtf8.h"
#include "records/WallClock.h"

#include <QTest>

namespace {

QByteArray logElement(const QByteArray& text)
{
    return "<groundspeak:log id=\"1\"><groundspeak:date>2020-01-02T03:04:05</groundspeak:date>"
           "<groundspeak:type>Found it</groundspeak:type><groundspeak:finder id=\"2\">F</groundspeak:finder>"
           "<groundspeak:text encoded=\"False\">"
           + text + "</groundspeak:text></groundspeak:log>";
}

QByteArray gpxOf(const QByteArray& text)
{
    return "<gpx><wpt lat=\"47.1\" lon=\"8.2\"><name>GC1</name>"
           "<groundspeak:cache id=\"1\" available=\"True\" archived=\"False\">"
           "<groundspeak:name>N</groundspeak:name><groundspeak:difficulty>1</groundspeak:difficulty>"
           "<groundspeak:terrain>2</groundspeak:terrain>"
           "<groundspeak:short_description html=\"False\">"
           + text + "</groundspeak:short_description><groundspeak:long_description html=\"True\">" + text
           + "</groundspeak:long_description><groundspeak:encoded_hints>" + text
           + "</groundspeak:encoded_hints><groundspeak:logs>" + logElement(text) + logElement("second " + text)
           + "</groundspeak:logs></groundspeak:cache></wpt></gpx>";
}

// A record's cells as the engine would get them.
QList<QByteArray> cells(const DatabaseRecord& r)
{
    QList<QByteArray> out;
    for (int i = 0; i < r.count(); ++i) {
        const QVariant v = r.value(i);
        out << r.columnName(i).toUtf8() + '='
                   + (v.typeId() == qMetaTypeId<Utf8Text>() ? static_cast<const Utf8Text*>(v.constData())->bytes
                                                             : v.toString().toUtf8());
    }
    return out;
}

struct Filled {
    ImportBuffer text;  // the bytes known points into
    Geocache cache;
    KnownCacheTexts known;
};

// Reads the one waypoint of the text into filled, with or without known.
void fillFrom(const QByteArray& gpx, Filled& filled, bool withKnown)
{
    filled.text.assign(gpx);
    ImportText::prepare(filled.text);
    GpxReader::Scanner scanner(TagScan::Bytes(filled.text.data(), filled.text.size()));
    GpxReader::Waypoint wp;
    QVERIFY(scanner.next(wp));
    const QDateTime now = WallClock::at(QDate(2026, 1, 2), QTime(3, 4));
    GpxReader::fill(filled.cache, wp, GpxReader::New, &now, withKnown ? &filled.known : nullptr);
}

}  // namespace

class KnownUtf8Test : public QObject {
    Q_OBJECT
private slots:
    void initTestCase_data() { BlockPaths::addRows(); }
    void init() { BlockPaths::use(); }

    // The row of a cache read with its texts' bytes kept is the row of the
    // same cache read without them, byte for byte; the bytes are taken where
    // they are exactly the text's UTF-8 and passed over where they are not.
    void rowIsTheSameWithKnownBytes_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("description");  // whether the bytes are taken
        QTest::addColumn<bool>("log");
        QTest::newRow("ASCII") << QByteArray("plain words") << true << true;
        QTest::newRow("multi-byte") << QByteArray("Z\xc3\xbcrich \xe6\x9d\xb1\xe4\xba\xac \xf0\x9f\x98\x80") << true
                                    << true;
        QTest::newRow("entities") << QByteArray("&amp;lt;b&amp;gt; Tom &amp;amp; Jerry &amp;quot;x&amp;quot;") << true
                                  << true;
        // "ſ" folds to "s" in the text's comparison: the description's bytes
        // leave it open (the log text is not cleaned).
        QTest::newRow("long s in a name") << QByteArray("&amp;apo\xc5\xbf; x") << false << true;
        QTest::newRow("CDATA") << QByteArray("<![CDATA[a &amp; b]]> c") << false << false;
        // A file that is no UTF-8 is converted whole before it is read: its
        // pieces are then the texts' UTF-8.
        QTest::newRow("windows-1252") << QByteArray("caf\xe9 \x93quoted\x94") << true << true;
        QTest::newRow("control byte") << QByteArray("a\x01 b") << false << false;
        const QByteArray longText = QByteArray(32766, 'x') + "\xc3\xa9\xc3\xa9 end";
        QTest::newRow("log text cut at a whole character") << longText << true << true;
    }
    void rowIsTheSameWithKnownBytes()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, description);
        QFETCH(bool, log);
        const QByteArray gpx = gpxOf(text);
        Filled with;
        Filled without;
        fillFrom(gpx, with, true);
        fillFrom(gpx, without, false);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(with.cache.longdescription, without.cache.longdescription);
        QCOMPARE(with.cache.logs.size(), 2);
        QCOMPARE(without.cache.logs.size(), 2);
        QCOMPARE(with.cache.logs.at(0).comment, without.cache.logs.at(0).comment);
        QCOMPARE(cells(with.cache.write(&with.known)), cells(without.cache.write()));
        QCOMPARE(!with.known.longDescription.of(with.cache.longdescription).isNull(), description);
        QCOMPARE(!with.known.logComment(0, with.cache.logs.at(0).comment).isNull(), log);
    }

    // A field changed after the reading is written as it is now, whether
    // changed in place or given another text.
    void changedFieldsAreWrittenAsTheyAre()
    {
        Filled with;
        fillFrom(gpxOf("some words"), with, true);
        if (QTest::currentTestFailed())
            return;
        Geocache& g = with.cache;
        QCOMPARE(g.longdescription, QStringLiteral("some words"));
        QCOMPARE(g.logs.size(), 2);
        g.longdescription[0] = u'S';
        g.hint = QStringLiteral("another hint");
        g.logs[0].comment.append(u'!');
        g.logs[1].comment.chop(1);
        QCOMPARE(cells(g.write(&with.known)), cells(g.write()));
        QCOMPARE(g.longdescription, QStringLiteral("Some words"));
    }
};

TV_TEST(KnownUtf8Test)
#include "tst_knownutf8.moc"
