// The keyframer's frame-0 placement against lib3ds (Debian's lib3ds-dev, a peer reader built
// into this test only): for every sample scene, each object node's matrix (its transforms up
// to the load's parent) equals lib3ds' node matrix after lib3ds_file_eval at frame 0, and each
// placed vertex equals lib3ds' node matrix times T(-pivot) times the inverse mesh matrix times
// the stored vertex, as lib3ds' own renderers place them.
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
