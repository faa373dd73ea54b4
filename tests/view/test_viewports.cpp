// The viewport list: order values handed out, removal and insertion, the stable sort, the
// pixel/percent rectangles, visibility and the point tests that pick the topmost viewport.
#include "core/core.h"
#include "support/leak_check.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

namespace {

// A viewport list of a 640 x 480 window with four fresh viewports that are not yet in it.
class ViewPorts : public orvex::test::LeakCheckedTest {
 protected:
  static constexpr int kCount = 4;

  void SetUp() override {
    LeakCheckedTest::SetUp();
    list_ = static_cast<ztViewPortListD*>(ztNew(ZT_TYPE_VIEWPORT_LIST));
    ASSERT_NE(list_, nullptr);
    ztSetWindowsMainCoord(list_, 640, 480);
    for (ztViewPortD*& vp : vp_) {
      vp = static_cast<ztViewPortD*>(ztNew(ZT_TYPE_VIEWPORT));
      ASSERT_NE(vp, nullptr);
    }
  }
  void TearDown() override {
    for (ztViewPortD* vp : vp_) ztDelete(ZT_TYPE_VIEWPORT, vp);
    ztDelete(ZT_TYPE_VIEWPORT_LIST, list_);
    LeakCheckedTest::TearDown();
  }

  // Appends the first n viewports without touching their rectangles.
  void AddFirst(int n) {
    for (int i = 0; i < n; ++i) ztVPAdd(list_, vp_[i], 0);
  }

  // The viewports' order values in list order.
  std::vector<float> Orders() const {
    std::vector<float> out;
    ztViewPortD* p = list_->first;
    for (int i = 0; p != nullptr && i <= kCount; ++i, p = p->next) out.push_back(p->order);  // a cycle shows as too many
    return out;
  }

  // Forwards the list must be `order` (indices into vp_), backwards its reverse.
  void ExpectList(const std::vector<int>& order) const {
    ASSERT_EQ(list_->count, static_cast<int>(order.size()));
    EXPECT_EQ(list_->first, order.empty() ? nullptr : vp_[order.front()]);
    EXPECT_EQ(list_->last, order.empty() ? nullptr : vp_[order.back()]);
    ztViewPortD* p = list_->first;
    for (size_t i = 0; i < order.size(); ++i, p = p->next) {
      ASSERT_EQ(p, vp_[order[i]]) << "position " << i;
      EXPECT_EQ(p->previous, i == 0 ? nullptr : vp_[order[i - 1]]);
    }
    EXPECT_EQ(p, nullptr);
  }

  // Gives viewport i a pixel rectangle.
  void Place(int i, int x, int y, int w, int h) {
    vp_[i]->x = x;
    vp_[i]->y = y;
    vp_[i]->width = w;
    vp_[i]->height = h;
  }

  ztViewPortListD* list_ = nullptr;
  ztViewPortD* vp_[kCount] = {};
};

// ---- Order values ----------------------------------------------------------------------------

TEST_F(ViewPorts, AddingHandsOutOrdersAndSetsTheOwner) {
  ztViewPortD* current = vp_[3];
  list_->current = current;
  AddFirst(3);
  ExpectList({0, 1, 2});
  EXPECT_EQ(Orders(), (std::vector<float>{0, 1, 2}));
  EXPECT_EQ(list_->orderCounter, 3);
  EXPECT_EQ(vp_[1]->owningList, list_);
  EXPECT_EQ(list_->current, current);  // not changed by adding

  ztVPSetTopMost(vp_[0]);
  EXPECT_EQ(vp_[0]->order, 3.0f);
  EXPECT_EQ(list_->orderCounter, 4);
}

TEST_F(ViewPorts, AddingTwiceOrNullChangesNothing) {
  AddFirst(2);
  ztVPAdd(list_, vp_[0], 0);
  ztVPAdd(list_, nullptr, 0);
  ztVPAdd(nullptr, vp_[2], 0);
  ExpectList({0, 1});
  EXPECT_EQ(list_->orderCounter, 2);
}

TEST_F(ViewPorts, BottomMostShiftsTheOthersUp) {
  AddFirst(3);
  ztVPSetBottomMost(vp_[2]);
  EXPECT_EQ(Orders(), (std::vector<float>{1, 2, 0}));
  EXPECT_EQ(list_->orderCounter, 4);
}

TEST_F(ViewPorts, OrderCounterStaysAboveWhatItHandedOut) {
  AddFirst(2);
  ztVPSetOrderZCounter(vp_[0], 10);
  EXPECT_EQ(vp_[0]->order, 10.0f);
  EXPECT_EQ(list_->orderCounter, 11);
  ztVPSetOrderZCounter(vp_[1], 4);  // below the counter: the counter stays
  EXPECT_EQ(list_->orderCounter, 11);
  ztVPSetOrder(vp_[1], -3);
  EXPECT_EQ(vp_[1]->order, -3.0f);
  EXPECT_EQ(list_->orderCounter, 11);

  // At the top of the int range the counter holds instead of overflowing.
  ztVPSetOrderZCounter(vp_[0], INT_MAX);
  EXPECT_EQ(list_->orderCounter, INT_MAX);
  ztVPSetTopMost(vp_[1]);
  ztVPRightShift(list_);
  EXPECT_EQ(list_->orderCounter, INT_MAX);

  ztVPResetAllOrder(list_);
  EXPECT_EQ(Orders(), (std::vector<float>{0, 0}));
  EXPECT_EQ(list_->orderCounter, 0);
}

// ---- Removal and insertion --------------------------------------------------------------------

TEST_F(ViewPorts, RemovingTheOnlyViewportClearsCurrent) {
  AddFirst(1);
  list_->current = vp_[0];
  EXPECT_EQ(ztVPSub(list_, vp_[0]), ZT_OK);
  ExpectList({});
  EXPECT_EQ(list_->current, nullptr);
  EXPECT_EQ(ztVPSub(list_, vp_[0]), ZT_OK);  // an empty list: nothing to do
}

TEST_F(ViewPorts, RemovingTheCurrentOneOfSeveralClearsCurrent) {
  AddFirst(3);
  list_->current = vp_[1];
  EXPECT_EQ(ztVPSub(list_, vp_[1]), ZT_OK);
  ExpectList({0, 2});
  EXPECT_EQ(list_->current, nullptr);  // never left pointing at a viewport the host may delete
  list_->current = vp_[2];
  EXPECT_EQ(ztVPSub(list_, vp_[0]), ZT_OK);
  EXPECT_EQ(list_->current, vp_[2]);
  EXPECT_EQ(vp_[1]->next, nullptr);
  EXPECT_EQ(vp_[1]->previous, nullptr);
}

TEST_F(ViewPorts, BadRemovalsGiveMinus100) {
  AddFirst(1);
  EXPECT_EQ(ztVPSub(nullptr, vp_[0]), ZT_ERR_INVALID_ARG);
  EXPECT_EQ(ztVPSub(list_, nullptr), ZT_ERR_INVALID_ARG);
  EXPECT_EQ(ztVPSub(list_, vp_[1]), ZT_ERR_INVALID_ARG);  // not in the list
  ExpectList({0});
}

TEST_F(ViewPorts, InsertAfterLinksWithoutNewOrder) {
  AddFirst(2);
  vp_[2]->order = 7.0f;
  EXPECT_EQ(ztVPInsertAfter(list_, vp_[2], vp_[0]), ZT_OK);
  ExpectList({0, 2, 1});
  EXPECT_EQ(ztVPInsertAfter(list_, vp_[3], vp_[1]), ZT_OK);  // after the last
  ExpectList({0, 2, 1, 3});
  EXPECT_EQ(vp_[2]->order, 7.0f);
  EXPECT_EQ(vp_[2]->owningList, nullptr);
  EXPECT_EQ(list_->orderCounter, 2);
}

TEST_F(ViewPorts, BadInsertionsGiveMinus100AndChangeNothing) {
  AddFirst(2);
  struct Case {
    ztViewPortListD* list;
    ztViewPortD* vp;
    ztViewPortD* after;
  };
  const Case cases[] = {
      {nullptr, vp_[2], vp_[0]}, {list_, nullptr, vp_[0]}, {list_, vp_[2], nullptr},
      {list_, vp_[0], vp_[0]},   // after itself
      {list_, vp_[1], vp_[0]},   // already in the list
      {list_, vp_[2], vp_[3]},   // after a viewport not in the list
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ztVPInsertAfter(c.list, c.vp, c.after), ZT_ERR_INVALID_ARG);
    if (c.vp != vp_[1]) {  // moving a member is the one valid move here
      EXPECT_EQ(ztVPMoveAfter(c.list, c.vp, c.after), ZT_ERR_INVALID_ARG);
    }
  }
  ExpectList({0, 1});
}

TEST_F(ViewPorts, MoveAfterReordersMembers) {
  AddFirst(3);
  EXPECT_EQ(ztVPMoveAfter(list_, vp_[0], vp_[2]), ZT_OK);
  ExpectList({1, 2, 0});
  EXPECT_EQ(ztVPMoveAfter(list_, vp_[0], vp_[1]), ZT_OK);
  ExpectList({1, 0, 2});
}

// ---- The stable sort ------------------------------------------------------------------------

struct SortCase {
  std::vector<float> orders;  // order values of viewports 0, 1, ... appended in turn
  int mode;
  std::vector<int> expected;  // the viewports in list order afterwards
};

TEST_F(ViewPorts, SortIsStable) {
  const SortCase cases[] = {
      {{2, 0, 1}, ZT_VP_SORT_ASCENDING, {1, 2, 0}},
      {{1, 1, 0}, ZT_VP_SORT_ASCENDING, {2, 0, 1}},
      {{3, 1, 1, 0}, ZT_VP_SORT_ASCENDING, {3, 1, 2, 0}},
      {{0, 1, 2, 3}, ZT_VP_SORT_ASCENDING, {0, 1, 2, 3}},
      {{0, 1, 1}, ZT_VP_SORT_DESCENDING, {1, 2, 0}},
      {{0, 2, 1, 2}, ZT_VP_SORT_DESCENDING, {1, 3, 2, 0}},
      {{2, 0, 1}, ZT_VP_SORT_NONE, {0, 1, 2}},
      {{2, 0, 1}, 9, {0, 1, 2}},  // an unknown mode finds nothing out of order
      {{2, NAN, 1}, ZT_VP_SORT_ASCENDING, {0, 1, 2}},  // unordered values never move
  };
  for (const SortCase& c : cases) {
    ztVPResetAllOrder(list_);
    for (int i = 0; i < kCount && list_->count > 0; ++i) ztVPSub(list_, list_->last);
    AddFirst(static_cast<int>(c.orders.size()));
    for (size_t i = 0; i < c.orders.size(); ++i) vp_[i]->order = c.orders[i];
    ztVPSort(list_, c.mode);
    SCOPED_TRACE(::testing::Message() << "mode " << c.mode << ", first order " << c.orders[0]);
    ExpectList(c.expected);
  }
}

// ---- Rectangles ------------------------------------------------------------------------------

TEST_F(ViewPorts, PercentFromPixels) {
  AddFirst(1);
  Place(0, 320, 240, 320, 240);
  ztVPUpDate(vp_[0], ZT_VP_PERCENT_FROM_PIXELS);
  EXPECT_FLOAT_EQ(vp_[0]->xPercent, 50.0f);
  EXPECT_FLOAT_EQ(vp_[0]->yPercent, 50.0f);
  EXPECT_FLOAT_EQ(vp_[0]->widthPercent, 50.0f);
  EXPECT_FLOAT_EQ(vp_[0]->heightPercent, 50.0f);
}

TEST_F(ViewPorts, PixelsFromPercentUseTheSinglePrecisionFactor) {
  // 0.01f lies below 0.01, so exact products come out one below after truncation.
  vp_[0]->xPercent = 25.0f;
  vp_[0]->yPercent = 10.0f;
  vp_[0]->widthPercent = 50.0f;
  vp_[0]->heightPercent = 12.5f;
  ztVPAdd(list_, vp_[0], ZT_VP_PIXELS_FROM_PERCENT);
  EXPECT_EQ(vp_[0]->x, 159);
  EXPECT_EQ(vp_[0]->y, 47);
  EXPECT_EQ(vp_[0]->width, 319);
  EXPECT_EQ(vp_[0]->height, 59);
  vp_[0]->widthPercent = 33.3f;
  ztVPUpDate(vp_[0], ZT_VP_PIXELS_FROM_PERCENT);
  EXPECT_EQ(vp_[0]->width, 213);  // 213.12 truncated
}

TEST_F(ViewPorts, UpDateAllFollowsEachOwnersMainSize) {
  AddFirst(2);
  ztSetWindowsMainCoord(list_, 1001, 2001);
  ztVPUpDateAll(list_, ZT_VP_PIXELS_FROM_PERCENT);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(vp_[i]->width, 1000) << i;  // 1001 * 100 * 0.01f = 1000.99998
    EXPECT_EQ(vp_[i]->height, 2000) << i;
  }
  Place(0, 1, 1, 1, 1);
  ztVPUpDateAll(list_, 0);  // mode 0 does nothing
  ztVPUpDate(vp_[3], ZT_VP_PIXELS_FROM_PERCENT);  // no owning list: nothing
  EXPECT_EQ(vp_[0]->width, 1);
  EXPECT_EQ(vp_[3]->width, 0);
}

TEST_F(ViewPorts, DegenerateSizesNeitherDivideByZeroNorOverflow) {
  AddFirst(1);
  ztSetWindowsMainCoord(list_, 0, 0);
  Place(0, 10, 10, 10, 10);
  vp_[0]->widthPercent = 30.0f;
  ztVPUpDate(vp_[0], ZT_VP_PERCENT_FROM_PIXELS);
  EXPECT_EQ(vp_[0]->widthPercent, 30.0f);  // kept, not infinite

  ztSetWindowsMainCoord(list_, INT_MAX, 480);
  vp_[0]->xPercent = 1e30f;
  vp_[0]->yPercent = -1e30f;
  vp_[0]->widthPercent = NAN;
  ztVPUpDate(vp_[0], ZT_VP_PIXELS_FROM_PERCENT);
  EXPECT_EQ(vp_[0]->x, INT_MAX);
  EXPECT_EQ(vp_[0]->y, INT_MIN);
  EXPECT_EQ(vp_[0]->width, 0);
}

// ---- Visibility ------------------------------------------------------------------------------

TEST_F(ViewPorts, VisibilityHelpers) {
  AddFirst(4);
  ztVPSetAllInvisibleExcept(list_, vp_[1], vp_[3], static_cast<ztViewPortD*>(nullptr));
  const int except[] = {0, 1, 0, 1};
  for (int i = 0; i < kCount; ++i) EXPECT_EQ(vp_[i]->visible, except[i]) << i;

  ztVPSetVisibleAlone(list_, vp_[2]);
  for (int i = 0; i < kCount; ++i) EXPECT_EQ(vp_[i]->visible, i == 2 ? 1 : 0) << i;
  ztVPSetVisibleAlone(list_, nullptr);  // nothing at all
  EXPECT_EQ(vp_[2]->visible, 1);

  ztVPSetAllInvisible(list_);
  for (int i = 0; i < kCount; ++i) EXPECT_EQ(vp_[i]->visible, 0) << i;
}

// ---- Point tests and the topmost choice ------------------------------------------------------

TEST_F(ViewPorts, PointInCountsBothEdges) {
  Place(0, 10, 20, 100, 50);
  struct Case {
    int x, y, inside;
  };
  const Case cases[] = {
      {10, 20, 1},  {110, 70, 1}, {60, 45, 1},  {111, 45, 0},
      {9, 45, 0},   {60, 71, 0},  {60, 19, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ztVPPointIn(vp_[0], c.x, c.y), c.inside) << c.x << ", " << c.y;
  EXPECT_EQ(ztVPPointIn(nullptr, 10, 20), 0);

  // The far edge is computed without overflowing.
  Place(1, INT_MAX - 5, 0, 100, INT_MAX);
  EXPECT_EQ(ztVPPointIn(vp_[1], INT_MAX, INT_MAX), 1);
  EXPECT_EQ(ztVPPointIn(vp_[1], INT_MAX - 6, 0), 0);
}

// Accepts only visible viewports.
int OnlyVisible(ztViewPortD* vp) { return vp->visible; }
// Accepts nothing.
int Nothing(ztViewPortD*) { return 0; }

TEST_F(ViewPorts, SelectPicksTheLargestOrderAndTheLaterOfEquals) {
  AddFirst(3);
  for (int i = 0; i < 3; ++i) Place(i, 0, 0, 100, 100);
  Place(2, 500, 500, 10, 10);  // elsewhere
  vp_[0]->order = vp_[1]->order = 1.0f;
  EXPECT_EQ(ztVPSelect(list_, 50, 50), vp_[1]);
  vp_[0]->order = 5.0f;
  vp_[1]->order = 3.0f;
  EXPECT_EQ(ztVPSelect(list_, 50, 50), vp_[0]);
  ztVPMoveAfter(list_, vp_[0], vp_[1]);
  EXPECT_EQ(ztVPSelect(list_, 50, 50), vp_[0]);
  EXPECT_EQ(ztVPSelect(list_, 300, 300), nullptr);
  EXPECT_EQ(ztVPSelect(nullptr, 50, 50), nullptr);

  vp_[0]->visible = 0;  // visibility is only consulted through a predicate
  EXPECT_EQ(ztVPSelect(list_, 50, 50), vp_[0]);
  EXPECT_EQ(ztVPSelectMatch(list_, 50, 50, OnlyVisible), vp_[1]);
  EXPECT_EQ(ztVPSelectMatch(list_, 50, 50, Nothing), nullptr);
  EXPECT_EQ(ztVPSelectMatch(list_, 50, 50, nullptr), nullptr);
}

TEST_F(ViewPorts, SelectCustomTakesTheFirstInListOrder) {
  AddFirst(3);
  for (int i = 0; i < 3; ++i) Place(i, 0, 0, 100, 100);
  vp_[2]->order = 9.0f;
  vp_[0]->visible = 0;
  EXPECT_EQ(ztVPSelectCustom(list_, 50, 50, OnlyVisible), vp_[1]);
  EXPECT_EQ(ztVPSelectCustom(list_, 500, 50, OnlyVisible), nullptr);
  EXPECT_EQ(ztVPSelectCustom(list_, 50, 50, nullptr), nullptr);
}

TEST_F(ViewPorts, GetCurrent) {
  list_->current = vp_[2];
  EXPECT_EQ(ztVPGetCurrent(list_), vp_[2]);
  EXPECT_EQ(ztVPGetCurrent(nullptr), nullptr);
}

}  // namespace
