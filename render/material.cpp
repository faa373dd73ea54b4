// material.cpp - a material's list of rendering passes: appending, removing and releasing
// passes by the library's one list discipline. A material owns its passes.
#include "render/render.h"

#include "core/list.h"

namespace orvex {

// Walks the list from its first pass, bounded by its count, looking for pass.
bool PassInList(const ztOsrListD* head, const ztOsrD* pass) {
  const ztOsrD* p = head->first;
  for (int i = 0; p != nullptr && i < head->count; ++i) {
    if (p == pass) return true;
    p = p->next;
  }
  return false;
}

// Deletes each pass in list order, then empties the head.
void ReleasePasses(ztOsrListD* head) {
  ztOsrD* p = head->first;
  for (int i = 0; p != nullptr && i < head->count; ++i) {
    ztOsrD* next = p->next;
    ztDelete(ZT_TYPE_OSR, p);
    p = next;
  }
  head->count = 0;
  head->first = nullptr;
  head->last = nullptr;
}

}  // namespace orvex

// ---- Exported functions -------------------------------------------------------------------

// Appends a pass at the end of a material's pass list.
ZT_API int ztAddOsr(ztOsrListD* head, ztOsrD* pass) {
  if (head == nullptr || pass == nullptr) return ztReturnError(ZT_ERR_INVALID_ARG);
  // A second append of the same pass would close the list into a cycle.
  if (orvex::PassInList(head, pass)) return ztReturnError(ZT_ERR_INVALID_ARG);
  return orvex::ListAppend(head, pass, &ztOsrD::next, &ztOsrD::previous);
}

// Takes a pass out of a material's pass list and frees it.
ZT_API int ztSubOsr(ztOsrListD* head, ztOsrD* pass) {
  if (head == nullptr || pass == nullptr || head->count < 1) return ztReturnError(ZT_ERR_INVALID_ARG);
  // Freeing a pass that this list does not hold would leave it dangling in another list.
  if (!orvex::PassInList(head, pass)) return ztReturnError(ZT_ERR_INVALID_ARG);
  int result = orvex::ListRemove(head, pass, &ztOsrD::next, &ztOsrD::previous);
  if (result != ZT_OK) return result;
  ztDelete(ZT_TYPE_OSR, pass);
  return ZT_OK;
}
