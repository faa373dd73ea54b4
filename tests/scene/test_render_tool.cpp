// orvex-render, the command-line renderer: its argument parser (defaults, the accepted forms,
// the scene file and the views, every refusal with its reason), and the built tool itself:
// --help, a written PNG of the requested size, a 3DS scene written by the test rendered whole
// from every view, and one line on stderr with a non-zero exit for a bad option, a bad size,
// an unwritable path and a scene file that is missing, a folder or not a 3DS scene.
#include "tools/orvex-render/render_options.h"

#include "Orvex.h"
#include "support/tds_writer.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using orvex_render::ParseRenderOptions;
using orvex_render::RenderOptions;
using orvex_render::ViewKind;

// ---- The parser ---------------------------------------------------------------------------

// Parses a command line given without the program name.
bool Parse(std::vector<std::string> args, RenderOptions* options, std::string* error) {
  std::vector<const char*> argv{"orvex-render"};
  for (const std::string& a : args) argv.push_back(a.c_str());
  return ParseRenderOptions(static_cast<int>(argv.size()), argv.data(), options, error);
}

TEST(RenderOptionsTest, DefaultsWithoutArguments) {
  RenderOptions options;
  std::string error;
  ASSERT_TRUE(Parse({}, &options, &error));
  EXPECT_EQ(options.output, "orvex.png");
  EXPECT_EQ(options.width, 800);
  EXPECT_EQ(options.height, 600);
  EXPECT_EQ(options.grid, 5);
  EXPECT_FALSE(options.help);
  EXPECT_FALSE(options.sceneCamera);
  EXPECT_TRUE(options.sceneFile.empty());
  EXPECT_EQ(options.view, ViewKind::kIso);
  EXPECT_FALSE(options.yUp);
}

struct SceneFileCase {
  std::vector<std::string> args;
  std::string sceneFile;
  ViewKind view;
  bool yUp;
};

TEST(RenderOptionsTest, SceneFileAndView) {
  const SceneFileCase cases[] = {
      {{"scene.3ds"}, "scene.3ds", ViewKind::kIso, false},
      {{"--size", "10x10", "a b.3DS", "-o", "x.png"}, "a b.3DS", ViewKind::kIso, false},
      {{"s.3ds", "--view", "front"}, "s.3ds", ViewKind::kFront, false},
      {{"--view=side", "s.3ds"}, "s.3ds", ViewKind::kSide, false},
      {{"--view", "top", "--y-up", "s.3ds"}, "s.3ds", ViewKind::kTop, true},
      {{"--view", "top", "--view", "iso"}, "", ViewKind::kIso, false},
      {{"--", "-odd.3ds"}, "-odd.3ds", ViewKind::kIso, false},
      {{"-"}, "-", ViewKind::kIso, false},
      {{"--grid", "2", "--view", "side"}, "", ViewKind::kSide, false},
  };
  for (const SceneFileCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    RenderOptions options;
    std::string error;
    ASSERT_TRUE(Parse(c.args, &options, &error)) << error;
    EXPECT_EQ(options.sceneFile, c.sceneFile);
    EXPECT_EQ(options.view, c.view);
    EXPECT_EQ(options.yUp, c.yUp);
  }
}

struct AcceptedCase {
  std::vector<std::string> args;
  std::string output;
  int width, height, grid;
  bool help, sceneCamera;
};

TEST(RenderOptionsTest, AcceptedForms) {
  const AcceptedCase cases[] = {
      {{"--output", "a.png"}, "a.png", 800, 600, 5, false, false},
      {{"--output=b.png"}, "b.png", 800, 600, 5, false, false},
      {{"-o", "c.png", "--size", "320x240"}, "c.png", 320, 240, 5, false, false},
      {{"--size=1X1"}, "orvex.png", 1, 1, 5, false, false},
      {{"--size", "8192x8192"}, "orvex.png", 8192, 8192, 5, false, false},
      {{"--grid", "0"}, "orvex.png", 800, 600, 0, false, false},
      {{"--grid=20", "--scene-camera"}, "orvex.png", 800, 600, 20, false, true},
      {{"--grid", "2", "--grid", "3"}, "orvex.png", 800, 600, 3, false, false},
      {{"--help"}, "orvex.png", 800, 600, 5, true, false},
      {{"-h", "--grid", "1"}, "orvex.png", 800, 600, 1, true, false},
  };
  for (const AcceptedCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    RenderOptions options;
    std::string error;
    ASSERT_TRUE(Parse(c.args, &options, &error)) << error;
    EXPECT_EQ(options.output, c.output);
    EXPECT_EQ(options.width, c.width);
    EXPECT_EQ(options.height, c.height);
    EXPECT_EQ(options.grid, c.grid);
    EXPECT_EQ(options.help, c.help);
    EXPECT_EQ(options.sceneCamera, c.sceneCamera);
  }
}

struct RefusedCase {
  std::vector<std::string> args;
  std::string reason;  // part of the error line
};

TEST(RenderOptionsTest, RefusalsSayWhy) {
  const RefusedCase cases[] = {
      {{"--bogus"}, "unknown option --bogus"},
      {{"-x"}, "unknown option -x"},
      {{"a.3ds", "b.3ds"}, "unexpected argument b.3ds (one scene file only"},
      {{""}, "empty scene file name"},
      {{"a.3ds", "--grid", "2"}, "--grid applies to the default scene only"},
      {{"--view"}, "--view needs a value"},
      {{"--view", "diagonal"}, "bad view diagonal"},
      {{"--view=Front"}, "bad view Front"},
      {{"--y-up=1"}, "--y-up takes no value"},
      {{"--output"}, "--output needs a value"},
      {{"--output="}, "--output needs a file name"},
      {{"--size"}, "--size needs a value"},
      {{"--size", "0x10"}, "bad size 0x10"},
      {{"--size", "10x0"}, "bad size 10x0"},
      {{"--size", "-5x10"}, "bad size -5x10"},
      {{"--size", "8193x10"}, "bad size 8193x10"},
      {{"--size", "10"}, "bad size 10"},
      {{"--size", "10x"}, "bad size 10x"},
      {{"--size", "x10"}, "bad size x10"},
      {{"--size", "10x10x10"}, "bad size 10x10x10"},
      {{"--size", " 10x10"}, "bad size  10x10"},
      {{"--size", "99999999999x1"}, "bad size 99999999999x1"},
      {{"--grid", "-1"}, "bad grid size -1"},
      {{"--grid", "21"}, "bad grid size 21"},
      {{"--grid", "2.5"}, "bad grid size 2.5"},
      {{"--grid="}, "bad grid size"},
      {{"--help=yes"}, "--help takes no value"},
      {{"--scene-camera=1"}, "--scene-camera takes no value"},
  };
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    RenderOptions options;
    std::string error;
    EXPECT_FALSE(Parse(c.args, &options, &error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << "one line";
  }
}

// ---- The built tool -----------------------------------------------------------------------

// The tool beside this test binary's folder in the build tree, or empty when it was not built.
fs::path ToolPath() {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  const fs::path tool = self.parent_path().parent_path() / "tools" / "orvex-render" / "orvex-render";
  return fs::exists(tool, ec) ? tool : fs::path();
}

// Quotes a word for the shell.
std::string Quoted(const std::string& word) {
  std::string out = "'";
  for (char ch : word) out += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
  return out + "'";
}

// Reads a whole file (empty when missing).
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// What one run of the tool did.
struct ToolRun {
  int status = -1;
  std::string out;
  std::string err;
};

class RenderToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tool_ = ToolPath();
    if (tool_.empty()) GTEST_SKIP() << "orvex-render was not built (ORVEX_BUILD_TOOLS=OFF)";
    dir_ = fs::temp_directory_path() / ("orvex-render-test-" + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    if (!dir_.empty()) fs::remove_all(dir_, ec);
  }

  // Runs the tool with arguments, its output streams going to files of the test folder.
  // Under the sanitizers the child checks no leaks: Mesa's driver is unloaded when a plain
  // host exits, so its own leftovers carry no module name that the suppressions could match
  // (the test binaries pin the driver for that reason); the library's leaks are checked in
  // process by the other tests.
  ToolRun RunTool(const std::vector<std::string>& args) {
    std::string command = "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" " + Quoted(tool_.string());
    for (const std::string& a : args) command += " " + Quoted(a);
    const fs::path out = dir_ / "stdout.txt";
    const fs::path err = dir_ / "stderr.txt";
    command += " >" + Quoted(out.string()) + " 2>" + Quoted(err.string()) + " </dev/null";
    ToolRun run;
    const int raw = std::system(command.c_str());
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = ReadFile(out);
    run.err = ReadFile(err);
    return run;
  }

  fs::path tool_;
  fs::path dir_;
};

// Expects a failed run with exactly one error line naming the tool.
void ExpectOneErrorLine(const ToolRun& run, const std::string& reason) {
  EXPECT_NE(run.status, 0);
  EXPECT_EQ(run.err.rfind("orvex-render: ", 0), 0u) << run.err;
  ASSERT_FALSE(run.err.empty());
  EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
  EXPECT_NE(run.err.find(reason), std::string::npos) << run.err;
  EXPECT_TRUE(run.out.empty()) << run.out;
}

TEST_F(RenderToolTest, HelpExplainsTheOptions) {
  const ToolRun run = RunTool({"--help"});
  EXPECT_EQ(run.status, 0);
  for (const char* option : {"SCENE.3ds", "--output", "--size", "--view", "--y-up", "--grid", "--help"}) {
    EXPECT_NE(run.out.find(option), std::string::npos) << option;
  }
  EXPECT_TRUE(run.err.empty());
}

TEST_F(RenderToolTest, BadCommandLinesFailWithOneLine) {
  ExpectOneErrorLine(RunTool({"--frobnicate"}), "unknown option --frobnicate");
  ExpectOneErrorLine(RunTool({"--size", "0x600"}), "bad size 0x600");
  ExpectOneErrorLine(RunTool({"--grid", "many"}), "bad grid size many");
}

TEST_F(RenderToolTest, UnwritablePathFailsWithOneLine) {
  const fs::path output = dir_ / "no-such-folder" / "frame.png";
  ExpectOneErrorLine(RunTool({"--size", "16x16", "--grid", "0", "--output", output.string()}),
                     "cannot write " + output.string());
  EXPECT_FALSE(fs::exists(output));
}

TEST_F(RenderToolTest, WritesAPngOfTheRequestedSizeAndPrintsItsPath) {
  const fs::path output = dir_ / "frame.png";
  const ToolRun run = RunTool({"--size", "64x48", "--grid", "1", "--output", output.string()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, fs::absolute(output).string() + "\n");
  EXPECT_TRUE(run.err.empty()) << run.err;
  const std::string bytes = ReadFile(output);
  ASSERT_GE(bytes.size(), 8u);
  EXPECT_EQ(bytes.substr(1, 3), "PNG");

  ztCreateImageParamsD params;
  ztInitCreateImageParams(&params);
  params.fileName = output.c_str();
  params.addToDatabase = 0;
  ztImageD* image = ztCreateImageXt(&params);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->width, 64);
  EXPECT_EQ(image->height, 48);
  ztDelete(ZT_TYPE_IMAGE, image);
}

// ---- The tool on 3DS scene files ----------------------------------------------------------

// Writes bytes into a file.
void WriteFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A box scene far from the origin and longer on x than on y and z: the tool must find it, not
// look at the origin, and must fit its long side into the picture from every view.
std::vector<uint8_t> BoxScene() {
  const float x0 = 200.0f, x1 = 260.0f, y0 = -40.0f, y1 = -20.0f, z0 = 5.0f, z1 = 25.0f;
  const std::vector<float> corners = {x0, y0, z0, x1, y0, z0, x1, y1, z0, x0, y1, z0,
                                      x0, y0, z1, x1, y0, z1, x1, y1, z1, x0, y1, z1};
  const std::vector<uint16_t> faces = {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4,
                                       1, 2, 6, 1, 6, 5, 2, 3, 7, 2, 7, 6, 3, 0, 4, 3, 4, 7};
  return orvex::test::Scene({orvex::test::MeshObject("Box", corners, faces)});
}

// Loads an image file written by the tool; null when it cannot be read.
ztImageD* LoadImage(const fs::path& path) {
  ztCreateImageParamsD params;
  ztInitCreateImageParams(&params);
  params.fileName = path.c_str();
  params.addToDatabase = 0;
  return ztCreateImageXt(&params);
}

// What a frame shows: pixels unlike the corner pixel (the background), inside and on the border.
struct FrameContent {
  int modelPixels = 0;   // pixels that differ from the background
  int borderPixels = 0;  // of those, pixels on the outermost rows and columns
};

// Counts the pixels of an image that differ from its first pixel.
FrameContent ContentOf(const ztImageD* image) {
  FrameContent content;
  const int bpp = image->bytesPerPixel;
  const uint8_t* background = image->pixels;
  for (int y = 0; y < image->height; ++y) {
    for (int x = 0; x < image->width; ++x) {
      const uint8_t* p = image->pixels + (static_cast<size_t>(y) * image->width + x) * bpp;
      if (std::memcmp(p, background, std::min(bpp, 3)) == 0) continue;
      content.modelPixels += 1;
      if (x == 0 || y == 0 || x == image->width - 1 || y == image->height - 1) content.borderPixels += 1;
    }
  }
  return content;
}

struct ViewCase {
  std::vector<std::string> options;
};

TEST_F(RenderToolTest, RendersTheWholeSceneFileFromEveryView) {
  const fs::path scene = dir_ / "box.3ds";
  WriteFile(scene, BoxScene());
  const ViewCase cases[] = {
      {{}}, {{"--view", "front"}}, {{"--view", "side"}}, {{"--view", "top"}}, {{"--view", "iso", "--y-up"}},
      {{"--view", "top", "--y-up"}},
  };
  constexpr int kWidth = 64;
  constexpr int kHeight = 48;
  constexpr int kMinModelShare = 20;  // the model covers at least 1/20 of the picture
  for (const ViewCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.options));
    const fs::path output = dir_ / "box.png";
    fs::remove(output);
    std::vector<std::string> args = {scene.string(), "--size", "64x48", "--output", output.string()};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const ToolRun run = RunTool(args);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, fs::absolute(output).string() + "\n");
    EXPECT_TRUE(run.err.empty()) << run.err;
    ztImageD* image = LoadImage(output);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, kWidth);
    EXPECT_EQ(image->height, kHeight);
    const FrameContent content = ContentOf(image);
    EXPECT_GE(content.modelPixels, kWidth * kHeight / kMinModelShare) << "the model is in the picture";
    EXPECT_EQ(content.borderPixels, 0) << "the whole model is in the picture";
    ztDelete(ZT_TYPE_IMAGE, image);
  }
}

TEST_F(RenderToolTest, BadSceneFilesFailWithOneLine) {
  const fs::path output = dir_ / "frame.png";
  const fs::path missing = dir_ / "missing.3ds";
  const fs::path text = dir_ / "notes.3ds";
  {
    std::ofstream out(text);
    out << "these are notes, not a scene\n";
  }
  const fs::path empty = dir_ / "empty.3ds";
  WriteFile(empty, {});
  const fs::path folder = dir_ / "folder.3ds";
  fs::create_directories(folder);
  const struct {
    fs::path scene;
    std::string reason;
  } cases[] = {
      {missing, "no such file " + missing.string()},
      {text, text.string() + " is not a 3DS scene"},
      {empty, empty.string() + " is not a 3DS scene"},
      {folder, folder.string() + " is a folder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scene.string());
    ExpectOneErrorLine(RunTool({c.scene.string(), "--size", "16x16", "--output", output.string()}), c.reason);
    EXPECT_FALSE(fs::exists(output));
  }
}

TEST_F(RenderToolTest, UnreadableSceneFileFailsWithOneLine) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
  const fs::path scene = dir_ / "locked.3ds";
  WriteFile(scene, BoxScene());
  fs::permissions(scene, fs::perms::none);
  ExpectOneErrorLine(RunTool({scene.string(), "--size", "16x16", "--output", (dir_ / "f.png").string()}),
                     "cannot read " + scene.string());
}

}  // namespace
