// object.cpp - the object model's dispatch: create, initialise and destroy records by type
// code. Each subsystem publishes a table of TypeInfo entries; this file looks codes up in
// them and runs the common steps (allocation, zero-fill, header, defaults, release rules).
#include "core/core.h"
#include "core/engine_internal.h"

namespace {

const orvex::TypeTable* const kAllTables[] = {
    &orvex::kCoreTypes,     &orvex::kSceneTypes,   &orvex::kRenderTypes,
    &orvex::kViewTypes,     &orvex::kGeometryTypes, &orvex::kEffectsTypes,
    &orvex::kAnimTypes,     &orvex::kImageTypes,   &orvex::kOverlayTypes,
};

// Zero-fills one record, writes its header and its type's defaults.
void InitOne(const orvex::TypeInfo* info, void* rec) {
  std::memset(rec, 0, info->size);
  if (info->header) {
    int* words = static_cast<int*>(rec);
    words[0] = -1;
    words[1] = 0;
    words[1] = info->code;
  }
  if (info->defaults != nullptr) info->defaults(rec);
}

// Initialises count consecutive records.
void InitArray(const orvex::TypeInfo* info, void* array, int count) {
  unsigned char* p = static_cast<unsigned char*>(array);
  for (int i = 0; i < count; ++i) InitOne(info, p + static_cast<size_t>(i) * info->size);
}

// Defaults used when a caller passes no parameter record.
ztMemParamsD DefaultParams() {
  ztMemParamsD p;
  ztInitMemParams(&p);
  return p;
}

}  // namespace

namespace orvex {

const TypeInfo* FindType(int code) {
  for (const TypeTable* table : kAllTables) {
    for (int i = 0; i < table->count; ++i) {
      if (table->entries[i].code == code) return &table->entries[i];
    }
  }
  return nullptr;
}

void InitRecord(int type, void* rec) {
  const TypeInfo* info = FindType(type);
  if (info == nullptr || rec == nullptr || info->size == 0) return;
  InitOne(info, rec);
}

}  // namespace orvex

// ---- Exported functions -------------------------------------------------------------------

// Writes the parameter defaults.
ZT_API void ztInitMemParams(ztMemParamsD* p) {
  if (p == nullptr) return;
  p->count = 1;
  p->initialise = 1;
  p->release = 1;
  p->record = nullptr;
  p->status = 0;
  p->flags = 0;
}

// Creates an array of records of one type code.
ZT_API void* ztNewXt(int type, ztMemParamsD* p) {
  ztMemParamsD local = DefaultParams();
  if (p == nullptr) p = &local;
  if (type == ZT_TYPE_ENGINE) return orvex::NewEngine(p);
  const orvex::TypeInfo* info = orvex::FindType(type);
  if (info == nullptr) {
    p->record = nullptr;
    p->status = ztReturnError(ZT_ERR_INVALID_ARG);
    return nullptr;
  }
  void* rec = nullptr;
  if (info->size != 0 && !(p->count < 1 && info->nullWhenEmpty)) {
    rec = orvex::AllocateArray(p->count < 1 ? 0 : p->count, info->size, false);
    if (rec != nullptr && p->initialise != 0 && p->count > 0) InitArray(info, rec, p->count);
  }
  p->record = rec;
  p->status = ZT_OK;
  return rec;
}

// One initialised record.
ZT_API void* ztNew(int type) { return ztNewXt(type, nullptr); }

// Re-initialises p->count records in place.
ZT_API int ztInitXt(int type, ztMemParamsD* p) {
  const orvex::TypeInfo* info = type == ZT_TYPE_ENGINE ? nullptr : orvex::FindType(type);
  if (info == nullptr) {
    if (p != nullptr) p->status = ztReturnError(ZT_ERR_INVALID_ARG);
    return ztReturnError(ZT_ERR_INVALID_ARG);
  }
  if (p == nullptr) return ztReturnError(ZT_ERR_INVALID_ARG);
  if (p->record != nullptr && info->size != 0) InitArray(info, p->record, p->count);
  p->status = ZT_OK;
  return ZT_OK;
}

// Initialises one record.
ZT_API int ztInit(int type, void* record) {
  ztMemParamsD p = DefaultParams();
  p.record = record;
  return ztInitXt(type, &p);
}

// Destroys a record (or array) by its type's rules.
ZT_API int ztDeleteXt(int type, ztMemParamsD* p) {
  ztMemParamsD local = DefaultParams();
  if (p == nullptr) p = &local;
  if (type == ZT_TYPE_ENGINE) {
    orvex::DeleteEngine(static_cast<ztEngineD*>(p->record));
    p->status = ZT_OK;
    return ZT_OK;
  }
  const orvex::TypeInfo* info = orvex::FindType(type);
  if (info == nullptr) {
    p->status = ztReturnError(ZT_ERR_INVALID_ARG);
    return ztReturnError(ZT_ERR_INVALID_ARG);
  }
  void* rec = p->record;
  if (rec != nullptr && info->size != 0) {
    if (info->destroy != nullptr) {
      info->destroy(rec, p->release);
    } else {
      if (info->release != nullptr) info->release(rec);
      if (info->releaseFlag && p->release == 0) {
        InitOne(info, rec);
      } else {
        ztFree(rec);
      }
    }
  }
  p->status = ZT_OK;
  return ZT_OK;
}

// Destroys one record with default parameters.
ZT_API int ztDelete(int type, void* record) {
  ztMemParamsD p = DefaultParams();
  p.record = record;
  return ztDeleteXt(type, &p);
}
