// view.h - internal interface of the view subsystem: the bounded membership test shared by
// the camera, light and viewport lists, and the camera's navigation reset.
#pragma once

#include "core/core.h"

namespace orvex {

// True when elem is one of the elements of the list (walks at most head->count elements, so
// a damaged list cannot make it loop).
template <class Head, class T>
bool InList(const Head* head, const T* elem, T* T::*next) {
  const T* p = head->first;
  for (int i = 0; p != nullptr && i < head->count; ++i) {
    if (p == elem) return true;
    p = p->*next;
  }
  return false;
}

// Navigation transform to its initial state and the rotation matrix to identity.
void ResetCameraNavigation(ztCameraD* camera);

}  // namespace orvex
