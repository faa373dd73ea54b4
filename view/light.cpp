// light.cpp - the light lists of worlds, scenes and objects: append and remove by the
// library's one intrusive list discipline (core/list.h). Light set-up with OpenGL lives apart.
#include "view/view.h"

#include "core/list.h"

// ---- Exported functions -------------------------------------------------------------------

// Appends a light at the end of a light list; a light the list holds already stays where it is.
ZT_API void ztAddLight(ztLightListD* list, ztLightD* light) {
  orvex::ListAppend(list, light, &ztLightD::next, &ztLightD::previous);
}

// Takes a light out of a light list; -100 for a light the list does not hold.
ZT_API int ztSubLight(ztLightListD* list, ztLightD* light) {
  return orvex::ListRemove(list, light, &ztLightD::next, &ztLightD::previous);
}
