#pragma once

#include "platform/Database.h"

#include <QString>
#include <memory>

// The library file: its place, its schema and the upgrade of older libraries.
// Global_variables::createDatabase (start-up) is implemented here too.
namespace LibraryDatabase {

// "Geocache Library.rsd" in the folder "Trailvault" of the application-data folder.
QString defaultLibraryPath();

// The message shown when a library file cannot be opened.
QString unableToConnectMessage();

// File > Open Library: commits and closes the open library, then connects
// path into Global_variables::theDatabase. The version is not upgraded; only
// the columns founddate and notes are added when missing. A file that is no
// library gives a beep and "Unable to connect to library database.", is not
// written, and leaves a connection-less object in theDatabase.
// Returns whether the library is connected.
bool openLibrary(const QString& path);

// Whether a connected database holds a library: table geocaches with at
// least the columns of the first library version.
bool isLibrary(Database& db);

// The schema version stored in table version; 0 without table or row.
int schemaVersion(Database& db);

}  // namespace LibraryDatabase
