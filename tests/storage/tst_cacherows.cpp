/*
 * Tests how caches are stored as rows of the geocaches table and read back, using a fresh library
 * file in a temporary directory for each test. Most tests go through CacheRows: the Base64 text
 * columns, the log blob with its 16-bit counted logs and a trailing section of whole ids, the
 * comma-wrapped list membership text, and rows read for the list whose details load later. A few
 * tests use the free functions findCache and updateCache. Each test runs between init, which
 * installs a recording notifier and creates the database, and cleanup, which requires that no
 * message was recorded and then takes everything down in reverse order.
 */
#include "common/TestRegistry.h"
#include "platform/Base64.h"
#include "platform/Database.h"
#include "platform/Notifier.h"
#include "records/CacheHost.h"
#include "records/Global_variables.h"
#include "records/WallClock.h"
#include "storage/CacheRows.h"

#include <QDataStream>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A cache host that records every cache handed to queueForDetails, so a test can check which reads
// asked for details; its other hooks do nothing.
class QueueHost : public CacheHost {
public:
    void queueForDetails(const GeocacheRef& cache) override { queued << cache; }
    void updateRowOf(const Geocache*) override {}
    void startLookup(const GeocacheRef&) override {}
    QList<GeocacheRef> queued;
};

// A wall-clock time as the program holds one, whatever the machine's zone.
QDateTime at(int y, int mo, int d, int h, int mi, int s)
{
    // Goes through WallClock so the expected times match the way rows are written and read,
    // independent of the test machine's time zone.
    return WallClock::at(QDate(y, mo, d), QTime(h, mi, s));
}

// A log as a reader of the blob's first layout sees it: the count, then
// exactly that many logs, big-endian, strings as a 16-bit count and UTF-8.
struct PlainLog {
    qint32 id = 0;
    QString type;
    QString name;
    qint32 finderid = 0;
    QString comment;
    double seconds = 0;
};

// Reads a decoded log blob the way a reader that knows only the 16-bit counted logs would, and
// reports in end where it stopped. The leading value is taken as the index of the last log, so the
// loop runs from 0 to last inclusive: 0 means one log and -1 (ff ff) means none.
QList<PlainLog> plainRead(const QByteArray& blob, qsizetype* end)
{
    // QDataStream is big-endian by default, which matches the blob's layout.
    QDataStream in(blob);
    const auto text = [&in] {
        qint16 n = 0;
        in >> n;
        // A negative length reads as an empty string rather than an invalid allocation size.
        QByteArray bytes(qMax<qint16>(n, 0), Qt::Uninitialized);
        in.readRawData(bytes.data(), bytes.size());
        return QString::fromUtf8(bytes);
    };
    qint16 last = 0;
    in >> last;
    QList<PlainLog> logs;
    // Stops at the first stream error, so a damaged blob cannot make the loop run past its data.
    for (int k = 0; k <= last && in.status() == QDataStream::Ok; ++k) {
        PlainLog log;
        in >> log.id;
        log.type = text();
        log.name = text();
        in >> log.finderid;
        log.comment = text();
        in >> log.seconds;
        logs << log;
    }
    *end = in.device()->pos();
    // Any read error discards every log, so callers can compare sizes and get no partial result.
    return in.status() == QDataStream::Ok ? logs : QList<PlainLog>();
}

// Builds a cache whose every stored field is set to something a plain encoding could break. That
// includes quotes in the name and owner, non-ASCII text, and a long description of more than 57
// bytes so its Base64 must wrap. It also has two logs: one with negative ids and a 40000-character
// comment, the other with an empty name. The travel bug id needs more than 32 bits, and the cache
// is in two lists.
GeocacheRef fullCache(const QString& code = QStringLiteral("GC1A2B3"))
{
    auto g = std::make_shared<Geocache>(QString::fromUtf8("Schöne Aussicht \"quoted\""), code, 2, 1.5, 3.5);
    g->type = QStringLiteral("Traditional Cache");
    g->owner = QStringLiteral("Owner O'Brien");
    g->ownerid = 123456;
    g->latitude = 47.3769;
    g->longitude = -8.5417;
    g->setFound(true);
    g->foundDate = at(2022, 5, 6, 7, 8, 9);
    g->elevation = 432.5;
    g->shortdescription = QString::fromUtf8("<b>Kurz</b> – ümlaut");
    g->longdescription = QString(500, QLatin1Char('x')) + QString::fromUtf8(" 中文 ") + QString(300, QLatin1Char('y'));
    g->hint = QStringLiteral("under the [big rock]");
    g->URL = QStringLiteral("http://example.org/seek/cache_details.aspx?wp=GC1A2B3");
    g->state = QStringLiteral("Zürich");
    g->country = QStringLiteral("Switzerland");
    g->created = at(2004, 1, 2, 3, 4, 5);
    g->placedby = QStringLiteral("Placer");
    g->id = 98765;
    g->available = true;
    g->archived = false;
    g->notes = QStringLiteral("my notes\nline 2");
    UserLog a;
    a.id = 1;
    a.type = QStringLiteral("Found it");
    a.name = QStringLiteral("finder");
    a.finderid = 77;
    a.comment = QString::fromUtf8("TFTC – schön");
    a.theDate = at(2021, 12, 24, 18, 0, 0);
    UserLog b;
    b.id = -2;  // other programs' logs hold negative ids
    b.type = QStringLiteral("Didn't find it");
    b.name = QString();
    b.finderid = -7;
    b.comment = QString(40000, QLatin1Char('c'));  // longer than a stored string may be
    b.theDate = at(1999, 1, 1, 0, 0, 1);
    g->logs = {a, b};
    TravelBug bug;
    bug.id = Q_INT64_C(5000000001);  // 64-bit, like the library's other ids
    bug.name = QStringLiteral("Bug");
    bug.reference = QStringLiteral("TB12345");
    g->theTravelBug = bug;
    g->cacheList = {QStringLiteral("0"), QStringLiteral("3")};
    return g;
}

// Compares every field that a row stores, using QCOMPARE, so the first mismatch fails the calling
// test.
void compareCaches(const Geocache& got, const Geocache& want)
{
    QCOMPARE(got.name, want.name);
    QCOMPARE(got.gccode, want.gccode);
    QCOMPARE(got.type, want.type);
    QCOMPARE(got.owner, want.owner);
    QCOMPARE(got.ownerid, want.ownerid);
    QCOMPARE(got.longitude, want.longitude);
    QCOMPARE(got.latitude, want.latitude);
    QCOMPARE(got.getFound(), want.getFound());
    QCOMPARE(got.size, want.size);
    QCOMPARE(got.difficulty, want.difficulty);
    QCOMPARE(got.terrain, want.terrain);
    QCOMPARE(got.elevation, want.elevation);
    QCOMPARE(got.shortdescription, want.shortdescription);
    QCOMPARE(got.longdescription, want.longdescription);
    QCOMPARE(got.hint, want.hint);
    QCOMPARE(got.URL, want.URL);
    QCOMPARE(got.state, want.state);
    QCOMPARE(got.country, want.country);
    QCOMPARE(got.created, want.created);
    QCOMPARE(got.placedby, want.placedby);
    QCOMPARE(got.id, want.id);
    QCOMPARE(got.available, want.available);
    QCOMPARE(got.archived, want.archived);
    // The found date is stored only while the cache is found, so an unfound cache is expected to
    // read back with an invalid date.
    QCOMPARE(got.foundDate, want.getFound() ? want.foundDate : QDateTime());
    QCOMPARE(got.notes, want.notes);
    QCOMPARE(got.logs.size(), want.logs.size());
    for (int i = 0; i < got.logs.size(); ++i) {
        QCOMPARE(got.logs[i].id, want.logs[i].id);
        QCOMPARE(got.logs[i].type, want.logs[i].type);
        QCOMPARE(got.logs[i].name, want.logs[i].name);
        QCOMPARE(got.logs[i].finderid, want.logs[i].finderid);
        // A comment longer than 32767 is cut when stored, so it cannot match in full; the cut
        // length is checked separately.
        if (want.logs[i].comment.size() <= 32767)
            QCOMPARE(got.logs[i].comment, want.logs[i].comment);
        QCOMPARE(got.logs[i].theDate, want.logs[i].theDate);
    }
    QCOMPARE(got.theTravelBug.has_value(), want.theTravelBug.has_value());
    if (want.theTravelBug) {
        QCOMPARE(got.theTravelBug->id, want.theTravelBug->id);
        QCOMPARE(got.theTravelBug->name, want.theTravelBug->name);
        QCOMPARE(got.theTravelBug->reference, want.theTravelBug->reference);
    }
    QCOMPARE(got.cacheList, want.cacheList);
}

// Reads the record set's current row into a new cache.
GeocacheRef readFirst(const RecordSet& rs)
{
    auto g = std::make_shared<Geocache>();
    g->read(rs);
    return g;
}

// Renders every row, rowid included, as text, so a test can prove that a call left the table
// exactly as it was.
QString tableDump()
{
    const RecordSet rs = Global_variables::theDatabase->select("SELECT rowid, * FROM geocaches ORDER BY rowid");
    QString out;
    for (int row = 0; row < rs.rowCount(); ++row) {
        for (int c = 0; c < rs.columnCount(); ++c)
            out += rs.asText(row, c) + '|';
        out += '\n';
    }
    return out;
}

}  // namespace

// Each slot gets a new temporary library through init and has it removed by cleanup, so no test
// sees another's rows.
class CacheRowsTest : public QObject {
    Q_OBJECT

    QTemporaryDir* m_dir = nullptr;
    RecordingNotifier m_notes;

    Database& db() { return *Global_variables::theDatabase; }

    // Stores the cache through its write() mapping, the same row form that the readers below
    // expect.
    void insert(const GeocacheRef& g) { QVERIFY(db().insertRecord("geocaches", g->write())); }

private slots:
    void init()
    {
        m_dir = new QTemporaryDir;
        // The notifier is cleared for each test, because cleanup requires that nothing was
        // reported during it.
        m_notes = RecordingNotifier();
        Notifier::install(&m_notes);
        Global_variables::createDatabase(m_dir->filePath("Lib.rsd"));
        QVERIFY(Global_variables::theDatabase->isConnected());
    }

    void cleanup()
    {
        // Any message from the notifier during a test fails it, so a silent failure path would
        // still be caught.
        QCOMPARE(m_notes.messages, QStringList());
        CacheHost::install(nullptr);
        // The database is released before the temporary directory holding its file is deleted.
        Global_variables::theDatabase.reset();
        Notifier::install(nullptr);
        delete m_dir;
    }

    void cacheSurvivesWriteAndRead()
    {
        const GeocacheRef g = fullCache();
        insert(g);
        const GeocacheRef back = readFirst(db().select("SELECT * FROM geocaches"));
        compareCaches(*back, *g);
        // The 40000-character comment comes back as exactly 32767 UTF-8 bytes and still decodes as
        // text.
        QCOMPARE(back->logs[1].comment.toUtf8().size(), 32767);  // cut, still readable
        QVERIFY(back->infoLoaded);
        QVERIFY(!back->detailsPending());

        // Through findCache the row also gives its rowid.
        const RecordSet found = findCache("GC1A2B3");
        QCOMPARE(found.rowCount(), 1);
        const GeocacheRef viaFind = readFirst(found);
        compareCaches(*viaFind, *g);
        QVERIFY(viaFind->rowid() > 0);
    }

    void rowEncodings()
    {
        const GeocacheRef g = fullCache();
        g->setFound(false);
        // The in-memory date differs from anything stored, to show that the row holds null instead
        // while found is 0.
        g->foundDate = at(2020, 1, 1, 0, 0, 0);  // kept in memory, not stored while not found
        insert(g);
        const RecordSet rs = db().select("SELECT * FROM geocaches");
        QCOMPARE(rs.asText("cachelist"), QStringLiteral(",0,3,"));
        QVERIFY(rs.isNull("founddate"));
        QCOMPARE(rs.asInt("found"), 0);
        QCOMPARE(rs.asDouble("size"), 2.0);
        QCOMPARE(Base64::decodeText(rs.asText("shortdescription")), g->shortdescription);
        const QString longText = rs.asText("longdescription");
        QVERIFY(longText.contains("\r\n"));
        // Base64 text is broken into 76-character lines: 57 bytes of UTF-8 make exactly 76
        // characters, and the long description is far longer than that.
        QCOMPARE(longText.indexOf("\r\n"), 76);
        QCOMPARE(rs.asText("url"), Base64::encodeText(g->URL));
        // Notes are the one text column here stored as plain text; URL and the descriptions hold
        // Base64.
        QCOMPARE(rs.asText("notes"), g->notes);  // not encoded
    }

    // The encoded columns hold the Base64 of the text's UTF-8 (a lone
    // surrogate as '?'), and the row reads back as that UTF-8 says.
    void encodedTextsRoundTrip_data()
    {
        QTest::addColumn<QString>("text");
        const auto units = [](std::initializer_list<char16_t> list) {
            return QString(reinterpret_cast<const QChar*>(list.begin()), qsizetype(list.size()));
        };
        QTest::newRow("empty") << QString();
        // 54 bytes encode to 72 characters and 57 to exactly 76, one full line. 58 bytes need 80
        // characters, so a line break has to appear.
        QTest::newRow("ASCII, one group short of a line") << QString(54, 'a');
        QTest::newRow("ASCII, a line") << QString(57, 'b');
        QTest::newRow("ASCII, a line and a byte") << QString(58, 'c');
        QTest::newRow("control bytes") << units({0x01, 0x09, 0x0D, 0x0A, 0x1F, 0x7F, 'x'});
        QTest::newRow("two bytes") << QString::fromUtf8("Mühle Ødegaard Kraków naïve").repeated(5);
        QTest::newRow("three bytes") << QString::fromUtf8("東京 – €").repeated(9);
        QTest::newRow("four bytes") << QString::fromUtf8("🦆 𝄞 ").repeated(11);
        // Lone surrogates have no UTF-8 form; the expected read value is what QString's UTF-8
        // round trip makes of them.
        QTest::newRow("lone surrogates") << units({'a', 0xD800, 'b', 0xDC00, 0xDBFF, 0xDBFF, 0xDFFF, 0xD83E});
        QTest::newRow("mixed, several lines") << QString::fromUtf8("<p>café &amp; Straße 東京 🦆</p>\n").repeated(20);
    }

    void encodedTextsRoundTrip()
    {
        QFETCH(QString, text);
        auto g = std::make_shared<Geocache>(QStringLiteral("n"), QStringLiteral("GC9"), 0, 0, 0);
        // The same text goes into every encoded column and into each string of two logs, so one
        // data row exercises all the encoders.
        g->shortdescription = g->longdescription = g->hint = g->URL = text;
        UserLog log;
        log.type = log.name = log.comment = text;
        g->logs = {log, log};
        insert(g);
        const RecordSet rs = db().select("SELECT * FROM geocaches");
        for (const char* column : {"shortdescription", "longdescription", "hint", "url"})
            QCOMPARE(rs.asText(column), Base64::encodeText(text));
        QCOMPARE(CacheRows::decodeLogs(rs.asText("logs")).size(), 2);

        // The expected value is the text after a UTF-8 round trip. It equals the input except
        // where it holds lone surrogates.
        const QString read = QString::fromUtf8(text.toUtf8());
        const GeocacheRef back = readFirst(rs);
        QCOMPARE(back->shortdescription, read);
        QCOMPARE(back->longdescription, read);
        QCOMPARE(back->hint, read);
        QCOMPARE(back->URL, read);
        QCOMPARE(back->logs.size(), 2);
        QCOMPARE(back->logs[1].type, read);
        QCOMPARE(back->logs[1].name, read);
        QCOMPARE(back->logs[1].comment, read);
    }

    void cacheWithoutLogsTravelBugOrLists()
    {
        auto g = std::make_shared<Geocache>(QStringLiteral("n"), QStringLiteral("GC2"), 0, 0, 0);
        insert(g);
        const RecordSet rs = db().select("SELECT * FROM geocaches");
        // An empty log list is stored as the 16-bit last index -1, which is ff ff in two bytes.
        QCOMPARE(rs.asText("logs"), QStringLiteral("//8="));
        QCOMPARE(Base64::decode(rs.asText("logs")), QByteArray("\xff\xff", 2));
        QVERIFY(rs.isNull("travelbugid"));
        QVERIFY(rs.isNull("travelbugref"));
        // An empty list membership is a single comma, not an empty string.
        QCOMPARE(rs.asText("cachelist"), QStringLiteral(","));
        const GeocacheRef back = readFirst(rs);
        QVERIFY(back->logs.isEmpty());
        QVERIFY(!back->theTravelBug);
        QVERIFY(back->cacheList.isEmpty());
    }

    void logBlobLayout()
    {
        UserLog log;
        log.id = 7;
        log.type = QStringLiteral("Found it");
        log.name = QStringLiteral("abc");
        log.finderid = 9;
        const QByteArray blob = CacheRows::logBlob({log});
        // The size is 2 for the count, 4 for the id, and 2 + 8 for "Found it". The name adds 2 + 3
        // for "abc", the finder id 4, and the empty comment 2. The date adds 8, for 35 bytes in
        // all.
        QCOMPARE(blob.size(), 35);
        // Last index 0, meaning one log, followed by id 7.
        QCOMPARE(blob.left(6).toHex(), QByteArray("000000000007"));
        QCOMPARE(blob.right(8), QByteArray(8, '\0'));  // no date: 0 seconds
        const QList<UserLog> back = CacheRows::readLogBlob(blob);
        QCOMPARE(back.size(), 1);
        QVERIFY(back[0].theDate.isValid());
        // An unset date is written as 0 seconds and reads back as a valid time at the epoch, not
        // as an invalid date.
        QCOMPARE(back[0].theDate.toMSecsSinceEpoch(), qint64(0));
        QCOMPARE(back[0].name, QStringLiteral("abc"));

        // The date is seconds since 1970 UTC.
        log.theDate = QDateTime(QDate(1970, 1, 2), QTime(0, 0), Qt::UTC);
        const QByteArray dated = CacheRows::logBlob({log});
        QCOMPARE(dated.right(8).toHex(), QByteArray("40f5180000000000"));  // 86400.0
    }

    // The id fields are signed 32-bit and hold an id beyond their range as
    // its nearer end; every id comes back whole.
    void logBlobIds_data()
    {
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QByteArray>("field");
        QTest::newRow("-2") << Q_INT64_C(-2) << QByteArray("fffffffe");
        QTest::newRow("-7") << Q_INT64_C(-7) << QByteArray("fffffff9");
        QTest::newRow("-2^31") << Q_INT64_C(-2147483648) << QByteArray("80000000");
        QTest::newRow("2^31 - 1") << Q_INT64_C(2147483647) << QByteArray("7fffffff");
        QTest::newRow("2^31") << Q_INT64_C(2147483648) << QByteArray("7fffffff");
        QTest::newRow("2^32 - 2") << Q_INT64_C(4294967294) << QByteArray("7fffffff");
        QTest::newRow("below -2^31") << Q_INT64_C(-5000000000) << QByteArray("80000000");
    }
    void logBlobIds()
    {
        QFETCH(qint64, id);
        QFETCH(QByteArray, field);
        UserLog log;
        log.id = id;
        log.finderid = id;
        const QByteArray blob = CacheRows::logBlob({log});
        // The id sits right after the 2-byte count. The finder id follows it after two empty
        // strings, which are just their 2-byte zero lengths.
        QCOMPARE(blob.mid(2, 4).toHex(), field);
        QCOMPARE(blob.mid(2 + 4 + 2 + 2, 4).toHex(), field);
        const QList<UserLog> read = CacheRows::readLogBlob(blob);
        QCOMPARE(read.size(), 1);
        QCOMPARE(read[0].id, id);
        QCOMPARE(read[0].finderid, id);
    }

    // Ids of other programs' files, stored and read back through the row:
    // whole for this program, and a reader that knows only the counted
    // logs reads every log, with the 32-bit fields, and stops before the
    // whole ids.
    void wholeIdsPassPlainReaders()
    {
        // The ids include values beyond the signed 32-bit range and both edges of it. Each log's
        // finder id is the next log's id, so id and finder id differ in every log.
        const QList<qint64> ids = {Q_INT64_C(2879926257), Q_INT64_C(4235994636), -2, 0,
                                   Q_INT64_C(2147483647), Q_INT64_C(2147483648)};
        const GeocacheRef g = fullCache();
        g->logs.clear();
        for (int i = 0; i < ids.size(); ++i) {
            UserLog log;
            log.id = ids[i];
            log.finderid = ids[(i + 1) % ids.size()];
            log.type = QStringLiteral("Found it");
            log.name = QStringLiteral("finder %1").arg(i);
            log.comment = QString::fromUtf8("Danke – %1").arg(i);
            log.theDate = at(2020, 1 + i, 2, 3, 4, 5);
            g->logs << log;
        }
        insert(g);
        const RecordSet rs = db().select("SELECT * FROM geocaches");
        const GeocacheRef back = readFirst(rs);
        QCOMPARE(back->logs.size(), ids.size());
        const QByteArray blob = Base64::decode(rs.asText("logs"));
        qsizetype end = 0;
        const QList<PlainLog> plain = plainRead(blob, &end);
        QCOMPARE(plain.size(), ids.size());
        // A reader of the counted logs alone stops exactly at the tag that opens the whole-id
        // section.
        QCOMPARE(blob.mid(end, 4), QByteArray("TVid"));
        const auto field = [](qint64 id) {
            // What a 32-bit field is expected to hold: the id clamped to the nearer end of the
            // signed 32-bit range.
            return qint32(std::clamp<qint64>(id, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
        };
        for (int i = 0; i < ids.size(); ++i) {
            const UserLog& log = g->logs.at(i);
            QCOMPARE(back->logs[i].id, log.id);
            QCOMPARE(back->logs[i].finderid, log.finderid);
            QCOMPARE(plain[i].id, field(log.id));
            QCOMPARE(plain[i].finderid, field(log.finderid));
            QCOMPARE(plain[i].type, log.type);
            QCOMPARE(plain[i].name, log.name);
            QCOMPARE(plain[i].comment, log.comment);
            QCOMPARE(plain[i].seconds, WallClock::seconds(log.theDate));
        }
    }

    // A blob whose ids all fit is the counted logs and nothing more, as
    // blobs have always been, and such a blob reads as it did.
    void blobsOfFittingIdsKeepTheirLayout()
    {
        QByteArray plain;
        QDataStream out(&plain, QIODevice::WriteOnly);
        // A last index of 2 means three logs.
        out << qint16(2);
        const qint32 ids[] = {7, -2, 2147483647};
        for (qint32 id : ids) {
            out << id << qint16(4);
            out.writeRawData("Note", 4);
            out << qint16(3);
            out.writeRawData("abc", 3);
            // Each log has finder id -id and an empty comment, and its date is one day in seconds.
            out << qint32(-id) << qint16(0) << double(86400);
        }
        QList<UserLog> logs = CacheRows::readLogBlob(plain);
        QCOMPARE(logs.size(), 3);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(logs[i].id, qint64(ids[i]));
            QCOMPARE(logs[i].finderid, -qint64(ids[i]));
            QCOMPARE(logs[i].name, QStringLiteral("abc"));
        }
        // Rewriting these logs must give back the same bytes, with no whole-id section appended,
        // because every id fits.
        QCOMPARE(CacheRows::logBlob(logs), plain);
    }

    // A damaged section of whole ids: the 32-bit fields stand.
    void damagedWholeIds_data()
    {
        QTest::addColumn<QByteArray>("blob");
        QTest::addColumn<qint64>("id");
        UserLog a;
        // Both ids of log a exceed 32 bits, so the blob gets a whole-id section; log b's id fits.
        a.id = Q_INT64_C(2879926257);
        a.finderid = Q_INT64_C(4235994636);
        UserLog b;
        b.id = -2;
        const QByteArray good = CacheRows::logBlob({a, b});
        // Offsets below are relative to the tag. The tag is 4 bytes, then 2 bytes changed by
        // "other version", then a 4-byte length at offset 6, then the first whole id at offset 10.
        const qsizetype at = good.indexOf("TVid");
        const auto changed = [&](qsizetype offset, const QByteArray& bytes) {
            return QByteArray(good).replace(at + offset, bytes.size(), bytes);
        };
        // The expected id is the whole one only when the section is intact. Otherwise it is
        // 2147483647, the clamped value from the 32-bit field.
        QTest::newRow("whole") << good << a.id;
        QTest::newRow("more after it") << good + QByteArray("junk") << a.id;
        QTest::newRow("other tag") << changed(0, "TVix") << Q_INT64_C(2147483647);
        QTest::newRow("other version") << changed(4, QByteArray::fromHex("0002")) << Q_INT64_C(2147483647);
        QTest::newRow("length of one log") << changed(6, QByteArray::fromHex("00000010")) << Q_INT64_C(2147483647);
        QTest::newRow("negative length") << changed(6, QByteArray::fromHex("ffffffe0")) << Q_INT64_C(2147483647);
        QTest::newRow("cut short") << good.left(good.size() - 3) << Q_INT64_C(2147483647);
        QTest::newRow("tag only") << good.left(at + 4) << Q_INT64_C(2147483647);
        QTest::newRow("cut in the tag") << good.left(at + 2) << Q_INT64_C(2147483647);
        // A whole id of 5 disagrees with its 32-bit field, which holds 7fffffff. The test expects
        // the section to be ignored.
        QTest::newRow("id against its field") << changed(10, QByteArray::fromHex("0000000000000005"))
                                              << Q_INT64_C(2147483647);
    }
    void damagedWholeIds()
    {
        QFETCH(QByteArray, blob);
        QFETCH(qint64, id);
        const QList<UserLog> logs = CacheRows::readLogBlob(blob);
        QCOMPARE(logs.size(), 2);
        QCOMPARE(logs[0].id, id);
        // When the section is dropped, the finder id also falls back to its clamped field, which
        // happens to be the same 2147483647.
        QCOMPARE(logs[0].finderid, id == Q_INT64_C(2147483647) ? id : Q_INT64_C(4235994636));
        QCOMPARE(logs[1].id, Q_INT64_C(-2));
    }

    // The travel bug of a listed row keeps its whole id.
    void listedTravelBugIdStaysWhole()
    {
        CacheRows::ListedFields f;
        f.gccode = QStringLiteral("GC1");
        f.difficulty = 1;
        f.travelBugId = Q_INT64_C(5000000001);
        f.travelBugReference = QStringLiteral("TB1");
        // makeListed takes its travel bug id from the listed fields as a 64-bit value, here
        // 5000000001, without narrowing it.
        const GeocacheRef g = CacheRows::makeListed(f, {});
        QVERIFY(g->theTravelBug);
        QCOMPARE(g->theTravelBug->id, Q_INT64_C(5000000001));
    }

    void damagedLogBlobs_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("logs");
        UserLog log;
        log.type = QStringLiteral("Note");
        const QByteArray two = CacheRows::logBlob({log, log});
        QTest::newRow("empty") << QString() << 0;
        QTest::newRow("not Base64") << QStringLiteral("%%%% !!") << 0;
        // A blob cut inside the second log keeps the first one, which was read completely.
        QTest::newRow("cut in the second log") << Base64::encode(two.left(two.size() - 3)) << 1;
        // The count is raised to 32767, but the two real logs are still read before the data runs
        // out.
        QTest::newRow("count too high") << Base64::encode(QByteArray("\x7f\xff", 2) + two.mid(2)) << 2;
        QTest::newRow("negative count") << Base64::encode(QByteArray("\x80\x00", 2)) << 0;
        // Last index 0, id 1, then a string length of -1; the test expects no logs at all from
        // this.
        QTest::newRow("negative string length") << Base64::encode(QByteArray::fromHex("0000 00000001 ffff")) << 0;
    }

    void damagedLogBlobs()
    {
        QFETCH(QString, stored);
        QFETCH(int, logs);
        QCOMPARE(CacheRows::decodeLogs(stored).size(), logs);
    }

    void tooManyLogsKeepTheBlobReadable()
    {
        // The 16-bit last index can reach at most 32767, so 32770 logs are written as indices 0 to
        // 32767. That is 32768 logs, and the last id kept is 32767.
        QList<UserLog> logs(32770);
        for (int i = 0; i < logs.size(); ++i)
            logs[i].id = i;
        const QList<UserLog> back = CacheRows::readLogBlob(CacheRows::logBlob(logs));
        QCOMPARE(back.size(), 32768);
        QCOMPARE(back.last().id, 32767);
    }

    void listMembershipText_data()
    {
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QString>("text");
        // Each id is wrapped in commas on both sides, so a search for ",3," cannot also match 13.
        QTest::newRow("two lists") << QStringList({"0", "3"}) << ",0,3,";
        QTest::newRow("none") << QStringList() << ",";
        QTest::newRow("one") << QStringList({"12"}) << ",12,";
    }

    void listMembershipText()
    {
        QFETCH(QStringList, ids);
        QFETCH(QString, text);
        QCOMPARE(CacheRows::listMembershipText(ids), text);
        QCOMPARE(CacheRows::parseListMembership(text), ids);
    }

    void listMembershipParsing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("empty text") << "" << QStringList();
        QTest::newRow("one comma") << "5," << QStringList();
        // Only items with a comma on both sides count: "1,2," yields just "2" and ",1,2" yields
        // just "1".
        QTest::newRow("no leading comma") << "1,2," << QStringList({"2"});
        QTest::newRow("no trailing comma") << ",1,2" << QStringList({"1"});
    }

    void listMembershipParsing()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, ids);
        QCOMPARE(CacheRows::parseListMembership(text), ids);
    }

    void travelBugWithIdZeroReadsAsNone()
    {
        const GeocacheRef g = fullCache();
        // An id of 0 is treated as no travel bug, even though a reference and name are stored.
        g->theTravelBug->id = 0;
        insert(g);
        QVERIFY(!readFirst(db().select("SELECT * FROM geocaches"))->theTravelBug);
    }

    void caseOfColumnNamesDoesNotMatter()
    {
        insert(fullCache());
        // The selected names use mixed case and an alias, and the found date and travel bug
        // columns are included. Reading must locate columns regardless of case.
        const RecordSet rs = db().select("SELECT GCCODE, Name, URL AS Url, FoundDate, travelBugId, "
                                         "TRAVELBUGREF, travelbugname FROM geocaches");
        const GeocacheRef g = readFirst(rs);
        QCOMPARE(g->gccode, QStringLiteral("GC1A2B3"));
        QCOMPARE(g->URL, fullCache()->URL);
        QCOMPARE(g->foundDate, at(2022, 5, 6, 7, 8, 9));
        QCOMPARE(g->theTravelBug->reference, QStringLiteral("TB12345"));
    }

    void cachesWithoutDetailsAreQueued_data()
    {
        QTest::addColumn<double>("difficulty");
        QTest::addColumn<double>("terrain");
        QTest::addColumn<bool>("infoLoaded");
        // Details are queued only when both difficulty and terrain are 0; either one being
        // non-zero marks the info as loaded.
        QTest::newRow("both 0") << 0.0 << 0.0 << false;
        QTest::newRow("difficulty only") << 1.5 << 0.0 << true;
        QTest::newRow("terrain only") << 0.0 << 2.0 << true;
    }

    void cachesWithoutDetailsAreQueued()
    {
        QFETCH(double, difficulty);
        QFETCH(double, terrain);
        QFETCH(bool, infoLoaded);
        QueueHost host;
        CacheHost::install(&host);
        insert(std::make_shared<Geocache>("n", "GC5", 1, difficulty, terrain));
        // The check is repeated for a full row and for the reduced list columns, so both read
        // paths queue the same way.
        for (const QString& sql : {QStringLiteral("SELECT * FROM geocaches"),
                                   "SELECT " + CacheRows::listColumns + " FROM geocaches"}) {
            host.queued.clear();
            const GeocacheRef g = readFirst(db().select(sql));
            QCOMPARE(g->infoLoaded, infoLoaded);
            QCOMPARE(host.queued, infoLoaded ? QList<GeocacheRef>() : QList<GeocacheRef>({g}));
        }
    }

    // Two rows share the code GC77. updateCache must rewrite only the one with the lower rowid,
    // leaving the second GC77 row and the GC78 row untouched.
    void updateCacheRewritesOnlyTheFirstRowOfItsCode()
    {
        const GeocacheRef first = fullCache("GC77");
        const GeocacheRef second = fullCache("GC77");
        second->name = QStringLiteral("second");
        const GeocacheRef other = fullCache("GC78");
        insert(first);
        insert(second);
        insert(other);

        const GeocacheRef changed = fullCache("GC77");
        changed->name = QStringLiteral("changed");
        changed->setFound(false);
        changed->notes = QStringLiteral("new notes");
        changed->cacheList = {QStringLiteral("9")};
        // The changed cache also drops a log, loses found, and gets new notes and lists. This
        // shows the whole row is rewritten, not just the name.
        changed->logs.removeLast();
        QVERIFY(updateCache(changed));

        const RecordSet rs = db().select("SELECT * FROM geocaches ORDER BY rowid");
        QCOMPARE(rs.rowCount(), 3);
        auto a = std::make_shared<Geocache>();
        a->read(rs);
        compareCaches(*a, *changed);
        RecordSet cursor = rs;
        cursor.moveTo(1);
        auto b = std::make_shared<Geocache>();
        b->read(cursor);
        compareCaches(*b, *second);
        cursor.moveTo(2);
        auto c = std::make_shared<Geocache>();
        c->read(cursor);
        compareCaches(*c, *other);
    }

    void updateCacheWithoutStoredRowWritesNothing()
    {
        insert(fullCache("GC1"));
        const QString before = tableDump();
        QVERIFY(!updateCache(fullCache("GC404")));
        // Both an unknown code and a null cache return false and leave every row unchanged.
        QVERIFY(!updateCache(nullptr));
        QCOMPARE(tableDump(), before);
    }

    // A rewrite of a cache that lost its bug stores no bug, as an insert does.
    void updateCacheDropsALostTravelBug()
    {
        insert(fullCache());
        const GeocacheRef g = fullCache();
        g->theTravelBug.reset();
        QVERIFY(updateCache(g));
        const RecordSet rs = findCache(g->gccode);
        // Dropping the travel bug in memory clears all three travel bug columns on rewrite.
        QCOMPARE(rs.asInt("travelbugid"), qint64(0));
        QCOMPARE(rs.asText("travelbugref"), QString());
        QCOMPARE(rs.asText("travelbugname"), QString());
        QVERIFY(!readFirst(rs)->theTravelBug);
    }

    // A web lookup writes back a copy read before an import changed the
    // row's travel bug: the stored bug stands, present or gone.
    void staleCopyKeepsTheStoredTravelBug_data()
    {
        QTest::addColumn<bool>("storedBug");
        QTest::newRow("import gave the row a bug") << true;
        QTest::newRow("import took the bug away") << false;
    }
    void staleCopyKeepsTheStoredTravelBug()
    {
        QFETCH(bool, storedBug);
        const GeocacheRef row = fullCache();
        if (!storedBug)
            row->theTravelBug.reset();
        insert(row);
        const GeocacheRef stale = fullCache();
        if (storedBug)
            stale->theTravelBug.reset();
        stale->name = QStringLiteral("from the page");

        // takeStoredUserFields copies fields from the stored row into the stale copy. The test
        // then expects the stored travel bug to survive the rewrite, whether the row had one or
        // not.
        QVERIFY(CacheRows::takeStoredUserFields(*stale));
        QVERIFY(updateCache(stale));
        const RecordSet rs = findCache(stale->gccode);
        QCOMPARE(rs.asText("name"), QStringLiteral("from the page"));
        QCOMPARE(rs.asText("travelbugref"), storedBug ? QStringLiteral("TB12345") : QString());
        QCOMPARE(rs.asInt("travelbugid") != 0, storedBug);
    }

    void codesAreBoundValues_data()
    {
        QTest::addColumn<QString>("code");
        // Each code contains quotes, a column name, a LIKE wildcard or a statement end. Lookups
        // and rewrites must treat it as a literal value.
        QTest::newRow("double-quote OR") << "GC1\" OR \"1\"=\"1";
        QTest::newRow("single-quote OR") << "GC1' OR '1'='1";
        QTest::newRow("column name") << "gccode";
        QTest::newRow("lone double quote") << "GC\"";
        QTest::newRow("LIKE wildcard") << "%";
        QTest::newRow("statement end") << "GC1\"; DELETE FROM geocaches; --";
    }

    void codesAreBoundValues()
    {
        QFETCH(QString, code);
        insert(fullCache("GC1"));
        insert(fullCache("GC2"));
        const QString before = tableDump();

        const RecordSet rs = findCache(code);
        QVERIFY(rs.isValid());
        QCOMPARE(rs.rowCount(), 0);

        auto g = fullCache("GC1");
        g->gccode = code;
        g->name = QStringLiteral("overwritten");
        QVERIFY(!updateCache(g));
        QCOMPARE(tableDump(), before);

        // Stored under that very code, it is found and rewritten like any other.
        insert(g);
        QCOMPARE(findCache(code).rowCount(), 1);
        g->name = QStringLiteral("renamed");
        QVERIFY(updateCache(g));
        QCOMPARE(readFirst(findCache(code))->name, QStringLiteral("renamed"));
        QCOMPARE(readFirst(findCache("GC1"))->name, fullCache()->name);
    }

    void findCacheWithoutLibrary()
    {
        // This database is made directly, not through createDatabase. The test expects findCache
        // to return an invalid set and updateCache to return false, both here and once no database
        // is set at all.
        Global_variables::theDatabase = std::make_shared<Database>(m_dir->filePath("none.rsd"));
        QVERIFY(!findCache("GC1").isValid());
        QVERIFY(!updateCache(fullCache()));
        Global_variables::theDatabase.reset();
        QVERIFY(!findCache("GC1").isValid());
    }

    // The cache list reads no descriptions, hint, address, logs, notes or found date.
    void listRowsDeferTheirDetails()
    {
        const GeocacheRef stored = fullCache();
        insert(stored);
        const RecordSet rs = db().select("SELECT " + CacheRows::listColumns + " FROM geocaches");
        // A list row arrives with details pending, but it already has its rowid, name, lists,
        // travel bug and found flag.
        const QList<GeocacheRef> caches = CacheRows::readAll(rs);
        QCOMPARE(caches.size(), 1);
        const GeocacheRef g = caches.first();
        QVERIFY(g->detailsPending());
        QVERIFY(g->rowid() > 0);
        QCOMPARE(g->name, stored->name);
        QCOMPARE(g->cacheList, stored->cacheList);
        QCOMPARE(g->theTravelBug->reference, QStringLiteral("TB12345"));
        QVERIFY(g->getFound());
        QVERIFY(g->shortdescription.isEmpty());
        QVERIFY(g->logs.isEmpty());

        QVERIFY(g->loadDetails());
        QVERIFY(!g->detailsPending());
        compareCaches(*g, *stored);
        // A second loadDetails still reports success without reading anything more.
        QVERIFY(g->loadDetails());  // once: nothing more to read
    }

    void partlyReadCacheNeverBlanksItsRow()
    {
        const GeocacheRef stored = fullCache();
        insert(stored);
        const GeocacheRef g =
            readFirst(db().select("SELECT " + CacheRows::listColumns + " FROM geocaches"));
        QVERIFY(g->detailsPending());
        g->setFound(false);
        // updateCache loads the pending details first, so columns the list read did not fetch are
        // written back with their stored values instead of blanks.
        QVERIFY(updateCache(g));  // reads the details before writing
        QVERIFY(!g->detailsPending());

        // Because the cache is no longer found, the stored found date is not loaded into it and is
        // not written back.
        QVERIFY(!g->foundDate.isValid());  // the stored date does not come back

        const GeocacheRef back = readFirst(db().select("SELECT * FROM geocaches"));
        QVERIFY(!back->getFound());
        QVERIFY(!back->foundDate.isValid());
        QCOMPARE(back->shortdescription, stored->shortdescription);
        QCOMPARE(back->longdescription, stored->longdescription);
        QCOMPARE(back->hint, stored->hint);
        QCOMPARE(back->URL, stored->URL);
        QCOMPARE(back->notes, stored->notes);
        QCOMPARE(back->logs.size(), 2);
    }

    void detailsGivenBeforeLoadingAreKept()
    {
        // A web lookup fills the texts of a cache read for the list.
        insert(fullCache());
        const GeocacheRef g =
            readFirst(db().select("SELECT " + CacheRows::listColumns + " FROM geocaches"));
        // Texts set before loading are kept. Loading fills only what was not given, so the stored
        // long description still appears.
        g->shortdescription = QStringLiteral("fresh short");
        g->hint = QStringLiteral("fresh hint");
        QVERIFY(updateCache(g));
        QCOMPARE(g->shortdescription, QStringLiteral("fresh short"));
        const GeocacheRef back = readFirst(db().select("SELECT * FROM geocaches"));
        QCOMPARE(back->shortdescription, QStringLiteral("fresh short"));
        QCOMPARE(back->hint, QStringLiteral("fresh hint"));
        QCOMPARE(back->longdescription, fullCache()->longdescription);
    }

    void detailsOfAClosedLibraryAreNotLoaded()
    {
        insert(fullCache());
        const GeocacheRef g =
            readFirst(db().select("SELECT " + CacheRows::listColumns + " FROM geocaches"));

        // Another library with a different cache in the same rowid and the same code.
        Global_variables::createDatabase(m_dir->filePath("Other.rsd"));
        QVERIFY(Global_variables::theDatabase->isConnected());
        const GeocacheRef other = fullCache();
        other->shortdescription = QStringLiteral("the other library's text");
        insert(other);

        // Details are not loaded from a different library even when the rowid and code match. The
        // rewrite that follows changes the name but leaves this library's texts and logs as they
        // were.
        QVERIFY(!g->loadDetails());
        QVERIFY(g->detailsPending());
        g->name = QStringLiteral("renamed");
        QVERIFY(updateCache(g));
        const GeocacheRef back = readFirst(db().select("SELECT * FROM geocaches"));
        QCOMPARE(back->name, QStringLiteral("renamed"));
        QCOMPARE(back->shortdescription, QStringLiteral("the other library's text"));
        QCOMPARE(back->logs.size(), 2);
    }

    void detailsOfAReusedRowidAreNotLoaded()
    {
        insert(fullCache("GC1"));
        const GeocacheRef g =
            readFirst(db().select("SELECT " + CacheRows::listColumns + " FROM geocaches"));
        QVERIFY(db().deleteByRowid("geocaches", g->rowid()));
        // The new row gets the same rowid with a different code, and loadDetails refuses to read
        // it into the old cache.
        insert(fullCache("GC2"));  // SQLite gives it the freed rowid
        QCOMPARE(readFirst(findCache("GC2"))->rowid(), g->rowid());
        QVERIFY(!g->loadDetails());
        QVERIFY(g->shortdescription.isEmpty());
    }
};

TV_TEST(CacheRowsTest)
#include "tst_cacherows.moc"
