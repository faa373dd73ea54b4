// tool_run.h - running a built command-line tool from its test: where the tool is in the build
// tree, and one run of it with its exit status and what it printed on each stream. On Linux a
// run goes through the shell; in the Windows build (every program in bin/, beside the tests)
// it is started directly, with its streams redirected to files (tool_run_win32.cpp).
#pragma once

#if !defined(_WIN32)
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace tool_run {

namespace fs = std::filesystem;

// Reads a whole file's bytes (empty when missing).
inline std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// What the system does differently for the tools' tests: Windows finds a file under any case
// of its name's letters, and orvex-render states no offscreen size limit there (WGL names no
// largest hidden window before a context exists).
#if defined(_WIN32)
inline constexpr bool kFileNamesIgnoreCase = true;
inline constexpr bool kOffscreenLimitStated = false;
#else
inline constexpr bool kFileNamesIgnoreCase = false;
inline constexpr bool kOffscreenLimitStated = true;
#endif

// A program's text output with Windows's line ends (CR LF, from the C run-time's text mode)
// read as plain line feeds.
inline std::string TextOf(std::string bytes) {
#if defined(_WIN32)
  std::string text;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')) text += bytes[i];
  }
  return text;
#else
  return bytes;
#endif
}

#if defined(_WIN32)
// The path of this test program (empty when the system cannot say).
fs::path SelfPath();
// Runs a command line with standard input empty and the output streams going to the files;
// the exit status, or -1 when the program could not be started.
int RunRedirected(const std::string& commandLine, const fs::path& out, const fs::path& err);
// Quotes a word for a Windows command line, as the C run-time splits it.
std::string QuotedForWindows(const std::string& word);
#else
// The path of this test program (empty when the system cannot say).
inline fs::path SelfPath() {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : self;
}
#endif

// A program of the build tree given its path from the build's top folder on Linux
// (`linuxPath`, such as "tools/orvex-render/orvex-render"), or empty when it was not built.
// The Windows build puts every program, the tests among them, into bin/ as NAME.exe.
inline fs::path BuiltProgram(const std::string& linuxPath) {
  const fs::path self = SelfPath();
  if (self.empty()) return {};
#if defined(_WIN32)
  const fs::path program = self.parent_path() / (fs::path(linuxPath).filename().string() + ".exe");
#else
  const fs::path program = self.parent_path().parent_path() / linuxPath;
#endif
  std::error_code ec;
  return fs::exists(program, ec) ? program : fs::path();
}

// The tool of this name in the build tree (tools/NAME/NAME on Linux), or empty when it was
// not built.
inline fs::path ToolPath(const std::string& name) { return BuiltProgram("tools/" + name + "/" + name); }

// True when a folder's or file's permission bits keep this user out: not for root, and not on
// Windows, whose read-only attribute does not stop new files in a folder.
inline bool PermissionsKeepUserOut() {
#if defined(_WIN32)
  return false;
#else
  return geteuid() != 0;
#endif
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
// settings such as "env -u DISPLAY"; Linux only), its output streams going to files in dir.
// Under the sanitizers the child checks no leaks: Mesa's driver is unloaded when a plain
// host exits, so its own leftovers carry no module name that the suppressions could match
// (the test binaries pin the driver for that reason); the library's leaks are checked in
// process by the other tests.
inline ToolRun Run(const fs::path& tool, const std::vector<std::string>& args, const fs::path& dir,
                   const std::string& prefix = std::string()) {
  const fs::path out = dir / "stdout.txt";
  const fs::path err = dir / "stderr.txt";
  ToolRun run;
#if defined(_WIN32)
  if (!prefix.empty()) return run;  // no shell words on Windows: the run fails
  std::string command = QuotedForWindows(tool.string());
  for (const std::string& a : args) command += " " + QuotedForWindows(a);
  run.status = RunRedirected(command, out, err);
#else
  std::string command = "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" " + prefix + " " +
                        Quoted(tool.string());
  for (const std::string& a : args) command += " " + Quoted(a);
  command += " >" + Quoted(out.string()) + " 2>" + Quoted(err.string()) + " </dev/null";
  const int raw = std::system(command.c_str());
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
#endif
  run.out = TextOf(ReadFile(out));
  run.err = TextOf(ReadFile(err));
  return run;
}

}  // namespace tool_run
