// log.cpp - the controller's log record. The library keeps the host's log settings here and
// releases whatever the record holds; it writes no entries of its own.
#include "core/log.h"

#include <cstdio>

namespace {

constexpr int kLogLimit = 1024;
constexpr int kLogBufferBytes = 4096;
constexpr const char* kLogFileName = "./Orvex.txt";

}  // namespace

namespace orvex {

ztLogD* CreateLog() {
  ztLogD* log = static_cast<ztLogD*>(ztCalloc(1, sizeof(ztLogD)));
  if (log == nullptr) return nullptr;
  log->limit = kLogLimit;
  log->buffer = ztCalloc(1, kLogBufferBytes);
  log->fileName = ztStrCopy(kLogFileName);
  if (log->buffer == nullptr || log->fileName == nullptr) {
    DestroyLog(log);
    return nullptr;
  }
  return log;
}

int SetLogMode(ztLogD* log, int mode, const char* fileName) {
  if (log == nullptr) return ztReturnError(ZT_ERR_INVALID_ARG);
  if (mode != 0) log->mode = mode;
  if (fileName != nullptr) {
    char* copy = ztStrCopy(fileName);
    if (copy == nullptr) return ztReturnError(ZT_ERR_ALLOC);
    ztFree(log->fileName);
    log->fileName = copy;
  }
  return ZT_OK;
}

void DestroyLog(ztLogD* log) {
  if (log == nullptr) return;
  while (log->tail != nullptr) {
    ztLogEntryD* entry = log->tail;
    log->tail = entry->next;
    ztFree(entry->text);
    ztFree(entry);
  }
  log->head = nullptr;
  log->count = 0;
  ztFree(log->buffer);
  ztFree(log->fileName);
  if (log->file != nullptr) std::fclose(static_cast<FILE*>(log->file));
  ztFree(log);
}

}  // namespace orvex
