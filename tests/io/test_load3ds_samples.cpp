// The 3DS loader on real files written by other programs (the shared sample folder, found as
// $ORVEX_SAMPLES or beside the project): counts of models, vertices, faces and materials,
// group faces bound to their materials, and texture files found by the folded-name lookup.
#include "test_load3ds_fixture.h"

#include <cstdlib>

namespace orvex::test {
namespace {

// What loading a sample must build.
struct Sample {
  const char* file;
  int models;     // linked under the parent
  int vertices;   // over all models
  int faces;      // over all models
  int materials;  // made by the load
  int textures;   // found and loaded
};

const Sample kSamples[] = {
    {"CameraRollAnim.3ds", 1, 26, 12, 0, 0},
    {"CameraRollAnimWithChildObject.3ds", 2, 52, 24, 0, 0},
    {"TargetCameraAnim.3ds", 1, 26, 12, 0, 0},
    {"RotatingCube.3DS", 1, 26, 12, 0, 0},
    {"fels.3ds", 1, 386, 768, 1, 0},
    {"test1.3ds", 9, 288, 108, 3, 3},                    // IMAGE1.JPG, CWALL02.JPG, IMAGE2.JPG
    {"cube_with_diffuse_texture.3DS", 1, 32, 12, 1, 1},  // TEST.PNG
    {"cube_with_specular_texture.3DS", 1, 32, 12, 1, 1}, // TEST.PNG on a second pass
    {"cubes_with_alpha.3DS", 5, 130, 60, 5, 0},          // BERETTA_.JPG is not in the folder
};

class SampleTest : public LoadTest, public testing::WithParamInterface<Sample> {};

TEST_P(SampleTest, LoadsWithItsCountsAndTextures) {
  const std::string folder = SampleFolder();
  if (folder.empty()) GTEST_SKIP() << "sample folder not found (set ORVEX_SAMPLES): real 3DS files not tested";
  const Sample& s = GetParam();
  const std::string path = folder + "/" + s.file;
  ztStreamD* stream = ztStreamOpenFile(ZT_STREAM_READ, path.c_str());
  ASSERT_NE(stream, nullptr) << path;
  ASSERT_EQ(ztLoadS(stream, parent_, 0), ZT_OK);
  ztStreamClose(stream);

  std::vector<ztModelNodeD*> models = Models();
  EXPECT_EQ(static_cast<int>(models.size()), s.models);
  int vertices = 0;
  int faces = 0;
  for (ztModelNodeD* m : models) {
    ztTrianglesIndepD* mesh = MeshOf(m);
    ASSERT_NE(mesh, nullptr) << m->name;
    vertices += mesh->vertexCount;
    faces += mesh->faceCount;
    unsigned grouped = 0;
    for (ztGroupFaceD* g : Groups(mesh)) grouped += g->count;
    EXPECT_EQ(grouped, static_cast<unsigned>(mesh->faceCount)) << m->name << ": every face in a group";
    if (s.materials > 0) {
      for (ztGroupFaceD* g : Groups(mesh)) EXPECT_NE(g->material, nullptr) << m->name << ": its material is found";
    }
  }
  EXPECT_EQ(vertices, s.vertices);
  EXPECT_EQ(faces, s.faces);
  EXPECT_EQ(static_cast<int>(NewMaterials().size()), s.materials);
  const ztResourceListD& textures = ListOf(ZT_TYPE_TEXTURE);
  EXPECT_EQ(textures.count, s.textures);
  for (int i = 0; i < textures.count; ++i) {
    const ztTextureD* t = static_cast<const ztTextureD*>(textures.entries[i]);
    ASSERT_NE(t->image, nullptr);
    EXPECT_NE(t->image->pixels, nullptr);
    EXPECT_GT(t->image->width, 0);
  }
}

TEST_P(SampleTest, LoadsTheSameFromMemory) {
  const std::string folder = SampleFolder();
  if (folder.empty()) GTEST_SKIP() << "sample folder not found (set ORVEX_SAMPLES): real 3DS files not tested";
  const Sample& s = GetParam();
  std::ifstream in(folder + "/" + s.file, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  ASSERT_EQ(Load(bytes), ZT_OK);
  EXPECT_EQ(static_cast<int>(Models().size()), s.models);
  EXPECT_EQ(ListOf(ZT_TYPE_TEXTURE).count, 0) << "a memory stream has no folder to find textures in";
}

INSTANTIATE_TEST_SUITE_P(Samples, SampleTest, testing::ValuesIn(kSamples),
                         [](const testing::TestParamInfo<Sample>& info) {
                           std::string name = info.param.file;
                           for (char& c : name) {
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name;
                         });

}  // namespace
}  // namespace orvex::test
