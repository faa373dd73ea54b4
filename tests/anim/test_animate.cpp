// The animation tick of an engine instance: the order of the walk and the animate flags, time
// lines shared by two records moving once and freed once, the given instance's database,
// the objects attached to particles, and the walk's bounds (cycles and depth).
#include "anim/anim.h"
#include "core/list.h"
#include "core/node_depth.h"
#include "support/leak_check.h"
#include "support/records.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<const ztAnimationD*> g_ticks;  // the records whose callback ran, in order

void LogTick(ztAnimationD* a, float) { g_ticks.push_back(a); }

// An engine instance that is not current (no context at all), with a world; every record the
// test makes goes into its database and is deleted with it.
class AnimateTest : public orvex::test::LeakCheckedTest {
 protected:
  void SetUp() override {
    LeakCheckedTest::SetUp();
    g_ticks.clear();
    engine_ = orvex::test::NewDetachedEngine();
    ASSERT_NE(engine_, nullptr);
    engine_->world = Make<ztWorldD>(ZT_TYPE_WORLD);
    // The link rules take a record at slot 0 of a database that is not current for a model's
    // empty content; the test's animation records start at slot 1.
    Make<ztAnimationD>(ZT_TYPE_ANIMATION);
  }
  void TearDown() override {
    ztDelete(ZT_TYPE_ENGINE, engine_);
    LeakCheckedTest::TearDown();
  }

  // A new record of the type in the instance's database.
  template <class T>
  T* Make(int type) {
    T* rec = static_cast<T*>(ztNew(type));
    EXPECT_EQ(ztAddResource(engine_->database, rec), ZT_OK);
    return rec;
  }

  // A new animation record that logs its ticks, linked under the parent.
  ztAnimationD* Animation(void* parent) {
    ztAnimationD* a = Make<ztAnimationD>(ZT_TYPE_ANIMATION);
    a->callback = LogTick;
    EXPECT_EQ(ztLinkNodes(parent, a), ZT_OK);
    return a;
  }

  // A node of the type linked under the parent.
  template <class T>
  T* Child(void* parent, int type) {
    T* node = Make<T>(type);
    EXPECT_EQ(ztLinkNodes(parent, node), ZT_OK);
    return node;
  }

  // A time line over the ten-second list writing into target, forwards looping.
  ztTimeLineD* TenSecondLine(float* target) {
    ztKeyFrameListD* list = static_cast<ztKeyFrameListD*>(ztNew(ZT_TYPE_KEY_FRAME_LIST));
    ztAddKeyFrame(list, ztCreateKeyFrame(0, zero_));
    ztAddKeyFrame(list, ztCreateKeyFrame(10, ten_));
    ztTimeLineD* t = ztCreateTimeLine(target, ZT_TYPE_VECTOR3_A, ZT_INTERPOLATE_LINEAR, ZT_PLAY_FORWARD_LOOP);
    ztSetKeyFrameList(t, list);
    return t;
  }

  ztEngineD* engine_ = nullptr;
  float zero_[3] = {0, 0, 0};
  float ten_[3] = {10, 10, 10};
};

TEST_F(AnimateTest, WalkOrderAndAnimateFlags) {
  ztWorldD* w = engine_->world;
  ztViewPortD* vp = Make<ztViewPortD>(ZT_TYPE_VIEWPORT);
  ztVPAdd(&engine_->viewports, vp, 0);
  ztSceneNodeD* scene = Child<ztSceneNodeD>(w, ZT_TYPE_SCENE_NODE);
  ztObjectNodeD* object = Child<ztObjectNodeD>(scene, ZT_TYPE_OBJECT_NODE);
  ztObjectNodeD* child = Child<ztObjectNodeD>(object, ZT_TYPE_OBJECT_NODE);
  ztModelNodeD* childModel = Child<ztModelNodeD>(child, ZT_TYPE_MODEL_NODE);
  ztModelNodeD* model = Child<ztModelNodeD>(object, ZT_TYPE_MODEL_NODE);
  ztLightD* light = Child<ztLightD>(w, ZT_TYPE_LIGHT);
  ztCameraD* camera = Child<ztCameraD>(w, ZT_TYPE_CAMERA);
  // Linked in another order than the walk's.
  ztAnimationD* aModel = Animation(model);
  ztAnimationD* aChildModel = Animation(childModel);
  ztAnimationD* aChild = Animation(child);
  ztAnimationD* aObject = Animation(object);
  ztAnimationD* aCamera = Animation(camera);
  ztAnimationD* aLight = Animation(light);
  ztAnimationD* aWorld = Animation(w);
  ztAnimationD* aViewport = Animation(vp);

  struct Case {
    const char* name;
    int* flag;  // set to 0 for this case
    std::vector<const ztAnimationD*> expected;
  };
  const Case cases[] = {
      {"all", nullptr, {aViewport, aWorld, aLight, aCamera, aObject, aChild, aChildModel, aModel}},
      {"scene off", &scene->body.animate, {aViewport, aWorld, aLight, aCamera}},
      {"child object off", &child->body.animate, {aViewport, aWorld, aLight, aCamera, aObject, aModel}},
      {"model off", &model->body.animate, {aViewport, aWorld, aLight, aCamera, aObject, aChild, aChildModel}},
      {"object off", &object->body.animate, {aViewport, aWorld, aLight, aCamera}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.flag != nullptr) *c.flag = 0;
    g_ticks.clear();
    ztAnimate(engine_, 0.5f);
    EXPECT_EQ(g_ticks, c.expected);
    if (c.flag != nullptr) *c.flag = 1;
  }
  ztAnimate(nullptr, 1);
}

TEST_F(AnimateTest, SharedTimeLineMovesOnceAndIsFreedOnce) {
  ztObjectNodeD* object = Child<ztObjectNodeD>(Child<ztSceneNodeD>(engine_->world, ZT_TYPE_SCENE_NODE),
                                               ZT_TYPE_OBJECT_NODE);
  ztAnimationD* onWorld = Animation(engine_->world);
  ztAnimationD* onObject = Animation(object);
  float target[3] = {-1, -1, -1};
  ztTimeLineD* shared = TenSecondLine(target);
  ztAddTimeLine(onWorld, shared);
  ztAddTimeLine(onObject, shared);

  // The engine is not current: its own database's flags are cleared at every tick.
  for (int tick = 1; tick <= 3; ++tick) ztAnimate(engine_, 1);
  EXPECT_FLOAT_EQ(shared->time, 3);
  EXPECT_FLOAT_EQ(target[0], 3);

  // The world's record goes; the object's keeps the time line, which still moves.
  EXPECT_EQ(ztSubResource(engine_->database, onWorld), ZT_OK);
  EXPECT_EQ(engine_->world->animation, nullptr);
  EXPECT_EQ(onObject->timeLines.first, shared);
  ztAnimate(engine_, 1);
  EXPECT_FLOAT_EQ(shared->time, 4);
  EXPECT_FLOAT_EQ(target[0], 4);
  EXPECT_EQ(ztSubResource(engine_->database, onObject), ZT_OK);  // the last holder frees it
  EXPECT_EQ(object->animation, nullptr);
  ztAnimate(engine_, 1);
}

TEST_F(AnimateTest, SharedTimeLineGoesWithTheInstance) {
  ztObjectNodeD* object = Child<ztObjectNodeD>(Child<ztSceneNodeD>(engine_->world, ZT_TYPE_SCENE_NODE),
                                               ZT_TYPE_OBJECT_NODE);
  float first[3], second[3];
  ztTimeLineD* shared = TenSecondLine(first);
  ztAnimationD* records[] = {Animation(engine_->world), Animation(object), Animation(engine_->world)};
  ztAddTimeLine(records[0], TenSecondLine(second));
  for (ztAnimationD* a : records) ztAddTimeLine(a, shared);  // last in each record
  ztAnimate(engine_, 2);
  EXPECT_FLOAT_EQ(shared->time, 2);
  // TearDown deletes the instance: the three records go one after the other.
}

// A particle system under a model of an animated object, with attached objects whose ticks
// are logged.
class AttachedObjects : public AnimateTest {
 protected:
  static constexpr float kTick = 1.0f;

  void SetUp() override {
    AnimateTest::SetUp();
    holder_ = Child<ztObjectNodeD>(Child<ztSceneNodeD>(engine_->world, ZT_TYPE_SCENE_NODE), ZT_TYPE_OBJECT_NODE);
    model_ = Child<ztModelNodeD>(holder_, ZT_TYPE_MODEL_NODE);
    system_ = ztAddParticleToModel(model_, nullptr);
    ASSERT_NE(system_, nullptr);
    system_->drawFlags = ZT_PARTICLE_DRAW_OBJECTS;
  }

  // Gives the system these lives (as they are after the tick's particle step) and `slots`
  // attached objects, each with a logging record. The system emits nothing, so a dead
  // particle stays dead, and each living one is given enough life for the ticks of a case.
  void Particles(const std::vector<float>& lives, int slots) {
    orvex::FreeAndClear(system_->lives);
    orvex::FreeAndClear(system_->attachedObjects);
    system_->behaviourFlags &= ~(ZT_PARTICLE_BURST | ZT_PARTICLE_CONTINUOUS);
    system_->capacity = system_->activeCount = static_cast<int>(lives.size());
    system_->lives = orvex::NewArray<float>(static_cast<long long>(lives.size()));
    for (size_t i = 0; i < lives.size(); ++i) system_->lives[i] = lives[i] > 0 ? lives[i] + 10 * kTick : lives[i];
    system_->attachedCount = slots;
    system_->attachedObjects = orvex::NewZeroedArray<ztObjectNodeD*>(slots);
    slots_.clear();
    for (int i = 0; i < slots; ++i) {
      ztObjectNodeD* o = Make<ztObjectNodeD>(ZT_TYPE_OBJECT_NODE);
      system_->attachedObjects[i] = o;
      slots_.push_back(Animation(o));
    }
  }

  // The slots whose objects ticked in one ztAnimate.
  std::vector<int> Ticked() {
    g_ticks.clear();
    ztAnimate(engine_, kTick);
    std::vector<int> ticked;
    for (const ztAnimationD* a : g_ticks) {
      for (size_t i = 0; i < slots_.size(); ++i) {
        if (slots_[i] == a) ticked.push_back(static_cast<int>(i));
      }
    }
    return ticked;
  }

  ztObjectNodeD* holder_ = nullptr;
  ztModelNodeD* model_ = nullptr;
  ztParticleSystemD* system_ = nullptr;
  std::vector<ztAnimationD*> slots_;
};

TEST_F(AttachedObjects, LivingParticlesAnimateTheirSlots) {
  struct Case {
    const char* name;
    std::vector<float> lives;
    int slots;
    std::vector<int> expected;
  };
  const Case cases[] = {
      {"two particles a slot", {1, 1, 0, 1, 1, 1}, 3, {0, 1, 2}},
      {"a slot without living particles", {1, 0, 0, 0, 0, 1}, 3, {0, 2}},
      {"all dead", {0, 0, 0, 0}, 2, {}},
      {"more slots than particles", {1, 1}, 4, {0, 2}},
      {"one particle, one slot", {0.5f}, 1, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Particles(c.lives, c.slots);
    EXPECT_EQ(Ticked(), c.expected);
  }

  Particles({1, 1, 1, 1}, 2);
  system_->activeCount = 1000;  // more than the arrays hold: the capacity counts
  EXPECT_EQ(Ticked(), (std::vector<int>{0, 1}));
  system_->attachedObjects[1] = nullptr;  // an empty slot is passed over
  EXPECT_EQ(Ticked(), (std::vector<int>{0}));
  system_->drawFlags = ZT_PARTICLE_DRAW_POINTS;
  EXPECT_EQ(Ticked(), (std::vector<int>{}));
  system_->drawFlags = ZT_PARTICLE_DRAW_OBJECTS;
  model_->body.animate = 0;
  EXPECT_EQ(Ticked(), (std::vector<int>{}));
  model_->body.animate = 1;
  orvex::FreeAndClear(system_->lives);
  EXPECT_EQ(Ticked(), (std::vector<int>{}));
}

TEST_F(AttachedObjects, ObjectHoldingItsOwnSystemIsAnimatedOnce) {
  Particles({1, 1}, 1);
  system_->attachedObjects[0] = holder_;  // the object that holds the system's model
  ztAnimationD* onHolder = Animation(holder_);
  ztAnimate(engine_, 1);
  EXPECT_EQ(std::count(g_ticks.begin(), g_ticks.end(), onHolder), 1);
}

TEST_F(AnimateTest, WalkIsBoundedInDepthAndAroundCycles) {
  ztSceneNodeD* scene = Child<ztSceneNodeD>(engine_->world, ZT_TYPE_SCENE_NODE);
  ztAnimationD* shared = Make<ztAnimationD>(ZT_TYPE_ANIMATION);
  shared->callback = LogTick;
  // A chain deeper than the walk's bound, every object sharing one record.
  void* parent = scene;
  std::vector<ztObjectNodeD*> chain;
  for (int i = 0; i < orvex::kMaxNodeDepth + 50; ++i) {
    ztObjectNodeD* o = Child<ztObjectNodeD>(parent, ZT_TYPE_OBJECT_NODE);
    o->animation = shared;
    chain.push_back(o);
    parent = o;
  }
  ztAnimate(engine_, 1);
  EXPECT_EQ(static_cast<int>(g_ticks.size()), orvex::kMaxNodeDepth);

  // A host that rewires the first object into the last one's children makes a cycle.
  while (chain.size() > 3) {
    ztObjectNodeD* last = chain.back();
    chain.pop_back();
    chain.back()->objects = ztObjectListD{0, nullptr, nullptr};
    last->animation = nullptr;
  }
  chain.back()->objects = ztObjectListD{1, chain.front(), chain.front()};
  g_ticks.clear();
  ztAnimate(engine_, 1);
  EXPECT_EQ(g_ticks.size(), 3u);
  chain.back()->objects = ztObjectListD{0, nullptr, nullptr};
}

TEST_F(AnimateTest, NestedAnimateFromACallbackDoesNothing) {
  static ztEngineD* engine;
  static int calls;
  engine = engine_;
  calls = 0;
  ztAnimationD* a = Animation(engine_->world);
  a->callback = [](ztAnimationD*, float dt) {
    ++calls;
    ztAnimate(engine, dt);
  };
  ztAnimate(engine_, 1);
  EXPECT_EQ(calls, 1);
  ztAnimate(engine_, 1);
  EXPECT_EQ(calls, 2);
}

}  // namespace
