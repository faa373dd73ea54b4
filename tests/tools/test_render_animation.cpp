// orvex-render's animations: the options --frames, --fps and --orbit with their refusals, the
// numbered file names, and the built tool writing numbered frames and one animated GIF whose
// frames are read back through giflib: the count, the delay, the loop, the first frame at time
// 0 and a camera turn that changes the picture.
#include "tools/orvex-render/gif_output.h"
#include "tools/orvex-render/render_options.h"

#include "Orvex.h"
#include "tools/tool_run.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using orvex_render::RenderOptions;

bool Parse(std::vector<std::string> args, RenderOptions* options, std::string* error) {
  std::vector<const char*> argv{"orvex-render"};
  for (const std::string& a : args) argv.push_back(a.c_str());
  return orvex_render::ParseRenderOptions(static_cast<int>(argv.size()), argv.data(), options, error);
}

TEST(RenderAnimationOptions, AcceptedAndRefused) {
  RenderOptions options;
  std::string error;
  ASSERT_TRUE(Parse({}, &options, &error));
  EXPECT_EQ(options.frames, 1);
  EXPECT_FALSE(options.framesGiven);
  EXPECT_EQ(options.fps, 24.0f);
  EXPECT_EQ(options.orbit, 0.0f);

  options = RenderOptions();
  ASSERT_TRUE(Parse({"--frames", "24", "--fps=12.5", "--orbit", "-90", "-o", "spin.GIF"}, &options, &error)) << error;
  EXPECT_EQ(options.frames, 24);
  EXPECT_TRUE(options.framesGiven);
  EXPECT_EQ(options.fps, 12.5f);
  EXPECT_EQ(options.orbit, -90.0f);
  EXPECT_TRUE(orvex_render::IsGifOutput(options.output));

  struct Refused {
    std::vector<std::string> args;
    const char* reason;
  };
  const Refused cases[] = {
      {{"--frames", "0"}, "bad frame count 0"},
      {{"--frames", "10001"}, "bad frame count 10001"},
      {{"--frames", "2.5"}, "bad frame count 2.5"},
      {{"--frames"}, "--frames needs a value"},
      {{"--frames", "2", "--fps", "0"}, "bad frame rate 0"},
      {{"--frames", "2", "--fps", "-3"}, "bad frame rate -3"},
      {{"--frames", "2", "--fps", "nan"}, "bad frame rate nan"},
      {{"--frames", "2", "--fps", "1001"}, "bad frame rate 1001"},
      {{"--frames", "2", "--fps", "12fps"}, "bad frame rate 12fps"},
      {{"--frames", "2", "--orbit", "36001"}, "bad orbit 36001"},
      {{"--frames", "2", "--orbit", "inf"}, "bad orbit inf"},
      {{"--fps", "12"}, "--fps applies to animations: give --frames N too"},
      {{"--orbit", "90"}, "--orbit applies to animations"},
  };
  for (const Refused& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    RenderOptions refused;
    EXPECT_FALSE(Parse(c.args, &refused, &error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

TEST(RenderAnimationOptions, FrameFilesAreNumberedBeforeTheExtension) {
  using orvex_render::FrameFileName;
  EXPECT_EQ(FrameFileName("spin.png", 0, 24), "spin-0001.png");
  EXPECT_EQ(FrameFileName("out/a.b/spin.jpg", 23, 24), "out/a.b/spin-0024.jpg");
  EXPECT_EQ(FrameFileName("a.b/frame", 4, 9), "a.b/frame-0005");
  EXPECT_EQ(FrameFileName("x.png", 9999, 10000), "x-10000.png");
  EXPECT_EQ(FrameFileName("x.png", 41, 10000), "x-00042.png");
  EXPECT_EQ(orvex_render::GifFrameDelay(24), 4);
  EXPECT_EQ(orvex_render::GifFrameDelay(1000), 1);  // no GIF frame is shorter
  EXPECT_EQ(orvex_render::GifFrameDelay(0.5f), 200);
}

// One GIF read back: its frames as RGB rows from the top, and each frame's delay.
struct ReadGif {
  int width = 0;
  int height = 0;
  std::vector<std::vector<uint8_t>> frames;
  std::vector<int> delays;
  bool loops = false;
};

ReadGif Decode(const fs::path& path) {
  ReadGif out;
  int code = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &code);
  if (gif == nullptr) return out;
  if (DGifSlurp(gif) == GIF_OK) {
    out.width = gif->SWidth;
    out.height = gif->SHeight;
    for (int i = 0; i < gif->ImageCount; ++i) {
      const SavedImage& image = gif->SavedImages[i];
      const ColorMapObject* map = image.ImageDesc.ColorMap != nullptr ? image.ImageDesc.ColorMap : gif->SColorMap;
      std::vector<uint8_t> rgb;
      for (int p = 0; p < out.width * out.height; ++p) {
        const GifColorType c = map->Colors[image.RasterBits[p]];
        rgb.insert(rgb.end(), {c.Red, c.Green, c.Blue});
      }
      out.frames.push_back(rgb);
      GraphicsControlBlock control;
      out.delays.push_back(DGifSavedExtensionToGCB(gif, i, &control) == GIF_OK ? control.DelayTime : -1);
      for (int e = 0; e < image.ExtensionBlockCount; ++e) {
        const ExtensionBlock& block = image.ExtensionBlocks[e];
        if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
            std::string(reinterpret_cast<const char*>(block.Bytes), 11) == "NETSCAPE2.0") {
          out.loops = true;
        }
      }
    }
  }
  DGifCloseFile(gif, &code);
  return out;
}

// Share of the bytes of two pictures that differ by more than a small amount.
double DifferingShare(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  if (a.size() != b.size() || a.empty()) return 1.0;
  size_t differing = 0;
  for (size_t i = 0; i < a.size(); ++i) differing += std::abs(a[i] - b[i]) > 24 ? 1 : 0;
  return static_cast<double>(differing) / static_cast<double>(a.size());
}

class RenderAnimationTool : public ::testing::Test {
 protected:
  void SetUp() override {
    tool_ = tool_run::ToolPath("orvex-render");
    if (tool_.empty()) GTEST_SKIP() << "orvex-render was not built (ORVEX_BUILD_TOOLS=OFF)";
    dir_ = fs::temp_directory_path() / ("orvex-render-animation-" + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    if (!dir_.empty()) fs::remove_all(dir_, ec);
  }
  tool_run::ToolRun Run(const std::vector<std::string>& args) { return tool_run::Run(tool_, args, dir_); }

  fs::path tool_;
  fs::path dir_;
};

TEST_F(RenderAnimationTool, NumberedFramesArePrintedInOrder) {
  const fs::path output = dir_ / "frame.png";
  const tool_run::ToolRun run = Run({"--grid", "1", "--size", "48x32", "--frames", "3", "--output", output.string()});
  ASSERT_EQ(run.status, 0) << run.err;
  std::string expected;
  for (const char* name : {"frame-0001.png", "frame-0002.png", "frame-0003.png"}) {
    EXPECT_TRUE(fs::exists(dir_ / name)) << name;
    expected += fs::absolute(dir_ / name).string() + "\n";
  }
  EXPECT_EQ(run.out, expected);
  EXPECT_FALSE(fs::exists(output));
}

TEST_F(RenderAnimationTool, OrbitGifTurnsTheCameraFromTheStillPicture) {
  const fs::path still = dir_ / "still.gif";
  const fs::path spin = dir_ / "spin.gif";
  ASSERT_EQ(Run({"--grid", "1", "--size", "64x48", "--output", still.string()}).status, 0);
  const tool_run::ToolRun run =
      Run({"--grid", "1", "--size", "64x48", "--frames", "6", "--fps", "10", "--orbit", "60", "-o", spin.string()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, fs::absolute(spin).string() + "\n");

  const ReadGif one = Decode(still);
  ASSERT_EQ(one.frames.size(), 1u);
  const ReadGif gif = Decode(spin);
  ASSERT_EQ(gif.frames.size(), 6u);
  EXPECT_EQ(gif.width, 64);
  EXPECT_EQ(gif.height, 48);
  EXPECT_TRUE(gif.loops);
  for (int delay : gif.delays) EXPECT_EQ(delay, 10);
  // The first frame is the scene at time 0, as the still picture shows it; each later one has
  // turned further.
  EXPECT_LT(DifferingShare(gif.frames[0], one.frames[0]), 0.01);
  for (size_t i = 1; i < gif.frames.size(); ++i) {
    EXPECT_GT(DifferingShare(gif.frames[i], gif.frames[i - 1]), 0.05) << "frame " << i;  // about 0.1
  }
  // A turn of 360 degrees ends where it began (but for edge pixels of touching boxes, which the
  // last bit of the eye's position flips).
  const fs::path round = dir_ / "round.gif";
  ASSERT_EQ(Run({"--grid", "1", "--size", "64x48", "--frames", "5", "--orbit", "360", "-o", round.string()}).status, 0);
  const ReadGif full = Decode(round);
  ASSERT_EQ(full.frames.size(), 5u);
  EXPECT_LT(DifferingShare(full.frames[4], full.frames[0]), 0.04);
  EXPECT_GT(DifferingShare(full.frames[2], full.frames[0]), 0.05);
}

TEST_F(RenderAnimationTool, AGifThatCannotBeWrittenFailsWithOneLine) {
  const fs::path output = dir_ / "missing" / "spin.gif";
  const tool_run::ToolRun run = Run({"--grid", "1", "--size", "16x16", "--frames", "2", "-o", output.string()});
  EXPECT_NE(run.status, 0);
  EXPECT_NE(run.err.find("cannot write " + output.string()), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
}

}  // namespace
