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

}  // namespace PocketQueryGenerator
