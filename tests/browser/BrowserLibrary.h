#pragma once

// A small library of our own for the browser's tests: a real SQLite file in
// a temporary folder, created as the program creates libraries, with six
// caches around a home at N 47° 30  W 122° 0 and one in Sydney.

#include "platform/Database.h"
#include "platform/Notifier.h"
#include "records/Geocache.h"
#include "records/Global_variables.h"

#include <QTemporaryDir>
#include <QTest>

struct FixtureCache {
    const char* code;
    const char* name;
    double latitude;
    double longitude;
    const char* type;
    bool found;
    bool travelBug;
    const char* lists;  // list ids, blank-separated
    const char* state;
    const char* owner;
    int size;
    double difficulty;
    double terrain;
};

// Home: 47.5, -122. Distances (miles): GC1 0.7 N, GC2 8.3 SW, GC3 16.6 NE,
// GC5 4.7 E on home's latitude, GC6 12.6 NE but inside the 10-mile box.
inline const FixtureCache kFixtureCaches[] = {
    {"GC1", "Alpha Rock", 47.51, -122.0, "Traditional Cache", false, false, "0 3", "Washington", "Bob", 2, 1.5, 2},
    {"GC2", "Beta Bridge", 47.4, -122.1, "Multi-Cache", true, true, "", "Oregon", "Alice", 3, 2, 1},
    {"GC3", "Gamma \"Quoted\" O'Hare", 47.7, -121.8, "Mystery Cache", false, false, "3", "Idaho", "Dora", 1, 5, 4.5},
    {"GC4", "Delta 100% Fun", -33.5, 151.0, "Traditional Cache", true, false, "", "New South Wales", "Eve", 0, 1, 1},
    {"GC5", "Epsilon Rock", 47.5, -121.9, "", false, false, "", "Montana", "Carl", 5, 3, 3},
    {"GC6", "Zeta Corner", 47.63, -121.81, "Earth Cache", false, false, "", "Utah", "Finn", 4, 2.5, 3.5},
};

inline GeocacheRef makeFixtureCache(const FixtureCache& f)
{
    auto c = std::make_shared<Geocache>(QString::fromUtf8(f.name), QString::fromLatin1(f.code), f.size,
                                        f.difficulty, f.terrain);
    c->latitude = f.latitude;
    c->longitude = f.longitude;
    c->type = QString::fromLatin1(f.type);
    c->setFound(f.found);
    if (f.travelBug) {
        TravelBug bug;
        bug.id = 42;
        bug.name = QStringLiteral("Bug");
        bug.reference = QStringLiteral("TB42");
        c->theTravelBug = bug;
    }
    c->cacheList = QString::fromLatin1(f.lists).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    c->state = QString::fromLatin1(f.state);
    c->country = QStringLiteral("Somewhere");
    c->owner = QString::fromLatin1(f.owner);
    c->shortdescription = QStringLiteral("short");
    c->longdescription = QStringLiteral("<p>long</p>");
    c->hint = QStringLiteral("hint");
    if (c->gccode == QLatin1String("GC2")) {
        UserLog log;
        log.id = 1;
        log.type = QStringLiteral("Found it");
        log.name = QStringLiteral("finder");
        log.theDate = QDateTime(QDate(2008, 5, 2), QTime(10, 0), Qt::UTC);
        c->logs << log;
    }
    if (c->gccode == QLatin1String("GC6"))
        c->URL = QStringLiteral("http://example.org/gc6");
    return c;
}

class BrowserLibrary {
public:
    RecordingNotifier notifier;

    // Creates the library as the program does and makes it theDatabase.
    void create()
    {
        QVERIFY(m_dir.isValid());
        Notifier::install(&notifier);
        Global_variables::resetSettings();
        Global_variables::createDatabase(m_dir.filePath(QStringLiteral("library.rsd")));
        QVERIFY(Global_variables::theDatabase && Global_variables::theDatabase->isConnected());
    }

    void insert(const GeocacheRef& cache)
    {
        QVERIFY(db().insertRecord(QStringLiteral("geocaches"), cache->write()));
    }

    void insertFixture()
    {
        for (const FixtureCache& f : kFixtureCaches)
            insert(makeFixtureCache(f));
    }

    void destroy()
    {
        Global_variables::theDatabase.reset();
        Global_variables::resetSettings();
        Notifier::install(nullptr);
    }

    Database& db() { return *Global_variables::theDatabase; }
    QString path() const { return m_dir.filePath(QStringLiteral("library.rsd")); }

private:
    QTemporaryDir m_dir;
};
