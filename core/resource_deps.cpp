// resource_deps.cpp - what the database follows when it removes records: the camera's use
// count, and the resources one record depends on (a texture's image, a font's texture, an
// object's children) for recursive removal, which a cycle of links cannot lead astray.
#include "core/resource_deps.h"

#include "core/hierarchy_walk.h"

namespace {

// One object node whose subtree is being removed, and the one whose removal reached it.
struct RemovalFrame {
  const ztObjectNodeD* object;
  const RemovalFrame* up;
};

const RemovalFrame* g_removing = nullptr;  // innermost object being removed with its subtree
orvex::HierarchyWalk g_walk;               // the walk of recursive removal

// True when the object is one whose subtree removal is under way (O(depth)): a cycle of links
// leads back to it, and it must not be deleted under the removal that is still reading it.
bool BeingRemoved(const ztObjectNodeD* object) {
  for (const RemovalFrame* f = g_removing; f != nullptr; f = f->up) {
    if (f->object == object) return true;
  }
  return false;
}

// Removes a dependant resource when there is one.
void RemoveIfSet(ztDataBaseD* db, void* dependant, unsigned flags) {
  if (dependant != nullptr) ztSubResourceRecurse(db, dependant, flags);
}

// True when a texture of the database other than `texture` shows the image (textures made
// from one file by one scene load share its image).
bool ImageShownByAnother(ztDataBaseD* db, const ztTextureD* texture, const ztImageD* image) {
  const ztResourceListD* list = &db->lists[ztResourceListIndex(ZT_TYPE_TEXTURE)];
  for (int i = 0; i < list->count; ++i) {
    const ztTextureD* other = static_cast<const ztTextureD*>(list->entries[i]);
    if (other != texture && other->image == image) return true;
  }
  return false;
}

// A texture's image goes with it unless another texture still shows it; then it goes with the
// last of them.
void RemoveTextureImage(ztDataBaseD* db, ztTextureD* texture, unsigned flags) {
  if (texture->image != nullptr && !ImageShownByAnother(db, texture, texture->image)) {
    RemoveIfSet(db, texture->image, flags);
  }
}

// Child objects, then models, each removed with its own dependants. The object's lists are
// emptied first, and each child loses its links before it goes: a child outside the database
// stays, free to be linked again, and one reached again through a cycle finds nothing to follow.
void RemoveObjectSubtree(ztDataBaseD* db, ztObjectNodeD* object, unsigned flags) {
  g_walk.Enter([&] {
    const RemovalFrame frame{object, g_removing};
    g_removing = &frame;
    const ztObjectListD objects = object->objects;
    const ztModelListD models = object->models;
    object->objects = ztObjectListD{0, nullptr, nullptr};
    object->models = ztModelListD{0, nullptr, nullptr};
    orvex::ForEachChild(
        objects, models,
        [&](ztObjectNodeD* c) {
          c->next = nullptr;
          c->previous = nullptr;
          if (!BeingRemoved(c)) ztSubResourceRecurse(db, c, flags);
        },
        [&](ztModelNodeD* m) {
          m->next = nullptr;
          m->previous = nullptr;
          ztSubResourceRecurse(db, m, flags);
        });
    g_removing = frame.up;
  });
}

}  // namespace

namespace orvex {

int ReleaseCameraUse(void* camera) {
  ztCameraD* c = static_cast<ztCameraD*>(camera);
  if (c->useCount > 0) c->useCount -= 1;
  else c->useCount = 0;  // never below zero: a fresh camera goes on its first removal
  return c->useCount;
}

void ForceCameraUnused(void* camera) { static_cast<ztCameraD*>(camera)->useCount = 0; }

void RemoveDependants(ztDataBaseD* db, void* record, unsigned flags) {
  switch (RecordType(record)) {
    case ZT_TYPE_TEXTURE: RemoveTextureImage(db, static_cast<ztTextureD*>(record), flags); break;
    case ZT_TYPE_XGROUND: {
      ztXGroundD* g = static_cast<ztXGroundD*>(record);
      ztTextureD* second = g->secondTexture;
      RemoveIfSet(db, g->texture, flags);
      if (second != g->texture) RemoveIfSet(db, second, flags);
      break;
    }
    case ZT_TYPE_FONT2D: RemoveIfSet(db, static_cast<ztFont2DD*>(record)->texture, flags); break;
    case ZT_TYPE_QUAD_SPRITE: RemoveIfSet(db, static_cast<ztQuadSpriteD*>(record)->texture, flags); break;
    case ZT_TYPE_OBJECT_NODE: RemoveObjectSubtree(db, static_cast<ztObjectNodeD*>(record), flags); break;
    // A sprite holds a shared material and no texture of its own; an animation's destructor
    // destroys its time lines itself.
    default: break;
  }
}

}  // namespace orvex
