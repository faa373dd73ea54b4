// The keyframer section of 3DS files: ztLoadS and ztLoadSXt without flags build exactly what
// they built before, whatever the section holds; with ZT_LOAD3DS_POSE a hierarchy of dummies,
// instances, pivots, mesh matrices and camera parents is placed as frame 0 says; with
// ZT_LOAD3DS_TRACKS ztAnimate moves the nodes along their tracks and repeats the whole; damaged
// sections (key counts, frame order, lengths, ids, cycles) are refused part by part; and a
// failed allocation anywhere in the pose or the time lines leaves a sound scene and no leak.
#include "pose_support.h"
#include "test_load3ds_fixture.h"

#include <cmath>
#include <numbers>
#include <sstream>

namespace orvex::test {
namespace {

constexpr float kHalfTurn = std::numbers::pi_v<float>;
constexpr float kQuarterTurn = kHalfTurn / 2;

// The identity mesh matrix moved by (x, y, z).
Chunk MovedMeshMatrix(float x, float y, float z) { return MeshMatrix({1, 0, 0, 0, 1, 0, 0, 0, 1, x, y, z}); }

// The unit square moved by (x, 0, 0), as a file stores an object placed there.
std::vector<float> SquareAt(float x) {
  std::vector<float> v = kSquare;
  for (size_t i = 0; i < v.size(); i += 3) v[i] += x;
  return v;
}

// A mesh object of the square at x, with its mesh matrix.
Chunk PlacedSquare(const std::string& name, float x) {
  return MeshObjectOf(name, {Vertices(SquareAt(x)), MovedMeshMatrix(x, 0, 0), Faces(kSquareFaces)});
}

// A rig over frames 0 to 100: a dummy "Rig" at (10, 0, 0) turned by a stored quarter turn about
// z, and by another one at frame 50, and scaled by 2, holding "Arm" (pivot (1, 0, 0), at
// (0, 3, 0), moving to (0, 6, 0) at frame 100); a second instance "Arm2" of the arm mesh at
// (0, 0, 7); "Box" under the camera node "Cam", at (1, 2, 3) from frame 20 and at (1, 2, 9)
// at frame 60; and "Loose" without a node.
std::vector<uint8_t> RigScene() {
  const std::vector<Chunk> editor = {PlacedSquare("Arm", 5), PlacedSquare("Box", 0), PlacedSquare("Loose", 20)};
  const std::vector<Chunk> keyframer = {
      Chunk(kSegment).U32(0).U32(100),
      KeyframerNode(kObjectNode, 0, "$$$DUMMY", kNoParent,
                    {Chunk(kInstanceName).Name("Rig"), Track(kPositionTrack, {{0, {10, 0, 0}}}),
                     Track(kRotationTrack, {{0, {kQuarterTurn, 0, 0, 1}}, {50, {kQuarterTurn, 0, 0, 1}}}),
                     Track(kScaleTrack, {{0, {2, 2, 2}}})}),
      KeyframerNode(kObjectNode, 1, "Arm", 0,
                    {Chunk(kPivot).F32(1).F32(0).F32(0), Track(kPositionTrack, {{0, {0, 3, 0}}, {100, {0, 6, 0}}})}),
      KeyframerNode(kObjectNode, 2, "Arm", kNoParent,
                    {Chunk(kInstanceName).Name("Arm2"), Track(kPositionTrack, {{0, {0, 0, 7}}})}),
      KeyframerNode(kCameraNode, 3, "Cam", kNoParent, {Track(kPositionTrack, {{20, {1, 2, 3}}, {60, {1, 2, 9}}})}),
      KeyframerNode(kObjectNode, 4, "Box", 3),
  };
  return AnimatedScene(editor, keyframer);
}

// The object node named name below top, or null.
const ztObjectNodeD* FindObject(const ztObjectNodeD* top, const std::string& name) {
  for (const ztObjectNodeD* o = top->objects.first; o != nullptr; o = o->next) {
    if (o->name != nullptr && name == o->name) return o;
    if (const ztObjectNodeD* below = FindObject(o, name)) return below;
  }
  return nullptr;
}

// Number of object nodes below top.
int CountObjects(const ztObjectNodeD* top) {
  int n = 0;
  for (const ztObjectNodeD* o = top->objects.first; o != nullptr; o = o->next) n += 1 + CountObjects(o);
  return n;
}

// Everything a load built under a parent, as text: each model's name, vertices, faces and
// group faces (entries and material name), in list order.
std::string Built(const ztObjectNodeD* parent) {
  std::ostringstream out;
  for (const ztModelNodeD* m = parent->models.first; m != nullptr; m = m->next) {
    out << (m->name != nullptr ? m->name : "(null)") << " kind " << m->modelKind << "\n";
    if (m->modelKind != ZT_MODEL_TRIANGLES_INDEP || m->content == nullptr) continue;
    const ztTrianglesIndepD* mesh = static_cast<const ztTrianglesIndepD*>(m->content);
    const unsigned char* v = reinterpret_cast<const unsigned char*>(mesh->vertices);
    const unsigned char* f = reinterpret_cast<const unsigned char*>(mesh->faces);
    out << std::string(v, v + sizeof(ztVector3D) * mesh->vertexCount) << "|"
        << std::string(f, f + sizeof(ztIndepFaceD) * mesh->faceCount) << "|";
    for (const ztGroupFaceD* g = mesh->groups.first; g != nullptr; g = g->next) {
      out << (g->material != nullptr && g->material->name != nullptr ? g->material->name : "-") << ":";
      for (unsigned k = 0; k < g->count; ++k) out << g->faces[k] << ",";
    }
    out << "\n";
  }
  return out.str();
}

// Expects two points to agree within a small tolerance.
void ExpectNear(const std::array<double, 3>& got, const std::array<double, 3>& want) {
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], want[k], 1e-4) << "component " << k;
}

class KeyframerTest : public LoadTest {
 protected:
  // A fresh object node of the instance to load under.
  static ztObjectNodeD* NewParent() { return static_cast<ztObjectNodeD*>(ztCreateNode(ZT_TYPE_OBJECT_NODE)); }

  // Loads bytes from memory under a parent with flags.
  int LoadUnder(ztObjectNodeD* parent, const std::vector<uint8_t>& bytes, unsigned flags) {
    ztObjectNodeD* saved = parent_;
    parent_ = parent;
    const int result = LoadWith(bytes, flags);
    parent_ = saved;
    return result;
  }
};

// ---- The plain load -----------------------------------------------------------------------

TEST_F(KeyframerTest, PlainLoadsBuildTheSameWithOrWithoutTheSection) {
  const std::vector<uint8_t> animated = RigScene();
  const std::vector<uint8_t> still = Scene({PlacedSquare("Arm", 5), PlacedSquare("Box", 0), PlacedSquare("Loose", 20)});
  ASSERT_EQ(Load(animated), ZT_OK);
  const std::string expected = Built(parent_);
  ASSERT_FALSE(expected.empty());
  ztObjectNodeD* flagless = NewParent();
  ztObjectNodeD* withoutSection = NewParent();
  ASSERT_EQ(LoadUnder(flagless, animated, 0), ZT_OK);
  ASSERT_EQ(LoadUnder(withoutSection, still, ZT_LOAD3DS_POSE), ZT_OK);
  EXPECT_EQ(Built(flagless), expected);
  EXPECT_EQ(Built(withoutSection), expected) << "no keyframer: the pose changes nothing";
  EXPECT_EQ(parent_->objects.count, 0) << "the plain load makes no object nodes";
}

TEST_F(KeyframerTest, PlainLoadsOfTheSamplesAreUnchangedByTheFlaglessCall) {
  const std::string folder = SampleFolder();
  if (folder.empty()) GTEST_SKIP() << "sample folder not found (set ORVEX_SAMPLES): real 3DS files not tested";
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string ext = entry.path().extension().string();
    if (ext != ".3ds" && ext != ".3DS") continue;
    SCOPED_TRACE(entry.path().filename().string());
    std::ifstream in(entry.path(), std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ztObjectNodeD* plain = NewParent();
    ztObjectNodeD* flagless = NewParent();
    parent_ = plain;
    ASSERT_EQ(Load(bytes), ZT_OK);
    ASSERT_EQ(LoadUnder(flagless, bytes, 0), ZT_OK);
    EXPECT_EQ(Built(flagless), Built(plain));
  }
}

// ---- The pose -----------------------------------------------------------------------------

TEST_F(KeyframerTest, PosePlacesDummiesInstancesPivotsAndCameraParents) {
  ASSERT_EQ(LoadWith(RigScene(), ZT_LOAD3DS_POSE), ZT_OK);
  const ztObjectNodeD* rig = FindObject(parent_, "Rig");
  const ztObjectNodeD* arm = FindObject(parent_, "Arm");
  const ztObjectNodeD* arm2 = FindObject(parent_, "Arm2");
  const ztObjectNodeD* cam = FindObject(parent_, "Cam");
  const ztObjectNodeD* box = FindObject(parent_, "Box");
  ASSERT_TRUE(rig && arm && arm2 && cam && box);
  EXPECT_EQ(CountObjects(parent_), 5);
  EXPECT_EQ(rig->parentObject, parent_);
  EXPECT_EQ(arm->parentObject, rig);
  EXPECT_EQ(arm2->parentObject, parent_);
  EXPECT_EQ(box->parentObject, cam);

  // The dummy's transform: a stored quarter turn about z turns by -90 degrees.
  ASSERT_NE(rig->body.transform, nullptr);
  EXPECT_NEAR(rig->body.transform->rotation.z, -90.0f, 1e-4);
  EXPECT_FLOAT_EQ(rig->body.transform->scale.x, 2.0f);
  EXPECT_EQ(rig->models.count, 0) << "a dummy holds no mesh";

  // A corner of the arm: stored at (5, 0, 0), the mesh matrix and the pivot (1, 0, 0) undone,
  // at (0, 3, 0) in the rig, scaled by 2, turned by -90 degrees about z, moved by 10.
  ASSERT_EQ(arm->models.count, 1);
  ExpectNear(PlacedVertices(arm->models.first, parent_)[0], {16, 2, 0});
  // The instance holds a copy of the same mesh, placed by its own node.
  ASSERT_EQ(arm2->models.count, 1);
  EXPECT_NE(arm2->models.first, arm->models.first);
  ExpectNear(PlacedVertices(arm2->models.first, parent_)[0], {0, 0, 7});
  EXPECT_EQ(MeshOf(arm2->models.first)->groups.count, MeshOf(arm->models.first)->groups.count);
  // A camera parent places by its position only.
  ExpectNear(PlacedVertices(box->models.first, parent_)[2], {2, 3, 3});
  // A mesh without a node stays as stored, under the parent.
  ASSERT_EQ(parent_->models.count, 1);
  ExpectNear(PlacedVertices(parent_->models.first, parent_)[0], {20, 0, 0});
}

TEST_F(KeyframerTest, NonCommutingRotationsAndScalesComposeInFileOrder) {
  // A stored half turn about x, then (as a child) a stored quarter turn about y with a scale.
  const std::vector<Chunk> keyframer = {
      KeyframerNode(kObjectNode, 0, "$$$DUMMY", kNoParent,
                    {Chunk(kInstanceName).Name("Outer"), Track(kRotationTrack, {{0, {kQuarterTurn, 1, 0, 0}}})}),
      KeyframerNode(kObjectNode, 1, "Box", 0,
                    {Track(kRotationTrack, {{0, {kQuarterTurn, 0, 1, 0}}}), Track(kScaleTrack, {{0, {1, 2, 3}}})}),
  };
  ASSERT_EQ(LoadWith(AnimatedScene({PlacedSquare("Box", 0)}, keyframer), ZT_LOAD3DS_POSE), ZT_OK);
  const ztObjectNodeD* box = FindObject(parent_, "Box");
  ASSERT_NE(box, nullptr);
  // Corner (1, 1, 0): scaled to (1, 2, 0); -90 about y: (x, y, z) -> (-z, y, x) = (0, 2, 1);
  // -90 about x: (x, y, z) -> (x, z, -y) = (0, 1, -2).
  ExpectNear(PlacedVertices(box->models.first, parent_)[2], {0, 1, -2});
}

// ---- Time lines ---------------------------------------------------------------------------

// A transform's nine floats.
std::vector<float> Floats(const ztTransformD* t) {
  return {t->translation.x, t->translation.y, t->translation.z, t->rotation.x, t->rotation.y,
          t->rotation.z, t->scale.x, t->scale.y, t->scale.z};
}

// Where the rig's moving nodes stand at a frame.
struct RigFrame {
  int frame;
  float rigTurn;        // the rig's angle about z
  float armY;           // the arm's y
  float camZ;           // the camera node's z
};

TEST_F(KeyframerTest, AnimateMovesTheNodesToTheTrackValues) {
  ztDefaultSceneResD made;
  ASSERT_EQ(ztCreateEmptyWorld(engine_, 0, &made), ZT_OK);
  ASSERT_EQ(ztLinkNodes(made.scene, parent_), ZT_OK);
  ASSERT_EQ(LoadWith(RigScene(), ZT_LOAD3DS_POSE | ZT_LOAD3DS_TRACKS), ZT_OK);
  const ztObjectNodeD* rig = FindObject(parent_, "Rig");
  const ztObjectNodeD* arm = FindObject(parent_, "Arm");
  const ztObjectNodeD* arm2 = FindObject(parent_, "Arm2");
  const ztObjectNodeD* cam = FindObject(parent_, "Cam");
  ASSERT_TRUE(rig && arm && arm2 && cam);
  EXPECT_NE(rig->animation, nullptr);
  EXPECT_EQ(arm2->animation, nullptr) << "a node whose tracks hold one key each does not move";
  const std::vector<float> still = Floats(arm2->body.transform);
  // The rig's second quarter turn is played along the turn; the camera holds its first
  // position before its first key and its last after it, without overshooting; at 110
  // everything has wrapped to frame 10.
  const RigFrame frames[] = {
      {0, -90, 3, 3}, {10, -108, 3.3f, 3}, {20, -126, 3.6f, 3}, {25, -135, 3.75f, 3.50390625f},
      {50, -180, 4.5f, 7.78125f}, {60, -180, 4.8f, 9}, {80, -180, 5.4f, 9}, {110, -108, 3.3f, 3},
  };
  int frame = 0;
  for (const RigFrame& f : frames) {
    SCOPED_TRACE(testing::Message() << "frame " << f.frame);
    for (; frame < f.frame; ++frame) ztAnimate(engine_, static_cast<float>(1.0 / ZT_3DS_FRAMES_PER_SECOND));
    EXPECT_NEAR(rig->body.transform->rotation.z, f.rigTurn, 1e-2);
    EXPECT_NEAR(arm->body.transform->translation.y, f.armY, 1e-3);
    EXPECT_NEAR(cam->body.transform->translation.z, f.camZ, 1e-3);
    EXPECT_FLOAT_EQ(rig->body.transform->scale.x, 2.0f);
    EXPECT_EQ(Floats(arm2->body.transform), still);
  }
}

TEST_F(KeyframerTest, AKeyOfAWholeTurnTurnsAllTheWayAndHugeTurnsAreBounded) {
  ztDefaultSceneResD made;
  ASSERT_EQ(ztCreateEmptyWorld(engine_, 0, &made), ZT_OK);
  ASSERT_EQ(ztLinkNodes(made.scene, parent_), ZT_OK);
  const std::vector<Chunk> keyframer = {
      KeyframerNode(kObjectNode, 0, "Box", kNoParent, {Track(kRotationTrack, {{0, {0, 0, 0, 1}}, {30, {2 * kHalfTurn, 0, 0, 1}}})}),
      KeyframerNode(kObjectNode, 1, "$$$DUMMY", kNoParent,
                    {Chunk(kInstanceName).Name("Wild"),
                     Track(kRotationTrack, {{0, {0, 0, 0, 1}}, {1, {1e9f, 1, 1, 0}}, {2, {1e9f, 0, 1, 1}}, {3, {1e30f, 1, 0, 0}}})}),
  };
  ASSERT_EQ(LoadWith(AnimatedScene({PlacedSquare("Box", 0)}, keyframer), ZT_LOAD3DS_POSE | ZT_LOAD3DS_TRACKS), ZT_OK);
  const ztObjectNodeD* box = FindObject(parent_, "Box");
  const ztObjectNodeD* wild = FindObject(parent_, "Wild");
  ASSERT_TRUE(box && box->animation && wild && wild->animation);
  for (int frame = 0; frame < 15; ++frame) ztAnimate(engine_, static_cast<float>(1.0 / ZT_3DS_FRAMES_PER_SECOND));
  EXPECT_NEAR(box->body.transform->rotation.z, -180.0f, 1e-2) << "half way through a whole turn";
  const ztTimeLineD* line = wild->animation->timeLines.first;
  ASSERT_NE(line, nullptr);
  EXPECT_LE(line->keyFrames->count, (1 << 16) + 8) << "extra key frames along turns are bounded";
  for (float a : {wild->body.transform->rotation.x, wild->body.transform->rotation.y, wild->body.transform->rotation.z}) {
    EXPECT_TRUE(std::isfinite(a));
  }
}

// ---- Damaged sections ---------------------------------------------------------------------

// A damaged keyframer section over the mesh "Box", what the pose must make of it: the number
// of object nodes, the translation of Box's object node and the name of its parent object
// ("" for the load's parent).
struct DamagedCase {
  const char* what;
  std::vector<Chunk> keyframer;
  int objects;
  ztVector3D boxTranslation;
  const char* boxParent;
};

// A Box node (id 0) with the given chunks after its header.
Chunk BoxNode(const std::vector<Chunk>& children, uint16_t parent = kNoParent, uint16_t id = 0) {
  return KeyframerNode(kObjectNode, id, "Box", parent, children);
}

std::vector<DamagedCase> DamagedCases() {
  const Chunk goodPosition = Track(kPositionTrack, {{0, {4, 5, 6}}});
  return {
      {"a sound section", {BoxNode({goodPosition})}, 1, {4, 5, 6}, ""},
      {"a key count beyond the chunk", {BoxNode({Track(kPositionTrack, {{0, {4, 5, 6}}}, 1000000000)})}, 1, {0, 0, 0}, ""},
      {"a key count of 2^32 - 1", {BoxNode({Track(kPositionTrack, {{0, {4, 5, 6}}}, 0xFFFFFFFFll)})}, 1, {0, 0, 0}, ""},
      {"keys going back in frame order", {BoxNode({Track(kPositionTrack, {{10, {4, 5, 6}}, {5, {1, 1, 1}}})})}, 1, {0, 0, 0}, ""},
      {"spline parameters past the chunk",
       {BoxNode({Chunk(kPositionTrack).U16(0).U32(0).U32(0).U32(1).U32(0).U16(0x1F).F32(4).F32(5).F32(6)})}, 1, {0, 0, 0}, ""},
      {"a key cut short", {BoxNode({Chunk(kPositionTrack).U16(0).U32(0).U32(0).U32(1).U32(0).U16(0).F32(4)})}, 1, {0, 0, 0}, ""},
      {"a track header cut short", {BoxNode({Chunk(kPositionTrack).U16(0).U32(0)})}, 1, {0, 0, 0}, ""},
      {"a track longer than its node", {BoxNode({Track(kPositionTrack, {{0, {4, 5, 6}}}).ForceLength(5000)})}, 1, {0, 0, 0}, ""},
      {"a node longer than the section", {BoxNode({goodPosition}).ForceLength(90000)}, 0, {0, 0, 0}, nullptr},
      {"a chunk length below 6", {Chunk(kSegment).ForceLength(2), BoxNode({goodPosition})}, 0, {0, 0, 0}, nullptr},
      {"its own parent", {BoxNode({goodPosition}, 0)}, 1, {4, 5, 6}, ""},
      {"a parent id naming no node", {BoxNode({goodPosition}, 77)}, 1, {4, 5, 6}, ""},
      {"a two-node cycle",
       {BoxNode({goodPosition}, 1), KeyframerNode(kObjectNode, 1, "$$$DUMMY", 0, {Chunk(kInstanceName).Name("D")})},
       2, {4, 5, 6}, "D"},
      {"a repeated node id",
       {BoxNode({goodPosition}), KeyframerNode(kObjectNode, 0, "$$$DUMMY", kNoParent, {Chunk(kInstanceName).Name("D")})},
       1, {4, 5, 6}, ""},
      {"a header without a terminator", {Chunk(kObjectNode).Add(Chunk(kNodeHeader).Raw("Box", 3))}, 0, {0, 0, 0}, nullptr},
      {"a node without a header", {Chunk(kObjectNode).Add(Chunk(kNodeId).U16(0))}, 0, {0, 0, 0}, nullptr},
      {"a zero rotation axis", {BoxNode({goodPosition, Track(kRotationTrack, {{0, {1, 0, 0, 0}}})})}, 1, {4, 5, 6}, ""},
      {"a non-finite rotation", {BoxNode({goodPosition, Track(kRotationTrack, {{0, {INFINITY, 1, 0, 0}}})})}, 1, {4, 5, 6}, ""},
  };
}

class KeyframerDamagedTest : public KeyframerTest, public testing::WithParamInterface<DamagedCase> {};

TEST_P(KeyframerDamagedTest, IsRefusedPartByPart) {
  const DamagedCase& c = GetParam();
  ASSERT_EQ(LoadWith(AnimatedScene({PlacedSquare("Box", 0)}, c.keyframer), ZT_LOAD3DS_POSE), ZT_OK);
  EXPECT_EQ(CountObjects(parent_), c.objects);
  const ztObjectNodeD* box = FindObject(parent_, "Box");
  if (c.boxParent == nullptr) {
    // No node places the mesh: it stays as stored, under the parent.
    EXPECT_EQ(box, nullptr);
    EXPECT_EQ(parent_->models.count, 1);
    return;
  }
  ASSERT_NE(box, nullptr);
  ASSERT_NE(box->body.transform, nullptr);
  EXPECT_FLOAT_EQ(box->body.transform->translation.x, c.boxTranslation.x);
  EXPECT_FLOAT_EQ(box->body.transform->translation.y, c.boxTranslation.y);
  EXPECT_FLOAT_EQ(box->body.transform->translation.z, c.boxTranslation.z);
  for (float r : {box->body.transform->rotation.x, box->body.transform->rotation.y, box->body.transform->rotation.z}) {
    EXPECT_TRUE(std::isfinite(r));
  }
  const ztObjectNodeD* parent = box->parentObject;
  EXPECT_EQ(std::string(parent == parent_ ? "" : parent->name), c.boxParent);
  EXPECT_EQ(box->models.count, 1);
}

INSTANTIATE_TEST_SUITE_P(Sections, KeyframerDamagedTest, testing::ValuesIn(DamagedCases()),
                         [](const testing::TestParamInfo<DamagedCase>& info) {
                           std::string name;
                           for (const char* p = info.param.what; *p != '\0'; ++p) {
                             if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                           }
                           return name;
                         });

TEST_F(KeyframerTest, ATruncatedSectionLoadsWhatItHolds) {
  const std::vector<uint8_t> whole = RigScene();
  for (size_t cut = whole.size() / 2; cut < whole.size(); cut += 7) {
    ztObjectNodeD* parent = NewParent();
    ASSERT_EQ(LoadUnder(parent, Truncated(whole, cut), ZT_LOAD3DS_POSE), ZT_OK) << cut;
  }
}

TEST_F(KeyframerTest, ALongParentChainIsBuiltWithoutRecursion) {
  // 5000 dummies, each the parent of the next, listed children first.
  std::vector<Chunk> keyframer;
  constexpr int kChain = 5000;
  for (int i = kChain - 1; i >= 0; --i) {
    keyframer.push_back(KeyframerNode(kObjectNode, static_cast<uint16_t>(i), "$$$DUMMY",
                                      i == 0 ? kNoParent : static_cast<uint16_t>(i - 1),
                                      {Chunk(kInstanceName).Name("D" + std::to_string(i))}));
  }
  ASSERT_EQ(LoadWith(AnimatedScene({}, keyframer), ZT_LOAD3DS_POSE), ZT_OK);
  EXPECT_EQ(parent_->objects.count, 1);
  const ztObjectNodeD* o = parent_->objects.first;
  int depth = 0;
  for (; o != nullptr; o = o->objects.first) ++depth;
  EXPECT_EQ(depth, kChain);
}

// ---- Hostile sections ---------------------------------------------------------------------

// A hostile keyframer file: its name and bytes.
struct HostileSection {
  const char* what;
  std::vector<uint8_t> bytes;
};

// Keyframer sections that promise much work for few bytes.
std::vector<HostileSection> HostileSections() {
  std::vector<Chunk> tiny, instances, turns, tracks;
  for (int i = 0; i < 10000; ++i) tiny.push_back(KeyframerNode(kObjectNode, static_cast<uint16_t>(i), "N", kNoParent));
  for (int i = 0; i < 2000; ++i) {
    instances.push_back(KeyframerNode(kObjectNode, static_cast<uint16_t>(i), "Big", kNoParent));
    turns.push_back(KeyframerNode(kObjectNode, static_cast<uint16_t>(i), "$$$DUMMY", kNoParent,
                                  {Track(kRotationTrack, {{0, {1e6f, 1, 0, 0}}, {1, {1e6f, 0, 1, 0}}})}));
  }
  for (int i = 0; i < 5000; ++i) {
    tracks.push_back(KeyframerNode(kObjectNode, static_cast<uint16_t>(i), "$$$DUMMY", kNoParent,
                                   {Track(kPositionTrack, {{3, {0, 0, 0}}, {5, {1, 1, 1}}})}));
  }
  std::vector<float> grid;
  std::vector<uint16_t> faces;
  for (int i = 0; i < 20000; ++i) grid.insert(grid.end(), {static_cast<float>(i % 200), static_cast<float>(i / 200), 0});
  for (int i = 0; i + 201 < 20000; i += 1) faces.insert(faces.end(), {static_cast<uint16_t>(i), static_cast<uint16_t>(i + 1), static_cast<uint16_t>(i + 200)});
  return {
      {"tiny nodes", AnimatedScene({}, tiny)},
      {"instances of a large mesh", AnimatedScene({MeshObject("Big", grid, faces)}, instances)},
      {"huge turns", AnimatedScene({}, turns)},
      {"many moving tracks", AnimatedScene({}, tracks)},
  };
}

TEST_F(KeyframerTest, HostileSectionsAllocateInProportionToTheFileSize) {
  // The bounds of the plain load's budget test, and the allowance for copies of instances.
  constexpr long long kBytesPerFileByte = 64;
  constexpr long long kBytesBeside = (4 << 20) + (16 << 20);
  constexpr long long kBlocksPerFileByte = 1;
  constexpr long long kBlocksBeside = 4096 + (1 << 16);
  for (const HostileSection& h : HostileSections()) {
    SCOPED_TRACE(h.what);
    const long long size = static_cast<long long>(h.bytes.size());
    const long long bytesBefore = orvex::TotalAllocatedBytes();
    const long blocksBefore = orvex::TotalAllocationCount();
    ASSERT_EQ(LoadUnder(NewParent(), h.bytes, ZT_LOAD3DS_POSE | ZT_LOAD3DS_TRACKS), ZT_OK);
    EXPECT_LE(orvex::TotalAllocatedBytes() - bytesBefore, kBytesPerFileByte * size + kBytesBeside) << size << " bytes";
    EXPECT_LE(orvex::TotalAllocationCount() - blocksBefore, kBlocksPerFileByte * size + kBlocksBeside) << size << " bytes";
  }
}

// ---- Allocation failures ------------------------------------------------------------------

TEST_F(KeyframerTest, EveryFailedAllocationLeavesASoundSceneAndNoLeak) {
  const std::vector<uint8_t> bytes = RigScene();
  const long before = orvex::TotalAllocationCount();
  ASSERT_EQ(LoadUnder(NewParent(), bytes, ZT_LOAD3DS_POSE | ZT_LOAD3DS_TRACKS), ZT_OK);
  const long allocations = orvex::TotalAllocationCount() - before;
  ASSERT_GT(allocations, 20);
  for (long k = 1; k <= allocations; ++k) {
    SCOPED_TRACE(testing::Message() << "allocation " << k << " of " << allocations << " fails");
    ztObjectNodeD* parent = NewParent();
    ztStreamD* s = ztStreamOpenMemory(ZT_STREAM_READ, const_cast<uint8_t*>(bytes.data()), static_cast<int64_t>(bytes.size()));
    ASSERT_TRUE(parent != nullptr && s != nullptr);
    orvex::FailAllocationAfter(k);
    EXPECT_EQ(ztLoadSXt(s, parent, 0, ZT_LOAD3DS_POSE | ZT_LOAD3DS_TRACKS), ZT_OK);
    orvex::FailAllocationAfter(0);
    ztStreamClose(s);
    EXPECT_LE(CountObjects(parent), 5);
  }
  // The fixture checks that nothing outlives the engine instance.
}

}  // namespace
}  // namespace orvex::test
