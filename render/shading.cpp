// shading.cpp - the global shading modes: each brings the fixed-function material of both
// faces to a known state and installs, in the controller, the function that applies a colour
// block in that mode, with the vertex-colour and lighting words the renderers read. Also the
// colour part of a pass and the normalisation switches.
#include "render/render.h"

#include <GL/gl.h>

#include <cstring>

namespace {

// ---- Fixed colours of the mode set-up -------------------------------------------------------

constexpr GLfloat kBlack[4] = {0.0f, 0.0f, 0.0f, 1.0f};
constexpr GLfloat kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
constexpr GLfloat kGrey[4] = {0.1f, 0.1f, 0.1f, 1.0f};
constexpr GLfloat kShininess = 100.0f;  // specular exponent every mode starts from
constexpr GLenum kFaces = GL_FRONT_AND_BACK;

// ---- Colour-apply functions ------------------------------------------------------------------

// Mode 0: the diffuse colour as the current colour.
void ApplyUnlitColor(const ztColorBlockD* c) { glColor4fv(c->diffuse); }

// Mode 10: the diffuse colour as the diffuse material.
void ApplyDiffuseMaterial(const ztColorBlockD* c) { glMaterialfv(kFaces, GL_DIFFUSE, c->diffuse); }

// Mode 20: the whole block as the material.
void ApplyFullMaterial(const ztColorBlockD* c) {
  glMaterialfv(kFaces, GL_EMISSION, c->emission);
  glMaterialfv(kFaces, GL_SHININESS, &c->shininess);
  glMaterialfv(kFaces, GL_SPECULAR, c->specular);
  glMaterialfv(kFaces, GL_AMBIENT, c->ambient);
  glMaterialfv(kFaces, GL_DIFFUSE, c->diffuse);
}

// Mode 30: the whole block as the material, then the diffuse colour as the current colour.
void ApplyFullMaterialAndColor(const ztColorBlockD* c) {
  ApplyFullMaterial(c);
  glColor4fv(c->diffuse);
}

// Mode 40: emission, shininess and specular, the diffuse colour as ambient and diffuse, then
// the diffuse colour as the current colour.
void ApplyAmbientDiffuseTracking(const ztColorBlockD* c) {
  glMaterialfv(kFaces, GL_EMISSION, c->emission);
  glMaterialfv(kFaces, GL_SHININESS, &c->shininess);
  glMaterialfv(kFaces, GL_SPECULAR, c->specular);
  glMaterialfv(kFaces, GL_AMBIENT_AND_DIFFUSE, c->diffuse);
  glColor4fv(c->diffuse);
}

// ---- The colours last applied in a frame ----------------------------------------------------

// Within a frame the engine's renderers apply a pass's colours before every model they draw,
// mostly the same colours again (every box of a grid in one material). The colours last
// applied are remembered while a frame runs, so that the same block through the same apply
// function on the same controller is not sent again. Anything in the frame that may send
// other colours (host callbacks, grounds, overlays, renderers that do not vouch for the
// colours) forgets them; outside a frame nothing is remembered, since the host may change
// GL state between any two calls.
struct AppliedColours {
  bool armed = false;   // a frame is running
  bool valid = false;   // the fields below are what GL holds
  bool vouched = false; // the renderer just run left the applied colours as they were
  int suspended = 0;    // callbacks in progress that may send colours between their applies
  const ztZentraControlerD* controller = nullptr;
  ztColorApplyD apply = nullptr;
  ztColorBlockD colours{};
};
AppliedColours g_applied;

// True when the block is what was last applied through the same function on the controller.
bool AlreadyApplied(const ztZentraControlerD* c, const ztColorBlockD* colours) {
  return g_applied.armed && g_applied.suspended == 0 && g_applied.valid && g_applied.controller == c && g_applied.apply == c->colorApply &&
         std::memcmp(&g_applied.colours, colours, sizeof *colours) == 0;
}

// Remembers an applied block while a frame runs.
void RememberApplied(const ztZentraControlerD* c, const ztColorBlockD* colours) {
  if (!g_applied.armed || g_applied.suspended != 0) return;
  g_applied.valid = true;
  g_applied.controller = c;
  g_applied.apply = c->colorApply;
  std::memcpy(&g_applied.colours, colours, sizeof *colours);
}

// ---- Mode set-up ------------------------------------------------------------------------------

// Colour tracking of the diffuse colour, with black as the current colour.
void TrackDiffuseFromBlack() {
  glColorMaterial(kFaces, GL_DIFFUSE);
  glColor4fv(kBlack);
}

// Switches colour tracking of the diffuse colour on from black, with tracking off on entry.
// The diffuse material is made black first, while it is still untracked: Mesa copies the
// current colour into the tracked material only when the colour changes, so a diffuse left
// white by the set-up would light every face of a black first material until another colour
// had been sent.
void StartDiffuseTrackingFromBlack() {
  TrackDiffuseFromBlack();
  glMaterialfv(kFaces, GL_DIFFUSE, kBlack);
  glEnable(GL_COLOR_MATERIAL);
}

// Black specular and emission and shininess 100 (the common middle of every mode).
void BlackSpecularAndEmission() {
  glMaterialfv(kFaces, GL_SPECULAR, kBlack);
  glMaterialf(kFaces, GL_SHININESS, kShininess);
  glMaterialfv(kFaces, GL_EMISSION, kBlack);
}

// Lighting on, colour tracking off, the material reset with the given ambient and diffuse.
void LitMaterial(const GLfloat* ambient, const GLfloat* diffuse) {
  TrackDiffuseFromBlack();
  glDisable(GL_COLOR_MATERIAL);
  glEnable(GL_LIGHTING);
  BlackSpecularAndEmission();
  glMaterialfv(kFaces, GL_AMBIENT, ambient);
  glMaterialfv(kFaces, GL_DIFFUSE, diffuse);
}

// Mode 0: no lighting, the current colour tracked as diffuse.
void SetUpUnlit() {
  BlackSpecularAndEmission();
  glMaterialfv(kFaces, GL_AMBIENT, kBlack);
  glMaterialfv(kFaces, GL_DIFFUSE, kBlack);
  glDisable(GL_LIGHTING);
  glEnable(GL_COLOR_MATERIAL);
  TrackDiffuseFromBlack();
}

// Mode 30: the full material of mode 20, then diffuse tracking.
void SetUpFullMaterialAndColor() {
  LitMaterial(kGrey, kWhite);
  StartDiffuseTrackingFromBlack();
}

// Mode 40: white ambient and diffuse, then diffuse tracking.
void SetUpAmbientDiffuseTracking() {
  TrackDiffuseFromBlack();
  glDisable(GL_COLOR_MATERIAL);
  glEnable(GL_LIGHTING);
  BlackSpecularAndEmission();
  glMaterialfv(kFaces, GL_AMBIENT_AND_DIFFUSE, kWhite);
  StartDiffuseTrackingFromBlack();
}

// Stores the four shading words of the controller.
void SetShadingWords(ztZentraControlerD* c, ztColorApplyD apply, int mode, int vertexColor, int lighting) {
  c->colorApply = apply;
  c->shadingMode = mode;
  c->vertexColor = vertexColor;
  c->lighting = lighting;
}

}  // namespace

namespace orvex {

// Starts (or ends) remembering applied colours for one frame, with nothing remembered.
void ArmColourMemory(bool on) {
  g_applied.armed = on;
  g_applied.suspended = 0;
  g_applied.valid = false;
  g_applied.vouched = false;
}

// The colours GL holds may no longer be the remembered ones.
void ForgetAppliedColours() { g_applied.valid = false; }

// Around a callback that may send colours of its own between two applies: nothing is skipped
// or remembered while it runs, and nothing is remembered after it.
void SuspendColourMemory() {
  ++g_applied.suspended;
  g_applied.valid = false;
}
void ResumeColourMemory() {
  if (g_applied.suspended > 0) --g_applied.suspended;
  g_applied.valid = false;
}

// Before a renderer runs: it has not vouched yet.
void ExpectColourVouch() { g_applied.vouched = false; }

// Called by a renderer at its end when every colour it sent after its last apply was put
// back to the applied one.
void VouchForAppliedColours() { g_applied.vouched = true; }

// After a renderer ran: forgets the colours unless it vouched; the next renderer starts over.
void ForgetAppliedColoursUnlessVouched() {
  if (!g_applied.vouched) g_applied.valid = false;
  g_applied.vouched = false;
}

}  // namespace orvex

// ---- Exported functions -------------------------------------------------------------------

// Switches the shading mode; unknown modes change nothing.
ZT_API void ztSetZentraShading(int mode) {
  ztZentraControlerD* c = orvex::CurrentController();
  if (c == nullptr) return;  // no context to set the material of
  orvex::ForgetAppliedColours();
  switch (mode) {
    case ZT_SHADING_UNLIT:
      SetUpUnlit();
      SetShadingWords(c, ApplyUnlitColor, mode, 1, 0);
      break;
    case ZT_SHADING_DIFFUSE:
      LitMaterial(kBlack, kBlack);
      SetShadingWords(c, ApplyDiffuseMaterial, mode, 0, 1);
      break;
    case ZT_SHADING_MATERIAL:
      LitMaterial(kGrey, kWhite);
      SetShadingWords(c, ApplyFullMaterial, mode, 0, 1);
      break;
    case ZT_SHADING_MATERIAL_COLOR:
      SetUpFullMaterialAndColor();
      SetShadingWords(c, ApplyFullMaterialAndColor, mode, 1, 1);
      break;
    case ZT_SHADING_AMBIENT_DIFFUSE:
      SetUpAmbientDiffuseTracking();
      SetShadingWords(c, ApplyAmbientDiffuseTracking, mode, 1, 1);
      break;
    default:
      break;
  }
}

// glEnable(GL_NORMALIZE).
ZT_API void ztEnableNormalize(void) { glEnable(GL_NORMALIZE); }

// glDisable(GL_NORMALIZE).
ZT_API void ztDisableNormalize(void) { glDisable(GL_NORMALIZE); }

// Applies a pass's colour block through the current shading mode's colour-apply function.
ZT_API void ztBindOsrDassec(ztOsrD* pass) {
  const ztZentraControlerD* c = orvex::CurrentController();
  // Before any mode is selected there is no apply function to call.
  if (pass == nullptr || c == nullptr || c->colorApply == nullptr) return;
  if (AlreadyApplied(c, &pass->colors)) return;
  c->colorApply(&pass->colors);
  RememberApplied(c, &pass->colors);
}
