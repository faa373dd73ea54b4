// test_font_support.h - the projection the font tests write text in: one unit per pixel of
// a width x height window, origin bottom left, depth -1 to 1, and lighting off so that text
// takes the current colour, as in the 2D view.
#pragma once

#include <GL/gl.h>

namespace font_test {

// Viewport, orthographic projection and identity modelview over the whole window.
inline void SetPixelProjection(int width, int height) {
  glViewport(0, 0, width, height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, width, 0, height, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glDisable(GL_LIGHTING);
}

}  // namespace font_test
