// The error lines of every command-line tool (orvex-render, orvex-view, orvex-fontsheet): for
// each way a run can be refused or fail before or without a display, one line on stderr that
// names the tool, says what went wrong and then what to do, nothing on stdout, and a non-zero
// exit status.
#include "support/tds_writer.h"
#include "tools/tool_run.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using tool_run::ToolPath;
using tool_run::ToolRun;

// One refused run: the tool, its arguments ("@" stands for the test's folder), settings put
// before it, and two parts of its error line in order: what went wrong, what to do.
struct MessageCase {
  const char* tool;
  std::vector<std::string> args;
  const char* prefix;
  const char* what;
  const char* todo;
};

class ToolMessagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("orvex-messages-test-" + std::to_string(getpid()));
    fs::create_directories(dir_ / "folder");
    std::ofstream(dir_ / "notes.3ds") << "these are notes, not a scene\n";
    std::ofstream(dir_ / "bad.script") << "wait 10\nfly away\n";
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // The argument with "@" replaced by the test's folder.
  std::string Expand(const std::string& arg) const {
    const size_t at = arg.find('@');
    return at == std::string::npos ? arg : arg.substr(0, at) + dir_.string() + arg.substr(at + 1);
  }

  fs::path dir_;
};

TEST_F(ToolMessagesTest, EveryRefusalIsOneLineSayingWhatWentWrongAndWhatToDo) {
  const std::vector<MessageCase> cases = {
      {"orvex-render", {"--frobnicate"}, "", "unknown option --frobnicate", "see --help"},
      {"orvex-render", {"--size", "0x5"}, "", "bad size 0x5", "expected WxH"},
      {"orvex-render", {"--output", "@/picture.tif"}, "", "cannot write images of type .tif", "see --help"},
      {"orvex-render", {"--grid", "3", "@/notes.3ds"}, "", "--grid applies to the default scene only", "see --help"},
      {"orvex-render", {"@/missing.3ds"}, "", "no such file @/missing.3ds", "check the name"},
      {"orvex-render", {"@/folder"}, "", "@/folder is a folder, not a 3DS file", "name a .3ds file"},
      {"orvex-render", {"@/notes.3ds"}, "", "@/notes.3ds is not a 3DS scene", "give a file saved in the 3DS format"},
      {"orvex-render", {"--output", "@/none/picture.png"}, "", "the folder @/none does not exist", "choose another --output"},
      {"orvex-render", {"--output", "@/folder"}, "", "@/folder is a folder", "choose another --output"},
      {"orvex-view", {"--frobnicate"}, "", "unknown option --frobnicate", "see --help"},
      {"orvex-view", {"--script", "@/missing.script"}, "", "cannot read the script @/missing.script", "check the name"},
      {"orvex-view", {"--script", "@/bad.script"}, "", "line 2 (fly away): not a step", "see --help"},
      {"orvex-view", {}, "env -u DISPLAY", "DISPLAY is not set", "set DISPLAY"},
      {"orvex-view", {}, "env DISPLAY=:4093", "cannot open the X display :4093", "check that the X server runs"},
      {"orvex-view", {"@/missing.3ds"}, "env DISPLAY=:4093", "cannot open the X display", "check that the X server runs"},
      {"orvex-fontsheet", {}, "", "expected FONT SIZE OUT.png, got 0 arguments", "see --help"},
      {"orvex-fontsheet", {"Liberation Sans", "24"}, "", "expected FONT SIZE OUT.png, got 2 arguments", "see --help"},
      {"orvex-fontsheet", {"Liberation Sans", "2", "@/sheet.png"}, "", "bad size 2", "give SIZE as a whole number"},
      {"orvex-fontsheet", {"Liberation Sans", "big", "@/sheet.png"}, "", "bad size big", "give SIZE as a whole number"},
      {"orvex-fontsheet", {"Liberation Sans", "24", "@/none/sheet.png"}, "", "the folder @/none does not exist",
       "choose another OUT.png"},
  };
  for (const MessageCase& c : cases) {
    const fs::path tool = ToolPath(c.tool);
    if (tool.empty()) {
      ADD_FAILURE() << c.tool << " was not built beside the tests";
      continue;
    }
    std::vector<std::string> args;
    for (const std::string& a : c.args) args.push_back(Expand(a));
    const std::string label = std::string(c.tool) + " " + (args.empty() ? std::string() : args[0]);
    const ToolRun run = tool_run::Run(tool, args, dir_, c.prefix);
    EXPECT_NE(run.status, 0) << label;
    EXPECT_TRUE(run.out.empty()) << label << ": " << run.out;
    ASSERT_FALSE(run.err.empty()) << label;
    EXPECT_EQ(run.err.rfind(std::string(c.tool) + ": ", 0), 0u) << label << ": " << run.err;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << label << ": one line: " << run.err;
    const size_t what = run.err.find(Expand(c.what));
    const size_t todo = run.err.find(c.todo, what == std::string::npos ? 0 : what);
    EXPECT_NE(what, std::string::npos) << label << ": what went wrong: " << run.err;
    EXPECT_NE(todo, std::string::npos) << label << ": what to do, after it: " << run.err;
  }
}

// The help of the glyph-sheet tool names its arguments and gives an example on stdout.
TEST_F(ToolMessagesTest, TheGlyphSheetToolExplainsItsArguments) {
  const fs::path tool = ToolPath("orvex-fontsheet");
  ASSERT_FALSE(tool.empty()) << "orvex-fontsheet was not built beside the tests";
  const ToolRun run = tool_run::Run(tool, {"--help"}, dir_);
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(run.err.empty()) << run.err;
  EXPECT_NE(run.out.find("usage: orvex-fontsheet FONT SIZE OUT.png"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Example: orvex-fontsheet"), std::string::npos) << run.out;
}

}  // namespace
