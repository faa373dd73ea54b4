// controller_setup.cpp - creation and destruction of the controller of a rendering context:
// log, card capabilities, window size, entry-point tables and the image back end's start and
// stop, in the order the engine has always done them; and the library's message box.
#include "platform/platform.h"

#include "core/log.h"
#include "image/backend.h"
#include "platform/winsys.h"

namespace {

constexpr int kCapsWords = 60;
constexpr int kVertexArraySlots = 17;
constexpr int kExtensionSlots = 123;
constexpr int kSwapSlots = 2;

static_assert(sizeof(ztCardCapsD) == kCapsWords * sizeof(int), "the capability block is 60 words");
static_assert(sizeof(ztVertexArrayProcsD) == kVertexArraySlots * sizeof(void*), "17 client-array slots");
static_assert(sizeof(ztExtensionProcsD) == kExtensionSlots * sizeof(void*), "123 extension slots");
static_assert(sizeof(ztSwapProcsD) == kSwapSlots * sizeof(void*), "2 swap slots");

constexpr const char* kMessageCaption = "Orvex Message";

}  // namespace

namespace orvex {

ztZentraControlerD* CreateController(int windowWidth, int windowHeight, int genericAccelerated) {
  auto* c = static_cast<ztZentraControlerD*>(ztCalloc(1, sizeof(ztZentraControlerD)));
  SetCurrentController(c);
  if (c == nullptr) return nullptr;
  c->currentEngine = nullptr;
  c->log = CreateLog();
  if (c->log == nullptr) {
    SetCurrentController(nullptr);
    ztFree(c);
    return nullptr;
  }
  FillCardCaps(&c->caps);
  c->windowWidth = windowWidth;
  c->windowHeight = windowHeight;
  c->genericAccelerated = genericAccelerated;
  FillVertexArrayProcs(&c->vertexArrayProcs);
  FillExtensionProcs(&c->extensionProcs);
  FillSwapProcs(&c->swapProcs);
  img::LibraryInit();
  return c;
}

void DestroyController(ztZentraControlerD* c) {
  if (c == nullptr) return;
  DestroyLog(c->log);
  c->log = nullptr;
  img::LibraryExit();
  if (CurrentController() == c) SetCurrentController(nullptr);
  ztFree(c);
}

void ShowMessage(const char* text) {
  win::MessageBoxA(nullptr, text, kMessageCaption, MB_OK | MB_ICONINFORMATION);
}

}  // namespace orvex
