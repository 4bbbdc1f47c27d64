#include "common/TestLibrary.h"
#include "common/FailingWrites.h"
#include "common/LibraryDump.h"
#include "common/TestRegistry.h"

#include <sqlite3.h>

#include <algorithm>
#include <functional>


namespace {

// Waypoints GC<from> to GC<to - 1>, with descriptions long enough that an
// import of them writes pages while it runs.
QByteArray gpxOf(int from, int to)
{
    QByteArray gpx = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<gpx version=\"1.0\">";
    for (int i = from; i < to; ++i)
        gpx += QStringLiteral("<wpt lat=\"47.%1\" lon=\"8.%1\"><name>GC%1</name><sym>Geocache</sym>"
                              "<groundspeak:cache id=\"%1\" available=\"True\" archived=\"False\">"
                              "<groundspeak:name>Cache %1</groundspeak:name>"
                              "<groundspeak:difficulty>2</groundspeak:difficulty>"
                              "<groundspeak:terrain>3</groundspeak:terrain>"
                              "<groundspeak:long_description html=\"False\">%2</groundspeak:long_description>"
                              "</groundspeak:cache></wpt>")
                   .arg(i)
                   .arg(QString(300, QLatin1Char('a' + i % 26)))
                   .toUtf8();
    return gpx + "</gpx>\n";
}

// Runs a hook after a chosen waypoint (as the event loop would run a web
// lookup's reply during the import).
class HookView : public ScriptedView {
public:
    int at = 0;
    std::function<void()> hook;
    bool waypointDone(qint64 position, qint64 length) override
    {
        const bool cancel = ScriptedView::waypointDone(position, length);
        if (steps == at && hook)
            hook();
        return cancel;
    }
};

// A library holding GC100 to GC399 from an earlier import ("Last Import"),
// with a small page cache.
void prepare(TestLibrary& lib)
{
    QVERIFY(lib.db().execute(QStringLiteral("PRAGMA cache_size = 8")));
    QCOMPARE(lib.importGpx(gpxOf(100, 400)).status, ImportFrame::Result::Imported);
}

// The second import: 300 stored codes answered with answer, 700 new ones.
ImportFrame::Result importMore(TestLibrary& lib, int answer, ScriptedView* view = nullptr)
{
    return lib.importGpx(gpxOf(100, 1100), answer, QStringLiteral("4"), view);
}

}  // namespace

class FailedImportTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { FailingWrites::install(); }

    void importIsStoredWholeOrNotAtAll_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<double>("at");
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("sticky");
        QTest::addColumn<QString>("message");
        const struct {
            const char* name;
            int code;
            bool sticky;
            const char* message;
        } faults[] = {
            {"write error", SQLITE_IOERR_WRITE, false,
             "The library could not be written: nothing of this import was stored."},
            {"disk full", SQLITE_FULL, true, "The disk is full: nothing of this import was stored."},
        };
        const struct {
            const char* name;
            double at;
        } points[] = {{"first write", 0.0}, {"middle", 0.5}, {"last write", 1.0}};
        const struct {
            const char* name;
            int answer;
        } answers[] = {{"Replace", CacheIntake::Replace}, {"Update", CacheIntake::Update}};
        for (const auto& a : answers)
            for (const auto& f : faults)
                for (const auto& p : points)
                    QTest::addRow("%s, %s at %s", a.name, f.name, p.name)
                        << a.answer << p.at << f.code << f.sticky << QString::fromLatin1(f.message);
    }
    void importIsStoredWholeOrNotAtAll()
    {
        QFETCH(int, answer);
        QFETCH(double, at);
        QFETCH(int, code);
        QFETCH(bool, sticky);
        QFETCH(QString, message);
        int writes = 0;
        {
            TestLibrary probe;
            RecordingCacheHost probeHost;
            prepare(probe);
            FailingWrites::arm(0, SQLITE_OK, false);
            QCOMPARE(importMore(probe, answer).status, ImportFrame::Result::Imported);
            writes = FailingWrites::writesSeen();
        }
        QVERIFY(writes > 1);

        TestLibrary lib;
        RecordingCacheHost host;
        prepare(lib);
        const QString path = lib.path();
        const QString before = libraryDump(path);
        FailingWrites::arm(std::clamp(int(at * writes), 1, writes), code, sticky);
        const ImportFrame::Result result = importMore(lib, answer);
        QVERIFY(FailingWrites::disarm() > 0);

        QCOMPARE(result.status, ImportFrame::Result::Failed);
        QCOMPARE(result.errorText, message);
        QCOMPARE(lib.notifier.messages, QStringList{message});
        QVERIFY(!lib.db().inTransaction());
        QCOMPARE(libraryDump(lib.db()), before);
        QCOMPARE(libraryDump(path), before);
    }

    // A commit while the import runs (a web lookup storing a cache's
    // details) stores no part of it: a later failure still takes all back.
    void commitDuringTheImportStoresNoPartOfIt()
    {
        TestLibrary lib;
        RecordingCacheHost host;
        prepare(lib);
        const QString path = lib.path();
        const QString before = libraryDump(path);
        HookView view;
        view.at = 500;
        view.hook = [&lib] {
            lib.db().commit();
            FailingWrites::arm(1, SQLITE_FULL, true);
        };
        const ImportFrame::Result result = importMore(lib, CacheIntake::Replace, &view);
        QVERIFY(FailingWrites::disarm() > 0);
        QCOMPARE(result.status, ImportFrame::Result::Failed);
        QCOMPARE(lib.notifier.messages.size(), 1);
        QCOMPARE(libraryDump(path), before);

        // The library takes the same import whole afterwards.
        QCOMPARE(importMore(lib, CacheIntake::Replace).status, ImportFrame::Result::Imported);
        QCOMPARE(lib.rows(), 1000);
        QCOMPARE(lib.members(QStringLiteral("4")).size(), 1000);
        QCOMPARE(lib.notifier.messages.size(), 1);
    }
};

TV_TEST(FailedImportTest)
#include "tst_failedimport.moc"
