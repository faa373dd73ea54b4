// core.h - internal interface of the core runtime: errors, allocation seam, type registry,
// the process-wide controller pointer and GL-object release that tolerates no context.
#pragma once

#include "Orvex.h"

#include <climits>
#include <cstddef>
#include <cstring>

// Every failure code of the library passes through here: returns its argument unchanged.
int ztReturnError(int code);

namespace orvex {

// ---- Allocation test seam ----------------------------------------------------------------

// Makes the n-th allocation from now (1-based) fail; 0 turns the seam off.
void FailAllocationAfter(long n);
// Number of live blocks handed out by ztMalloc/ztCalloc/ztStrCopy and not yet freed.
long LiveAllocationCount();
// Number of blocks handed out by ztMalloc/ztCalloc/ztStrCopy since the process started
// (each Reallocate counts as one).
long TotalAllocationCount();
// Bytes handed out since the process started (a Reallocate counts the bytes it adds).
long long TotalAllocatedBytes();
// Resizes a block of oldBytes from the library's allocator to newBytes, keeping its content
// up to the smaller size (a null block is allocated afresh); null on failure, when the seam
// refuses or above INT_MAX bytes, and the old block stays valid then. Large blocks move by
// remapping, so growing one step at a time costs no copy of the whole block.
void* Reallocate(void* block, size_t oldBytes, size_t newBytes);

// ---- Arrays -------------------------------------------------------------------------------

// True when an array of n elements of elementBytes each fits one block of the allocator:
// n is not negative and n x elementBytes is at most INT_MAX bytes.
inline bool ArrayFits(long long n, size_t elementBytes) {
  return n >= 0 && (elementBytes == 0 || n <= INT_MAX / static_cast<long long>(elementBytes));
}
// A block of n elements of elementBytes each, from ztCalloc (zero-filled) when zeroed, else
// from ztMalloc; null, without asking the allocator, when the array does not fit one block.
void* AllocateArray(long long n, size_t elementBytes, bool zeroed);
// A block of n elements of T, not initialised; null when it does not fit or is not had.
template <class T>
T* NewArray(long long n) {
  return static_cast<T*>(AllocateArray(n, sizeof(T), false));
}
// A zero-filled block of n elements of T; null when it does not fit or is not had.
template <class T>
T* NewZeroedArray(long long n) {
  return static_cast<T*>(AllocateArray(n, sizeof(T), true));
}
// Frees a block from the library's allocator and clears the pointer that held it.
template <class T>
void FreeAndClear(T*& block) {
  ztFree(block);
  block = nullptr;
}

// ---- Cache ----------------------------------------------------------------------------------

constexpr size_t kCacheLineBytes = 64;

// Starts fetching the cache lines of the first bytes at block (null fetches nothing), so that
// code reading them later finds them in the cache instead of waiting for each line in turn.
inline void PrefetchBytes(const void* block, size_t bytes) {
  if (block == nullptr) return;
  const char* p = static_cast<const char*>(block);
  for (size_t at = 0; at < bytes; at += kCacheLineBytes) __builtin_prefetch(p + at);
}

// ---- Type registry ------------------------------------------------------------------------

// What the object model knows of one type code. Each subsystem publishes a table of these.
struct TypeInfo {
  int code;                     // type code
  unsigned size;                // bytes per record
  bool header;                  // record begins with slot and type words
  bool nullWhenEmpty;           // constructor returns null for count < 1
  bool releaseFlag;             // destructor honours ztMemParamsD.release
  void (*defaults)(void* rec);  // type defaults after zero-fill and header (may be null)
  void (*release)(void* rec);   // frees what the record owns, not the record (may be null)
  // Full destructor override (camera use count); returns nothing, frees as it sees fit.
  void (*destroy)(void* rec, int releaseFlag);
};

struct TypeTable {
  const TypeInfo* entries;
  int count;
};

// Per-subsystem tables, each defined in its folder's *_types.cpp.
extern const TypeTable kCoreTypes;
extern const TypeTable kSceneTypes;
extern const TypeTable kRenderTypes;
extern const TypeTable kViewTypes;
extern const TypeTable kGeometryTypes;
extern const TypeTable kEffectsTypes;
extern const TypeTable kAnimTypes;
extern const TypeTable kImageTypes;
extern const TypeTable kOverlayTypes;

// Looks a type code up across all tables; null for an unknown code.
const TypeInfo* FindType(int code);

// Initialises one record of a known type in place (zero-fill, header, defaults). Used for
// nested records inside a record. Does nothing for null or an unknown type.
void InitRecord(int type, void* rec);

// Reads the header words of a record that carries one.
inline int RecordSlot(const void* rec) { return static_cast<const int*>(rec)[0]; }
inline int RecordType(const void* rec) { return static_cast<const int*>(rec)[1]; }
inline void SetRecordSlot(void* rec, int slot) { static_cast<int*>(rec)[0] = slot; }

// ---- Controller and GL objects ------------------------------------------------------------

// The process-wide current controller (null until a context creates one).
ztZentraControlerD* CurrentController();
void SetCurrentController(ztZentraControlerD* c);
// The controller's current engine instance, or null when there is no controller.
ztEngineD* CurrentEngine();
// The default material of an engine instance: the first record of its database's material
// list; null for a null instance or database, or an empty list.
ztMaterialD* DefaultMaterial(const ztEngineD* engine);

// Deletes GL texture names when a controller (and so a context) is current; else skips.
void DeleteGLTextures(int n, const unsigned* names);
// Deletes GL buffer objects when a controller is current; else skips.
void DeleteGLBuffers(int n, const unsigned* names);

// ---- Pseudo-random numbers --------------------------------------------------------------

// Restarts _zt_Rand from a fixed seed (0 is taken as 1), so that a test sees the same
// sequence on every run; without a call the generator seeds itself once from the clock.
void SeedRandom(uint32_t seed);

// ---- Stubs shared with the type tables --------------------------------------------------

// Does nothing: the library's do-nothing function (also used as a render callback).
void DoNothing();
// A render callback that does nothing.
void DoNothingRender(ztModelNodeD* model, unsigned flags);

}  // namespace orvex
