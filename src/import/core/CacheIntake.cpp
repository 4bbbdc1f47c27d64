#include "import/core/CacheIntake.h"

#include "platform/Database.h"
#include "platform/Notifier.h"
#include "records/Global_variables.h"
#include "records/WallClock.h"
#include "storage/CacheRows.h"

#include <sqlite3.h>

struct CacheIntake::Lookup {
    const Database* db = nullptr;
    sqlite3* handle = nullptr;
    sqlite3_stmt* stmt = nullptr;
    ~Lookup() { sqlite3_finalize(stmt); }
};

// Asked straight of the engine: most of an import's codes are new, and those
// need nothing more. When the engine cannot answer, the caller asks through
// the library, which sets its error state.
int CacheIntake::isStored(Database& db, const QString& code)
{
    std::unique_ptr<Lookup>& lookup = m_lookup;
    sqlite3* handle = db.engineHandle();
    if (!handle)
        return -1;
    if (!lookup || lookup->db != &db || lookup->handle != handle) {
        lookup = std::make_unique<Lookup>();
        static const char sql[] = "SELECT 1 FROM geocaches WHERE gccode = ? LIMIT 1";
        if (sqlite3_prepare_v3(handle, sql, int(sizeof sql - 1), SQLITE_PREPARE_PERSISTENT, &lookup->stmt, nullptr)
            != SQLITE_OK) {
            lookup.reset();
            return -1;
        }
        lookup->db = &db;
        lookup->handle = handle;
    }
    const QByteArray bytes = code.toUtf8();
    int answer = -1;
    if (sqlite3_bind_text64(lookup->stmt, 1, bytes.constData(), sqlite3_uint64(bytes.size()), SQLITE_STATIC,
                            SQLITE_UTF8)
        == SQLITE_OK) {
        const int rc = sqlite3_step(lookup->stmt);
        answer = rc == SQLITE_ROW ? 1 : rc == SQLITE_DONE ? 0 : -1;
    }
    sqlite3_reset(lookup->stmt);
    sqlite3_clear_bindings(lookup->stmt);
    return answer;
}

CacheIntake::CacheIntake(int& duplicatesOption, int& importOption, Question question, Taken taken)
    : m_duplicatesOption(duplicatesOption),
      m_importOption(importOption),
      m_question(std::move(question)),
      m_taken(std::move(taken))
{
}

CacheIntake::~CacheIntake() = default;

QString CacheIntake::storedCode(const QString& gccode)
{
    return Geocache::storedCode(gccode);
}

GeocacheRef CacheIntake::addCache(const QString& name, const QString& gccode, int size,
                                  double difficulty, double terrain)
{
    m_storedRowid = -1;
    // The lookup reads only what "Replace" carries over; "Update" reads the
    // whole row below. (The first row of the code, as findCache gives it.)
    const std::shared_ptr<Database> db = Global_variables::theDatabase;
    if (db && isStored(*db, storedCode(gccode)) == 0) {
        m_importOption = New;
        const GeocacheRef cache = std::make_shared<Geocache>(name, gccode, size, difficulty, terrain);
        if (m_taken)
            m_taken(cache);
        return cache;
    }
    const RecordSet stored =
        db ? db->select(QStringLiteral("SELECT rowid, found, founddate, notes, cachelist FROM geocaches "
                                       "WHERE gccode = ? ORDER BY rowid LIMIT 1"),
                        {storedCode(gccode)})
           : RecordSet();
    if (!stored.isValid()) {
        // The library could not be read: the waypoint is skipped rather than
        // stored a second time; the frame reports the database's error.
        m_importOption = Ignore;
        return nullptr;
    }

    GeocacheRef cache;
    if (stored.rowCount() == 0) {
        m_importOption = New;
        cache = std::make_shared<Geocache>(name, gccode, size, difficulty, terrain);
    } else {
        m_storedRowid = stored.asInt(QStringLiteral("rowid"));
        if (m_duplicatesOption == Ask) {
            Notifier::instance().beep();
            const int answer = m_question ? m_question() : Ignore;
            m_duplicatesOption = (answer == Replace || answer == Update) ? answer : Ignore;
        }
        m_importOption = m_duplicatesOption;
        switch (m_duplicatesOption) {
        case Replace:
            // Only the four carried-over values are taken from the stored row,
            // never a cache object: a copy read from the row would be queued
            // for a web lookup that could later write the old row back.
            cache = std::make_shared<Geocache>(name, gccode, size, difficulty, terrain);
            cache->setFound(stored.asBool(QStringLiteral("found")));
            cache->foundDate = WallClock::fromStored(stored.asDate(QStringLiteral("foundDate")));
            cache->notes = stored.asText(QStringLiteral("notes"));
            cache->cacheList = CacheRows::parseListMembership(stored.asText(QStringLiteral("cachelist")));
            break;
        case Update: {
            const RecordSet row = findCache(storedCode(gccode));
            if (!row.isValid() || row.rowCount() == 0) {
                m_importOption = Ignore;
                return nullptr;
            }
            cache = std::make_shared<Geocache>();
            cache->read(row);
            break;
        }
        default:
            return nullptr;
        }
    }
    if (m_taken)
        m_taken(cache);
    return cache;
}
