#include "storage/LibraryDatabase.h"

#include "platform/Folders.h"

#include "platform/Notifier.h"
#include "records/Global_variables.h"
#include "storage/WriteAction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cmath>
#include <filesystem>
#include <sqlite3.h>
#include <system_error>

namespace {

const QString kCreateGeocaches = QStringLiteral(
    "CREATE TABLE geocaches(gccode char(15), name varchar, owner varchar, owner_id integer, "
    "placed_by varchar, cachelist varchar, id integer, available boolean, archived boolean, "
    "found boolean, type char(40), latitude double, longitude double, size double, "
    "difficulty double, terrain double, elevation double, state char(50), country char(50), "
    "created date, url varchar, shortdescription varchar, longdescription varchar, hint varchar, "
    "logs varchar, travelbugid integer, travelbugname varchar, travelbugref varchar, "
    "founddate date, notes varchar)");

// The columns of geocaches in the first library version: founddate and notes
// came with version 1.
const char* const kFirstVersionColumns[] = {
    "gccode",   "name",      "owner",    "owner_id",  "placed_by",        "cachelist",       "id",
    "available", "archived", "found",    "type",      "latitude",         "longitude",       "size",
    "difficulty", "terrain", "elevation", "state",    "country",          "created",         "url",
    "shortdescription", "longdescription", "hint", "logs", "travelbugid", "travelbugname", "travelbugref"};

// findCache looks caches up by code on every import; gccode is not unique.
const QString kCreateCodeIndex =
    QStringLiteral("CREATE INDEX IF NOT EXISTS geocaches_gccode ON geocaches(gccode)");

// Why a file could not be opened or made as the library, in words, for the
// line under the box's first one. The engine's own message stays only where
// its code says nothing a user could act on.
QString openingReason(int code, const QString& message, const QString& file, bool creating)
{
    if (code < 0)
        return message + QLatin1Char('.');  // the connection's own words ("The file does not exist")
    const QString folder = QDir::toNativeSeparators(QFileInfo(file).absolutePath());
    switch (code & 0xFF) {
    case SQLITE_NOTADB:
        return QStringLiteral("The file is not a geocache library.");
    case SQLITE_CORRUPT:
        return QStringLiteral("The library file is damaged.");
    case SQLITE_CANTOPEN:
        if (!creating)
            return QStringLiteral("The file could not be opened.");
        if (!QFileInfo(folder).isDir())
            return QStringLiteral("The folder \"%1\" does not exist.").arg(folder);
        return QStringLiteral("The folder \"%1\" cannot be written.").arg(folder);
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
    case SQLITE_NOMEM:
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return WriteAction::reason(code, message, file) + QLatin1Char('.');
    default:
        break;
    }
    return (creating ? QStringLiteral("The library could not be made (%1).")
                     : QStringLiteral("The file could not be read as a library (%1)."))
        .arg(message);
}

QString openingReason(const Database& db, bool creating)
{
    return openingReason(db.errorCode(), db.errorMessage(), db.databaseFile(), creating);
}

bool hasTable(Database& db, const QString& table)
{
    const RecordSet rs = db.select(
        QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"),
        {table});
    return rs.isValid() && rs.rowCount() > 0;
}

QStringList columnsOf(Database& db, const QString& table)
{
    QStringList names;
    const RecordSet rs = db.select(QStringLiteral("PRAGMA table_info(") + table + QLatin1Char(')'));
    const int name = rs.columnIndex(QStringLiteral("name"));
    for (int row = 0; row < rs.rowCount(); ++row)
        names << rs.asText(row, name).toLower();
    return names;
}

// Connects db; a file that is not a library leaves db without connection,
// and the one message says why (the engine's error, or that the database
// holds no library). The list's queries on db then add nothing to it.
bool connectLibrary(Database& db)
{
    QString why;
    if (db.connect()) {
        if (LibraryDatabase::isLibrary(db))
            return true;
        why = db.error() ? openingReason(db, false) : LibraryDatabase::notALibraryReason();
    } else {
        why = openingReason(db, false);
    }
    db.close();
    db.setFailureShown();
    beepAndMessage(LibraryDatabase::unableToConnectMessage() + QLatin1Char('\n') + why);
    return false;
}

// Whether a connected file holds no table at all: what a first start leaves
// when it is stopped before the new library was complete.
bool hasNoTables(Database& db)
{
    const RecordSet rs = db.select(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'"));
    return rs.isValid() && rs.asInt(0, 0) == 0;
}

// The one message of a library that could not be made, with the reason in
// words ("The disk is full."). db is the object left in theDatabase: what it
// cannot do has been said.
void failedToCreate(Database& db, const QString& why)
{
    db.setFailureShown();
    QString text = QStringLiteral("Failed to create Library storage. Please check your disk permissions.");
    if (!why.isEmpty())
        text += QLatin1Char('\n') + why;
    beepAndMessage(text);
}

// Builds the tables of a new library in one transaction (the 91 cosine rows
// are not 91 syncs). Stops at the first step that fails (a full disk, say) and
// rolls back. Returns why that step failed; empty when all is stored.
QString buildSchema(Database& db)
{
    const auto failed = [&db] {
        const QString why = openingReason(db, true);  // before the rollback sets its own
        db.rollback();
        return why;
    };
    if (!db.begin())
        return failed();
    for (const QString& statement :
         {kCreateGeocaches, kCreateCodeIndex, QStringLiteral("CREATE TABLE cosine(degrees integer, value double)")})
        if (!db.execute(statement))
            return failed();
    for (int d = 0; d <= 90; ++d)
        if (!db.execute(QStringLiteral("INSERT INTO cosine(degrees, value) VALUES (?, ?)"),
                        {d, std::cos(d * M_PI / 180.0)}))
            return failed();
    if (!db.execute(QStringLiteral("CREATE TABLE version(value integer)"))
        || !db.execute(QStringLiteral("INSERT INTO version(value) VALUES (?)"), {1})
        || !db.execute(QStringLiteral("CREATE TABLE cachelist(id double, name varchar)")) || !db.commit())
        return failed();
    return {};
}

// Why the finished library could not be put in its place, in words.
QString renameReason(const std::error_code& failed, const QString& file)
{
    const QString folder = QDir::toNativeSeparators(QFileInfo(file).absolutePath());
    if (failed == std::errc::no_space_on_device)
        return QStringLiteral("The disk is full.");
    if (failed == std::errc::permission_denied || failed == std::errc::operation_not_permitted
        || failed == std::errc::read_only_file_system)
        return QStringLiteral("The folder \"%1\" cannot be written.").arg(folder);
    return QStringLiteral("The library could not be put in the folder \"%1\" (%2).")
        .arg(folder, QString::fromStdString(failed.message()));
}

void removeWithJournal(const QString& file)
{
    QFile::remove(file);
    QFile::remove(file + QStringLiteral("-journal"));
}

// Builds the new library beside its place and renames it into place only
// once it is complete, so that no start, stopped or failed, leaves a
// half-made library at the path. A failure removes everything this made and
// says why. replace: the path holds a library file without any table, which
// the new one takes the place of.
void createLibrary(Database& db, bool replace)
{
    const QString path = db.databaseFile();
    const QString building = path + QStringLiteral(".new");
    removeWithJournal(building);  // left by a start that was stopped while building

    QString why;
    {
        Database made(building);
        if (!made.createDatabaseFile()) {
            removeWithJournal(building);
            failedToCreate(db, openingReason(made, true));
            return;
        }
        why = buildSchema(made);
        made.close();
    }
    if (!why.isEmpty()) {
        removeWithJournal(building);
        failedToCreate(db, why);
        return;
    }

    std::error_code failed;
    if (replace)
        QFile::remove(path + QStringLiteral("-journal"));  // belongs to the empty file
    // Atomic, and over the empty file when there is one.
    std::filesystem::rename(QFile::encodeName(building).toStdString(), QFile::encodeName(path).toStdString(),
                            failed);
    if (failed) {
        removeWithJournal(building);
        failedToCreate(db, renameReason(failed, path));
        return;
    }
    if (!db.connect() || !LibraryDatabase::isLibrary(db)) {
        const QString reason = db.error() ? openingReason(db, false) : QString();
        db.close();
        removeWithJournal(path);  // the file just put in place
        failedToCreate(db, reason);
    }
}

// Adds founddate and notes where they are missing (a library of version 0,
// or one whose upgrade failed): without them every insert fails and updates
// drop notes and found dates. SQLite adds one column per statement.
void addMissingColumns(Database& db)
{
    const QStringList columns = columnsOf(db, QStringLiteral("geocaches"));
    const std::pair<QString, QString> added[] = {
        {QStringLiteral("founddate"), QStringLiteral("ALTER TABLE geocaches ADD COLUMN founddate date")},
        {QStringLiteral("notes"), QStringLiteral("ALTER TABLE geocaches ADD COLUMN notes varchar")}};
    bool changed = false;
    for (const auto& [name, statement] : added) {
        if (columns.contains(name))
            continue;
        changed = true;
        if (!db.execute(statement)) {
            beepAndMessage(WriteAction::reason(db.errorCode(), db.errorMessage(), db.databaseFile())
                           + QStringLiteral(": the columns for found dates and notes were not added."));
            break;
        }
    }
    if (changed)
        db.commit();
}

// Brings a version-0 library to version 1; a library of version 1 or above
// is not written (except for what it misses: the two columns, the code index).
void upgradeLibrary(Database& db)
{
    const RecordSet rs = db.select(QStringLiteral("SELECT rowid, value FROM version"));
    if (rs.isValid()) {
        if (rs.rowCount() > 0) {
            if (rs.asInt(QStringLiteral("value")) < 1)
                db.execute(QStringLiteral("UPDATE version SET value = ? WHERE rowid = ?"),
                           {1, rs.asInt(QStringLiteral("rowid"))});
        } else {
            db.execute(QStringLiteral("INSERT INTO version(value) VALUES (?)"), {1});
        }
    } else {
        db.execute(QStringLiteral("CREATE TABLE version(value integer)"));
        db.execute(QStringLiteral("INSERT INTO version(value) VALUES (?)"), {1});
    }
    db.commit();
    addMissingColumns(db);
}

void ensureCodeIndex(Database& db)
{
    const RecordSet rs = db.select(
        QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND name = ?"),
        {QStringLiteral("geocaches_gccode")});
    if (rs.isValid() && rs.rowCount() == 0)
        db.execute(kCreateCodeIndex);  // a read-only file keeps working without it
}

}  // namespace

namespace LibraryDatabase {

QString defaultLibraryPath() { return Folders::defaultLibraryPath(); }

QString unableToConnectMessage() { return QStringLiteral("Unable to connect to library database."); }

QString notALibraryReason() { return QStringLiteral("The file is a database, but it holds no geocache library."); }

QString readFailureText(const Database* db)
{
    QString why = QStringLiteral("No library is open.");
    if (db) {
        // Reading, an I/O error is one of reading, not of writing.
        why = db->errorCode() >= 0 && (db->errorCode() & 0xFF) == SQLITE_IOERR
                  ? QStringLiteral("The disk could not be read.")
                  : openingReason(*db, false);
    }
    return QStringLiteral("The caches could not be read from the library.\n") + why;
}

bool isLibrary(Database& db)
{
    if (!db.isConnected() || !hasTable(db, QStringLiteral("geocaches")))
        return false;
    // Another program's table of that name is no library: the columns of the
    // first library version must all be there.
    const QStringList columns = columnsOf(db, QStringLiteral("geocaches"));
    for (const char* name : kFirstVersionColumns)
        if (!columns.contains(QLatin1String(name)))
            return false;
    return true;
}

int schemaVersion(Database& db)
{
    const RecordSet rs = db.select(QStringLiteral("SELECT value FROM version"));
    return rs.isValid() && rs.rowCount() > 0 ? int(rs.asInt(QStringLiteral("value"))) : 0;
}

bool openLibrary(const QString& path)
{
    const std::shared_ptr<Database> inUse = Global_variables::theDatabase;
    // Stored first, so that the chosen file, were it this library, shows it
    // and no open transaction keeps it from being read.
    if (inUse && inUse->inTransaction() && !inUse->actionOpen())
        inUse->commit();
    auto db = std::make_shared<Database>(path);
    if (!connectLibrary(*db))
        return false;  // the library in use stays
    if (inUse)
        inUse->close();
    Global_variables::theDatabase = db;
    addMissingColumns(*db);
    ensureCodeIndex(*db);
    return true;
}

}  // namespace LibraryDatabase

void Global_variables::createDatabase(const QString& path)
{
    const QString file = path.isEmpty() ? LibraryDatabase::defaultLibraryPath() : path;
    if (theDatabase)
        theDatabase->close();
    auto db = std::make_shared<Database>(file);
    theDatabase = db;

    // The default library's folder is made at the first start.
    if (path.isEmpty()) {
        const QString folder = QFileInfo(file).absolutePath();
        const QString why = Folders::makeFolder(folder);
        if (!why.isEmpty()) {
            failedToCreate(*db, QStringLiteral("The folder \"%1\" could not be made: %2.")
                                    .arg(QDir::toNativeSeparators(folder), why));
            return;
        }
    }

    if (!QFileInfo::exists(file)) {
        createLibrary(*db, false);
        return;
    }
    if (path.isEmpty() && db->connect() && hasNoTables(*db)) {
        db->close();
        createLibrary(*db, true);
        return;
    }
    if (!connectLibrary(*db))
        return;
    upgradeLibrary(*db);
    ensureCodeIndex(*db);
}
