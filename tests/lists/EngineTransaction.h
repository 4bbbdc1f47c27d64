#pragma once

#include "platform/Database.h"

#include <sqlite3.h>

// Whether the engine holds a transaction open on the library's connection,
// asked of the engine itself rather than of the code under test.
inline bool engineHasTransaction(const Database& db)
{
    sqlite3* handle = db.engineHandle();
    return handle && !sqlite3_get_autocommit(handle);
}
