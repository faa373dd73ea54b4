// xground_draw.cpp - drawing an animated ground in the 2D view of the current viewport: the
// screen quad with its corner colours and optional texture in one of five layouts (stretched,
// fitted, at image size centred, tiled, at image size in the bottom-right corner), and the
// host's drawing callback, and a viewport's ground list in list order; the star field lives
// in xground_stars.cpp. Depth writes are off
// while a ground draws, so a background never hides the scene drawn after it.
#include "effects/effects.h"

#include <GL/gl.h>

#include <climits>

namespace {

// ---- Constants ----------------------------------------------------------------------------

// Depth range of the 2D view.
constexpr double kViewNear = -1000.0;
constexpr double kViewFar = 1000.0;
// Corners of the quad, and their texture coordinates in corner order.
constexpr int kCorners = 4;
constexpr GLint kCornerTexCoords[kCorners][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
// The material colour the 2D view starts from: opaque white.
constexpr GLubyte kOpaque = 255;

// ---- Frame of the quad --------------------------------------------------------------------

// The sizes one quad is laid out from.
struct QuadFrame {
  int w, h;      // the viewport's width and height
  int cx, cy;    // their integer halves
  int iw, ih;    // the texture image's loaded size (0 without one)
  int iw2, ih2;  // its integer halves
  int fw2, fh2;  // integer halves of the image fitted into the viewport
  int tw, th;    // extents tiles are started in: the viewport's, at most the largest GL viewport
};

// The current viewport's size: the current engine instance's current viewport, or the GL
// viewport when there is none.
void ViewportSize(int* w, int* h) {
  ztEngineD* engine = orvex::CurrentEngine();
  const ztViewPortD* vp = engine != nullptr ? ztVPGetCurrent(&engine->viewports) : nullptr;
  if (vp != nullptr) {
    *w = vp->width;
    *h = vp->height;
    return;
  }
  GLint rect[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_VIEWPORT, rect);
  *w = rect[2];
  *h = rect[3];
}

// Sizes of a ground's quad. An image without a loaded size (or a damaged one) counts as no
// image: the fit would divide by it.
QuadFrame FrameOf(const ztXGroundD* g) {
  QuadFrame f{};
  ViewportSize(&f.w, &f.h);
  f.cx = f.w / 2;
  f.cy = f.h / 2;
  // Nothing beyond the largest GL viewport can be seen, and a tiny image on a huge viewport
  // would never finish tiling it.
  GLint maxDims[2] = {0, 0};
  glGetIntegerv(GL_MAX_VIEWPORT_DIMS, maxDims);
  f.tw = f.w < maxDims[0] ? f.w : maxDims[0];
  f.th = f.h < maxDims[1] ? f.h : maxDims[1];
  const ztImageD* image = g->texture != nullptr ? g->texture->image : nullptr;
  if (image == nullptr || image->loadedWidth <= 0 || image->loadedHeight <= 0) return f;
  f.iw = image->loadedWidth;
  f.ih = image->loadedHeight;
  f.iw2 = f.iw / 2;
  f.ih2 = f.ih / 2;
  const float ratio = static_cast<float>(f.iw) / static_cast<float>(f.ih);
  int fw = 0;
  int fh = 0;
  if (f.iw > f.ih) {
    fw = f.w;
    fh = static_cast<int>(static_cast<float>(f.w) / ratio);
  } else {
    fw = static_cast<int>(static_cast<float>(f.h) * ratio);
    fh = f.h;
  }
  f.fw2 = fw / 2;
  f.fh2 = fh / 2;
  return f;
}

// ---- Quad ---------------------------------------------------------------------------------

// A corner coordinate as glVertex2i takes it (sums of host sizes may leave the int range).
GLint Coordinate(long long v) {
  if (v < INT_MIN) return INT_MIN;
  if (v > INT_MAX) return INT_MAX;
  return static_cast<GLint>(v);
}

// Emits the four corners of the rectangle x0..x1, y0..y1, each with its colour and texture
// coordinate when the ground's flags supply them.
void EmitRectangle(const ztXGroundD* g, long long x0, long long y0, long long x1, long long y1) {
  const long long xs[kCorners] = {x0, x1, x1, x0};
  const long long ys[kCorners] = {y0, y0, y1, y1};
  for (int i = 0; i < kCorners; ++i) {
    if ((g->flags & ZT_XGROUND_COLORS) != 0) glColor4fv(&g->colors[i].r);
    if ((g->flags & ZT_XGROUND_TEXTURE) != 0) {
      glTexCoord2i(kCornerTexCoords[i][0], kCornerTexCoords[i][1]);
    }
    glVertex2i(Coordinate(xs[i]), Coordinate(ys[i]));
  }
}

// Tiles of the image's size from the origin, a tile (or row) started while its left (or
// bottom) edge is at most the viewport's width (or height).
void EmitTiles(const ztXGroundD* g, const QuadFrame& f) {
  if (f.iw == 0 || f.ih == 0) return;
  for (long long y = 0; y <= f.th; y += f.ih) {
    for (long long x = 0; x <= f.tw; x += f.iw) EmitRectangle(g, x, y, x + f.iw, y + f.ih);
  }
}

// Emits the quad of the ground's layout; an unknown layout emits nothing.
void EmitLayout(const ztXGroundD* g, const QuadFrame& f) {
  const long long cx = f.cx;
  const long long cy = f.cy;
  switch (g->layout) {
    case ZT_XGROUND_STRETCH: EmitRectangle(g, 0, 0, f.w, f.h); break;
    case ZT_XGROUND_FIT: EmitRectangle(g, cx - f.fw2, cy - f.fh2, cx + f.fw2, cy + f.fh2); break;
    case ZT_XGROUND_CENTRED:
      EmitRectangle(g, cx - f.iw2, cy - f.ih2, cx + f.iw2, cy + f.ih2);
      break;
    case ZT_XGROUND_TILED: EmitTiles(g, f); break;
    case ZT_XGROUND_BOTTOM_RIGHT:
      EmitRectangle(g, static_cast<long long>(f.w) - f.iw, 0, f.w, f.ih);
      break;
    default: break;
  }
}

// The screen quad in the 2D view with depth writes off, blend block and texture bound as
// the flags say.
void DrawQuad(ztXGroundD* g, const ztZentraControlerD* c) {
  const QuadFrame f = FrameOf(g);
  const bool blend = (g->flags & ZT_XGROUND_BLEND) != 0;
  const bool textured = (g->flags & ZT_XGROUND_TEXTURE) != 0;
  orvex::GroundView view;
  orvex::OpenGroundView(&view);
  c->vertexArrayProcs.glDepthMask(GL_FALSE);
  if (blend) ztBindBlend(&g->blend);
  if (textured) ztBindTexture(g->texture);
  glBegin(GL_QUADS);
    EmitLayout(g, f);
  glEnd();
  if (textured) ztUnBindTexture(g->texture);
  if (blend) ztUnBindBlend(&g->blend);
  c->vertexArrayProcs.glDepthMask(GL_TRUE);
  orvex::CloseGroundView(view);
}

// The host's drawing callback in the 2D view with depth writes off.
void DrawCallback(ztXGroundD* g, const ztZentraControlerD* c) {
  if (g->callback == nullptr) return;
  orvex::GroundView view;
  orvex::OpenGroundView(&view);
  c->vertexArrayProcs.glDepthMask(GL_FALSE);
  g->callback(g->callbackArgument);
  c->vertexArrayProcs.glDepthMask(GL_TRUE);
  orvex::CloseGroundView(view);
}

// Enables or disables a capability.
void SetEnabled(GLenum capability, bool on) {
  if (on) {
    glEnable(capability);
  } else {
    glDisable(capability);
  }
}

}  // namespace

namespace orvex {

// Records the three states, then sets the 2D colour state and the pixel-exact matrices.
void OpenGroundView(GroundView* view) {
  GLint rect[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_VIEWPORT, rect);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  // An empty viewport shows nothing either way; a unit extent keeps glOrtho from an error.
  glOrtho(0.0, rect[2] > 0 ? rect[2] : 1, 0.0, rect[3] > 0 ? rect[3] : 1, kViewNear, kViewFar);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  view->colorMaterial = glIsEnabled(GL_COLOR_MATERIAL) == GL_TRUE;
  view->lighting = glIsEnabled(GL_LIGHTING) == GL_TRUE;
  view->cullFace = glIsEnabled(GL_CULL_FACE) == GL_TRUE;
  glEnable(GL_COLOR_MATERIAL);
  glDisable(GL_LIGHTING);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glEnable(GL_ALPHA_TEST);
  glBlendFunc(GL_ONE, GL_ZERO);
  glAlphaFunc(GL_LEQUAL, 1.0f);
  // Colour material sets each material colour from the current colour as it is selected.
  glColorMaterial(GL_FRONT_AND_BACK, GL_EMISSION);
  glColor4f(0.0f, 0.0f, 0.0f, 0.0f);
  glColorMaterial(GL_FRONT_AND_BACK, GL_SPECULAR);
  glColor4f(0.0f, 0.0f, 0.0f, 0.0f);
  glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT);
  glColor4f(0.0f, 0.0f, 0.0f, 0.0f);
  glColorMaterial(GL_FRONT_AND_BACK, GL_DIFFUSE);
  glColor4ub(kOpaque, kOpaque, kOpaque, kOpaque);
}

// Pops both matrices, then gives back the recorded states.
void CloseGroundView(const GroundView& view) {
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  SetEnabled(GL_COLOR_MATERIAL, view.colorMaterial);
  if (view.lighting) glEnable(GL_LIGHTING);
  if (view.cullFace) glEnable(GL_CULL_FACE);
  glDisable(GL_ALPHA_TEST);
  glDisable(GL_BLEND);
}

// Quad, callback, star field, each when the ground's flags ask for it.
void DrawXGround(ztXGroundD* g) {
  const ztZentraControlerD* c = CurrentController();
  if (g == nullptr || g->enabled == 0 || c == nullptr) return;
  if ((g->flags & ZT_XGROUND_QUAD) != 0) DrawQuad(g, c);
  if ((g->flags & ZT_XGROUND_CALLBACK) != 0) DrawCallback(g, c);
  if ((g->flags & ZT_XGROUND_STARS) != 0) DrawXGroundStars(g, c);
}

// The walk takes at most the list's count of grounds, and each ground's successor is read
// before it draws, so a callback that takes its own ground out of the list does not cut the
// walk short.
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

}  // namespace orvex
