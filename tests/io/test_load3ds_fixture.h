// test_load3ds_fixture.h - the fixture of the 3DS loader tests: an offscreen context with an
// engine instance, an object node to load under, a temporary folder for scene and image
// files, helpers that load bytes from a memory or a file stream and read back what was
// built, and a check that every block the test made is released with the engine.
#pragma once

#include "core/core.h"
#include "io/io.h"
#include "support/gl_fixture.h"
#include "support/tds_writer.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace orvex::test {

// Writes a binary PPM image of width x height pixels of one colour (no library code involved).
inline void WritePpm(const std::string& path, int width, int height, uint8_t r, uint8_t g, uint8_t b) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << "P6\n" << width << " " << height << "\n255\n";
  for (int i = 0; i < width * height; ++i) {
    const char rgb[3] = {static_cast<char>(r), static_cast<char>(g), static_cast<char>(b)};
    out.write(rgb, 3);
  }
}

class LoadTest : public GLTest {
 protected:
  // Window size of the loader tests (the background tests read pixels of it).
  static constexpr int kSize = 32;

  LoadTest() : GLTest(kSize, kSize) {}

  void SetUp() override {
    liveAtStart_ = orvex::LiveAllocationCount();
    GLTest::SetUp();
    ASSERT_NE(engine_, nullptr);
    parent_ = static_cast<ztObjectNodeD*>(ztCreateNode(ZT_TYPE_OBJECT_NODE));
    ASSERT_NE(parent_, nullptr);
    materialsAtStart_ = ListOf(ZT_TYPE_MATERIAL).count;
    dir_ = MakeTempFolder("orvex-3ds-");
    ASSERT_FALSE(dir_.empty()) << "no temporary folder";
  }

  void TearDown() override {
    orvex::FailAllocationAfter(0);
    GLTest::TearDown();
    EXPECT_EQ(orvex::LiveAllocationCount(), liveAtStart_) << "blocks outlived the engine instance";
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  // Loads a file's bytes from a memory stream under the parent; the stream stays usable.
  int Load(const std::vector<uint8_t>& bytes, int scrambled = 0) {
    bytes_ = bytes;
    if (bytes_.empty()) bytes_.reserve(1);  // a memory stream needs a block, even an empty one
    ztStreamD* s = ztStreamOpenMemory(ZT_STREAM_READ, bytes_.data(), static_cast<int64_t>(bytes.size()));
    EXPECT_NE(s, nullptr);
    if (s == nullptr) return 0;
    const int result = ztLoadS(s, parent_, scrambled);
    EXPECT_EQ(ztStreamClose(s), ZT_OK) << "the loader must not close the caller's stream";
    return result;
  }

  // Loads a file's bytes from a memory stream under the parent with ztLoadSXt's flags.
  int LoadWith(const std::vector<uint8_t>& bytes, unsigned flags) {
    bytes_ = bytes;
    if (bytes_.empty()) bytes_.reserve(1);
    ztStreamD* s = ztStreamOpenMemory(ZT_STREAM_READ, bytes_.data(), static_cast<int64_t>(bytes.size()));
    EXPECT_NE(s, nullptr);
    if (s == nullptr) return 0;
    const int result = ztLoadSXt(s, parent_, 0, flags);
    EXPECT_EQ(ztStreamClose(s), ZT_OK);
    return result;
  }

  // Writes bytes as a file in the temporary folder and loads it from a file stream.
  int LoadFile(const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::string path = WriteBytes(name, bytes);
    ztStreamD* s = ztStreamOpenFile(ZT_STREAM_READ, path.c_str());
    EXPECT_NE(s, nullptr);
    if (s == nullptr) return 0;
    const int result = ztLoadS(s, parent_, 0);
    EXPECT_EQ(ztStreamClose(s), ZT_OK);
    return result;
  }

  // Full path of a name in the temporary folder.
  std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }

  // Writes bytes to a file in the temporary folder and returns its path.
  std::string WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes) const {
    const std::string path = PathOf(name);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
  }

  // Writes a 4 x 4 image of one colour in the temporary folder and returns its path.
  std::string WriteImage(const std::string& name, uint8_t r, uint8_t g, uint8_t b) const {
    const std::string path = PathOf(name);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    WritePpm(path, kImageSide, kImageSide, r, g, b);
    return path;
  }

  // The database list of a type.
  const ztResourceListD& ListOf(int type) const {
    return engine_->database->lists[ztResourceListIndex(type)];
  }

  // The model nodes under the parent, in list order.
  std::vector<ztModelNodeD*> Models() const {
    std::vector<ztModelNodeD*> out;
    for (ztModelNodeD* m = parent_->models.first; m != nullptr; m = m->next) out.push_back(m);
    return out;
  }

  // Every model node of the database (linked or not).
  std::vector<ztModelNodeD*> AllModels() const {
    const ztResourceListD& list = ListOf(ZT_TYPE_MODEL_NODE);
    std::vector<ztModelNodeD*> out;
    for (int i = 0; i < list.count; ++i) out.push_back(static_cast<ztModelNodeD*>(list.entries[i]));
    return out;
  }

  // The materials the load made, in database order.
  std::vector<ztMaterialD*> NewMaterials() const {
    const ztResourceListD& list = ListOf(ZT_TYPE_MATERIAL);
    std::vector<ztMaterialD*> out;
    for (int i = materialsAtStart_; i < list.count; ++i) out.push_back(static_cast<ztMaterialD*>(list.entries[i]));
    return out;
  }

  // The mesh of a model node (null unless it holds independent triangles).
  static ztTrianglesIndepD* MeshOf(const ztModelNodeD* m) {
    if (m == nullptr || m->modelKind != ZT_MODEL_TRIANGLES_INDEP) return nullptr;
    return static_cast<ztTrianglesIndepD*>(m->content);
  }

  // The group faces of a mesh, in list order.
  static std::vector<ztGroupFaceD*> Groups(const ztTrianglesIndepD* mesh) {
    std::vector<ztGroupFaceD*> out;
    for (ztGroupFaceD* g = mesh->groups.first; g != nullptr; g = g->next) out.push_back(g);
    return out;
  }

  // The entries of a group face.
  static std::vector<unsigned> Entries(const ztGroupFaceD* g) { return {g->faces, g->faces + g->count}; }

  // The corner indices of a mesh's faces, three per face.
  static std::vector<unsigned> Corners(const ztTrianglesIndepD* mesh) {
    std::vector<unsigned> out;
    for (int i = 0; i < mesh->faceCount; ++i) out.insert(out.end(), mesh->faces[i].corners, mesh->faces[i].corners + 3);
    return out;
  }

  // The first pass of a material.
  static ztOsrD* FirstPass(const ztMaterialD* m) { return m != nullptr ? m->passes.first : nullptr; }

  // A scene with one material holding the given chunks.
  static std::vector<uint8_t> MaterialScene(const std::vector<Chunk>& chunks, const std::string& name = "M") {
    return Scene({Material(name, chunks)});
  }

  // Writes the image files EveryChunkScene names, as lower-case files.
  void WriteEveryChunkImages() const {
    WriteImage("wall.ppm", 255, 0, 0);
    WriteImage("mask.ppm", 100, 100, 100);
  }

  static constexpr int kImageSide = 4;

  ztObjectNodeD* parent_ = nullptr;
  std::filesystem::path dir_;
  int materialsAtStart_ = 0;
  long liveAtStart_ = 0;
  std::vector<uint8_t> bytes_;
};

// A scene that uses every kind of chunk the loader reads: a material with every colour,
// percentage, flag and map chunk (the maps name WALL.PPM and MASK.PPM in upper case), a
// background bitmap and colour, a mesh with texture coordinates, a mesh matrix, a
// face-material list and smoothing groups, and a second mesh.
inline std::vector<uint8_t> EveryChunkScene() {
  Chunk wall = Material("Wall", {ColorChunk(kAmbient, ColorBytes(10, 20, 30)), ColorChunk(kDiffuse, ColorFloats(1, 1, 1)),
                                 ColorChunk(kSpecular, ColorBytes(200, 200, 200)), PercentChunk(kShininess, 30),
                                 PercentChunk(kShininessStrength, 80), PercentChunk(kTransparency, 40), Chunk(kTwoSided),
                                 Chunk(kAdditive), PercentChunk(kSelfIllum, 20), Chunk(kWire), Chunk(kWireSize).F32(2),
                                 Map(kTextureMap, 90, "WALL.PPM"), Map(kOpacityMap, 50, "MASK.PPM"),
                                 Map(kSpecularMap, 100, "wall.ppm"), Map(kReflectionMap, 100, "mask.ppm"),
                                 Map(kBumpMap, 100, "mask.ppm")});
  const std::vector<float> square = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
  const std::vector<float> uv = {0, 0, 1, 0, 1, 1, 0, 1};
  Chunk mesh = MeshObjectOf("Square", {Vertices(square), TexCoords(uv), Chunk(kMeshMatrix).F32(1),
                                       Faces({0, 1, 2, 0, 2, 3}).Add(FaceMaterial("Wall", {0})).Add(Chunk(kSmoothing).U32(1).U32(1))});
  return Scene({wall, Chunk(kBackgroundBitmap).Name("WALL.PPM"), Chunk(kUseBackgroundBitmap),
                ColorChunk(kBackgroundColor, ColorFloats(0.1f, 0.2f, 0.3f)), Chunk(kUseBackgroundColor), mesh,
                MeshObject("Second", square, {0, 1, 2})});
}

// The sample folder of 3DS scenes ($ORVEX_SAMPLES/3ds, or beside the project), or "" when
// it is absent.
inline std::string SampleFolder() {
  const char* env = std::getenv("ORVEX_SAMPLES");
  const std::filesystem::path base = env != nullptr && env[0] != '\0' ? std::filesystem::path(env)
                                                                       : std::filesystem::path(ORVEX_SOURCE_DIR "/../shared/samples");
  const std::filesystem::path folder = base / "3ds";
  std::error_code ignored;
  return std::filesystem::is_directory(folder, ignored) ? folder.string() : "";
}

// Four vertices of a unit square and its two faces.
inline const std::vector<float> kSquare = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
inline const std::vector<uint16_t> kSquareFaces = {0, 1, 2, 0, 2, 3};

}  // namespace orvex::test
