// Camera and light lists: append and removal by the one list discipline, the -100 cases,
// the camera list's active camera, and the camera resets.
#include "core/core.h"
#include "support/leak_check.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// What differs between the two lists for the shared cases.
struct CameraList {
  using Head = ztCameraListD;
  using Element = ztCameraD;
  // Goes to both ztNew and ztDelete in the fixture, so it must name the record type that Element
  // casts to.
  static constexpr int kType = ZT_TYPE_CAMERA;
  static void Add(Head* h, Element* e) { ztAddCamera(h, e); }
  static int Sub(Head* h, Element* e) { return ztSubCamera(h, e); }
};

// The light counterpart offers the same five names, which is all the shared cases use to reach a
// list.
struct LightList {
  using Head = ztLightListD;
  using Element = ztLightD;
  static constexpr int kType = ZT_TYPE_LIGHT;
  static void Add(Head* h, Element* e) { ztAddLight(h, e); }
  static int Sub(Head* h, Element* e) { return ztSubLight(h, e); }
};

// Three fresh records and an empty head; everything is given back at the end.
template <class L>
class ElementList : public orvex::test::LeakCheckedTest {
 protected:
  using Head = typename L::Head;
  using Element = typename L::Element;

  // The base SetUp runs before the first ztNew and the base TearDown after the last ztDelete, so
  // the records live wholly between the two.
  void SetUp() override {
    LeakCheckedTest::SetUp();
    for (Element*& e : e_) {
      e = static_cast<Element*>(ztNew(L::kType));
      ASSERT_NE(e, nullptr);
    }
  }
  void TearDown() override {
    // Deletes through e_ and not by walking head_, so records that a test removed, or put in
    // another list, are given back too.
    for (Element* e : e_) ztDelete(L::kType, e);
    LeakCheckedTest::TearDown();
  }

  void AddAll() {
    for (Element* e : e_) L::Add(&head_, e);
  }

  // The list read forwards must be `order`, and read backwards its reverse.
  void ExpectList(const std::vector<Element*>& order) {
    // A wrong count ends the check here, before the walk relies on it.
    ASSERT_EQ(head_.count, static_cast<int>(order.size()));
    EXPECT_EQ(head_.first, order.empty() ? nullptr : order.front());
    EXPECT_EQ(head_.last, order.empty() ? nullptr : order.back());
    Element* p = head_.first;
    for (size_t i = 0; i < order.size(); ++i, p = p->next) {
      // Must stop on a mismatch: if the list ends early p is null, and the next line would read
      // through it.
      ASSERT_EQ(p, order[i]) << "position " << i;
      EXPECT_EQ(p->previous, i == 0 ? nullptr : order[i - 1]);
    }
    // After count steps the walk must have run out; a last element that still points somewhere
    // fails here.
    EXPECT_EQ(p, nullptr);
  }

  Head head_{};
  Element* e_[3] = {};
};

using ListKinds = ::testing::Types<CameraList, LightList>;
TYPED_TEST_SUITE(ElementList, ListKinds);

TYPED_TEST(ElementList, AppendsAtTheEnd) {
  // e_[0] goes in first, so a previous link that survived would show at position 0, and its next
  // must end up as e_[1], not e_[2].
  this->e_[0]->next = this->e_[2];  // stale links are cleared
  this->e_[0]->previous = this->e_[1];
  this->AddAll();
  this->ExpectList({this->e_[0], this->e_[1], this->e_[2]});
}

TYPED_TEST(ElementList, AppendingTwiceOrNullChangesNothing) {
  this->AddAll();
  // Repeats a middle element and then the tail, whose next is null just like that of a record in
  // no list.
  TypeParam::Add(&this->head_, this->e_[1]);
  TypeParam::Add(&this->head_, this->e_[2]);
  TypeParam::Add(&this->head_, nullptr);
  TypeParam::Add(nullptr, this->e_[0]);
  this->ExpectList({this->e_[0], this->e_[1], this->e_[2]});
}

TYPED_TEST(ElementList, RemovesAnyPosition) {
  for (int removed = 0; removed < 3; ++removed) {
    // Clears only the head. After the round that removed e_[0], e_[1] and e_[2] still link to each
    // other, so each new round also needs appending to reset old links.
    this->head_ = {};
    this->AddAll();
    EXPECT_EQ(TypeParam::Sub(&this->head_, this->e_[removed]), ZT_OK);
    EXPECT_EQ(this->e_[removed]->next, nullptr);
    EXPECT_EQ(this->e_[removed]->previous, nullptr);
    std::vector<typename TypeParam::Element*> rest;
    for (int i = 0; i < 3; ++i)
      if (i != removed) rest.push_back(this->e_[i]);
    this->ExpectList(rest);
  }
}

TYPED_TEST(ElementList, RemovingTheOnlyElementEmptiesTheHead) {
  TypeParam::Add(&this->head_, this->e_[0]);
  EXPECT_EQ(TypeParam::Sub(&this->head_, this->e_[0]), ZT_OK);
  this->ExpectList({});
}

TYPED_TEST(ElementList, BadRemovalsGiveMinus100AndChangeNothing) {
  using Head = typename TypeParam::Head;
  using Element = typename TypeParam::Element;
  Head empty{};
  EXPECT_EQ(TypeParam::Sub(&empty, this->e_[0]), ZT_ERR_INVALID_ARG);
  EXPECT_EQ(empty.count, 0);

  TypeParam::Add(&this->head_, this->e_[0]);
  TypeParam::Add(&this->head_, this->e_[1]);
  // e_[2] is alone in its list, so both its links are null. Removing it through head_ must fail
  // and must also leave it in other.
  Head other{};
  TypeParam::Add(&other, this->e_[2]);
  struct Case {
    Head* head;
    Element* element;
  };
  const Case cases[] = {
      {nullptr, this->e_[0]},
      {&this->head_, nullptr},
      {&this->head_, this->e_[2]},  // held by another list
  };
  for (const Case& c : cases) EXPECT_EQ(TypeParam::Sub(c.head, c.element), ZT_ERR_INVALID_ARG);
  this->ExpectList({this->e_[0], this->e_[1]});
  EXPECT_EQ(other.count, 1);
  EXPECT_EQ(other.first, this->e_[2]);
}

// Both lists hold one element, so neither element has a link to tell them apart. Emptying a head
// merely because its count is 1 would drop e_[0] here.
TYPED_TEST(ElementList, RemovingAStrangerLeavesAListOfOne) {
  typename TypeParam::Head one{};
  TypeParam::Add(&this->head_, this->e_[1]);
  TypeParam::Add(&one, this->e_[0]);
  EXPECT_EQ(TypeParam::Sub(&one, this->e_[1]), ZT_ERR_INVALID_ARG);
  EXPECT_EQ(one.count, 1);
  EXPECT_EQ(one.first, this->e_[0]);
  EXPECT_EQ(one.last, this->e_[0]);
}

// ---- The camera list's active camera -------------------------------------------------------

using CameraListTest = ElementList<CameraList>;

TEST_F(CameraListTest, AppendingKeepsTheActiveCamera) {
  ztCameraD outsider{};
  ztSetActiveCamera(&head_, &outsider);  // no membership test
  AddAll();
  EXPECT_EQ(head_.active, &outsider);
  // Null does not clear the active camera, and a null head is ignored; both calls leave the
  // outsider in place.
  ztSetActiveCamera(&head_, nullptr);
  ztSetActiveCamera(nullptr, e_[0]);
  EXPECT_EQ(head_.active, &outsider);
}

// The active camera is the first one removed, yet active keeps naming it while the count goes 3,
// 2, 1. Only the removal that brings the count to 0 clears it, so active may point to a camera
// outside the list.
TEST_F(CameraListTest, RemovingTheLastCameraClearsTheActiveOne) {
  AddAll();
  ztSetActiveCamera(&head_, e_[1]);
  EXPECT_EQ(ztSubCamera(&head_, e_[1]), ZT_OK);
  EXPECT_EQ(head_.active, e_[1]);  // one of several: kept
  EXPECT_EQ(ztSubCamera(&head_, e_[0]), ZT_OK);
  EXPECT_EQ(head_.active, e_[1]);
  EXPECT_EQ(ztSubCamera(&head_, e_[2]), ZT_OK);
  EXPECT_EQ(head_.active, nullptr);
  ExpectList({});
}

// ---- Camera resets ---------------------------------------------------------------------------

// A camera with every navigation value moved away from its initial state.
class CameraReset : public orvex::test::LeakCheckedTest {
 protected:
  void SetUp() override {
    LeakCheckedTest::SetUp();
    camera_ = static_cast<ztCameraD*>(ztNew(ZT_TYPE_CAMERA));
    ASSERT_NE(camera_, nullptr);
    // Each value differs from the initial navigation (zeros, zeros, ones), and 7 is neither 0 nor
    // 1, so anything a reset skips shows up.
    camera_->navigation = {{1, 2, 3}, {10, 20, 30}, {4, 5, 6}};
    for (float& m : camera_->rotationMatrix.m) m = 7.0f;
    camera_->eye = {9, 9, 9};
    camera_->walkedDistance = 12.0f;
    camera_->accumulatedTranslation = {1, 1, 1};
  }
  void TearDown() override {
    ztDelete(ZT_TYPE_CAMERA, camera_);
    LeakCheckedTest::TearDown();
  }

  void ExpectIdentityRotation() {
    // The diagonal of the 4x4 matrix sits at indexes 0, 5, 10 and 15, the multiples of 5.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(camera_->rotationMatrix.m[i], i % 5 == 0 ? 1.0f : 0.0f) << i;
  }

  ztCameraD* camera_ = nullptr;
};

TEST_F(CameraReset, ResetReturnsOnlyTheNavigationState) {
  ztResetCamera(camera_);
  const ztTransformD initial = {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}};
  // Compares bytes, so even a -0.0 in place of 0 would fail.
  EXPECT_EQ(std::memcmp(&camera_->navigation, &initial, sizeof initial), 0);
  ExpectIdentityRotation();
  // The eye and the walked distance keep their SetUp values: this reset does not move the camera
  // back.
  EXPECT_EQ(camera_->eye.x, 9.0f);
  EXPECT_EQ(camera_->walkedDistance, 12.0f);
  ztResetCamera(nullptr);
}

TEST_F(CameraReset, OriginalPositionNeedsASavedPosition) {
  // SetUp leaves positionSaved as ztNew made it. The whole record is compared, so a partial reset
  // would fail too.
  const ztCameraD before = *camera_;
  ztResetCameraToOriginalPosition(camera_);
  EXPECT_EQ(std::memcmp(camera_, &before, sizeof before), 0);
  ztResetCameraToOriginalPosition(nullptr);
}

TEST_F(CameraReset, OriginalPositionRestoresTheSavedOne) {
  camera_->positionSaved = 1;
  camera_->savedPosition = {{0, 0, 50}, {1, 2, 3}, {0, 0, 1}, {{5, 6, 7}, {8, 9, 10}, {1, 1, 1}}};
  const ztCameraPositionD saved = camera_->savedPosition;
  ztResetCameraToOriginalPosition(camera_);
  // Gathers the live values in the field order of ztCameraPositionD, so that one comparison covers
  // all four parts.
  const ztCameraPositionD now = {camera_->eye, camera_->target, camera_->up, camera_->navigation};
  EXPECT_EQ(std::memcmp(&now, &saved, sizeof saved), 0);
  // The matrix is not among the saved parts: it becomes the identity even though the restored
  // navigation holds the rotation 8, 9, 10.
  ExpectIdentityRotation();
  // Unlike ztResetCamera, this reset also clears the walked distance, 12 before the call, and the
  // accumulated translation.
  EXPECT_EQ(camera_->walkedDistance, 0.0f);
  EXPECT_EQ(camera_->accumulatedTranslation.x, 0.0f);
  EXPECT_EQ(camera_->accumulatedTranslation.y, 0.0f);
  EXPECT_EQ(camera_->accumulatedTranslation.z, 0.0f);
  // The saved position is not used up, so the same reset can be made again.
  EXPECT_EQ(camera_->positionSaved, 1);
  EXPECT_EQ(std::memcmp(&camera_->savedPosition, &saved, sizeof saved), 0);
}

}  // namespace
