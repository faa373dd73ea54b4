// animate.cpp - the animation tick of an engine instance: the advanced flags of every time
// line of its database cleared, then the animation records of its viewports, world, lights,
// cameras and, through the one hierarchy walk, of its animated scenes, objects and models,
// with the particle systems stepped and the objects attached to their particles animated.
// Relies on effects/particle_step.h for the particle step.
#include "anim/anim.h"
#include "core/hierarchy_walk.h"
#include "effects/particle_step.h"

namespace {

// One node on the path of the walk; a node met again on its own path (a particle system whose
// attached object holds the system's model, or a host's rewired lists) is not entered twice.
struct PathFrame {
  const void* node;
  const PathFrame* up;
};

// One ztAnimate call: the time step, the depth of the walk and the path it is on.
class Animator {
 public:
  explicit Animator(float dt) : dt_(dt) {}

  // The world's animation, lights, cameras and animated scenes.
  void World(ztWorldD* w) {
    ztAnimateNode(w->animation, dt_);
    orvex::ListForEach(w->lights, &ztLightD::next, [&](ztLightD* l) { ztAnimateNode(l->animation, dt_); });
    orvex::ListForEach(w->cameras, &ztCameraD::next, [&](ztCameraD* c) { ztAnimateNode(c->animation, dt_); });
    orvex::ForEachScene(w, [&](ztSceneNodeD* s) {
      if (s->body.animate != 0) orvex::ForEachObject(s, [&](ztObjectNodeD* o) { Object(o); });
    });
  }

 private:
  // An animated object: its animation, its child objects, then its models.
  void Object(ztObjectNodeD* o) {
    if (o->body.animate == 0 || OnPath(o)) return;
    walk_.Enter([&] {
      const PathFrame frame{o, path_};
      path_ = &frame;
      ztAnimateNode(o->animation, dt_);
      orvex::ForEachChild(o, [&](ztObjectNodeD* c) { Object(c); }, [&](ztModelNodeD* m) { Model(m); });
      path_ = frame.up;
    });
  }

  // An animated model: its animation, and the step of the particle system it holds.
  void Model(ztModelNodeD* m) {
    if (m->body.animate == 0) return;
    ztAnimateNode(m->animation, dt_);
    if (m->modelKind != ZT_MODEL_PARTICLES || m->content == nullptr) return;
    if (orvex::RecordType(m->content) != ZT_TYPE_PARTICLE_SYSTEM || OnPath(m->content)) return;
    ztParticleSystemD* system = static_cast<ztParticleSystemD*>(m->content);
    const PathFrame frame{system, path_};
    path_ = &frame;
    orvex::StepParticleSystem(system, dt_);
    if ((system->drawFlags & ZT_PARTICLE_DRAW_OBJECTS) != 0) AttachedObjects(system);
    path_ = frame.up;
  }

  // The objects attached to a system's living particles: particle i shows the object of slot
  // trunc(i x slots / particles), each slot animated once for its first living particle in a
  // row. The particles are the active ones the arrays hold.
  void AttachedObjects(ztParticleSystemD* system) {
    const int particles = system->activeCount < system->capacity ? system->activeCount : system->capacity;
    const int slots = system->attachedCount;
    if (particles < 1 || slots < 1 || system->lives == nullptr || system->attachedObjects == nullptr) return;
    const float perParticle = static_cast<float>(slots) / static_cast<float>(particles);
    int previous = -1;
    for (int i = 0; i < particles; ++i) {
      const int slot = static_cast<int>(static_cast<float>(i) * perParticle);
      if (!(system->lives[i] > 0.0f) || slot == previous || slot >= slots) continue;
      previous = slot;
      if (system->attachedObjects[slot] != nullptr) Object(system->attachedObjects[slot]);
    }
  }

  // True when the node is already being animated further up this walk (O(depth)).
  bool OnPath(const void* node) const {
    for (const PathFrame* f = path_; f != nullptr; f = f->up) {
      if (f->node == node) return true;
    }
    return false;
  }

  const float dt_;
  orvex::HierarchyWalk walk_;
  const PathFrame* path_ = nullptr;
};

// Clears the advanced flag of every time line of the database's animation records, so that
// each moves once in this tick however many records share it.
void ClearAdvanced(ztDataBaseD* db) {
  if (db == nullptr) return;
  const ztResourceListD& records = db->lists[ztResourceListIndex(ZT_TYPE_ANIMATION)];
  for (int i = 0; i < records.count; ++i) {
    ztAnimationD* a = static_cast<ztAnimationD*>(records.entries[i]);
    if (a != nullptr) orvex::ListForEach(a->timeLines, &ztTimeLineD::next, [](ztTimeLineD* t) { t->advanced = 0; });
  }
}

bool g_animating = false;  // a ztAnimate call is under way

}  // namespace

// ---- Exported functions -------------------------------------------------------------------

// Animates everything of an engine instance. A host callback that calls ztAnimate again
// from inside the tick would start the tick over without end; that inner call does nothing.
ZT_API void ztAnimate(ztEngineD* engine, float timeStep) {
  if (engine == nullptr || g_animating) return;
  g_animating = true;
  ClearAdvanced(engine->database);
  orvex::ListForEach(engine->viewports, &ztViewPortD::next,
                     [&](ztViewPortD* v) { ztAnimateNode(v->animation, timeStep); });
  if (engine->world != nullptr) Animator(timeStep).World(engine->world);
  g_animating = false;
}
