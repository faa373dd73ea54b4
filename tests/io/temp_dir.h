// A fixture that gives each stream test a fresh temporary directory and removes it afterwards,
// with helpers to write and read whole files in it.
#pragma once

#include "core/core.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

class TempDirTest : public ::testing::Test {
 protected:
  // Makes the directory and notes the live allocation count the test must return to.
  void SetUp() override {
    const char* base = std::getenv("TMPDIR");
    const bool useBase = base != nullptr && base[0] != '\0';
    std::string pattern = std::string(useBase ? base : "/tmp") + "/orvex-io-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    liveAtStart_ = orvex::LiveAllocationCount();
  }

  // Turns the allocation seam off, checks for leaks and removes the directory.
  void TearDown() override {
    orvex::FailAllocationAfter(0);
    EXPECT_EQ(orvex::LiveAllocationCount(), liveAtStart_) << "blocks leaked by the test";
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  // Full path of a file in the directory.
  std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }

  // Writes bytes to a file in the directory and returns its path.
  std::string WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) const {
    const std::string path = PathOf(name);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    const auto n = static_cast<std::streamsize>(bytes.size());
    out.write(reinterpret_cast<const char*>(bytes.data()), n);
    return path;
  }

  // Reads a whole file back.
  static std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }

  // Bytes 3, 10, 17, ... (7i + 3 mod 256): neighbouring offsets never hold the same byte.
  static std::vector<uint8_t> Ramp(size_t n) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(i * 7 + 3);
    return v;
  }

  std::filesystem::path dir_;
  long liveAtStart_ = 0;
};
