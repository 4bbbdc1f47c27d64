#pragma once

#include "records/Geocache.h"

#include <QString>

class Database;

// Writers of single fields of a cache's stored row, for changes the user
// makes to one field of a listed cache. The listed copy may be older than
// the row (a cache page may have been stored through another copy since):
// writing it whole would put the old name, ratings and size back, so each
// writer sets its own columns only. None commits.
namespace CacheFieldWrites {

// The rowid of the cache's stored row: the row it was read from while that
// row still holds its GC code (a rowid freed by a deletion may have gone to
// another cache), else the first row of its GC code; -1 when there is none.
qint64 storedRowid(Database& db, const Geocache& cache);

// Columns found and foundDate (no date unless found). False when the cache
// has no stored row or the write fails.
bool writeFound(Database& db, const Geocache& cache);

// Column notes, with the note given (the cache keeps its own until the
// write is stored). False when the cache has no stored row or the write fails.
bool writeNotes(Database& db, const Geocache& cache, const QString& notes);

// Column cachelist, from the cache's list ids as they stand.
bool writeListMembership(Database& db, const Geocache& cache);

// Puts listId into (member true) or takes it out of (false) the list
// membership the row holds now, and gives the cache that membership. False
// when the cache has no stored row or the write fails.
bool changeListMembership(Database& db, Geocache& cache, const QString& listId, bool member);

}  // namespace CacheFieldWrites
