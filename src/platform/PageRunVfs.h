#pragma once

// The engine writes a database file a page at a time, and while a large
// transaction spills its cache the pages come nearly, though not exactly, in
// file order. Each 4 KB write costs the kernel a page-cache entry of its own
// and the disk flush a buffer of its own; the same bytes written as runs of
// pages cost about half. This layer sits over the system's default file
// layer and, for main database files only, gathers up to a window of
// written pages and hands them on in file order, one write per run.
//
// Nothing else changes: a read, a size, a truncation, a sync, an unlock or
// a close first writes what is held (its error is that call's error), so
// the file is whole whenever another connection may look at it, and a
// crash loses only what an unfinished transaction would have lost.
namespace PageRunVfs {

// Makes the layer the engine's default, once; connections opened after it
// use it. False when the engine has no default layer to sit over.
bool install();

// The layer's name ("trailvault-page-runs").
const char* name();

}  // namespace PageRunVfs
