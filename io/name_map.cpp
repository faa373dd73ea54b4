// name_map.cpp - the loaders' map from names to pointers: FNV-1a hashes, linear probing, the
// table doubled before it is half full.
#include "io/name_map.h"

#include "core/core.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr size_t kFirstCapacity = 64;                  // slots of the first table
constexpr uint64_t kFnvOffset = 14695981039346656037ull;  // FNV-1a 64-bit parameters
constexpr uint64_t kFnvPrime = 1099511628211ull;

// FNV-1a hash of a name.
size_t HashName(const char* name) {
  uint64_t h = kFnvOffset;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p != '\0'; ++p) {
    h = (h ^ *p) * kFnvPrime;
  }
  return static_cast<size_t>(h);
}

// The slot holding a name, or the empty slot where it would go.
orvex::NameSlot* SlotFor(const orvex::NameMap* map, const char* name, size_t hash) {
  const size_t mask = map->capacity - 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    orvex::NameSlot* slot = &map->slots[i];
    if (slot->name == nullptr) return slot;
    if (slot->hash == hash && std::strcmp(slot->name, name) == 0) return slot;
  }
}

// Moves the names into a table twice as large (or the first table); false when it cannot be
// made.
bool Grow(orvex::NameMap* map) {
  const size_t capacity = map->capacity == 0 ? kFirstCapacity : map->capacity * 2;
  orvex::NameSlot* slots = orvex::NewZeroedArray<orvex::NameSlot>(static_cast<long long>(capacity));
  if (slots == nullptr) return false;
  orvex::NameMap grown = {slots, capacity, map->count};
  for (size_t i = 0; i < map->capacity; ++i) {
    if (map->slots[i].name != nullptr) *SlotFor(&grown, map->slots[i].name, map->slots[i].hash) = map->slots[i];
  }
  ztFree(map->slots);
  *map = grown;
  return true;
}

}  // namespace

namespace orvex {

bool NameMapFind(const NameMap* map, const char* name, void** value) {
  if (map->count == 0 || name == nullptr) return false;
  const NameSlot* slot = SlotFor(map, name, HashName(name));
  if (slot->name == nullptr) return false;
  *value = slot->value;
  return true;
}

bool NameMapInsert(NameMap* map, const char* name, void* value) {
  if (name == nullptr) return false;
  if ((map->count + 1) * 2 > map->capacity && !Grow(map)) return false;
  const size_t hash = HashName(name);
  NameSlot* slot = SlotFor(map, name, hash);
  if (slot->name != nullptr) return true;
  char* copy = ztStrCopy(name);
  if (copy == nullptr) return false;
  *slot = NameSlot{copy, hash, value};
  map->count += 1;
  return true;
}

void NameMapRelease(NameMap* map) {
  for (size_t i = 0; i < map->capacity; ++i) ztFree(map->slots[i].name);
  ztFree(map->slots);
  *map = NameMap{nullptr, 0, 0};
}

}  // namespace orvex
