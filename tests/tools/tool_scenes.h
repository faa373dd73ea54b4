// tool_scenes.h - small 3DS scene files the tool tests write for the tools to open.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#include "support/tds_writer.h"

namespace tool_scenes {

// Writes bytes into a file.
inline void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A box scene far from the origin and longer on x than on y and z: a tool must find it, not
// look at the origin, and must fit its long side into the picture from every view. Its one
// mesh object is named "Box".
inline std::vector<uint8_t> BoxScene() {
  const float x0 = 200.0f, x1 = 260.0f, y0 = -40.0f, y1 = -20.0f, z0 = 5.0f, z1 = 25.0f;
  const std::vector<float> corners = {x0, y0, z0, x1, y0, z0, x1, y1, z0, x0, y1, z0,
                                      x0, y0, z1, x1, y0, z1, x1, y1, z1, x0, y1, z1};
  const std::vector<uint16_t> faces = {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4,
                                       1, 2, 6, 1, 6, 5, 2, 3, 7, 2, 7, 6, 3, 0, 4, 3, 4, 7};
  return orvex::test::Scene({orvex::test::MeshObject("Box", corners, faces)});
}

}  // namespace tool_scenes
