// overlay_drawing.cpp - the entry points through which the frame reaches the overlay's
// drawing: a 2D viewport's content (not built yet: null, the frame draws nothing in its place)
// and a world's diagnostic overlay.
#include "overlay/overlay.h"
#include "render/render.h"

namespace orvex {

// {2D viewport content, world diagnostics}.
const OverlayDrawing kOverlayDrawing = {nullptr, DrawWorldDiagnostics};

}  // namespace orvex
