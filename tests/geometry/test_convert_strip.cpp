// Conversions to and from triangle strips: independent triangles and meshes become a strip of
// their positions in stored order with its faces and the options' normals; a strip becomes
// separate triangles in the strip's draw order, carrying its colours and texture coordinates
// whatever the options say; round trips keep positions; damaged strips are refused and every
// failed allocation leaves the model as it was with no block behind.
#include "geometry_fixtures.h"

#include "core/model_kinds.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

using geometry_test::LibraryCopy;
using geometry_test::MakeIndep;
using geometry_test::MakeMesh;
using geometry_test::VecNear;
using geometry_test::Vertices;

// Four vertices of a flat square in z = 0, in strip order.
const Vertices kSquare = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
// Five positions held by two independent faces, in stored order.
const Vertices kFive = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 2, 0}};

// A strip over kSquare with texture coordinates and one colour, faces not built.
ztTriangleStripD* MakeSquareStrip() {
  ztTriangleStripD* strip = static_cast<ztTriangleStripD*>(ztNew(ZT_TYPE_TRIANGLE_STRIP));
  strip->vertexCount = 4;
  strip->vertices = LibraryCopy(kSquare);
  strip->texCoords = LibraryCopy(std::vector<ztVector2D>{{0, 0}, {1, 0}, {0, 1}, {1, 1}});
  strip->colours = LibraryCopy(std::vector<ztC4UBD>(4, ztC4UBD{255, 51, 0, 255}));
  return strip;
}

// Independent triangles over kFive: faces (0,1,2) and (2,3,4), one group with a material.
ztTrianglesIndepD* MakeFive(ztMaterialD* material) {
  ztTrianglesIndepD* r = MakeIndep(kFive, {0, 1, 2, 2, 3, 4});
  ztGroupFaceD* group = ztCreateGroupFace(2);
  group->faces[0] = 0;
  group->faces[1] = 1;
  group->material = material;
  ztAddGroupFace(&r->groups, group);
  return r;
}

// A model node with its own material under an object node, all deleted before the leak check.
class StripConvertTest : public geometry_test::LeakCheckedTest {
 protected:
  void SetUp() override {
    LeakCheckedTest::SetUp();
    object_ = static_cast<ztObjectNodeD*>(ztNew(ZT_TYPE_OBJECT_NODE));
    model_ = static_cast<ztModelNodeD*>(ztNew(ZT_TYPE_MODEL_NODE));
    own_ = static_cast<ztMaterialD*>(ztNew(ZT_TYPE_MATERIAL));
    group_ = static_cast<ztMaterialD*>(ztNew(ZT_TYPE_MATERIAL));
    ASSERT_EQ(ztLinkNodes(object_, model_), ZT_OK);
    model_->body.material = own_;
    orvex::InitConvertParams(&params_);
  }
  void TearDown() override {
    orvex::FailAllocationAfter(0);
    ztDelete(ZT_TYPE_MODEL_NODE, model_);
    object_->models = ztModelListD{0, nullptr, nullptr};
    ztDelete(ZT_TYPE_OBJECT_NODE, object_);
    ztDelete(ZT_TYPE_MATERIAL, own_);
    ztDelete(ZT_TYPE_MATERIAL, group_);
    LeakCheckedTest::TearDown();
  }
  // Converts the model with the parameters' current options.
  void Convert(unsigned target) { ztConvertModelNode(model_, target, 0, &params_); }
  ztTriangleStripD* Strip() const { return static_cast<ztTriangleStripD*>(model_->content); }
  ztTrianglesIndepD* Indep() const { return static_cast<ztTrianglesIndepD*>(model_->content); }
  ztTrianglesD* Mesh() const { return static_cast<ztTrianglesD*>(model_->content); }

  ztObjectNodeD* object_ = nullptr;
  ztModelNodeD* model_ = nullptr;
  ztMaterialD* own_ = nullptr;
  ztMaterialD* group_ = nullptr;
  ztConvertParamsD params_ = {};
};

// ---- To strips -----------------------------------------------------------------------------

TEST_F(StripConvertTest, IndependentTrianglesBecomeAStripOfTheirPositionsInStoredOrder) {
  struct Case {
    const char* name;
    unsigned options;
    bool faceNormals, vertexNormals;
  };
  const Case cases[] = {
      {"default options", ZT_CONVERT_DEFAULT_OPTIONS, true, true},
      {"face normals only", ZT_CONVERT_FACE_NORMALS, true, false},
      {"no normals", 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ztAddTrianglesIndepToModel(&model_->body, MakeFive(group_));
    params_.options = c.options;
    Convert(ZT_MODEL_TRIANGLE_STRIP);
    ASSERT_EQ(model_->modelKind, ZT_MODEL_TRIANGLE_STRIP);
    EXPECT_EQ(model_->render, &orvex::TriangleStripRender);
    const ztTriangleStripD* s = Strip();
    ASSERT_EQ(s->vertexCount, 5);
    for (int v = 0; v < 5; ++v) EXPECT_TRUE(VecNear(s->vertices[v], kFive[v], 0)) << v;
    ASSERT_EQ(s->faceCount, 3);
    EXPECT_EQ(std::vector<unsigned>(s->faces, s->faces + 9), (std::vector<unsigned>{0, 1, 2, 1, 2, 3, 2, 3, 4}));
    EXPECT_EQ(s->faceNormals != nullptr, c.faceNormals);
    EXPECT_EQ(s->vertexNormals != nullptr, c.vertexNormals);
    if (c.vertexNormals) {
      for (int v = 0; v < 5; ++v) EXPECT_TRUE(VecNear(s->vertexNormals[v], {0, 0, 1}, 1e-6f)) << v;
    }
    EXPECT_EQ(s->texCoords, nullptr);  // faces, groups, colours and coordinates are not used
    EXPECT_EQ(s->colours, nullptr);
    EXPECT_EQ(model_->body.material, own_);  // the result has no material
    EXPECT_EQ(params_.resultCount, 0);
    EXPECT_EQ(params_.results, nullptr);
    orvex::ReleaseModelContent(model_->modelKind, model_->content);
    model_->content = nullptr;
  }
}

TEST_F(StripConvertTest, AMeshBecomesAStripAndAStripAMeshOfTheSameSquare) {
  ztAddTrianglesToModel(&model_->body, MakeMesh(kSquare, {0, 1, 2, 2, 1, 3}));
  ztConvertModelNode(model_, ZT_MODEL_TRIANGLE_STRIP, 0, nullptr);
  ASSERT_EQ(model_->modelKind, ZT_MODEL_TRIANGLE_STRIP);
  ASSERT_EQ(Strip()->vertexCount, 4);
  EXPECT_EQ(Strip()->faceCount, 2);

  ztConvertModelNode(model_, ZT_MODEL_TRIANGLES, 0, nullptr);
  ASSERT_EQ(model_->modelKind, ZT_MODEL_TRIANGLES);
  const ztTrianglesD* mesh = Mesh();
  ASSERT_EQ(mesh->vertexCount, 4);
  ASSERT_EQ(mesh->faceCount, 2);
  for (int v = 0; v < 4; ++v) EXPECT_TRUE(VecNear(mesh->vertices[v], kSquare[v], 0)) << v;
  // The strip's draw order: both faces keep the winding of the first.
  EXPECT_EQ(std::vector<unsigned>(mesh->faces, mesh->faces + 6), (std::vector<unsigned>{0, 1, 2, 2, 1, 3}));
  ASSERT_NE(mesh->vertexNormals, nullptr);
  for (int v = 0; v < 4; ++v) EXPECT_TRUE(VecNear(mesh->vertexNormals[v], {0, 0, 1}, 1e-6f)) << v;
  EXPECT_EQ(model_->body.buffersStale, 1);
}

// ---- From strips ---------------------------------------------------------------------------

TEST_F(StripConvertTest, AStripBecomesSeparateTrianglesCarryingItsColoursAndCoordinatesAlways) {
  ASSERT_EQ(ztLinkNodes(model_, MakeSquareStrip()), ZT_OK);
  params_.options = 0;  // neither colours nor coordinates asked for
  Convert(ZT_MODEL_TRIANGLES_INDEP);
  ASSERT_EQ(model_->modelKind, ZT_MODEL_TRIANGLES_INDEP);
  const ztTrianglesIndepD* r = Indep();
  ASSERT_EQ(r->vertexCount, 4);
  ASSERT_EQ(r->faceCount, 2);
  ASSERT_EQ(r->groups.count, 1);
  EXPECT_EQ(r->groups.first->count, 2u);
  const unsigned expected[2][3] = {{0, 1, 2}, {2, 1, 3}};
  const ztVector2D coords[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  for (int f = 0; f < 2; ++f) {
    for (int k = 0; k < 3; ++k) {
      SCOPED_TRACE(3 * f + k);
      const unsigned v = r->faces[f].corners[k];
      EXPECT_EQ(v, expected[f][k]);
      EXPECT_FLOAT_EQ(r->faces[f].cornerColours[k].r, 1.0f);
      EXPECT_FLOAT_EQ(r->faces[f].cornerColours[k].g, 51.0f / 255.0f);
      EXPECT_FLOAT_EQ(r->faces[f].cornerColours[k].b, 0.0f);
      EXPECT_FLOAT_EQ(r->faces[f].cornerTexCoords[k].x, coords[v].x);
      EXPECT_FLOAT_EQ(r->faces[f].cornerTexCoords[k].y, coords[v].y);
    }
  }
  EXPECT_EQ(model_->body.material, own_);
}

TEST_F(StripConvertTest, AStripThroughIndependentTrianglesAndBackKeepsPositionsAndFaces) {
  ASSERT_EQ(ztLinkNodes(model_, MakeSquareStrip()), ZT_OK);
  Convert(ZT_MODEL_TRIANGLES_INDEP);
  ASSERT_EQ(model_->modelKind, ZT_MODEL_TRIANGLES_INDEP);
  Convert(ZT_MODEL_TRIANGLE_STRIP);
  ASSERT_EQ(model_->modelKind, ZT_MODEL_TRIANGLE_STRIP);
  const ztTriangleStripD* s = Strip();
  ASSERT_EQ(s->vertexCount, 4);
  for (int v = 0; v < 4; ++v) EXPECT_TRUE(VecNear(s->vertices[v], kSquare[v], 0)) << v;
  EXPECT_EQ(std::vector<unsigned>(s->faces, s->faces + 6), (std::vector<unsigned>{0, 1, 2, 1, 2, 3}));
  // Converting to the kind a node already has changes nothing.
  Convert(ZT_MODEL_TRIANGLE_STRIP);
  EXPECT_EQ(model_->content, s);
}

// ---- Damaged sources and failed allocations ------------------------------------------------

TEST_F(StripConvertTest, DamagedSourcesAreRefusedAndTheNodeKeepsItsGeometry) {
  struct Case {
    const char* name;
    void (*damage)(ztTriangleStripD* s);
    unsigned target;
  };
  const Case cases[] = {
      // Shortened below three vertices, the strip keeps faces that name vertex 3.
      {"stale faces past a shortened strip", [](ztTriangleStripD* s) { s->vertexCount = 2; }, ZT_MODEL_TRIANGLES},
      {"no positions", [](ztTriangleStripD* s) { orvex::FreeAndClear(s->vertices); }, ZT_MODEL_TRIANGLES_INDEP},
      {"a negative vertex count", [](ztTriangleStripD* s) { s->vertexCount = -3; }, ZT_MODEL_TRIANGLES},
      {"a count whose faces do not fit one block", [](ztTriangleStripD* s) { s->vertexCount = INT_MAX; },
       ZT_MODEL_TRIANGLES},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ztTriangleStripD* strip = MakeSquareStrip();
    orvex::TriangleStripBuildFaces(strip);
    ASSERT_EQ(ztLinkNodes(model_, strip), ZT_OK);
    c.damage(strip);
    Convert(c.target);
    EXPECT_EQ(model_->modelKind, ZT_MODEL_TRIANGLE_STRIP);
    EXPECT_EQ(model_->content, strip);
    EXPECT_EQ(params_.results, nullptr);
    orvex::ReleaseModelContent(model_->modelKind, model_->content);
    model_->content = nullptr;
  }
  // Independent triangles with a negative count give no strip either.
  ztTrianglesIndepD* r = MakeFive(nullptr);
  ztAddTrianglesIndepToModel(&model_->body, r);
  r->vertexCount = -1;
  Convert(ZT_MODEL_TRIANGLE_STRIP);
  EXPECT_EQ(model_->modelKind, ZT_MODEL_TRIANGLES_INDEP);
  EXPECT_EQ(model_->content, r);
  r->vertexCount = 5;
}

TEST_F(StripConvertTest, EveryFailedAllocationLeavesTheModelAsItWasAndNothingBehind) {
  struct Case {
    const char* name;
    bool fromStrip;  // else independent triangles
    unsigned target;
  };
  const Case cases[] = {
      {"strip to mesh", true, ZT_MODEL_TRIANGLES},
      {"strip to independent triangles", true, ZT_MODEL_TRIANGLES_INDEP},
      {"independent triangles to strip", false, ZT_MODEL_TRIANGLE_STRIP},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool converted = false;
    for (long n = 1; n < 100 && !converted; ++n) {
      SCOPED_TRACE(n);
      const long live = orvex::LiveAllocationCount();
      void* content = nullptr;
      if (c.fromStrip) {
        content = MakeSquareStrip();
        ztLinkNodes(model_, content);
      } else {
        content = ztAddTrianglesIndepToModel(&model_->body, MakeFive(group_));
      }
      const int kind = model_->modelKind;
      orvex::FailAllocationAfter(n);
      Convert(c.target);
      orvex::FailAllocationAfter(0);
      converted = model_->modelKind != kind;
      if (!converted) {
        EXPECT_EQ(model_->content, content);
      }
      if (converted && c.target == ZT_MODEL_TRIANGLE_STRIP) {
        EXPECT_NE(Strip()->faces, nullptr);  // a strip is placed only with its faces
        EXPECT_EQ(Strip()->faceCount, 3);
      }
      EXPECT_EQ(params_.results, nullptr);
      orvex::ReleaseModelContent(model_->modelKind, model_->content);
      model_->content = nullptr;
      model_->modelKind = ZT_MODEL_NONE;
      EXPECT_EQ(orvex::LiveAllocationCount(), live) << "blocks left behind";
    }
    EXPECT_TRUE(converted);
  }
}

}  // namespace
