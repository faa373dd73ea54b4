// name_map.h - a small map from names to pointers for the loaders: open addressing over
// blocks of the library's allocator, keys copied, the first value stored for a name kept.
// Lookups and inserts cost the length of the name, whatever the number of names.
#pragma once

#include <cstddef>

namespace orvex {

// One slot: an owned copy of the name (null: empty slot), its hash and its value.
struct NameSlot {
  char* name;
  size_t hash;
  void* value;
};

// The map; zero-initialised it is empty and usable.
struct NameMap {
  NameSlot* slots;  // capacity slots (a power of two), or null
  size_t capacity;  // slots allocated
  size_t count;     // names stored
};

// The value stored for a name; false when the name is not there.
bool NameMapFind(const NameMap* map, const char* name, void** value);
// Stores a value for a name that is not there yet (a name already there keeps its value);
// false when memory runs out (the map stays as it was).
bool NameMapInsert(NameMap* map, const char* name, void* value);
// Frees the names and the slots; the map is empty again.
void NameMapRelease(NameMap* map);

}  // namespace orvex
