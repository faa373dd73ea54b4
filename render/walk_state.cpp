// walk_state.cpp - side and blend state a drawing walk leaves set between models. Boxes of one
// two-sided, blended material drawn one after another would each switch culling off and
// two-sided lighting on, set their blend function, and undo all of it after their last side.
// Inside a walk of the node functions, the independent-triangle renderer leaves that state
// set instead of undoing it, and the next model that sets the same state finds it there.
// Everything else the walk reaches (other renderers, host callbacks, the bounding-box
// renderer) and the end of every node function first get the engine's defaults back: culling
// on, one-sided lighting, blend function (GL_ONE, GL_ZERO) and GL_FUNC_ADD.
//
// The walk also knows when texture unit 0 is the active unit because the independent-triangle
// renderer made it so and nothing else has run since: a pass without textures then need not
// make unit 0 active again on its bind and unbind. Callbacks other than that renderer run as
// foreign drawing, during and after which the active unit is unknown.
#include "render/render.h"

#include <GL/gl.h>
#include <GL/glext.h>

namespace {

struct LeftState {
  int walkDepth = 0;        // node functions in progress
  bool twoSided = false;    // culling off and two-sided lighting on, left by a side
  bool blend = false;       // a blend block's function and equation, left by a pass
  unsigned sourceFactor = 0;
  unsigned destinationFactor = 0;
  unsigned equation = 0;
  int foreignDepth = 0;     // foreign drawings in progress
  bool unitZeroActive = false;  // the walk made texture unit 0 active, nothing else ran since
};
LeftState g_left;

// True when the blend block's function and equation are what was left set.
bool SameBlendLeft(const ztBlendD* b) {
  return g_left.blend && b->keepDepthMask != 0 && b->sourceFactor == g_left.sourceFactor && b->destinationFactor == g_left.destinationFactor &&
         b->equation == g_left.equation;
}

// A blend block whose undo can wait: it leaves the depth mask alone and sets a function.
bool DeferrableBlend(const ztBlendD* b) {
  return b->keepDepthMask != 0 && (b->sourceFactor != 0 || b->destinationFactor != 0);
}

// Puts the left blend function and equation back to the defaults.
void RestoreBlend() {
  if (!g_left.blend) return;
  glBlendFunc(GL_ONE, GL_ZERO);
  const ztZentraControlerD* c = orvex::CurrentController();
  if (g_left.equation != 0 && c != nullptr) c->extensionProcs.glBlendEquation(GL_FUNC_ADD);
  g_left.blend = false;
}

// Puts left culling and lighting sides back to the defaults.
void RestoreSides() {
  if (!g_left.twoSided) return;
  glEnable(GL_CULL_FACE);
  glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 0);
  g_left.twoSided = false;
}

// True when the walk knows that unit 0 is the active texture unit.
bool UnitZeroKnownActive() { return g_left.unitZeroActive && g_left.walkDepth > 0 && g_left.foreignDepth == 0; }

// After the engine made unit 0 active: known from here on while the walk runs its own drawing.
void NoteUnitZeroActive() { g_left.unitZeroActive = g_left.walkDepth > 0 && g_left.foreignDepth == 0; }

// True when binding the block would make no unit but unit 0 active (no texture in a slot visited).
bool BindsNoTexture(const ztMultiTextureD* block, const ztZentraControlerD* c) {
  const int n = orvex::UnitsToVisit(block, c);
  for (int i = 0; i < n; ++i) {
    if (block->textures[i] != nullptr) return false;
  }
  return true;
}

}  // namespace

namespace orvex {

void EnterWalk() {
  if (g_left.walkDepth == 0) g_left.unitZeroActive = false;
  ++g_left.walkDepth;
}

void LeaveWalk() {
  RestoreLeftState();
  if (g_left.walkDepth > 0) --g_left.walkDepth;
  if (g_left.walkDepth == 0) g_left.unitZeroActive = false;
}

void BeginForeignDrawing() {
  RestoreLeftState();
  ++g_left.foreignDepth;
  g_left.unitZeroActive = false;
}

void EndForeignDrawing() {
  if (g_left.foreignDepth > 0) --g_left.foreignDepth;
}

void BindMultiTextureInWalk(ztMultiTextureD* block) {
  const ztZentraControlerD* c = CurrentController();
  if (block == nullptr || c == nullptr) return;
  if (UnitZeroKnownActive() && BindsNoTexture(block, c)) return;
  ztBindMultiTexture(block);
  NoteUnitZeroActive();
}

void UnBindMultiTextureInWalk(ztMultiTextureD* block) {
  const ztZentraControlerD* c = CurrentController();
  if (block == nullptr || c == nullptr) return;
  if (UnitZeroKnownActive() && UnitsToVisit(block, c) == 0) return;
  ztUnBindMultiTexture(block);
  NoteUnitZeroActive();
}

void RestoreLeftState() {
  RestoreSides();
  RestoreBlend();
}

void BindBlendInWalk(ztBlendD* b) {
  if (SameBlendLeft(b)) {
    g_left.blend = false;  // set already; the pass owns it again
    return;
  }
  RestoreBlend();
  ztBindBlend(b);
}

void UnBindBlendInWalk(ztBlendD* b) {
  if (g_left.walkDepth < 1 || !DeferrableBlend(b)) {
    ztUnBindBlend(b);
    return;
  }
  g_left.blend = true;
  g_left.sourceFactor = b->sourceFactor;
  g_left.destinationFactor = b->destinationFactor;
  g_left.equation = b->equation;
}

unsigned TakeLeftSides(unsigned sideFlags) {
  if (!g_left.twoSided) return sideFlags;
  if ((sideFlags & ZT_PASS_TWO_SIDED) == 0) {
    RestoreSides();
    return sideFlags;
  }
  g_left.twoSided = false;  // set already; the side owns it again
  return sideFlags & ~ZT_PASS_TWO_SIDED;
}

unsigned LeaveSides(unsigned sideFlags) {
  if (g_left.walkDepth < 1 || (sideFlags & ZT_PASS_TWO_SIDED) == 0) return sideFlags;
  g_left.twoSided = true;
  return sideFlags & ~ZT_PASS_TWO_SIDED;
}

}  // namespace orvex
