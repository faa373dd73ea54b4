// fog.cpp - fog around a scene or object subtree: bound before the subtree is drawn and
// switched off after it.
#include "render/render.h"

#include <GL/gl.h>

namespace orvex {

// Applies an enabled fog record: its mode (the highest mode bit wins), colour, range and
// density, then switches fog on. Null or disabled fog does nothing.
void BindFog(const ztFogD* fog) {
  if (fog == nullptr || fog->enabled == 0) return;
  if ((fog->modeBits & ZT_FOG_LINEAR) != 0) glFogi(GL_FOG_MODE, GL_LINEAR);
  if ((fog->modeBits & ZT_FOG_EXP) != 0) glFogi(GL_FOG_MODE, GL_EXP);
  if ((fog->modeBits & ZT_FOG_EXP2) != 0) glFogi(GL_FOG_MODE, GL_EXP2);
  glFogfv(GL_FOG_COLOR, fog->color);
  glFogfv(GL_FOG_START, &fog->start);
  glFogfv(GL_FOG_END, &fog->end);
  glFogfv(GL_FOG_DENSITY, &fog->density);
  glEnable(GL_FOG);
}

// Switches fog off after the subtree of an enabled fog record.
void UnBindFog(const ztFogD* fog) {
  if (fog == nullptr || fog->enabled == 0) return;
  glDisable(GL_FOG);
}

}  // namespace orvex
