// render_hooks.cpp - the points where the frame reaches drawing that lives in other
// subsystems: a 2D viewport's content, a viewport's animated grounds and a world's
// diagnostic overlay. Each one does nothing until its subsystem provides the drawing.
#include "render/render.h"

#include "effects/effects.h"

namespace orvex {

// Draws the 2D content of a visible 2D viewport: its sprites, quad sprites and callbacks.
void DrawViewPort2D(ztEngineD* /*engine*/, ztViewPortD* /*viewport*/) {}

// Draws each animated ground of a viewport's ground list, in list order. The walk takes at
// most the list's count of grounds, and each ground's successor is read before it draws, so
// a callback that takes its own ground out of the list does not cut the walk short.
void DrawXGroundList(ztXGroundListD* grounds) {
  if (grounds == nullptr) return;
  ztXGroundD* g = grounds->first;
  const int count = grounds->count;
  for (int i = 0; g != nullptr && i < count; ++i) {
    ztXGroundD* next = g->next;
    DrawXGround(g);
    g = next;
  }
}

// Draws a world's diagnostic overlay for the current viewport (opaque pass only).
void DrawWorldDiagnostics(ztWorldD* /*world*/, unsigned /*flags*/) {}

}  // namespace orvex
