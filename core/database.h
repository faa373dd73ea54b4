// database.h - internal operations on resource databases beyond the exported ones.
#pragma once

#include "core/core.h"

namespace orvex {

// Creates an empty database with entries arrays of 32 pointers; null when any allocation
// fails (nothing is left allocated).
ztDataBaseD* CreateDatabase();
// Removes and deletes every record, list 0 to 17, then frees the arrays and the database.
void DestroyDatabase(ztDataBaseD* db);

}  // namespace orvex
