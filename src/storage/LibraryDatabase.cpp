#include "storage/LibraryDatabase.h"

#include "platform/Folders.h"

#include "platform/Notifier.h"
#include "records/Global_variables.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <cmath>

namespace {

const QString kCreateGeocaches = QStringLiteral(
    "CREATE TABLE geocaches(gccode char(15), name varchar, owner varchar, owner_id integer, "
    "placed_by varchar, cachelist varchar, id integer, available boolean, archived boolean, "
    "found boolean, type char(40), latitude double, longitude double, size double, "
    "difficulty double, terrain double, elevation double, state char(50), country char(50), "
    "created date, url varchar, shortdescription varchar, longdescription varchar, hint varchar, "
    "logs varchar, travelbugid integer, travelbugname varchar, travelbugref varchar, "
    "founddate date, notes varchar)");

// findCache looks caches up by code on every import; gccode is not unique.
const QString kCreateCodeIndex =
    QStringLiteral("CREATE INDEX IF NOT EXISTS geocaches_gccode ON geocaches(gccode)");

void reportError(const Database& db)
{
    beepAndMessage(db.errorText());
}

bool hasTable(Database& db, const QString& table)
{
    const RecordSet rs = db.select(
        QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"),
        {table});
    return rs.isValid() && rs.rowCount() > 0;
}

// Connects db; a file that is not a library leaves db without connection.
bool connectLibrary(Database& db)
{
    if (db.connect() && LibraryDatabase::isLibrary(db))
        return true;
    db.close();
    beepAndMessage(LibraryDatabase::unableToConnectMessage());
    return false;
}

void createLibrary(Database& db)
{
    if (!db.createDatabaseFile()) {
        beepAndMessage(QStringLiteral("Failed to create Library storage. Please check your disk permissions."));
        return;
    }
    // One transaction for the whole schema: the 91 cosine rows are not 91 syncs.
    db.begin();
    db.execute(kCreateGeocaches);
    db.execute(kCreateCodeIndex);
    db.execute(QStringLiteral("CREATE TABLE cosine(degrees integer, value double)"));
    for (int d = 0; d <= 90; ++d)
        db.execute(QStringLiteral("INSERT INTO cosine(degrees, value) VALUES (?, ?)"),
                   {d, std::cos(d * M_PI / 180.0)});
    db.execute(QStringLiteral("CREATE TABLE version(value integer)"));
    if (!db.execute(QStringLiteral("INSERT INTO version(value) VALUES (?)"), {1}))
        reportError(db);
    if (!db.execute(QStringLiteral("CREATE TABLE cachelist(id double, name varchar)")))
        reportError(db);
    db.commit();
}

// Brings a version-0 library to version 1; a library of version 1 or above
// is not written (except for the code index, when missing).
void upgradeLibrary(Database& db)
{
    int version = 0;
    const RecordSet rs = db.select(QStringLiteral("SELECT rowid, value FROM version"));
    if (rs.isValid()) {
        if (rs.rowCount() > 0) {
            version = int(rs.asInt(QStringLiteral("value")));
            if (version < 1)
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

    if (version < 1) {
        // SQLite adds one column per statement; add only those missing.
        const RecordSet columns = db.select(QStringLiteral("PRAGMA table_info(geocaches)"));
        const auto hasColumn = [&columns](const QString& name) {
            for (int row = 0; row < columns.rowCount(); ++row)
                if (columns.asText(row, columns.columnIndex(QStringLiteral("name")))
                        .compare(name, Qt::CaseInsensitive) == 0)
                    return true;
            return false;
        };
        const std::pair<QString, QString> added[] = {
            {QStringLiteral("founddate"), QStringLiteral("ALTER TABLE geocaches ADD COLUMN founddate date")},
            {QStringLiteral("notes"), QStringLiteral("ALTER TABLE geocaches ADD COLUMN notes varchar")}};
        for (const auto& [name, statement] : added) {
            if (hasColumn(name))
                continue;
            if (!db.execute(statement)) {
                reportError(db);
                break;
            }
        }
        db.commit();
    }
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

bool isLibrary(Database& db) { return db.isConnected() && hasTable(db, QStringLiteral("geocaches")); }

int schemaVersion(Database& db)
{
    const RecordSet rs = db.select(QStringLiteral("SELECT value FROM version"));
    return rs.isValid() && rs.rowCount() > 0 ? int(rs.asInt(QStringLiteral("value"))) : 0;
}

bool openLibrary(const QString& path)
{
    if (Global_variables::theDatabase)
        Global_variables::theDatabase->close();
    auto db = std::make_shared<Database>(path);
    Global_variables::theDatabase = db;
    if (!connectLibrary(*db))
        return false;
    ensureCodeIndex(*db);
    return true;
}

}  // namespace LibraryDatabase

void Global_variables::createDatabase(const QString& path)
{
    QString file = path;
    if (file.isEmpty()) {
        file = LibraryDatabase::defaultLibraryPath();
        QDir().mkpath(QFileInfo(file).absolutePath());  // a failure shows when the file is created
    }
    if (theDatabase)
        theDatabase->close();
    auto db = std::make_shared<Database>(file);
    theDatabase = db;

    if (QFileInfo::exists(file)) {
        if (!connectLibrary(*db))
            return;
        upgradeLibrary(*db);
        ensureCodeIndex(*db);
    } else {
        createLibrary(*db);
    }
}
