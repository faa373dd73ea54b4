// Model conversion: boxes and grouped models rewritten as meshes and back, split models placed
// as sibling nodes, colours through a round trip, damaged sources refused and every failed
// allocation leaving the model as it was with no block behind.
#include "geometry_fixtures.h"

#include "core/model_kinds.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using geometry_test::Faces;
using geometry_test::MakeIndep;
using geometry_test::MakeMesh;
using geometry_test::Vertices;

// Seven positions and three faces, one group each: group 0 uses vertices 0-2, group 1
// vertices 2-4 and group 2 vertices 4-6, so every split mesh holds three of them.
const Vertices kChainVertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {2, 1, 0}, {2, 2, 0}, {3, 2, 0}, {3, 3, 0}};
// Vertices 2 and 4 are each shared by two groups, so a split has to copy them and number each mesh
// from 0: face 1 goes from (2, 3, 4) to (0, 1, 2).
const Faces kChainFaces = {0, 1, 2, 2, 3, 4, 4, 5, 6};

// Appends a group face listing the given faces with a material.
void AddGroup(ztTrianglesIndepD* r, const std::vector<unsigned>& faces, ztMaterialD* material) {
  // The entries are indices of faces in the record, not of vertices. The tests rely on list order,
  // reading groups.first as group 0 and groups.last as group 2.
  ztGroupFaceD* group = ztCreateGroupFace(static_cast<int>(faces.size()));
  for (size_t i = 0; i < faces.size(); ++i) group->faces[i] = faces[i];
  group->material = material;
  ztAddGroupFace(&r->groups, group);
}

// A model node with its own material under an object node, neither in any database; the
// object's models (the converted node and the siblings a split adds) and the materials are
// deleted before the leak check.
class ConvertTest : public geometry_test::LeakCheckedTest {
 protected:
  void SetUp() override {
    LeakCheckedTest::SetUp();
    object_ = static_cast<ztObjectNodeD*>(ztNew(ZT_TYPE_OBJECT_NODE));
    model_ = static_cast<ztModelNodeD*>(ztNew(ZT_TYPE_MODEL_NODE));
    for (ztMaterialD*& m : materials_) m = static_cast<ztMaterialD*>(ztNew(ZT_TYPE_MATERIAL));
    ASSERT_EQ(ztLinkNodes(object_, model_), ZT_OK);
    // The node holds the fourth material while the chain's groups take the first three, so a test
    // can tell whether a material came from a group or was kept from the node.
    model_->body.material = materials_[3];
    orvex::InitConvertParams(&params_);
  }
  void TearDown() override {
    // Disarms an allocation failure that a test may have left set, so that it cannot reach the
    // clean-up.
    orvex::FailAllocationAfter(0);
    DeleteModels();
    ztDelete(ZT_TYPE_OBJECT_NODE, object_);
    for (ztMaterialD* m : materials_) ztDelete(ZT_TYPE_MATERIAL, m);
    LeakCheckedTest::TearDown();
  }
  // Deletes every model under the object, and the converted node when it is in none.
  void DeleteModels() {
    // The nodes are collected before any is deleted, since walking the list through next while
    // deleting would read freed nodes.
    std::vector<ztModelNodeD*> models = Models();
    bool modelListed = false;
    for (ztModelNodeD* m : models) modelListed = modelListed || m == model_;
    for (ztModelNodeD* m : models) ztDelete(ZT_TYPE_MODEL_NODE, m);
    if (!modelListed) ztDelete(ZT_TYPE_MODEL_NODE, model_);
    // The list is set to empty whatever the deletes left in it, so that object_ can be deleted, or
    // given a new model, without reaching the old nodes. A test that goes on after this call has
    // to make a new model_, which is null from here.
    object_->models = ztModelListD{0, nullptr, nullptr};
    model_ = nullptr;
  }
  // The object's model nodes in list order.
  std::vector<ztModelNodeD*> Models() const {
    // Both the count and the null check bound the walk, so a list whose count is larger than its
    // chain still ends.
    std::vector<ztModelNodeD*> out;
    ztModelNodeD* m = object_->models.first;
    for (int i = 0; i < object_->models.count && m != nullptr; ++i, m = m->next) out.push_back(m);
    return out;
  }
  // The chain of three groups with materials 0, 1, 2 attached to the model.
  ztTrianglesIndepD* AttachChain() {
    ztTrianglesIndepD* r = MakeIndep(kChainVertices, kChainFaces);
    for (unsigned g = 0; g < 3; ++g) AddGroup(r, {g}, materials_[g]);
    ztAddTrianglesIndepToModel(&model_->body, r);
    return r;
  }
  // The cast holds only for a node of kind ZT_MODEL_TRIANGLES, so tests check modelKind before
  // they read the mesh.
  ztTrianglesD* Mesh(const ztModelNodeD* m) const { return static_cast<ztTrianglesD*>(m->content); }

  ztObjectNodeD* object_ = nullptr;
  ztModelNodeD* model_ = nullptr;
  ztMaterialD* materials_[4] = {};
  ztConvertParamsD params_ = {};
};

TEST_F(ConvertTest, BoxBecomesOneMeshWithAveragedTexCoordsAndVertexNormals) {
  ASSERT_EQ(ztAddPrimitive(&model_->body, nullptr), ZT_OK);
  // This pointer is good only until the conversion replaces the content, which is why the expected
  // means are worked out from it beforehand.
  const ztTrianglesIndepD* box = static_cast<const ztTrianglesIndepD*>(model_->content);
  ASSERT_EQ(box->groups.count, 1);
  // The expected (u, v) of each corner vertex: the mean over the corners that use it.
  std::vector<ztVector2D> sum(box->vertexCount, ztVector2D{0, 0});
  std::vector<int> uses(box->vertexCount, 0);
  for (int f = 0; f < box->faceCount; ++f) {
    // The 12 faces have 36 corners but only 8 vertices, so corners with different texture
    // coordinates meet at one vertex, and the mesh can hold just one pair for each.
    for (int k = 0; k < 3; ++k) {
      const unsigned v = box->faces[f].corners[k];
      sum[v].x += box->faces[f].cornerTexCoords[k].x;
      sum[v].y += box->faces[f].cornerTexCoords[k].y;
      uses[v] += 1;
    }
  }
  model_->body.buffersStale = 0;  // as a first upload leaves it

  // Null parameters select the default options, which split by group. The box has a single group,
  // so the result is still one mesh in the same node.
  ztConvertModelNode(model_, ZT_MODEL_TRIANGLES, 0, nullptr);

  ASSERT_EQ(model_->modelKind, ZT_MODEL_TRIANGLES);
  const ztTrianglesD* mesh = Mesh(model_);
  ASSERT_EQ(mesh->vertexCount, 8);
  ASSERT_EQ(mesh->faceCount, 12);
  EXPECT_EQ(model_->body.material, materials_[3]);  // the box's group has no material
  EXPECT_EQ(model_->body.buffersStale, 1);
  EXPECT_EQ(object_->models.count, 1);
  ASSERT_NE(mesh->texCoords, nullptr);
  ASSERT_NE(mesh->vertexNormals, nullptr);
  EXPECT_EQ(mesh->colours, nullptr);  // the box's corners carry no colour
  for (int v = 0; v < 8; ++v) {
    SCOPED_TRACE(v);
    ASSERT_GT(uses[v], 0);
    EXPECT_NEAR(mesh->texCoords[v].x, sum[v].x / uses[v], 1e-6);
    EXPECT_NEAR(mesh->texCoords[v].y, sum[v].y / uses[v], 1e-6);
    const ztVector3D& p = mesh->vertices[v];
    const ztVector3D& n = mesh->vertexNormals[v];
    // The position serves as the outward direction because the box surrounds the origin. A
    // positive dot product shows only that the normal lies on the outer side, not that it has a
    // given length.
    EXPECT_GT(n.x * p.x + n.y * p.y + n.z * p.z, 0.0f);  // corner normals point outward
  }
}

// A mesh vertex per corner position and corner normal: corners whose normals the source's
// smoothing kept apart (a hard edge) get vertices of their own, corners that agree share one,
// and every corner of the mesh carries the normal the independent triangles light it with.
struct HardEdgeCase {
  const char* name;
  bool box;             // the box, else the hinge of two faces
  double hingeDegrees;
  float smoothAngle;    // the source's crease angle (above 99: plain averaging)
  int vertices;
};

const HardEdgeCase kHardEdges[] = {
    {"box with a 60-degree crease: four corners per side", true, 0, 60, 24},
    {"box averaged: one vertex per corner", true, 0, 180, 8},
    {"hinge folded by 30 degrees stays smooth", false, 30, 60, 4},
    {"hinge folded by 90 degrees splits its edge", false, 90, 60, 6},
};

TEST_F(ConvertTest, CornersWhoseNormalsDifferBecomeVerticesOfTheirOwn) {
  for (const HardEdgeCase& c : kHardEdges) {
    SCOPED_TRACE(c.name);
    ztTrianglesIndepD* r = c.box ? MakeIndep(geometry_test::kBoxVertices, geometry_test::kBoxFaces)
                                 : geometry_test::MakeHinge(c.hingeDegrees);
    std::vector<unsigned> all(r->faceCount);
    for (int f = 0; f < r->faceCount; ++f) all[f] = static_cast<unsigned>(f);
    AddGroup(r, all, nullptr);
    r->normalParams.smoothAngle = c.smoothAngle;
    ztAddTrianglesIndepToModel(&model_->body, r);
    ztComputeVertexNormalModelNode(model_);
    std::vector<ztVector3D> cornerNormals;
    for (int f = 0; f < r->faceCount; ++f) {
      for (const ztVector3D& n : r->faces[f].cornerNormals) cornerNormals.push_back(n);
    }

    ztConvertModelNode(model_, ZT_MODEL_TRIANGLES, 0, nullptr);
    ASSERT_EQ(model_->modelKind, ZT_MODEL_TRIANGLES);
    const ztTrianglesD* mesh = Mesh(model_);
    EXPECT_EQ(mesh->vertexCount, c.vertices);
    ASSERT_NE(mesh->vertexNormals, nullptr);
    ASSERT_EQ(static_cast<size_t>(3 * mesh->faceCount), cornerNormals.size());
    for (size_t i = 0; i < cornerNormals.size(); ++i) {
      EXPECT_TRUE(geometry_test::VecNear(mesh->vertexNormals[mesh->faces[i]], cornerNormals[i], 1e-4f)) << "corner " << i;
    }
    orvex::ReleaseModelContent(model_->modelKind, model_->content);  // the next case starts afresh
    model_->content = nullptr;
  }
}

TEST_F(ConvertTest, SplitGivesEachGroupItsOwnNodeMeshAndMaterial) {
  AttachChain();
  params_.options = ZT_CONVERT_SPLIT_BY_GROUP;
  ztConvertModelNode(model_, ZT_MODEL_TRIANGLES, 0, &params_);

  std::vector<ztModelNodeD*> models = Models();
  ASSERT_EQ(models.size(), 3u);
  // The first group's mesh goes into the converted node itself, and the other two groups get new
  // siblings after it, in group order.
  EXPECT_EQ(models[0], model_);
  for (int g = 0; g < 3; ++g) {
    SCOPED_TRACE(g);
    ASSERT_EQ(models[g]->modelKind, ZT_MODEL_TRIANGLES);
    EXPECT_EQ(models[g]->body.material, materials_[g]);
    EXPECT_EQ(models[g]->parentObject, object_);
    EXPECT_EQ(models[g]->body.buffersStale, 1);
    const ztTrianglesD* mesh = Mesh(models[g]);
    ASSERT_EQ(mesh->vertexCount, 3);  // only the vertices its face uses
    ASSERT_EQ(mesh->faceCount, 1);
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(mesh->faces[k], static_cast<unsigned>(k));
      // Looks up the source vertex of a corner: for g = 1 and k = 0 the entry is kChainFaces[3] =
      // 2, so the second mesh must start with position (1, 1, 0).
      const ztVector3D& expected = kChainVertices[kChainFaces[3 * g + k]];
      EXPECT_EQ(std::memcmp(&mesh->vertices[k], &expected, sizeof expected), 0) << k;
    }
  }
  // Once the meshes are attached to nodes the record must not refer to them any more, so its
  // result arrays are freed and its count is zero.
  EXPECT_EQ(params_.resultCount, 0);
  EXPECT_EQ(params_.results, nullptr);
  EXPECT_EQ(params_.resultMaterials, nullptr);
  EXPECT_EQ(params_.status, 0u);
}

TEST_F(ConvertTest, WithoutSplitOneMeshHoldsEveryVertexAndTakesTheFirstGroupsMaterial) {
  struct Case {
    const char* name;
    bool firstMaterial;  // the first group has a material
  };
  for (const Case& c : {Case{"first group's material", true}, Case{"node keeps its own", false}}) {
    SCOPED_TRACE(c.name);
    ztTrianglesIndepD* r = AttachChain();
    // Only the first group loses its material. The node must then keep its own and not take the
    // one of group 1 or 2.
    if (!c.firstMaterial) r->groups.first->material = nullptr;
    // Set again for each case, because the first one replaces it with materials_[0].
    model_->body.material = materials_[3];
    // Assigned, not added to the defaults: with no split bit there is one mesh, and with no vertex
    // normal bit that array stays null.
    params_.options = ZT_CONVERT_FACE_NORMALS;
    ztConvertModelNode(model_, ZT_MODEL_TRIANGLES, 0, &params_);
    ASSERT_EQ(object_->models.count, 1);
    ASSERT_EQ(model_->modelKind, ZT_MODEL_TRIANGLES);
    EXPECT_EQ(Mesh(model_)->vertexCount, 7);
    EXPECT_EQ(Mesh(model_)->faceCount, 3);
    EXPECT_NE(Mesh(model_)->faceNormals, nullptr);
    EXPECT_EQ(Mesh(model_)->vertexNormals, nullptr);
    EXPECT_EQ(model_->body.material, c.firstMaterial ? materials_[0] : materials_[3]);
    orvex::ReleaseModelContent(model_->modelKind, model_->content);  // the next case starts afresh
    model_->content = nullptr;
  }
}

// Each of the six sides is a group of its own. At tessellation 2 a side has 3 x 3 = 9 vertices and
// 2 x 2 x 2 = 8 triangles, which gives six nodes and 6 x 8 = 48 faces.
TEST_F(ConvertTest, PlacedTessellatedBoxSplitKeepsEveryPieceInPlace) {
  ztPrimitiveParamsD p;
  ztInitPrimitiveParams(&p);
  p.kind = ZT_PRIMITIVE_TESSELLATED_BOX;
  p.tessellation = 2;
  ASSERT_EQ(ztAddPrimitive(&model_->body, &p), ZT_OK);
  model_->body.transform = static_cast<ztTransformD*>(ztNew(ZT_TYPE_TRANSFORM));
  *model_->body.transform = ztTransformD{{5, -3, 2}, {10, 20, 30}, {2, 2, 2}};
  model_->body.drawFlagB = 0;
  // Kept by value, so the comparison does not depend on what the conversion does with the node's
  // own transform.
  const ztTransformD placed = *model_->body.transform;

  ztConvertModelNode(model_, ZT_MODEL_TRIANGLES, 0, nullptr);

  std::vector<ztModelNodeD*> models = Models();
  ASSERT_EQ(models.size(), 6u);
  int faces = 0;
  for (size_t i = 0; i < models.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(models[i]->modelKind, ZT_MODEL_TRIANGLES);
    ASSERT_NE(models[i]->body.transform, nullptr);
    EXPECT_EQ(std::memcmp(models[i]->body.transform, &placed, sizeof placed), 0);
    // Each node deletes its transform, so equal contents in separate records are needed; a shared
    // one would be deleted more than once.
    for (size_t j = 0; j < i; ++j) EXPECT_NE(models[i]->body.transform, models[j]->body.transform);
    EXPECT_EQ(models[i]->body.drawFlagB, 0);
    EXPECT_EQ(models[i]->body.visible, 1);
    EXPECT_EQ(Mesh(models[i])->vertexCount, 9);  // one side's 3 x 3 grid
    faces += Mesh(models[i])->faceCount;
  }
  EXPECT_EQ(faces, 48);
}

TEST_F(ConvertTest, MeshThroughIndependentTrianglesAndBackKeepsColoursApproximately) {
  // A fan: vertex 0 is used by three corners, vertices 1-3 by two each.
  ztTrianglesD* mesh = MakeMesh({{0, 0, 1}, {1, 0, 0}, {0, 1, 0}, {-1, -1, 0}}, {0, 1, 2, 0, 2, 3, 0, 3, 1});
  // Taken from the library's allocator, because the mesh owns the array and frees it with itself.
  mesh->colours = static_cast<ztC4UBD*>(ztMalloc(4 * sizeof(ztC4UBD)));
  for (int v = 0; v < 4; ++v) mesh->colours[v] = ztC4UBD{100, 100, 100, 255};
  ztAddTrianglesToModel(&model_->body, mesh);
  params_.options = ZT_CONVERT_COLOURS;

  ztConvertModelNode(model_, ZT_MODEL_TRIANGLES_INDEP, 0, &params_);
  ASSERT_EQ(model_->modelKind, ZT_MODEL_TRIANGLES_INDEP);
  const ztTrianglesIndepD* r = static_cast<const ztTrianglesIndepD*>(model_->content);
  ASSERT_EQ(r->faceCount, 3);
  EXPECT_EQ(r->groups.count, 1);
  // Corner 2 of face 1 is vertex 3. Its byte 100 becomes 100 / 255, about 0.392, and alpha 255
  // becomes exactly 1.
  EXPECT_FLOAT_EQ(r->faces[1].cornerColours[2].r, 100.0f / 255.0f);
  EXPECT_FLOAT_EQ(r->faces[1].cornerColours[2].a, 1.0f);

  // Cleared by hand so that the value 1 checked below can only come from the second conversion.
  model_->body.buffersStale = 0;  // uploaded once as a mesh
  ztConvertModelNode(model_, ZT_MODEL_TRIANGLES, 0, &params_);
  ASSERT_EQ(model_->modelKind, ZT_MODEL_TRIANGLES);
  EXPECT_EQ(model_->body.buffersStale, 1);  // the new mesh is uploaded again
  const ztTrianglesD* back = Mesh(model_);
  ASSERT_NE(back->colours, nullptr);
  // Each of the three corners adds its share of 100 / 3 = 33.3 cut down to 33, and 3 x 33 = 99.
  // Alpha loses nothing, as 255 / 3 = 85 is whole.
  EXPECT_EQ(back->colours[0].r, 99);  // three truncated thirds of 100
  EXPECT_EQ(back->colours[0].b, 99);
  EXPECT_EQ(back->colours[0].a, 255);
  // Two corners share each of these vertices and half of 100 is whole, so the range leaves just
  // one step for floating point rounding.
  for (int v = 1; v < 4; ++v) {
    EXPECT_GE(back->colours[v].g, 99) << v;
    EXPECT_LE(back->colours[v].g, 100) << v;
  }
}

// Attaching alone has to set the flag, without any conversion. Otherwise a node that was uploaded
// before would go on as if its buffers matched the new mesh.
TEST_F(ConvertTest, EveryAttachMarksTheBuffersStale) {
  model_->body.buffersStale = 0;  // as a first upload leaves it
  ztAddTrianglesToModel(&model_->body, MakeMesh(kChainVertices, kChainFaces));
  EXPECT_EQ(model_->body.buffersStale, 1);
}

TEST_F(ConvertTest, CornerColoursOutsideZeroToOneAreHeldWithinAByte) {
  ztTrianglesIndepD* r = MakeIndep({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2});
  AddGroup(r, {0}, nullptr);
  // Every vertex here has one corner, so nothing is averaged: 0.5 x 255 = 127.5 is cut to 127, 3.0
  // is held at 255 and -4.0 at 0.
  r->faces[0].cornerColours[0] = ztC4FD{0.5f, 3.0f, -4.0f, 1.0f};
  r->faces[0].cornerColours[1] = ztC4FD{1.0f, 1.0f, 1.0f, 1.0f};
  // corner 2 stays unset (red -2): its vertex comes out as 0, not a wrapped byte
  ztAddTrianglesIndepToModel(&model_->body, r);
  params_.options = ZT_CONVERT_COLOURS;
  ztConvertModelNode(model_, ZT_MODEL_TRIANGLES, 0, &params_);
  ASSERT_EQ(model_->modelKind, ZT_MODEL_TRIANGLES);
  const ztC4UBD* c = Mesh(model_)->colours;
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c[0].r, 127);
  EXPECT_EQ(c[0].g, 255);
  EXPECT_EQ(c[0].b, 0);
  EXPECT_EQ(c[1].r, 255);
  EXPECT_EQ(c[2].r, 0);
}

TEST_F(ConvertTest, SkipMaskTestsBitsOfTheKindAndTheSameKindChangesNothing) {
  struct Case {
    const char* name;
    int kind;          // kind attached before
    unsigned target;   // conversion target
    unsigned skipMask;
    int expectedKind;  // kind after
  };
  const Case cases[] = {
      {"mask 4 skips kind 100", ZT_MODEL_TRIANGLES, ZT_MODEL_TRIANGLES_INDEP, 4, ZT_MODEL_TRIANGLES},
      {"mask 4 keeps kind 200", ZT_MODEL_TRIANGLES_INDEP, ZT_MODEL_TRIANGLES, 4, ZT_MODEL_TRIANGLES},
      {"mask 0 converts kind 100", ZT_MODEL_TRIANGLES, ZT_MODEL_TRIANGLES_INDEP, 0, ZT_MODEL_TRIANGLES_INDEP},
      {"same kind", ZT_MODEL_TRIANGLES_INDEP, ZT_MODEL_TRIANGLES_INDEP, 0, ZT_MODEL_TRIANGLES_INDEP},
      {"kind without a conversion", ZT_MODEL_EMPTY_1100, ZT_MODEL_TRIANGLES, 0, ZT_MODEL_EMPTY_1100},
      {"target without a conversion", ZT_MODEL_TRIANGLES_INDEP, ZT_MODEL_PATCH, 0, ZT_MODEL_TRIANGLES_INDEP},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    void* content = nullptr;
    if (c.kind == ZT_MODEL_TRIANGLES) {
      content = ztAddTrianglesToModel(&model_->body, MakeMesh(kChainVertices, kChainFaces));
    } else if (c.kind == ZT_MODEL_TRIANGLES_INDEP) {
      content = AttachChain();
    } else {
      model_->modelKind = c.kind;  // a kind that holds nothing
    }
    // Leftover result arrays of an earlier call are freed whatever happens.
    params_.results = static_cast<void**>(ztMalloc(sizeof(void*)));
    params_.resultMaterials = static_cast<ztMaterialD**>(ztMalloc(sizeof(ztMaterialD*)));
    params_.resultCount = 1;
    ztConvertModelNode(model_, c.target, c.skipMask, &params_);
    EXPECT_EQ(model_->modelKind, c.expectedKind);
    if (c.expectedKind == c.kind) {
      EXPECT_EQ(model_->content, content);
    }
    EXPECT_EQ(params_.resultCount, c.skipMask != 0 && c.expectedKind == c.kind ? 1 : 0);
    if (params_.resultCount != 0) {  // a skipped node leaves the record alone
      orvex::FreeAndClear(params_.results);
      orvex::FreeAndClear(params_.resultMaterials);
      params_.resultCount = 0;
    }
    orvex::ReleaseModelContent(model_->modelKind, model_->content);
    model_->content = nullptr;
    model_->modelKind = ZT_MODEL_NONE;
  }
}

TEST_F(ConvertTest, DamagedSourcesAreRefusedBeforeAnythingIsAllocated) {
  struct Case {
    const char* name;
    unsigned options;
    // Applied to a whole chain after it is attached. Some rows go just one past the end: with 7
    // vertices the last index is 6, so 7 is refused, and with 3 faces entry 3 is.
    void (*damage)(ztTrianglesIndepD* r);
    unsigned status;
  };
  const Case cases[] = {
      {"corner past the vertices, one mesh", 0, [](ztTrianglesIndepD* r) { r->faces[1].corners[2] = 7; },
       ZT_CONVERT_ERR_INVALID},
      {"corner past the vertices, split", ZT_CONVERT_SPLIT_BY_GROUP,
       [](ztTrianglesIndepD* r) { r->faces[2].corners[0] = 1000000; }, ZT_CONVERT_ERR_SPLIT_INVALID},
      {"group entry past the faces", ZT_CONVERT_SPLIT_BY_GROUP,
       [](ztTrianglesIndepD* r) { r->groups.last->faces[0] = 3; }, ZT_CONVERT_ERR_SPLIT_INVALID},
      {"group entry past the faces, one mesh", 0, [](ztTrianglesIndepD* r) { r->groups.first->faces[0] = 99; },
       ZT_CONVERT_ERR_INVALID},
      {"negative vertex count", 0, [](ztTrianglesIndepD* r) { r->vertexCount = -1; }, ZT_CONVERT_ERR_INVALID},
      {"no group faces", 0, [](ztTrianglesIndepD* r) { orvex::DestroyGroupFaceList(&r->groups, false); },
       ZT_CONVERT_ERR_NO_GROUPS},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ztTrianglesIndepD* r = AttachChain();
    c.damage(r);
    params_.options = c.options;
    // Reset for each row, so that a status left by the row before cannot pass for this one.
    params_.status = 0;
    // The running total is compared, not the number of live blocks, so that a block allocated and
    // freed again during a refusal would show too.
    const long blocks = orvex::TotalAllocationCount();
    ztConvertModelNode(model_, ZT_MODEL_TRIANGLES, 0, &params_);
    EXPECT_EQ(orvex::TotalAllocationCount(), blocks);  // refused before any allocation
    EXPECT_EQ(params_.status, c.status);
    EXPECT_EQ(model_->modelKind, ZT_MODEL_TRIANGLES_INDEP);
    EXPECT_EQ(model_->content, r);
    EXPECT_EQ(object_->models.count, 1);
    r->vertexCount = static_cast<int>(kChainVertices.size());  // whole again for its destructor
    // The attach at the top of the loop does not free the damaged record, so it is released here.
    orvex::ReleaseModelContent(model_->modelKind, model_->content);
    model_->content = nullptr;
  }
  // A mesh with a corner past its vertices is not rewritten either.
  ztTrianglesD* mesh = MakeMesh(kChainVertices, kChainFaces);
  // Entry 4 is the middle corner of the second face. This checks the other direction, from a mesh
  // to independent triangles, and the refused mesh stays with the node, which frees it at the end.
  mesh->faces[4] = 7;
  ztAddTrianglesToModel(&model_->body, mesh);
  ztConvertModelNode(model_, ZT_MODEL_TRIANGLES_INDEP, 0, &params_);
  EXPECT_EQ(model_->modelKind, ZT_MODEL_TRIANGLES);
  EXPECT_EQ(model_->content, mesh);
}

TEST_F(ConvertTest, SplitWithoutAParentObjectLeavesTheNodeAsItWas) {
  // A split hangs its extra nodes under the parent object, and this node has none. Two groups are
  // needed, because a single one would fit in the node itself.
  ztModelNodeD* lone = static_cast<ztModelNodeD*>(ztNew(ZT_TYPE_MODEL_NODE));
  ztTrianglesIndepD* r = MakeIndep(kChainVertices, kChainFaces);
  AddGroup(r, {0, 1}, nullptr);
  AddGroup(r, {2}, nullptr);
  ztAddTrianglesIndepToModel(&lone->body, r);
  // Null parameters ask for the default split. The node must not end up with just the first
  // group's mesh, which would lose face 2.
  ztConvertModelNode(lone, ZT_MODEL_TRIANGLES, 0, nullptr);
  EXPECT_EQ(lone->modelKind, ZT_MODEL_TRIANGLES_INDEP);
  EXPECT_EQ(lone->content, r);
  ztDelete(ZT_TYPE_MODEL_NODE, lone);  // the leak check finds any result mesh left behind
}

TEST_F(ConvertTest, EveryFailedAllocationLeavesTheModelAsItWasAndNothingBehind) {
  struct Case {
    const char* name;
    bool fromMesh;    // the source is a mesh with colours and texture coordinates
    unsigned target;
    unsigned options;
  };
  const Case cases[] = {
      {"split into three nodes", false, ZT_MODEL_TRIANGLES, ZT_CONVERT_DEFAULT_OPTIONS},
      {"one mesh", false, ZT_MODEL_TRIANGLES, ZT_CONVERT_DEFAULT_OPTIONS & ~ZT_CONVERT_SPLIT_BY_GROUP},
      {"mesh to independent triangles", true, ZT_MODEL_TRIANGLES_INDEP, ZT_CONVERT_DEFAULT_OPTIONS},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool converted = false;
    // Fails the first allocation, then the second, and so on, until a conversion goes through.
    // Success at n means that each earlier allocation point has been failed once; the limit of 200
    // ends the loop if that never happens, and the check after it reports this.
    for (long n = 1; n < 200 && !converted; ++n) {
      SCOPED_TRACE(n);
      // Counted while the object holds one empty model node. Each pass ends by putting back the
      // same state, so the two counts can be compared directly.
      const long live = orvex::LiveAllocationCount();
      void* content = nullptr;
      if (c.fromMesh) {
        ztTrianglesD* mesh = MakeMesh(kChainVertices, kChainFaces);
        mesh->colours = static_cast<ztC4UBD*>(ztCalloc(7, sizeof(ztC4UBD)));
        mesh->texCoords = static_cast<ztVector2D*>(ztCalloc(7, sizeof(ztVector2D)));
        content = ztAddTrianglesToModel(&model_->body, mesh);
      } else {
        ztTrianglesIndepD* r = AttachChain();
        for (int f = 0; f < 3; ++f) {
          for (int k = 0; k < 3; ++k) {
            // Corners left unset give a mesh without colours, so setting them makes the conversion
            // build those arrays too and adds more allocations to fail.
            r->faces[f].cornerColours[k] = ztC4FD{0.5f, 0.5f, 0.5f, 1.0f};
            r->faces[f].cornerTexCoords[k] = ztVector2D{0.25f, 0.75f};
          }
        }
        content = r;
      }
      const int kind = model_->modelKind;
      params_.options = c.options;
      // Armed only around the conversion: building the source and rebuilding the node afterwards
      // must not use up the count or fail.
      orvex::FailAllocationAfter(n);
      ztConvertModelNode(model_, c.target, 0, &params_);
      orvex::FailAllocationAfter(0);
      // A changed kind is the sign of success. If it is the same, the node must still hold the
      // very record it had and have gained no siblings.
      converted = model_->modelKind != kind;
      if (!converted) {
        EXPECT_EQ(model_->content, content);
        EXPECT_EQ(object_->models.count, 1);
      }
      EXPECT_EQ(params_.results, nullptr);
      // Removes the source or the result together with any siblings, so whatever is still
      // allocated afterwards was left behind by the conversion.
      DeleteModels();
      model_ = static_cast<ztModelNodeD*>(ztNew(ZT_TYPE_MODEL_NODE));
      ASSERT_EQ(ztLinkNodes(object_, model_), ZT_OK);
      EXPECT_EQ(orvex::LiveAllocationCount(), live) << "blocks left behind";
    }
    EXPECT_TRUE(converted);
  }
}

TEST_F(ConvertTest, WorldWalkReachesModelsOfNestedObjects) {
  ztWorldD* world = static_cast<ztWorldD*>(ztNew(ZT_TYPE_WORLD));
  ztSceneNodeD* scene = static_cast<ztSceneNodeD*>(ztNew(ZT_TYPE_SCENE_NODE));
  ztObjectNodeD* top = static_cast<ztObjectNodeD*>(ztNew(ZT_TYPE_OBJECT_NODE));
  ASSERT_EQ(ztLinkNodes(world, scene), ZT_OK);
  ASSERT_EQ(ztLinkNodes(scene, top), ZT_OK);
  ASSERT_EQ(ztLinkNodes(top, object_), ZT_OK);
  AttachChain();
  // The walk has to go down through the scene and the outer object to reach object_. The siblings
  // that the split adds already have the target kind, so they would not change if the walk met
  // them as well.
  ztConvertWorld(world, ZT_MODEL_TRIANGLES, 0, nullptr);
  EXPECT_EQ(object_->models.count, 3);
  for (ztModelNodeD* m : Models()) EXPECT_EQ(m->modelKind, ZT_MODEL_TRIANGLES);
  // Only the nodes made in this test are deleted here. Deleting a parent has to leave its child
  // objects alone, because object_ and its three models are deleted in TearDown.
  ztDelete(ZT_TYPE_OBJECT_NODE, top);
  ztDelete(ZT_TYPE_SCENE_NODE, scene);
  ztDelete(ZT_TYPE_WORLD, world);
}

}  // namespace
