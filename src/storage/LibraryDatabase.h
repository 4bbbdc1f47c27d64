#pragma once

#include "platform/Database.h"

#include <QString>
#include <memory>

// The library file: its place, its schema and the upgrade of older libraries.
// Global_variables::createDatabase (start-up) is implemented here too.
namespace LibraryDatabase {

// "Geocache Library.rsd" in the folder "Trailvault" of the application-data folder.
QString defaultLibraryPath();

// The message shown when a library file cannot be opened; the reason
// follows it on a line of its own.
QString unableToConnectMessage();
// The reason given for a database that is not a library.
QString notALibraryReason();
// What a failed read of the listed caches tells the user; db null when no
// library is open.
QString readFailureText(const Database* db);

// File > Open Library: connects path and, when it holds a library, commits
// and closes the open library and puts path's in its place in
// Global_variables::theDatabase. The version is not upgraded; only the
// columns founddate and notes are added when missing. A file that is no
// library gives a beep and "Unable to connect to library database." with the
// reason, is not written, and leaves the open library in use.
// Returns whether path's library is now the one in use.
bool openLibrary(const QString& path);

// Whether a connected database holds a library: table geocaches with at
// least the columns of the first library version.
bool isLibrary(Database& db);

// The schema version stored in table version; 0 without table or row.
int schemaVersion(Database& db);

}  // namespace LibraryDatabase
