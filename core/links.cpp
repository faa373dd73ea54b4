// links.cpp - the link and unlink rules between nodes, chosen by the pair of type codes.
// Links are plain pointers that own nothing; setting a single field replaces the earlier
// value without releasing it. List links follow the list module's membership rule, and an
// object node is never linked under its own subtree.
#include "core/core.h"
#include "core/hierarchy_walk.h"
#include "core/model_kinds.h"

namespace {

orvex::HierarchyWalk g_walk;  // the walk of the cycle test

// True when the record is the first entry of one of the current engine instance's database
// lists, and so carries a header whose slot word is 0.
bool FirstInCurrentDatabase(const void* rec) {
  const ztEngineD* engine = orvex::CurrentEngine();
  if (engine == nullptr || engine->database == nullptr) return false;
  for (const ztResourceListD& list : engine->database->lists) {
    if (list.count > 0 && list.entries[0] == rec) return true;
  }
  return false;
}

// The type code of a child given to a link rule under a model node. Empty content of model
// kind 1100 is a single zero word without a header, so no type word may be read from it. The
// other children a model takes carry a header: model contents are never in a database (slot
// word -1), and a material or an animation has slot word 0 only as the first record of a
// database list. So a child whose first word is 0 is that content, unless it is the first
// record of a list of the current instance's database.
int ModelChildType(const void* child) {
  if (orvex::RecordSlot(child) == 0 && !FirstInCurrentDatabase(child)) return ZT_TYPE_EMPTY_CONTENT_1100;
  return orvex::RecordType(child);
}

// True when target is node itself or one of its descendant objects. The walk follows the
// depth rule of every hierarchy walk; it costs O(size of node's subtree).
bool InSubtree(ztObjectNodeD* node, const ztObjectNodeD* target) {
  if (node == target) return true;
  bool found = false;
  g_walk.Enter([&] {
    orvex::ListForEach(node->objects, &ztObjectNodeD::next, [&](ztObjectNodeD* c) {
      if (!found) found = InSubtree(c, target);
    });
  });
  return found;
}

// Ties an animation record to its owner.
int LinkAnimation(ztAnimationD** field, void* owner, int ownerKind, ztAnimationD* animation) {
  *field = animation;
  animation->owner = owner;
  animation->ownerKind = ownerKind;
  return ZT_OK;
}

// Appends a light to a node's light list, as ztAddLight does, and reports the list's answer.
int LinkLight(ztLightListD* lights, ztLightD* light) {
  return orvex::ListAppend(lights, light, &ztLightD::next, &ztLightD::previous);
}

// Links under a world.
int LinkToWorld(ztWorldD* w, void* child, int childType) {
  switch (childType) {
    case ZT_TYPE_SCENE_NODE: {
      ztSceneNodeD* s = static_cast<ztSceneNodeD*>(child);
      const int appended = orvex::ListAppend(&w->scenes, s, &ztSceneNodeD::next, &ztSceneNodeD::previous);
      if (appended != ZT_OK) return appended;
      s->world = w;
      return ZT_OK;
    }
    case ZT_TYPE_MATERIAL: w->material = static_cast<ztMaterialD*>(child); return ZT_OK;
    case ZT_TYPE_ANIMATION:
      return LinkAnimation(&w->animation, w, ZT_TYPE_WORLD, static_cast<ztAnimationD*>(child));
    case ZT_TYPE_LIGHT: return LinkLight(&w->lights, static_cast<ztLightD*>(child));
    case ZT_TYPE_CAMERA:
      return orvex::ListAppend(&w->cameras, static_cast<ztCameraD*>(child), &ztCameraD::next, &ztCameraD::previous);
    default: return ztReturnError(ZT_ERR_INVALID_ARG);
  }
}

// Links under a scene node.
int LinkToScene(ztSceneNodeD* s, void* child, int childType) {
  switch (childType) {
    case ZT_TYPE_OBJECT_NODE: {
      ztObjectNodeD* o = static_cast<ztObjectNodeD*>(child);
      const int appended = orvex::ListAppend(&s->objects, o, &ztObjectNodeD::next, &ztObjectNodeD::previous);
      if (appended != ZT_OK) return appended;
      o->parentScene = s;
      o->parentObject = nullptr;
      return ZT_OK;
    }
    case ZT_TYPE_MATERIAL: s->body.material = static_cast<ztMaterialD*>(child); return ZT_OK;
    case ZT_TYPE_LIGHT: return LinkLight(&s->body.lights, static_cast<ztLightD*>(child));
    default: return ztReturnError(ZT_ERR_INVALID_ARG);
  }
}

// Links under an object node.
int LinkToObject(ztObjectNodeD* o, void* child, int childType) {
  switch (childType) {
    case ZT_TYPE_OBJECT_NODE: {
      ztObjectNodeD* c = static_cast<ztObjectNodeD*>(child);
      // A node under itself or under one of its descendants would close a cycle.
      if (InSubtree(c, o)) return ztReturnError(ZT_ERR_INVALID_ARG);
      const int appended = orvex::ListAppend(&o->objects, c, &ztObjectNodeD::next, &ztObjectNodeD::previous);
      if (appended != ZT_OK) return appended;
      c->parentObject = o;
      c->parentScene = nullptr;
      return ZT_OK;
    }
    case ZT_TYPE_MODEL_NODE: {
      ztModelNodeD* m = static_cast<ztModelNodeD*>(child);
      const int appended = orvex::ListAppend(&o->models, m, &ztModelNodeD::next, &ztModelNodeD::previous);
      if (appended != ZT_OK) return appended;
      m->parentObject = o;
      return ZT_OK;
    }
    case ZT_TYPE_MATERIAL: o->body.material = static_cast<ztMaterialD*>(child); return ZT_OK;
    case ZT_TYPE_ANIMATION:
      return LinkAnimation(&o->animation, o, ZT_TYPE_OBJECT_NODE, static_cast<ztAnimationD*>(child));
    case ZT_TYPE_LIGHT: return LinkLight(&o->body.lights, static_cast<ztLightD*>(child));
    default: return ztReturnError(ZT_ERR_INVALID_ARG);
  }
}

// Links under a model node: the content of a model kind (by the kind whose content type the
// child has), a material or an animation.
int LinkToModel(ztModelNodeD* m, void* child, int childType) {
  const orvex::ModelKindEntry* kind = orvex::FindModelKindByContent(childType);
  if (kind != nullptr) {
    return orvex::AttachModelContent(m, child, kind->kind) != nullptr ? ZT_OK : ztReturnError(ZT_ERR_ALLOC);
  }
  switch (childType) {
    case ZT_TYPE_MODEL_CONTENT: return ZT_OK;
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

}  // namespace

// ---- Exported functions -------------------------------------------------------------------

// Links child under parent by the rule of their type pair.
ZT_API int ztLinkNodesXt(void* parent, void* child, unsigned) {
  if (parent == nullptr || child == nullptr) return ztReturnError(ZT_ERR_INVALID_ARG);
  const int parentType = orvex::RecordType(parent);
  const int childType = parentType == ZT_TYPE_MODEL_NODE ? ModelChildType(child) : orvex::RecordType(child);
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

// Unlinks a camera from a world or an object from a scene; a child that is not in that
// parent's list is refused and nothing changes.
ZT_API int ztUnLinkNodesXt(void* parent, void* child, unsigned) {
  if (parent == nullptr || child == nullptr) return ztReturnError(ZT_ERR_INVALID_ARG);
  const int parentType = orvex::RecordType(parent);
  const int childType = orvex::RecordType(child);
  if (parentType == ZT_TYPE_WORLD && childType == ZT_TYPE_CAMERA) {
    return ztSubCamera(&static_cast<ztWorldD*>(parent)->cameras, static_cast<ztCameraD*>(child));
  }
  if (parentType == ZT_TYPE_SCENE_NODE && childType == ZT_TYPE_OBJECT_NODE) {
    return orvex::ListRemove(&static_cast<ztSceneNodeD*>(parent)->objects, static_cast<ztObjectNodeD*>(child),
                             &ztObjectNodeD::next, &ztObjectNodeD::previous);
  }
  return ztReturnError(ZT_ERR_INVALID_ARG);
}

// ztUnLinkNodesXt with no flags.
ZT_API int ztUnLinkNodes(void* parent, void* child) { return ztUnLinkNodesXt(parent, child, 0); }
