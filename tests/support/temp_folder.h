// temp_folder.h - a fresh, empty folder for a test's files under the system's temporary
// folder (TMPDIR on Linux, TMP or TEMP on Windows), made by name so that it works the same on
// every system the tests run on.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

namespace orvex::test {

// False where the system refuses to remove or replace a file that is open (Windows, for files
// opened without delete sharing, as the C library opens them).
#if defined(_WIN32)
inline constexpr bool kOpenFilesCanBeRemoved = false;
#else
inline constexpr bool kOpenFilesCanBeRemoved = true;
#endif

// A new empty folder whose name starts with prefix (for example "orvex-io-"); an empty path
// when none could be made. Folders made at the same time by other processes never clash:
// creating an existing folder fails and the next random name is tried.
inline std::filesystem::path MakeTempFolder(const std::string& prefix) {
  std::error_code ec;
  const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
  if (ec) return {};
  static std::mt19937_64 names(std::random_device{}() ^
                               static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  constexpr int kAttempts = 100;
  constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    std::string name = prefix;
    uint64_t bits = names();
    for (int i = 0; i < 8; ++i, bits /= 36) name += kDigits[bits % 36];
    const std::filesystem::path folder = base / name;
    if (std::filesystem::create_directory(folder, ec)) return folder;
    if (ec && ec != std::errc::file_exists) return {};
  }
  return {};
}

}  // namespace orvex::test
