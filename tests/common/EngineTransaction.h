#pragma once

#include "platform/Database.h"

#include <sqlite3.h>

// Whether the engine holds a transaction open on the library's connection,
// asked of SQLite itself rather than of the code the tests check.
inline bool engineInTransaction(const Database& db)
{
    sqlite3* handle = db.engineHandle();
    return handle && !sqlite3_get_autocommit(handle);
}
