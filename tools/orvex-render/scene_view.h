// scene_view.h - where orvex-render puts the camera: in front of the whole world, seen from
// the side the command line names (by default a little from above and from the right), far
// enough back that every model is in view. Scenes are y-up or z-up (3DS scenes usually are).
//
// A world's bounds are taken in each node's own coordinates (node transforms are not applied),
// so for the default 3D scene they are those of a single box, and the camera that
// ztCreateDefaultScene3D places on them stands inside the grid. The tool therefore frames the
// scene itself from the models' bounds moved by the translations above them. The picture's
// viewports are set to the whole window in pixels. Header-only so that the reference-image
// test draws exactly what the tool draws.
#pragma once

#include "render_options.h"

#include <Orvex.h>

#include <algorithm>
#include <cmath>

namespace orvex_render {

inline constexpr int kMaxObjectDepth = 64;           // object nesting followed when framing
inline constexpr float kViewDirection[3] = {0.9f, 0.7f, 1.0f};  // iso, y-up: from the centre towards the eye
inline constexpr float kFrameMargin = 1.08f;         // a little room around the scene
inline constexpr float kDegreesToRadians = 0.017453292f;
inline constexpr int kBoxCorners = 8;
inline constexpr float kNearShare = 0.5f;            // near plane: this share of the way to the scene's front
inline constexpr float kMinNearShare = 0.001f;       // and never nearer than this share of the distance
inline constexpr float kFarFactor = 2.0f;            // far plane: this many times the way to the scene's back
inline constexpr float kPointSceneDistance = 1.0f;   // eye distance for a scene without extent

// A plain 3-vector for the view arithmetic.
struct Vec {
  float x, y, z;
};

// Where the eye stands, seen from the target, and which way is up in the picture.
struct SceneView {
  float back[3];         // from the target towards the eye (any length)
  float up[3];           // the camera's up direction
  bool fitClipPlanes;    // move the near and far planes to the framed scene
};

// A y-up direction in the same place of a z-up scene: y-up's up (+y) is z-up's +z, and y-up's
// front (+z, towards the viewer of a front view) is z-up's -y.
inline void YUpToZUp(const float in[3], float out[3]) {
  out[0] = in[0];
  out[1] = -in[2];
  out[2] = in[1];
}

// The view of a kind for a y-up or a z-up scene; fitClipPlanes as asked.
inline SceneView ViewFor(ViewKind kind, bool zUp, bool fitClipPlanes) {
  // Each view as a y-up scene sees it: direction towards the eye, then the picture's up.
  SceneView yUp{{kViewDirection[0], kViewDirection[1], kViewDirection[2]}, {0.0f, 1.0f, 0.0f}, fitClipPlanes};
  switch (kind) {
    case ViewKind::kIso:
      break;
    case ViewKind::kFront:
      yUp = SceneView{{0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f}, fitClipPlanes};
      break;
    case ViewKind::kSide:
      yUp = SceneView{{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, fitClipPlanes};
      break;
    case ViewKind::kTop:  // looking down, the scene's back at the top of the picture
      yUp = SceneView{{0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, -1.0f}, fitClipPlanes};
      break;
  }
  if (!zUp) return yUp;
  SceneView z = yUp;
  YUpToZUp(yUp.back, z.back);
  YUpToZUp(yUp.up, z.up);
  return z;
}

// The dot product of two vectors.
inline float Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// The cross product a x b.
inline Vec Cross(Vec a, Vec b) { return Vec{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

// v scaled to length 1.
inline Vec Normalised(Vec v) {
  const float length = std::sqrt(Dot(v, v));
  return Vec{v.x / length, v.y / length, v.z / length};
}

// A box around everything seen so far.
struct SceneExtent {
  ztVector3D min{0.0f, 0.0f, 0.0f};
  ztVector3D max{0.0f, 0.0f, 0.0f};
  bool empty = true;
};

// A placement as the frame applies it: p -> linear * p + offset, for a node's transform
// translated, turned about z, y and x (degrees) and scaled, in that order (ztPlace).
struct Placement {
  float linear[3][3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};
  ztVector3D offset{0.0f, 0.0f, 0.0f};

  ztVector3D Apply(ztVector3D p) const {
    return ztVector3D{linear[0][0] * p.x + linear[0][1] * p.y + linear[0][2] * p.z + offset.x,
                      linear[1][0] * p.x + linear[1][1] * p.y + linear[1][2] * p.z + offset.y,
                      linear[2][0] * p.x + linear[2][1] * p.y + linear[2][2] * p.z + offset.z};
  }
};

// This placement followed, inside it, by a node's transform (null: no change).
inline Placement Placed(const Placement& outer, const ztTransformD* t) {
  if (t == nullptr) return outer;
  const float cx = std::cos(t->rotation.x * kDegreesToRadians), sx = std::sin(t->rotation.x * kDegreesToRadians);
  const float cy = std::cos(t->rotation.y * kDegreesToRadians), sy = std::sin(t->rotation.y * kDegreesToRadians);
  const float cz = std::cos(t->rotation.z * kDegreesToRadians), sz = std::sin(t->rotation.z * kDegreesToRadians);
  const float rz[3][3] = {{cz, -sz, 0.0f}, {sz, cz, 0.0f}, {0.0f, 0.0f, 1.0f}};
  const float ry[3][3] = {{cy, 0.0f, sy}, {0.0f, 1.0f, 0.0f}, {-sy, 0.0f, cy}};
  const float rx[3][3] = {{1.0f, 0.0f, 0.0f}, {0.0f, cx, -sx}, {0.0f, sx, cx}};
  float zy[3][3];
  float local[3][3];
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) zy[i][j] = rz[i][0] * ry[0][j] + rz[i][1] * ry[1][j] + rz[i][2] * ry[2][j];
  }
  const float scale[3] = {t->scale.x, t->scale.y, t->scale.z};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) local[i][j] = (zy[i][0] * rx[0][j] + zy[i][1] * rx[1][j] + zy[i][2] * rx[2][j]) * scale[j];
  }
  Placement inner;
  inner.offset = outer.Apply(t->translation);
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      inner.linear[i][j] = outer.linear[i][0] * local[0][j] + outer.linear[i][1] * local[1][j] + outer.linear[i][2] * local[2][j];
    }
  }
  return inner;
}

// Grows the extent by the eight corners of a model's bounds as the placement puts them.
inline void AddBounds(SceneExtent* extent, const ztBoundsD& b, const Placement& placement) {
  for (int corner = 0; corner < kBoxCorners; ++corner) {
    const ztVector3D p = placement.Apply(ztVector3D{(corner & 1) ? b.max.x : b.min.x, (corner & 2) ? b.max.y : b.min.y,
                                                    (corner & 4) ? b.max.z : b.min.z});
    if (extent->empty) {
      extent->min = p;
      extent->max = p;
      extent->empty = false;
      continue;
    }
    extent->min = ztVector3D{std::min(extent->min.x, p.x), std::min(extent->min.y, p.y), std::min(extent->min.z, p.z)};
    extent->max = ztVector3D{std::max(extent->max.x, p.x), std::max(extent->max.y, p.y), std::max(extent->max.z, p.z)};
  }
}

// Grows the extent by every model under an object, child objects included (a static batch by
// the models it hides), each placed by the transforms of the nodes above it and its own.
inline void AddObject(SceneExtent* extent, const ztObjectNodeD* object, const Placement& outer, int depth) {
  if (depth > kMaxObjectDepth) return;
  const Placement here = Placed(outer, object->body.transform);
  for (const ztObjectNodeD* child = object->objects.first; child != nullptr; child = child->next) {
    AddObject(extent, child, here, depth + 1);
  }
  for (const ztModelNodeD* model = object->models.first; model != nullptr; model = model->next) {
    if (model->modelKind == ZT_MODEL_BATCH) continue;  // its hidden originals are counted instead
    AddBounds(extent, model->body.bounds, Placed(here, model->body.transform));
  }
}

// Computes the world's bounds, then places the camera on the given view so that all of its
// models are in view of a viewport with the given aspect ratio (width / height). False when
// there is nothing to frame (no model, or a null argument); the camera is then not moved.
inline bool FrameWorldFrom(ztWorldD* world, ztCameraD* camera, float aspect, const SceneView& view) {
  if (world == nullptr || camera == nullptr) return false;
  ztComputeBoundingWorld(world, ZT_BOUNDING_ALL);
  SceneExtent extent;
  const Placement origin = Placed(Placement{}, world->transform);
  for (const ztSceneNodeD* scene = world->scenes.first; scene != nullptr; scene = scene->next) {
    const Placement placed = Placed(origin, scene->body.transform);
    for (const ztObjectNodeD* object = scene->objects.first; object != nullptr; object = object->next) {
      AddObject(&extent, object, placed, 0);
    }
  }
  if (extent.empty) return false;

  // Target the centre of the extent, then step back along the view direction until every
  // corner of the extent lies inside both the vertical and the horizontal field of view.
  ztBoundsD cube{};
  cube.min = extent.min;
  cube.max = extent.max;
  ztPlaceCameraFromBCube(camera, &cube);
  const ztVector3D centre = camera->target;
  const Vec back = Normalised(Vec{view.back[0], view.back[1], view.back[2]});
  const Vec upHint{view.up[0], view.up[1], view.up[2]};
  const Vec right = Normalised(Cross(upHint, back));
  const Vec up = Cross(back, right);
  const float tanVertical = std::tan(0.5f * camera->fieldOfView * kDegreesToRadians);
  const float tanHorizontal = tanVertical * aspect;
  float distance = 0.0f;
  float nearest = 0.0f;   // how far the extent reaches towards the eye, from the centre
  for (int corner = 0; corner < kBoxCorners; ++corner) {
    const Vec q{((corner & 1) ? extent.max.x : extent.min.x) - centre.x,
                ((corner & 2) ? extent.max.y : extent.min.y) - centre.y,
                ((corner & 4) ? extent.max.z : extent.min.z) - centre.z};
    const float towardsEye = Dot(q, back);
    nearest = std::max(nearest, towardsEye);
    distance = std::max(distance, towardsEye + std::fabs(Dot(q, right)) / tanHorizontal);
    distance = std::max(distance, towardsEye + std::fabs(Dot(q, up)) / tanVertical);
  }
  distance *= kFrameMargin;
  if (!(distance > 0.0f)) distance = kPointSceneDistance;  // a scene of one point: any distance shows it
  camera->eye = ztVector3D{centre.x + back.x * distance, centre.y + back.y * distance, centre.z + back.z * distance};
  camera->realEye = camera->eye;
  camera->up = ztVector3D{upHint.x, upHint.y, upHint.z};
  camera->realUp = camera->up;
  if (view.fitClipPlanes) {
    // A small scene would be cut by the default near plane, a large one by the far plane.
    camera->nearDistance = std::max((distance - nearest) * kNearShare, distance * kMinNearShare);
    camera->farDistance = (distance + nearest) * kFarFactor;
  }
  return true;
}

// Makes every viewport of the list cover the whole width x height window, pixel for pixel.
// The rectangle is set in pixels and the percentages derived from it: a rectangle derived
// from 100 percent can come out one pixel short of the window (the library multiplies by a
// single-precision 0.01 and truncates), which would leave a strip of clear colour along the
// picture's right and top edges.
inline void FillWindowWithViewports(ztViewPortListD* list, int width, int height) {
  if (list == nullptr) return;
  ztSetWindowsMainCoord(list, width, height);
  ztViewPortD* vp = list->first;
  for (int i = 0; vp != nullptr && i < list->count; ++i, vp = vp->next) {
    vp->x = 0;
    vp->y = 0;
    vp->width = width;
    vp->height = height;
  }
  ztVPUpDateAll(list, ZT_VP_PERCENT_FROM_PIXELS);
}

// The default scene's framing: the iso view of a y-up scene, the clip planes kept.
inline void FrameWorld(ztWorldD* world, ztCameraD* camera, float aspect) {
  FrameWorldFrom(world, camera, aspect, ViewFor(ViewKind::kIso, false, false));
}

}  // namespace orvex_render
