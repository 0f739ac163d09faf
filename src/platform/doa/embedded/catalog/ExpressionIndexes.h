#pragma once

#include "platform/doa/embedded/SqliteDb.h"
#include "platform/doa/embedded/catalog/Catalog.h"

// Files made before expression keys had columns of their own (KeyColumns.h) index
// the expressions themselves, which no SQLite tool without the engine's functions
// can check or read past. Their indexes are made again the present way, in one
// transaction; a file that cannot be written now (read-only, locked for longer than
// the wait) keeps the old form, which the engine reads as well.
void MoveExpressionKeysIntoColumns(SqliteDb& db, Catalog& catalog);
