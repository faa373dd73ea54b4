// The renderer's framing takes in each model where the frame draws it: the transforms of the
// nodes above it turned and scaled as well as moved (placed 3DS scenes carry all three).
#include "tools/orvex-render/scene_view.h"

#include <gtest/gtest.h>

namespace {

constexpr float kTolerance = 1e-4f;

ztTransformD Transform(ztVector3D translation, ztVector3D rotation, ztVector3D scale) {
  ztTransformD t{};
  t.translation = translation;
  t.rotation = rotation;
  t.scale = scale;
  return t;
}

TEST(SceneViewPlacement, ExtentFollowsMovesTurnsAndScalesOfEveryLevel) {
  struct Case {
    const char* name;
    ztTransformD object;
    ztTransformD model;
    ztVector3D min, max;  // where the model's box [-2, 2] x [-1, 1] x [0, 1] ends up
  };
  const ztVector3D one{1.0f, 1.0f, 1.0f};
  const Case cases[] = {
      {"moved only", Transform({10, 0, 0}, {0, 0, 0}, one), Transform({0, 5, 0}, {0, 0, 0}, one), {8, 4, 0}, {12, 6, 1}},
      {"scaled object", Transform({0, 0, 0}, {0, 0, 0}, {0.5f, 0.5f, 0.5f}), Transform({0, 0, 0}, {0, 0, 0}, one),
       {-1, -0.5f, 0}, {1, 0.5f, 0.5f}},
      {"quarter turn about z", Transform({0, 0, 0}, {0, 0, 90}, one), Transform({0, 0, 0}, {0, 0, 0}, one),
       {-1, -2, 0}, {1, 2, 1}},
      {"scaled inside a move", Transform({0, 0, 3}, {0, 0, 0}, {2, 2, 2}), Transform({1, 0, 0}, {0, 0, 0}, one),
       {-2, -2, 3}, {6, 2, 5}},
      {"turned about x, then scaled", Transform({0, 0, 0}, {90, 0, 0}, one), Transform({0, 0, 0}, {0, 0, 0}, {1, 1, 2}),
       {-2, -2, -1}, {2, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ztTransformD object = c.object;
    ztTransformD model = c.model;
    const orvex_render::Placement placed = orvex_render::Placed(orvex_render::Placed({}, &object), &model);
    orvex_render::SceneExtent extent;
    ztBoundsD box{};
    box.min = ztVector3D{-2, -1, 0};
    box.max = ztVector3D{2, 1, 1};
    orvex_render::AddBounds(&extent, box, placed);
    EXPECT_NEAR(extent.min.x, c.min.x, kTolerance);
    EXPECT_NEAR(extent.min.y, c.min.y, kTolerance);
    EXPECT_NEAR(extent.min.z, c.min.z, kTolerance);
    EXPECT_NEAR(extent.max.x, c.max.x, kTolerance);
    EXPECT_NEAR(extent.max.y, c.max.y, kTolerance);
    EXPECT_NEAR(extent.max.z, c.max.z, kTolerance);
  }
}

}  // namespace
