/*
 * Tests how the geocache library is opened: Global_variables::createDatabase at start-up and
 * LibraryDatabase::openLibrary from the menu. Each test gets its own temporary folder and a
 * RecordingNotifier installed through Notifier::install, so messages and beeps are recorded
 * instead of shown. cleanup drops the global database before removing the folder. Helpers build
 * old-form libraries, list a table's columns, hash a file and dump the four tables to text. With
 * these, tests prove that a file was upgraded or left byte for byte unchanged. Cases cover new
 * libraries, schema upgrades, folders that cannot be written, files that are not libraries and a
 * disk that fills part-way.
 */
#include "common/FileRoom.h"
#include "common/TestRegistry.h"
#include "common/UnwritableFolder.h"
#include "platform/Database.h"
#include "platform/Notifier.h"
#include "records/Geocache.h"
#include "records/Global_variables.h"
#include "storage/LibraryDatabase.h"
#include "storage/WriteAction.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The 30 geocaches columns in table order. The first 28 are the old form; founddate and notes are
// the two that opening adds.
const QStringList kColumns = {
    "gccode",    "name",      "owner",   "owner_id",  "placed_by",       "cachelist",
    "id",        "available", "archived", "found",    "type",            "latitude",
    "longitude", "size",      "difficulty", "terrain", "elevation",      "state",
    "country",   "created",   "url",     "shortdescription", "longdescription", "hint",
    "logs",      "travelbugid", "travelbugname", "travelbugref", "founddate", "notes"};

QStringList columnsOf(Database& db, const QString& table)
{
    QStringList names;
    const RecordSet rs = db.select("PRAGMA table_info(" + table + ")");
    for (int row = 0; row < rs.rowCount(); ++row)
        names << rs.asText(row, rs.columnIndex("name"));
    return names;
}

// A file that cannot be opened hashes to an empty array, so two unreadable files compare equal.
QByteArray fileHash(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Everything a library holds, as text, to compare before and after.
QString dump(const QString& path)
{
    Database db(path);
    // Unopenable files all dump to the same text.
    if (!db.connect())
        return "no connection";
    QString out;
    for (const QString& table : {"geocaches", "cosine", "version", "cachelist"}) {
        const RecordSet rs = db.select("SELECT * FROM " + table + " ORDER BY rowid");
        out += table + (rs.isValid() ? "" : " missing") + ":" + columnsOf(db, table).join(',') + "\n";
        for (int row = 0; row < rs.rowCount(); ++row) {
            QStringList cells;
            for (int c = 0; c < rs.columnCount(); ++c)
                cells << rs.asText(row, c);
            out += cells.join('|') + "\n";
        }
    }
    return out;
}

// A library as the program wrote it before version 1: no founddate and
// notes, and a version table only when given.
void makeOldLibrary(const QString& path, const QStringList& extraColumns, const QVariant& versionValue,
                    bool versionTable)
{
    Database db(path);
    QVERIFY(db.createDatabaseFile());
    QStringList defs;
    // mid(0, 28) stops before founddate and notes. Extra columns are appended after the 28, so
    // their order can differ from kColumns.
    for (const QString& c : kColumns.mid(0, 28))
        defs << c + " varchar";
    for (const QString& c : extraColumns)
        defs << c + " varchar";
    QVERIFY(db.execute("CREATE TABLE geocaches(" + defs.join(", ") + ")"));
    // cosine is created empty, so a test can tell whether opening filled it.
    QVERIFY(db.execute("CREATE TABLE cosine(degrees integer, value double)"));
    QVERIFY(db.execute("CREATE TABLE cachelist(id double, name varchar)"));
    // Two rows of data so upgrades can be checked to keep existing rows.
    QVERIFY(db.execute("INSERT INTO geocaches(gccode, name) VALUES (?, ?)", {"GC1", "One"}));
    QVERIFY(db.execute("INSERT INTO geocaches(gccode, name) VALUES (?, ?)", {"GC2", "Two"}));
    if (versionTable) {
        QVERIFY(db.execute("CREATE TABLE version(value integer)"));
        // With an invalid value the version table has no row, which is one of the cases read as
        // version 0.
        if (versionValue.isValid())
            QVERIFY(db.execute("INSERT INTO version(value) VALUES (?)", {versionValue}));
    }
}

}  // namespace

class LibraryDatabaseTest : public QObject {
    Q_OBJECT

    QTemporaryDir* m_dir = nullptr;
    RecordingNotifier m_notes;

    QString path(const QString& name) const { return m_dir->filePath(name); }

private slots:
    void init()
    {
        // A new folder each test keeps files from earlier tests out of the way. Deleting it in
        // cleanup removes everything inside.
        m_dir = new QTemporaryDir;
        QVERIFY(m_dir->isValid());
        // A fresh recorder clears messages and beeps left by the previous test.
        m_notes = RecordingNotifier();
        Notifier::install(&m_notes);
    }

    void cleanup()
    {
        // The global is reset first so its connection is closed before the folder holding the file
        // is deleted.
        Global_variables::theDatabase.reset();
        Notifier::install(nullptr);
        delete m_dir;
        m_dir = nullptr;
    }

    void firstStartCreatesFolderAndLibrary()
    {
        const QString file = LibraryDatabase::defaultLibraryPath();
        QVERIFY(file.endsWith("/Trailvault/Geocache Library.rsd"));
        QVERIFY(file.contains(".qttest"));  // test mode: never the user's own library
        // The folder is removed so createDatabase must make the folder as well as the file.
        QDir(QFileInfo(file).absolutePath()).removeRecursively();

        Global_variables::createDatabase();
        QVERIFY(QFileInfo::exists(file));
        QVERIFY(Global_variables::theDatabase);
        QVERIFY(Global_variables::theDatabase->isConnected());
        QVERIFY(!Global_variables::theDatabase->inTransaction());
        // Success shows no message.
        QCOMPARE(m_notes.messages, QStringList());

        Global_variables::theDatabase.reset();
        // The default path lies outside the per-test folder, so the test removes what it made.
        QDir(QFileInfo(file).absolutePath()).removeRecursively();
    }

    void newLibraryHasTheFourTables()
    {
        const QString file = path("Lib.rsd");
        Global_variables::createDatabase(file);
        QCOMPARE(m_notes.messages, QStringList());
        Database& db = *Global_variables::theDatabase;
        QVERIFY(db.isConnected());

        // The new table has exactly the 30 columns, in kColumns order.
        QCOMPARE(columnsOf(db, "geocaches"), kColumns);
        QCOMPARE(db.select("SELECT * FROM geocaches").rowCount(), 0);
        QCOMPARE(columnsOf(db, "cachelist"), QStringList({"id", "name"}));
        QCOMPARE(db.select("SELECT * FROM cachelist").rowCount(), 0);

        const RecordSet version = db.select("SELECT * FROM version");
        QCOMPARE(version.rowCount(), 1);
        QCOMPARE(version.asInt("value"), 1);

        const RecordSet cosine = db.select("SELECT degrees, value FROM cosine ORDER BY rowid");
        // One row per whole degree from 0 to 90 gives 91 rows, with the cosine as value.
        QCOMPARE(cosine.rowCount(), 91);
        for (int d = 0; d <= 90; ++d) {
            QCOMPARE(cosine.asInt(d, 0), d);
            QVERIFY(cosine.asDouble(d, 1) > 0);
        }
        QCOMPARE(cosine.asDouble(0, 1), 1.0);
        QVERIFY(qAbs(cosine.asDouble(60, 1) - 0.5) < 1e-12);
        // cos(90°) computed in double is about 6e-17: positive, as the loop requires, yet below
        // 1e-15.
        QVERIFY(cosine.asDouble(90, 1) < 1e-15);

        // The one addition to the schema: findCache's index on gccode.
        const RecordSet index = db.select("SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = 'geocaches'");
        // Exactly one index on geocaches.
        QCOMPARE(index.rowCount(), 1);

        // Autocommit: another connection sees everything without a commit.
        Global_variables::theDatabase.reset();
        // The dump holds the version header and a single row "1".
        QVERIFY(dump(file).contains("version:value\n1\n"));
    }

    void missingFileInExistingFolder()
    {
        QVERIFY(QDir().mkpath(path("Trailvault")));
        // The folder exists but the file does not, so the library is made without a message.
        Global_variables::createDatabase(path("Trailvault/Geocache Library.rsd"));
        QVERIFY(Global_variables::theDatabase->isConnected());
        QVERIFY(QFileInfo::exists(path("Trailvault/Geocache Library.rsd")));
    }

    // The box says in words why, and names the folder.
    void fileThatCannotBeCreated_data()
    {
        QTest::addColumn<bool>("folderThere");
        QTest::addColumn<QString>("reason");
        // %1 is filled with the folder in native separators.
        QTest::newRow("missing folder") << false << "The folder \"%1\" does not exist.";
        QTest::newRow("folder that cannot be written") << true << "The folder \"%1\" cannot be written.";
    }
    void fileThatCannotBeCreated()
    {
        QFETCH(bool, folderThere);
        QFETCH(QString, reason);
        const QString folder = path("no/folder");
        if (folderThere)
            QVERIFY(QDir().mkpath(folder));
        {
            // The folder is made unwritable only for this block. When the folder is missing there
            // may be nothing to lock, which the check below allows.
            UnwritableFolder locked(folder);
            QVERIFY(!folderThere || locked.isSet());
            Global_variables::createDatabase(folder + "/Lib.rsd");
        }
        QCOMPARE(m_notes.messages, QStringList("Failed to create Library storage. Please check your disk "
                                               "permissions.\n" + reason.arg(QDir::toNativeSeparators(folder))));
        QCOMPARE(m_notes.beeps, 1);
        // The global is still set but unconnected, so later callers get a failing Database instead
        // of null.
        QVERIFY(Global_variables::theDatabase);
        QVERIFY(!Global_variables::theDatabase->isConnected());
        // No file, hidden ones included, is left in the folder.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // The library file may be written, but its folder not: the engine cannot
    // make the journal it needs for any change, and the box says the folder
    // is the cause, whatever statement met it first.
    void changeInAFolderThatCannotBeWritten_data()
    {
        QTest::addColumn<bool>("insertRow");  // else a statement of its own
        QTest::newRow("a cache inserted") << true;
        QTest::newRow("a list made") << false;
    }
    void changeInAFolderThatCannotBeWritten()
    {
        QFETCH(bool, insertRow);
        const QString folder = path("locked");
        QVERIFY(QDir().mkpath(folder));
        // The library is made while the folder can still be written.
        Global_variables::createDatabase(folder + "/Lib.rsd");
        Database& db = *Global_variables::theDatabase;
        QVERIFY(db.isConnected());
        const QString before = dump(folder + "/Lib.rsd");
        {
            UnwritableFolder locked(folder);
            QVERIFY(locked.isSet());
            // The file itself stays writable; only its folder is locked.
            QVERIFY(QFileInfo(folder + "/Lib.rsd").isWritable());
            WriteAction action(db);
            if (insertRow)
                db.insertRecord("geocaches", Geocache("Locked", "GC1", 1, 1, 1).write());
            else
                db.execute("INSERT INTO cachelist(id, name) VALUES (?, ?)", {2.0, "bG9ja2Vk"});
            // finish returns false, and its text becomes the end of the message: "...cannot be
            // written: nothing was stored."
            QVERIFY(!action.finish("nothing was stored"));
        }
        QCOMPARE(m_notes.messages,
                 QStringList(QString("The folder \"%1\" that holds the library cannot be written: nothing was stored.")
                                 .arg(QDir::toNativeSeparators(folder))));
        QCOMPARE(m_notes.beeps, 1);
        // The dump is unchanged, so nothing of either change was stored.
        QCOMPARE(dump(folder + "/Lib.rsd"), before);
    }

    void version0IsUpgraded_data()
    {
        QTest::addColumn<bool>("versionTable");
        QTest::addColumn<QVariant>("value");
        // Four forms that all count as version 0: no table, value 0, a negative value, or a table
        // with no row.
        QTest::newRow("no version table") << false << QVariant();
        QTest::newRow("value 0") << true << QVariant(0);
        QTest::newRow("negative value") << true << QVariant(-3);
        QTest::newRow("version table without row") << true << QVariant();
    }

    void version0IsUpgraded()
    {
        QFETCH(bool, versionTable);
        QFETCH(QVariant, value);
        const QString file = path("Old.rsd");
        makeOldLibrary(file, {}, value, versionTable);

        Global_variables::createDatabase(file);
        QCOMPARE(m_notes.messages, QStringList());
        Database& db = *Global_variables::theDatabase;
        QVERIFY(db.isConnected());
        // The two missing columns are added at the end, giving kColumns exactly.
        QCOMPARE(columnsOf(db, "geocaches"), kColumns);
        const RecordSet version = db.select("SELECT value FROM version");
        QCOMPARE(version.rowCount(), 1);
        QCOMPARE(version.asInt("value"), 1);
        const RecordSet rows = db.select("SELECT gccode, name, founddate, notes FROM geocaches ORDER BY rowid");
        QCOMPARE(rows.rowCount(), 2);
        // Row 1, column 1 is name "Two", so existing data survives the upgrade.
        QCOMPARE(rows.asText(1, 1), QStringLiteral("Two"));
        // The new column reads as null on existing rows.
        QVERIFY(rows.isNull("notes"));
        // No other table is created or changed.
        QVERIFY(!db.select("SELECT * FROM cosine").rowCount());
        // The upgrade writes version 1.
        QCOMPARE(LibraryDatabase::schemaVersion(db), 1);
    }

    void upgradeAddsOnlyMissingColumns()
    {
        const QString file = path("Half.rsd");
        // founddate already exists, so only notes may be added. Adding founddate again would fail
        // and show a message, which the empty list rules out.
        makeOldLibrary(file, {"founddate"}, 0, true);
        Global_variables::createDatabase(file);
        QCOMPARE(m_notes.messages, QStringList());
        QCOMPARE(columnsOf(*Global_variables::theDatabase, "geocaches"), kColumns);
    }

    void failedUpgradeIsReportedWithItsErrorText()
    {
        // A table that SQLite cannot alter.
        const QString file = path("Virtual.rsd");
        {
            Database db(file);
            QVERIFY(db.createDatabaseFile());
            // An fts5 virtual table with the 28 old columns cannot take ADD COLUMN, so the upgrade
            // is sure to fail.
            QVERIFY(db.execute("CREATE VIRTUAL TABLE geocaches USING fts5(" + kColumns.mid(0, 28).join(", ") + ")"));
            QVERIFY(db.execute("CREATE TABLE version(value integer)"));
            QVERIFY(db.execute("INSERT INTO version(value) VALUES (0)"));
        }
        // The engine's own error text appears in the parentheses.
        const QString told = "The library could not be changed (virtual tables may not be altered): the columns "
                             "for found dates and notes were not added.";
        Global_variables::createDatabase(file);
        QCOMPARE(m_notes.messages, QStringList(told));
        QCOMPARE(m_notes.beeps, 1);
        // The version is set first; the columns are still missing, and the
        // next start tries them again.
        QCOMPARE(LibraryDatabase::schemaVersion(*Global_variables::theDatabase), 1);
        // The failed upgrade leaves no transaction open.
        QVERIFY(!Global_variables::theDatabase->inTransaction());
        Global_variables::createDatabase(file);
        QCOMPARE(m_notes.messages.size(), 2);
        // The second start tries the columns again and reports the same text, giving two messages.
        QCOMPARE(m_notes.messages.last(), told);
    }

    // Whatever the stored version says, start-up and Open Library both add
    // founddate and notes where they are missing; then a cache with a note
    // and a found date can be stored.
    void missingColumnsAreAddedAtEveryOpening_data()
    {
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<int>("version");
        QTest::addColumn<bool>("openLibrary");
        // Four libraries, each opened both ways, give eight rows. Version 2 with founddate present
        // shows that a version above 1 still gets its missing columns.
        for (const bool menu : {false, true}) {
            const char* how = menu ? "Open Library, " : "start-up, ";
            QTest::addRow("%sversion 1 without both", how) << QStringList() << 1 << menu;
            QTest::addRow("%sversion 2 without notes", how) << QStringList("founddate") << 2 << menu;
            QTest::addRow("%sversion 1 without founddate", how) << QStringList("notes") << 1 << menu;
            QTest::addRow("%sversion 0", how) << QStringList() << 0 << menu;
        }
    }
    void missingColumnsAreAddedAtEveryOpening()
    {
        QFETCH(QStringList, present);
        QFETCH(int, version);
        QFETCH(bool, openLibrary);
        const QString file = path("Partial.rsd");
        makeOldLibrary(file, present, version, true);
        if (openLibrary)
            QVERIFY(LibraryDatabase::openLibrary(file));
        else
            Global_variables::createDatabase(file);
        QCOMPARE(m_notes.messages, QStringList());

        auto cache = std::make_shared<Geocache>(QStringLiteral("Noted"), QStringLiteral("GC77"), 1, 2, 2);
        cache->notes = QStringLiteral("under the bridge");
        // The founddate check below relies on setFound(true) giving the cache a found date that
        // write() stores.
        cache->setFound(true);
        QVERIFY(Global_variables::theDatabase->insertRecord("geocaches", cache->write()));
        Global_variables::theDatabase.reset();

        Database check(file);
        QVERIFY(check.connect());
        QStringList columns = columnsOf(check, "geocaches");
        QStringList expected = kColumns;
        // Sorted before comparing, because columns added by opening follow those already present.
        // For example, with notes present, founddate comes after it.
        columns.sort();
        expected.sort();
        QCOMPARE(columns, expected);
        const RecordSet rs = check.select("SELECT notes, founddate FROM geocaches WHERE gccode = 'GC77'");
        QCOMPARE(rs.asText("notes"), QStringLiteral("under the bridge"));
        QVERIFY(!rs.isNull("founddate"));
    }

    // A start stopped before the new library was complete leaves a file
    // without any table (or a half-built one beside it): the next start
    // makes the library anew.
    void tablelessFileAtTheDefaultPlaceIsANewLibrary_data()
    {
        QTest::addColumn<bool>("sqliteHeader");
        QTest::addColumn<bool>("halfBuilt");
        QTest::newRow("empty file") << false << false;
        QTest::newRow("database without tables") << true << false;
        QTest::newRow("half-built library beside it") << true << true;
    }
    void tablelessFileAtTheDefaultPlaceIsANewLibrary()
    {
        QFETCH(bool, sqliteHeader);
        QFETCH(bool, halfBuilt);
        // This behaviour is tested at the default library path, so the test works there and clears
        // its folder first.
        const QString file = LibraryDatabase::defaultLibraryPath();
        const QDir folder(QFileInfo(file).absolutePath());
        QDir(folder).removeRecursively();
        QVERIFY(QDir().mkpath(folder.path()));
        if (sqliteHeader) {
            Database empty(file);
            QVERIFY(empty.createDatabaseFile());
        } else {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        if (halfBuilt) {
            // The half-built library is a ".new" file beside the real one.
            Database half(file + ".new");
            QVERIFY(half.createDatabaseFile());
            QVERIFY(half.execute("CREATE TABLE geocaches(gccode char(15))"));
        }

        Global_variables::createDatabase();
        QCOMPARE(m_notes.messages, QStringList());
        QVERIFY(Global_variables::theDatabase->isConnected());
        QCOMPARE(Global_variables::theDatabase->databaseFile(), file);
        Global_variables::theDatabase.reset();
        QVERIFY(dump(file).contains("version:value\n1\n"));
        QCOMPARE(dump(file).count("\n"), 4 + 91 + 1);  // four tables, 91 cosines, one version
        // Only the library remains, so the ".new" file was removed.
        QCOMPARE(folder.entryList(QDir::Files), QStringList("Geocache Library.rsd"));
        QDir(folder).removeRecursively();
    }

    void currentLibraryIsNotWritten_data()
    {
        QTest::addColumn<int>("value");
        QTest::newRow("version 1") << 1;
        QTest::newRow("version 2") << 2;
    }

    void currentLibraryIsNotWritten()
    {
        QFETCH(int, value);
        const QString file = path("Current.rsd");
        Global_variables::createDatabase(file);
        Database& made = *Global_variables::theDatabase;
        // Both 1 and 2 count as current, so neither may be rewritten.
        QVERIFY(made.execute("UPDATE version SET value = ?", {value}));
        QVERIFY(made.execute("INSERT INTO geocaches(gccode, name) VALUES (?, ?)", {"GC9", "Nine"}));
        // The added rows make the dump show that data is kept.
        QVERIFY(made.execute("INSERT INTO cachelist(id, name) VALUES (?, ?)", {3, "bGlzdA=="}));
        Global_variables::theDatabase.reset();
        const QByteArray before = fileHash(file);
        const QString contents = dump(file);

        Global_variables::createDatabase(file);
        QVERIFY(Global_variables::theDatabase->isConnected());
        QCOMPARE(m_notes.messages, QStringList());
        Global_variables::theDatabase.reset();
        QCOMPARE(dump(file), contents);
        // Equal hashes prove not a single byte changed, which the dump alone would not show.
        QCOMPARE(fileHash(file), before);
    }

    void currentLibraryWithoutIndexGetsOnlyTheIndex()
    {
        const QString file = path("NoIndex.rsd");
        // Version 1 with both columns present but no index, since makeOldLibrary never creates
        // one.
        makeOldLibrary(file, {"founddate", "notes"}, 1, true);
        const QString contents = dump(file);
        Global_variables::createDatabase(file);
        Database& db = *Global_variables::theDatabase;
        const RecordSet index = db.select("SELECT name FROM sqlite_master WHERE type = 'index'");
        QCOMPARE(index.rowCount(), 1);
        Global_variables::theDatabase.reset();
        // dump does not list indexes, so equal contents mean the index was the only change.
        QCOMPARE(dump(file), contents);
    }

    void fileThatIsNoLibrary_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("reason");
        // Three of the five cases share the generic "not a library" reason.
        const QString noLibrary = LibraryDatabase::notALibraryReason();
        QTest::newRow("junk bytes") << 0 << "The file is not a geocache library.";
        QTest::newRow("empty file") << 1 << noLibrary;
        QTest::newRow("another program's database") << 2 << noLibrary;
        QTest::newRow("folder in its place") << 3 << "The path is a folder.";
        QTest::newRow("another program's table named geocaches") << 4 << noLibrary;
    }

    void fileThatIsNoLibrary()
    {
        QFETCH(int, kind);
        QFETCH(QString, reason);
        const QString file = path("Geocache Library.rsd");
        if (kind == 0) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray("<html>not a library</html>\n").repeated(100));
        } else if (kind == 1) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
        } else if (kind == 2) {
            Database other(file);
            QVERIFY(other.createDatabaseFile());
            QVERIFY(other.execute("CREATE TABLE notes(text varchar)"));
        } else if (kind == 3) {
            QVERIFY(QDir().mkpath(file));
        } else {
            Database other(file);
            QVERIFY(other.createDatabaseFile());
            // A table named geocaches with other columns still does not make a library.
            QVERIFY(other.execute("CREATE TABLE geocaches(gccode varchar, name varchar, price double)"));
            QVERIFY(other.execute("INSERT INTO geocaches VALUES ('GC1', 'shop', 2.5)"));
        }
        const QByteArray before = fileHash(file);

        // Both ways of opening must give the same message and beep, and the same unconnected
        // global.
        for (int opening = 0; opening < 2; ++opening) {
            m_notes = RecordingNotifier();
            if (opening == 0)
                Global_variables::createDatabase(file);
            else
                QVERIFY(!LibraryDatabase::openLibrary(file));
            // The sentence, then the reason in words.
            QCOMPARE(m_notes.messages, QStringList("Unable to connect to library database.\n" + reason));
            QCOMPARE(m_notes.beeps, 1);
            QVERIFY(Global_variables::theDatabase);
            QVERIFY(!Global_variables::theDatabase->isConnected());
            // Later statements fail and are told from empty results.
            QVERIFY(!Global_variables::theDatabase->select("SELECT * FROM geocaches").isValid());
            QVERIFY(Global_variables::theDatabase->error());
        }
        QCOMPARE(fileHash(file), before);  // nothing was written into it
    }

    void cleanupTestCase()
    {
        // As at quit, the library stays open in the global: leaving the
        // program must not crash while QtSql tears itself down.
        static QTemporaryDir atExit;
        // The folder is static, so it lives until the program exits, past the global database.
        Global_variables::createDatabase(atExit.filePath("Lib.rsd"));
        QVERIFY(Global_variables::theDatabase->isConnected());
        // A transaction is left open, so the teardown at exit also meets an open transaction.
        QVERIFY(Global_variables::theDatabase->begin());
    }

    // A first start on a disk that fills part-way (before the file's first
    // page, at the schema's first statement, at its commit) says why, leaves
    // no file behind, and the next start makes a good library.
    void fullDiskLeavesNoLibrary_data()
    {
        QTest::addColumn<double>("pages");  // room, in the engine's pages
        // Room is given in pages of the engine. With 4096-byte pages, for example, 0.25 gives 1024
        // bytes and 3.0 gives 12288.
        QTest::newRow("no room for the first page") << 0.25;
        QTest::newRow("room for the first page only") << 1.0;
        QTest::newRow("full at the commit") << 3.0;
    }
    void fullDiskLeavesNoLibrary()
    {
        QFETCH(double, pages);
        qint64 pageSize = 0;
        {
            Database probe(path("probe.rsd"));
            QVERIFY(probe.createDatabaseFile());
            // The page size is read from a real new file, so the room matches this engine's pages.
            pageSize = probe.select("PRAGMA page_size").asInt(0, 0);
        }
        QVERIFY(pageSize > 0);
        const QString file = LibraryDatabase::defaultLibraryPath();
        QVERIFY(file.contains(".qttest"));
        QDir folder(QFileInfo(file).absolutePath());
        folder.removeRecursively();
        QVERIFY(QDir().mkpath(folder.path()));

        {
            // The room limit holds only for this block, so the next start below runs without it.
            FileRoom room(rlim_t(pages * double(pageSize)));
            QVERIFY(room.isSet());
            Global_variables::createDatabase();
        }
        QCOMPARE(m_notes.beeps, 1);
        QCOMPARE(m_notes.messages.size(), 1);
        // The storage message, then the reason in words, wherever the disk
        // filled: a write that stops short, or one refused outright.
        const QString told = m_notes.messages.first();
        QVERIFY2(QRegularExpression("^Failed to create Library storage\\. Please check your disk "
                                    "permissions\\.\n(The disk is full|The library could not be written)\\.$")
                     .match(told)
                     .hasMatch(),
                 qPrintable(told));
        QVERIFY(Global_variables::theDatabase);
        QVERIFY(!Global_variables::theDatabase->isConnected());
        // Hidden files are included, so no journal is left behind either.
        QCOMPARE(folder.entryList(QDir::Files | QDir::Hidden), QStringList());

        m_notes = RecordingNotifier();
        // A later start with room makes a complete library with no message.
        Global_variables::createDatabase();
        QCOMPARE(m_notes.messages, QStringList());
        QVERIFY(Global_variables::theDatabase->isConnected());
        QCOMPARE(LibraryDatabase::schemaVersion(*Global_variables::theDatabase), 1);
        Global_variables::theDatabase.reset();
        const QString contents = dump(file);
        // The first dump line is the geocaches header with all 30 columns.
        QVERIFY(contents.startsWith("geocaches:" + kColumns.join(',') + "\n"));
        QCOMPARE(contents.count("\n"), 4 + 91 + 1);  // four tables, 91 cosines, one version
        QCOMPARE(folder.entryList(QDir::Files | QDir::Hidden), QStringList("Geocache Library.rsd"));
        folder.removeRecursively();
    }

    // Open Library adds only the missing columns: no version, no other table.
    void openLibraryAddsOnlyMissingColumns()
    {
        const QString first = path("First.rsd");
        Global_variables::createDatabase(first);
        // A weak pointer, so the test can see that the first Database is destroyed when another
        // library opens.
        const std::weak_ptr<Database> firstDb = Global_variables::theDatabase;
        // A transaction is left open in the first library before switching.
        QVERIFY(Global_variables::theDatabase->begin());
        QVERIFY(Global_variables::theDatabase->execute("INSERT INTO geocaches(gccode) VALUES (?)", {"GC1"}));

        const QString old = path("Old.rsd");
        makeOldLibrary(old, {}, 0, true);
        QVERIFY(LibraryDatabase::openLibrary(old));
        QCOMPARE(m_notes.messages, QStringList());
        // Opening the second library released the first Database.
        QVERIFY(firstDb.expired());
        Database& db = *Global_variables::theDatabase;
        QVERIFY(db.isConnected());
        // Version stays 0: Open Library adds columns but does not write a version.
        QCOMPARE(LibraryDatabase::schemaVersion(db), 0);
        QCOMPARE(columnsOf(db, "geocaches"), kColumns);
        QVERIFY(!db.select("SELECT * FROM cosine").rowCount());

        // The previous library's open transaction was committed on closing.
        Database check(first);
        QVERIFY(check.connect());
        QCOMPARE(check.select("SELECT * FROM geocaches").rowCount(), 1);
    }
};

TV_TEST(LibraryDatabaseTest)
#include "tst_librarydatabase.moc"
