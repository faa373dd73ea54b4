// The keyframer's frame-0 placement against lib3ds (Debian's lib3ds-dev, a peer reader built
// into this test only): for every sample scene, each object node's matrix (its transforms up
// to the load's parent) equals lib3ds' node matrix after lib3ds_file_eval at frame 0, and each
// placed vertex equals lib3ds' node matrix times T(-pivot) times the inverse mesh matrix times
// the stored vertex, as lib3ds' own renderers place them. With the tracks as time lines,
// ztAnimate stepped a frame at a time moves every object node to lib3ds' node matrix at the
// key frames of the samples' tracks and of a scene with turns about three axes.
#include "io/pose_support.h"
#include "io/test_load3ds_fixture.h"

#include <lib3ds/file.h>
#include <lib3ds/matrix.h>
#include <lib3ds/mesh.h>
#include <lib3ds/node.h>
#include <lib3ds/vector.h>

#include <cmath>
#include <cstring>

namespace orvex::test {
namespace {

// lib3ds' matrix (m[column][row]) as ours.
Matrix FromLib3ds(const Lib3dsMatrix m) {
  Matrix out{};
  for (int c = 0; c < 4; ++c) {
    for (int r = 0; r < 4; ++r) out[4 * c + r] = m[c][r];
  }
  return out;
}

// Largest absolute difference of two matrices, relative to the scene's size for the
// translation column.
double MatrixDifference(const Matrix& a, const Matrix& b, double size) {
  double worst = 0.0;
  for (int i = 0; i < 16; ++i) worst = std::fmax(worst, std::fabs(a[i] - b[i]) / (i >= 12 ? size : 1.0));
  return worst;
}

// Every object node of lib3ds' hierarchy, parents first.
void CollectObjectNodes(Lib3dsNode* node, std::vector<Lib3dsNode*>* out) {
  for (Lib3dsNode* n = node; n != nullptr; n = n->next) {
    if (n->type == LIB3DS_OBJECT_NODE) out->push_back(n);
    CollectObjectNodes(n->childs, out);
  }
}

// The object node of the load named name (searched below top).
const ztObjectNodeD* FindObject(const ztObjectNodeD* top, const std::string& name) {
  for (const ztObjectNodeD* o = top->objects.first; o != nullptr; o = o->next) {
    if (o->name != nullptr && name == o->name) return o;
    if (const ztObjectNodeD* below = FindObject(o, name)) return below;
  }
  return nullptr;
}

class Lib3dsPose : public LoadTest, public testing::WithParamInterface<const char*> {};

TEST_P(Lib3dsPose, ObjectMatricesAndVerticesMatchLib3dsAtFrameZero) {
  const std::string folder = SampleFolder();
  if (folder.empty()) GTEST_SKIP() << "sample folder not found (set ORVEX_SAMPLES): real 3DS files not compared";
  const std::string path = folder + "/" + GetParam();
  Lib3dsFile* peer = lib3ds_file_load(path.c_str());
  ASSERT_NE(peer, nullptr) << path;
  lib3ds_file_eval(peer, 0.0f);
  ztStreamD* stream = ztStreamOpenFile(ZT_STREAM_READ, path.c_str());
  ASSERT_NE(stream, nullptr);
  ASSERT_EQ(ztLoadSXt(stream, parent_, 0, ZT_LOAD3DS_POSE), ZT_OK);
  ztStreamClose(stream);

  std::vector<Lib3dsNode*> nodes;
  CollectObjectNodes(peer->nodes, &nodes);
  int compared = 0;
  for (Lib3dsNode* node : nodes) {
    Lib3dsMesh* mesh = lib3ds_file_mesh_by_name(peer, node->name);
    const Lib3dsObjectData& data = node->data.object;
    const std::string name = data.instance[0] != '\0' ? data.instance : node->name;
    SCOPED_TRACE(name);
    const ztObjectNodeD* object = FindObject(parent_, name);
    ASSERT_NE(object, nullptr) << "no object node for a keyframer node";
    double size = 1.0;
    if (mesh != nullptr) {
      for (unsigned i = 0; i < mesh->points; ++i) {
        for (float v : mesh->pointL[i].pos) size = std::fmax(size, std::fabs(v));
      }
    }
    EXPECT_LT(MatrixDifference(ObjectMatrix(object, parent_), FromLib3ds(node->matrix), size), 1e-5);
    if (mesh == nullptr) continue;
    ASSERT_EQ(object->models.count, 1);
    const std::vector<std::array<double, 3>> placed = PlacedVertices(object->models.first, parent_);
    ASSERT_EQ(placed.size(), mesh->points);
    Lib3dsMatrix inverse;
    lib3ds_matrix_copy(inverse, mesh->matrix);
    lib3ds_matrix_inv(inverse);
    Lib3dsMatrix m;
    lib3ds_matrix_copy(m, node->matrix);
    Lib3dsVector pivot = {-data.pivot[0], -data.pivot[1], -data.pivot[2]};
    lib3ds_matrix_translate(m, pivot);
    lib3ds_matrix_mult(m, inverse);
    double worst = 0.0;
    for (unsigned i = 0; i < mesh->points; ++i) {
      Lib3dsVector expected;
      lib3ds_vector_transform(expected, m, mesh->pointL[i].pos);
      for (int k = 0; k < 3; ++k) worst = std::fmax(worst, std::fabs(placed[i][k] - expected[k]) / size);
    }
    EXPECT_LT(worst, 1e-5);
    ++compared;
  }
  lib3ds_file_free(peer);
  RecordProperty("meshes_compared", compared);
}

// An animated scene (a file, a frame, and the frames to compare at) against lib3ds' frames.
struct Animated {
  const char* file;                 // sample name, or "" for the written scene
  std::vector<int> frames;          // frames where ztAnimate must reach lib3ds' matrices
};

class Lib3dsTracks : public LoadTest, public testing::WithParamInterface<Animated> {};

// Turns of a quarter about x, y and z at frames 0, 10 and 20, with a position track.
std::vector<uint8_t> TurningScene() {
  const float q = 1.5707964f;
  const std::vector<Chunk> keyframer = {
      Chunk(kSegment).U32(0).U32(30),
      KeyframerNode(kObjectNode, 0, "Box", kNoParent,
                    {Track(kPositionTrack, {{0, {0, 0, 0}}, {10, {10, 0, 0}}, {20, {10, 20, 0}}, {30, {0, 0, 0}}}),
                     Track(kRotationTrack, {{0, {q, 1, 0, 0}}, {10, {q, 0, 1, 0}}, {20, {q, 0, 0, 1}}})}),
  };
  return AnimatedScene({MeshObject("Box", kSquare, kSquareFaces)}, keyframer);
}

TEST_P(Lib3dsTracks, AnimateReachesLib3dsAtTheKeyFrames) {
  const Animated& a = GetParam();
  std::string path;
  if (a.file[0] == '\0') {
    path = WriteBytes("turning.3ds", TurningScene());
  } else {
    const std::string folder = SampleFolder();
    if (folder.empty()) GTEST_SKIP() << "sample folder not found (set ORVEX_SAMPLES): real 3DS files not compared";
    path = folder + "/" + a.file;
  }
  Lib3dsFile* peer = lib3ds_file_load(path.c_str());
  ASSERT_NE(peer, nullptr) << path;
  ztDefaultSceneResD made;
  ASSERT_EQ(ztCreateEmptyWorld(engine_, 0, &made), ZT_OK);
  ASSERT_EQ(ztLinkNodes(made.scene, parent_), ZT_OK);
  ztStreamD* stream = ztStreamOpenFile(ZT_STREAM_READ, path.c_str());
  ASSERT_NE(stream, nullptr);
  ASSERT_EQ(ztLoadSXt(stream, parent_, 0, ZT_LOAD3DS_POSE | ZT_LOAD3DS_TRACKS), ZT_OK);
  ztStreamClose(stream);
  std::vector<Lib3dsNode*> nodes;
  CollectObjectNodes(peer->nodes, &nodes);
  int frame = 0;
  for (int target : a.frames) {
    for (; frame < target; ++frame) ztAnimate(engine_, static_cast<float>(1.0 / ZT_3DS_FRAMES_PER_SECOND));
    lib3ds_file_eval(peer, static_cast<float>(frame));
    for (Lib3dsNode* node : nodes) {
      const std::string name = node->data.object.instance[0] != '\0' ? node->data.object.instance : node->name;
      SCOPED_TRACE(testing::Message() << name << " at frame " << frame);
      const ztObjectNodeD* object = FindObject(parent_, name);
      ASSERT_NE(object, nullptr);
      // Frames are summed in floats: the clock lies within a small share of a frame.
      EXPECT_LT(MatrixDifference(ObjectMatrix(object, parent_), FromLib3ds(node->matrix), 100.0), 2e-3);
    }
  }
  lib3ds_file_free(peer);
}

INSTANTIATE_TEST_SUITE_P(Scenes, Lib3dsTracks,
                         testing::Values(Animated{"", {10, 20}},
                                         Animated{"RotatingCube.3DS", {1, 2, 10, 45, 100, 150, 181, 250}},
                                         Animated{"CameraRollAnimWithChildObject.3ds", {1, 5, 50, 118, 200}}));

INSTANTIATE_TEST_SUITE_P(Samples, Lib3dsPose,
                         testing::Values("RotatingCube.3DS", "CameraRollAnimWithChildObject.3ds", "CameraRollAnim.3ds",
                                         "TargetCameraAnim.3ds", "test1.3ds", "cube_with_diffuse_texture.3DS",
                                         "cube_with_specular_texture.3DS", "cubes_with_alpha.3DS"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           std::string name = info.param;
                           for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

}  // namespace
}  // namespace orvex::test
