#include "import/core/CacheIntake.h"

#include "platform/Database.h"
#include "platform/Notifier.h"
#include "records/Global_variables.h"
#include "records/WallClock.h"
#include "storage/CacheRows.h"

CacheIntake::CacheIntake(int& duplicatesOption, int& importOption, Question question, Taken taken)
    : m_duplicatesOption(duplicatesOption),
      m_importOption(importOption),
      m_question(std::move(question)),
      m_taken(std::move(taken))
{
}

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
