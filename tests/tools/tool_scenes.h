// tool_scenes.h - small 3DS scene files the tool tests write for the tools to open.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/tds_writer.h"

namespace tool_scenes {

// Writes bytes into a file.
inline void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The corners of the box of the scenes below, far from the origin and longer on x than on y
// and z.
inline std::vector<float> BoxCorners() {
  const float x0 = 200.0f, x1 = 260.0f, y0 = -40.0f, y1 = -20.0f, z0 = 5.0f, z1 = 25.0f;
  return {x0, y0, z0, x1, y0, z0, x1, y1, z0, x0, y1, z0, x0, y0, z1, x1, y0, z1, x1, y1, z1, x0, y1, z1};
}

// The twelve outward faces of the box, two per side: bottom, top, front, right, back, left.
inline std::vector<uint16_t> BoxFaces() {
  return {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4, 1, 2, 6, 1, 6, 5, 2, 3, 7, 2, 7, 6, 3, 0, 4, 3, 4, 7};
}

// A box scene far from the origin and longer on x than on y and z: a tool must find it, not
// look at the origin, and must fit its long side into the picture from every view. Its one
// mesh object is named "Box".
inline std::vector<uint8_t> BoxScene() {
  return orvex::test::Scene({orvex::test::MeshObject("Box", BoxCorners(), BoxFaces())});
}

// The box of BoxScene with a material of its own colour on each side (six materials, two
// faces each): converted to meshes with one mesh per material, every side becomes a flat
// model whose vertex normals are its face normal, so that it is lit as the loaded faces are.
inline std::vector<uint8_t> SidedBoxScene() {
  using orvex::test::Chunk;
  constexpr uint8_t kColours[6][3] = {{200, 40, 40}, {40, 200, 40}, {40, 40, 200},
                                      {200, 200, 40}, {40, 200, 200}, {200, 40, 200}};
  std::vector<Chunk> editor;
  Chunk faces = orvex::test::Faces(BoxFaces());
  for (uint16_t side = 0; side < 6; ++side) {
    const std::string name = "Side" + std::to_string(side);
    const Chunk colour = orvex::test::ColorBytes(kColours[side][0], kColours[side][1], kColours[side][2]);
    editor.push_back(orvex::test::Material(name, {orvex::test::ColorChunk(orvex::test::kAmbient, colour),
                                                  orvex::test::ColorChunk(orvex::test::kDiffuse, colour)}));
    faces.Add(orvex::test::FaceMaterial(name, {static_cast<uint16_t>(2 * side), static_cast<uint16_t>(2 * side + 1)}));
  }
  editor.push_back(orvex::test::MeshObjectOf("Box", {orvex::test::Vertices(BoxCorners()), faces}));
  return orvex::test::Scene(editor);
}

}  // namespace tool_scenes
