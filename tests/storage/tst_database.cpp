/*
 * Tests the Database wrapper on a fresh SQLite file for each test. init deletes and recreates t.db
 * with one five-column table t, and cleanup drops the connection. That order keeps each test
 * independent and lets the file be made again, since createDatabaseFile refuses an existing file.
 * The tests cover bound values, telling a failed select from an empty one, case-blind field reads,
 * rowid edits, transactions, refusing files that are not databases, stored dates, the page-cache
 * scope and changes deferred until no action or modal box is running. Several tests open a second
 * Database on the same file to see what has reached disk.
 */
#include "common/TestRegistry.h"
#include "platform/Database.h"
#include "platform/SqliteRows.h"
#include "storage/WriteAction.h"

#include <QFile>
#include <QGuiApplication>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>

class DatabaseTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Held in a shared_ptr so resultsRememberTheirDatabase can check that a RecordSet's weak
    // source expires once this pointer is reset.
    std::shared_ptr<Database> m_db;

    // Every file of every test lives in the one temporary folder, which exists as long as the test
    // object.
    QString path(const QString& name) const { return m_dir.filePath(name); }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        // The file must be gone first, because createDatabaseFile fails on an existing file (see
        // missingFilesAndFolders), so init would fail from the second test on.
        QFile::remove(path("t.db"));
        m_db = std::make_shared<Database>(path("t.db"));
        QVERIFY(m_db->createDatabaseFile());
        // Column order a, n, d, b, when_ is relied on by columnIndex("N") == 1 and by the
        // index-based reads asInt(0, 1).
        QVERIFY(m_db->execute("CREATE TABLE t(a varchar, n integer, d double, b boolean, when_ date)"));
    }

    // Releasing the connection here lets the next init delete and recreate t.db.
    void cleanup() { m_db.reset(); }

    void valuesAreBoundNeverSpliced()
    {
        // The text holds both quote kinds, a statement break and a comment marker. If it were
        // pasted into the SQL text it would end the literal early, so a correct round trip shows
        // it was bound as a value.
        const QString tricky = QStringLiteral("a\"b' OR '1'='1; DROP TABLE t; --");
        QVERIFY(m_db->execute("INSERT INTO t(a, n) VALUES (?, ?)", {tricky, 1}));
        QVERIFY(m_db->execute("INSERT INTO t(a, n) VALUES (?, ?)", {QStringLiteral("plain"), 2}));

        // Equality on the same string finds exactly the first row, so the text was stored
        // unchanged.
        RecordSet rs = m_db->select("SELECT n FROM t WHERE a = ?", {tricky});
        QVERIFY(rs.isValid());
        QCOMPARE(rs.rowCount(), 1);
        QCOMPARE(rs.asInt("n"), 1);

        // A LIKE pattern keeps its wildcards as a bound value.
        rs = m_db->select("SELECT n FROM t WHERE a LIKE ? ORDER BY n", {QStringLiteral("%OR%")});
        // Only the tricky row contains "OR"; "plain" does not, so one row means % still acts as a
        // wildcard inside the bound pattern.
        QCOMPARE(rs.rowCount(), 1);
        // The always-true condition, passed as a value, is compared as a literal string and
        // matches nothing.
        rs = m_db->select("SELECT n FROM t WHERE a = ?", {QStringLiteral("x' OR '1'='1")});
        QCOMPARE(rs.rowCount(), 0);
    }

    void failedSelectIsToldFromEmptyOne()
    {
        // A select on an empty table is valid with zero rows and starts at eof, and it leaves no
        // error set.
        RecordSet empty = m_db->select("SELECT * FROM t");
        QVERIFY(empty.isValid());
        QCOMPARE(empty.rowCount(), 0);
        QVERIFY(empty.eof());
        QVERIFY(!m_db->error());

        // A select that fails gives an invalid RecordSet. That is how callers tell it from the
        // empty result above.
        RecordSet failed = m_db->select("SELECT * FROM missing");
        QVERIFY(!failed.isValid());
        QVERIFY(m_db->error());
        QCOMPARE(m_db->errorCode(), 1);
        // The error text has the form "Error <code>:<engine message>".
        QCOMPARE(m_db->errorText(), QStringLiteral("Error 1:no such table: missing"));

        // The next statement sets the error state afresh.
        QVERIFY(m_db->execute("INSERT INTO t(n) VALUES (?)", {5}));
        // A successful statement clears the code and message left by the failed one.
        QVERIFY(!m_db->error());
        QCOMPARE(m_db->errorCode(), 0);
        QVERIFY(m_db->errorMessage().isEmpty());
    }

    void fieldsReadByNameWithoutRegardToCase()
    {
        // Made in UTC so the value read back can be compared exactly, whatever the local zone.
        const QDateTime when(QDate(2021, 3, 4), QTime(5, 6, 7), Qt::UTC);
        DatabaseRecord r;
        // The key "A" differs in case from column a, yet insertRecord fills column a, as the
        // asText("a") read below shows.
        r.setText("A", QStringLiteral("üß"));
        r.setInteger("n", 42);
        r.setDouble("d", 2.5);
        r.setBoolean("b", true);
        r.setDate("when_", when);
        QVERIFY(m_db->insertRecord("t", r));
        QVERIFY(m_db->execute("INSERT INTO t(n) VALUES (?)", {7}));

        RecordSet rs = m_db->select("SELECT * FROM t ORDER BY rowid");
        QCOMPARE(rs.rowCount(), 2);
        QCOMPARE(rs.columnCount(), 5);
        // Indexes are zero-based in table order (a = 0, n = 1), and names match regardless of
        // case.
        QCOMPARE(rs.columnIndex("N"), 1);
        QCOMPARE(rs.asText("a"), QStringLiteral("üß"));
        QCOMPARE(rs.asInt("N"), 42);
        QCOMPARE(rs.asDouble("D"), 2.5);
        QCOMPARE(rs.asBool("B"), true);
        QCOMPARE(rs.asDate("When_"), when);
        // The index form is (row, column): row 0, column 1 is n, so 42.
        QCOMPARE(rs.asInt(0, 1), 42);
        QVERIFY(!rs.hasColumn("nope"));
        // An unknown column is reported as absent and reads as null instead of failing.
        QVERIFY(rs.isNull("nope"));

        // Columns an insert did not set read as empty text, 0, false, no date.
        rs.moveNext();
        QVERIFY(!rs.eof());
        QCOMPARE(rs.asInt("n"), 7);
        QCOMPARE(rs.asText("a"), QString());
        QCOMPARE(rs.asDouble("d"), 0.0);
        QCOMPARE(rs.asBool("b"), false);
        QVERIFY(!rs.asDate("when_").isValid());
        // isNull tells a column that was never set apart from one holding empty text, which asText
        // cannot.
        QVERIFY(rs.isNull("a"));
        rs.moveNext();
        QVERIFY(rs.eof());
        // Once past the last row, reads give a null QVariant.
        QVERIFY(rs.value("n").isNull());
    }

    void rowsAreEditedAndDeletedByRowid()
    {
        // All three rows share the same a, so rowid is the only handle that tells them apart.
        for (int i = 0; i < 3; ++i)
            QVERIFY(m_db->execute("INSERT INTO t(a, n) VALUES (?, ?)", {QStringLiteral("same"), i}));
        const RecordSet rs = m_db->select("SELECT rowid, n FROM t WHERE a = ? ORDER BY rowid", {QStringLiteral("same")});
        QCOMPARE(rs.rowCount(), 3);

        DatabaseRecord r;
        r.setInteger("n", 99);
        // Rows hold n = 0, 1, 2. The second row's rowid (row 1, column 0) is set to 99 and the
        // third row is deleted, leaving n = 0 and 99 in rowid order.
        QVERIFY(m_db->updateByRowid("t", rs.asInt(1, 0), r));
        QVERIFY(m_db->deleteByRowid("t", rs.asInt(2, 0)));

        const RecordSet after = m_db->select("SELECT n FROM t ORDER BY rowid");
        QCOMPARE(after.rowCount(), 2);
        QCOMPARE(after.asInt(0, 0), 0);
        QCOMPARE(after.asInt(1, 0), 99);
    }

    void explicitTransactions()
    {
        QVERIFY(!m_db->inTransaction());
        // commit with no open transaction succeeds as a no-op instead of reporting an error.
        QVERIFY(m_db->commit());  // nothing open: nothing to do

        QVERIFY(m_db->begin());
        QVERIFY(m_db->inTransaction());
        QVERIFY(m_db->execute("INSERT INTO t(n) VALUES (?)", {1}));
        QVERIFY(m_db->rollback());
        QVERIFY(!m_db->inTransaction());
        // The rolled-back insert of 1 left nothing behind.
        QCOMPARE(m_db->select("SELECT * FROM t").rowCount(), 0);

        QVERIFY(m_db->begin());
        QVERIFY(m_db->execute("INSERT INTO t(n) VALUES (?)", {2}));
        // Another connection sees nothing until the commit.
        {
            // The second connection sits in its own block so it is closed before the commit below.
            Database other(path("t.db"));
            QVERIFY(other.connect());
            QCOMPARE(other.select("SELECT * FROM t").rowCount(), 0);
        }
        QVERIFY(m_db->commit());
        QVERIFY(!m_db->inTransaction());

        // Closing commits what is open, so no library is left mid-transaction.
        QVERIFY(m_db->begin());
        QVERIFY(m_db->execute("INSERT INTO t(n) VALUES (?)", {3}));
        m_db->close();
        QVERIFY(!m_db->isConnected());
        QVERIFY(m_db->connect());
        // Two rows: 2, committed explicitly, and 3, committed by close. The insert of 1 was rolled
        // back.
        QCOMPARE(m_db->select("SELECT * FROM t").rowCount(), 2);
    }

    void autocommitStoresAtOnce()
    {
        QVERIFY(m_db->execute("INSERT INTO t(n) VALUES (?)", {1}));
        Database other(path("t.db"));
        QVERIFY(other.connect());
        // Without begin, each execute is committed at once, so a separate connection sees the row.
        QCOMPARE(other.select("SELECT * FROM t").rowCount(), 1);
    }

    void onlyDatabasesConnect_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("isDirectory");
        // Three things that must not open: plain text, a file that begins with the header words
        // followed by 2000 filler bytes, and a folder.
        QTest::newRow("junk") << QByteArray("This is not a database at all, just some text.\n").repeated(40) << false;
        QTest::newRow("bad header") << (QByteArray("SQLite format 3") + QByteArray(2000, '\x7f')) << false;
        QTest::newRow("folder") << QByteArray() << true;
    }

    void onlyDatabasesConnect()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, isDirectory);
        const QString p = path("junk.rsd");
        QFile::remove(p);
        // Both removals run because the previous data row may have left a file or a folder at the
        // same path.
        QDir(p).removeRecursively();
        if (isDirectory) {
            QVERIFY(QDir().mkpath(p));
        } else {
            QFile f(p);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        Database db(p);
        // A refused connect leaves the object unconnected with the error set, and later select and
        // execute calls fail instead of touching the file.
        QVERIFY(!db.connect());
        QVERIFY(!db.isConnected());
        QVERIFY(db.error());
        QVERIFY(!db.select("SELECT 1").isValid());
        QVERIFY(!db.execute("SELECT 1"));
        // A folder has no content to compare.
        if (!isDirectory) {
            QFile f(p);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), content);  // untouched
        }
    }

    void missingFilesAndFolders()
    {
        Database missing(path("none.rsd"));
        QVERIFY(!missing.connect());
        // connect never creates a missing file.
        QVERIFY(!QFile::exists(path("none.rsd")));

        Database noFolder(path("no/such/folder/x.rsd"));
        // createDatabaseFile does not create missing parent folders.
        QVERIFY(!noFolder.createDatabaseFile());
        QVERIFY(!noFolder.isConnected());

        Database existing(path("t.db"));
        QVERIFY(!existing.createDatabaseFile());  // never overwrites a file
        // The refused createDatabaseFile did not damage the file, which still connects.
        QVERIFY(existing.connect());
    }

    void connectionsAreIndependent()
    {
        auto second = std::make_shared<Database>(path("second.db"));
        QFile::remove(path("second.db"));
        QVERIFY(second->createDatabaseFile());
        QVERIFY(second->execute("CREATE TABLE u(x integer)"));
        QVERIFY(m_db->execute("INSERT INTO t(n) VALUES (?)", {1}));
        // The second Database sees only its own file, where table t does not exist.
        QVERIFY(!second->select("SELECT * FROM t").isValid());
        QVERIFY(m_db->select("SELECT * FROM t").isValid());
        second.reset();  // removes its connection only
        // Destroying one Database leaves the other's connection working.
        QCOMPARE(m_db->select("SELECT * FROM t").rowCount(), 1);
    }

    void resultsRememberTheirDatabase()
    {
        RecordSet rs = m_db->select("SELECT * FROM t");
        // source() is a weak pointer to the very Database that ran the select.
        QCOMPARE(rs.source().lock(), m_db);
        m_db.reset();
        QVERIFY(rs.source().expired());
        // The rows are held by the RecordSet itself, so they outlive the Database.
        QVERIFY(rs.isValid());  // the rows stay readable
    }

    void datesAreStoredAsUtcText()
    {
        // No zone is given, so this is local time in whatever zone the test runs in.
        const QDateTime local(QDate(2020, 7, 1), QTime(23, 30, 0));
        QVERIFY(m_db->execute("INSERT INTO t(when_) VALUES (?)", {Database::dateValue(local)}));
        RecordSet rs = m_db->select("SELECT when_, typeof(when_) AS kind FROM t");
        QCOMPARE(rs.asText("kind"), QStringLiteral("text"));
        // Stored as UTC text. For example, in a zone at UTC+2, 23:30 local on 1 July is stored as
        // "2020-07-01 21:30:00".
        QCOMPARE(rs.asText("when_"), local.toUTC().toString("yyyy-MM-dd HH:mm:ss"));
        // asDate converts the UTC text back. QDateTime equality compares instants, so it equals
        // the local value.
        QCOMPARE(rs.asDate("when_"), local);
        // An invalid date becomes a null QVariant, so it is stored as NULL, not as text.
        QVERIFY(Database::dateValue(QDateTime()).isNull());
    }

    void datesAreReadFromText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("date");
        const QDateTime noon(QDate(2020, 7, 1), QTime(12, 0, 5), Qt::UTC);
        QTest::newRow("stored form") << "2020-07-01 12:00:05" << noon;
        // 14:00:05 at +02:00 is the same instant as 12:00:05 UTC, so it equals noon.
        QTest::newRow("ISO with zone") << "2020-07-01T14:00:05+02:00" << noon;
        QTest::newRow("ISO UTC") << "2020-07-01T12:00:05Z" << noon;
        // Text that has the stored form but an impossible or non-numeric part must give an invalid
        // date, as must free words and empty text.
        QTest::newRow("no such month") << "2020-13-01 12:00:05" << QDateTime();
        QTest::newRow("letters") << "2020-ab-01 12:00:05" << QDateTime();
        QTest::newRow("junk") << "yesterday" << QDateTime();
        QTest::newRow("empty") << "" << QDateTime();
    }

    void datesAreReadFromText()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, date);
        const QDateTime got = RecordSet::toDate(text);
        // Validity is compared first, so a parse that should fail or succeed is reported plainly
        // before the instants are compared.
        QCOMPARE(got.isValid(), date.isValid());
        if (date.isValid())
            QCOMPARE(got, date);
    }

    // A one-pass reader shrinks the page cache while it reads and puts back
    // the size it found, without touching the error state of its reading.
    void aScanPutsBackThePageCache()
    {
        // A negative cache_size is a size in KiB, not a page count. The scope must put back -3000
        // exactly, not a converted page figure.
        QVERIFY(m_db->execute("PRAGMA cache_size = -3000"));
        {
            // For this block the cache is set to 32 pages. The destructor restores the size read
            // when the scope began.
            const ScanPageCache scan(*m_db, 32);
            QCOMPARE(m_db->select("PRAGMA cache_size").asInt(0, 0), 32);
            QVERIFY(!m_db->select("SELECT * FROM missing").isValid());
        }
        QVERIFY(m_db->error());
        QCOMPARE(m_db->errorText(), QStringLiteral("Error 1:no such table: missing"));
        QCOMPARE(m_db->select("PRAGMA cache_size").asInt(0, 0), -3000);
    }

    // A change that waited for a running action runs once the action has
    // ended and no box is up: never inside the loop of a box, such as the
    // one that tells of the action's failure.
    void waitingChangeRunsOnceNoBoxIsUp()
    {
        // The context object outlives the action block, so the queued callback still has a live
        // receiver when it finally runs.
        QObject context;
        int runs = 0;
        {
            WriteAction action(*m_db);
            // The change is queued, not run, because a WriteAction is open.
            m_db->runOutsideActions(&context, [&] {
                ++runs;
                QVERIFY(m_db->execute("INSERT INTO t(a) VALUES ('later')"));
            });
            // A direct execute inside the action runs at once; only queued changes wait.
            QVERIFY(m_db->execute("INSERT INTO t(a) VALUES ('now')"));
            QCOMPARE(runs, 0);
            // Ending the action alone does not run the queued change: runs is still 0 after the
            // modal box has been shown and the event loop has turned.
            QVERIFY(action.finish());
        }
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Trailvault"), QStringLiteral("Something failed."),
                        QMessageBox::Ok);
        box.setWindowModality(Qt::ApplicationModal);
        box.show();
        // Confirms a modal window is really up, so the wait below tests the case of a box being
        // shown.
        QVERIFY(QGuiApplication::modalWindow());
        // 400 ms of event processing gives any queued call time to fire if it were allowed to.
        QTest::qWait(400);
        QCOMPARE(runs, 0);
        box.hide();
        // QTRY_COMPARE keeps processing events until runs reaches 1 or its timeout passes.
        QTRY_COMPARE(runs, 1);
        // Two rows: 'now', written during the action, and 'later', written by the deferred change.
        QCOMPARE(m_db->select("SELECT count(*) FROM t").asInt(0, 0), 2);
    }
};

TV_TEST(DatabaseTest)
#include "tst_database.moc"
