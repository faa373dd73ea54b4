// bench_support.h - what several benchmarks share: reading the process's memory figures.
#pragma once

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace orvex::bench {

// A line of /proc/self/status in kilobytes ("VmHWM:", "VmRSS:"), or -1.
inline long StatusKilobytes(const char* key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + std::strlen(key));
  }
  return -1;
}

}  // namespace orvex::bench
