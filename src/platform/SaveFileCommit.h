#pragma once

#include <QString>

class QSaveFile;

// Ends the writing of a QSaveFile so that the old file is replaced only by a
// whole new one. This Qt keeps writes in a buffer that reaches the disk only
// at commit(), and there it does not see a failed write: it renames the
// short (often empty) file over the old one. So the buffer is flushed and
// checked first.
namespace SaveFileCommit {

// Flushes file and renames it over the old file when every byte written has
// reached the disk and written is true (the writer above the file, a stream,
// saw all its writes through). Otherwise the new file is discarded, the old
// one stays as it was, and *error gets the reason in words ("The disk is
// full", or the system's own text).
bool commit(QSaveFile& file, QString* error = nullptr, bool written = true);

}  // namespace SaveFileCommit
