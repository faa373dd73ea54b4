// render_hooks.cpp - the points where the frame reaches drawing that lives in other
// subsystems: a 2D viewport's content, a viewport's animated grounds and a world's
// diagnostic overlay. Each one does nothing until its subsystem provides the drawing.
#include "render/render.h"

namespace orvex {

// Draws the 2D content of a visible 2D viewport: its sprites, quad sprites and callbacks.
void DrawViewPort2D(ztEngineD* /*engine*/, ztViewPortD* /*viewport*/) {}

// Draws each animated ground of a viewport's ground list, in list order.
void DrawXGroundList(ztXGroundListD* /*grounds*/) {}

// Draws a world's diagnostic overlay for the current viewport (opaque pass only).
void DrawWorldDiagnostics(ztWorldD* /*world*/, unsigned /*flags*/) {}

}  // namespace orvex
