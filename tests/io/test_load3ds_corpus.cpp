// The seed corpus of the 3DS fuzz target (fuzz/corpus/load3ds/): small scenes made by the
// tests' writer, well-formed and damaged. The test loads every seed; with
// ORVEX_WRITE_FUZZ_CORPUS set to a folder it also writes them there, which is how the
// committed corpus is regenerated:
//   ORVEX_WRITE_FUZZ_CORPUS=fuzz/corpus/load3ds build/tests/test_io --gtest_filter='Load3dsCorpus*'
#include "test_load3ds_fixture.h"

#include <cstdlib>
#include <utility>

namespace orvex::test {
namespace {

// The seeds by file name.
std::vector<std::pair<std::string, std::vector<uint8_t>>> Seeds() {
  // One face's worth of vertices. two_objects uses it as a mesh of its own; repeated_lists puts it
  // after kSquare, so that object holds two vertex lists and two face lists.
  const std::vector<float> triangle = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  // Four pairs, one for each vertex of kSquare. In repeated_lists the mesh ends with more vertices
  // than these pairs cover.
  const std::vector<float> uv = {0, 0, 1, 0, 1, 1, 0, 1};
  // Held in a variable because two seeds need it, whole and cut. The cut multiplies before it
  // divides, so it keeps two thirds of the bytes, rounded down.
  std::vector<uint8_t> every = EveryChunkScene();
  // The names become file names in both the temporary folder and the corpus folder, so two equal
  // names would overwrite each other. The damage is deliberate: bad_indices has corner 9 with four
  // vertices and list entry 5 with two faces, bad_lengths promises 40 faces but holds one, and in
  // keyframer_damaged nodes 0 and 1 name each other as parent while the last node names itself.
  return {
      {"main_only.3ds", MainOnly()},
      {"every_chunk.3ds", every},
      {"every_chunk_cut.3ds", Truncated(every, every.size() * 2 / 3)},
      {"square.3ds", Scene({MeshObjectOf("Square", {Vertices(kSquare), TexCoords(uv), Faces(kSquareFaces)})})},
      {"two_objects.3ds", Scene({MeshObject("A", kSquare, kSquareFaces), MeshObject("B", triangle, {0, 1, 2})})},
      {"materials.3ds",
       Scene({Material("A", {ColorChunk(kDiffuse, ColorBytes(255, 128, 0)), Chunk(kTransparency).Add(PercentFloat(50))}),
              Material("B", {PercentChunk(kShininess, 50), PercentChunk(kShininessStrength, 100), Chunk(kAdditive)}),
              MeshObjectOf("S", {Vertices(kSquare), Faces(kSquareFaces).Add(FaceMaterial("B", {1})).Add(FaceMaterial("A", {0}))})})},
      {"maps.3ds", Scene({Material("M", {Map(kTextureMap, 100, "wall.ppm"), Map(kOpacityMap, 40, "mask.ppm"),
                                         Map(kBumpMap, 100, "MASK.PPM"), Chunk(kTextureMap).Add(Chunk(kMapFile).Name("wall.ppm"))})})},
      {"background.3ds", Scene({Chunk(kBackgroundBitmap).Name("SKY.PPM"), Chunk(kUseBackgroundBitmap),
                                ColorChunk(kBackgroundColor, ColorBytes(1, 2, 3)), Chunk(kUseBackgroundColor)})},
      {"bad_indices.3ds", Scene({Material("R"), MeshObjectOf("S", {Vertices(kSquare), Faces({0, 1, 9, 0, 2, 3}).Add(FaceMaterial("R", {0, 1, 5}))})})},
      {"repeated_lists.3ds", Scene({MeshObjectOf("S", {Vertices(kSquare), Faces(kSquareFaces), Vertices(triangle), TexCoords(uv), Faces({0, 1, 2})})})},
      {"bad_lengths.3ds", Chunk(kMain).ForceLength(0).Add(Chunk(kEditor).Add(Chunk(0x0100).ForceLength(3)).Add(
                              MeshObjectOf("S", {Vertices(kSquare), Chunk(kFaces).U16(40).U16(0).U16(1).U16(2).U16(0).ForceLength(90000)}))).Bytes()},
      {"keyframer.3ds", Chunk(kMain).Add(Chunk(kEditor).Add(MeshObject("S", kSquare, kSquareFaces))).Add(Chunk(kKeyframer).Add(Chunk(0xB002).U16(1))).Bytes()},
      {"keyframer_rig.3ds", AnimatedScene({MeshObjectOf("S", {Vertices(kSquare), MeshMatrix({1, 0, 0, 0, 1, 0, 0, 0, 1, 2, 0, 0}), Faces(kSquareFaces)})},
                                          {Chunk(kSegment).U32(0).U32(40),
                                           KeyframerNode(kObjectNode, 0, "$$$DUMMY", kNoParent,
                                                         {Chunk(kInstanceName).Name("D"), Track(kRotationTrack, {{0, {1, 0, 0, 1}}, {20, {7, 1, 1, 0}}})}),
                                           KeyframerNode(kObjectNode, 1, "S", 0,
                                                         {Chunk(kPivot).F32(1).F32(1).F32(0), Track(kPositionTrack, {{0, {0, 0, 0}}, {10, {1, 2, 3}}, {30, {0, 5, 0}}}),
                                                          Track(kScaleTrack, {{5, {1, 1, 1}}, {15, {2, 2, 2}}})}),
                                           KeyframerNode(kObjectNode, 2, "S", kNoParent, {Chunk(kInstanceName).Name("S2")}),
                                           KeyframerNode(kCameraNode, 3, "C", kNoParent, {Track(kPositionTrack, {{0, {1, 1, 1}}, {40, {2, 2, 2}}})})})},
      {"keyframer_damaged.3ds", AnimatedScene({MeshObject("S", kSquare, kSquareFaces)},
                                              {KeyframerNode(kObjectNode, 0, "S", 1, {Track(kPositionTrack, {{0, {1, 2, 3}}}, 70000)}),
                                               KeyframerNode(kObjectNode, 1, "$$$DUMMY", 0, {Track(kRotationTrack, {{9, {1, 0, 0, 1}}, {3, {1, 0, 1, 0}}})}),
                                               KeyframerNode(kObjectNode, 1, "S", 1).ForceLength(40)})},
  };
}

// The loader fixture under the corpus's name.
class Load3dsCorpus : public LoadTest {};

// Every seed is loaded into the same engine and under the same parent, so the scene grows from
// seed to seed. The expectations do not stop the loop, and the trace names the seed that failed.
TEST_F(Load3dsCorpus, SeedsLoad) {
  // LoadFile writes the scenes into this same folder, so the images that the map and background
  // chunks name lie beside them.
  WriteEveryChunkImages();
  for (const auto& [name, bytes] : Seeds()) {
    SCOPED_TRACE(name);
    // Damaged seeds must report success too: the loader keeps what it can read and does not treat
    // the damage as an error.
    EXPECT_EQ(LoadFile(name, bytes), ZT_OK);
  }
  const char* out = std::getenv("ORVEX_WRITE_FUZZ_CORPUS");
  // With the variable unset or empty the test ends here, having only loaded the seeds. The null
  // test has to come first, because getenv returns null for an unset variable.
  if (out == nullptr || out[0] == '\0') return;
  // Makes missing parent folders as well and accepts a folder that exists. Nothing is removed from
  // it, so a seed that was renamed leaves its old file behind.
  std::filesystem::create_directories(out);
  for (const auto& [name, bytes] : Seeds()) {
    // Binary mode keeps platforms that translate line ends from changing the bytes, and truncation
    // drops the tail of a longer older file.
    std::ofstream file(std::filesystem::path(out) / name, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Unlike the loading loop, this stops at the first seed that cannot be written.
    ASSERT_TRUE(file.good()) << name;
  }
}

}  // namespace
}  // namespace orvex::test
