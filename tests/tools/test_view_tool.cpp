// orvex-view, the interactive viewer: its command line, its event scripts, the way input steers
// the camera (drags, the wheel, the mode and reset keys, clicks, quitting), and the built tool:
// one error line without a display or with a bad script, and under an X server (the test
// command runs the *X11* tests under Xvfb) a scripted session whose screenshots show the scene,
// change with each drag and the wheel, come back after a reset and follow a resized window.
#include "tools/orvex-view/navigator.h"
#include "tools/orvex-view/view_options.h"
#include "tools/orvex-view/view_script.h"

#include "Orvex.h"
#include "tools/tool_run.h"
#include "tools/tool_scenes.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using orvex_view::Button;
using orvex_view::EventKind;
using orvex_view::InputEvent;
using orvex_view::InputResult;
using orvex_view::Navigator;
using orvex_view::ScriptStep;
using orvex_view::StepKind;
using orvex_view::ViewOptions;
using tool_run::ToolRun;

// ---- The command line ---------------------------------------------------------------------

// Parses a command line given without the program name.
bool Parse(const std::vector<std::string>& args, ViewOptions* options, std::string* error) {
  std::vector<const char*> argv{"orvex-view"};
  for (const std::string& a : args) argv.push_back(a.c_str());
  return orvex_view::ParseViewOptions(static_cast<int>(argv.size()), argv.data(), options, error);
}

struct ViewArgsCase {
  std::vector<std::string> args;
  std::string sceneFile;
  int width, height, grid;
  bool yUp;
  std::string script, screenshot;
};

TEST(ViewOptionsTest, AcceptedForms) {
  const ViewArgsCase cases[] = {
      {{}, "", 800, 600, 5, false, "", ""},
      {{"s.3ds", "--y-up", "--size", "320x200"}, "s.3ds", 320, 200, 5, true, "", ""},
      {{"--grid=2", "--script", "a.txt", "--screenshot=b.png"}, "", 800, 600, 2, false, "a.txt", "b.png"},
      {{"--size=8192x1", "--", "-odd.3ds"}, "-odd.3ds", 8192, 1, 5, false, "", ""},
      {{"--screenshot", "frame"}, "", 800, 600, 5, false, "", "frame"},
  };
  for (const ViewArgsCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    ViewOptions options;
    std::string error;
    ASSERT_TRUE(Parse(c.args, &options, &error)) << error;
    EXPECT_EQ(options.sceneFile, c.sceneFile);
    EXPECT_EQ(options.width, c.width);
    EXPECT_EQ(options.height, c.height);
    EXPECT_EQ(options.grid, c.grid);
    EXPECT_EQ(options.yUp, c.yUp);
    EXPECT_EQ(options.script, c.script);
    EXPECT_EQ(options.screenshot, c.screenshot);
  }
}

TEST(ViewOptionsTest, RefusalsSayWhy) {
  const struct {
    std::vector<std::string> args;
    std::string reason;
  } cases[] = {
      {{"--bogus"}, "unknown option --bogus"},
      {{"a.3ds", "b.3ds"}, "unexpected argument b.3ds"},
      {{""}, "empty scene file name"},
      {{"--size", "8193x10"}, "bad size 8193x10"},
      {{"--size", "0x10"}, "bad size 0x10"},
      {{"--grid", "21"}, "bad grid size 21"},
      {{"s.3ds", "--grid", "1"}, "--grid applies to the default scene only"},
      {{"--script"}, "--script needs a value"},
      {{"--script="}, "--script needs a file name"},
      {{"--screenshot", "x.xyz"}, "cannot write screenshots as x.xyz"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    ViewOptions options;
    std::string error;
    EXPECT_FALSE(Parse(c.args, &options, &error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

// ---- Scripts ------------------------------------------------------------------------------

// The steps of a script text that must parse.
std::vector<ScriptStep> Steps(const std::string& text) {
  std::vector<ScriptStep> steps;
  std::string error;
  EXPECT_TRUE(orvex_view::ParseScript(text, &steps, &error)) << error;
  return steps;
}

TEST(ViewScriptTest, EachLineBecomesItsSteps) {
  const struct {
    std::string line;
    size_t steps;
  } cases[] = {
      {"move 1 2", 1},         {"press left 1 2", 1},  {"release right 1 2", 1},     {"click middle 1 2", 2},
      {"drag left 0 0 8 8", 10}, {"drag right 0 0 9 9 3", 5}, {"wheel up", 1},        {"wheel down 4", 4},
      {"key Escape", 1},       {"wait 0", 1},          {"resize 20 10", 1},          {"screenshot a.png", 1},
      {"  # a comment", 0},    {"", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(Steps(c.line).size(), c.steps);
  }
}

TEST(ViewScriptTest, ADragPressesMovesEvenlyAndReleasesAtItsEnd) {
  const std::vector<ScriptStep> steps = Steps("drag right 10 20 40 50 3\n");
  ASSERT_EQ(steps.size(), 5u);
  EXPECT_EQ(steps[0].event.kind, EventKind::kPress);
  EXPECT_EQ(steps[0].event.button, Button::kRight);
  EXPECT_EQ(steps[0].event.x, 10);
  const int xs[] = {20, 30, 40};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(steps[1 + i].event.kind, EventKind::kMove);
    EXPECT_EQ(steps[1 + i].event.x, xs[i]);
    EXPECT_EQ(steps[1 + i].event.y, xs[i] + 10);
  }
  EXPECT_EQ(steps[4].event.kind, EventKind::kRelease);
  EXPECT_EQ(steps[4].event.x, 40);
  EXPECT_EQ(steps[4].event.y, 50);
  const std::vector<ScriptStep> other = Steps("resize 30 20\nwheel down\nwait 15\n");
  ASSERT_EQ(other.size(), 3u);
  EXPECT_EQ(other[0].kind, StepKind::kResize);
  EXPECT_EQ(other[0].a, 30);
  EXPECT_EQ(other[0].b, 20);
  EXPECT_EQ(other[1].event.wheel, -1);
  EXPECT_EQ(other[2].kind, StepKind::kWait);
  EXPECT_EQ(other[2].a, 15);
}

TEST(ViewScriptTest, ABadLineIsRefusedWithItsNumber) {
  const char* bad[] = {"jump 1 2", "move 1", "move -1 2", "move 1 2 3", "press thumb 1 2", "drag left 0 0 1",
                       "drag left 0 0 1 1 0", "wheel sideways", "wheel up 0", "key", "wait -1", "wait 60001",
                       "resize 0 10", "screenshot a.xyz", "move 1 2x"};
  for (const char* line : bad) {
    SCOPED_TRACE(line);
    std::vector<ScriptStep> steps;
    std::string error;
    EXPECT_FALSE(orvex_view::ParseScript(std::string("wait 1\n\n") + line + "\n", &steps, &error));
    EXPECT_EQ(error.rfind("line 3 (", 0), 0u) << error;
  }
}

// ---- Input to camera ----------------------------------------------------------------------

constexpr float kEyeDistance = 10.0f;

// A camera looking at the origin from kEyeDistance along z, steered by a navigator of a 100-pixel window.
class NavigatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    camera_ = static_cast<ztCameraD*>(ztNew(ZT_TYPE_CAMERA));
    ASSERT_NE(camera_, nullptr);
    camera_->eye = ztVector3D{0.0f, 0.0f, kEyeDistance};
    navigator_.Attach(camera_, 100);
  }
  void TearDown() override {
    if (camera_ != nullptr) ztDelete(ZT_TYPE_CAMERA, camera_);
  }

  // Sends one event.
  InputResult Send(EventKind kind, int x = 0, int y = 0, Button button = Button::kNone, int wheel = 0,
                   const std::string& key = std::string()) {
    InputEvent event;
    event.kind = kind;
    event.x = x;
    event.y = y;
    event.button = button;
    event.wheel = wheel;
    event.key = key;
    return navigator_.Handle(event);
  }

  // A drag with a button from (x0, y0) to (x1, y1) in one move; the release's result.
  InputResult Drag(Button button, int x0, int y0, int x1, int y1) {
    Send(EventKind::kPress, x0, y0, button);
    Send(EventKind::kMove, x1, y1);
    return Send(EventKind::kRelease, x1, y1, button);
  }

  // True when the camera's navigation is the initial one.
  bool Untouched() const {
    const ztTransformD& n = camera_->navigation;
    const ztMatrix4D& m = camera_->rotationMatrix;
    for (int i = 0; i < 16; ++i) {
      if (m.m[i] != ((i % 5 == 0) ? 1.0f : 0.0f)) return false;
    }
    return n.translation.x == 0.0f && n.translation.y == 0.0f && n.translation.z == 0.0f && n.rotation.x == 0.0f &&
           n.rotation.y == 0.0f && n.rotation.z == 0.0f && camera_->eye.z == kEyeDistance;
  }

  ztCameraD* camera_ = nullptr;
  Navigator navigator_;
};

TEST_F(NavigatorTest, DragsAndTheWheelMoveTheCameraAndResetTakesItBack) {
  // Moving without a button held changes nothing.
  EXPECT_FALSE(Send(EventKind::kMove, 50, 50).redraw);
  EXPECT_TRUE(Untouched());
  // A left drag turns the examine rotation; a right drag moves the scene with the pointer.
  EXPECT_FALSE(Send(EventKind::kPress, 10, 10, Button::kLeft).redraw);
  EXPECT_TRUE(Send(EventKind::kMove, 30, 10).redraw);
  Send(EventKind::kRelease, 30, 10, Button::kLeft);
  EXPECT_NE(camera_->rotationMatrix.m[0], 1.0f);
  Send(EventKind::kKey, 0, 0, Button::kNone, 0, "r");
  EXPECT_TRUE(Untouched());
  Drag(Button::kRight, 10, 10, 60, 10);
  // Half the window at the target's depth: 10 * tan(45 degrees) units, the scene moving right.
  EXPECT_NEAR(camera_->navigation.translation.x, 10.0f, 1e-3f);
  Send(EventKind::kKey, 0, 0, Button::kNone, 0, "r");
  EXPECT_TRUE(Untouched());
  // A notch away from the user walks a tenth of the way to the target.
  EXPECT_TRUE(Send(EventKind::kWheel, 0, 0, Button::kNone, 1).redraw);
  EXPECT_NEAR(camera_->eye.z, kEyeDistance - 1.0f, 1e-5f);
  Send(EventKind::kKey, 0, 0, Button::kNone, 0, "r");
  EXPECT_TRUE(Untouched());
}

TEST_F(NavigatorTest, TheModeKeyCyclesThroughEveryModeAndBack) {
  std::vector<int> seen;
  for (int i = 0; i < orvex_view::kModeCount; ++i) {
    const InputResult result = Send(EventKind::kKey, 0, 0, Button::kNone, 0, "m");
    EXPECT_TRUE(result.modeChanged);
    seen.push_back(camera_->navigationMode);
  }
  EXPECT_EQ(seen, (std::vector<int>{ZT_NAV_ORBIT, ZT_NAV_WALK, ZT_NAV_EYE_ROTATION, ZT_NAV_FIXED, ZT_NAV_EXAMINE}));
  // Fixed mode ignores drags.
  camera_->navigationMode = ZT_NAV_FIXED;
  Drag(Button::kLeft, 0, 0, 40, 40);
  EXPECT_TRUE(Untouched());
  EXPECT_STREQ(orvex_view::ModeName(ZT_NAV_FIXED), "fixed");
  EXPECT_EQ(orvex_view::NextMode(99), ZT_NAV_EXAMINE);
}

TEST_F(NavigatorTest, ClicksQuittingAndUnknownKeys) {
  const InputResult click = Drag(Button::kLeft, 20, 30, 23, 27);
  EXPECT_TRUE(click.clicked);
  EXPECT_EQ(click.x, 23);
  EXPECT_EQ(click.y, 27);
  EXPECT_FALSE(Drag(Button::kLeft, 20, 30, 24, 30).clicked) << "moved further than a click";
  EXPECT_FALSE(Drag(Button::kRight, 20, 30, 20, 30).clicked) << "only the left button picks";
  EXPECT_FALSE(Send(EventKind::kRelease, 5, 5, Button::kLeft).clicked) << "a release without its press";
  EXPECT_TRUE(Send(EventKind::kKey, 0, 0, Button::kNone, 0, "Escape").quit);
  EXPECT_TRUE(Send(EventKind::kKey, 0, 0, Button::kNone, 0, "q").quit);
  const InputResult other = Send(EventKind::kKey, 0, 0, Button::kNone, 0, "x");
  EXPECT_FALSE(other.quit || other.redraw || other.modeChanged);
}

TEST(NavigatorWithoutCamera, EventsChangeNothingButQuit) {
  Navigator navigator;
  navigator.Attach(nullptr, 100);
  InputEvent event;
  event.kind = EventKind::kWheel;
  event.wheel = 1;
  EXPECT_FALSE(navigator.Handle(event).redraw);
  event.kind = EventKind::kKey;
  event.key = "m";
  EXPECT_FALSE(navigator.Handle(event).modeChanged);
  event.key = "Escape";
  EXPECT_TRUE(navigator.Handle(event).quit);
}

// ---- The built tool -----------------------------------------------------------------------

// A folder for one test's files, and runs of the built viewer.
class ViewToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tool_ = tool_run::ToolPath("orvex-view");
    if (tool_.empty()) GTEST_SKIP() << "orvex-view was not built (ORVEX_BUILD_TOOLS=OFF)";
    dir_ = fs::temp_directory_path() / ("orvex-view-test-" + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    if (!dir_.empty()) fs::remove_all(dir_, ec);
  }

  // Runs the viewer with arguments after the prefix's environment settings.
  ToolRun RunTool(const std::vector<std::string>& args, const std::string& prefix = std::string()) {
    return tool_run::Run(tool_, args, dir_, prefix);
  }

  // Writes a script file into the test folder; its path.
  std::string Script(const std::string& text) {
    const fs::path path = dir_ / "script.txt";
    std::ofstream(path) << text;
    return path.string();
  }

  fs::path tool_;
  fs::path dir_;
};

// Expects a failed run with exactly one error line naming the tool and the reason.
void ExpectOneErrorLine(const ToolRun& run, int status, const std::string& reason) {
  EXPECT_EQ(run.status, status);
  EXPECT_EQ(run.err.rfind("orvex-view: ", 0), 0u) << run.err;
  ASSERT_FALSE(run.err.empty());
  EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
  EXPECT_NE(run.err.find(reason), std::string::npos) << run.err;
  EXPECT_TRUE(run.out.empty()) << run.out;
}

TEST_F(ViewToolTest, WithoutADisplayItSaysSoInOneLine) {
  ExpectOneErrorLine(RunTool({"--grid", "1"}, "env -u DISPLAY"), 1, "no X display (DISPLAY is not set)");
  ExpectOneErrorLine(RunTool({"--grid", "1"}, "env DISPLAY="), 1, "no X display");
}

TEST_F(ViewToolTest, BadCommandLinesAndScriptsFailWithOneLine) {
  ExpectOneErrorLine(RunTool({"--frobnicate"}), 2, "unknown option --frobnicate (see --help)");
  ExpectOneErrorLine(RunTool({"--script", (dir_ / "none.txt").string()}), 2, "cannot read the script");
  ExpectOneErrorLine(RunTool({"--script", Script("wait 1\nspin 3\n")}, "env -u DISPLAY"), 2,
                     "line 2 (spin 3): not a step");
  const ToolRun help = RunTool({"--help"});
  EXPECT_EQ(help.status, 0);
  for (const char* word : {"left drag", "right drag", "wheel", "Escape", "--script", "--screenshot"}) {
    EXPECT_NE(help.out.find(word), std::string::npos) << word;
  }
}

// A screenshot as RGB rows with its size (empty when it does not load).
struct Shot {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;
};

// Loads a screenshot through the library's image code.
Shot LoadShot(const fs::path& path) {
  Shot shot;
  ztImageD* image = ztCreateImageFromFile(path.c_str());
  if (image == nullptr) return shot;
  shot.width = image->width;
  shot.height = image->height;
  for (int y = 0; y < image->height; ++y) {
    for (int x = 0; x < image->width; ++x) {
      const uint8_t* p = image->pixels + (static_cast<size_t>(y) * image->width + x) * image->bytesPerPixel;
      shot.rgb.insert(shot.rgb.end(), p, p + 3);
    }
  }
  ztDelete(ZT_TYPE_IMAGE, image);
  return shot;
}

// The share of a screenshot's pixels that are not the clear colour (black).
double SceneShare(const Shot& shot) {
  size_t lit = 0;
  for (size_t i = 0; i + 2 < shot.rgb.size(); i += 3) lit += (shot.rgb[i] | shot.rgb[i + 1] | shot.rgb[i + 2]) != 0;
  return shot.rgb.empty() ? 0.0 : static_cast<double>(lit) * 3.0 / static_cast<double>(shot.rgb.size());
}

// A viewer session under an X server: a drag, the wheel and the keys change what it shows.
using ViewToolX11Test = ViewToolTest;

TEST_F(ViewToolX11Test, AScriptedSessionTurnsMovesWalksAndResizes) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no DISPLAY: the viewer's X11 test runs under Xvfb (./orvex test)";
  const std::string script = "wait 20\n"
                             "screenshot " + (dir_ / "start.png").string() + "\n"
                             "drag left 320 240 400 270\n"
                             "screenshot " + (dir_ / "turned.png").string() + "\n"
                             "key r\n"
                             "screenshot " + (dir_ / "reset.png").string() + "\n"
                             "drag right 320 240 360 240\n"
                             "screenshot " + (dir_ / "moved.png").string() + "\n"
                             "key r\nwheel up 3\n"
                             "screenshot " + (dir_ / "walked.png").string() + "\n"
                             "key r\nkey m\nkey m\n"
                             "resize 200 150\nwait 20\n";
  const ToolRun run = RunTool({"--grid", "2", "--size", "640x480", "--script", Script(script), "--screenshot",
                               (dir_ / "last.png").string()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(run.err.empty()) << run.err;
  EXPECT_EQ(run.out, "mode: orbit\nmode: walk\n");

  const Shot start = LoadShot(dir_ / "start.png");
  ASSERT_EQ(start.width, 640);
  ASSERT_EQ(start.height, 480);
  EXPECT_GT(SceneShare(start), 0.1) << "the scene, not only the clear colour";
  EXPECT_LT(SceneShare(start), 0.9) << "the whole scene, framed";
  for (const char* changed : {"turned.png", "moved.png", "walked.png"}) {
    SCOPED_TRACE(changed);
    const Shot shot = LoadShot(dir_ / changed);
    EXPECT_GT(SceneShare(shot), 0.05);
    EXPECT_NE(shot.rgb, start.rgb);
  }
  EXPECT_EQ(LoadShot(dir_ / "reset.png").rgb, start.rgb) << "the reset key brings the first view back";
  const Shot last = LoadShot(dir_ / "last.png");
  EXPECT_EQ(last.width, 200);
  EXPECT_EQ(last.height, 150);
  EXPECT_GT(SceneShare(last), 0.1);
}

// A click on the model in the middle of the window picks it by name and tints it; a click on
// the background picks nothing and the tint goes.
TEST_F(ViewToolX11Test, AClickPicksTheModelUnderThePointerAndTintsIt) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no DISPLAY: the viewer's X11 test runs under Xvfb (./orvex test)";
  const fs::path scene = dir_ / "box.3ds";
  tool_scenes::WriteFile(scene, tool_scenes::BoxScene());
  const std::string script = "wait 20\n"
                             "screenshot " + (dir_ / "plain.png").string() + "\n"
                             "click left 320 240\n"
                             "screenshot " + (dir_ / "tinted.png").string() + "\n"
                             "click left 2 2\n";
  const ToolRun run = RunTool({scene.string(), "--size", "640x480", "--script", Script(script), "--screenshot",
                               (dir_ / "last.png").string()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "picked: Box\npicked: nothing\n");
  const Shot plain = LoadShot(dir_ / "plain.png");
  EXPECT_GT(SceneShare(plain), 0.05) << "the box is on the screen";
  EXPECT_NE(LoadShot(dir_ / "tinted.png").rgb, plain.rgb) << "the picked box is tinted";
  EXPECT_EQ(LoadShot(dir_ / "last.png").rgb, plain.rgb) << "picking nothing clears the tint";
}

}  // namespace
