#pragma once

#include "records/Geocache.h"

#include <QString>
#include <functional>
#include <memory>

// Every cache that enters the library from a file or the Add dialog passes
// through addCache: it looks the GC code up, applies the duplicate policy
// (asking once, the first time a stored code is met while the policy is
// "ask") and hands back the cache to fill and store. It writes nothing.
//
// Duplicate policy: -1 ask, 0 Ignore, 1 Replace, 2 Update.
// Outcome (importOption): -1 new code, 0 ignored, 1 replaced, 2 updated.
class CacheIntake {
public:
    enum Policy { Ask = -1, Ignore = 0, Replace = 1, Update = 2 };
    enum Outcome { New = -1 };

    // The duplicate question: returns 0 "Ignore", 1 "Replace" or 2 "Update"
    // (anything else counts as "Ignore").
    using Question = std::function<int()>;
    // Called with every cache addCache returns (the main window appends it
    // to its geocaches).
    using Taken = std::function<void(const GeocacheRef&)>;

    // duplicatesOption and importOption are the caller's (the main window's)
    // and must outlive the intake.
    CacheIntake(int& duplicatesOption, int& importOption, Question question, Taken taken = {});
    ~CacheIntake();
    CacheIntake(const CacheIntake&) = delete;
    CacheIntake& operator=(const CacheIntake&) = delete;

    // The cache to fill and store, or null when the waypoint is ignored (or
    // the library could not be read: then the database's error is set and
    // importOption is 0).
    GeocacheRef addCache(const QString& name, const QString& gccode, int size, double difficulty,
                         double terrain);

    // The policy an import starts with (stored in duplicatesOption).
    void setPolicy(int duplicates) { m_duplicatesOption = duplicates; }
    int policy() const { return m_duplicatesOption; }
    // The outcome of the latest addCache.
    int outcome() const { return m_importOption; }
    // The rowid of the stored row the latest addCache met (the first row of
    // its code), or -1 for a new code.
    qint64 storedRowid() const { return m_storedRowid; }

    // The form in which a code is stored: "GC" in front unless it begins so.
    static QString storedCode(const QString& gccode);

private:
    int& m_duplicatesOption;
    int& m_importOption;
    Question m_question;
    Taken m_taken;
    qint64 m_storedRowid = -1;
    // The engine's own statement that tells whether a code is stored, built
    // once per intake: an import asks it for every waypoint.
    struct Lookup;
    std::unique_ptr<Lookup> m_lookup;
    // Whether a row of the code is stored: 1 yes, 0 no, -1 when the engine
    // could not answer.
    int isStored(class Database& db, const QString& code);
};
