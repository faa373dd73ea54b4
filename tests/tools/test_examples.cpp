// The example hosts of examples/, run headless from the build tree as a user runs them: each
// writes what it says it draws (checked by simple properties of its pictures: sizes, colours
// in the right places, frames that change) or prints what it picked, and ends a failure with
// one line on stderr and a non-zero status.
#include "Orvex.h"
#include "tools/tool_run.h"
#include "tools/tool_scenes.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using tool_run::ToolRun;

// An RGB picture read back from a PNG an example wrote, rows from the top.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;  // bottom row first, as the library stores images

  const uint8_t* At(int x, int yFromTop) const {
    return &rgb[(static_cast<size_t>(height - 1 - yFromTop) * width + x) * 3];
  }
  // Pixels of the rectangle (x0, y0 from the top, x1, y1 exclusive) that pass the test.
  template <typename Test>
  int Count(int x0, int y0, int x1, int y1, Test test) const {
    int n = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) n += test(At(x, y)) ? 1 : 0;
    }
    return n;
  }
  int CountAll(bool (*test)(const uint8_t*)) const { return Count(0, 0, width, height, test); }
};

// The picture in the file; width 0 when it cannot be read.
Picture Read(const fs::path& file) {
  Picture picture;
  ztCreateImageParamsD params;
  ztInitCreateImageParams(&params);
  const std::string name = file.string();  // a path's own c_str() is wide on Windows
  params.fileName = name.c_str();
  params.addToDatabase = 0;
  ztImageD* image = ztCreateImageXt(&params);
  if (image != nullptr && ztConvertImage(image, ZT_IMAGE_FORMAT_RGB) == ZT_OK) {
    picture.width = image->width;
    picture.height = image->height;
    const uint8_t* bytes = static_cast<const uint8_t*>(image->pixels);
    picture.rgb.assign(bytes, bytes + static_cast<size_t>(image->width) * image->height * 3);
  }
  if (image != nullptr) ztDelete(ZT_TYPE_IMAGE, image);
  return picture;
}

bool Lit(const uint8_t* p) { return p[0] + p[1] + p[2] > 60; }
bool Bright(const uint8_t* p) { return p[0] > 200 && p[1] > 200 && p[2] > 200; }
bool Bluish(const uint8_t* p) { return p[2] > 100 && p[2] > p[0] + 40; }
bool Greyish(const uint8_t* p) { return p[0] > 80 && p[0] + 20 > p[2] && p[2] + 20 > p[0]; }

// Pixels of rows y0 to y1 (from the top, y1 exclusive) where two pictures of one size differ
// by more than a little in a channel.
int DifferingPixels(const Picture& a, const Picture& b, int y0, int y1) {
  int n = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = 0; x < a.width; ++x) {
      const uint8_t* p = a.At(x, y);
      const uint8_t* q = b.At(x, y);
      n += std::abs(p[0] - q[0]) > 24 || std::abs(p[1] - q[1]) > 24 || std::abs(p[2] - q[2]) > 24 ? 1 : 0;
    }
  }
  return n;
}

class ExamplesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (ExamplePath("first_frame").empty()) GTEST_SKIP() << "the examples were not built (ORVEX_BUILD_TOOLS=OFF)";
    dir_ = fs::temp_directory_path() / ("orvex-examples-test-" + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    if (!dir_.empty()) fs::remove_all(dir_, ec);
  }

  // The example of that name in the build tree's top folder, or empty when it was not built.
  static fs::path ExamplePath(const std::string& name) { return tool_run::BuiltProgram(name); }

  // Runs the example in the scratch folder.
  ToolRun RunExample(const std::string& name, const std::vector<std::string>& args) {
    const fs::path example = ExamplePath(name);
    if (example.empty()) {
      ADD_FAILURE() << name << " was not built beside the tests";
      return {};
    }
    return tool_run::Run(example, args, dir_);
  }

  // Expects a failed run that said why in one line.
  static void ExpectOneLineFailure(const ToolRun& run, const std::string& says) {
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.err.find(says), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
  }

  fs::path dir_;
};

TEST_F(ExamplesTest, FirstFrameSavesTheDefaultSceneInBothMaterials) {
  const fs::path output = dir_ / "frame.png";
  const ToolRun run = RunExample("first_frame", {output.string()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, output.string() + "\n");
  const Picture picture = Read(output);
  ASSERT_EQ(picture.width, 320);
  ASSERT_EQ(picture.height, 240);
  const int pixels = picture.width * picture.height;
  // The boxes fill the middle of an opaque black background, some blue, some white.
  EXPECT_GT(picture.CountAll(Lit), pixels / 10);
  EXPECT_LT(picture.CountAll(Lit), pixels * 4 / 5);
  EXPECT_EQ(picture.Count(0, 0, 8, 8, Lit), 0);
  EXPECT_GT(picture.CountAll(Bluish), pixels / 50);
  EXPECT_GT(picture.CountAll(Greyish), pixels / 50);

  ExpectOneLineFailure(RunExample("first_frame", {(dir_ / "no such folder" / "frame.png").string()}),
                       "cannot write");
}

TEST_F(ExamplesTest, Load3dsShowsTheFileGivenOnTheCommandLine) {
  const fs::path scene = dir_ / "sided box.3ds";
  const fs::path output = dir_ / "box.png";
  tool_scenes::WriteFile(scene, tool_scenes::SidedBoxScene());
  const ToolRun run = RunExample("load_3ds", {scene.string(), output.string()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, output.string() + "\n");
  const Picture picture = Read(output);
  ASSERT_EQ(picture.width, 320);
  ASSERT_EQ(picture.height, 240);
  // The box, far from the origin, is framed: it covers the middle, with background at the
  // corners, and shows its top (green) and front (blue) sides in their materials' colours.
  EXPECT_TRUE(Lit(picture.At(160, 120)));
  EXPECT_EQ(picture.Count(0, 0, 4, 4, Lit) + picture.Count(316, 236, 320, 240, Lit), 0);
  const int pixels = picture.width * picture.height;
  EXPECT_GT(picture.CountAll([](const uint8_t* p) { return p[1] > p[0] + 60 && p[1] > p[2] + 60; }), pixels / 40);
  EXPECT_GT(picture.CountAll([](const uint8_t* p) { return p[2] > p[0] + 60 && p[2] > p[1] + 60; }), pixels / 40);

  const fs::path notScene = dir_ / "not a scene.3ds";
  tool_scenes::WriteFile(notScene, {'h', 'e', 'l', 'l', 'o'});
  ExpectOneLineFailure(RunExample("load_3ds", {notScene.string(), output.string()}), "is not a 3DS scene");
  ExpectOneLineFailure(RunExample("load_3ds", {(dir_ / "missing.3ds").string()}), "cannot open");
  ExpectOneLineFailure(RunExample("load_3ds", {}), "usage: load_3ds SCENE.3ds");
}

TEST_F(ExamplesTest, PickModelNamesTheModelUnderEachPixel) {
  ToolRun run = RunExample("pick_model", {});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "pixel (50, 100): left\n"
            "pixel (150, 100): middle\n"
            "pixel (250, 100): right\n"
            "pixel (2, 2): nothing\n");
  run = RunExample("pick_model", {"230", "95"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "pixel (230, 95): right\n");
  ExpectOneLineFailure(RunExample("pick_model", {"12"}), "usage: pick_model [X Y]");
  ExpectOneLineFailure(RunExample("pick_model", {"12", "4x"}), "usage: pick_model [X Y]");
}

TEST_F(ExamplesTest, OverlayTextWritesItsTextInTheBannerOverTheScene) {
  const fs::path withText = dir_ / "text.png";
  const fs::path withoutText = dir_ / "blank.png";
  ToolRun run = RunExample("overlay_text", {withText.string()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, withText.string() + "\n");
  run = RunExample("overlay_text", {withoutText.string(), ""});
  ASSERT_EQ(run.status, 0) << run.err;
  const Picture text = Read(withText);
  const Picture blank = Read(withoutText);
  ASSERT_EQ(text.width, 320);
  ASSERT_EQ(text.height, 240);
  ASSERT_EQ(blank.width, 320);
  ASSERT_EQ(blank.height, 240);
  // The banner, the top 40 rows, is plain dark blue without text; the text puts white glyphs
  // in its middle; under the banner both pictures show the same lit scene.
  EXPECT_EQ(blank.Count(0, 0, 320, 40, [](const uint8_t* p) { return p[0] < 60 && p[1] < 80 && p[2] > 100; }),
            320 * 40);
  EXPECT_GT(text.Count(0, 0, 320, 40, Bright), 200);
  EXPECT_EQ(text.Count(0, 0, 40, 40, Bright) + text.Count(280, 0, 320, 40, Bright), 0);
  EXPECT_GT(DifferingPixels(text, blank, 0, 40), 200);
  EXPECT_EQ(DifferingPixels(text, blank, 40, 240), 0);
  EXPECT_GT(text.Count(0, 40, 320, 240, Lit), 320 * 200 / 10);
}

TEST_F(ExamplesTest, ParticlesAnimationWritesFramesOfTheMovingBoxAndItsSmoke) {
  const ToolRun run = RunExample("particles_animation", {(dir_ / "smoke").string()});
  ASSERT_EQ(run.status, 0) << run.err;
  std::string listed;
  std::vector<Picture> frames;
  for (int i = 1; i <= 4; ++i) {
    const fs::path file = dir_ / ("smoke-" + std::to_string(i) + ".png");
    listed += file.string() + "\n";
    frames.push_back(Read(file));
    ASSERT_EQ(frames.back().width, 320) << file;
    ASSERT_EQ(frames.back().height, 240) << file;
  }
  EXPECT_EQ(run.out, listed);
  // Above the grid only the box and the smoke are drawn; both move from frame to frame.
  for (size_t i = 0; i < frames.size(); ++i) {
    EXPECT_GT(frames[i].Count(0, 0, 320, 110, Lit), 300) << "frame " << i + 1;
    if (i > 0) {
      EXPECT_GT(DifferingPixels(frames[i - 1], frames[i], 0, 240), 500) << "frames " << i << " and " << i + 1;
    }
  }
  ExpectOneLineFailure(RunExample("particles_animation", {(dir_ / "no such folder" / "smoke").string()}),
                       "cannot write");
}

}  // namespace
