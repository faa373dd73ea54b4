// handle_registry.h - the lists of live records behind window-system handles, shared by the
// Linux and the Windows platform layers: records are found by handle value, so that a stale
// or foreign handle is recognised as such instead of being dereferenced.
#pragma once

#include <cstdint>

namespace orvex::win {

// A list of live records (core/list.h keeps it).
template <class T>
struct ListHead {
  int count;
  T* first;
  T* last;
};

// The live record of a handle in one list, or null (also for handle 0).
template <class T>
T* FindByHandle(const ListHead<T>& list, uintptr_t handle) {
  if (handle == 0) return nullptr;
  for (T* r = list.first; r != nullptr; r = r->next) {
    if (r->handle == handle) return r;
  }
  return nullptr;
}

}  // namespace orvex::win
