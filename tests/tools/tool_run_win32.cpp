// tool_run_win32.cpp - the Windows side of tool_run.h: this program's own path and a program
// started with CreateProcess, its standard streams redirected to files. Kept apart from the
// tests because <windows.h> and the library's header name the same window-system types.
#include "tools/tool_run.h"

#include <windows.h>

namespace tool_run {

fs::path SelfPath() {
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return {};
  return fs::path(path);
}

std::string QuotedForWindows(const std::string& word) {
  if (!word.empty() && word.find_first_of(" \t\n\v\"") == std::string::npos) return word;
  std::string out = "\"";
  size_t backslashes = 0;
  for (char ch : word) {
    if (ch == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes before a quote are doubled, and the quote escaped; others stand as they are.
    out.append(ch == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    out += ch;
  }
  out.append(2 * backslashes, '\\');  // before the closing quote
  return out + "\"";
}

namespace {

// A handle of a file opened for the child to inherit; INVALID_HANDLE_VALUE on failure.
HANDLE InheritableFile(const wchar_t* path, DWORD access, DWORD disposition) {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  return CreateFileW(path, access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, disposition,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

int RunRedirected(const std::string& commandLine, const fs::path& out, const fs::path& err) {
  HANDLE input = InheritableFile(L"NUL", GENERIC_READ, OPEN_EXISTING);
  HANDLE output = InheritableFile(out.c_str(), GENERIC_WRITE, CREATE_ALWAYS);
  HANDLE error = InheritableFile(err.c_str(), GENERIC_WRITE, CREATE_ALWAYS);
  int status = -1;
  if (input != INVALID_HANDLE_VALUE && output != INVALID_HANDLE_VALUE && error != INVALID_HANDLE_VALUE) {
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input;
    startup.hStdOutput = output;
    startup.hStdError = error;
    PROCESS_INFORMATION process{};
    std::string line = commandLine;  // CreateProcessA may write into it
    if (CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
      WaitForSingleObject(process.hProcess, INFINITE);
      DWORD code = 0;
      if (GetExitCodeProcess(process.hProcess, &code)) status = static_cast<int>(code);
      CloseHandle(process.hThread);
      CloseHandle(process.hProcess);
    }
  }
  for (HANDLE h : {input, output, error}) {
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  }
  return status;
}

}  // namespace tool_run
