// node_walk.cpp - drawing a scene node, an object node and a model node with their subtrees:
// each node switches its lights on around its placement, binds its fog, makes its material
// current for its subtree and hands model nodes to their render callbacks. In the blended
// pass, subtrees without blended content are skipped, and so are subtrees nested deeper than
// the modelview matrix stack has room for. A model whose kind's own renderer has nothing to
// draw in the pass (all its faces belong to the other one) is not placed at all.
#include "render/render.h"

#include "core/hierarchy_walk.h"
#include "core/model_kinds.h"
#include "view/view.h"

namespace {

orvex::HierarchyWalk g_walk;  // the drawing walk

// True when a node body is to be drawn: visible and both draw flags set.
bool Drawable(const ztNodeBodyD& body) { return body.visible != 0 && body.drawFlagA != 0 && body.drawFlagB != 0; }

// True when the render flags are those of the blended pass.
bool BlendedPass(unsigned flags) { return (flags & ZT_RENDER_BLENDED_PASS) != 0; }

// True for the model kinds that choose per face or per particle which pass draws them.
bool ChoosesOwnPass(const orvex::ModelKindEntry* entry) { return entry != nullptr && entry->passPerItem; }

// True when the model is drawn by its kind's own renderer and that renderer takes over state
// the model before it left set.
bool TakesLeftState(const ztModelNodeD* n, const orvex::ModelKindEntry* entry) {
  return n->overrideRender == nullptr && entry != nullptr && entry->leavesWalkState && n->render == entry->render;
}

// False when the model is drawn by its kind's own renderer, that renderer has nothing of the
// model's content to draw in the frame pass of the flags, and the model has no lights of its
// own: entering it would only place it and take the placement back.
bool MayDrawInPass(const ztModelNodeD* n, const orvex::ModelKindEntry* entry, unsigned flags) {
  if (n->overrideRender != nullptr || entry->drawsInPass == nullptr || n->render != entry->render) return true;
  if (n->body.lights.first != nullptr) return true;
  return entry->drawsInPass(n, flags);
}

// True when view culling is asked for.
bool ViewCulling(unsigned flags) { return (flags & ZT_RENDER_VIEW_CULL) != 0; }

// Around one node function's walk with view culling: the current projection is the view
// volume while it runs, and an outer walk (this one started from a host callback) gets its
// own back afterwards.
class ViewVolumeScope {
 public:
  explicit ViewVolumeScope(unsigned flags) : active_(ViewCulling(flags)) {
    if (active_) outer_ = orvex::ReadViewVolume();
  }
  ~ViewVolumeScope() {
    if (active_) orvex::RestoreViewVolume(outer_);
  }
  ViewVolumeScope(const ViewVolumeScope&) = delete;
  ViewVolumeScope& operator=(const ViewVolumeScope&) = delete;

 private:
  bool active_;
  orvex::ViewVolume outer_{};
};

// True when view culling is asked for and the placed model lies outside the view.
bool ViewCulled(const ztModelNodeD* n, unsigned flags) { return ViewCulling(flags) && orvex::OutsideView(n); }

// Lights of frame 1, the placement, the fog and the lights of frame 2 of a node.
void EnterNode(ztNodeBodyD& body, const ztFogD* fog) {
  orvex::SetUpLights(&body.lights, ZT_LIGHT_FRAME_EYE);
  ztPlace(body.transform, 1);
  orvex::BindFog(fog);
  orvex::SetUpLights(&body.lights, ZT_LIGHT_FRAME_OWNER);
}

// Undoes EnterNode in the reverse order.
void LeaveNode(ztNodeBodyD& body, const ztFogD* fog) {
  orvex::TearDownLights(&body.lights, ZT_LIGHT_FRAME_OWNER);
  orvex::UnBindFog(fog);
  ztUnPlace(body.transform, 1);
  orvex::TearDownLights(&body.lights, ZT_LIGHT_FRAME_EYE);
}

// False when the pass leaves the model out on its count alone (the blended pass, no blended
// content), before reading anything else of it.
bool PassMayEnter(const ztModelNodeD* n, unsigned flags) { return !BlendedPass(flags) || n->transparentCount >= 1; }

// Starts fetching what drawing the models after n reads, each link of the chain of pointers
// one model before the next link needs it: what its kind's renderer reads of the next model's
// content (its record fetched one model ago), the placement and content record of the one two
// ahead (its node fetched one model ago), and the lines of the node three ahead that the walk
// reads. following bounds the look-ahead to the models the list's count allows.
void PrefetchFollowing(const ztModelNodeD* n, int following, unsigned flags) {
  const ztModelNodeD* n1 = following >= 1 ? n->next : nullptr;
  if (n1 == nullptr) return;
  if (PassMayEnter(n1, flags)) {
    const orvex::ModelKindEntry* entry = orvex::FindModelKind(n1->modelKind);
    if (entry != nullptr && entry->prefetch != nullptr && n1->content != nullptr) entry->prefetch(n1, flags);
  }
  const ztModelNodeD* n2 = following >= 2 ? n1->next : nullptr;
  if (n2 == nullptr) return;
  if (PassMayEnter(n2, flags)) {
    __builtin_prefetch(n2->body.transform);
    __builtin_prefetch(n2->content);
  }
  const ztModelNodeD* n3 = following >= 3 ? n2->next : nullptr;
  if (n3 == nullptr) return;
  __builtin_prefetch(&n3->body.transform);
  __builtin_prefetch(&n3->body.material);
  __builtin_prefetch(&n3->content);
  __builtin_prefetch(&n3->transparentCount);
  __builtin_prefetch(&n3->next);
}

// Draws the model node if its pass and flags allow; the current material is restored after.
void RenderModel(ztZentraControlerD* c, ztModelNodeD* n, unsigned flags) {
  if (!PassMayEnter(n, flags)) return;
  ztMaterialD* m0 = c->currentMaterial;
  if (Drawable(n->body)) {
    if (n->body.material != nullptr) c->currentMaterial = n->body.material;
    const orvex::ModelKindEntry* entry = orvex::FindModelKind(n->modelKind);
    const bool skipped = ChoosesOwnPass(entry)
                             ? !MayDrawInPass(n, entry, flags)
                             : (BlendedPass(flags) ? n->transparentCount == 0 : n->transparentCount != 0);
    if (!skipped) {
      EnterNode(n->body, nullptr);
      if (!ViewCulled(n, flags)) {
        // Other callbacks than the kind's own renderer that takes over left state (host
        // callbacks always) get the defaults and may send colours of their own at any time.
        const bool own = TakesLeftState(n, entry);
        if (!own) {
          orvex::BeginForeignDrawing();
          orvex::SuspendColourMemory();
        }
        orvex::ExpectColourVouch();
        if (n->overrideRender != nullptr) {
          n->overrideRender(n, flags);
        } else if (n->render != nullptr) {
          n->render(n, flags);
        }
        orvex::ForgetAppliedColoursUnlessVouched();
        if (!own) {
          orvex::ResumeColourMemory();
          orvex::EndForeignDrawing();
        }
      }
      LeaveNode(n->body, nullptr);
    }
  }
  c->currentMaterial = m0;
}

// Draws an object node: its child objects, then its models, inside its lights and placement.
void RenderObject(ztZentraControlerD* c, ztObjectNodeD* o, unsigned flags) {
  if (o == nullptr) return;
  if (BlendedPass(flags) && o->transparentCount < 1) return;
  // Objects linked into a cycle (directly or through a particle system's attached objects)
  // would otherwise be drawn without end; levels the matrix stack has no room for would be
  // drawn misplaced.
  g_walk.EnterPlaced(orvex::ModelViewLevelsLeft, [&] {
    ztMaterialD* m0 = c->currentMaterial;
    if (Drawable(o->body)) {
      EnterNode(o->body, o->fog);
      c->currentMaterial = o->body.material != nullptr ? o->body.material : m0;
      orvex::ForEachChildWithFollowing(
          o, [&](ztObjectNodeD* child) { RenderObject(c, child, flags); },
          [&](ztModelNodeD* model, int following) {
            PrefetchFollowing(model, following, flags);
            RenderModel(c, model, flags);
          });
      LeaveNode(o->body, o->fog);
    }
    c->currentMaterial = m0;
  });
}

}  // namespace

// ---- Exported functions -------------------------------------------------------------------

// Draws a scene node's objects inside its lights, placement and fog.
ZT_API void ztRenderSceneNode(ztSceneNodeD* s, unsigned flags) {
  ztZentraControlerD* c = orvex::CurrentController();
  if (s == nullptr || c == nullptr) return;
  if (BlendedPass(flags) && s->transparentCount < 1) return;
  const ViewVolumeScope volume(flags);
  orvex::EnterWalk();
  ztMaterialD* m0 = c->currentMaterial;
  if (Drawable(s->body)) {
    EnterNode(s->body, s->fog);
    if (s->body.material != nullptr) c->currentMaterial = s->body.material;
    orvex::ForEachObject(s, [&](ztObjectNodeD* o) { RenderObject(c, o, flags); });
    orvex::RestoreLeftState();
    LeaveNode(s->body, s->fog);
  }
  c->currentMaterial = m0;
  orvex::LeaveWalk();
}

// Draws an object node and its subtree.
ZT_API void ztRenderObjectNode(ztObjectNodeD* o, unsigned flags) {
  ztZentraControlerD* c = orvex::CurrentController();
  if (c == nullptr) return;
  const ViewVolumeScope volume(flags);
  orvex::EnterWalk();
  RenderObject(c, o, flags);
  orvex::LeaveWalk();
}

// Draws one model node.
ZT_API void ztRenderModelNode(ztModelNodeD* n, unsigned flags) {
  ztZentraControlerD* c = orvex::CurrentController();
  if (n == nullptr || c == nullptr) return;
  const ViewVolumeScope volume(flags);
  orvex::EnterWalk();
  RenderModel(c, n, flags);
  orvex::LeaveWalk();
}
