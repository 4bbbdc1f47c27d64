#pragma once

#include "details/CacheTextWindow.h"
#include "records/Geocache.h"

#include <memory>

class Database;

// The personal-notes editor: one window at most, loaded with one cache at a
// time. A changed note is written into the cache's library row (no commit of
// its own; the connection is in autocommit, and the program commits an open
// transaction when it quits) when the window closes, when another cache is
// loaded into it, and when the application quits.
class NotesWin : public CacheTextWindow {
    Q_OBJECT
public:
    // The open notes window, or a new one.
    static NotesWin* instance();
    static NotesWin* existing();
    ~NotesWin() override;

    // Edits the cache's note: title "My Notes: " + its name, text its note.
    void load(const GeocacheRef& cache);
    // Runs whenever the window closes: stores a changed note.
    void Event_Close();
    bool _FileClose_Action();
    // Stores the text as theCache's note when it differs from it; also run
    // before the library is replaced, while the note's own library is open.
    void storeNote();

    GeocacheRef theCache;

protected:
    void closeEvent(QCloseEvent* e) override;
    // Escape closes, storing a changed note as any close does.
    void keyPressEvent(QKeyEvent* e) override;

private:
    NotesWin();

    // The library the cache was loaded from: a note is never written into
    // another library that holds the same GC code.
    std::weak_ptr<Database> m_library;
    QString m_shownNote;  // the field's text right after the note was loaded or stored
    static inline NotesWin* s_instance = nullptr;
};
