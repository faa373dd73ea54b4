// light.cpp - the light lists of worlds, scenes and objects: append and remove by the
// library's one intrusive list discipline (core/list.h). Light set-up with OpenGL lives apart.
#include "view/view.h"

#include "core/list.h"

// ---- Exported functions -------------------------------------------------------------------

// Appends a light at the end of a light list.
ZT_API void ztAddLight(ztLightListD* list, ztLightD* light) {
  if (list == nullptr || light == nullptr) return;
  // A second append of the same light would close the list into a cycle.
  if (orvex::InList(list, light, &ztLightD::next)) return;
  orvex::ListAppend(list, light, &ztLightD::next, &ztLightD::previous);
}

// Takes a light out of a light list.
ZT_API int ztSubLight(ztLightListD* list, ztLightD* light) {
  if (list == nullptr || light == nullptr || list->count < 1) return ztReturnError(ZT_ERR_INVALID_ARG);
  // Unlinking a light this list does not hold would corrupt the list (or another one).
  if (!orvex::InList(list, light, &ztLightD::next)) return ztReturnError(ZT_ERR_INVALID_ARG);
  return orvex::ListRemove(list, light, &ztLightD::next, &ztLightD::previous);
}
