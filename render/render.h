// render.h - internal interface of the rendering subsystem: pass-list helpers shared by the
// material's destructor and the pass-list functions, fog around a subtree, the bounding-box
// renderer the geometry renderers fall back on, the world drawing and counting walk of a 3D
// viewport, and the entry points of the overlay drawing the frame reaches.
#pragma once

#include "core/core.h"
#include "core/node_depth.h"

namespace orvex {

// ---- Materials and passes -----------------------------------------------------------------

// Frees every pass of a list (each through its destructor) and leaves the head empty.
void ReleasePasses(ztOsrListD* head);
// Texture units a multitexture block uses: its count, at most the card's units and the
// block's slots (never negative).
int UnitsToVisit(const ztMultiTextureD* block, const ztZentraControlerD* c);

// ---- Colours applied in a frame ------------------------------------------------------------

// While a frame's scene walk runs, ztBindOsrDassec skips a colour block identical to the one it applied
// last (same controller and shading mode). Whatever else may send colours must make it
// forget them: see shading.cpp.
// Starts (true) or ends (false) the remembering for one frame, with nothing remembered.
void ArmColourMemory(bool on);
// The colours GL holds may differ from the remembered ones from here on.
void ForgetAppliedColours();
// Around a callback that may send colours between its own applies (host callbacks, renderers
// other than the independent-triangle one): no skipping inside, nothing remembered after.
void SuspendColourMemory();
void ResumeColourMemory();
// Around a model's render callback: before it, ExpectColourVouch; after it,
// ForgetAppliedColoursUnlessVouched forgets the colours unless the callback ended with
// VouchForAppliedColours (every colour it sent after its last apply was put back).
void ExpectColourVouch();
void VouchForAppliedColours();
void ForgetAppliedColoursUnlessVouched();

// ---- State left set between models of a walk --------------------------------------------------

// The node functions bracket their walk with EnterWalk and LeaveWalk; LeaveWalk restores what
// was left set. Only inside a walk may a renderer leave state set (walk_state.cpp).
void EnterWalk();
void LeaveWalk();
// Restores the engine's defaults for whatever was left set (culling on, one-sided lighting,
// blend function GL_ONE, GL_ZERO and GL_FUNC_ADD).
void RestoreLeftState();
// Around a callback other than the independent-triangle renderer (host callbacks, other
// renderers): Begin restores the defaults first; while it runs and after it, nothing the walk
// knew about the active texture unit is relied on.
void BeginForeignDrawing();
void EndForeignDrawing();
// ztBindMultiTexture and ztUnBindMultiTexture, except that a block that makes no unit but unit
// 0 active sends nothing while the walk knows unit 0 to be active already.
void BindMultiTextureInWalk(ztMultiTextureD* block);
void UnBindMultiTextureInWalk(ztMultiTextureD* block);
// ztBindBlend, except that a block identical to the one left set finds it set.
void BindBlendInWalk(ztBlendD* b);
// ztUnBindBlend, except that inside a walk a block that keeps the depth mask is left set.
void UnBindBlendInWalk(ztBlendD* b);
// Before a side: the side flags still to set (two-sided state already left set is taken over;
// state left set that the side does not want is restored first).
unsigned TakeLeftSides(unsigned sideFlags);
// After a side: the side flags still to undo (inside a walk, two-sided state is left set).
unsigned LeaveSides(unsigned sideFlags);

// ---- Fog ----------------------------------------------------------------------------------

// Applies an enabled fog record and switches fog on; null or disabled fog does nothing.
void BindFog(const ztFogD* fog);
// Switches fog off after the subtree of an enabled fog record; otherwise does nothing.
void UnBindFog(const ztFogD* fog);

// ---- Matrix-stack room ---------------------------------------------------------------------

// Object levels a walk that pushes the modelview matrix once per object level (and once more
// for each model's placement) can still enter from the current stack depth: the stack's
// maximum depth (read once per controller) minus the depth in use, minus the model's push.
// 0 or less without a controller or when the stack is full.
int ModelViewLevelsLeft();

// ---- Bounding-box renderer ----------------------------------------------------------------

// Draws a node body's bounds as a solid box in the first pass of the body's material (or
// the controller's current material when the body has none): binds the pass's blend block
// and colours, leaves the colours bound and unbinds the blend block. Textured with the
// pass's first texture when its frontFlags have ZT_PASS_TEXTURED_BOX. Nothing without a
// controller, a material or a pass.
void RenderBoundingBox(const ztNodeBodyD* body);

// ---- View culling -------------------------------------------------------------------------

// The projection matrix the view culling of a walk tests against (ZT_RENDER_VIEW_CULL).
struct ViewVolume {
  float projection[16];
};
// Reads the current projection as the view volume of the walk that starts, and returns the one
// it replaces: a walk started from inside another (a host callback drawing a node with a
// projection of its own) gives the outer walk's back with RestoreViewVolume when it ends.
ViewVolume ReadViewVolume();
void RestoreViewVolume(const ViewVolume& volume);
// True when the model's bounding sphere, under the current modelview matrix and the projection
// read last, lies wholly outside the view volume; false for kinds that are never culled and
// spheres without radius.
bool OutsideView(const ztModelNodeD* model);

// ---- Frame --------------------------------------------------------------------------------

// Recomputes the transparent flag of every material of the current engine instance from
// its first pass (a material without passes keeps its flag).
void UpdateMaterialFlags();
// The counting walk of a world for a 3D viewport: every visited node's transparent count
// and every group face's transparent field; the world's count becomes the scene's.
void CountWorld(ztWorldD* world, const ztViewPortD* viewport);
// Draws a world for a viewport with the given render flags: diagnostics, ambient light,
// world lights, the camera's view placement, the world's placement and the viewport's scene.
void RenderWorld(ztWorldD* world, ztViewPortD* viewport, unsigned flags);

// ---- Overlay drawing ----------------------------------------------------------------------

// The drawing that the 2D overlay and the diagnostic overlay provide; render/ reaches the
// overlay only through these entry points (a null one draws nothing in its place).
struct OverlayDrawing {
  // Draws the 2D content of a visible 2D viewport: its sprites, quad sprites and callbacks.
  void (*viewPort2D)(ztEngineD* engine, ztViewPortD* viewport);
  // Draws a world's diagnostic overlay for the current viewport (opaque pass only).
  void (*worldDiagnostics)(ztWorldD* world, unsigned flags);
};

// The overlay's entry points, defined by the overlay (overlay/overlay_drawing.cpp).
extern const OverlayDrawing kOverlayDrawing;

}  // namespace orvex
