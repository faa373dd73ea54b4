// walk_state.cpp - side and blend state a drawing walk leaves set between models. Boxes of one
// two-sided, blended material drawn one after another would each switch culling off and
// two-sided lighting on, set their blend function, and undo all of it after their last side.
// Inside a walk of the node functions, the independent-triangle renderer leaves that state
// set instead of undoing it, and the next model that sets the same state finds it there.
// Everything else the walk reaches (other renderers, host callbacks, the bounding-box
// renderer) and the end of every node function first get the engine's defaults back: culling
// on, one-sided lighting, blend function (GL_ONE, GL_ZERO) and GL_FUNC_ADD.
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

}  // namespace

namespace orvex {

void EnterWalk() { ++g_left.walkDepth; }

void LeaveWalk() {
  RestoreLeftState();
  if (g_left.walkDepth > 0) --g_left.walkDepth;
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
