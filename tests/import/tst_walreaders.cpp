#include "common/TestLibrary.h"
#include "browser/core/CacheDeletion.h"
#include "common/TestRegistry.h"

#include <sqlite3.h>


namespace {

// A connection of another program: the engine's own API, nothing of ours.
class OtherConnection {
public:
    explicit OtherConnection(const QString& path)
    {
        sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
    }
    ~OtherConnection() { sqlite3_close(m_db); }
    OtherConnection(const OtherConnection&) = delete;
    OtherConnection& operator=(const OtherConnection&) = delete;

    // The first column of the first row, or the engine's error message.
    QString text(const char* sql)
    {
        sqlite3_stmt* st = nullptr;
        QString out;
        if (sqlite3_prepare_v2(m_db, sql, -1, &st, nullptr) != SQLITE_OK)
            return QString::fromUtf8(sqlite3_errmsg(m_db));
        const int rc = sqlite3_step(st);
        if (rc == SQLITE_ROW)
            out = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        else if (rc != SQLITE_DONE)
            out = QString::fromUtf8(sqlite3_errmsg(m_db));
        sqlite3_finalize(st);
        return out;
    }
    QString integrity() { return text("PRAGMA integrity_check"); }
    QString rows() { return text("SELECT COUNT(*) FROM geocaches"); }

private:
    sqlite3* m_db = nullptr;
};

// Caches first .. first + count - 1, each with a description long enough to
// take a page of its own.
QByteArray gpx(int first, int count)
{
    const QByteArray description = QByteArray("Walk along the river to the old mill. ").repeated(100);
    QByteArray out = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<gpx version=\"1.0\" "
                     "xmlns:groundspeak=\"http://www.groundspeak.com/cache/1/0\">\n";
    for (int i = first; i < first + count; ++i)
        out += "<wpt lat=\"47.3\" lon=\"8.5\"><name>GCW" + QByteArray::number(i)
               + "</name><groundspeak:cache id=\"" + QByteArray::number(i + 1)
               + "\" available=\"True\" archived=\"False\"><groundspeak:name>Mill "
               + QByteArray::number(i) + "</groundspeak:name><groundspeak:long_description html=\"False\">"
               + description + "</groundspeak:long_description></groundspeak:cache></wpt>\n";
    return out + "</gpx>\n";
}

}  // namespace

// A library that another program switched to write-ahead logging, changed
// by the program while that program keeps reading an older state: whoever
// looks at the file meanwhile or afterwards finds it whole.
class WalReadersTest : public QObject {
    Q_OBJECT

private slots:
    void importAndDeleteBesideAnOlderSnapshot()
    {
        TestLibrary lib;
        RecordingCacheHost host;
        const QString file = lib.path();
        OtherConnection other(file);
        QCOMPARE(other.text("PRAGMA journal_mode = WAL"), QStringLiteral("wal"));

        QCOMPARE(lib.importGpx(gpx(0, 20)).inserted, 20);
        QCOMPARE(other.text("BEGIN"), QString());
        QCOMPARE(other.rows(), QStringLiteral("20"));

        // More pages than the log holds before the engine copies it into the
        // file: the copy stops at the other program's snapshot.
        QCOMPARE(lib.importGpx(gpx(20, 1500)).inserted, 1500);
        {
            OtherConnection look(file);
            QCOMPARE(look.integrity(), QStringLiteral("ok"));
            QCOMPARE(look.rows(), QStringLiteral("1520"));
        }

        QList<GeocacheRef> chosen;
        for (const int i : {0, 5, 19, 20, 700, 1519})
            chosen << lib.stored(QStringLiteral("GCW%1").arg(i));
        QCOMPARE(CacheDeletion::deleteCaches(lib.db(), chosen, QString()), 6);
        {
            OtherConnection look(file);
            QCOMPARE(look.integrity(), QStringLiteral("ok"));
            QCOMPARE(look.rows(), QStringLiteral("1514"));
            QCOMPARE(look.text("SELECT COUNT(*) FROM geocaches WHERE gccode IN ('GCW0', 'GCW700', 'GCW1519')"),
                     QStringLiteral("0"));
        }

        QCOMPARE(other.rows(), QStringLiteral("20"));
        QCOMPARE(other.text("COMMIT"), QString());
        QCOMPARE(other.integrity(), QStringLiteral("ok"));
        QCOMPARE(other.rows(), QStringLiteral("1514"));
        QCOMPARE(lib.rows(), 1514);
    }
};

TV_TEST(WalReadersTest)
#include "tst_walreaders.moc"
