#pragma once

#include <QString>

// Writes synthetic pocket queries: GPX 1.0 with the Groundspeak cache
// extension 1.0, as the cache-listing site sends them: HTML descriptions
// escaped once, names and logs with non-ASCII text and escaped ampersands,
// five logs per cache, travel bugs on some caches. The content is the same
// for the same arguments, and cache i has the same code in every file, so a
// smaller file's caches are duplicates of a larger file's.
namespace PocketQueryGenerator {

// The code of cache number i.
QString code(int i);

// Writes caches first .. first + count - 1 to path; returns the file's size
// in bytes, or -1 when it could not be written.
qint64 write(const QString& path, int count, int first = 0);

// Writes the pocket query at utf8Path again in windows-1252, declared so: the
// same text, each character that windows-1252 lacks (東京) as a numeric
// character reference, which the import reads as that character. Returns
// the new file's size, or -1.
qint64 writeWindows1252(const QString& utf8Path, const QString& path);

}  // namespace PocketQueryGenerator
