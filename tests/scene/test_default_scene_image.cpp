// The default 3D scene on screen: one frame of the default grid, framed as orvex-render frames
// it, shows both materials, and matches the reference image tests/data/default_scene3d.png
// within a small per-pixel tolerance and a small count of differing pixels.
//
// To regenerate the reference after an intended change of the picture, run this test with
// ORVEX_REGENERATE_REFERENCES=1 in the environment: it then writes the frame as the new
// reference instead of comparing (see docs/testing.md).
#include "support/gl_fixture.h"
#include "support/reference_image.h"
#include "tools/orvex-render/scene_view.h"

#include <cstdlib>
#include <vector>

namespace {

constexpr int kWidth = 240;                     // the reference's size
constexpr int kHeight = 180;
constexpr int kGrid = 5;                        // the tool's default grid: 1331 boxes
constexpr float kSpacing = 1.0f;                // the tool's spacing
constexpr int kRgb = 3;
constexpr const char* kReference = ORVEX_SOURCE_DIR "/tests/data/default_scene3d.png";
constexpr const char* kActual = "default_scene3d.actual.png";  // written beside the test on a mismatch

class DefaultSceneImageTest : public orvex::test::GLTest {
 protected:
  DefaultSceneImageTest() : GLTest(kWidth, kHeight) {}

  // Builds the default scene, frames it, draws one frame and reads it back as RGB rows.
  std::vector<uint8_t> RenderFrame() {
    ztSetWindowsMainCoord(&engine_->viewports, kWidth, kHeight);
    ztDefaultSceneResD r;
    EXPECT_EQ(ztCreateDefaultScene3D(engine_, kGrid, kSpacing, 0, &r), ZT_OK);
    orvex_render::FillWindowWithViewports(&engine_->viewports, kWidth, kHeight);
    orvex_render::FrameWorld(r.world, r.camera, static_cast<float>(kWidth) / kHeight);
    ztRender(engine_, 0);
    return orvex::test::ReadFrameRgb(kWidth, kHeight);
  }
};

TEST_F(DefaultSceneImageTest, ShowsBothMaterials) {
  ASSERT_NE(engine_, nullptr);
  const std::vector<uint8_t> rgb = RenderFrame();
  int blue = 0;   // the first material: clearly more blue than red
  int grey = 0;   // the second material, lit: neutral and not black
  constexpr int kBlueMargin = 60;
  constexpr int kNeutral = 12;
  constexpr int kLit = 60;
  for (size_t i = 0; i < rgb.size(); i += kRgb) {
    const int r = rgb[i], g = rgb[i + 1], b = rgb[i + 2];
    if (b - r > kBlueMargin) ++blue;
    if (r > kLit && std::abs(r - g) < kNeutral && std::abs(g - b) < kNeutral) ++grey;
  }
  const int pixels = kWidth * kHeight;
  EXPECT_GT(blue, pixels / 100) << "blue pixels";
  EXPECT_GT(grey, pixels / 20) << "grey pixels";
}

TEST_F(DefaultSceneImageTest, MatchesTheReferenceImage) {
  ASSERT_NE(engine_, nullptr);
  orvex::test::ExpectMatchesReference(kReference, kActual, kWidth, kHeight, RenderFrame(),
                                      orvex::test::ReferenceMaxDifferingPixels(kWidth, kHeight));
}

}  // namespace
