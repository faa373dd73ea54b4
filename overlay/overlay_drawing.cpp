// overlay_drawing.cpp - the entry points through which the frame reaches the overlay's
// drawing: a 2D viewport's content and a world's diagnostic overlay. Neither is built yet, so
// both are null and the frame draws nothing in their place.
#include "overlay/overlay.h"
#include "render/render.h"

namespace orvex {

// {2D viewport content, world diagnostics}: not built yet, draws nothing.
const OverlayDrawing kOverlayDrawing = {nullptr, nullptr};

}  // namespace orvex
