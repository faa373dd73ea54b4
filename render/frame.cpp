// frame.cpp - one frame of an engine instance: the window clear, the materials' transparent
// flags, then every viewport in list order with its callbacks, clear and grounds, and either
// a 3D view of the world through the viewport's camera (an opaque pass, and a blended pass
// with depth writes off when the counting walk found blended content) or a 2D overlay.
#include "render/render.h"

#include <GL/gl.h>

#include "effects/effects.h"
#include "view/view.h"

namespace {

// The opaque pass's flags: the host's bits with the opaque-pass bit, not the blended one.
unsigned OpaquePassFlags(unsigned flags) { return (flags & ~ZT_RENDER_BLENDED_PASS) | ZT_RENDER_OPAQUE_PASS; }

// The blended pass's flags: the host's bits with the blended-pass bit, not the opaque one.
unsigned BlendedPassFlags(unsigned flags) { return (flags & ~ZT_RENDER_OPAQUE_PASS) | ZT_RENDER_BLENDED_PASS; }

// The blended pass: blending and alpha test on, depth writes off, then reset to blending off,
// alpha test off and depth writes on whatever they were before.
void RenderBlendedPass(ztZentraControlerD* c, ztWorldD* w, ztViewPortD* v, unsigned flags) {
  glEnable(GL_BLEND);
  glEnable(GL_ALPHA_TEST);
  glDepthMask(GL_FALSE);
  c->blendedPass = 1;
  orvex::RenderWorld(w, v, BlendedPassFlags(flags));
  c->blendedPass = 0;
  glDepthMask(GL_TRUE);
  glDisable(GL_ALPHA_TEST);
  glDisable(GL_BLEND);
}

// A 3D view: the camera's projection and real position, the counting walk, then the passes.
void Render3D(ztZentraControlerD* c, ztWorldD* w, ztViewPortD* v, unsigned flags) {
  // Without a camera there is no view to draw through: the viewport shows only its clear.
  if (v->camera == nullptr) return;
  ztSetActiveCamera(&w->cameras, v->camera);
  orvex::SetCameraProjection(nullptr);
  ztCameraV2R(v->camera);
  orvex::CountWorld(w, v);
  orvex::RenderWorld(w, v, OpaquePassFlags(flags));
  if (w->transparentCount != 0) RenderBlendedPass(c, w, v, flags);
}

// One viewport: its callbacks around, and when visible its clear, grounds and content.
void RenderViewPort(ztZentraControlerD* c, ztEngineD* engine, ztViewPortD* v, unsigned flags) {
  if (v->beforeDraw != nullptr) v->beforeDraw(engine, v);
  if (v->visible != 0) {
    ztClear(v->clearMask);
    orvex::DrawXGroundList(&v->background);
    if (v->kind == ZT_VIEWPORT_3D && engine->world != nullptr) {
      Render3D(c, engine->world, v, flags);
    } else if (v->kind == ZT_VIEWPORT_2D && v->content2D != nullptr && orvex::kOverlayDrawing.viewPort2D != nullptr) {
      orvex::kOverlayDrawing.viewPort2D(engine, v);
    }
    orvex::DrawXGroundList(&v->foreground);
  }
  if (v->afterDraw != nullptr) v->afterDraw(engine, v);
}

// Sets the four frame statistics of a world to 0.
void ResetStatistics(ztWorldD* w) {
  w->facesDrawn = 0;
  w->verticesDrawn = 0;
  w->textureVerticesDrawn = 0;
  w->particlesDrawn = 0;
}

}  // namespace

namespace orvex {

// Diagnostics, then the world's lights, view and placement around the viewport's scene.
void RenderWorld(ztWorldD* w, ztViewPortD* v, unsigned flags) {
  ztZentraControlerD* c = CurrentController();
  if (w == nullptr || c == nullptr) return;
  if (w->diagnosticFlags != 0 && kOverlayDrawing.worldDiagnostics != nullptr) kOverlayDrawing.worldDiagnostics(w, flags);
  if (v == nullptr) return;
  const GLfloat ambient[4] = {w->ambient.r, w->ambient.g, w->ambient.b, w->ambient.a};
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
  glPushMatrix();
    SetUpLights(&w->lights, ZT_LIGHT_FRAME_EYE);
    PlaceCameraView(v->camera);
    ztPlace(w->transform, 0);
    SetUpLights(&w->lights, ZT_LIGHT_FRAME_OWNER);
    c->currentMaterial = w->material;
    // Only the scene walk skips colours it applied already (shading.cpp).
    ArmColourMemory(true);
    ztRenderSceneNode(v->scene, flags);
    ArmColourMemory(false);
    TearDownLights(&w->lights, ZT_LIGHT_FRAME_OWNER);
    TearDownLights(&w->lights, ZT_LIGHT_FRAME_EYE);
  glPopMatrix();
}

}  // namespace orvex

// ---- Exported functions -------------------------------------------------------------------

// Draws one frame: clear, material flags, then each viewport from the first, count times.
ZT_API void ztRender(ztEngineD* engine, unsigned flags) {
  ztZentraControlerD* c = orvex::CurrentController();
  if (engine == nullptr || c == nullptr) return;
  if (engine->world != nullptr) ResetStatistics(engine->world);
  ztViewPortListD* list = &engine->viewports;
  ztClear(list->clearMask);
  ztVPFirstIsCurrent(list);
  orvex::UpdateMaterialFlags();
  // The count is read again before each viewport: a callback may add or remove viewports.
  for (int i = 0; i < list->count; ++i) {
    ztViewPortD* v = ztVPGetCurrent(list);
    if (v != nullptr) RenderViewPort(c, engine, v, flags);
    ztVPNextIsCurrent(list);
  }
}
