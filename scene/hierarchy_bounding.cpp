// hierarchy_bounding.cpp - bounding boxes and spheres over a hierarchy. Downward, a node's box
// is the union of its children's boxes (in the children's own coordinates, transforms not
// applied) and the origin, and its centre the mean of the children's centres; a model's box
// comes from its kind's leaf. Upward, a node's new box is merged into its ancestors' boxes,
// which can therefore only grow until the world is recomputed.
#include "scene/scene.h"

#include "core/hierarchy_walk.h"
#include "core/model_kinds.h"

#include <cmath>

namespace {

constexpr float kHalf = 0.5f;  // half of a box's diagonal gives the sphere

orvex::HierarchyWalk g_walk;  // the downward walks of bounds and spheres

// ---- Centres ------------------------------------------------------------------------------

// Adds child's centre to the running sum in parent's centre.
void AddCentre(ztBoundsD* parent, const ztBoundsD* child) {
  parent->center.x += child->center.x;
  parent->center.y += child->center.y;
  parent->center.z += child->center.z;
}

// Divides a summed centre by the number of summands (nothing for none).
void DivideCentre(ztBoundsD* bounds, int count) {
  if (count < 1) return;
  float n = static_cast<float>(count);
  bounds->center.x /= n;
  bounds->center.y /= n;
  bounds->center.z /= n;
}

// Replaces an object's centre by the mean of its child objects' and models' centres; kept
// when it has no children.
void MeanObjectCentre(ztObjectNodeD* o) {
  ztBoundsD sum{};
  int count = 0;
  const auto add = [&](auto* child) {
    AddCentre(&sum, &child->body.bounds);
    ++count;
  };
  orvex::ForEachChild(o, add, add);
  if (count < 1) return;
  DivideCentre(&sum, count);
  o->body.bounds.center = sum.center;
}

// Replaces a scene's centre by the mean of its objects' centres; kept when it has none.
void MeanSceneCentre(ztSceneNodeD* s) {
  ztBoundsD sum{};
  int count = 0;
  orvex::ForEachObject(s, [&](ztObjectNodeD* o) {
    AddCentre(&sum, &o->body.bounds);
    ++count;
  });
  if (count < 1) return;
  DivideCentre(&sum, count);
  s->body.bounds.center = sum.center;
}

// Replaces a world's centre by the mean of its scenes' centres; kept when it has none.
void MeanWorldCentre(ztWorldD* w) {
  ztBoundsD sum{};
  int count = 0;
  orvex::ForEachScene(w, [&](ztSceneNodeD* s) {
    AddCentre(&sum, &s->body.bounds);
    ++count;
  });
  if (count < 1) return;
  DivideCentre(&sum, count);
  w->bounds.center = sum.center;
}

// ---- Downward: bounds ---------------------------------------------------------------------

// A model's box from its kind's leaf; kinds without one keep the old values.
void ModelBounds(ztModelNodeD* m) {
  const orvex::ModelKindEntry* ops = orvex::FindModelKind(m->modelKind);
  if (ops != nullptr && ops->bounds != nullptr && m->content != nullptr) ops->bounds(m->content, &m->body.bounds);
}

// Merges a child's box and centre into its parent's running box and centre sum.
void MergeChild(ztBoundsD* parent, const ztBoundsD* child, int* count) {
  orvex::MergeBounds(parent, child);
  AddCentre(parent, child);
  ++*count;
}

// An object's box from its child objects (their subtrees first) and its models.
void ObjectSubtreeBounds(ztObjectNodeD* o) {
  g_walk.Enter([&] {
    ztBoundsD* b = &o->body.bounds;
    orvex::ResetBounds(b);
    int count = 0;
    orvex::ForEachChild(
        o,
        [&](ztObjectNodeD* c) {
          ObjectSubtreeBounds(c);
          MergeChild(b, &c->body.bounds, &count);
        },
        [&](ztModelNodeD* m) {
          ModelBounds(m);
          MergeChild(b, &m->body.bounds, &count);
        });
    DivideCentre(b, count);
  });
}

// A scene's box from its objects' subtrees.
void SceneSubtreeBounds(ztSceneNodeD* s) {
  ztBoundsD* b = &s->body.bounds;
  orvex::ResetBounds(b);
  int count = 0;
  orvex::ForEachObject(s, [&](ztObjectNodeD* o) {
    ObjectSubtreeBounds(o);
    MergeChild(b, &o->body.bounds, &count);
  });
  DivideCentre(b, count);
}

// The world's box from its scenes' subtrees.
void WorldBounds(ztWorldD* w) {
  orvex::ResetBounds(&w->bounds);
  int count = 0;
  orvex::ForEachScene(w, [&](ztSceneNodeD* s) {
    SceneSubtreeBounds(s);
    MergeChild(&w->bounds, &s->body.bounds, &count);
  });
  DivideCentre(&w->bounds, count);
}

// ---- Downward: spheres --------------------------------------------------------------------

// Spheres of an object's child objects, its models, then its own.
void ObjectSubtreeSpheres(ztObjectNodeD* o) {
  g_walk.Enter([&] {
    orvex::ForEachChild(o, ObjectSubtreeSpheres,
                        [](ztModelNodeD* m) { orvex::SphereFromBounds(&m->body.sphere, &m->body.bounds); });
    orvex::SphereFromBounds(&o->body.sphere, &o->body.bounds);
  });
}

// Spheres of a scene's objects' subtrees, then its own.
void SceneSubtreeSpheres(ztSceneNodeD* s) {
  orvex::ForEachObject(s, ObjectSubtreeSpheres);
  orvex::SphereFromBounds(&s->body.sphere, &s->body.bounds);
}

// ---- Upward propagation -------------------------------------------------------------------

// From a scene into its world: merge the box and take the mean centre (bounds), then the
// scene's and the world's spheres (spheres).
void PropagateFromScene(ztSceneNodeD* s, unsigned flags) {
  ztWorldD* w = s->world;
  if ((flags & ZT_BOUNDING_BOUNDS) != 0 && w != nullptr) {
    orvex::MergeBounds(&w->bounds, &s->body.bounds);
    MeanWorldCentre(w);
  }
  if ((flags & ZT_BOUNDING_SPHERES) != 0) {
    orvex::SphereFromBounds(&s->body.sphere, &s->body.bounds);
    if (w != nullptr) orvex::SphereFromBounds(&w->sphere, &w->bounds);
  }
}

// From an object up through its parent objects to its scene and world. At each level the
// object's box is merged into its parent object's and parent scene's boxes and their centres
// become the means of their children's (bounds), the object's sphere is refreshed (spheres),
// and the walk continues from the parent object; a parent scene ends the walk there. Running
// a level's work once gives the state that running it again would: merges, means and spheres
// reach the same values the second time. Parent links that loop (set by a host) end the walk
// at the depth bound.
void PropagateFromObject(ztObjectNodeD* o, unsigned flags) {
  if ((flags & (ZT_BOUNDING_BOUNDS | ZT_BOUNDING_SPHERES)) == 0) return;
  for (int level = 0; o != nullptr && level < orvex::kMaxNodeDepth; ++level) {
    ztObjectNodeD* parent = o->parentObject;
    ztSceneNodeD* scene = o->parentScene;
    if ((flags & ZT_BOUNDING_BOUNDS) != 0) {
      if (parent != nullptr) {
        orvex::MergeBounds(&parent->body.bounds, &o->body.bounds);
        MeanObjectCentre(parent);
      }
      if (scene != nullptr) {
        orvex::MergeBounds(&scene->body.bounds, &o->body.bounds);
        MeanSceneCentre(scene);
      }
    }
    if ((flags & ZT_BOUNDING_SPHERES) != 0) orvex::SphereFromBounds(&o->body.sphere, &o->body.bounds);
    if (scene != nullptr) PropagateFromScene(scene, flags);
    o = parent;
  }
}

}  // namespace

namespace orvex {

// ---- Bounds and spheres -------------------------------------------------------------------

// All ten floats zero.
void ResetBounds(ztBoundsD* bounds) { *bounds = ztBoundsD{}; }

// Corner lengths are measured from the origin in single precision.
void MergeBounds(ztBoundsD* parent, const ztBoundsD* child) {
  parent->min.x = std::fmin(parent->min.x, child->min.x);
  parent->min.y = std::fmin(parent->min.y, child->min.y);
  parent->min.z = std::fmin(parent->min.z, child->min.z);
  parent->max.x = std::fmax(parent->max.x, child->max.x);
  parent->max.y = std::fmax(parent->max.y, child->max.y);
  parent->max.z = std::fmax(parent->max.z, child->max.z);
  const ztVector3D& hi = child->max;
  const ztVector3D& lo = child->min;
  float maxLength = std::sqrt(hi.x * hi.x + hi.y * hi.y + hi.z * hi.z);
  float minLength = std::sqrt(lo.x * lo.x + lo.y * lo.y + lo.z * lo.z);
  parent->extent = std::fmax(parent->extent, std::fmax(maxLength, minLength));
}

// Centre = minimum + half the size per axis; radius = length of half the size.
void SphereFromBounds(ztSphereD* sphere, const ztBoundsD* bounds) {
  ztVector3D half{(bounds->max.x - bounds->min.x) * kHalf, (bounds->max.y - bounds->min.y) * kHalf,
                  (bounds->max.z - bounds->min.z) * kHalf};
  sphere->center = ztVector3D{bounds->min.x + half.x, bounds->min.y + half.y, bounds->min.z + half.z};
  sphere->radius = std::sqrt(half.x * half.x + half.y * half.y + half.z * half.z);
  sphere->meanCenter = bounds->center;
}

}  // namespace orvex

// ---- Exported functions -------------------------------------------------------------------

// The world's bounds from every scene, then every sphere; nothing goes further up.
ZT_API void ztComputeBoundingWorld(ztWorldD* w, unsigned flags) {
  if (w == nullptr) return;
  if ((flags & ZT_BOUNDING_BOUNDS) != 0) WorldBounds(w);
  if ((flags & ZT_BOUNDING_SPHERES) != 0) {
    orvex::ForEachScene(w, SceneSubtreeSpheres);
    orvex::SphereFromBounds(&w->sphere, &w->bounds);
  }
}

// A scene's subtree, then its world.
ZT_API void ztComputeBoundingSceneNode(ztSceneNodeD* s, unsigned flags) {
  if (s == nullptr) return;
  if ((flags & ZT_BOUNDING_BOUNDS) != 0) SceneSubtreeBounds(s);
  if ((flags & ZT_BOUNDING_SPHERES) != 0) SceneSubtreeSpheres(s);
  if ((flags & ZT_BOUNDING_NO_PROPAGATION) == 0) PropagateFromScene(s, flags);
}

// An object's subtree, then its ancestors.
ZT_API void ztComputeBoundingObjectNode(ztObjectNodeD* o, unsigned flags) {
  if (o == nullptr) return;
  if ((flags & ZT_BOUNDING_BOUNDS) != 0) ObjectSubtreeBounds(o);
  if ((flags & ZT_BOUNDING_SPHERES) != 0) ObjectSubtreeSpheres(o);
  if ((flags & ZT_BOUNDING_NO_PROPAGATION) == 0) PropagateFromObject(o, flags);
}

// A model's box and sphere; the propagation starts at its parent object, whose box is taken
// as it stands (the model's new box is not merged into it).
ZT_API void ztComputeBoundingModelNode(ztModelNodeD* m, unsigned flags) {
  if (m == nullptr) return;
  if ((flags & ZT_BOUNDING_BOUNDS) != 0) ModelBounds(m);
  if ((flags & ZT_BOUNDING_SPHERES) != 0) orvex::SphereFromBounds(&m->body.sphere, &m->body.bounds);
  if ((flags & ZT_BOUNDING_NO_PROPAGATION) == 0) PropagateFromObject(m->parentObject, flags);
}
