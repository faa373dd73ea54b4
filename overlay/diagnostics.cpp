// diagnostics.cpp - the diagnostic overlay a world asks for through its diagnostic flags:
// reference grids and planes, the camera's cube, light gizmos, every node's bounding box and
// sphere, model axes and the zones of particle systems. Drawn once per 3D viewport, at the
// start of the opaque pass, through the viewport's camera and before the scene. Every GL
// state the figures change is given back as the frame found it, so a frame draws the same
// scene with or without the overlay.
#include "overlay/overlay.h"

#include <GL/gl.h>

#include <cmath>

#include "core/hierarchy_walk.h"
#include "core/list.h"
#include "render/render.h"
#include "view/view.h"

namespace {

using Rgba = GLubyte[4];

constexpr Rgba kDefaultWireColour = {76, 76, 255, 255};  // a wire figure given no colour
constexpr Rgba kWorldColour = {255, 255, 255, 255};
constexpr Rgba kSceneColour = {255, 0, 0, 255};
constexpr Rgba kObjectColour = {0, 255, 0, 255};
constexpr Rgba kModelColour = {0, 0, 255, 255};
constexpr Rgba kCameraCubeColour = {255, 0, 0, 255};
constexpr Rgba kAttractorOuterColour = {255, 0, 0, 255};
constexpr Rgba kAttractorInnerColour = {76, 76, 255, 255};
constexpr Rgba kColliderColour = {0, 255, 0, 255};

constexpr int kSpherePoints = 50;            // points of each of a wire sphere's three circles
constexpr float kTwoPi = 6.2831855f;
constexpr float kSphereAngleStep = 0.02f;    // of a full turn, between two points
constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kMaxDrawnSpotCutoff = 90.0f; // wider cutoffs (180: no cone) draw no cone lines
constexpr float kLightPointSize = 4.0f;
constexpr float kAxisFraction = 0.33333334f; // model axes: this part of the bounds extent
constexpr int kGridSteps = 40;               // a grid has kGridSteps + 1 lines each way
constexpr float kGridStepFraction = 0.1f;    // grid spacing: this part of the world's extent
constexpr int kGridMajorXY = 5;              // every 5th line of the xy grid is green
constexpr int kGridMajorXZ = 10;             // every 10th line of the xz grid is red
constexpr int kGridMajorYZ = 20;             // every 20th line of the yz grid is blue
constexpr float kGridLineWidth = 2.0f;
constexpr float kGridEndPointSize = 6.0f;
constexpr float kPlaneAlpha = 0.2f;
constexpr float kAxisLineWidth = 2.0f;
// Object levels the matrix stack must still have room for when the overlay starts: the
// overlay's own push and then the grids' push or the scene's placement take that room.
constexpr int kWorldLevels = 1;

orvex::HierarchyWalk g_walk;  // the overlay's walk over object nodes

// Lighting off and colour material on while a figure is drawn; both put back afterwards.
class UnlitColour {
 public:
  UnlitColour() : lighting_(glIsEnabled(GL_LIGHTING)), colourMaterial_(glIsEnabled(GL_COLOR_MATERIAL)) {
    glDisable(GL_LIGHTING);
    glEnable(GL_COLOR_MATERIAL);
  }
  ~UnlitColour() {
    if (lighting_) glEnable(GL_LIGHTING);
    if (!colourMaterial_) glDisable(GL_COLOR_MATERIAL);
  }
  UnlitColour(const UnlitColour&) = delete;
  UnlitColour& operator=(const UnlitColour&) = delete;

 private:
  GLboolean lighting_;
  GLboolean colourMaterial_;
};

// The flat colour state of the 2D drawing: colour material tracking the diffuse colour (the
// other material colours black), lighting and culling off, blending and an alpha test that
// every fragment passes; the three switches are put back at the end, and blending and alpha
// testing left off.
class FlatColour {
 public:
  FlatColour()
      : colourMaterial_(glIsEnabled(GL_COLOR_MATERIAL)), lighting_(glIsEnabled(GL_LIGHTING)), culling_(glIsEnabled(GL_CULL_FACE)) {
    glEnable(GL_COLOR_MATERIAL);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glEnable(GL_ALPHA_TEST);
    glBlendFunc(GL_ONE, GL_ZERO);
    glAlphaFunc(GL_LEQUAL, 1.0f);
    const GLenum black[] = {GL_EMISSION, GL_SPECULAR, GL_AMBIENT};
    for (GLenum m : black) {
      glColorMaterial(GL_FRONT_AND_BACK, m);
      glColor4ub(0, 0, 0, 0);
    }
    glColorMaterial(GL_FRONT_AND_BACK, GL_DIFFUSE);
    glColor4ub(255, 255, 255, 255);
  }
  ~FlatColour() {
    if (!colourMaterial_) glDisable(GL_COLOR_MATERIAL);
    if (lighting_) glEnable(GL_LIGHTING);
    if (culling_) glEnable(GL_CULL_FACE);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_BLEND);
  }
  FlatColour(const FlatColour&) = delete;
  FlatColour& operator=(const FlatColour&) = delete;

 private:
  GLboolean colourMaterial_;
  GLboolean lighting_;
  GLboolean culling_;
};

// The colour of a wire figure: the given one, or the default for null.
const GLubyte* WireColour(const GLubyte* colour) { return colour != nullptr ? colour : kDefaultWireColour; }

// A wire box: four edges along z, then the loops of the z0 and the z1 faces.
void WireBox(float x0, float y0, float z0, float x1, float y1, float z1, const GLubyte* colour) {
  const UnlitColour unlit;
  glColor4ubv(WireColour(colour));
  glBegin(GL_LINES);
    glVertex3f(x1, y1, z1); glVertex3f(x1, y1, z0);
    glVertex3f(x0, y0, z1); glVertex3f(x0, y0, z0);
    glVertex3f(x0, y1, z1); glVertex3f(x0, y1, z0);
    glVertex3f(x1, y0, z1); glVertex3f(x1, y0, z0);
  glEnd();
  glBegin(GL_LINE_LOOP);
    glVertex3f(x0, y1, z0); glVertex3f(x1, y1, z0); glVertex3f(x1, y0, z0); glVertex3f(x0, y0, z0);
  glEnd();
  glBegin(GL_LINE_LOOP);
    glVertex3f(x0, y1, z1); glVertex3f(x1, y1, z1); glVertex3f(x1, y0, z1); glVertex3f(x0, y0, z1);
  glEnd();
}

// The wire box of a bounding box.
void WireBox(const ztBoundsD& b, const GLubyte* colour) {
  WireBox(b.min.x, b.min.y, b.min.z, b.max.x, b.max.y, b.max.z, colour);
}

// A wire sphere: three circles of kSpherePoints points, in the xy, xz and yz planes.
void WireSphere(const ztVector3D& c, float r, const GLubyte* colour) {
  const UnlitColour unlit;
  glColor4ubv(WireColour(colour));
  for (int plane = 0; plane < 3; ++plane) {
    glBegin(GL_LINE_LOOP);
    for (int i = 0; i < kSpherePoints; ++i) {
      const float a = static_cast<float>(i) * kTwoPi * kSphereAngleStep;
      const float s = r * std::sin(a), k = r * std::cos(a);
      if (plane == 0) glVertex3f(c.x + s, c.y + k, c.z);
      if (plane == 1) glVertex3f(c.x + s, c.y, c.z + k);
      if (plane == 2) glVertex3f(c.x, c.y + s, c.z + k);
    }
    glEnd();
  }
}

// A spot light's gizmo: the line from its position to its target and, for cutoffs that make
// a cone (0 to 90 degrees), four lines from the position to the cone's rim around the target.
void SpotGizmo(const ztLightD& l) {
  const ztVector3D& p = l.position;
  const ztVector3D& t = l.spotTarget;
  glBegin(GL_LINES);
    glColor3f(1.0f, 1.0f, 0.0f);
    glVertex3f(p.x, p.y, p.z);
    glColor3f(1.0f, 1.0f, 0.6f);
    glVertex3f(t.x, t.y, t.z);
  glEnd();
  if (!(l.spotCutoff >= 0.0f && l.spotCutoff <= kMaxDrawnSpotCutoff)) return;
  const float dx = t.x - p.x, dy = t.y - p.y, dz = t.z - p.z;
  const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
  const float half = l.spotCutoff * 0.5f * kDegreesToRadians;
  const float slant = length / std::cos(half);
  const float q = std::sqrt(std::fmax(slant * slant - length * length, 0.0f));
  const float rim[4][3] = {{t.x - q, t.y, t.z}, {t.x, t.y - q, t.z}, {t.x + q, t.y, t.z}, {t.x, t.y + q, t.z}};
  glBegin(GL_LINES);
  glColor3f(1.0f, 1.0f, 0.6f);
  for (const auto& v : rim) {
    glVertex3f(p.x, p.y, p.z);
    glVertex3fv(v);
  }
  glEnd();
}

// The gizmos of a light list's lights of one frame: spots as lines, the others as points.
void LightGizmos(ztLightListD& list, int frame) {
  const FlatColour flat;
  orvex::ListForEach(list, &ztLightD::next, [&](ztLightD* l) {
    if (l->frame != frame) return;
    glPointSize(kLightPointSize);
    if (l->kind == ZT_LIGHT_SPOT) {
      SpotGizmo(*l);
    } else {
      glBegin(GL_POINTS);
        glColor3f(1.0f, 1.0f, 1.0f);
        glVertex3f(l->position.x, l->position.y, l->position.z);
      glEnd();
    }
    glPointSize(1.0f);
  });
}

// A model's axes from its origin: x red, y green, z blue, a third of its extent long.
void ModelAxes(const ztModelNodeD& n) {
  const float e = n.body.bounds.extent * kAxisFraction;
  const UnlitColour unlit;
  glBegin(GL_LINES);
    glColor4f(1.0f, 0.0f, 0.0f, 1.0f); glVertex3f(0, 0, 0); glVertex3f(e, 0, 0);
    glColor4f(0.0f, 1.0f, 0.0f, 1.0f); glVertex3f(0, 0, 0); glVertex3f(0, e, 0);
    glColor4f(0.0f, 0.0f, 1.0f, 1.0f); glVertex3f(0, 0, 0); glVertex3f(0, 0, e);
  glEnd();
}

// Blending of translucent figures over the scene without depth writes.
void BeginTranslucent() {
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

// Ends BeginTranslucent: opaque blending off and depth writes on.
void EndTranslucent() {
  glBlendFunc(GL_ONE, GL_ZERO);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
}

// The grey of minor grid lines.
void MinorGridColour() { glColor4f(0.45f, 0.45f, 0.45f, 0.4f); }

// Three grids through the origin (xy, xz, yz), with the end points of the axes marked.
void Grids(float extent) {
  const float s = extent * kGridStepFraction;
  const float h = s * static_cast<float>(kGridSteps) * 0.5f;
  BeginTranslucent();
  glLineWidth(kGridLineWidth);
  glBegin(GL_LINES);
  for (int i = 0; i <= kGridSteps; ++i) {
    const float c = static_cast<float>(i) * s - h;
    if (i % kGridMajorXY == 0) glColor4f(0.1f, 1.0f, 0.1f, 0.6f); else MinorGridColour();
    glVertex3f(c, -h, 0); glVertex3f(c, h, 0);
    glVertex3f(-h, c, 0); glVertex3f(h, c, 0);
    if (i % kGridMajorXZ == 0) glColor4f(1.0f, 0.1f, 0.1f, 0.6f); else MinorGridColour();
    glVertex3f(c, 0, -h); glVertex3f(c, 0, h);
    glVertex3f(-h, 0, c); glVertex3f(h, 0, c);
    if (i % kGridMajorYZ == 0) glColor4f(0.1f, 0.1f, 1.0f, 0.6f); else MinorGridColour();
    glVertex3f(0, c, -h); glVertex3f(0, c, h);
    glVertex3f(0, -h, c); glVertex3f(0, h, c);
  }
  glEnd();
  glLineWidth(1.0f);
  EndTranslucent();
  glPointSize(kGridEndPointSize);
  glBegin(GL_POINTS);
    glColor3f(1, 0, 0); glVertex3f(h, 0, 0);
    glColor3f(0, 1, 0); glVertex3f(0, h, 0);
    glColor3f(0, 0, 1); glVertex3f(0, 0, h);
  glEnd();
  glPointSize(1.0f);
}

// Three translucent planes through the origin, twice the extent across, and the three axes.
void Planes(float extent) {
  const float e = 2.0f * extent;
  BeginTranslucent();
  glDisable(GL_CULL_FACE);
  glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
  glBegin(GL_QUADS);
    glColor4f(1, 0, 0, kPlaneAlpha);
    glVertex3f(0, e, e); glVertex3f(0, e, -e); glVertex3f(0, -e, -e); glVertex3f(0, -e, e);
    glColor4f(0, 1, 0, kPlaneAlpha);
    glVertex3f(e, 0, -e); glVertex3f(e, 0, e); glVertex3f(-e, 0, e); glVertex3f(-e, 0, -e);
    glColor4f(0, 0, 1, kPlaneAlpha);
    glVertex3f(e, e, 0); glVertex3f(e, -e, 0); glVertex3f(-e, -e, 0); glVertex3f(-e, e, 0);
  glEnd();
  glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_FALSE);
  glEnable(GL_CULL_FACE);
  EndTranslucent();
  glLineWidth(kAxisLineWidth);
  glBegin(GL_LINES);
    glColor3f(1, 0, 0); glVertex3f(-e, 0, 0); glVertex3f(e, 0, 0);
    glColor3f(0, 1, 0); glVertex3f(0, -e, 0); glVertex3f(0, e, 0);
    glColor3f(0, 0, 1); glVertex3f(0, 0, -e); glVertex3f(0, 0, e);
  glEnd();
  glLineWidth(1.0f);
}

// The grids and planes the flags ask for, in the flat colour state.
void GridsAndPlanes(const ztWorldD& w, unsigned d) {
  if ((d & (ZT_DIAG_GRIDS | ZT_DIAG_PLANES)) == 0) return;
  const FlatColour flat;
  glPushMatrix();
  if ((d & ZT_DIAG_GRIDS) != 0) Grids(w.bounds.extent);
  if ((d & ZT_DIAG_PLANES) != 0) Planes(w.bounds.extent);
  glPopMatrix();
}

// The zones of a particle system's attractors (outer red, inner in the default colour) and
// its colliders' discs (green), as wire spheres; arrays that are missing draw nothing.
void ParticleZones(const ztParticleSystemD& p) {
  if (p.attractors != nullptr) {
    for (int i = 0; i < p.attractorCount; ++i) {
      const ztParticleAttractorD& a = p.attractors[i];
      WireSphere(a.position, a.outerRadius, kAttractorOuterColour);
      WireSphere(a.position, a.innerRadius, kAttractorInnerColour);
    }
  }
  if (p.colliders != nullptr) {
    for (int i = 0; i < p.colliderCount; ++i) WireSphere(p.colliders[i].center, p.colliders[i].radius, kColliderColour);
  }
}

// A node's figures inside its placement: light gizmos of frame 1, the placement, the
// subtree's own figures (extra), light gizmos of frame 2, box and sphere, then children.
template <class Own, class Children>
void NodeOverlay(ztNodeBodyD& body, unsigned d, const GLubyte* colour, Own own, Children children) {
  if ((d & ZT_DIAG_LIGHTS) != 0) LightGizmos(body.lights, ZT_LIGHT_FRAME_EYE);
  ztPlace(body.transform, 1);
  own();
  if ((d & ZT_DIAG_LIGHTS) != 0) LightGizmos(body.lights, ZT_LIGHT_FRAME_OWNER);
  if ((d & ZT_DIAG_BOUNDS) != 0) WireBox(body.bounds, colour);
  if ((d & ZT_DIAG_SPHERES) != 0) WireSphere(body.sphere.center, body.sphere.radius, colour);
  children();
  ztUnPlace(body.transform, 1);
}

// A model node's figures: its axes, box and sphere, and a particle system's zones.
void ModelOverlay(ztModelNodeD* n, unsigned d) {
  NodeOverlay(
      n->body, d, kModelColour,
      [&] {
        if ((d & ZT_DIAG_MODEL_AXES) != 0) ModelAxes(*n);
      },
      [&] {
        if (n->modelKind == ZT_MODEL_PARTICLES && n->content != nullptr && (d & ZT_DIAG_SPHERES) != 0) {
          ParticleZones(*static_cast<const ztParticleSystemD*>(n->content));
        }
      });
}

// An object node's figures and those of its child objects and models. Cycles and levels the
// matrix stack has no room for are skipped as the drawing walk skips them.
void ObjectOverlay(ztObjectNodeD* o, unsigned d) {
  g_walk.EnterPlaced(orvex::ModelViewLevelsLeft, [&] {
    NodeOverlay(
        o->body, d, kObjectColour, [] {},
        [&] {
          orvex::ForEachChild(
              o, [&](ztObjectNodeD* c) { ObjectOverlay(c, d); }, [&](ztModelNodeD* m) { ModelOverlay(m, d); });
        });
  });
}

// A scene node's figures and those of its objects.
void SceneOverlay(ztSceneNodeD* s, unsigned d) {
  if (s == nullptr) return;
  NodeOverlay(
      s->body, d, kSceneColour, [] {},
      [&] { orvex::ForEachObject(s, [&](ztObjectNodeD* o) { ObjectOverlay(o, d); }); });
}

// The length of a point's position vector.
float Length(const ztVector3D& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// The world's figures and its scene's, through the viewport's camera.
void WorldOverlay(ztWorldD* w, const ztViewPortD* v, unsigned d) {
  glPushMatrix();
  if ((d & ZT_DIAG_LIGHTS) != 0) LightGizmos(w->lights, ZT_LIGHT_FRAME_EYE);
  orvex::PlaceCameraView(v->camera);
  ztPlace(w->transform, 0);
  GridsAndPlanes(*w, d);
  if ((d & ZT_DIAG_CAMERA_CUBE) != 0 && v->camera != nullptr) {
    const float r = Length(v->camera->eye);
    WireBox(-r, -r, -r, r, r, r, kCameraCubeColour);
  }
  if ((d & ZT_DIAG_LIGHTS) != 0) LightGizmos(w->lights, ZT_LIGHT_FRAME_OWNER);
  if ((d & ZT_DIAG_BOUNDS) != 0) WireBox(w->bounds, kWorldColour);
  if ((d & ZT_DIAG_SPHERES) != 0) WireSphere(w->sphere.center, w->sphere.radius, kWorldColour);
  SceneOverlay(v->scene, d);
  glPopMatrix();
}

// True when the attribute stack has room for one more push.
bool AttribStackHasRoom() {
  GLint depth = 0, max = 0;
  glGetIntegerv(GL_ATTRIB_STACK_DEPTH, &depth);
  glGetIntegerv(GL_MAX_ATTRIB_STACK_DEPTH, &max);
  return depth < max;
}

// The world overlay for the current viewport, in the opaque pass only. The GL state is saved
// around it so the frame continues in the state it was in.
void WorldDiagnostics(ztWorldD* w, unsigned flags) {
  const unsigned d = w != nullptr ? w->diagnosticFlags : 0u;
  if ((d & ZT_DIAG_ALL) == 0 || (flags & ZT_RENDER_OPAQUE_PASS) == 0) return;
  ztEngineD* engine = orvex::CurrentEngine();
  if (engine == nullptr) return;
  const ztViewPortD* v = ztVPGetCurrent(&engine->viewports);
  if (v == nullptr) return;
  if (orvex::ModelViewLevelsLeft() < kWorldLevels || !AttribStackHasRoom()) return;
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  WorldOverlay(w, v, d);
  glPopAttrib();
}

}  // namespace

namespace orvex {

// The overlay's entry point for the frame's world drawing.
void DrawWorldDiagnostics(ztWorldD* world, unsigned flags) { WorldDiagnostics(world, flags); }

}  // namespace orvex
