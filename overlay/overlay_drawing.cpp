// overlay_drawing.cpp - the entry points through which the frame reaches the overlay's
// drawing: a 2D viewport's content and a world's diagnostic overlay.
#include "overlay/overlay.h"
#include "render/render.h"

namespace orvex {

// {2D viewport content, world diagnostics}.
const OverlayDrawing kOverlayDrawing = {DrawViewPort2D, DrawWorldDiagnostics};

}  // namespace orvex
