// node2d.cpp - 2D nodes: the callback list of a node and the drawing of a 2D viewport's
// node (sprites, then quad sprites, then the host callbacks, all inside the 2D view).
#include "core/list.h"
#include "overlay/overlay.h"
#include "render/render.h"

namespace orvex {

// Draws a 2D viewport's node: the visible sprites, the visible quad sprites placed for the
// main window, then each callback with its argument. Every walk is bounded by the count taken
// at its start and reads the successor first, so a callback may unlink its own element.
void DrawViewPort2D(ztEngineD* engine, ztViewPortD* viewport) {
  if (engine == nullptr || viewport == nullptr || viewport->content2D == nullptr) return;
  ztCR2DNodeD* node = viewport->content2D;
  const int mainWidth = engine->viewports.mainWidth;
  const int mainHeight = engine->viewports.mainHeight;
  // Copies of the heads fix each walk's start and count before anything runs.
  const ztSpriteListD sprites = node->sprites;
  const ztQuadSpriteListD quadSprites = node->quadSprites;
  const ztCR2DCallbackListD callbacks = node->callbacks;
  uint8_t state[3] = {0, 0, 0};
  ztOpenView2D(state);
  ListForEach(sprites, &ztSpriteD::next, [&](ztSpriteD* s) {
    if (s->visible == 0) return;
    ztUpDateSpriteCoord(s, mainWidth, mainHeight, 1);
    ztDrawSprite(s);
  });
  ListForEach(quadSprites, &ztQuadSpriteD::next, [&](ztQuadSpriteD* q) {
    if (q->visible == 0) return;
    ztUpDateQuadSpriteCoord(q, mainWidth, mainHeight, 1);
    ztDrawQuadSprite(q);
  });
  ListForEach(callbacks, &ztCR2DCallbackD::next, [](ztCR2DCallbackD* cb) {
    if (cb->function != nullptr) cb->function(cb->argument);
  });
  ztCloseView2D(state);
}

}  // namespace orvex

// Appends a callback to a node's list; nothing for null or one the list already holds.
ZT_API void ztAddCR2DNode(ztCR2DCallbackListD* list, ztCR2DCallbackD* element) {
  orvex::AppendUnlisted(list, element, &ztCR2DCallbackD::next, &ztCR2DCallbackD::previous);
}

// Removes a callback from a list: ZT_OK, or ZT_ERR_INVALID_ARG when it is not in it.
ZT_API int ztSubCR2DNode(ztCR2DCallbackListD* list, ztCR2DCallbackD* element) {
  return orvex::ListRemove(list, element, &ztCR2DCallbackD::next, &ztCR2DCallbackD::previous);
}
