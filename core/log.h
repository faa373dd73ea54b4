// log.h - the controller's log record: creation with its defaults, settings and destruction.
#pragma once

#include "core/core.h"

namespace orvex {

// A new log with its defaults ("./Orvex.txt", limit 1024, a 4096-byte buffer); null on failure.
ztLogD* CreateLog();
// Applies a mode (when non-zero) and a file name (when non-null); -100 for a null log,
// -120 when the name cannot be copied (the old name is kept).
int SetLogMode(ztLogD* log, int mode, const char* fileName);
// Releases the entries from the tail, the buffer, the name, closes the file, frees the record.
void DestroyLog(ztLogD* log);

}  // namespace orvex
