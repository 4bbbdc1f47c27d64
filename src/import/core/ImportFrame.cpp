#include "import/core/ImportFrame.h"

#include "import/core/CacheIntake.h"
#include "import/core/ImportBuffer.h"
#include "import/core/GpxReader.h"
#include "import/core/ImportGuard.h"
#include "import/core/ImportText.h"
#include "browser/core/CacheListMembership.h"
#include "import/core/ListMembership.h"
#include "import/core/LocReader.h"
#include "platform/Database.h"
#include "platform/Notifier.h"
#include "records/CacheHost.h"
#include "records/Geocache.h"
#include "records/Global_variables.h"
#include "records/KnownUtf8.h"
#include "records/WallClock.h"
#include "storage/CacheRows.h"
#include "storage/WriteAction.h"

#include <QFile>
#include <QSet>
#include <algorithm>
#include <cstring>
#include <type_traits>

namespace ImportFrame {

namespace {

const QString kLastImport = QStringLiteral("0");

void queueForDetails(const GeocacheRef& cache)
{
    if (CacheHost* host = CacheHost::current())
        host->queueForDetails(cache);
}

// "Last Import" of the previous import. It is emptied after the loop rather
// than before: a member that this import writes anyway (a "Replace" or an
// "Update" of a stored cache) then takes its new membership with that one
// write, instead of having its whole row rewritten twice, and no copy of its
// old row is queued for a lookup that would write the old row back.
struct LastImport {
    QSet<qint64> before;     // rows that were members when the import began
    QSet<qint64> rewritten;  // rows this import has written over
};

// Lists, then the insert or the write-back of a filled cache.
void store(Database& db, const GeocacheRef& cache, int answer, qint64 rowid, const QString& listId,
           LastImport& lastImport, Result& result, const KnownCacheTexts* known = nullptr)
{
    if (answer != CacheIntake::New && lastImport.before.contains(rowid) && !lastImport.rewritten.contains(rowid))
        cache->cacheList.removeAll(kLastImport);  // as if it had been emptied first
    if (!listId.isEmpty())
        CacheListMembership::addtoCacheList(*cache, listId);
    CacheListMembership::addtoCacheList(*cache, kLastImport);
    if (answer == CacheIntake::New) {
        if (db.insertRecord(QStringLiteral("geocaches"), cache->write(known)))
            ++result.inserted;
        return;
    }
    lastImport.rewritten.insert(rowid);
    // The row the intake met is the first row of the code, the one that
    // updateCache would look up again and rewrite.
    const bool written = rowid >= 0 ? db.updateByRowid(QStringLiteral("geocaches"), rowid, cache->write(known))
                                    : updateCache(cache);
    if (written)
        ++result.rewritten;
}

// Runs the waypoint loop; returns the end of the last waypoint read.
// A failed statement ends the loop: nothing more of the file is stored.
template <typename Scanner, typename ReadOne>
qsizetype runLoop(Scanner& scanner, View& view, const WriteAction& action, Result& result, ReadOne readOne)
{
    typename std::decay_t<decltype(scanner)>::WaypointType wp;
    qsizetype lastEnd = 1;
    while (!action.failed() && scanner.next(wp)) {
        lastEnd = scanner.position();
        ++result.waypoints;
        readOne(wp);
        if (action.failed())
            break;
        if (view.waypointDone(scanner.position(), scanner.length())) {
            result.status = Result::Cancelled;
            return lastEnd;
        }
    }
    result.status = Result::Imported;
    return lastEnd;
}

Result run(Format format, ImportBuffer& text, const QString& listId, const QString& progressText,
           int duplicates, CacheIntake& intake, View& view);

}  // namespace

QString locProgressText()
{
    return QStringLiteral("Importing .loc File");
}

Result importFile(Format format, const QString& path, const QString& listId,
                  const QString& progressText, int duplicates, CacheIntake& intake, View& view)
{
    Result result;
    if (path.isEmpty())
        return result;
    if (ImportGuard::active()) {
        result.status = Result::Busy;
        return result;
    }
    QFile file(path);
    const bool opened = file.open(QIODevice::ReadOnly);
    intake.setPolicy(duplicates);
    if (!opened) {
        result.status = Result::Unreadable;
        return result;
    }
    ImportBuffer text;
    if (!text.readFile(file)) {
        result.status = Result::Unreadable;
        return result;
    }
    file.close();
    return run(format, text, listId, progressText, duplicates, intake, view);
}

Result importText(Format format, QByteArray text, const QString& listId, const QString& progressText,
                  int duplicates, CacheIntake& intake, View& view)
{
    ImportBuffer buffer;
    buffer.assign(std::move(text));
    return run(format, buffer, listId, progressText, duplicates, intake, view);
}

namespace {

Result run(Format format, ImportBuffer& text, const QString& listId, const QString& progressText,
           int duplicates, CacheIntake& intake, View& view)
{
    Result result;
    if (ImportGuard::active()) {
        result.status = Result::Busy;
        return result;
    }
    const ImportGuard::Scope guard;
    intake.setPolicy(duplicates);
    const std::shared_ptr<Database> db = Global_variables::theDatabase;
    if (!db || !db->isConnected()) {
        result.status = Result::NoLibrary;
        return result;
    }

    ImportText::prepare(text);
    // The whole import is one action: a web lookup that stores details
    // meanwhile commits nothing of it, and a failed statement ends it.
    WriteAction action(*db);
    LastImport lastImport;
    lastImport.before = ListMembership::memberRows(*db, kLastImport);
    view.showProgress(format == Format::Loc ? locProgressText() : progressText);

    const TagScan::Bytes all(text.data(), text.size());

    qsizetype lastEnd = 1;
    if (format == Format::Gpx) {
        GpxReader::Scanner scanner(all);
        // The moment given to logs without a plain date: one clock reading
        // per import (a local-time reading costs microseconds).
        const QDateTime now = WallClock::now();
        lastEnd = runLoop(scanner, view, action, result, [&](const GpxReader::Waypoint& wp) {
            const GeocacheRef cache = intake.addCache(QString(), GpxReader::code(wp), 0, 0.0, 0.0);
            if (!cache) {
                ++result.ignored;
                return;
            }
            const int answer = intake.outcome();
            // The long texts' bytes as read, which the row takes as they are.
            KnownCacheTexts known;
            GpxReader::fill(*cache, wp, answer, &now, &known);
            if (!cache->infoLoaded)
                queueForDetails(cache);
            store(*db, cache, answer, intake.storedRowid(), listId, lastImport, result, &known);
        });
    } else {
        LocReader::Scanner scanner(all);
        lastEnd = runLoop(scanner, view, action, result, [&](const LocReader::Waypoint& wp) {
            const GeocacheRef cache =
                intake.addCache(LocReader::nameText(wp), LocReader::code(wp), 0, 0.0, 0.0);
            if (!cache) {
                ++result.ignored;
                return;
            }
            const int answer = intake.outcome();
            LocReader::fill(*cache, wp, answer);
            if (answer != CacheIntake::Update)
                queueForDetails(cache);
            store(*db, cache, answer, intake.storedRowid(), listId, lastImport, result);
        });
    }
    QList<qint64> formerMembers = (lastImport.before - lastImport.rewritten).values();
    std::sort(formerMembers.begin(), formerMembers.end());
    if (!action.failed())
        ListMembership::removeFromRows(*db, kLastImport, formerMembers);
    if (result.status == Result::Imported) {
        const char* open = format == Format::Gpx ? "<wpt" : "<waypoint";
        result.truncated = TagScan::find(all, lastEnd, open, qsizetype(strlen(open))) != 0;
    }

    // Any failed statement has failed the action: nothing of the import is
    // kept, and the user is told once, after the sheet has gone (a box over
    // the sheet would be one the user cannot answer).
    const bool stored = action.finish();
    view.closeProgress();
    if (!stored) {
        result.status = Result::Failed;
        result.inserted = 0;
        result.rewritten = 0;
        result.errorText = action.failureText(QStringLiteral("nothing of this import was stored"));
        beepAndMessage(result.errorText);
    }
    return result;
}

}  // namespace

}  // namespace ImportFrame
