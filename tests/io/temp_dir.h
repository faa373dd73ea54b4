// A fixture that gives each stream test a fresh temporary directory and removes it afterwards,
// with helpers to write and read whole files in it.
#pragma once

#include "core/core.h"
#include "support/leak_check.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

class TempDirTest : public orvex::test::LeakCheckedTest {
 protected:
  // Notes the live allocation count the test must return to and makes the directory.
  void SetUp() override {
    LeakCheckedTest::SetUp();
    dir_ = orvex::test::MakeTempFolder("orvex-io-");
    ASSERT_FALSE(dir_.empty()) << "no temporary folder";
  }

  // Turns the allocation seam off, checks for leaks and removes the directory.
  void TearDown() override {
    LeakCheckedTest::TearDown();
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

  // Opens a stream through open(), making its n-th allocation fail for n = 1, 2, ... until it
  // succeeds. After every failure the live blocks must be back at `live` and `check` must
  // hold. Gives the stream (null when no open succeeded) and the number of failures.
  static ztStreamD* OpenThroughAllocationFailures(
      const std::function<ztStreamD*()>& open, long live, int* failures,
      const std::function<void()>& check = [] {}) {
    constexpr long kMostAllocations = 10;  // more than any open makes
    *failures = 0;
    for (long n = 1; n < kMostAllocations; ++n) {
      orvex::FailAllocationAfter(n);
      ztStreamD* s = open();
      orvex::FailAllocationAfter(0);
      if (s != nullptr) return s;
      ++*failures;
      EXPECT_EQ(orvex::LiveAllocationCount(), live) << "failing allocation " << n;
      check();
    }
    ADD_FAILURE() << "the open never succeeded";
    return nullptr;
  }

  std::filesystem::path dir_;
};
