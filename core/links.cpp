// links.cpp - the link and unlink rules between nodes, chosen by the pair of type codes.
// Links are plain pointers that own nothing; setting a single field replaces the earlier
// value without releasing it.
#include "core/core.h"
#include "core/list.h"
#include "geometry/geometry.h"

namespace {

// Ties an animation record to its owner.
int LinkAnimation(ztAnimationD** field, void* owner, int ownerKind, ztAnimationD* animation) {
  *field = animation;
  animation->owner = owner;
  animation->ownerKind = ownerKind;
  return ZT_OK;
}

// Fills a model's geometry slot with empty content drawn by nobody.
int LinkEmptyContent(ztModelNodeD* model, int kind, void* content) {
  model->modelKind = kind;
  model->content = content;
  model->render = orvex::DoNothingRender;
  return ZT_OK;
}

// Links under a world.
int LinkToWorld(ztWorldD* w, void* child, int childType) {
  switch (childType) {
    case ZT_TYPE_SCENE_NODE: {
      ztSceneNodeD* s = static_cast<ztSceneNodeD*>(child);
      orvex::ListAppend(&w->scenes, s, &ztSceneNodeD::next, &ztSceneNodeD::previous);
      s->world = w;
      return ZT_OK;
    }
    case ZT_TYPE_MATERIAL: w->material = static_cast<ztMaterialD*>(child); return ZT_OK;
    case ZT_TYPE_ANIMATION:
      return LinkAnimation(&w->animation, w, ZT_TYPE_WORLD, static_cast<ztAnimationD*>(child));
    case ZT_TYPE_LIGHT: ztAddLight(&w->lights, static_cast<ztLightD*>(child)); return ZT_OK;
    case ZT_TYPE_CAMERA: ztAddCamera(&w->cameras, static_cast<ztCameraD*>(child)); return ZT_OK;
    default: return ztReturnError(ZT_ERR_INVALID_ARG);
  }
}

// Links under a scene node.
int LinkToScene(ztSceneNodeD* s, void* child, int childType) {
  switch (childType) {
    case ZT_TYPE_OBJECT_NODE: {
      ztObjectNodeD* o = static_cast<ztObjectNodeD*>(child);
      orvex::ListAppend(&s->objects, o, &ztObjectNodeD::next, &ztObjectNodeD::previous);
      o->parentScene = s;
      o->parentObject = nullptr;
      return ZT_OK;
    }
    case ZT_TYPE_MATERIAL: s->body.material = static_cast<ztMaterialD*>(child); return ZT_OK;
    case ZT_TYPE_LIGHT: ztAddLight(&s->body.lights, static_cast<ztLightD*>(child)); return ZT_OK;
    default: return ztReturnError(ZT_ERR_INVALID_ARG);
  }
}

// Links under an object node.
int LinkToObject(ztObjectNodeD* o, void* child, int childType) {
  switch (childType) {
    case ZT_TYPE_OBJECT_NODE: {
      ztObjectNodeD* c = static_cast<ztObjectNodeD*>(child);
      if (c == o) return ztReturnError(ZT_ERR_INVALID_ARG);  // a node cannot hang under itself
      orvex::ListAppend(&o->objects, c, &ztObjectNodeD::next, &ztObjectNodeD::previous);
      c->parentObject = o;
      c->parentScene = nullptr;
      return ZT_OK;
    }
    case ZT_TYPE_MODEL_NODE: {
      ztModelNodeD* m = static_cast<ztModelNodeD*>(child);
      orvex::ListAppend(&o->models, m, &ztModelNodeD::next, &ztModelNodeD::previous);
      m->parentObject = o;
      return ZT_OK;
    }
    case ZT_TYPE_MATERIAL: o->body.material = static_cast<ztMaterialD*>(child); return ZT_OK;
    case ZT_TYPE_ANIMATION:
      return LinkAnimation(&o->animation, o, ZT_TYPE_OBJECT_NODE, static_cast<ztAnimationD*>(child));
    case ZT_TYPE_LIGHT: ztAddLight(&o->body.lights, static_cast<ztLightD*>(child)); return ZT_OK;
    default: return ztReturnError(ZT_ERR_INVALID_ARG);
  }
}

// Links under a model node: geometry contents, a material or an animation.
int LinkToModel(ztModelNodeD* m, void* child, int childType) {
  switch (childType) {
    case ZT_TYPE_TRIANGLES:
      return orvex::AttachTriangles(m, static_cast<ztTrianglesD*>(child)) ? ZT_OK : ztReturnError(ZT_ERR_ALLOC);
    case ZT_TYPE_TRIANGLES_INDEP:
      return orvex::AttachTrianglesIndep(m, static_cast<ztTrianglesIndepD*>(child)) ? ZT_OK
                                                                                    : ztReturnError(ZT_ERR_ALLOC);
    case ZT_TYPE_TRIANGLE_STRIP:
      return orvex::AttachTriangleStrip(m, static_cast<ztTriangleStripD*>(child)) ? ZT_OK
                                                                                   : ztReturnError(ZT_ERR_ALLOC);
    case ZT_TYPE_PARTICLE_SYSTEM:
      return ztAddParticleToModel(m, static_cast<ztParticleSystemD*>(child)) ? ZT_OK : ztReturnError(ZT_ERR_ALLOC);
    case ZT_TYPE_PATCH_MODEL:
      return orvex::AttachPatchModel(m, static_cast<ztPatchModelD*>(child)) ? ZT_OK : ztReturnError(ZT_ERR_ALLOC);
    case ZT_TYPE_MODEL_CONTENT: return ZT_OK;
    case ZT_TYPE_EMPTY_CONTENT_1500: return LinkEmptyContent(m, ZT_MODEL_EMPTY_1500, child);
    case ZT_TYPE_MATERIAL: m->body.material = static_cast<ztMaterialD*>(child); return ZT_OK;
    case ZT_TYPE_ANIMATION:
      return LinkAnimation(&m->animation, m, ZT_TYPE_MODEL_NODE, static_cast<ztAnimationD*>(child));
    default: return ztReturnError(ZT_ERR_INVALID_ARG);
  }
}

// Links under a viewport.
int LinkToViewport(ztViewPortD* v, void* child, int childType) {
  switch (childType) {
    case ZT_TYPE_VIEWPORT_LIST: v->owningList = static_cast<ztViewPortListD*>(child); return ZT_OK;
    case ZT_TYPE_ANIMATION: v->animation = static_cast<ztAnimationD*>(child); return ZT_OK;
    case ZT_TYPE_CAMERA: v->camera = static_cast<ztCameraD*>(child); return ZT_OK;
    case ZT_TYPE_SCENE_NODE: v->scene = static_cast<ztSceneNodeD*>(child); return ZT_OK;
    case ZT_TYPE_2D_NODE: v->content2D = static_cast<ztCR2DNodeD*>(child); return ZT_OK;
    default: return ztReturnError(ZT_ERR_INVALID_ARG);
  }
}

// The type code of a record that may or may not carry a header: kind 1100 content has none.
// Model content of kind 1100 is told apart by the caller's pairing (a model as parent).
int ChildType(void* parent, int parentType, void* child) {
  (void)parent;
  (void)parentType;
  return orvex::RecordType(child);
}

}  // namespace

// ---- Exported functions -------------------------------------------------------------------

// Links child under parent by the rule of their type pair.
ZT_API int ztLinkNodesXt(void* parent, void* child, unsigned) {
  if (parent == nullptr || child == nullptr) return ztReturnError(ZT_ERR_INVALID_ARG);
  int parentType = orvex::RecordType(parent);
  int childType = ChildType(parent, parentType, child);
  switch (parentType) {
    case ZT_TYPE_WORLD: return LinkToWorld(static_cast<ztWorldD*>(parent), child, childType);
    case ZT_TYPE_SCENE_NODE: return LinkToScene(static_cast<ztSceneNodeD*>(parent), child, childType);
    case ZT_TYPE_OBJECT_NODE: return LinkToObject(static_cast<ztObjectNodeD*>(parent), child, childType);
    case ZT_TYPE_MODEL_NODE: return LinkToModel(static_cast<ztModelNodeD*>(parent), child, childType);
    case ZT_TYPE_VIEWPORT_LIST:
      if (childType != ZT_TYPE_VIEWPORT) return ztReturnError(ZT_ERR_INVALID_ARG);
      static_cast<ztViewPortD*>(child)->owningList = static_cast<ztViewPortListD*>(parent);
      return ZT_OK;
    case ZT_TYPE_LIGHT:
      if (childType != ZT_TYPE_ANIMATION) return ztReturnError(ZT_ERR_INVALID_ARG);
      return LinkAnimation(&static_cast<ztLightD*>(parent)->animation, parent, ZT_TYPE_LIGHT,
                           static_cast<ztAnimationD*>(child));
    case ZT_TYPE_CAMERA:
      if (childType != ZT_TYPE_ANIMATION) return ztReturnError(ZT_ERR_INVALID_ARG);
      return LinkAnimation(&static_cast<ztCameraD*>(parent)->animation, parent, ZT_TYPE_CAMERA,
                           static_cast<ztAnimationD*>(child));
    case ZT_TYPE_VIEWPORT: return LinkToViewport(static_cast<ztViewPortD*>(parent), child, childType);
    default: return ztReturnError(ZT_ERR_INVALID_ARG);
  }
}

// ztLinkNodesXt with no flags.
ZT_API int ztLinkNodes(void* parent, void* child) { return ztLinkNodesXt(parent, child, 0); }

// Unlinks a camera from a world or an object from a scene.
ZT_API int ztUnLinkNodesXt(void* parent, void* child, unsigned) {
  if (parent == nullptr || child == nullptr) return ztReturnError(ZT_ERR_INVALID_ARG);
  int parentType = orvex::RecordType(parent);
  int childType = orvex::RecordType(child);
  if (parentType == ZT_TYPE_WORLD && childType == ZT_TYPE_CAMERA) {
    ztSubCamera(&static_cast<ztWorldD*>(parent)->cameras, static_cast<ztCameraD*>(child));
    return ZT_OK;
  }
  if (parentType == ZT_TYPE_SCENE_NODE && childType == ZT_TYPE_OBJECT_NODE) {
    orvex::ListRemove(&static_cast<ztSceneNodeD*>(parent)->objects, static_cast<ztObjectNodeD*>(child),
                      &ztObjectNodeD::next, &ztObjectNodeD::previous);
    return ZT_OK;
  }
  return ztReturnError(ZT_ERR_INVALID_ARG);
}

// ztUnLinkNodesXt with no flags.
ZT_API int ztUnLinkNodes(void* parent, void* child) { return ztUnLinkNodesXt(parent, child, 0); }
