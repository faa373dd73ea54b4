// textured_scene.cpp - writes the textured scene of the README's pictures: a 3DS file with a
// floor, a crate and a tiled pillar, and the three textures it names, each drawn with the
// library's own image functions, so that every byte of the picture is the project's.
//   textured_scene FOLDER    writes FOLDER/textured.3ds and its PNG textures
#include <Orvex.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/tds_writer.h"

namespace {

using orvex::test::Chunk;
namespace tds = orvex::test;

constexpr int kTextureSide = 256;

// An RGBA colour.
struct Rgba {
  uint8_t c[4];
};

// Draws a texture with draw(image) on a background colour and saves it as folder/name.
template <typename Draw>
bool WriteTexture(const std::string& folder, const std::string& name, Rgba background, Draw draw) {
  ztImageD* image = ztCreateImage(kTextureSide, kTextureSide, ZT_IMAGE_FORMAT_RGBA, ZT_IMAGE_NOT_IN_DATABASE);
  if (image == nullptr) return false;
  ztDrawRectangleImage(image, 0, 0, kTextureSide, kTextureSide, 0, nullptr, background.c);
  draw(image);
  const std::string path = folder + "/" + name;
  const int saved = ztSaveImageFile(path.c_str(), image, nullptr);
  ztDelete(ZT_TYPE_IMAGE, image);
  if (saved != ZT_OK) std::fprintf(stderr, "textured_scene: cannot write %s (result %d)\n", path.c_str(), saved);
  return saved == ZT_OK;
}

// Eight by eight squares in two colours.
void Checker(ztImageD* image) {
  const Rgba dark{{40, 60, 110, 255}};
  const int cell = kTextureSide / 8;
  for (int y = 0; y < 8; ++y)
    for (int x = (y % 2); x < 8; x += 2) ztDrawRectangleImage(image, x * cell, y * cell, cell, cell, 0, nullptr, dark.c);
}

// Planks with a frame and a cross, like a wooden crate.
void Crate(ztImageD* image) {
  const Rgba line{{90, 55, 25, 255}};
  for (int y = 32; y < kTextureSide; y += 48) ztDrawLineImage(image, 0, y, kTextureSide, y, 3, line.c);
  ztDrawRectangleImage(image, 8, 8, kTextureSide - 16, kTextureSide - 16, 18, line.c, nullptr);
  ztDrawLineImage(image, 16, 16, kTextureSide - 16, kTextureSide - 16, 18, line.c);
  ztDrawTextImage(image, 70, 110, "ORVEX", nullptr, 34, 0, 0, 1, 0, 0, 1, 0, line.c);
}

// Tiles with round marks.
void Tiles(ztImageD* image) {
  const Rgba grout{{230, 230, 220, 255}};
  const Rgba mark{{200, 60, 40, 255}};
  const int tile = kTextureSide / 4;
  for (int i = 0; i <= 4; ++i) {
    ztDrawLineImage(image, i * tile, 0, i * tile, kTextureSide, 6, grout.c);
    ztDrawLineImage(image, 0, i * tile, kTextureSide, i * tile, 6, grout.c);
  }
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) ztDrawCircleImage(image, x * tile + tile / 2, y * tile + tile / 2, tile / 4, 4, grout.c, mark.c);
}

// A box from (x0, y0, z0) to (x1, y1, z1) (z up), each side with its own corners so that
// every side shows the whole texture repeated `repeat` times.
Chunk Box(const std::string& name, const std::string& material, float x0, float y0, float z0, float x1, float y1,
          float z1, float repeat) {
  const float corners[8][3] = {{x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0},
                               {x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}};
  // Each side's corners counter-clockwise seen from outside.
  const int sides[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
  const float uv[4][2] = {{0, 0}, {repeat, 0}, {repeat, repeat}, {0, repeat}};
  std::vector<float> xyz, st;
  std::vector<uint16_t> faces, all;
  for (int s = 0; s < 6; ++s) {
    const uint16_t first = static_cast<uint16_t>(xyz.size() / 3);
    for (int k = 0; k < 4; ++k) {
      xyz.insert(xyz.end(), corners[sides[s][k]], corners[sides[s][k]] + 3);
      st.insert(st.end(), uv[k], uv[k] + 2);
    }
    faces.insert(faces.end(), {first, static_cast<uint16_t>(first + 1), static_cast<uint16_t>(first + 2), first,
                               static_cast<uint16_t>(first + 2), static_cast<uint16_t>(first + 3)});
  }
  for (uint16_t f = 0; f < 12; ++f) all.push_back(f);
  return tds::MeshObjectOf(name, {tds::Vertices(xyz), tds::TexCoords(st),
                                  tds::Faces(faces).Add(tds::FaceMaterial(material, all))});
}

// A material showing a texture file on white.
Chunk TexturedMaterial(const std::string& name, const std::string& file) {
  return tds::Material(name, {tds::ColorChunk(tds::kAmbient, tds::ColorBytes(120, 120, 120)),
                              tds::ColorChunk(tds::kDiffuse, tds::ColorBytes(255, 255, 255)),
                              tds::ColorChunk(tds::kSpecular, tds::ColorBytes(60, 60, 60)),
                              tds::Map(tds::kTextureMap, 100, file)});
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "textured_scene: expected one argument, the folder to write into\n");
    return 2;
  }
  const std::string folder = argv[1];
  const bool textures = WriteTexture(folder, "checker.png", Rgba{{235, 235, 225, 255}}, Checker) &&
                        WriteTexture(folder, "crate.png", Rgba{{205, 150, 85, 255}}, Crate) &&
                        WriteTexture(folder, "tiles.png", Rgba{{70, 120, 160, 255}}, Tiles);
  if (!textures) return 1;
  const std::vector<uint8_t> scene = tds::Scene({
      tds::ColorChunk(tds::kBackgroundColor, tds::ColorFloats(0.16f, 0.18f, 0.24f)),
      Chunk(tds::kUseBackgroundColor),
      TexturedMaterial("FLOOR", "checker.png"),
      TexturedMaterial("CRATE", "crate.png"),
      TexturedMaterial("TILES", "tiles.png"),
      Box("floor", "FLOOR", -6, -6, -0.2f, 6, 6, 0, 3),
      Box("crate", "CRATE", -3.5f, -2, 0, -0.5f, 1, 3, 1),
      Box("pillar", "TILES", 1.5f, -1, 0, 3.5f, 1, 5, 1),
  });
  const std::string path = folder + "/textured.3ds";
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(scene.data()), static_cast<std::streamsize>(scene.size()));
  if (!out.flush()) {
    std::fprintf(stderr, "textured_scene: cannot write %s: check that the folder exists and is writable\n", path.c_str());
    return 1;
  }
  return 0;
}
