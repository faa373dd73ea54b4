// The default 3D scene on screen: one frame of the default grid, framed as orvex-render frames
// it, shows both materials, and matches the reference image tests/data/default_scene3d.png
// within a small per-pixel tolerance and a small count of differing pixels.
//
// To regenerate the reference after an intended change of the picture, run this test with
// ORVEX_REGENERATE_REFERENCES=1 in the environment: it then writes the frame as the new
// reference instead of comparing (see docs/testing.md).
#include "support/gl_fixture.h"
#include "tools/orvex-render/scene_view.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 240;                     // the reference's size
constexpr int kHeight = 180;
constexpr int kGrid = 5;                        // the tool's default grid: 1331 boxes
constexpr float kSpacing = 1.0f;                // the tool's spacing
constexpr int kChannelTolerance = 16;           // per channel, out of 255
constexpr int kMaxDifferingPixels = kWidth * kHeight / 100;  // 1 percent of the frame
constexpr int kRgb = 3;
constexpr const char* kReference = ORVEX_SOURCE_DIR "/tests/data/default_scene3d.png";
constexpr const char* kActual = "default_scene3d.actual.png";  // written beside the test on a mismatch

// True when the reference is to be rewritten instead of compared.
bool Regenerating() {
  const char* value = std::getenv("ORVEX_REGENERATE_REFERENCES");
  return value != nullptr && std::strcmp(value, "1") == 0;
}

// Writes RGB rows (bottom first) as an image file through the library; true on success.
bool SaveRgb(const char* path, const std::vector<uint8_t>& rgb) {
  ztImageD* image = ztCreateImage(kWidth, kHeight, ZT_IMAGE_FORMAT_RGB, ZT_IMAGE_NOT_IN_DATABASE);
  if (image == nullptr) return false;
  std::memcpy(image->pixels, rgb.data(), rgb.size());
  const int saved = ztSaveImageFile(path, image, nullptr);
  ztDelete(ZT_TYPE_IMAGE, image);
  return saved == ZT_OK;
}

// Loads an image file as RGB rows (bottom first); empty when it cannot be read or has
// another size.
std::vector<uint8_t> LoadRgb(const char* path) {
  ztCreateImageParamsD params;
  ztInitCreateImageParams(&params);
  params.fileName = path;
  params.addToDatabase = 0;
  ztImageD* image = ztCreateImageXt(&params);
  std::vector<uint8_t> rgb;
  if (image == nullptr) return rgb;
  if (image->width == kWidth && image->height == kHeight &&
      (image->format == ZT_IMAGE_FORMAT_RGB || ztConvertImage(image, ZT_IMAGE_FORMAT_RGB) == ZT_OK)) {
    rgb.assign(image->pixels, image->pixels + kWidth * kHeight * kRgb);
  }
  ztDelete(ZT_TYPE_IMAGE, image);
  return rgb;
}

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
    glFinish();
    std::vector<uint8_t> rgb(static_cast<size_t>(kWidth) * kHeight * kRgb);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    return rgb;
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
  const std::vector<uint8_t> rgb = RenderFrame();
  if (Regenerating()) {
    std::filesystem::create_directories(std::filesystem::path(kReference).parent_path());
    ASSERT_TRUE(SaveRgb(kReference, rgb)) << "could not write " << kReference;
    GTEST_SKIP() << "wrote the reference " << kReference;
  }
  const std::vector<uint8_t> reference = LoadRgb(kReference);
  ASSERT_FALSE(reference.empty()) << "cannot read a " << kWidth << "x" << kHeight << " reference " << kReference
                                  << "; run with ORVEX_REGENERATE_REFERENCES=1 to write it";
  int differing = 0;
  int largest = 0;
  for (size_t i = 0; i < rgb.size(); i += kRgb) {
    int worst = 0;
    for (int c = 0; c < kRgb; ++c) worst = std::max(worst, std::abs(rgb[i + c] - reference[i + c]));
    largest = std::max(largest, worst);
    if (worst > kChannelTolerance) ++differing;
  }
  if (differing > kMaxDifferingPixels) SaveRgb(kActual, rgb);
  EXPECT_LE(differing, kMaxDifferingPixels)
      << differing << " pixels differ by more than " << kChannelTolerance << " (largest difference " << largest
      << "); the frame was written to " << std::filesystem::absolute(kActual).string();
}

}  // namespace
