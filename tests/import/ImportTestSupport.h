/*
 * Test helpers for the import core. Data files are found under the test data folder. A Library
 * object creates a fresh database in a temporary folder and keeps a recording notifier and a
 * recording cache host installed for as long as it lives. Imports go through Library's import
 * methods, which build a CacheIntake from the library's policy fields and a counting answer and
 * hand it a ScriptedView that records progress. After an import, the query helpers read the
 * geocaches table back to count rows, list a list's members or compare whole snapshots.
 */
#pragma once

#include "import/core/CacheIntake.h"
#include "import/core/ImportFrame.h"
#include "platform/Database.h"
#include "platform/Notifier.h"
#include "records/CacheHost.h"
#include "records/Geocache.h"
#include "records/Global_variables.h"
#include "storage/CacheRows.h"

#include <QFile>
#include <QList>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace ImportTest {

inline QString dataFile(const char* name)
{
    // TV_TEST_DATA is a string literal joined to "/" at compile time, and name is appended as
    // Latin-1, so dataFile("a.gpx") gives the test data folder followed by /a.gpx.
    return QStringLiteral(TV_TEST_DATA "/") + QLatin1String(name);
}

inline QByteArray readData(const char* name)
{
    QFile f(dataFile(name));
    // A missing data file stops the whole run with qFatal, so no test can pass on empty input.
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing test data %s", name);
    return f.readAll();
}

// Records what the core hands to the main window.
class QueueHost : public CacheHost {
public:
    void queueForDetails(const GeocacheRef& cache) override { queued << cache; }
    void updateRowOf(const Geocache*) override {}
    void startLookup(const GeocacheRef&) override {}
    QList<GeocacheRef> queued;
    int count(const QString& code) const
    {
        int n = 0;
        for (const auto& c : queued)
            n += c->gccode == code;
        return n;
    }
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
        // Position over length as a whole percent, truncated: position 50 of length 200 gives 25.
        lastPercent = int(double(position) / double(length) * 100.0);
        // Asks the import to stop once steps reaches cancelAfter. With cancelAfter 2, the first
        // waypoint goes on and the second cancels. The default 0 never cancels.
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

// A fresh library in a temporary folder, with a recording notifier and a
// recording cache host installed, and the main window's two policy values.
class Library {
public:
    Library()
    {
        Notifier::install(&notifier);
        CacheHost::install(&host);
        Global_variables::createDatabase(dir.filePath(QStringLiteral("Library.rsd")));
    }
    ~Library()
    {
        // Torn down in the reverse order of the constructor: the database is closed and released
        // before the host and the notifier are uninstalled.
        if (Global_variables::theDatabase)
            Global_variables::theDatabase->close();
        Global_variables::theDatabase.reset();
        CacheHost::install(nullptr);
        Notifier::install(nullptr);
    }
    Database& db() { return *Global_variables::theDatabase; }

    // An intake whose question answers with answer (and counts the asks).
    CacheIntake intake(int answer = 1)
    {
        // The lambda captures this, so the intake must not outlive the Library. Each time the
        // import asks its question, questions goes up by one and answer is returned.
        return CacheIntake(duplicatesOption, importOption, [this, answer] {
            ++questions;
            return answer;
        });
    }

    ImportFrame::Result importFile(ImportFrame::Format format, const QString& path, int answer = 1,
                                   const QString& listId = QString(), ScriptedView* view = nullptr)
    {
        // Used only when no view is passed. A caller who needs the progress counts passes its own
        // view.
        ScriptedView own;
        CacheIntake in = intake(answer);
        return ImportFrame::importFile(format, path, listId, QStringLiteral("Importing GPX File"), -1, in,
                                       view ? *view : own);
    }
    ImportFrame::Result importGpx(const QByteArray& text, int answer = 1, const QString& listId = QString(),
                                  ScriptedView* view = nullptr)
    {
        ScriptedView own;
        CacheIntake in = intake(answer);
        return ImportFrame::importText(ImportFrame::Format::Gpx, text, listId,
                                       QStringLiteral("Importing GPX File"), -1, in, view ? *view : own);
    }
    ImportFrame::Result importLoc(const QByteArray& text, int answer = 1, const QString& listId = QString(),
                                  ScriptedView* view = nullptr)
    {
        ScriptedView own;
        CacheIntake in = intake(answer);
        return ImportFrame::importText(ImportFrame::Format::Loc, text, listId, QString(), -1, in,
                                       view ? *view : own);
    }

    // The stored cache of a code, read fully, without queueing it.
    GeocacheRef stored(const QString& code)
    {
        // The recording host is uninstalled while the row is read and its details loaded, so this
        // read leaves host.queued alone. It is reinstalled on both paths, including when no row
        // matched and a null ref is returned.
        CacheHost::install(nullptr);
        const RecordSet rs = findCache(code);
        GeocacheRef cache;
        if (rs.isValid() && rs.rowCount() > 0) {
            cache = std::make_shared<Geocache>();
            cache->read(rs);
            cache->loadDetails();
        }
        CacheHost::install(&host);
        return cache;
    }
    int rows(const QString& code = QString())
    {
        // COUNT(*) always yields one row. A null code counts the whole table, and any other code
        // counts only its rows.
        const RecordSet rs = code.isNull()
                                 ? db().select(QStringLiteral("SELECT COUNT(*) FROM geocaches"))
                                 : db().select(QStringLiteral("SELECT COUNT(*) FROM geocaches WHERE gccode = ?"), {code});
        return int(rs.asInt(0, 0));
    }
    // The codes of a list's members, in row order.
    QStringList members(const QString& listId)
    {
        // The pattern matches an id only where it stands between commas: for list 3 it matches
        // ",1,3," but not ",13,".
        const RecordSet rs = db().select(
            QStringLiteral("SELECT gccode FROM geocaches WHERE cachelist LIKE ? ORDER BY rowid"),
            {QStringLiteral("%,") + listId + QStringLiteral(",%")});
        QStringList codes;
        for (int r = 0; r < rs.rowCount(); ++r)
            codes << rs.asText(r, 0);
        return codes;
    }
    // Every column of every row, as text: to show that nothing changed.
    QString snapshot()
    {
        // Ordering by rowid makes two snapshots of unchanged rows compare equal.
        const RecordSet rs = db().select(QStringLiteral("SELECT * FROM geocaches ORDER BY rowid"));
        QString s;
        for (int r = 0; r < rs.rowCount(); ++r) {
            for (int c = 0; c < rs.columnCount(); ++c)
                s += rs.asText(r, c) + QLatin1Char('|');
            s += QLatin1Char('\n');
        }
        return s;
    }

    QTemporaryDir dir;
    RecordingNotifier notifier;
    QueueHost host;
    // These policy values are read by intake() when it builds the CacheIntake; tests set them
    // before an import and check them after.
    int duplicatesOption = -1;
    int importOption = 0;
    int questions = 0;
};

}  // namespace ImportTest
