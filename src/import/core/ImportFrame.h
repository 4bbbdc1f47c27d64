#pragma once

#include <QByteArray>
#include <QString>

class CacheIntake;

// The frame every file import runs: the duplicate policy stored, the whole
// file read and prepared once, the progress shown, each waypoint taken in
// through the cache intake, filled, listed and stored inside one
// transaction, progress and the cancel test after every waypoint, the former
// members of "Last Import" taken out of it, one commit (also after a cancel),
// the progress closed. A failed statement ends the import: it is rolled back
// whole and, once the progress has closed, reported once. The caller
// refreshes the list. Afterwards "Last Import" holds exactly the
// caches of this import.
namespace ImportFrame {

enum class Format { Gpx, Loc };

// What the windows do during an import. Every member has a quiet default,
// so tests and the benchmark run the frame without a window.
class View {
public:
    virtual ~View() = default;
    // Shows the progress sheet with its text (once, before the loop).
    virtual void showProgress(const QString& text) { Q_UNUSED(text); }
    // After every waypoint, ignored ones included: position is the end of
    // the latest waypoint in the prepared text, length the text's length.
    // Returns true when the user has asked to cancel.
    virtual bool waypointDone(qint64 position, qint64 length)
    {
        Q_UNUSED(position);
        Q_UNUSED(length);
        return false;
    }
    // Closes the sheet: after the commit (or the rollback), before a
    // failure is told.
    virtual void closeProgress() {}
};

struct Result {
    enum Status {
        Imported,    // the loop ran to the end of the text
        Cancelled,   // the user cancelled; what was read is stored
        NoFile,      // no file given: nothing happened
        Unreadable,  // the file could not be opened: only the policy was stored
        Busy,        // another import is running: nothing happened
        NoLibrary,   // no library is open: nothing happened but the policy
        Failed       // a statement failed: nothing of the file was stored
    };
    Status status = NoFile;
    int waypoints = 0;  // waypoint elements found
    int inserted = 0;   // new rows
    int rewritten = 0;  // rows written over ("Replace", "Update")
    int ignored = 0;    // waypoints skipped ("Ignore", or a failed lookup)
    // The text ends inside a waypoint element that never closes (a file cut
    // short): the waypoints before it were imported.
    bool truncated = false;
    // What failed, in words ("The disk is full: nothing of this import was
    // stored."), "" when nothing did. It has been shown to the user.
    QString errorText;
};

// Imports the file at path. progressText is shown on the sheet ("Importing
// .loc File" is used for LOC whatever is given). listId is the user list
// that also receives the caches ("" none). duplicates is the policy to start
// with; it is stored in the intake's duplicatesOption when a file is given.
Result importFile(Format format, const QString& path, const QString& listId,
                  const QString& progressText, int duplicates, CacheIntake& intake, View& view);

// The same on a file's content (the frame from the reading on).
Result importText(Format format, QByteArray text, const QString& listId, const QString& progressText,
                  int duplicates, CacheIntake& intake, View& view);

// The sheet text of a LOC import.
QString locProgressText();

}  // namespace ImportFrame
