// tool_run.h - running a built command-line tool from its test: where the tool is in the build
// tree, and one run of it with its exit status and what it printed on each stream.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace tool_run {

namespace fs = std::filesystem;

// Reads a whole file (empty when missing).
inline std::string ReadFile(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The tool of this name beside this test binary's folder in the build tree
// (tools/NAME/NAME), or empty when it was not built.
inline fs::path ToolPath(const std::string& name) {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  const fs::path tool = self.parent_path().parent_path() / "tools" / name / name;
  return fs::exists(tool, ec) ? tool : fs::path();
}

// Quotes a word for the shell.
inline std::string Quoted(const std::string& word) {
  std::string out = "'";
  for (char ch : word) out += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
  return out + "'";
}

// What one run of a tool did.
struct ToolRun {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs tool with arguments through the shell, after the words of prefix (environment
// settings such as "env -u DISPLAY"), its output streams going to files in dir.
// Under the sanitizers the child checks no leaks: Mesa's driver is unloaded when a plain
// host exits, so its own leftovers carry no module name that the suppressions could match
// (the test binaries pin the driver for that reason); the library's leaks are checked in
// process by the other tests.
inline ToolRun Run(const fs::path& tool, const std::vector<std::string>& args, const fs::path& dir,
                   const std::string& prefix = std::string()) {
  std::string command = "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" " + prefix + " " +
                        Quoted(tool.string());
  for (const std::string& a : args) command += " " + Quoted(a);
  const fs::path out = dir / "stdout.txt";
  const fs::path err = dir / "stderr.txt";
  command += " >" + Quoted(out.string()) + " 2>" + Quoted(err.string()) + " </dev/null";
  ToolRun run;
  const int raw = std::system(command.c_str());
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.out = ReadFile(out);
  run.err = ReadFile(err);
  return run;
}

}  // namespace tool_run
