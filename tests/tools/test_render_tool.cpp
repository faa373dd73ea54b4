// orvex-render, the command-line renderer: its argument parser (defaults, the accepted forms,
// the scene file and the views, the output formats, every refusal with its reason), the
// reasons it gives for an output file it cannot write, the texture names it reads from a 3DS
// file, and the built tool itself: --help with the machine's size limit, a written PNG of the
// requested size filled to its last row and column, a 3DS scene written by the test rendered
// whole from every view, warnings for a scene without faces and for textures not found, the
// --stats figures, and one line on stderr with a non-zero exit for a bad option, a size
// beyond the limit, an unwritable path and a scene file that is missing, a folder or not a
// 3DS scene.
#include "tools/orvex-render/output_file.h"
#include "tools/orvex-render/render_options.h"
#include "tools/orvex-render/scene_report.h"

#include "Orvex.h"
#include "support/tds_writer.h"
#include "tools/tool_scenes.h"
#include "tools/tool_run.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using orvex_render::ParseRenderOptions;
using orvex_render::RenderOptions;
using orvex_render::ViewKind;
using tool_run::ReadFile;
using tool_run::ToolPath;
using tool_run::ToolRun;

// ---- The parser ---------------------------------------------------------------------------

// Parses a command line given without the program name.
bool Parse(std::vector<std::string> args, RenderOptions* options, std::string* error) {
  // ParseRenderOptions gets the same layout that main receives, so the program name must fill slot
  // 0. The pointers borrow from args, which is a by-value parameter and lives until the call
  // returns; changing args after this loop could leave them dangling.
  std::vector<const char*> argv{"orvex-render"};
  for (const std::string& a : args) argv.push_back(a.c_str());
  return ParseRenderOptions(static_cast<int>(argv.size()), argv.data(), options, error);
}

// The rows of AcceptedForms count on these values: a row that leaves out --size or --grid still
// expects 800, 600 and 5. A changed default therefore has to be changed in both tests.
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
  EXPECT_FALSE(options.stats);
  EXPECT_EQ(options.path, orvex_render::DrawPath::kBuffers);
}

TEST(RenderOptionsTest, PathChoosesHowASceneFileIsDrawn) {
  const struct {
    std::vector<std::string> args;
    orvex_render::DrawPath path;
  } cases[] = {
      {{"s.3ds"}, orvex_render::DrawPath::kBuffers},
      {{"s.3ds", "--path", "immediate"}, orvex_render::DrawPath::kImmediate},
      {{"--path=arrays", "s.3ds"}, orvex_render::DrawPath::kArrays},
      {{"s.3ds", "--path", "batched"}, orvex_render::DrawPath::kBatched},
      {{"s.3ds", "--path", "arrays", "--path", "buffers"}, orvex_render::DrawPath::kBuffers},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    RenderOptions options;
    std::string error;
    ASSERT_TRUE(Parse(c.args, &options, &error)) << error;
    EXPECT_EQ(options.path, c.path);
  }
}

TEST(RenderOptionsTest, StatsFlag) {
  RenderOptions options;
  std::string error;
  ASSERT_TRUE(Parse({"s.3ds", "--stats"}, &options, &error)) << error;
  EXPECT_TRUE(options.stats);
  EXPECT_FALSE(options.asStored);
  RenderOptions stored;
  ASSERT_TRUE(Parse({"s.3ds", "--as-stored"}, &stored, &error)) << error;
  EXPECT_TRUE(stored.asStored);
  RenderOptions refused;
  EXPECT_FALSE(Parse({"s.3ds", "--as-stored=1"}, &refused, &error));
}

// One command line with the scene file, view and up axis expected from it.
struct SceneFileCase {
  std::vector<std::string> args;
  // Empty when the command line names no scene file and the default scene is drawn.
  std::string sceneFile;
  ViewKind view;
  bool yUp;
};

// The rows pin down what counts as a file name. After "--" even "-odd.3ds" is one, and a lone "-"
// is one without it, while "-x" is refused as an unknown option elsewhere. A view may be given
// without a scene file, and of two views the last one holds.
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
    // Each row parses into fresh options, so no value set by one row can make the next one pass.
    RenderOptions options;
    std::string error;
    ASSERT_TRUE(Parse(c.args, &options, &error)) << error;
    EXPECT_EQ(options.sceneFile, c.sceneFile);
    EXPECT_EQ(options.view, c.view);
    EXPECT_EQ(options.yUp, c.yUp);
  }
}

// One accepted command line. Every row spells out all the fields, so an option that disturbs one
// it does not belong to is noticed as well.
struct AcceptedCase {
  std::vector<std::string> args;
  std::string output;
  int width, height, grid;
  bool help, sceneCamera;
};

// The rows sit on the ends of the ranges: sizes 1x1 and 16384x16384, grids 0 and 20. An upper-case
// X separates a size too, and the extension is matched whatever its case. A name without an
// extension passes, and the dot in "a.b/frame" belongs to the folder, so it is not taken for one.
// --help does not stop the parse: the --grid 1 after -h is still read.
TEST(RenderOptionsTest, AcceptedForms) {
  const AcceptedCase cases[] = {
      {{"--output", "a.png"}, "a.png", 800, 600, 5, false, false},
      {{"--output=b.png"}, "b.png", 800, 600, 5, false, false},
      {{"-o", "c.png", "--size", "320x240"}, "c.png", 320, 240, 5, false, false},
      {{"--size=1X1"}, "orvex.png", 1, 1, 5, false, false},
      {{"--size", "16384x16384"}, "orvex.png", 16384, 16384, 5, false, false},
      {{"-o", "shot.JPG"}, "shot.JPG", 800, 600, 5, false, false},
      {{"-o", "out/shot.tga"}, "out/shot.tga", 800, 600, 5, false, false},
      {{"-o", "frame"}, "frame", 800, 600, 5, false, false},
      {{"-o", "a.b/frame"}, "a.b/frame", 800, 600, 5, false, false},
      {{"-o", "x.targa", "--stats"}, "x.targa", 800, 600, 5, false, false},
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

struct OverlayCase {
  std::vector<std::string> args;
  // The ZT_DIAG bits of all the figures named, joined with OR; 0 when no overlay is asked for.
  unsigned flags;
};

// Names are joined as bits, so "axes,axes" gives the same flags as "axes". A repeated --overlay
// adds to the earlier one: grid and then bounds gives both, unlike --grid, --view and --path,
// where the last value replaces the others.
TEST(RenderOptionsTest, OverlayNamesTheFigures) {
  const OverlayCase cases[] = {
      {{}, 0},
      {{"--overlay", "grid"}, ZT_DIAG_GRIDS},
      {{"--overlay=grid,bounds,lights"}, ZT_DIAG_GRIDS | ZT_DIAG_BOUNDS | ZT_DIAG_LIGHTS},
      {{"--overlay", "planes,spheres,cameras,axes"},
       ZT_DIAG_PLANES | ZT_DIAG_SPHERES | ZT_DIAG_CAMERA_CUBE | ZT_DIAG_MODEL_AXES},
      {{"--overlay", "axes,axes"}, ZT_DIAG_MODEL_AXES},
      {{"--overlay", "grid", "--overlay", "bounds"}, ZT_DIAG_GRIDS | ZT_DIAG_BOUNDS},
      {{"--overlay", "all"}, ZT_DIAG_ALL},
  };
  for (const OverlayCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    RenderOptions options;
    std::string error;
    ASSERT_TRUE(Parse(c.args, &options, &error)) << error;
    EXPECT_EQ(options.overlay, c.flags);
  }
}

// The value is whatever argument follows --caption, even one that looks like an option: "--grid"
// becomes the text and is not parsed as an option.
TEST(RenderOptionsTest, CaptionKeepsItsTextAsGiven) {
  for (const std::string& text : {std::string("Orvex"), std::string("two words"), std::string("--grid")}) {
    RenderOptions options;
    std::string error;
    ASSERT_TRUE(Parse({"--caption", text}, &options, &error)) << error;
    EXPECT_EQ(options.caption, text);
  }
}

// One command line the parser must refuse, with the words its message must contain.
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
      {{"--size", "16385x10"}, "bad size 16385x10"},
      {{"--output", "frame.xyz"}, "cannot write images of type .xyz (frame.xyz): the formats written are PNG (.png)"},
      {{"-o", "frame.tif"}, "cannot write images of type .tif"},
      {{"-o", "frame."}, "cannot write images of type . (frame.)"},
      {{"--stats=yes"}, "--stats takes no value"},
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
      {{"--overlay"}, "--overlay needs a value"},
      {{"--overlay="}, "empty overlay figure name: expected a comma-separated list of grid, planes"},
      {{"--overlay", "grid,"}, "empty overlay figure name"},
      {{"--overlay", ",grid"}, "empty overlay figure name"},
      {{"--overlay", "grid,,bounds"}, "empty overlay figure name"},
      {{"--overlay", "Grid"}, "unknown overlay figure Grid"},
      {{"--overlay", "grid,boxes"}, "unknown overlay figure boxes"},
      {{"--caption"}, "--caption needs a value"},
      {{"--caption="}, "empty caption"},
      {{"s.3ds", "--path"}, "--path needs a value"},
      {{"s.3ds", "--path", "vbo"}, "bad path vbo: expected immediate, arrays, buffers or batched"},
      {{"s.3ds", "--path=Buffers"}, "bad path Buffers"},
      {{"--path", "arrays"}, "--path applies to scene files only"},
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

// ---- Why an output file cannot be written --------------------------------------------------



class OutputFileTest : public ::testing::Test {
 protected:
  // The process id in the folder name keeps test processes that run at the same time apart. Tests
  // within one process reuse the name, which works because TearDown removes the folder after each.
  // The temporary stream is closed at the end of its statement, so the text is in the file before
  // a test reads it.
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("orvex-output-test-" + std::to_string(getpid()));
    fs::create_directories(dir_ / "folder");
    std::ofstream(dir_ / "plain.txt") << "text";
  }
  // The permissions come back first, because AFolderWithoutWritePermission takes them away and
  // remove_all cannot delete entries inside a folder it may not write to. The error_code overloads
  // keep a failed cleanup from throwing out of the fixture.
  void TearDown() override {
    std::error_code ec;
    fs::permissions(dir_ / "folder", fs::perms::owner_all, ec);
    fs::remove_all(dir_, ec);
  }
  // Holds the writable "folder" and the four-byte file "plain.txt" when a test starts.
  fs::path dir_;
};

// The reason names the part of the path that is in the way. For missing/deeper/a.png that is the
// whole parent folder, not the first missing piece, while for plain.txt/sub/a.png it is the plain
// file further up. An existing file is no obstacle, since it may be overwritten.
TEST_F(OutputFileTest, ReasonsBeforeWriting) {
  const std::string plain = (dir_ / "plain.txt").string();
  const struct {
    fs::path path;
    std::string reason;  // empty: nothing in the way
  } cases[] = {
      {dir_ / "new.png", ""},
      {dir_ / "plain.txt", ""},
      {dir_ / "missing" / "a.png", "the folder " + (dir_ / "missing").string() + " does not exist"},
      {dir_ / "missing" / "deeper" / "a.png", "the folder " + (dir_ / "missing" / "deeper").string() + " does not exist"},
      {dir_ / "plain.txt" / "a.png", plain + " is not a folder"},
      {dir_ / "plain.txt" / "sub" / "a.png", plain + " is not a folder"},
      {dir_ / "folder", (dir_ / "folder").string() + " is a folder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.string());
    EXPECT_EQ(orvex_render::OutputProblem(c.path.string()), c.reason);
  }
}

TEST_F(OutputFileTest, AFolderWithoutWritePermission) {
  if (!tool_run::PermissionsKeepUserOut()) GTEST_SKIP() << "permission bits do not keep this user out (root, or Windows)";
  fs::permissions(dir_ / "folder", fs::perms::owner_read | fs::perms::owner_exec);
  const std::string reason = orvex_render::OutputProblem((dir_ / "folder" / "a.png").string());
  EXPECT_NE(reason.find("permission denied"), std::string::npos) << reason;
}

// WriteProbeProblem tries a write of the given number of bytes and answers with a reason, or with
// an empty string when there was room. The test holds it to leaving the disk as it was: a file
// that did not exist is gone afterwards, and one that did exist keeps its content.
TEST_F(OutputFileTest, TheProbeFindsAFullDiskAndLeavesNoFile) {
  const fs::path fresh = dir_ / "probe.png";
  EXPECT_EQ(orvex_render::WriteProbeProblem(fresh.string(), 100000), "");
  EXPECT_FALSE(fs::exists(fresh)) << "the probe's own file is removed";
  const fs::path kept = dir_ / "plain.txt";
  // The probe asks for 1000 bytes on a file that holds four, so a probe that wrote from the start
  // or forgot to cut the file back would show in the next check.
  EXPECT_EQ(orvex_render::WriteProbeProblem(kept.string(), 1000), "");
  EXPECT_EQ(ReadFile(kept), "text") << "an existing file keeps its content";
  // The skip comes last on purpose of order: the checks above have already run, and a failure
  // among them still counts on a machine without the device.
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this machine";
  // On Linux every write to /dev/full fails with "no space left on device", which gives a full
  // disk without filling one.
  const std::string reason = orvex_render::WriteProbeProblem("/dev/full", 1000);
  EXPECT_NE(reason.find("the disk is full"), std::string::npos) << reason;
}

// ---- Texture names stored in a 3DS file -----------------------------------------------------

namespace tds = orvex::test;

TEST(SceneTextureNames, MapsAndTheBackgroundInFileOrderEachOnce) {
  // The names stand at different depths: the background directly in the scene, the maps inside
  // their materials. Both kinds have to be collected in one pass for the order to follow the file.
  const std::vector<uint8_t> bytes = tds::Scene({
      tds::Chunk(tds::kBackgroundBitmap).Name("SKY.JPG"),
      tds::Material("stone", {tds::Map(tds::kTextureMap, 100, "STONE.PNG"), tds::Map(tds::kOpacityMap, 50, "MASK.TGA")}),
      tds::Material("metal", {tds::Map(tds::kReflectionMap, 100, "maps\\CHROME.JPG"),
                              tds::Map(tds::kTextureMap, 100, "STONE.PNG")}),
      tds::Material("plain"),
      // A map kind the loader does not open, and a file-name chunk outside a map.
      tds::Material("other", {tds::Map(0xA33C, 100, "SHINE.PNG"), tds::Chunk(tds::kMapFile).Name("LOOSE.PNG")}),
  });
  // Of the seven names stored, four remain. The second STONE.PNG is a repeat, SHINE.PNG sits in a
  // map kind that is passed over, and LOOSE.PNG is not inside a map. The backslash in
  // maps\CHROME.JPG is kept, so the names are reported as stored and not turned into paths.
  const std::vector<std::string> expected = {"SKY.JPG", "STONE.PNG", "MASK.TGA", "maps\\CHROME.JPG"};
  EXPECT_EQ(orvex_render::TextureNamesIn3ds(bytes), expected);
}

// Damage never raises an error here: the reader returns the names it could read whole. The
// undamaged file is checked first, so the later comparisons rest on a known result.
TEST(SceneTextureNames, DamagedFilesGiveWhatIsWholeAndNothingElse) {
  const std::vector<uint8_t> whole =
      tds::Scene({tds::Material("m", {tds::Map(tds::kTextureMap, 100, "A.PNG"), tds::Map(tds::kBumpMap, 100, "B.PNG")})});
  const std::vector<std::string> both = {"A.PNG", "B.PNG"};
  EXPECT_EQ(orvex_render::TextureNamesIn3ds(whole), both);
  // Every cut of the file reads without going past its end (the sanitizers watch this).
  for (size_t n = 0; n < whole.size(); ++n) {
    // The cuts run from 0 bytes to one byte short of the whole file. Which names survive depends
    // on the cut, so only the upper bound of two is checked: a damaged file must not produce extra
    // names.
    const std::vector<std::string> names = orvex_render::TextureNamesIn3ds(tds::Truncated(whole, n));
    EXPECT_LE(names.size(), 2u) << n;
  }
  // A chunk that claims more than the file holds, and one that claims less than its header.
  std::vector<uint8_t> overlong = whole;
  // A 3DS chunk starts with a two-byte id and a four-byte length, so bytes 2 to 5 are the length
  // of the outermost chunk, now 0xFFFFFFFF. The reader has to limit it to the bytes present, and
  // then still finds both names.
  overlong[2] = overlong[3] = overlong[4] = overlong[5] = 0xFF;
  EXPECT_EQ(orvex_render::TextureNamesIn3ds(overlong), both);
  // A length of 2 is less than the six bytes of the chunk header itself. Stepping on by such a
  // length would land inside the header, so the reader must stop there and give nothing.
  const std::vector<uint8_t> tiny = tds::Chunk(tds::kMain).ForceLength(2).Add(tds::Chunk(tds::kVersion).U32(3)).Bytes();
  EXPECT_TRUE(orvex_render::TextureNamesIn3ds(tiny).empty());
  EXPECT_TRUE(orvex_render::TextureNamesIn3ds({}).empty());
}

// ---- The built tool -----------------------------------------------------------------------

class RenderToolTest : public ::testing::Test {
 protected:
  // A skip in SetUp keeps the test body from running, but TearDown still runs. tool_ is therefore
  // looked up before dir_ is set, and an empty dir_ tells TearDown that there is nothing to
  // remove.
  void SetUp() override {
    tool_ = ToolPath("orvex-render");
    if (tool_.empty()) GTEST_SKIP() << "orvex-render was not built (ORVEX_BUILD_TOOLS=OFF)";
    dir_ = fs::temp_directory_path() / ("orvex-render-test-" + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    if (!dir_.empty()) fs::remove_all(dir_, ec);
  }

  // Runs the tool with arguments, its output streams going to files of the test folder.
  ToolRun RunTool(const std::vector<std::string>& args) { return tool_run::Run(tool_, args, dir_); }

  // Path of the built program; empty when it was not built, which skips every test of this
  // fixture.
  fs::path tool_;
  // Folder for the scenes, the pictures and the captured streams of one test; empty until SetUp
  // has found the tool.
  fs::path dir_;
};

// Expects a failed run with exactly one error line naming the tool.
void ExpectOneErrorLine(const ToolRun& run, const std::string& reason) {
  EXPECT_NE(run.status, 0);
  // rfind with position 0 can match only at the start, so this asks whether the line begins with
  // the tool's name.
  EXPECT_EQ(run.err.rfind("orvex-render: ", 0), 0u) << run.err;
  // This must stand before the next check. For an empty text size() - 1 wraps round to npos, which
  // is also what find returns when there is no newline, so the comparison would pass on no output
  // at all. The ASSERT leaves only this helper; the calling test goes on.
  ASSERT_FALSE(run.err.empty());
  // The first newline has to be the last character, which demands both a finished line and a
  // single one.
  EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
  EXPECT_NE(run.err.find(reason), std::string::npos) << run.err;
  EXPECT_TRUE(run.out.empty()) << run.out;
}

// Help is a success: status 0, the text on stdout and nothing on stderr, the reverse of what
// ExpectOneErrorLine demands of a failed run.
TEST_F(RenderToolTest, HelpExplainsTheOptions) {
  const ToolRun run = RunTool({"--help"});
  EXPECT_EQ(run.status, 0);
  for (const char* option : {"SCENE.3ds", "--output", "--size", "--view", "--y-up", "--path", "--grid", "--stats", "--help"}) {
    EXPECT_NE(run.out.find(option), std::string::npos) << option;
  }
  EXPECT_TRUE(run.err.empty());
}

// The parser's reasons are already covered by RefusalsSayWhy. These runs check that main passes
// them on, with the prefix, a non-zero status and an empty stdout.
TEST_F(RenderToolTest, BadCommandLinesFailWithOneLine) {
  ExpectOneErrorLine(RunTool({"--frobnicate"}), "unknown option --frobnicate");
  ExpectOneErrorLine(RunTool({"--size", "0x600"}), "bad size 0x600");
  ExpectOneErrorLine(RunTool({"--grid", "many"}), "bad grid size many");
}

// The limit the help text states: "up to WxH (the largest offscreen surface EGL makes here)".
// False when the help says EGL gives none.
bool StatedLimit(const std::string& help, int* width, int* height) {
  // The match refers into help, so help has to outlive m; the numbers are converted before the
  // function returns. Without a match width and height are left untouched.
  std::smatch m;
  if (!std::regex_search(help, m, std::regex("([0-9]+)x([0-9]+) \\(the largest offscreen surface EGL makes here\\)"))) {
    return false;
  }
  *width = std::stoi(m[1].str());
  *height = std::stoi(m[2].str());
  return true;
}

TEST_F(RenderToolTest, TheSizeLimitIsWhatEglMakes) {
  if (!tool_run::kOffscreenLimitStated) GTEST_SKIP() << "orvex-render states no offscreen limit on this system";
  const ToolRun help = RunTool({"--help"});
  int width = 0;
  int height = 0;
  ASSERT_TRUE(StatedLimit(help.out, &width, &height)) << help.out;
  EXPECT_GE(width, 1);
  EXPECT_GE(height, 1);
  const std::string limit = std::to_string(width) + "x" + std::to_string(height);
  const fs::path output = dir_ / "edge.png";
  // One pixel past the limit on either side is refused before anything is drawn.
  for (const std::string& size : {std::to_string(width + 1) + "x1", "1x" + std::to_string(height + 1)}) {
    SCOPED_TRACE(size);
    const ToolRun run = RunTool({"--grid", "0", "--size", size, "--output", output.string()});
    ExpectOneErrorLine(run, "size " + size + " is larger than the offscreen limit of " + limit);
    EXPECT_FALSE(fs::exists(output));
  }
  // The limit itself is made.
  const ToolRun run = RunTool({"--grid", "0", "--size", std::to_string(width) + "x1", "--output", output.string()});
  ASSERT_EQ(run.status, 0) << run.err;
  ztImageD* image = ztCreateImageFromFile(output.string().c_str());
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->width, width);
  ztDelete(ZT_TYPE_IMAGE, image);
}

// These are the reasons of OutputProblem and WriteProbeProblem again, now seen through the tool,
// which puts "cannot write", the path and a colon before them.
TEST_F(RenderToolTest, UnwritablePathsFailWithTheReason) {
  const fs::path plain = dir_ / "plain.txt";
  std::ofstream(plain) << "text";
  fs::create_directories(dir_ / "folder");
  const struct {
    fs::path output;
    std::string reason;
  } cases[] = {
      {dir_ / "no-such-folder" / "frame.png", "the folder " + (dir_ / "no-such-folder").string() + " does not exist"},
      {plain / "frame.png", plain.string() + " is not a folder"},
      {dir_ / "folder", (dir_ / "folder").string() + " is a folder"},
      {"/dev/full", "the disk is full"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.output.string());
    // A machine without the device passes over this one row. GTEST_SKIP would end the test and
    // lose the checks after the loop.
    if (c.output == "/dev/full" && !fs::exists(c.output)) continue;
    ExpectOneErrorLine(RunTool({"--size", "16x16", "--grid", "1", "--output", c.output.string()}),
                       "cannot write " + c.output.string() + ": " + c.reason);
  }
  // A failed run must not create the missing folder, nor touch the plain file that stood in the
  // way.
  EXPECT_FALSE(fs::exists(dir_ / "no-such-folder"));
  EXPECT_EQ(ReadFile(plain), "text");
}

TEST_F(RenderToolTest, AnExtensionTheImageCodeCannotWriteIsRefused) {
  const fs::path output = dir_ / "frame.xyz";
  ExpectOneErrorLine(RunTool({"--grid", "0", "--size", "16x16", "--output", output.string()}),
                     "cannot write images of type .xyz");
  // A second refused run, this time with the default size and grid, looks at the rest of the
  // message: it has to list the formats that can be written.
  const ToolRun run = RunTool({"--output", output.string()});
  for (const char* listed : {".png", ".jpg", ".bmp", ".tga"}) EXPECT_NE(run.err.find(listed), std::string::npos) << listed;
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
  const std::string name = output.string();  // a path's own c_str() is wide on Windows
  params.fileName = name.c_str();
  params.addToDatabase = 0;
  ztImageD* image = ztCreateImageXt(&params);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->width, 64);
  EXPECT_EQ(image->height, 48);
  ztDelete(ZT_TYPE_IMAGE, image);
}

// The two command lines differ only in --overlay and the output name, so a difference between the
// files is put down to the figures. Where each figure appears is not checked here.
TEST_F(RenderToolTest, OverlayDrawsItsFiguresOverTheScene) {
  const fs::path plain = dir_ / "plain.png";
  const fs::path overlaid = dir_ / "overlay.png";
  ASSERT_EQ(RunTool({"--size", "64x48", "--grid", "1", "--output", plain.string()}).status, 0);
  const ToolRun run = RunTool({"--size", "64x48", "--grid", "1", "--overlay", "grid,bounds,lights", "--output",
                               overlaid.string()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(run.err.empty()) << run.err;
  EXPECT_NE(ReadFile(plain), ReadFile(overlaid)) << "the figures change the picture";
}

// ---- The tool on 3DS scene files ----------------------------------------------------------

using tool_scenes::BoxScene;
using tool_scenes::WriteFile;

// Loads an image file written by the tool; null when it cannot be read.
ztImageD* LoadImage(const fs::path& path) {
  ztCreateImageParamsD params;
  ztInitCreateImageParams(&params);
  const std::string name = path.string();  // a path's own c_str() is wide on Windows
  params.fileName = name.c_str();
  params.addToDatabase = 0;
  return ztCreateImageXt(&params);
}

// Rows (counted from the bottom) that hold a pixel brighter than the background's black.
std::vector<int> LitRows(const fs::path& path) {
  ztImageD* image = LoadImage(path);
  std::vector<int> rows;
  // An unreadable picture gives the same empty list as a black one, so callers have to assert that
  // the list is not empty before they use back().
  if (image == nullptr) return rows;
  // The rows are visited from the bottom up, so the list is in ascending order and its last entry
  // is the highest lit row.
  for (int y = 0; y < image->height; ++y) {
    for (int x = 0; x < image->width; ++x) {
      // Rows follow each other without padding. In a picture 160 wide with 3 bytes per pixel, x =
      // 2 and y = 1 give (160 + 2) * 3 = 486. The cast makes the multiplication run in size_t, not
      // int.
      const uint8_t* p = image->pixels + (static_cast<size_t>(y) * image->width + x) * image->bytesPerPixel;
      // A channel must exceed 64 to count, so faint pixels do not light a row. Three bytes are
      // read, which needs a picture with at least three channels.
      if (p[0] > 64 || p[1] > 64 || p[2] > 64) {
        rows.push_back(y);
        // One bright pixel settles the row; leaving the inner loop here keeps each row in the list
        // once.
        break;
      }
    }
  }
  ztDelete(ZT_TYPE_IMAGE, image);
  return rows;
}

TEST_F(RenderToolTest, CaptionIsWrittenAlongTheBottomOverTheScene) {
  const fs::path output = dir_ / "caption.png";
  // A grid of 0 leaves the scene empty, so every lit pixel in this picture belongs to the caption.
  const ToolRun run = RunTool({"--size", "160x120", "--grid", "0", "--caption", "Orvex", "--output", output.string()});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<int> rows = LitRows(output);
  ASSERT_FALSE(rows.empty()) << "the caption lights pixels over an empty scene";
  // 120 / 3 is 40, so the highest lit row may be 39 at most, counted from the bottom.
  EXPECT_LT(rows.back(), 120 / 3) << "only in the bottom third";
  EXPECT_GT(rows.size(), 4u) << "glyphs several pixels high";

  const fs::path over = dir_ / "over.png";
  const fs::path plain = dir_ / "plain.png";
  ASSERT_EQ(RunTool({"--size", "160x120", "--grid", "1", "--output", plain.string()}).status, 0);
  ASSERT_EQ(RunTool({"--size", "160x120", "--grid", "1", "--caption", "Orvex", "--output", over.string()}).status, 0);
  EXPECT_NE(ReadFile(plain), ReadFile(over)) << "written over the scene";
  // The caption alone lights a few rows at the bottom. With the scene drawn as well more rows must
  // be lit; a caption that wiped out the scene would leave the counts equal.
  EXPECT_GT(LitRows(over).size(), LitRows(output).size()) << "the scene stays under the caption";
}

// What a frame shows: pixels unlike the corner pixel (the background), inside and on the border.
struct FrameContent {
  int modelPixels = 0;   // pixels that differ from the background
  int borderPixels = 0;  // of those, pixels on the outermost rows and columns
};

// Counts the pixels of an image that differ from its first pixel.
FrameContent ContentOf(const ztImageD* image) {
  // The first pixel stands for the background, so the figures mean something only while the model
  // stays clear of that corner.
  FrameContent content;
  const int bpp = image->bytesPerPixel;
  const uint8_t* background = image->pixels;
  for (int y = 0; y < image->height; ++y) {
    for (int x = 0; x < image->width; ++x) {
      const uint8_t* p = image->pixels + (static_cast<size_t>(y) * image->width + x) * bpp;
      // At most three bytes are compared, which leaves an alpha channel out. The comparison is
      // exact: a single step in one channel makes a pixel part of the model.
      if (std::memcmp(p, background, std::min(bpp, 3)) == 0) continue;
      content.modelPixels += 1;
      // The conditions are joined with OR, so a corner pixel, which lies on two edges, is counted
      // once.
      if (x == 0 || y == 0 || x == image->width - 1 || y == image->height - 1) content.borderPixels += 1;
    }
  }
  return content;
}

struct ViewCase {
  // Added after the arguments common to all views; empty for the default view.
  std::vector<std::string> options;
};

TEST_F(RenderToolTest, RendersTheWholeSceneFileFromEveryView) {
  const fs::path scene = dir_ / "box.3ds";
  WriteFile(scene, BoxScene());
  const ViewCase cases[] = {
      {{}}, {{"--view", "front"}}, {{"--view", "side"}}, {{"--view", "top"}}, {{"--view", "iso", "--y-up"}},
      {{"--view", "top", "--y-up"}},
  };
  // These two must agree with the "64x48" passed to the tool below.
  constexpr int kWidth = 64;
  constexpr int kHeight = 48;
  constexpr int kMinModelShare = 20;  // the model covers at least 1/20 of the picture
  for (const ViewCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.options));
    const fs::path output = dir_ / "box.png";
    // All views write to the same file. Removing it first means that a run which writes nothing
    // cannot pass with the picture of the view before.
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
    // 64 * 48 / 20 is 153 pixels in integer division. This lower bound goes with the border check
    // below: an empty picture would pass that one alone, and a model that overflows the frame
    // would pass this one alone.
    EXPECT_GE(content.modelPixels, kWidth * kHeight / kMinModelShare) << "the model is in the picture";
    EXPECT_EQ(content.borderPixels, 0) << "the whole model is in the picture";
    ztDelete(ZT_TYPE_IMAGE, image);
  }
}

// test1.3ds of the shared samples ($ORVEX_SAMPLES, or beside the project), when they are
// there: drawn whole, with its three texture files found beside it under other cases of
// letters, and no warning.
TEST_F(RenderToolTest, RendersASampleSceneWithItsTextures) {
  const char* samples = std::getenv("ORVEX_SAMPLES");
  const fs::path base =
      samples != nullptr && samples[0] != '\0' ? fs::path(samples) : fs::path(ORVEX_SOURCE_DIR "/../shared/samples");
  const fs::path scene = base / "3ds" / "test1.3ds";
  std::error_code ec;
  if (!fs::is_regular_file(scene, ec)) GTEST_SKIP() << "sample folder not found (set ORVEX_SAMPLES): test1.3ds not rendered";
  constexpr int kWidth = 160;
  constexpr int kHeight = 120;
  const fs::path output = dir_ / "test1.png";
  const ToolRun run = RunTool({scene.string(), "--size", "160x120", "--output", output.string(), "--stats"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(run.err.empty()) << run.err;
  for (const char* line : {"models: 9\n", "faces: 108 (drawn: 108", "textures found: 3\n", "textures not found: 0\n"}) {
    EXPECT_NE(run.out.find(line), std::string::npos) << line << " in " << run.out;
  }
  ztImageD* image = LoadImage(output);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->width, kWidth);
  EXPECT_EQ(image->height, kHeight);
  EXPECT_GE(ContentOf(image).modelPixels, kWidth * kHeight / 10) << "the scene fills a good part of the picture";
  ztDelete(ZT_TYPE_IMAGE, image);
}

// The "vertices drawn" figure of the --stats lines; -1 when they do not state it.
long long VerticesDrawn(const std::string& stats) {
  // The figure is searched for anywhere in the text, so the lines around it may change. -1 keeps
  // "not stated" apart from a stated 0, which is a real answer for a scene without faces.
  std::smatch m;
  if (!std::regex_search(stats, m, std::regex("vertices drawn: ([0-9]+)"))) return -1;
  return std::stoll(m[1].str());
}

// The pixels of two images of the same size whose colours differ by more than tolerance in
// a channel.
int PixelsApart(const ztImageD* a, const ztImageD* b, int tolerance) {
  // The layout of a is used to index both images, so they must agree in bytes per pixel as well as
  // in size.
  int apart = 0;
  const int bpp = a->bytesPerPixel;
  for (int i = 0; i < a->width * a->height; ++i) {
    for (int k = 0; k < std::min(bpp, 3); ++k) {
      // The bytes are widened to int before the subtraction, so a negative difference stays
      // negative and abs gives the true distance.
      if (std::abs(a->pixels[i * bpp + k] - b->pixels[i * bpp + k]) > tolerance) {
        apart += 1;
        // A pixel counts once, however many of its channels differ.
        break;
      }
    }
  }
  return apart;
}

// Both boxes have hard 90-degree edges: the sided box between its materials, the plain box
// inside its one material, where the meshes must keep a vertex per side at every corner to be
// lit as the loaded faces are.
TEST_F(RenderToolTest, TheThreePathsDrawTheSamePicture) {
  constexpr int kTolerance = 8;     // channel steps the paths' lighting may differ by
  constexpr int kMostApart = 16;    // pixels that may differ by more: edges rasterised apart
  constexpr int kLoadedCorners = 36;  // 12 independent triangles
  constexpr int kSidedCorners = 24;   // 4 corners per side on the meshes
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
  } scenes[] = {{"box with a material per side", tool_scenes::SidedBoxScene()},
                {"box of one material", tool_scenes::BoxScene()}};
  for (const auto& s : scenes) {
    SCOPED_TRACE(s.name);
    const fs::path scene = dir_ / "box2.3ds";
    WriteFile(scene, s.bytes);
    struct PathRun {
      const char* path;
      ztImageD* image = nullptr;
      long long vertices = -1;
    } runs[] = {{"immediate"}, {"arrays"}, {"buffers"}, {nullptr}};
    for (PathRun& r : runs) {
      const std::string name = r.path != nullptr ? r.path : "default";
      const fs::path output = dir_ / (name + ".png");
      std::vector<std::string> args = {scene.string(), "--size", "96x72", "--stats", "--output", output.string()};
      if (r.path != nullptr) args.insert(args.end(), {"--path", r.path});
      const ToolRun run = RunTool(args);
      ASSERT_EQ(run.status, 0) << name << ": " << run.err;
      EXPECT_TRUE(run.err.empty()) << name << ": " << run.err;
      r.vertices = VerticesDrawn(run.out);
      r.image = LoadImage(output);
      ASSERT_NE(r.image, nullptr) << name;
    }
    EXPECT_EQ(runs[0].vertices, kLoadedCorners) << "immediate mode draws the loaded triangles";
    for (int i = 1; i < 4; ++i) {
      SCOPED_TRACE(runs[i].path != nullptr ? runs[i].path : "default");
      EXPECT_EQ(runs[i].vertices, kSidedCorners) << "meshes share the corners of each side";
      EXPECT_LE(PixelsApart(runs[0].image, runs[i].image, kTolerance), kMostApart);
    }
    EXPECT_GE(ContentOf(runs[0].image).modelPixels, 96 * 72 / 20) << "the box is in the picture";
    for (PathRun& r : runs) ztDelete(ZT_TYPE_IMAGE, r.image);
  }
}

// Counts the pixels of the outermost columns and rows that hold the clear colour (black).
int ClearPixelsOnTheBorder(const ztImageD* image) {
  // Unlike ContentOf, this compares with black itself and not with the first pixel, because here
  // the scene is expected to cover the corners as well.
  int clear = 0;
  const int bpp = image->bytesPerPixel;
  for (int y = 0; y < image->height; ++y) {
    for (int x = 0; x < image->width; ++x) {
      // Skips the inside, so each border pixel is visited once, corners included.
      if (x != 0 && y != 0 && x != image->width - 1 && y != image->height - 1) continue;
      const uint8_t* p = image->pixels + (static_cast<size_t>(y) * image->width + x) * bpp;
      // Only exact zero in all three channels counts as clear; however dark a drawn pixel is, one
      // step above black makes it covered.
      if (p[0] == 0 && p[1] == 0 && p[2] == 0) clear += 1;
    }
  }
  return clear;
}

// Seen from its own camera, inside the grid, the default scene covers the whole window: the
// picture's viewport must reach the last column and the last row too.
TEST_F(RenderToolTest, TheViewportFillsTheWholePicture) {
  // The same file is overwritten for each size. 37x23 has odd sides, where halving a side in
  // integers loses a pixel and could leave a last row or column uncovered.
  const fs::path output = dir_ / "full.png";
  for (const char* size : {"64x48", "800x600", "37x23"}) {
    SCOPED_TRACE(size);
    const ToolRun run = RunTool({"--grid", "1", "--scene-camera", "--size", size, "--output", output.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    ztImageD* image = LoadImage(output);
    ASSERT_NE(image, nullptr);
    // A viewport one pixel too narrow would leave its whole last column black and be counted here.
    EXPECT_EQ(ClearPixelsOnTheBorder(image), 0);
    ztDelete(ZT_TYPE_IMAGE, image);
  }
}

TEST_F(RenderToolTest, BadSceneFilesFailWithOneLine) {
  const fs::path output = dir_ / "frame.png";
  const fs::path missing = dir_ / "missing.3ds";
  const fs::path text = dir_ / "notes.3ds";
  {
    // The block closes the stream, so the text is on disk before the tool opens the file.
    std::ofstream out(text);
    out << "these are notes, not a scene\n";
  }
  const fs::path empty = dir_ / "empty.3ds";
  // A file of zero bytes exists and can be opened, so it must be refused for its content and not
  // reported as missing.
  WriteFile(empty, {});
  const fs::path folder = dir_ / "folder.3ds";
  // A folder whose name ends in .3ds, so the extension alone must not make it a scene.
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
    // No row ever produces a picture, so the file must be absent after each of them.
    EXPECT_FALSE(fs::exists(output));
  }
}

// The lines of a text.
std::vector<std::string> Lines(const std::string& text) {
  // getline drops the newlines, and a newline at the end of the text adds no empty last line:
  // "a\nb\n" gives two entries. An empty text gives none.
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A readable 3DS file with nothing to draw is not an error: the tool warns, writes the background
// and ends with status 0. Compare BadSceneFilesFailWithOneLine, where the file is not a 3DS scene
// at all.
TEST_F(RenderToolTest, ASceneWithoutFacesIsWrittenWithAWarning) {
  const std::vector<uint8_t> box = BoxScene();
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"no meshes", orvex::test::Scene({orvex::test::Material("unused")})},
      {"only the main chunk", orvex::test::MainOnly()},
      {"cut short before the mesh", orvex::test::Truncated(box, 40)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path scene = dir_ / "empty.3ds";
    const fs::path output = dir_ / "empty.png";
    WriteFile(scene, c.bytes);
    const ToolRun run = RunTool({scene.string(), "--size", "16x16", "--output", output.string(), "--stats"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(fs::exists(output));
    // The whole of stderr is compared, so a second warning would fail the test too.
    EXPECT_EQ(run.err, "orvex-render: warning: " + scene.string() + " has no faces: the picture shows only the background\n");
    const std::vector<std::string> out = Lines(run.out);
    // The first line is the output path, so the figures start at index 1. The ASSERT guards the
    // two accesses below.
    ASSERT_GE(out.size(), 3u) << run.out;
    EXPECT_EQ(out[1], "models: 0");
    EXPECT_EQ(out[2], "faces: 0 (drawn: 0, vertices drawn: 0)");
  }
}

// A scene of the box whose material names four textures: one present with another case of
// letters, one missing, one that is not an image, and one used as the first texture's opacity.
TEST_F(RenderToolTest, TexturesNotFoundGetAWarningEachAndStatsListThem) {
  namespace tds = orvex::test;
  const uint8_t grey[4] = {128, 128, 128, 255};
  ztImageD* texel = ztCreateFilledImage(2, 2, ZT_IMAGE_FORMAT_RGB, grey, ZT_IMAGE_NOT_IN_DATABASE);
  ASSERT_NE(texel, nullptr);
  ASSERT_EQ(ztSaveImageFile((dir_ / "stone.png").string().c_str(), texel, nullptr), ZT_OK);
  ASSERT_EQ(ztSaveImageFile((dir_ / "mask.png").string().c_str(), texel, nullptr), ZT_OK);
  ztDelete(ZT_TYPE_IMAGE, texel);
  std::ofstream(dir_ / "broken.png") << "not an image";
  const std::vector<uint8_t> box = BoxScene();
  const fs::path scene = dir_ / "textured.3ds";
  const std::vector<float> corners = {0, 0, 0, 1, 0, 0, 1, 1, 0};
  WriteFile(scene, tds::Scene({
      tds::Material("stone", {tds::Map(tds::kTextureMap, 100, "STONE.PNG"), tds::Map(tds::kOpacityMap, 100, "MASK.PNG"),
                              tds::Map(tds::kSpecularMap, 100, "MISSING.JPG"), tds::Map(tds::kBumpMap, 100, "BROKEN.PNG")}),
      tds::MeshObjectOf("Tri", {tds::Vertices(corners), tds::Faces({0, 1, 2}).Add(tds::FaceMaterial("stone", {0}))}),
  }));
  const fs::path output = dir_ / "textured.png";
  const ToolRun run = RunTool({scene.string(), "--size", "32x32", "--output", output.string(), "--stats"});
  ASSERT_EQ(run.status, 0) << run.err;
  // Where file names ignore case, the stored name opens as it is and is named so; elsewhere
  // the file found with another case of letters is.
  const auto found = [&](const char* stored, const char* onDisk) {
    return (dir_ / (tool_run::kFileNamesIgnoreCase ? stored : onDisk)).string();
  };
  const std::vector<std::string> warnings = {
      "orvex-render: warning: texture MISSING.JPG named by " + scene.string() + " was not found",
      "orvex-render: warning: texture BROKEN.PNG named by " + scene.string() +
          " is not an image that can be read: " + found("BROKEN.PNG", "broken.png"),
  };
  EXPECT_EQ(Lines(run.err), warnings);
  const std::vector<std::string> stats = {
      fs::absolute(output).string(),
      "models: 1",
      "faces: 1 (drawn: 1, vertices drawn: 3)",
      "textures found: 2",
      "  STONE.PNG (" + found("STONE.PNG", "stone.png") + ")",
      "  MASK.PNG (" + found("MASK.PNG", "mask.png") + ")",
      "textures not found: 2",
      "  MISSING.JPG",
      "  BROKEN.PNG",
  };
  EXPECT_EQ(Lines(run.out), stats);
}

// No scene file is named, so the tool draws its own scene. The texture lines are printed even when
// both counts are zero.
TEST_F(RenderToolTest, TheDefaultSceneHasStatsAndNoWarnings) {
  const ToolRun run = RunTool({"--grid", "1", "--size", "32x32", "--output", (dir_ / "d.png").string(), "--stats"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(run.err.empty()) << run.err;
  const std::vector<std::string> out = Lines(run.out);
  ASSERT_EQ(out.size(), 5u) << run.out;
  EXPECT_EQ(out[1], "models: 27");
  // 324 faces over 27 models is 12 to a model. Only the start of the line is compared, which
  // leaves the number of faces actually drawn open.
  EXPECT_EQ(out[2].rfind("faces: 324 (drawn: ", 0), 0u) << out[2];
  EXPECT_EQ(out[3], "textures found: 0");
  EXPECT_EQ(out[4], "textures not found: 0");
}

// A scene file is drawn as its keyframer places it (a second box moved by its node is seen
// apart from the first); --as-stored draws both where the file stores them, exactly as a file
// without a keyframer section is drawn.
TEST_F(RenderToolTest, SceneFilesArePlacedByTheirKeyframerUnlessAsStored) {
  using namespace orvex::test;
  const std::vector<Chunk> editor = {MeshObject("A", tool_scenes::BoxCorners(), tool_scenes::BoxFaces()),
                                     MeshObject("B", tool_scenes::BoxCorners(), tool_scenes::BoxFaces())};
  const fs::path posed = dir_ / "posed.3ds";
  const fs::path stored = dir_ / "stored.3ds";
  WriteFile(posed, AnimatedScene(editor, {KeyframerNode(kObjectNode, 0, "B", kNoParent, {Track(kPositionTrack, {{0, {0, 0, 40}}})})}));
  WriteFile(stored, Scene(editor));
  auto render = [&](const fs::path& scene, const std::string& name, bool asStored) -> ztImageD* {
    const fs::path output = dir_ / (name + ".png");
    std::vector<std::string> args = {scene.string(), "--size", "96x72", "--output", output.string()};
    if (asStored) args.push_back("--as-stored");
    const ToolRun run = RunTool(args);
    EXPECT_EQ(run.status, 0) << name << ": " << run.err;
    return LoadImage(output);
  };
  ztImageD* placed = render(posed, "placed", false);
  ztImageD* asStored = render(posed, "as-stored", true);
  ztImageD* plain = render(stored, "plain", false);
  ASSERT_TRUE(placed != nullptr && asStored != nullptr && plain != nullptr);
  EXPECT_EQ(PixelsApart(asStored, plain, 0), 0);
  EXPECT_GT(PixelsApart(placed, plain, 8), 96 * 72 / 20) << "the moved box changes the picture";
  for (ztImageD* image : {placed, asStored, plain}) ztDelete(ZT_TYPE_IMAGE, image);
}

TEST_F(RenderToolTest, UnreadableSceneFileFailsWithOneLine) {
  if (!tool_run::PermissionsKeepUserOut()) GTEST_SKIP() << "permission bits do not keep this user out (root, or Windows)";
  const fs::path scene = dir_ / "locked.3ds";
  WriteFile(scene, BoxScene());
  fs::permissions(scene, fs::perms::none);
  ExpectOneErrorLine(RunTool({scene.string(), "--size", "16x16", "--output", (dir_ / "f.png").string()}),
                     "cannot read " + scene.string());
}

// ---- The patch demonstration ----------------------------------------------------------------

TEST(RenderOptionsTest, TheBuiltPatchSceneAndItsModes) {
  struct Case {
    std::vector<std::string> args;
    orvex_tools::PatchMode mode;
  } accepted[] = {
      {{"--scene", "patches"}, orvex_tools::PatchMode::kEvaluator},
      {{"--scene=patches", "--patch-mode", "triangles"}, orvex_tools::PatchMode::kTriangles},
      {{"--patch-mode=mesh", "--scene", "patches"}, orvex_tools::PatchMode::kMesh},
  };
  for (const Case& c : accepted) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    RenderOptions options;
    std::string error;
    ASSERT_TRUE(Parse(c.args, &options, &error)) << error;
    EXPECT_EQ(options.builtScene, "patches");
    EXPECT_EQ(options.patchMode, c.mode);
  }
  const RefusedCase refused[] = {
      {{"--scene", "teapot"}, "unknown scene teapot: expected patches or particles"},
      {{"--scene"}, "--scene needs a value"},
      {{"--scene", "patches", "--patch-mode", "nurbs"}, "bad patch mode nurbs: expected evaluator, triangles or mesh"},
      {{"--patch-mode", "mesh"}, "--patch-mode applies to --scene patches only"},
      {{"--scene", "patches", "a.3ds"}, "give no scene file and no --grid"},
      {{"--scene", "patches", "--grid", "2"}, "give no scene file and no --grid"},
  };
  for (const RefusedCase& c : refused) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    RenderOptions options;
    std::string error;
    EXPECT_FALSE(Parse(c.args, &options, &error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

TEST_F(RenderToolTest, ThePatchModesDrawTheSameSphere) {
  constexpr int kTolerance = 4;  // channel steps the evaluators' interpolated normals may differ by
  constexpr int kMostApart = 8;  // pixels that may differ by more: the silhouette rasterised apart
  const char* modes[] = {"evaluator", "triangles", "mesh"};
  ztImageD* images[3] = {};
  std::string stats[3];
  for (int i = 0; i < 3; ++i) {
    const fs::path output = dir_ / (std::string(modes[i]) + ".png");
    const ToolRun run = RunTool({"--scene", "patches", "--patch-mode", modes[i], "--size", "96x72", "--stats",
                                 "--output", output.string()});
    ASSERT_EQ(run.status, 0) << modes[i] << ": " << run.err;
    EXPECT_TRUE(run.err.empty()) << modes[i] << ": " << run.err;
    stats[i] = run.out;
    images[i] = LoadImage(output);
    ASSERT_NE(images[i], nullptr) << modes[i];
  }
  const FrameContent content = ContentOf(images[0]);
  EXPECT_GE(content.modelPixels, 96 * 72 / 10) << "the sphere is in the picture";
  EXPECT_EQ(content.borderPixels, 0) << "the whole sphere is in the picture";
  // The tessellated forms share their seams: the mesh draws each point once.
  EXPECT_EQ(VerticesDrawn(stats[1]), 3 * 9024) << stats[1];
  EXPECT_EQ(VerticesDrawn(stats[2]), 6 + 12 * 23 + 8 * 23 * 23) << stats[2];
  for (int i = 1; i < 3; ++i) EXPECT_LE(PixelsApart(images[0], images[i], kTolerance), kMostApart) << modes[i];
  for (ztImageD* image : images) ztDelete(ZT_TYPE_IMAGE, image);
}

}  // namespace
