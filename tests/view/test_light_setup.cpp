// Light set-up and tear-down around a node, read back from the context: the controller's slot
// pool used as a stack, the frame and enabled filters, the lighting switch, and what each
// light kind sends (kinds are compared exactly).
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <array>
#include <cmath>
#include <vector>

#include "core/core.h"
#include "support/gl_fixture.h"
#include "view/view.h"

namespace {

using orvex::test::GLTest;

constexpr int kEye = ZT_LIGHT_FRAME_EYE;
constexpr int kOwner = ZT_LIGHT_FRAME_OWNER;

// A lit controller with an identity modelview, so that light positions read back unchanged,
// and light lists built from lights the fixture owns.
class LightSetUp : public GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    // A fatal failure inside the base SetUp only returns from that function, so it has to be asked
    // for here before the context is used.
    if (HasFatalFailure()) return;
    controller_ = orvex::CurrentController();
    ASSERT_NE(controller_, nullptr);
    // With the switch at 0, SetUpLights lights nothing, so the tests would have no slots to look
    // at.
    controller_->lighting = 1;
    slots_ = GetInt(GL_MAX_LIGHTS);
    ASSERT_GE(slots_, 8);
    // The tests name slots by number, counting from 0, which holds only if the pool starts full.
    ASSERT_EQ(controller_->lightSlotsFree, slots_);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // The GL_LIGHTi constants are consecutive, so adding an index names a slot. Starting with all
    // of them off lets the tests compare the complete set of flags with FirstOn.
    for (int i = 0; i < slots_; ++i) glDisable(GL_LIGHT0 + i);
  }
  void TearDown() override {
    // The fixture owns the lights; the lists in the tests are local and already gone by now, so
    // nothing walks their links after this.
    for (ztLightD* l : lights_) ztDelete(ZT_TYPE_LIGHT, l);
    GLTest::TearDown();
  }

  // Appends a new light of a frame to a list; its position tells the lights apart.
  ztLightD* Add(ztLightListD* list, int frame, int enabled = 1) {
    ztLightD* l = static_cast<ztLightD*>(ztNew(ZT_TYPE_LIGHT));
    EXPECT_NE(l, nullptr);
    // ASSERT macros cannot be used in a function that returns a value, hence the non-fatal check
    // followed by an explicit return.
    if (l == nullptr) return nullptr;
    lights_.push_back(l);
    l->frame = frame;
    l->enabled = enabled;
    // The size is read after the push, so x counts from 1: the first light has 1, the second 2. An
    // untouched slot has GL's default x of 0 and cannot be mistaken for a light.
    l->position = {static_cast<float>(lights_.size()), 0.0f, 0.0f};
    ztAddLight(list, l);
    return l;
  }

  // The x of the position held by a slot (the light that took it).
  static float SlotHolder(int slot) {
    // GL hands back the position in eye coordinates, so this x equals the light's own only while
    // the modelview was the identity at set-up.
    float p[4] = {};
    glGetLightfv(GL_LIGHT0 + slot, GL_POSITION, p);
    return p[0];
  }

  // The enabled slots, as a list of flags.
  std::vector<bool> EnabledSlots() const {
    std::vector<bool> on;
    for (int i = 0; i < slots_; ++i) on.push_back(IsEnabled(GL_LIGHT0 + i));
    return on;
  }

  // The first n slots on, the others off.
  std::vector<bool> FirstOn(int n) const {
    // Slots are handed out from 0 upwards, so the expected state is always a run of n flags; n
    // beyond the pool is cut off at slots_.
    std::vector<bool> on(slots_, false);
    for (int i = 0; i < n && i < slots_; ++i) on[i] = true;
    return on;
  }

  ztZentraControlerD* controller_ = nullptr;
  int slots_ = 0;
  std::vector<ztLightD*> lights_;
};

// ---- The slot pool ------------------------------------------------------------------------------

TEST_F(LightSetUp, SurplusLightsStayUnlitAndTearDownGivesEverySlotBack) {
  ztLightListD list{};
  // Two lights more than there are slots: with 8 slots, lights 0 to 7 are lit and lights 8 and 9
  // find the pool empty.
  for (int i = 0; i < slots_ + 2; ++i) Add(&list, kOwner);
  orvex::SetUpLights(&list, kOwner);
  EXPECT_EQ(controller_->lightSlotsFree, 0);
  EXPECT_EQ(EnabledSlots(), FirstOn(slots_));
  for (int i = 0; i < slots_ + 2; ++i) {
    EXPECT_EQ(lights_[i]->lit, i < slots_ ? 1 : 0) << "light " << i;
    if (i < slots_) {
      EXPECT_EQ(SlotHolder(i), lights_[i]->position.x) << "slot " << i;
    }
  }
  orvex::TearDownLights(&list, kOwner);
  // The two surplus lights must give nothing back; counting them would leave 10 free slots out of
  // 8.
  EXPECT_EQ(controller_->lightSlotsFree, slots_);
  EXPECT_EQ(EnabledSlots(), FirstOn(0));
  for (ztLightD* l : lights_) EXPECT_EQ(l->lit, 0);
  EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(LightSetUp, NestedListsUseTheSlotsAsAStack) {
  ztLightListD outer{}, inner{};
  for (int i = 0; i < 3; ++i) Add(&outer, kEye);
  for (int i = 0; i < 2; ++i) Add(&inner, kEye);
  orvex::SetUpLights(&outer, kEye);
  orvex::SetUpLights(&inner, kEye);
  // With 8 slots, the outer list takes 0 to 2 and leaves 5 free, then the inner list takes 3 and 4
  // and leaves 3. The next slot is thus the total minus the free count, which is why the inner
  // list has to be torn down first.
  EXPECT_EQ(controller_->lightSlotsFree, slots_ - 5);
  EXPECT_EQ(SlotHolder(3), inner.first->position.x);
  EXPECT_EQ(SlotHolder(4), inner.last->position.x);

  orvex::TearDownLights(&inner, kEye);
  EXPECT_EQ(controller_->lightSlotsFree, slots_ - 3);
  EXPECT_EQ(EnabledSlots(), FirstOn(3));  // the outer node's lights are still on
  // The outer lights were added first, so they are entries 0 to 2 of lights_.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(lights_[i]->lit, 1);

  orvex::TearDownLights(&outer, kEye);
  EXPECT_EQ(controller_->lightSlotsFree, slots_);
  EXPECT_EQ(EnabledSlots(), FirstOn(0));
}

TEST_F(LightSetUp, OnlyEnabledLightsOfTheFrameAreSwitched) {
  ztLightListD list{};
  struct Case {
    // Enabled counts only when it is exactly 1: the values 2 and -1 leave a light of the right
    // frame unlit.
    int frame, enabled;
    bool litByEyeFrame;
  } const cases[] = {
      {kEye, 1, true}, {kOwner, 1, false}, {kEye, 0, false}, {kEye, 2, false}, {kEye, -1, false}, {kEye, 1, true},
  };
  for (const Case& c : cases) Add(&list, c.frame, c.enabled);

  orvex::SetUpLights(&list, kEye);
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(lights_[i]->lit == 1, cases[i].litByEyeFrame) << i;
  // Lights 0 and 5 are the two that match. They take slots 0 and 1, since skipped lights use up no
  // slot.
  EXPECT_EQ(controller_->lightSlotsFree, slots_ - 2);

  orvex::TearDownLights(&list, kOwner);  // the other frame: nothing to give back
  EXPECT_EQ(controller_->lightSlotsFree, slots_ - 2);
  EXPECT_EQ(EnabledSlots(), FirstOn(2));

  orvex::TearDownLights(&list, kEye);
  EXPECT_EQ(controller_->lightSlotsFree, slots_);
  EXPECT_EQ(EnabledSlots(), FirstOn(0));
}

TEST_F(LightSetUp, NothingIsSwitchedWhileLightingIsOff) {
  ztLightListD list{};
  Add(&list, kEye);
  controller_->lighting = 0;
  orvex::SetUpLights(&list, kEye);
  EXPECT_EQ(lights_[0]->lit, 0);
  EXPECT_EQ(controller_->lightSlotsFree, slots_);
  EXPECT_FALSE(IsEnabled(GL_LIGHT0));

  // Lights lit before the switch went off are still switched off again.
  controller_->lighting = 1;
  orvex::SetUpLights(&list, kEye);
  controller_->lighting = 0;
  // Tear-down follows the lit field and not the switch; otherwise a slot taken before the switch
  // went off would never return to the pool.
  orvex::TearDownLights(&list, kEye);
  EXPECT_EQ(controller_->lightSlotsFree, slots_);
  EXPECT_FALSE(IsEnabled(GL_LIGHT0));
}

TEST_F(LightSetUp, DamagedPoolOrListNamesNoSlotOutsideTheContext) {
  ztLightListD list{};
  ztLightD* l = Add(&list, kEye);
  l->lit = 1;  // a lit field the pool did not hand out
  orvex::TearDownLights(&list, kEye);
  // The flag is cleared, but the count stays at slots_: the pool is already full and must not grow
  // past the context's slots.
  EXPECT_EQ(l->lit, 0);
  EXPECT_EQ(controller_->lightSlotsFree, slots_);

  // Taken literally with 8 slots, 13 free ones would make the next slot -5. The count is treated
  // as a full pool instead, so the light gets slot 0 and tear-down ends at slots_.
  controller_->lightSlotsFree = slots_ + 5;
  orvex::SetUpLights(&list, kEye);
  EXPECT_TRUE(IsEnabled(GL_LIGHT0));
  orvex::TearDownLights(&list, kEye);
  EXPECT_EQ(controller_->lightSlotsFree, slots_);

  // A negative count acts like an empty pool, so the light stays unlit.
  controller_->lightSlotsFree = -3;
  orvex::SetUpLights(&list, kEye);
  EXPECT_EQ(l->lit, 0);

  list.count = 1000;  // a count beyond the links: the walk stops at the last light
  // Put right by hand, because the light would otherwise still find no slot and the walk would not
  // be tested with a lit light.
  controller_->lightSlotsFree = slots_;
  orvex::SetUpLights(&list, kEye);
  orvex::TearDownLights(&list, kEye);
  orvex::SetUpLights(nullptr, kEye);
  orvex::TearDownLights(nullptr, kEye);
  EXPECT_EQ(controller_->lightSlotsFree, slots_);
  EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(LightSetUp, NoControllerSwitchesNothing) {
  ztLightListD list{};
  ztLightD* l = Add(&list, kEye);
  // The controller holds both the lighting switch and the slot count, so without one there is
  // nothing to take a slot from.
  orvex::SetCurrentController(nullptr);
  orvex::SetUpLights(&list, kEye);
  orvex::SetCurrentController(controller_);
  EXPECT_EQ(l->lit, 0);
  EXPECT_FALSE(IsEnabled(GL_LIGHT0));
}

// ---- What each kind sends -----------------------------------------------------------------------

// The spot and attenuation state of a slot.
struct SpotState {
  float exponent, cutoff, constant, linear, quadratic;
  // Floats are compared exactly. This works because the values used below, such as 0.25, 0.5 and
  // 45, have exact binary forms and come back from GL unchanged.
  bool operator==(const SpotState&) const = default;
};

SpotState ReadSpot(GLenum slot) {
  SpotState s{};
  glGetLightfv(slot, GL_SPOT_EXPONENT, &s.exponent);
  glGetLightfv(slot, GL_SPOT_CUTOFF, &s.cutoff);
  glGetLightfv(slot, GL_CONSTANT_ATTENUATION, &s.constant);
  glGetLightfv(slot, GL_LINEAR_ATTENUATION, &s.linear);
  glGetLightfv(slot, GL_QUADRATIC_ATTENUATION, &s.quadratic);
  return s;
}

std::array<float, 4> ReadLight4(GLenum slot, GLenum what) {
  // Starts as zeros because GL writes only three values for a spot direction; the fourth element
  // then stays 0.
  std::array<float, 4> v{};
  glGetLightfv(slot, what, v.data());
  return v;
}

TEST_F(LightSetUp, KindsAreComparedExactly) {
  // Loaded into the slot ahead of each case. A kind that sends no spot or attenuation values must
  // leave exactly these behind.
  const SpotState before = {7, 45, 3, 2, 0.5f};
  // A point light sends the light's own exponent and attenuation but a cutoff of 180, GL's value
  // for shining in all directions, instead of the light's 30.
  const SpotState point = {10, 180, 0.25f, 0.5f, 2};
  const SpotState spot = {10, 30, 0.25f, 0.5f, 2};
  struct Case {
    const char* name;
    float kind;
    // The fourth position component: 0 makes GL treat the light as a direction, 1 as a place.
    float w;
    SpotState after;
  } const cases[] = {
      {"directional", 0.0f, 0, before},
      {"negative zero is directional", -0.0f, 0, before},
      {"point", 0.9f, 1, point},
      {"spot", 1.0f, 1, spot},
      {"other kind", 0.5f, 1, before},
      {"just above point", std::nextafter(0.9f, 1.0f), 1, before},
      {"just below spot", std::nextafter(1.0f, 0.0f), 1, before},
      {"point in double precision", static_cast<float>(0.9), 1, point},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Written again for each case, since a point or spot case overwrites the slot. Slot 0 is the
    // right one because the pool is full and the list holds a single light.
    glLightf(GL_LIGHT0, GL_SPOT_EXPONENT, before.exponent);
    glLightf(GL_LIGHT0, GL_SPOT_CUTOFF, before.cutoff);
    glLightf(GL_LIGHT0, GL_CONSTANT_ATTENUATION, before.constant);
    glLightf(GL_LIGHT0, GL_LINEAR_ATTENUATION, before.linear);
    glLightf(GL_LIGHT0, GL_QUADRATIC_ATTENUATION, before.quadratic);
    ztLightListD list{};
    ztLightD* l = Add(&list, kEye);
    // One float step away from 0.9f or 1.0f already makes another kind, which sends its position
    // with w = 1 but no spot state. Minus zero equals zero and so remains directional.
    l->kind = c.kind;
    l->position = {3, -4, 5};
    l->spotTarget = {3, -4, 10};
    l->spotExponent = spot.exponent;
    l->spotCutoff = spot.cutoff;
    l->constantAttenuation = spot.constant;
    l->linearAttenuation = spot.linear;
    l->quadraticAttenuation = spot.quadratic;
    orvex::SetUpLights(&list, kEye);
    EXPECT_EQ(ReadLight4(GL_LIGHT0, GL_POSITION), (std::array<float, 4>{3, -4, 5, c.w}));
    EXPECT_EQ(l->glPosition[3], c.w);
    EXPECT_EQ(ReadSpot(GL_LIGHT0), c.after);
    orvex::TearDownLights(&list, kEye);
    EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
  }
}

TEST_F(LightSetUp, SpotLightSendsItsColoursAndAUnitDirection) {
  ztLightListD list{};
  ztLightD* l = Add(&list, kEye);
  l->kind = ZT_LIGHT_SPOT;
  l->spotCutoff = 20;
  l->position = {1, 2, 3};
  // The difference from the position is (0, 3, 4) with length 5, so the direction sent is (0, 0.6,
  // 0.8).
  l->spotTarget = {1, 5, 7};  // 3-4-5 triangle
  // One component is changed per colour; the others show a new light's defaults of 0.1 for
  // ambient, 1 for diffuse and 0 for specular.
  l->colors.ambient[0] = 0.25f;
  l->colors.diffuse[1] = 0.5f;
  l->colors.specular[2] = 0.75f;
  orvex::SetUpLights(&list, kEye);
  const std::array<float, 4> direction = ReadLight4(GL_LIGHT0, GL_SPOT_DIRECTION);
  EXPECT_FLOAT_EQ(direction[0], 0.0f);
  EXPECT_FLOAT_EQ(direction[1], 0.6f);
  EXPECT_FLOAT_EQ(direction[2], 0.8f);
  EXPECT_FLOAT_EQ(l->glSpotDirection[1], 0.6f);
  EXPECT_EQ(ReadLight4(GL_LIGHT0, GL_AMBIENT), (std::array<float, 4>{0.25f, 0.1f, 0.1f, 1}));
  EXPECT_EQ(ReadLight4(GL_LIGHT0, GL_DIFFUSE), (std::array<float, 4>{1, 0.5f, 1, 1}));
  EXPECT_EQ(ReadLight4(GL_LIGHT0, GL_SPECULAR), (std::array<float, 4>{0, 0, 0.75f, 1}));
  orvex::TearDownLights(&list, kEye);

  l->spotTarget = l->position;  // no direction: sent as the zero difference
  orvex::SetUpLights(&list, kEye);
  // Dividing by the zero length would give NaN, which fails this comparison.
  EXPECT_EQ(ReadLight4(GL_LIGHT0, GL_SPOT_DIRECTION), (std::array<float, 4>{0, 0, 0, 0}));
  orvex::TearDownLights(&list, kEye);
}

TEST_F(LightSetUp, PositionIsTakenInTheCurrentModelview) {
  ztLightListD list{};
  ztLightD* l = Add(&list, kOwner);
  l->position = {1, 2, 3};
  // GL transforms a light's position by the modelview current when it is sent: (1, 2, 3) moved by
  // (10, 20, 30) reads back as (11, 22, 33). The matrix must therefore be in place before
  // SetUpLights is called.
  glTranslatef(10, 20, 30);
  orvex::SetUpLights(&list, kOwner);
  EXPECT_EQ(ReadLight4(GL_LIGHT0, GL_POSITION), (std::array<float, 4>{11, 22, 33, 1}));
  orvex::TearDownLights(&list, kOwner);
  glLoadIdentity();
}

}  // namespace
