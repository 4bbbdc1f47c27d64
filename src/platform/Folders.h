#pragma once

#include <QString>

// Where the program keeps its files.
namespace Folders {

// The user's application-data folder (QStandardPaths::GenericDataLocation).
QString appDataFolder();

// The user's preferences folder (QStandardPaths::GenericConfigLocation).
QString preferencesFolder();

// "Trailvault" in the application-data folder: the home of the default library.
QString libraryFolder();

// The default library file: "Geocache Library.rsd" in libraryFolder().
QString defaultLibraryPath();

// Makes folder and every folder above it that is missing. Empty when the
// folder is there; otherwise why it could not be made, in words that go on
// a sentence ("a file of that name is in the way", "the folder "/home/ann"
// above it cannot be written").
QString makeFolder(const QString& folder);

// The application's resources folder: "Resources" in the parent of the folder
// that holds the executable, unless a folder was set with setResourcesFolder()
// (tests).
QString resourcesFolder();

// Sets the resources folder; an empty path returns to the normal lookup.
void setResourcesFolder(const QString& path);

}  // namespace Folders
