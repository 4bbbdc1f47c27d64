#include "common/TestLibrary.h"
#include "common/BulkCaches.h"
#include "common/EngineTransaction.h"
#include "common/FailingWrites.h"
#include "common/LibraryDump.h"
#include "common/TestRegistry.h"

#include <sqlite3.h>

#include <algorithm>
#include <functional>


namespace {

using Format = ImportFrame::Format;

QByteArray fileOf(Format format, int from, int to)
{
    return format == Format::Gpx ? gpxOf(from, to) : locOf(from, to);
}

ImportFrame::Result import(TestLibrary& lib, Format format, const QByteArray& text, int answer,
                           const QString& listId, ScriptedView* view)
{
    return format == Format::Gpx ? lib.importGpx(text, answer, listId, view)
                                 : lib.importLoc(text, answer, listId, view);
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

// Notes how many messages had been shown when the sheet closed.
class ClosingView : public ScriptedView {
public:
    explicit ClosingView(const RecordingNotifier& notifier) : m_notifier(notifier) {}
    void closeProgress() override
    {
        ScriptedView::closeProgress();
        messagesWhenClosed = int(m_notifier.messages.size());
    }
    int messagesWhenClosed = -1;

private:
    const RecordingNotifier& m_notifier;
};

// A library holding GC100 to GC399 from an earlier import ("Last Import"),
// with a small page cache.
void prepare(TestLibrary& lib, Format format = Format::Gpx)
{
    QVERIFY(lib.db().execute(QStringLiteral("PRAGMA cache_size = 8")));
    QCOMPARE(import(lib, format, fileOf(format, 100, 400), 1, QString(), nullptr).status,
             ImportFrame::Result::Imported);
}

// The second import into list 4: with answer New, GC400 to GC1099, all of
// them new; else GC100 to GC1099, 300 stored codes answered with answer and
// 700 new ones.
constexpr int New = CacheIntake::New;
ImportFrame::Result importMore(TestLibrary& lib, int answer, ScriptedView* view = nullptr,
                               Format format = Format::Gpx)
{
    return import(lib, format, fileOf(format, answer == New ? 400 : 100, 1100), answer, QStringLiteral("4"), view);
}

// Refuses every insert and every rewrite of the code: the statement fails
// part-way and the engine leaves the transaction open.
void refuse(TestLibrary& lib, const QString& code)
{
    for (const char* event : {"INSERT", "UPDATE"})
        QVERIFY(lib.db().execute(QStringLiteral("CREATE TRIGGER refuse%1 BEFORE %1 ON geocaches WHEN NEW.gccode = '%2' "
                                                "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                                     .arg(QLatin1String(event), code)));
}

}  // namespace

class FailedImportTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { FailingWrites::install(); }

    void importIsStoredWholeOrNotAtAll_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("sticky");
        QTest::addColumn<double>("at");        // disk faults: the share of the import's writes before
        QTest::addColumn<QString>("refused");  // a statement refused part-way: the code whose write fails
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
        const QString refusedMessage =
            QStringLiteral("The library could not be changed (refused): nothing of this import was stored.");
        const struct {
            const char* name;
            int answer;
            // A refused statement: the first waypoint, one in the middle,
            // the last, and (for new caches) a former member of "Last
            // Import" taken out of it after the loop.
            QStringList refused;
        } answers[] = {
            {"new caches", New, {"GC400", "GC750", "GC1099", "GC100"}},
            {"Replace", CacheIntake::Replace, {"GC100", "GC600", "GC1099"}},
            {"Update", CacheIntake::Update, {"GC100", "GC600", "GC1099"}},
        };
        const struct {
            const char* name;
            Format format;
        } formats[] = {{"GPX", Format::Gpx}, {"LOC", Format::Loc}};
        for (const auto& fm : formats)
            for (const auto& a : answers) {
                for (const auto& f : faults)
                    for (const auto& p : points)
                        QTest::addRow("%s, %s, %s at %s", fm.name, a.name, f.name, p.name)
                            << int(fm.format) << a.answer << f.code << f.sticky << p.at << QString()
                            << QString::fromLatin1(f.message);
                for (const QString& code : a.refused)
                    QTest::addRow("%s, %s, write of %s refused", fm.name, a.name, qPrintable(code))
                        << int(fm.format) << a.answer << 0 << false << 0.0 << code << refusedMessage;
            }
    }
    void importIsStoredWholeOrNotAtAll()
    {
        QFETCH(int, format);
        QFETCH(int, answer);
        QFETCH(int, code);
        QFETCH(bool, sticky);
        QFETCH(double, at);
        QFETCH(QString, refused);
        QFETCH(QString, message);
        const Format fm = Format(format);
        int writes = 0;
        if (refused.isEmpty()) {
            TestLibrary probe;
            RecordingCacheHost probeHost;
            prepare(probe, fm);
            FailingWrites::arm(0, SQLITE_OK, false);
            QCOMPARE(importMore(probe, answer, nullptr, fm).status, ImportFrame::Result::Imported);
            writes = FailingWrites::writesSeen();
            QVERIFY(writes > 1);
        }

        TestLibrary lib;
        RecordingCacheHost host;
        prepare(lib, fm);
        if (!refused.isEmpty())
            refuse(lib, refused);
        const QString path = lib.path();
        const QString before = libraryDump(path);
        ClosingView view(lib.notifier);
        ImportFrame::Result result;
        if (refused.isEmpty()) {
            FailingWrites::arm(std::clamp(int(at * writes), 1, writes), code, sticky);
            result = importMore(lib, answer, &view, fm);
            QVERIFY(FailingWrites::disarm() > 0);
        } else {
            result = importMore(lib, answer, &view, fm);
        }

        QCOMPARE(result.status, ImportFrame::Result::Failed);
        QCOMPARE(result.errorText, message);
        // Told once, after the sheet has gone.
        QCOMPARE(lib.notifier.messages, QStringList{message});
        QCOMPARE(lib.notifier.beeps, answer == New ? 1 : 2);  // the question beeps too
        QCOMPARE(view.closed, 1);
        QCOMPARE(view.messagesWhenClosed, 0);
        QVERIFY(!engineInTransaction(lib.db()));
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
