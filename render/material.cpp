// material.cpp - a material's list of rendering passes: appending, removing and releasing
// passes by the library's one list discipline. A material owns its passes.
#include "render/render.h"

#include "core/list.h"

namespace orvex {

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

// Appends a pass at the end of a material's pass list; -100 for a pass it holds already.
ZT_API int ztAddOsr(ztOsrListD* head, ztOsrD* pass) {
  return orvex::ListAppend(head, pass, &ztOsrD::next, &ztOsrD::previous);
}

// Takes a pass out of a material's pass list and frees it. A pass this list does not hold is
// refused (-100) before anything is freed, so it cannot be left dangling in another list.
ZT_API int ztSubOsr(ztOsrListD* head, ztOsrD* pass) {
  int result = orvex::ListRemove(head, pass, &ztOsrD::next, &ztOsrD::previous);
  if (result != ZT_OK) return result;
  ztDelete(ZT_TYPE_OSR, pass);
  return ZT_OK;
}
