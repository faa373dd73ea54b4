// selection.cpp - picking with OpenGL's selection mode: the scene is drawn again through a
// small pick region around a window point, every drawn thing carrying a name on the GL name
// stack, and the nearest hit wins (the later record among equal depths). ztSelection names
// viewports, scenes and models itself and draws models through their kind's selection
// drawing; ztSelectionCustom draws one viewport's models through their selection callbacks,
// which name what they draw.
//
// GL names are 32 bits and records are 64-bit addresses, so ztSelection hands out small
// numbers in walk order (viewport k of the list, its scene k, models counted from 1 across
// the whole walk) and, once the nearest hit is known, repeats the same walk to turn the
// model's number back into the record. The repeat issues the same matrix pushes, so the
// matrix-stack rule of the hierarchy walk skips the same subtrees; it allocates nothing.
//
// Every path that entered selection mode leaves it, and restores the projection, the GL
// viewport and the current viewport of the call. Relies on the camera matrices and the view
// placement (camera_view.cpp), the model-kind table and the hierarchy walk.
#include "view/view.h"

#include <GL/gl.h>

#include "core/hierarchy_walk.h"
#include "core/model_kinds.h"
#include "render/render.h"

namespace {

// ---- Constants ----------------------------------------------------------------------------

constexpr int kHitHeaderWords = 3;        // a hit record: name count, minimum and maximum depth
constexpr GLubyte kOpaqueWhite = 255;     // the colour picking draws with
constexpr GLuint kNoName = 0;             // the name below every handed-out one
constexpr int kMinPickSize = 1;           // pick regions are at least one pixel wide and high

// ---- Types --------------------------------------------------------------------------------

// The states ztSelection switches for its drawing and gives back afterwards.
struct PickState {
  GLboolean colorMaterial, lighting, cullFace;
  GLint localViewer, twoSided;
};

// What every selection restores, on every path: matrix mode and projection, the GL viewport
// and the list's current viewport of the call.
struct SavedView {
  ztViewPortListD* list;
  ztViewPortD* current;
  GLint viewport[4];
  GLdouble projection[orvex::kMatrixElements];
};

// The nearest hit record: where its names start and how many it holds.
struct Hit {
  const GLuint* names;
  GLuint count;
};

// One run of ztSelection's walk: drawing names into GL, or (resolving) repeating the walk
// to find the model that received a given number.
struct PickWalk {
  unsigned flags = 0;
  bool drawing = true;
  int x = 0, y = 0;                // the window point, y counted down from the top
  int windowHeight = 0;            // the height y counts down from
  GLuint modelNumber = kNoName;    // the last number handed to a model
  GLuint target = kNoName;         // resolving: the number sought
  ztModelNodeD* found = nullptr;   // resolving: the model that had it
  orvex::HierarchyWalk walk;
};

bool g_selecting = false;  // a selection is running (a selection callback may not start one)

// ---- GL state -----------------------------------------------------------------------------

// Saves the matrices, viewport and current viewport every selection restores.
SavedView SaveView(ztViewPortListD* list) {
  SavedView s{};
  s.list = list;
  s.current = list->current;
  glGetIntegerv(GL_VIEWPORT, s.viewport);
  glGetDoublev(GL_PROJECTION_MATRIX, s.projection);
  return s;
}

// The current viewport and GL viewport of the call back, the projection of the call, then
// the normal projection of the current viewport's camera when it has one.
void RestoreView(const SavedView& s) {
  ztVPSetCurrent(s.list, s.current);
  glViewport(s.viewport[0], s.viewport[1], s.viewport[2], s.viewport[3]);
  glMatrixMode(GL_PROJECTION);
  glLoadMatrixd(s.projection);
  glMatrixMode(GL_MODELVIEW);
  orvex::SetCameraProjection(nullptr);
}

// Hands the engine's scratch buffer to GL, enters selection mode and starts the name stack
// with the name 0.
void BeginSelect(GLuint* buffer) {
  glSelectBuffer(ZT_SELECTION_BUFFER_WORDS, buffer);
  glRenderMode(GL_SELECT);
  glInitNames();
  glPushName(kNoName);
}

// Leaves selection mode: the number of hit records, negative when the buffer overflowed.
int EndSelect() { return glRenderMode(GL_RENDER); }

// Plain white, unlit, culled drawing: colour material, lighting, two-sided and local-viewer
// lighting, blending and alpha testing off, face culling on.
PickState EnterPickState() {
  PickState s{};
  s.colorMaterial = glIsEnabled(GL_COLOR_MATERIAL);
  s.lighting = glIsEnabled(GL_LIGHTING);
  s.cullFace = glIsEnabled(GL_CULL_FACE);
  glGetIntegerv(GL_LIGHT_MODEL_LOCAL_VIEWER, &s.localViewer);
  glGetIntegerv(GL_LIGHT_MODEL_TWO_SIDE, &s.twoSided);
  glDisable(GL_COLOR_MATERIAL);
  glDisable(GL_LIGHTING);
  glEnable(GL_CULL_FACE);
  if (s.localViewer != 0) glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, 0);
  if (s.twoSided != 0) glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 0);
  glDisable(GL_BLEND);
  glDisable(GL_ALPHA_TEST);
  glColorMaterial(GL_FRONT_AND_BACK, GL_DIFFUSE);
  glColor4ub(kOpaqueWhite, kOpaqueWhite, kOpaqueWhite, kOpaqueWhite);
  return s;
}

// Gives back what EnterPickState switched; blending and alpha testing stay off.
void LeavePickState(const PickState& s) {
  if (s.colorMaterial) glEnable(GL_COLOR_MATERIAL);
  if (s.lighting) glEnable(GL_LIGHTING);
  if (!s.cullFace) glDisable(GL_CULL_FACE);
  if (s.localViewer != 0) glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, 1);
  if (s.twoSided != 0) glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1);
}

// ---- Pick region --------------------------------------------------------------------------

// The height window points count down from: the list's main height, or the top of the GL
// viewport of the call when the list has none.
int WindowHeight(const ztViewPortListD* list, const GLint glViewport[4]) {
  return list->mainHeight > 0 ? list->mainHeight : glViewport[1] + glViewport[3];
}

// Projection with the pick region around window point (x, y) in the viewport's own pixel
// rectangle, then the camera's matrix; false (nothing set) for a viewport with no area.
bool SetPickProjection(const ztSelectionD* sel, const ztViewPortD* vp, int x, int y, int windowHeight) {
  const int rect[4] = {vp->x, vp->y, vp->width, vp->height};
  const double w = sel->pickWidth < kMinPickSize ? kMinPickSize : sel->pickWidth;
  const double h = sel->pickHeight < kMinPickSize ? kMinPickSize : sel->pickHeight;
  double pick[orvex::kMatrixElements];
  if (!orvex::PickMatrix(x, static_cast<double>(windowHeight) - y, w, h, rect, pick)) return false;
  orvex::SetCameraProjection(pick);
  return true;
}

// ---- Hit records --------------------------------------------------------------------------

// Walks hits records of the buffer in order, each by its own name count and never past the
// buffer's end, and keeps the nearest by minimum depth (unsigned), the later among equals.
// Records with fewer than minNames names are passed over. False when none qualifies.
bool NearestHit(const GLuint* buffer, int hits, GLuint minNames, Hit* best) {
  bool any = false;
  GLuint bestDepth = 0;
  unsigned pos = 0;
  for (int i = 0; i < hits; ++i) {
    if (ZT_SELECTION_BUFFER_WORDS - pos < kHitHeaderWords) break;
    const GLuint count = buffer[pos];
    const GLuint minDepth = buffer[pos + 1];
    const unsigned namesAt = pos + kHitHeaderWords;
    if (count > ZT_SELECTION_BUFFER_WORDS - namesAt) break;
    if (count >= minNames && (!any || minDepth <= bestDepth)) {
      *best = {buffer + namesAt, count};
      bestDepth = minDepth;
      any = true;
    }
    pos = namesAt + count;
  }
  return any;
}

// ---- ztSelection's walk -------------------------------------------------------------------

// True when ztSelection draws into this viewport: visible and pickable.
bool Pickable(const ztViewPortD* v) { return v->visible != 0 && v->pickable != 0; }

// True when the window point lies in the viewport's pixel rectangle. A pick region around a
// point outside it would reach past the viewport's edge into what its camera does not show.
bool UnderPoint(const ztViewPortD* v, const PickWalk& p) {
  const long long px = p.x;
  const long long py = static_cast<long long>(p.windowHeight) - p.y;
  return px >= v->x && px < static_cast<long long>(v->x) + v->width && py >= v->y &&
         py < static_cast<long long>(v->y) + v->height;
}

// True when the viewport shows a world: a 3D viewport with an area, a camera and a scene.
bool ShowsWorld(const ztViewPortD* v, const ztWorldD* world) {
  return world != nullptr && v->kind == ZT_VIEWPORT_3D && v->camera != nullptr && v->scene != nullptr &&
         v->width > 0 && v->height > 0;
}

// A visible model: numbered, and when drawing placed, named and drawn by its kind.
void PickModel(PickWalk& p, ztModelNodeD* m) {
  if (m->body.visible == 0) return;
  ++p.modelNumber;
  if (!p.drawing) {
    if (p.modelNumber == p.target) p.found = m;
    return;
  }
  ztPlace(m->body.transform, 1);
  if ((p.flags & ZT_SELECT_MODEL) != 0) glLoadName(p.modelNumber);
  const orvex::ModelKindEntry* entry = orvex::FindModelKind(m->modelKind);
  if (entry != nullptr && entry->selection != nullptr) {
    entry->selection(m, (p.flags & ZT_SELECT_BOXES) != 0 ? ZT_RENDER_AS_BOX : 0u);
  }
  ztUnPlace(m->body.transform, 1);
}

// A visible object inside its placement: its child objects, then its models.
void PickObject(PickWalk& p, ztObjectNodeD* o) {
  if (o->body.visible == 0 || p.found != nullptr) return;
  p.walk.EnterPlaced(orvex::ModelViewLevelsLeft, [&] {
    ztPlace(o->body.transform, 1);
    orvex::ForEachChild(
        o, [&](ztObjectNodeD* child) { PickObject(p, child); }, [&](ztModelNodeD* m) { PickModel(p, m); });
    ztUnPlace(o->body.transform, 1);
  });
}

// The world of a viewport through its camera's view: the world's placement, then the
// viewport's scene (named under ZT_SELECT_SCENE) with its objects.
void PickWorld(PickWalk& p, ztWorldD* world, const ztViewPortD* v, GLuint sceneName) {
  ztSceneNodeD* s = v->scene;
  glPushMatrix();
    orvex::PlaceCameraView(v->camera);
    ztPlace(world->transform, 0);
    if (s->body.visible != 0) {
      ztPlace(s->body.transform, 1);
      const bool named = p.drawing && (p.flags & ZT_SELECT_SCENE) != 0;
      if (named) {
        glLoadName(sceneName);
        glPushName(kNoName);
      }
      orvex::ForEachObject(s, [&](ztObjectNodeD* o) { PickObject(p, o); });
      if (named) glPopName();
      ztUnPlace(s->body.transform, 1);
    }
  glPopMatrix();
}

// Every pickable viewport of the engine in list order, the k-th named k. Drawing: each is
// made current, its depth cleared and, when the point lies in it, its world drawn through the
// pick region around the point.
void WalkViewPorts(PickWalk& p, ztEngineD* engine, const ztSelectionD* sel) {
  ztViewPortListD* list = &engine->viewports;
  GLuint number = 0;
  orvex::ListForEach(*list, &ztViewPortD::next, [&](ztViewPortD* v) {
    ++number;
    if (!Pickable(v) || p.found != nullptr) return;
    const bool named = p.drawing && (p.flags & ZT_SELECT_VIEWPORT) != 0;
    if (p.drawing) {
      ztVPSetCurrent(list, v);
      glClear(GL_DEPTH_BUFFER_BIT);
    }
    if (named) {
      glLoadName(number);
      glPushName(kNoName);
    }
    if (ShowsWorld(v, engine->world) && UnderPoint(v, p)) {
      if (!p.drawing) {
        PickWorld(p, engine->world, v, number);
      } else if (SetPickProjection(sel, v, p.x, p.y, p.windowHeight)) {
        ztCameraV2R(v->camera);
        PickWorld(p, engine->world, v, number);
      }
    }
    if (named) glPopName();
  });
}

// The viewport named number (the number-th of the list), or null.
ztViewPortD* ViewPortNamed(ztViewPortListD* list, GLuint number) {
  ztViewPortD* found = nullptr;
  GLuint k = 0;
  orvex::ListForEach(*list, &ztViewPortD::next, [&](ztViewPortD* v) {
    if (++k == number) found = v;
  });
  return found;
}

// The model that received number in the drawing walk: the same walk repeated without GL names.
ztModelNodeD* ModelNamed(ztEngineD* engine, const PickWalk& drawn, GLuint number) {
  PickWalk p;
  p.flags = drawn.flags;
  p.x = drawn.x;
  p.y = drawn.y;
  p.windowHeight = drawn.windowHeight;
  p.drawing = false;
  p.target = number;
  WalkViewPorts(p, engine, nullptr);
  return p.found;
}

// The names of the nearest hit in stack order (viewport, scene, model, as the flags asked
// for them) turned back into records; a field whose name finds no record keeps its value.
void WriteResults(ztEngineD* engine, const PickWalk& drawn, const Hit& hit, ztSelectionD* sel) {
  const unsigned flags = drawn.flags;
  GLuint i = 0;
  if ((flags & ZT_SELECT_VIEWPORT) != 0 && i < hit.count) {
    ztViewPortD* v = ViewPortNamed(&engine->viewports, hit.names[i++]);
    if (v != nullptr) sel->viewport = v;
  }
  if ((flags & ZT_SELECT_SCENE) != 0 && i < hit.count) {
    ztViewPortD* v = ViewPortNamed(&engine->viewports, hit.names[i++]);
    if (v != nullptr && v->scene != nullptr) sel->scene = v->scene;
  }
  if ((flags & ZT_SELECT_MODEL) != 0 && i < hit.count) {
    ztModelNodeD* m = ModelNamed(engine, drawn, hit.names[i++]);
    if (m != nullptr) sel->model = m;
  }
}

// ---- ztSelectionCustom's walk -------------------------------------------------------------

// An object inside its placement (visibility not consulted): child objects, then each model
// with a selection callback, called inside the model's placement.
void CustomObject(orvex::HierarchyWalk& walk, ztObjectNodeD* o) {
  walk.EnterPlaced(orvex::ModelViewLevelsLeft, [&] {
    ztPlace(o->body.transform, 1);
    orvex::ForEachChild(
        o, [&](ztObjectNodeD* child) { CustomObject(walk, child); },
        [&](ztModelNodeD* m) {
          if (m->selection == nullptr) return;
          ztPlace(m->body.transform, 1);
          m->selection(m, 0);
          ztUnPlace(m->body.transform, 1);
        });
    ztUnPlace(o->body.transform, 1);
  });
}

// The scene of a viewport in its world, through the viewport's camera.
void CustomScene(const ztViewPortD* vp) {
  ztSceneNodeD* s = vp->scene;
  orvex::HierarchyWalk walk;
  glPushMatrix();
    orvex::PlaceCameraView(vp->camera);
    ztPlace(s->world->transform, 0);
    ztPlace(s->body.transform, 1);
    orvex::ForEachObject(s, [&](ztObjectNodeD* o) { CustomObject(walk, o); });
    ztUnPlace(s->body.transform, 1);
  glPopMatrix();
}

// The engine instance a selection works in: current, with its scratch buffer, and no
// selection running already; else null.
ztEngineD* SelectionEngine() {
  if (g_selecting || orvex::CurrentController() == nullptr) return nullptr;
  ztEngineD* engine = orvex::CurrentEngine();
  return engine != nullptr && engine->scratch != nullptr ? engine : nullptr;
}

}  // namespace

// ---- Exported functions -------------------------------------------------------------------

// Defaults: zeroes, a 1 x 1 region and the current engine instance's scratch buffer.
ZT_API void ztInitSelection(ztSelectionD* sel) {
  if (sel == nullptr) return;
  *sel = ztSelectionD{};
  sel->pickWidth = kMinPickSize;
  sel->pickHeight = kMinPickSize;
  ztEngineD* engine = orvex::CurrentController() != nullptr ? orvex::CurrentEngine() : nullptr;
  sel->buffer = engine != nullptr ? static_cast<unsigned*>(engine->scratch) : nullptr;
}

// Picks through every pickable viewport; the nearest hit's records go to the result fields.
// The hits always go to the current engine's scratch buffer (which the record then names):
// a buffer left in the record by an engine instance deleted since would be written after free.
ZT_API ztSelectionD* ztSelection(int x, int y, unsigned flags, ztSelectionD* sel) {
  if (sel == nullptr) return nullptr;
  ztEngineD* engine = SelectionEngine();
  if (engine == nullptr) return sel;
  g_selecting = true;
  GLuint* buffer = static_cast<GLuint*>(engine->scratch);
  sel->buffer = buffer;
  const SavedView saved = SaveView(&engine->viewports);
  if ((flags & ZT_SELECT_GL_VIEWPORT) != 0) {
    for (int i = 0; i < 4; ++i) sel->glViewport[i] = saved.viewport[i];
  }
  BeginSelect(buffer);
  const PickState state = EnterPickState();
  PickWalk walk;
  walk.flags = flags;
  walk.x = x;
  walk.y = y;
  walk.windowHeight = WindowHeight(&engine->viewports, saved.viewport);
  WalkViewPorts(walk, engine, sel);
  LeavePickState(state);
  const int hits = EndSelect();
  Hit hit{};
  if (hits > 0 && NearestHit(buffer, hits, 0, &hit)) WriteResults(engine, walk, hit, sel);
  RestoreView(saved);
  g_selecting = false;
  return sel;
}

// Picks in one viewport through the models' selection callbacks; the nearest hit's top name
// goes to the custom result.
ZT_API void ztSelectionCustom(ztViewPortD* vp, int x, int y, ztSelectionD* sel) {
  if (vp == nullptr || sel == nullptr) return;
  ztEngineD* engine = SelectionEngine();
  // Only a viewport of the current engine's list: the projection is set for that list's
  // current viewport.
  if (engine == nullptr || vp->owningList != &engine->viewports) return;
  g_selecting = true;
  GLuint* buffer = static_cast<GLuint*>(engine->scratch);
  sel->buffer = buffer;
  ztViewPortListD* list = &engine->viewports;
  const SavedView saved = SaveView(list);
  BeginSelect(buffer);
  ztVPSetCurrent(list, vp);
  glClear(GL_DEPTH_BUFFER_BIT);
  if (vp->camera != nullptr && SetPickProjection(sel, vp, x, y, WindowHeight(list, saved.viewport))) {
    ztCameraV2R(vp->camera);
    if (vp->scene != nullptr && vp->scene->world != nullptr) CustomScene(vp);
  }
  const int hits = EndSelect();
  Hit hit{};
  // Callbacks may push names of their own: each record's top name is the one it loaded.
  if (hits > 0 && NearestHit(buffer, hits, 1, &hit)) sel->customName = hit.names[hit.count - 1];
  RestoreView(saved);
  g_selecting = false;
}

// Replaces the name on top of the GL name stack.
ZT_API void ztSelectionLoadName(unsigned name) { glLoadName(name); }
