// hierarchy_walk.h - the one walk over the node hierarchy (world, scenes, objects, models)
// that drawing, counting, picking, the hierarchy operations, recursive removal and the link
// rules' cycle test share: one order (a world's scenes, a scene's objects, an object's child
// objects and then its models, every list from first to last) and one depth rule (object
// nodes nested deeper than kMaxNodeDepth are not entered; see node_depth.h). Walks that place
// every level on the modelview matrix stack also skip the levels the stack has no room for.
#pragma once

#include "core/list.h"
#include "core/node_depth.h"

namespace orvex {

// ---- The one order ------------------------------------------------------------------------

// An object's children given by their lists: each child object, then each model, in list
// order; at most count elements of each list, the next one read before each visit.
template <class ObjectVisit, class ModelVisit>
void ForEachChild(const ztObjectListD& objects, const ztModelListD& models, ObjectVisit object, ModelVisit model) {
  ListForEach(objects, &ztObjectNodeD::next, object);
  ListForEach(models, &ztModelNodeD::next, model);
}

// An object node's child objects, then its models.
template <class ObjectVisit, class ModelVisit>
void ForEachChild(ztObjectNodeD* o, ObjectVisit object, ModelVisit model) {
  ForEachChild(o->objects, o->models, object, model);
}

// ForEachChild in the same order, each model visited as model(node, following) with the
// number of models the list's count still allows after it (see ListForEachWithFollowing).
template <class ObjectVisit, class ModelVisit>
void ForEachChildWithFollowing(ztObjectNodeD* o, ObjectVisit object, ModelVisit model) {
  ListForEach(o->objects, &ztObjectNodeD::next, object);
  ListForEachWithFollowing(o->models, &ztModelNodeD::next, model);
}

// A scene node's objects.
template <class ObjectVisit>
void ForEachObject(ztSceneNodeD* s, ObjectVisit object) {
  ListForEach(s->objects, &ztObjectNodeD::next, object);
}

// A world's scene nodes.
template <class SceneVisit>
void ForEachScene(ztWorldD* w, SceneVisit scene) {
  ListForEach(w->scenes, &ztSceneNodeD::next, scene);
}

// ---- The depth rule -----------------------------------------------------------------------

// One walk's depth of object nodes entered one inside the other. Each kind of walk keeps one,
// so a walk that re-enters itself (through a particle system's attached objects, or a host
// callback) shares its bound with the outer walk.
class HierarchyWalk {
 public:
  // Runs work as the level of one object node: within the bound the level stays entered while
  // work runs, so the walk's nested levels count below it; past the bound work is skipped and
  // false is returned.
  template <class Work>
  bool Enter(Work work) {
    const NodeDepthLevel level(depth_);
    if (!level.Entered()) return false;
    work();
    return true;
  }

  // Runs work as the level of an object node in a walk that pushes the modelview matrix for
  // every level (drawing, picking). The stack is finite (32 matrices on Mesa): a push past its
  // end is ignored and the matching pop then undoes the parent's placement, so everything
  // drawn after it would be misplaced. levelsLeft() is asked at the walk's outermost level
  // for the object levels the stack still has room for (see render.h, ModelViewLevelsLeft);
  // deeper subtrees are skipped whole, as past kMaxNodeDepth. A walk re-entered from inside
  // (a particle system's attached objects) keeps the outer walk's room.
  template <class LevelsLeft, class Work>
  bool EnterPlaced(LevelsLeft levelsLeft, Work work) {
    if (depth_ == 0) stackLevels_ = levelsLeft();
    if (depth_ >= stackLevels_) return false;
    return Enter(work);
  }

  // Every model below an object node: child objects' subtrees first, then its own models.
  template <class ModelVisit>
  void Models(ztObjectNodeD* o, ModelVisit model) {
    Enter([&] { ForEachChild(o, [&](ztObjectNodeD* c) { Models(c, model); }, model); });
  }
  // Every model below a scene node.
  template <class ModelVisit>
  void Models(ztSceneNodeD* s, ModelVisit model) {
    ForEachObject(s, [&](ztObjectNodeD* o) { Models(o, model); });
  }
  // Every model below a world.
  template <class ModelVisit>
  void Models(ztWorldD* w, ModelVisit model) {
    ForEachScene(w, [&](ztSceneNodeD* s) { Models(s, model); });
  }

 private:
  int depth_ = 0;
  int stackLevels_ = 0;  // object levels the matrix stack had room for at the outermost level
};

}  // namespace orvex
