// viewport_current.cpp - the current viewport of a viewport list: making a viewport current
// sets OpenGL's viewport to its pixel rectangle, and the list is walked as a ring (after the
// last comes the first) by the frame renderer and picking.
#include "view/view.h"

#include <GL/gl.h>

namespace {

// Makes vp (not null) the list's current viewport and hands its rectangle to glViewport.
// Without a context there is no GL viewport to set; a negative size, which GL refuses with
// an error, is not sent either.
void MakeCurrent(ztViewPortListD* list, ztViewPortD* vp) {
  list->current = vp;
  if (orvex::CurrentController() == nullptr || vp->width < 0 || vp->height < 0) return;
  glViewport(vp->x, vp->y, vp->width, vp->height);
}

}  // namespace

// ---- Exported functions -------------------------------------------------------------------

// Makes a viewport current and sets the GL viewport to it; null clears the current viewport.
ZT_API void ztVPSetCurrent(ztViewPortListD* list, ztViewPortD* vp) {
  if (list == nullptr) return;
  if (vp == nullptr) {
    list->current = nullptr;
    return;
  }
  MakeCurrent(list, vp);
}

// Makes the first viewport current.
ZT_API void ztVPFirstIsCurrent(ztViewPortListD* list) {
  if (list == nullptr || list->first == nullptr) return;
  MakeCurrent(list, list->first);
}

// Makes the last viewport current.
ZT_API void ztVPLastIsCurrent(ztViewPortListD* list) {
  if (list == nullptr || list->last == nullptr) return;
  MakeCurrent(list, list->last);
}

// Advances the current viewport, from the last back to the first.
ZT_API void ztVPNextIsCurrent(ztViewPortListD* list) {
  if (list == nullptr || list->first == nullptr || list->current == nullptr) return;
  ztViewPortD* next = list->current->next;
  MakeCurrent(list, next != nullptr ? next : list->first);
}

// Steps the current viewport back, from the first round to the last.
ZT_API void ztVPPreviousIsCurrent(ztViewPortListD* list) {
  if (list == nullptr || list->last == nullptr || list->current == nullptr) return;
  ztViewPortD* previous = list->current->previous;
  MakeCurrent(list, previous != nullptr ? previous : list->last);
}
