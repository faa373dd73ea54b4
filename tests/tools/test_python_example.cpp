// examples/python/render_3ds.py, the Python host that reaches the library through ctypes alone:
// run by python3 on a 3DS scene the test writes, it saves an opaque PNG of the requested size
// that shows the whole box with the colours of its sides, prints the picture's path and nothing
// else; a missing scene, a file that is not a 3DS scene and a library that cannot be loaded
// each end it with one line on stderr and exit status 1.
//
// Skipped where there is no python3, and in the sanitizer build (its library needs the
// sanitizer runtime loaded before the host starts, which a plain python3 does not do).
#include "Orvex.h"
#include "support/mesa_pin.h"
#include "tools/tool_run.h"
#include "tools/tool_scenes.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using tool_run::ToolRun;

constexpr const char* kScript = ORVEX_SOURCE_DIR "/examples/python/render_3ds.py";
constexpr const char* kLibrary = ORVEX_SHARED_LIBRARY;
constexpr int kWidth = 96;
constexpr int kHeight = 72;

class PythonExampleTest : public ::testing::Test {
 protected:
  void SetUp() override {
#if defined(ORVEX_TEST_UNDER_ASAN)
    GTEST_SKIP() << "the sanitizer build's libOrvex.so cannot be loaded by a plain python3; the normal build runs this";
#endif
    if (std::system("command -v python3 >/dev/null 2>&1") != 0) GTEST_SKIP() << "python3 is not installed";
    dir_ = fs::temp_directory_path() / ("orvex-python-test-" + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    if (!dir_.empty()) fs::remove_all(dir_, ec);
  }

  // Runs the script with arguments and the library named by ORVEX_LIBRARY.
  ToolRun RunScript(const std::vector<std::string>& args, const std::string& library = kLibrary) {
    std::vector<std::string> all{kScript};
    all.insert(all.end(), args.begin(), args.end());
    return tool_run::Run("python3", all, dir_, "ORVEX_LIBRARY=" + tool_run::Quoted(library));
  }

  fs::path dir_;
};

// Loads a picture the script wrote; null when it cannot be read.
ztImageD* LoadPicture(const fs::path& path) {
  ztCreateImageParamsD params;
  ztInitCreateImageParams(&params);
  params.fileName = path.c_str();
  params.addToDatabase = 0;
  return ztCreateImageXt(&params);
}

TEST_F(PythonExampleTest, RendersTheSceneFileToAnOpaquePng) {
  const fs::path scene = dir_ / "sided box.3ds";  // a space: the path goes through as one argument
  const fs::path output = dir_ / "box.png";
  tool_scenes::WriteFile(scene, tool_scenes::SidedBoxScene());
  const ToolRun run = RunScript({scene.string(), output.string(), "--size", "96x72"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, fs::absolute(output).string() + "\n");
  EXPECT_TRUE(run.err.empty()) << run.err;

  ztImageD* image = LoadPicture(output);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->width, kWidth);
  EXPECT_EQ(image->height, kHeight);
  EXPECT_EQ(image->format, ZT_IMAGE_FORMAT_RGB) << "saved without the clear colour's alpha";
  // The box: pixels unlike the background (the corner), none of them on the picture's edge,
  // and its top (green) and front (blue) sides, which the view from above and the front sees,
  // each in its material's colour.
  const int bpp = image->bytesPerPixel;
  const uint8_t* background = image->pixels;
  int boxPixels = 0;
  int edgePixels = 0;
  int green = 0;
  int blue = 0;
  constexpr int kDominance = 60;  // a side's own channel is this much above the other two
  for (int y = 0; y < image->height; ++y) {
    for (int x = 0; x < image->width; ++x) {
      const uint8_t* p = image->pixels + (static_cast<size_t>(y) * image->width + x) * bpp;
      if (std::memcmp(p, background, 3) == 0) continue;
      ++boxPixels;
      if (x == 0 || y == 0 || x == image->width - 1 || y == image->height - 1) ++edgePixels;
      if (p[1] > p[0] + kDominance && p[1] > p[2] + kDominance) ++green;
      if (p[2] > p[0] + kDominance && p[2] > p[1] + kDominance) ++blue;
    }
  }
  EXPECT_GE(boxPixels, kWidth * kHeight / 10) << "the box fills a good part of the picture";
  EXPECT_EQ(edgePixels, 0) << "the whole box is in the picture";
  EXPECT_GE(green, kWidth * kHeight / 40) << "the green top";
  EXPECT_GE(blue, kWidth * kHeight / 40) << "the blue front";
  ztDelete(ZT_TYPE_IMAGE, image);
}

TEST_F(PythonExampleTest, EachFailureEndsWithOneLineAndStatusOne) {
  const fs::path notScene = dir_ / "not.3ds";
  tool_scenes::WriteFile(notScene, {'n', 'o', 't', ' ', 'a', ' ', 's', 'c', 'e', 'n', 'e'});
  const fs::path box = dir_ / "box.3ds";
  tool_scenes::WriteFile(box, tool_scenes::BoxScene());
  const struct {
    std::vector<std::string> args;
    std::string library;
    std::string reason;
  } cases[] = {
      {{(dir_ / "missing.3ds").string(), (dir_ / "a.png").string()}, kLibrary, "no such file"},
      {{notScene.string(), (dir_ / "b.png").string()}, kLibrary, "as a 3DS scene"},
      {{box.string(), (dir_ / "c.png").string()}, (dir_ / "libNothing.so").string(), "cannot load libOrvex"},
      {{box.string(), (dir_ / "no folder" / "d.png").string()}, kLibrary, "cannot write"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    const ToolRun run = RunScript(c.args, c.library);
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.out.empty()) << run.out;
    EXPECT_EQ(run.err.rfind("render_3ds.py: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
  }
}

}  // namespace
