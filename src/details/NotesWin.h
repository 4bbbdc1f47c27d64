#pragma once

#include "details/CacheTextWindow.h"
#include "records/Geocache.h"

#include <functional>
#include <memory>

class Database;

// The personal-notes editor: one window at most, loaded with one cache at a
// time. A changed note is written into the cache's library row, as a change
// of its own (a write action), when the window closes, when another cache is
// loaded into it, and before the application quits. A note that cannot be
// stored stays in the window, and the user is told.
class NotesWin : public CacheTextWindow {
    Q_OBJECT
public:
    // The open notes window, or a new one.
    static NotesWin* instance();
    static NotesWin* existing();
    ~NotesWin() override;

    // Edits the cache's note: title "My Notes: " + its name, text its note.
    // While the note shown cannot be stored, the window keeps it.
    void load(const GeocacheRef& cache);
    // Runs whenever the window closes: stores a changed note. False keeps
    // the window open.
    bool Event_Close();
    bool _FileClose_Action();
    // Stores the text as theCache's note when it differs from it; also run
    // before the library is replaced, while the note's own library is open.
    // The cache's note changes only with the stored row. True when the note
    // is safe: stored, unchanged, or kept in memory where it has no row (a
    // cache not in the library, a library closed since). False when the
    // write failed (the user has been told) or waits for a change being
    // stored (an import) to end; then retry runs after it (by default the
    // store again).
    bool storeNote(std::function<void()> retry = {});
    // Before a quit closes any window: stores a changed note once, without
    // a box, and without waiting for a change being stored. Returns what was
    // not stored as the user is to be told it ("The disk is full: the note
    // was not stored."), or nothing when the note is safe.
    QString storeBeforeQuit();
    // The user quits without the note that could not be stored: the window
    // closes without writing it again.
    void dropUnstoredNote();

    GeocacheRef theCache;

protected:
    void closeEvent(QCloseEvent* e) override;
    // Escape closes, storing a changed note as any close does.
    void keyPressEvent(QKeyEvent* e) override;

private:
    NotesWin();

    // What became of a try to store the note.
    struct NoteWrite {
        enum Outcome {
            Safe,         // stored, unchanged, or kept in memory where it has no row
            ChangeOpen,   // not tried: a change being stored (an import) is open
            Failed,       // the write failed: failure says why, as the user is told it
        } outcome = Safe;
        QString failure;
    };
    // What storeNote and storeBeforeQuit share: writes a changed note as the
    // user's own change, unless another change is open. Shows no box.
    NoteWrite writeChangedNote();

    // The library the cache was loaded from: a note is never written into
    // another library that holds the same GC code.
    std::weak_ptr<Database> m_library;
    QString m_shownNote;  // the field's text right after the note was loaded or stored
    static inline NotesWin* s_instance = nullptr;
};
