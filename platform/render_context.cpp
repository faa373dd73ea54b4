// render_context.cpp - the rendering context class for C hosts: a registry of the context
// objects that C hosts made, the opaque handles that name them, and one C function per public
// method that finds the object and calls that method. Nothing here renders or talks to the
// window system itself; every rule lives in the class (context.cpp).
//
// A handle is a number from a counter that never repeats, not the object's address: a handle
// kept after ztDestroyRenderContext is then simply not found, never read through, even when a
// later object is allocated where the destroyed one was.
#include "core/list.h"
#include "platform/platform.h"

#include <cstdint>
#include <new>

namespace {

// One context object a C host made, and the number its handle carries.
struct LiveContext {
  CZentraOgl object;                // the context object the functions call
  uintptr_t id = 0;                 // the handle's number, never 0
  LiveContext* next = nullptr;      // next live context
  LiveContext* previous = nullptr;  // previous live context
};

// The live context objects.
struct LiveContextList {
  int count;
  LiveContext* first;
  LiveContext* last;
};

LiveContextList g_live;  // every context made by ztCreate...RenderContext and not yet destroyed
uintptr_t g_lastId;      // the number of the last handle given out

// The live context named by a handle, or null for a null, destroyed or unknown handle.
LiveContext* FindLive(const ztRenderContextD* handle) {
  const uintptr_t id = reinterpret_cast<uintptr_t>(handle);
  if (id == 0) return nullptr;
  for (LiveContext* c = g_live.first; c != nullptr; c = c->next) {
    if (c->id == id) return c;
  }
  return nullptr;
}

// The object behind a handle, or null.
CZentraOgl* ObjectOf(const ztRenderContextD* handle) {
  LiveContext* c = FindLive(handle);
  return c != nullptr ? &c->object : nullptr;
}

// A new context object with a fresh number, in the registry; null on allocation failure.
LiveContext* NewLive() {
  void* memory = ztMalloc(static_cast<int>(sizeof(LiveContext)));
  if (memory == nullptr) return nullptr;
  auto* c = new (memory) LiveContext();
  if (++g_lastId == 0) ++g_lastId;  // after a wrap the number 0 stays the null handle's
  c->id = g_lastId;
  orvex::ListAppend(&g_live, c, &LiveContext::next, &LiveContext::previous);
  return c;
}

// Takes a context out of the registry and destroys its object (the class's destructor).
void DeleteLive(LiveContext* c) {
  orvex::ListRemove(&g_live, c, &LiveContext::next, &LiveContext::previous);
  c->~LiveContext();
  ztFree(c);
}

// The handle of a live context.
ztRenderContextD* HandleOf(const LiveContext* c) { return reinterpret_cast<ztRenderContextD*>(c->id); }

// Stores a result where the host asked for it (result may be null).
void Report(int* result, int code) {
  if (result != nullptr) *result = code;
}

// The failure of a function given a null or destroyed handle.
int NoContext() { return ztReturnError(ZT_ERR_INVALID_ARG); }

}  // namespace

// ==== Creation and destruction ================================================================

// The class's default parameters.
ZT_API void ztInitRenderContextParams(ztCreateGLContextParamsD* params) { orvex::FillDefaultContextParams(params); }

// A new context object and its CreateContext; null with the failure code when either fails.
ZT_API ztRenderContextD* ztCreateRenderContext(HWND window, ztCreateGLContextParamsD* params, int* result) {
  LiveContext* c = NewLive();
  if (c == nullptr) {
    Report(result, ztReturnError(ZT_ERR_ALLOC));
    return nullptr;
  }
  const int created = c->object.CreateContext(window, params);
  Report(result, created);
  if (created != ZT_CONTEXT_ACCELERATED && created != ZT_CONTEXT_NOT_ACCELERATED) {
    DeleteLive(c);
    return nullptr;
  }
  return HandleOf(c);
}

// A new context object and its CreateSharedContext; null with the failure code when it fails.
ZT_API ztRenderContextD* ztCreateSharedRenderContext(ztRenderContextD* other, HWND window, int* result) {
  CZentraOgl* source = ObjectOf(other);
  if (source == nullptr) {
    Report(result, NoContext());
    return nullptr;
  }
  LiveContext* c = NewLive();
  if (c == nullptr) {
    Report(result, ztReturnError(ZT_ERR_ALLOC));
    return nullptr;
  }
  const int created = c->object.CreateSharedContext(source, window);
  Report(result, created);
  if (created != ZT_OK) {
    DeleteLive(c);
    return nullptr;
  }
  return HandleOf(c);
}

// Destroys the context object and ends its handle.
ZT_API int ztDestroyRenderContext(ztRenderContextD* context) {
  LiveContext* c = FindLive(context);
  if (c == nullptr) return NoContext();
  DeleteLive(c);
  return ZT_OK;
}

// ==== Current context, release, swap, resize ==================================================

// MakeCurrent.
ZT_API int ztMakeRenderContextCurrent(ztRenderContextD* context) {
  CZentraOgl* o = ObjectOf(context);
  if (o == nullptr) return NoContext();
  o->MakeCurrent();
  return ZT_OK;
}

// ReleaseContext.
ZT_API int ztReleaseRenderContext(ztRenderContextD* context) {
  CZentraOgl* o = ObjectOf(context);
  if (o == nullptr) return NoContext();
  o->ReleaseContext();
  return ZT_OK;
}

// SwapBuffer.
ZT_API int ztSwapRenderContext(ztRenderContextD* context, int unused) {
  CZentraOgl* o = ObjectOf(context);
  if (o == nullptr) return NoContext();
  o->SwapBuffer(unused);
  return ZT_OK;
}

// ResizeContext.
ZT_API int ztResizeRenderContext(ztRenderContextD* context, int width, int height) {
  CZentraOgl* o = ObjectOf(context);
  if (o == nullptr) return NoContext();
  o->ResizeContext(width, height);
  return ZT_OK;
}

// ==== Display modes ===========================================================================

// ChangeDevMode.
ZT_API int ztChangeDevMode(ztRenderContextD* context) {
  CZentraOgl* o = ObjectOf(context);
  if (o == nullptr) return NoContext();
  return o->ChangeDevMode();
}

// RestoreDevMode.
ZT_API int ztRestoreDevMode(ztRenderContextD* context) {
  CZentraOgl* o = ObjectOf(context);
  if (o == nullptr) return NoContext();
  o->RestoreDevMode();
  return ZT_OK;
}

// SetDevMode.
ZT_API int ztSetDevMode(ztRenderContextD* context, int width, int height, int bits, int refresh) {
  CZentraOgl* o = ObjectOf(context);
  if (o == nullptr) return NoContext();
  o->SetDevMode(width, height, bits, refresh);
  return ZT_OK;
}

// ==== Log and accessors =======================================================================

// SetLogMode.
ZT_API int ztSetLogMode(ztRenderContextD* context, int mode, const char* fileName) {
  CZentraOgl* o = ObjectOf(context);
  if (o == nullptr) return NoContext();
  o->SetLogMode(mode, fileName);
  return ZT_OK;
}

// GetPfd into the host's record.
ZT_API int ztGetRenderContextPfd(ztRenderContextD* context, PIXELFORMATDESCRIPTOR* pfd) {
  CZentraOgl* o = ObjectOf(context);
  if (o == nullptr || pfd == nullptr) return NoContext();
  *pfd = o->GetPfd();
  return ZT_OK;
}

// GetPfdIndex.
ZT_API int ztGetRenderContextPfdIndex(ztRenderContextD* context) {
  CZentraOgl* o = ObjectOf(context);
  if (o == nullptr) return NoContext();
  return o->GetPfdIndex();
}

// GetHGLRC.
ZT_API HGLRC ztGetRenderContextHGLRC(ztRenderContextD* context) {
  CZentraOgl* o = ObjectOf(context);
  return o != nullptr ? o->GetHGLRC() : nullptr;
}

// GetOGLHardwareFlags.
ZT_API int ztGetOGLHardwareFlags(ztRenderContextD* context) {
  CZentraOgl* o = ObjectOf(context);
  if (o == nullptr) return NoContext();
  return o->GetOGLHardwareFlags();
}

// GetCurrentControler.
ZT_API ztZentraControlerD* ztGetRenderContextControler(ztRenderContextD* context) {
  CZentraOgl* o = ObjectOf(context);
  return o != nullptr ? o->GetCurrentControler() : nullptr;
}

// ==== System fonts ============================================================================

// CreateSystemFont.
ZT_API int ztCreateSystemFont(ztRenderContextD* context, const char* file, int glyphWidth, int glyphHeight,
                              int spacing) {
  CZentraOgl* o = ObjectOf(context);
  if (o == nullptr) return NoContext();
  return o->CreateSystemFont(file, glyphWidth, glyphHeight, spacing);
}

// GetSystemFont.
ZT_API ztFont2DD* ztGetSystemFont(ztRenderContextD* context, int index) {
  CZentraOgl* o = ObjectOf(context);
  return o != nullptr ? o->GetSystemFont(index) : nullptr;
}
