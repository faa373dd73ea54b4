// orvex-render's particles scene: the --scene option on the command line, and a run that
// draws the preset particle system over the default scene.
#include "tools/orvex-render/render_options.h"

#include "Orvex.h"
#include "support/reference_image.h"
#include "tools/tool_run.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using orvex_render::RenderOptions;

// Parses a command line given without the program name.
bool Parse(std::vector<std::string> args, RenderOptions* options, std::string* error) {
  std::vector<char*> argv = {const_cast<char*>("orvex-render")};
  for (std::string& a : args) argv.push_back(a.data());
  return orvex_render::ParseRenderOptions(static_cast<int>(argv.size()), argv.data(), options, error);
}

TEST(RenderSceneOption, ParticlesIsTheOneBuiltInSceneOverTheDefaultScene) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--scene", "particles"}, std::vector<std::string>{"--scene=particles", "--grid", "1"}}) {
    RenderOptions options;
    std::string error;
    ASSERT_TRUE(Parse(args, &options, &error)) << error;
    EXPECT_EQ(options.builtScene, "particles");
  }
  const struct {
    std::vector<std::string> args;
    const char* reason;
  } refused[] = {
      {{"--scene", "smoke"}, "unknown scene smoke: expected patches or particles"},
      {{"--scene"}, "--scene needs a value"},
      {{"s.3ds", "--scene", "particles"}, "--scene particles adds to the default scene: give no scene file"},
  };
  for (const auto& c : refused) {
    RenderOptions options;
    std::string error;
    EXPECT_FALSE(Parse(c.args, &options, &error)) << c.reason;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

TEST(RenderParticleScene, DrawsTheRunningSystemOverTheDefaultScene) {
  const fs::path tool = tool_run::ToolPath("orvex-render");
  if (tool.empty()) GTEST_SKIP() << "orvex-render was not built (ORVEX_BUILD_TOOLS=OFF)";
  const fs::path dir = fs::temp_directory_path() / ("orvex-particles-test-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const fs::path plain = dir / "plain.png";
  const fs::path particles = dir / "particles.png";
  const tool_run::ToolRun first = tool_run::Run(tool, {"--size", "96x72", "--grid", "1", "--output", plain.string()}, dir);
  ASSERT_EQ(first.status, 0) << first.err;
  const tool_run::ToolRun run =
      tool_run::Run(tool, {"--size", "96x72", "--grid", "1", "--scene", "particles", "--output", particles.string()}, dir);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, fs::absolute(particles).string() + "\n");
  const std::vector<uint8_t> without = orvex::test::LoadRgb(plain.string(), 96, 72);
  const std::vector<uint8_t> with = orvex::test::LoadRgb(particles.string(), 96, 72);
  std::error_code ec;
  fs::remove_all(dir, ec);
  ASSERT_FALSE(with.empty());
  ASSERT_EQ(with.size(), without.size());
  EXPECT_TRUE(run.err.empty()) << run.err;
  EXPECT_NE(with, without);  // the particles add to the picture
}

}  // namespace
