#include "common/LibraryWriter.h"
#include "common/TestLibrary.h"
#include "common/TestRegistry.h"
#include "storage/WriteAction.h"

#include <QElapsedTimer>
#include <optional>
#include <sqlite3.h>

// A write action while another program holds the write lock for a moment
// (`sqlite3 LIB` inside BEGIN IMMEDIATE): an action of the user's takes the
// write lock when it begins, so it waits for the other writer a few seconds
// at most whatever it reads first, in either journal mode, also when it
// takes over a transaction that has only read or is joined by another
// action; then it is stored. Waited for longer, it fails whole and the user
// is told once, unless it only read. One the program makes on its own does
// not wait at all.
class OtherWriterTest : public QObject {
    Q_OBJECT

    // What the action's own work may take on top of its wait, on a slow
    // machine and under the sanitizers.
    static constexpr int kWorkMs = 1500;
    // Far longer than any action may wait.
    static constexpr int kHoldsOnMs = 120000;
    const QString kTold = QStringLiteral("The library is in use by another program: the note was not stored.");

    static bool transactionOpen(Database& db)
    {
        sqlite3* handle = db.engineHandle();
        return handle && !sqlite3_get_autocommit(handle);
    }

    // The note of GC1, read from the library.
    static QString storedNote(TestLibrary& lib)
    {
        return lib.db().select(QStringLiteral("SELECT notes FROM geocaches WHERE gccode = 'GC1'")).asText(0, 0);
    }

private slots:
    void userActionWaitsForTheWriter_data()
    {
        QTest::addColumn<QString>("journal");
        QTest::addColumn<QString>("shape");
        QTest::addColumn<int>("origin");
        QTest::addColumn<int>("holdsMs");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<int>("waitsAtLeastMs");
        QTest::addColumn<int>("waitsAtMostMs");
        const int user = int(WriteAction::Origin::User);
        const int program = int(WriteAction::Origin::Program);
        const int budget = Database::kBusyWaitMs;
        for (const char* journal : {"delete", "wal"}) {
            const auto row = [journal](const char* name) -> QTestData& {
                const char* mode = qstrcmp(journal, "wal") == 0 ? "write-ahead log" : "rollback journal";
                return QTest::addRow("%s, %s", name, mode) << QString::fromLatin1(journal);
            };
            row("reads, then writes") << "reads first" << user << 1500 << true << 1000 << budget + kWorkMs;
            row("writer holds on") << "reads first" << user << kHoldsOnMs << false << budget - 100 << budget + kWorkMs;
            row("the program's") << "reads first" << program << 1500 << false << 0 << kWorkMs;
            row("takes over a read transaction") << "takes over a read" << user << 1500 << true << 1000
                                                 << budget + kWorkMs;
            row("joined by an action of the program's") << "nested" << user << 1500 << true << 1000
                                                         << budget + kWorkMs;
            // Nothing of it is lost: it is not refused, once its wait has run out.
            row("only reads, writer holds on") << "only reads" << user << kHoldsOnMs << true << 0
                                               << budget + kWorkMs;
        }
    }
    void userActionWaitsForTheWriter()
    {
        QFETCH(QString, journal);
        QFETCH(QString, shape);
        QFETCH(int, origin);
        QFETCH(int, holdsMs);
        QFETCH(bool, stored);
        QFETCH(int, waitsAtLeastMs);
        QFETCH(int, waitsAtMostMs);
        TestLibrary lib;
        lib.add(QStringLiteral("GC1"), {});
        Database& db = lib.db();
        QCOMPARE(db.select(QStringLiteral("PRAGMA journal_mode = ") + journal).asText(0, 0), journal);
        const QString before = lib.snapshot();
        const QString note = shape == QLatin1String("only reads") ? QString() : QStringLiteral("bring a torch");
        // The program tells of its own failures in its own words.
        const bool user = WriteAction::Origin(origin) == WriteAction::Origin::User;
        const QString lost = user ? QStringLiteral("the note was not stored") : QString();

        LibraryWriter writer(lib.path(), holdsMs);
        QVERIFY(writer.writing());
        if (shape == QLatin1String("takes over a read")) {
            // A transaction of someone else's that has read the library.
            QVERIFY(db.execute(QStringLiteral("BEGIN")));
            QCOMPARE(db.select(QStringLiteral("SELECT count(*) FROM geocaches")).asInt(0, 0), 1);
        }
        QElapsedTimer waited;
        waited.start();
        bool finished = false;
        {
            WriteAction action(db, WriteAction::Origin(origin));
            // Reads first, as a change of one field looks up its row.
            const qint64 rowid =
                db.select(QStringLiteral("SELECT rowid FROM geocaches WHERE gccode = 'GC1'")).asInt(0, 0);
            if (!note.isEmpty()) {
                std::optional<WriteAction> inner;
                if (shape == QLatin1String("nested"))
                    inner.emplace(db, WriteAction::Origin::Program);
                db.execute(QStringLiteral("UPDATE geocaches SET notes = ? WHERE rowid = ?"), {note, rowid});
                if (inner)
                    QVERIFY(inner->finish() == stored);
            }
            finished = action.finish(lost);
            if (!stored)
                QCOMPARE(action.failureText(QStringLiteral("the note was not stored")), kTold);
        }
        const qint64 took = waited.elapsed();
        QCOMPARE(finished, stored);
        QVERIFY2(took >= waitsAtLeastMs && took < waitsAtMostMs, qPrintable(QStringLiteral("waited %1 ms").arg(took)));
        QCOMPARE(lib.notifier.messages.join(QLatin1Char('\n')), stored || lost.isEmpty() ? QString() : kTold);
        QVERIFY(!transactionOpen(db));
        writer.end();
        if (stored && !note.isEmpty())
            QCOMPARE(storedNote(lib), note);
        else
            QCOMPARE(lib.snapshot(), before);
        QCOMPARE(db.select(QStringLiteral("PRAGMA journal_mode")).asText(0, 0), journal);
    }
};

TV_TEST(OtherWriterTest)
#include "tst_otherwriter.moc"
