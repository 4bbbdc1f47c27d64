#pragma once

// A file layer under SQLite for tests: it passes everything on to the
// layer that was the default, but can make writes fail, as a failing disk
// or a full one would. Installed as the default layer for the whole test
// program at the first use; it does nothing until armed.
namespace FailingWrites {

// Makes the layer the default; connections opened before keep their own.
void install();

// From now on, the nth write (1 = the next one) fails with the engine code
// (SQLITE_IOERR_WRITE, SQLITE_FULL...). When sticky, every write after it
// fails too, as on a disk that stays full.
void arm(int nth, int code, bool sticky);
// Writes succeed again; returns how many writes failed while armed.
int disarm();
// Writes counted since the last arm() or disarm() (to find failure points).
int writesSeen();

// Disarms for the scope's life.
struct Scope {
    Scope(int nth, int code, bool sticky) { arm(nth, code, sticky); }
    ~Scope() { disarm(); }
};

}  // namespace FailingWrites
