#pragma once

// Marks an import (or an Add) in progress. The import lets the event loop
// run (its progress sheet, the duplicate question): a second import, a menu
// command or a timer must not start another one inside it.
class ImportGuard {
public:
    static bool active() { return s_depth > 0; }

    // Holds the mark for its lifetime.
    class Scope {
    public:
        Scope() { ++s_depth; }
        ~Scope() { --s_depth; }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
    };

private:
    inline static int s_depth = 0;
};
