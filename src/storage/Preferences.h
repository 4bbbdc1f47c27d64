#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

class BinaryStream;

// The preferences file "Trailvault Prefs.pref": a 16-bit format version (1),
// then the settings and map regions of Global_variables in a fixed order,
// big-endian. save() (Global_variables::savePrefs) and Global_variables::loadPrefs
// do the file handling; write() and read() do the content, so that it can be
// checked on a memory block.
namespace Preferences {

constexpr qint16 formatVersion = 1;

// Writes the whole content from the current settings.
void write(BinaryStream& out);

// Reads the file's content into the settings. Each setting is stored the
// moment its field has been read whole; when the data ends early or is
// damaged, the settings read so far keep their new values and the rest keep
// theirs. A value outside what its setting can take leaves the setting as it
// was. The regions stored are appended to Global_variables::regions; a region
// count larger than the regions there adds none.
void read(const QByteArray& content);

// Writes the preferences file from the current settings. The old file is
// replaced only by a whole new one: false, the old file as it was and the
// reason in *error, when the new one could not be written whole.
bool save(QString* error = nullptr);

// "Unable to write the preferences file: <reason>. <consequence>", as the
// user is told a save that failed.
QString saveFailureText(const QString& reason, const QString& consequence);

}  // namespace Preferences
