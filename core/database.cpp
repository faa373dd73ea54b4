// database.cpp - resource databases: eighteen typed lists of record pointers per engine
// instance, with growth by 32, swap-remove, lookup by name, recursive removal and the
// creation shortcut that puts a new node into the current instance's database.
#include "core/database.h"

#include "anim/anim.h"
#include "core/resource_deps.h"

namespace {

constexpr int kCameraInUse = ZT_TYPE_CAMERA;  // ztSubResource result for a camera still in use

// The type code of each list, in list order.
constexpr int kListTypes[ZT_DATABASE_LISTS] = {
    ZT_TYPE_MATERIAL,    ZT_TYPE_TEXTURE,     ZT_TYPE_XGROUND,     ZT_TYPE_SPRITE,
    ZT_TYPE_FONT2D,      ZT_TYPE_RESERVED_200700, ZT_TYPE_RESERVED_200800, ZT_TYPE_ANIMATION,
    ZT_TYPE_WORLD,       ZT_TYPE_SCENE_NODE,  ZT_TYPE_OBJECT_NODE, ZT_TYPE_MODEL_NODE,
    ZT_TYPE_LIGHT,       ZT_TYPE_CAMERA,      ZT_TYPE_VIEWPORT,    ZT_TYPE_QUAD_SPRITE,
    ZT_TYPE_2D_NODE,     ZT_TYPE_IMAGE,
};

// Grows a full entries array by 32 zeroed pointers in place (the C library may move the
// block by remapping its pages, so that many growths cost no copy of the whole array); false
// when the allocation fails (the array is unchanged then).
bool GrowList(ztResourceListD* list) {
  const size_t count = static_cast<size_t>(list->count);
  const size_t grownCount = count + ZT_DATABASE_GROWTH;
  void** grown = static_cast<void**>(
      orvex::Reallocate(list->entries, count * sizeof(void*), grownCount * sizeof(void*)));
  if (grown == nullptr) return false;
  std::memset(grown + count, 0, ZT_DATABASE_GROWTH * sizeof(void*));
  list->entries = grown;
  return true;
}

// Takes the record at slot s out of its list; the last record moves into the freed place.
void TakeOut(ztResourceListD* list, int s) {
  list->entries[s] = nullptr;
  if (list->count < 2 || s == list->count - 1) return;
  void* moved = list->entries[list->count - 1];
  list->entries[list->count - 1] = nullptr;
  list->entries[s] = moved;
  orvex::SetRecordSlot(moved, s);
}

// The name a searchable record is found by.
const char* SearchName(int type, void* rec) {
  if (type == ZT_TYPE_MATERIAL) return static_cast<ztMaterialD*>(rec)->name;
  return static_cast<ztModelNodeD*>(rec)->name;
}

}  // namespace

namespace orvex {

ztDataBaseD* CreateDatabase() {
  ztDataBaseD* db = static_cast<ztDataBaseD*>(ztCalloc(1, sizeof(ztDataBaseD)));
  if (db == nullptr) return nullptr;
  for (ztResourceListD& list : db->lists) {
    list.entries = static_cast<void**>(ztCalloc(ZT_DATABASE_GROWTH, sizeof(void*)));
    if (list.entries == nullptr) {
      DestroyDatabase(db);
      return nullptr;
    }
  }
  return db;
}

void DestroyDatabase(ztDataBaseD* db) {
  if (db == nullptr) return;
  for (ztResourceListD& list : db->lists) {
    while (list.count > 0) {
      void* rec = list.entries[0];
      // A camera still in use stays after ztSubResource; drop its uses so it goes too.
      if (RecordType(rec) == ZT_TYPE_CAMERA) ForceCameraUnused(rec);
      ztSubResource(db, rec);
    }
    ztFree(list.entries);
  }
  ztFree(db);
}

}  // namespace orvex

// ---- Exported functions -------------------------------------------------------------------

// Index of the database list of a type code, or -1.
ZT_API int ztResourceListIndex(int type) {
  if (type == ZT_TYPE_RESERVED_200700 || type == ZT_TYPE_RESERVED_200800) return -1;
  for (int i = 0; i < ZT_DATABASE_LISTS; ++i) {
    if (kListTypes[i] == type) return i;
  }
  return -1;
}

// Appends a record to its type's list.
ZT_API int ztAddResourceXt(ztDataBaseD* db, void* record, unsigned) {
  if (db == nullptr || record == nullptr) return ztReturnError(ZT_ERR_INVALID_ARG);
  int index = ztResourceListIndex(orvex::RecordType(record));
  if (index < 0) return ztReturnError(ZT_ERR_INVALID_ARG);
  if (orvex::RecordSlot(record) != -1) return ztReturnError(ZT_WARN_IN_DATABASE);
  ztResourceListD* list = &db->lists[index];
  if (list->count > 0 && list->count % ZT_DATABASE_GROWTH == 0 && !GrowList(list)) {
    ztReturnError(ZT_ERR_ALLOC);
    return 0;
  }
  list->entries[list->count] = record;
  orvex::SetRecordSlot(record, list->count);
  list->count += 1;
  db->total += 1;
  return ZT_OK;
}

// ztAddResourceXt with no flags.
ZT_API int ztAddResource(ztDataBaseD* db, void* record) { return ztAddResourceXt(db, record, 0); }

// Removes a record from its list and deletes it.
ZT_API int ztSubResourceXt(ztDataBaseD* db, void* record, unsigned) {
  if (db == nullptr || record == nullptr) return ztReturnError(ZT_ERR_INVALID_ARG);
  int type = orvex::RecordType(record);
  int index = ztResourceListIndex(type);
  if (index < 0) return ztReturnError(ZT_ERR_INVALID_ARG);
  ztResourceListD* list = &db->lists[index];
  int slot = orvex::RecordSlot(record);
  if (slot == -1) return ztReturnError(ZT_ERR_NOT_IN_DATABASE);
  // A slot that does not hold this record in this database would corrupt the lists.
  if (slot < 0 || slot >= list->count || list->entries[slot] != record) {
    return ztReturnError(ZT_ERR_NOT_IN_DATABASE);
  }
  if (type == ZT_TYPE_CAMERA && orvex::ReleaseCameraUse(record) > 0) return kCameraInUse;
  // Time lines shared with other animation records of this database stay with those, and
  // the nodes that hold the record let go of it.
  if (type == ZT_TYPE_ANIMATION) orvex::ReleaseAnimation(db, static_cast<ztAnimationD*>(record));
  TakeOut(list, slot);
  ztDelete(type, record);
  list->count -= 1;
  db->total -= 1;
  return ZT_OK;
}

// ztSubResourceXt with no flags.
ZT_API int ztSubResource(ztDataBaseD* db, void* record) { return ztSubResourceXt(db, record, 0); }

// Removes a record and, first, what depends on it.
ZT_API int ztSubResourceRecurse(ztDataBaseD* db, void* record, unsigned flags) {
  if (db == nullptr || record == nullptr) return ztReturnError(ZT_ERR_INVALID_ARG);
  if (ztResourceListIndex(orvex::RecordType(record)) < 0) return ztReturnError(ZT_ERR_INVALID_ARG);
  orvex::RemoveDependants(db, record, flags);
  ztSubResource(db, record);
  return ZT_OK;
}

// First material or model node with this exact name.
ZT_API void* ztFindResource(ztDataBaseD* db, int type, const char* name) {
  if (db == nullptr || name == nullptr) return nullptr;
  if (type != ZT_TYPE_MATERIAL && type != ZT_TYPE_MODEL_NODE) return nullptr;
  const ztResourceListD* list = &db->lists[ztResourceListIndex(type)];
  for (int i = 0; i < list->count; ++i) {
    const char* n = SearchName(type, list->entries[i]);
    if (n != nullptr && std::strcmp(n, name) == 0) return list->entries[i];
  }
  return nullptr;
}

// Creates one record and adds it to the current engine instance's database.
ZT_API void* ztCreateNodeXt(int type, ztCreateNodeParamsD* p) {
  ztCreateNodeParamsD local = {nullptr, ZT_OK, 0};
  if (p == nullptr) p = &local;
  void* node = ztNew(type);
  p->node = node;
  if (node == nullptr) {
    p->status = ztReturnError(ZT_ERR_NOT_CREATED);
    return nullptr;
  }
  if (ztResourceListIndex(type) >= 0) {
    ztEngineD* engine = orvex::CurrentEngine();
    p->status = ztAddResource(engine != nullptr ? engine->database : nullptr, node);
  } else {
    p->status = ztReturnError(ZT_WARN_NOT_ADDED);
  }
  return node;
}

// Creates one record into the current database; the node or null.
ZT_API void* ztCreateNode(int type) {
  ztCreateNodeParamsD p = {nullptr, ZT_OK, 0};
  return ztCreateNodeXt(type, &p);
}
