#pragma once

#include "export/core/GpxWriter.h"

#include <QList>
#include <QString>
#include <optional>

class MainWindowInterface;
class QComboBox;

// What the Export and Upload dialogs share: the caches of the main list,
// the "From:" pop-up with the gathering of its caches, and the writing of
// the file.
namespace ExportFile {

// The caches of the main list's rows, from the last row up to the first
// (the order the file lists them in).
QList<GeocacheRef> listedCaches(MainWindowInterface& window);

// Asks for the file to export to ("My Geocaches.gpx" offered); a name typed
// without ".gpx" (in any case) at its end gets it before the dialog asks
// about replacing a file. Empty when cancelled.
QString chooseSaveFile();

// Writes the caches (nullptr: the main list's rows) to path, the given
// array from its last element to its first. False, with the reason, when
// the file could not be written.
bool write(MainWindowInterface& window, const QString& path, const QList<GeocacheRef>* caches, GpxWriter::Naming naming,
           QString* error = nullptr);

// Writes the choice of a "From:" pop-up to path: the main list's rows for
// "Current", else the rows of the library or of a list, read a batch at a
// time as they are written. False, with the reason, when the file could not
// be written.
bool writeChoice(MainWindowInterface& window, const QString& path, const QComboBox* popup, GpxWriter::Naming naming,
                 QString* error = nullptr);

// Exports the choice of the Export dialog's "From:" pop-up to a file the
// user chooses: the main list's rows for "Current", else the rows of the
// library or of a list, read a batch at a time as they are written. A
// failure is reported to the user.
void exportChoice(MainWindowInterface& window, const QComboBox* popup);

// Fills a "From:" pop-up that holds its row "Current": a separator,
// "Entire Library", then the user's cache lists of the sidebar, by name in
// sidebar order (each row carrying its list id).
void fillFromPopup(QComboBox* popup, MainWindowInterface& window);

}  // namespace ExportFile
