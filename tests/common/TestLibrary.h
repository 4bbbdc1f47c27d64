#pragma once

// A library of our own for the tests: a real SQLite file in a temporary
// folder, created and opened as the program does it and made theDatabase,
// with a recording notifier installed; helpers store caches, import files
// with a scripted duplicate question, and read back what is stored.

#include "import/core/CacheIntake.h"
#include "import/core/ImportFrame.h"
#include "platform/Database.h"
#include "platform/Notifier.h"
#include "records/CacheHost.h"
#include "records/Geocache.h"
#include "records/Global_variables.h"
#include "storage/CacheRows.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

// A file of the test area's own data folder (tests/<area>/data): only the
// test programs know theirs.
#ifdef TV_TEST_DATA
inline QString dataFile(const char* name)
{
    return QStringLiteral(TV_TEST_DATA "/") + QLatin1String(name);
}
inline QByteArray readData(const char* name)
{
    QFile f(dataFile(name));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing test data %s", name);
    return f.readAll();
}
#endif

// Stands in for the main window while it lives: records the caches the core
// queues for their details.
class RecordingCacheHost : public CacheHost {
public:
    RecordingCacheHost() { CacheHost::install(this); }
    ~RecordingCacheHost() override { CacheHost::install(nullptr); }
    RecordingCacheHost(const RecordingCacheHost&) = delete;
    RecordingCacheHost& operator=(const RecordingCacheHost&) = delete;

    void queueForDetails(const GeocacheRef& cache) override { queued << cache; }
    void updateRowOf(const Geocache*) override {}
    void startLookup(const GeocacheRef&) override {}

    // The queued caches' codes, in queue order.
    QStringList codes() const;
    // How often the code was queued.
    int count(const QString& code) const;

    QList<GeocacheRef> queued;
};

// The windows of an import, scripted: counts waypoints, cancels after a
// number of them, remembers the sheet's text and whether it was closed.
class ScriptedView : public ImportFrame::View {
public:
    void showProgress(const QString& text) override
    {
        shownText = text;
        ++shown;
    }
    bool waypointDone(qint64 position, qint64 length) override
    {
        ++steps;
        lastPercent = int(double(position) / double(length) * 100.0);
        return cancelAfter > 0 && steps >= cancelAfter;
    }
    void closeProgress() override { ++closed; }

    int cancelAfter = 0;
    int steps = 0;
    int shown = 0;
    int closed = 0;
    int lastPercent = -1;
    QString shownText;
};

// Six caches: five around a home at N 47° 30  W 122° 0, one in Sydney.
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

GeocacheRef makeFixtureCache(const FixtureCache& f);

class TestLibrary {
public:
    // Settings at their defaults, then open().
    TestLibrary();
    // Closes the library, forgets theDatabase and the settings, removes the notifier.
    ~TestLibrary();
    TestLibrary(const TestLibrary&) = delete;
    TestLibrary& operator=(const TestLibrary&) = delete;

    // Opens the file (created the first time) as the program opens its
    // library, and makes it theDatabase again.
    void open();
    Database& db() const { return *m_db; }
    QString path() const { return dir.filePath(QStringLiteral("Geocache Library.rsd")); }

    // Stores a cache with details (difficulty and terrain set unless asked
    // otherwise); returns its rowid.
    qint64 add(const QString& gccode, const QStringList& lists, double difficulty = 1.5, double terrain = 2,
               const QString& name = QString());
    void insert(const GeocacheRef& cache);
    // Stores kFixtureCaches.
    void insertFixture();

    // An intake whose question answers with answer (and counts the asks),
    // with duplicatesOption and importOption as the main window keeps them.
    CacheIntake intake(int answer = 1);
    ImportFrame::Result importFile(ImportFrame::Format format, const QString& path, int answer = 1,
                                   const QString& listId = QString(), ScriptedView* view = nullptr);
    ImportFrame::Result importGpx(const QByteArray& text, int answer = 1, const QString& listId = QString(),
                                  ScriptedView* view = nullptr);
    ImportFrame::Result importLoc(const QByteArray& text, int answer = 1, const QString& listId = QString(),
                                  ScriptedView* view = nullptr);

    // The stored cache of a code, read fully, without queueing it.
    GeocacheRef stored(const QString& code) const;
    // The cache as the list shows it (rowid and list columns only).
    GeocacheRef listed(const QString& gccode) const;
    // The rows, or the rows of one code.
    int rows(const QString& code = QString()) const;
    // Every code, in row order.
    QStringList codes() const;
    // What another connection sees: only what was committed.
    QStringList committedCodes() const;
    // The codes of a list's members, in row order.
    QStringList members(const QString& listId) const;
    // The list-membership text of every row of a code (duplicates in row order).
    QStringList memberships(const QString& gccode) const;
    QString membership(const QString& gccode) const { return memberships(gccode).value(0); }
    // Every column of every row, as text: to show that nothing changed.
    QString snapshot() const;

    QTemporaryDir dir;
    RecordingNotifier notifier;
    // What the main window keeps between imports, and the questions asked.
    int duplicatesOption = -1;
    int importOption = 0;
    int questions = 0;

private:
    std::shared_ptr<Database> m_db;
};
