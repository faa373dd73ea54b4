// Drawing indexed meshes on a real (offscreen) OpenGL context through client arrays, buffer
// objects and flat immediate mode: pixels per path and pass flag, the upload rule (once per
// stale flag, all five buffers), the buffer bindings and texture units left behind, arrays
// added after the upload, meshes whose indices, arrays or counts cannot be trusted, blending
// across passes, the frame statistics, and the selection drawing in GL selection mode.
#include "support/gl_fixture.h"
#include "support/records.h"

#include "geometry/geometry.h"
#include "geometry/geometry_fixtures.h"
#include "geometry/render_fixture.h"
#include "render/render.h"
#include "view/view.h"

#include <array>
#include <climits>
#include <vector>

namespace {

using geometry_test::Faces;
using geometry_test::LibraryCopy;
using geometry_test::MakeMesh;
using geometry_test::Vertices;
using geometry_test::WhiteTexture;
using orvex::test::NewPass;
using geometry_test::Rgba;

constexpr Rgba kClear = {0, 0, 0, 0};
constexpr Rgba kRed = {255, 0, 0, 255};
constexpr Rgba kWhite = {255, 255, 255, 255};

constexpr unsigned kOpaque = ZT_RENDER_OPAQUE_PASS;
constexpr unsigned kFrontIndexed = ZT_PASS_FRONT | ZT_PASS_INDEXED;

// Buffer uploads seen since the last reset, counted by a wrapper around the driver's entry.
int g_uploads = 0;
void (ZT_GLAPI* g_bufferData)(unsigned, ptrdiff_t, const void*, unsigned) = nullptr;
void ZT_GLAPI CountingBufferData(unsigned target, ptrdiff_t size, const void* data, unsigned usage) {
  ++g_uploads;
  g_bufferData(target, size, data, usage);
}

// Gives a mesh of four vertices texture coordinates, normals towards +z and red colours.
void AddArrays(ztTrianglesD* mesh) {
  mesh->texCoords = LibraryCopy(std::vector<ztVector2D>{{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  mesh->vertexNormals = LibraryCopy(Vertices(4, ztVector3D{0, 0, 1}));
  mesh->colours = LibraryCopy(std::vector<ztC4UBD>(4, ztC4UBD{255, 0, 0, 255}));
}

// A square from -0.5 to 0.5 in the plane z = 0, two faces counter-clockwise from +z, with
// texture coordinates, normals and colours when asked.
ztTrianglesD* Square(bool allArrays = false) {
  ztTrianglesD* mesh = MakeMesh({{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}},
                                {0, 1, 2, 0, 2, 3});
  if (allArrays) AddArrays(mesh);
  return mesh;
}

// A material in the engine's database with one pass of the colour and front flags.
ztMaterialD* NewMaterial(float r, float g, float b, unsigned frontFlags = kFrontIndexed) {
  ztMaterialD* m = static_cast<ztMaterialD*>(ztCreateNode(ZT_TYPE_MATERIAL));
  ztAddOsr(&m->passes, NewPass(r, g, b));
  m->passes.first->frontFlags = frontFlags;
  return m;
}

// The shared renderer fixture with the counting upload entry and the driver's buffer objects
// on.
class MeshRenderTest : public geometry_test::RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    ASSERT_NE(c_->caps.arbVertexBufferObject, 0);
    g_bufferData = c_->extensionProcs.glBufferDataARB;
    c_->extensionProcs.glBufferDataARB = CountingBufferData;
    g_uploads = 0;
  }
  void TearDown() override {
    if (c_ != nullptr && g_bufferData != nullptr) {
      c_->extensionProcs.glBufferDataARB = g_bufferData;
      c_->caps.arbVertexBufferObject = 1;
    }
    RenderTest::TearDown();
  }

  // Chooses the buffer-object path (true) or the client-array path.
  void UseBuffers(bool on) { c_->caps.arbVertexBufferObject = on ? 1 : 0; }

  // A model node in the engine's database holding mesh as kind 100 with material m.
  static ztModelNodeD* Attach(ztTrianglesD* mesh, ztMaterialD* m) {
    ztModelNodeD* n = static_cast<ztModelNodeD*>(ztCreateNode(ZT_TYPE_MODEL_NODE));
    ztAddTrianglesToModel(&n->body, mesh);
    n->body.material = m;
    return n;
  }

  // Fails unless no buffer object is bound and unit 0 is the active and client-active unit.
  void ExpectBindingsRestored() {
    EXPECT_EQ(GetInt(GL_ARRAY_BUFFER_BINDING), 0);
    EXPECT_EQ(GetInt(GL_ELEMENT_ARRAY_BUFFER_BINDING), 0);
    EXPECT_EQ(GetInt(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
    EXPECT_EQ(GetInt(GL_CLIENT_ACTIVE_TEXTURE), GL_TEXTURE0);
  }

  // The side state, and no client array left enabled.
  void ExpectSideStatesRestored() {
    RenderTest::ExpectSideStatesRestored("");
    EXPECT_FALSE(IsEnabled(GL_VERTEX_ARRAY));
    EXPECT_FALSE(IsEnabled(GL_NORMAL_ARRAY));
    EXPECT_FALSE(IsEnabled(GL_COLOR_ARRAY));
  }

  // True when a pick at the centre hits the mesh's selection drawing.
  bool PickedAtCentre(ztModelNodeD* n) { return !Pick(orvex::TrianglesSelection, n, 0, 0, 0).empty(); }
};

// ---- Pixels through each path and pass flag ------------------------------------------------

struct PathCase {
  const char* name;
  unsigned frontFlags, backFlags;
  bool clockwise;  // the faces' winding as seen from +z
  float probeX, probeY;
  bool insideDrawn, probeDrawn;
  int faces;       // faces counted: the mesh's two per drawn side
};

constexpr float kWideLine = 3.0f;
constexpr float kBigPoint = 6.0f;

const PathCase kPaths[] = {
    {"indexed front faces", kFrontIndexed, 0, false, -0.4f, -0.4f, true, true, 2},
    {"front side of back faces is culled", kFrontIndexed, 0, true, -0.4f, -0.4f, false, false, 2},
    {"back side draws back faces", 0, ZT_PASS_BACK | ZT_PASS_INDEXED, true, -0.4f, -0.4f, true, true, 2},
    {"no draw bit draws nothing but counts", ZT_PASS_FRONT, 0, false, -0.4f, -0.4f, false, false, 2},
    {"no side bit draws nothing", ZT_PASS_INDEXED, ZT_PASS_INDEXED, false, -0.4f, -0.4f, false, false, 0},
    {"two-sided shows back faces", kFrontIndexed | ZT_PASS_TWO_SIDED, 0, true, -0.4f, -0.4f, true, true, 2},
    {"wire draws the edges only", ZT_PASS_FRONT | ZT_PASS_WIRE, 0, false, -0.5f, 0.0f, false, true, 2},
    {"points draw the corners only", ZT_PASS_FRONT | ZT_PASS_POINTS, 0, false, -0.5f, -0.5f, false, true, 2},
    {"flat draws the faces", ZT_PASS_FRONT | ZT_PASS_FLAT, 0, false, -0.4f, -0.4f, true, true, 2},
    {"flat points draw the corners", ZT_PASS_FRONT | ZT_PASS_FLAT | ZT_PASS_POINTS, 0, false, -0.5f, -0.5f, false,
     true, 2},
};

TEST_F(MeshRenderTest, EachPathDrawsTheMeshWithItsPassFlags) {
  for (bool buffers : {false, true}) {
    for (const PathCase& k : kPaths) {
      SCOPED_TRACE(std::string(k.name) + (buffers ? " (buffer objects)" : " (client arrays)"));
      Clear();
      UseBuffers(buffers);
      ztTrianglesD* mesh = Square();
      if (k.clockwise) std::swap(mesh->faces[1], mesh->faces[2]), std::swap(mesh->faces[4], mesh->faces[5]);
      ztMaterialD* m = NewMaterial(1, 0, 0, k.frontFlags);
      m->passes.first->backFlags = k.backFlags;
      m->passes.first->lineWidth = kWideLine;
      m->passes.first->pointSize = kBigPoint;
      orvex::TrianglesRender(Attach(mesh, m), kOpaque);
      EXPECT_EQ(At(0.2f, -0.2f), k.insideDrawn ? kRed : kClear);  // inside, off the diagonal edge
      EXPECT_EQ(At(k.probeX, k.probeY), k.probeDrawn ? kRed : kClear);
      EXPECT_EQ(At(0.9f, 0.9f), kClear);
      EXPECT_EQ(world_->facesDrawn, k.faces);
      EXPECT_EQ(world_->verticesDrawn, 2 * k.faces);
      ExpectSideStatesRestored();
      ExpectBindingsRestored();
    }
  }
}

// ---- Upload rule ---------------------------------------------------------------------------

TEST_F(MeshRenderTest, TwoFramesUploadOnceAndAStaleFlagRecreatesAllFive) {
  ztModelNodeD* n = Attach(Square(true), NewMaterial(1, 0, 0));
  ztTrianglesD* mesh = static_cast<ztTrianglesD*>(n->content);
  orvex::TrianglesRender(n, kOpaque);
  orvex::TrianglesRender(n, kOpaque);
  EXPECT_EQ(g_uploads, 5);
  EXPECT_EQ(n->body.buffersStale, 0);
  const unsigned names[] = {mesh->vertexBuffer, mesh->normalBuffer, mesh->texCoordBuffer, mesh->colourBuffer,
                            mesh->indexBuffer};
  for (unsigned name : names) EXPECT_NE(name, 0u);

  n->body.buffersStale = 1;
  Clear();
  orvex::TrianglesRender(n, kOpaque);
  EXPECT_EQ(g_uploads, 10);
  EXPECT_EQ(n->body.buffersStale, 0);
  const unsigned renewed[] = {mesh->vertexBuffer, mesh->normalBuffer, mesh->texCoordBuffer, mesh->colourBuffer,
                              mesh->indexBuffer};
  for (unsigned name : renewed) EXPECT_NE(name, 0u);
  EXPECT_EQ(At(0, 0), kRed);
}

// The client-active unit is the one a later glTexCoordPointer lands on, and a bound array
// buffer turns a later client pointer into an offset: a textured two-unit draw from buffer
// objects, then a client-array draw of a second mesh, must both show.
TEST_F(MeshRenderTest, ABufferDrawLeavesNoBindingAndAClientDrawAfterItWorks) {
  ASSERT_GE(c_->caps.maxTextureUnits, 2);
  ztMaterialD* textured = NewMaterial(1, 1, 1);
  ztAddTexture(&textured->passes.first->textures, WhiteTexture());
  ztAddTexture(&textured->passes.first->textures, WhiteTexture());
  orvex::TrianglesRender(Attach(Square(true), textured), kOpaque);
  EXPECT_EQ(At(0, 0), kWhite);
  ExpectBindingsRestored();

  Clear();
  UseBuffers(false);
  ztTrianglesD* other = Square(true);
  for (int i = 0; i < 4; ++i) other->vertices[i].x += 0.4f;  // right of the first square
  orvex::TrianglesRender(Attach(other, NewMaterial(1, 0, 0)), kOpaque);
  EXPECT_EQ(At(0.7f, 0), kRed);
  EXPECT_EQ(At(-0.7f, 0), kClear);
  ExpectBindingsRestored();
}

TEST_F(MeshRenderTest, ArraysAddedAfterTheUploadAreLeftOut) {
  ztMaterialD* m = NewMaterial(1, 0, 0);
  ztAddTexture(&m->passes.first->textures, WhiteTexture(ZT_TEXGEN_SPHERE_MAP));
  ztModelNodeD* n = Attach(Square(), m);
  orvex::TrianglesRender(n, kOpaque);
  EXPECT_EQ(g_uploads, 2);  // positions and faces
  ztTrianglesD* mesh = static_cast<ztTrianglesD*>(n->content);
  AddArrays(mesh);
  c_->vertexColor = 1;
  Clear();
  orvex::TrianglesRender(n, kOpaque);
  EXPECT_EQ(g_uploads, 2);
  EXPECT_EQ(world_->facesDrawn, 2);
  ExpectBindingsRestored();
  ExpectSideStatesRestored();
}

// A mesh attached to a node whose buffers were already uploaded has no buffer objects yet.
TEST_F(MeshRenderTest, AMeshAttachedAfterTheUploadIsUploaded) {
  ztModelNodeD* n = Attach(Square(), NewMaterial(1, 0, 0));
  orvex::TrianglesRender(n, kOpaque);
  ASSERT_EQ(n->body.buffersStale, 0);
  ztTrianglesD* first = static_cast<ztTrianglesD*>(n->content);
  ztAddTrianglesToModel(&n->body, Square());
  ztDelete(ZT_TYPE_TRIANGLES, first);
  n->body.buffersStale = 0;
  Clear();
  orvex::TrianglesRender(n, kOpaque);
  EXPECT_EQ(At(0, 0), kRed);
  EXPECT_EQ(g_uploads, 4);
}

// The hierarchy operations change the positions the buffer objects were filled from: the next
// buffer draw must show the new positions, not the uploaded ones.
struct GeometryEditCase {
  const char* name;
  void (*edit)(ztModelNodeD* n);
  std::array<float, 2> before, after;  // points inside the square only before, only after the edit
};

const GeometryEditCase kGeometryEdits[] = {
    {"real move of the model",
     [](ztModelNodeD* n) {
       const ztVector3D offset{0.6f, 0, 0};
       ztRealMoveModelNode(n, &offset);
     },
     {-0.3f, 0}, {0.9f, 0}},
    {"real move of its object",
     [](ztModelNodeD* n) {
       const ztVector3D offset{-0.6f, 0, 0};
       ztRealMoveObjectNode(n->parentObject, &offset);
     },
     {0.3f, 0}, {-0.9f, 0}},
    {"real scale of the model",
     [](ztModelNodeD* n) {
       const ztVector3D factors{1.8f, 0.5f, 1};
       ztRealScaleModelNode(n, &factors);
     },
     {0, 0.4f}, {0.8f, 0}},
    {"real centre of the model",
     [](ztModelNodeD* n) {
       n->body.bounds.center = ztVector3D{-0.6f, 0, 0};  // as if bounded after a move
       ztRealCenterModelNode(n);
     },
     {-0.3f, 0}, {0.9f, 0}},
};

TEST_F(MeshRenderTest, AHierarchyEditAfterABufferDrawIsUploadedAgain) {
  for (const GeometryEditCase& k : kGeometryEdits) {
    SCOPED_TRACE(k.name);
    Clear();
    ztObjectNodeD* object = static_cast<ztObjectNodeD*>(ztCreateNode(ZT_TYPE_OBJECT_NODE));
    ztModelNodeD* n = Attach(Square(), NewMaterial(1, 0, 0));
    ASSERT_EQ(ztLinkNodes(object, n), ZT_OK);
    orvex::TrianglesRender(n, kOpaque);
    EXPECT_EQ(At(k.before[0], k.before[1]), kRed);
    EXPECT_EQ(At(k.after[0], k.after[1]), kClear);
    k.edit(n);
    EXPECT_EQ(n->body.buffersStale, 1);
    Clear();
    orvex::TrianglesRender(n, kOpaque);
    EXPECT_EQ(At(k.before[0], k.before[1]), kClear);
    EXPECT_EQ(At(k.after[0], k.after[1]), kRed);
  }
}

// ---- Texture units and vertex colours ------------------------------------------------------

struct UnitCase {
  const char* name;
  int unit1Generation;  // generation flags of the second texture
  std::array<bool, 2> received;  // units given the mesh's coordinate array
};

const UnitCase kUnits[] = {
    {"both units take the same coordinates", 0, {true, true}},
    {"a unit whose texture generates takes none", ZT_TEXGEN_SPHERE_MAP, {true, false}},
};

// The coordinate array a unit was given: its pointer on the client-array path, its buffer
// binding on the buffer-object path (both stay set after the arrays are disabled).
TEST_F(MeshRenderTest, EveryUnitThatTakesCoordinatesGetsTheMeshArray) {
  ASSERT_GE(c_->caps.maxTextureUnits, 2);
  for (bool buffers : {false, true}) {
    for (const UnitCase& k : kUnits) {
      SCOPED_TRACE(std::string(k.name) + (buffers ? " (buffer objects)" : " (client arrays)"));
      UseBuffers(buffers);
      ztMaterialD* m = NewMaterial(1, 1, 1);
      ztAddTexture(&m->passes.first->textures, WhiteTexture());
      ztAddTexture(&m->passes.first->textures, WhiteTexture(k.unit1Generation));
      ztTrianglesD* mesh = Square(true);
      orvex::TrianglesRender(Attach(mesh, m), kOpaque);
      for (int u = 0; u < 2; ++u) {
        c_->extensionProcs.glClientActiveTextureARB(GL_TEXTURE0 + u);
        if (buffers) {
          EXPECT_EQ(GetInt(GL_TEXTURE_COORD_ARRAY_BUFFER_BINDING) == static_cast<int>(mesh->texCoordBuffer),
                    k.received[static_cast<size_t>(u)]) << "unit " << u;
        } else {
          void* pointer = nullptr;
          glGetPointerv(GL_TEXTURE_COORD_ARRAY_POINTER, &pointer);
          EXPECT_EQ(pointer == mesh->texCoords, k.received[static_cast<size_t>(u)]) << "unit " << u;
        }
        EXPECT_FALSE(IsEnabled(GL_TEXTURE_COORD_ARRAY)) << "unit " << u;
        glTexCoordPointer(2, GL_FLOAT, 0, nullptr);  // the next case starts unset
      }
      c_->extensionProcs.glClientActiveTextureARB(GL_TEXTURE0);
    }
  }
}

struct ColourCase {
  const char* name;
  bool buffers;
  unsigned frontFlags;
  int vertexColor;  // the controller's flag
  Rgba inside;
};

constexpr Rgba kGreen = {0, 255, 0, 255};

const ColourCase kColours[] = {
    {"client arrays with the flag", false, kFrontIndexed, 1, kGreen},
    {"buffer objects with the flag", true, kFrontIndexed, 1, kGreen},
    {"flat with the flag", true, ZT_PASS_FRONT | ZT_PASS_FLAT, 1, kGreen},
    {"client arrays without the flag", false, kFrontIndexed, 0, kRed},
    {"buffer objects without the flag", true, kFrontIndexed, 0, kRed},
    {"flat without the flag", false, ZT_PASS_FRONT | ZT_PASS_FLAT, 0, kRed},
};

TEST_F(MeshRenderTest, VertexColoursAreUsedOnlyWhileTheShadingTracksThem) {
  for (const ColourCase& k : kColours) {
    SCOPED_TRACE(k.name);
    Clear();
    UseBuffers(k.buffers);
    c_->vertexColor = k.vertexColor;
    ztTrianglesD* mesh = Square(true);
    for (int i = 0; i < 4; ++i) mesh->colours[i] = {0, 255, 0, 255};
    orvex::TrianglesRender(Attach(mesh, NewMaterial(1, 0, 0, k.frontFlags)), kOpaque);
    EXPECT_EQ(At(0.2f, -0.2f), k.inside);
    ExpectSideStatesRestored();
  }
}

// ---- Meshes that cannot be trusted ---------------------------------------------------------

struct DamageCase {
  const char* name;
  void (*damage)(ztTrianglesD* mesh);
  unsigned frontFlags;
  bool drawn;  // anything drawn or picked
};

const DamageCase kDamage[] = {
    {"an index at vertexCount", [](ztTrianglesD* m) { m->faces[5] = 4; }, kFrontIndexed, false},
    {"an index far out of range, flat", [](ztTrianglesD* m) { m->faces[0] = 0x7FFFFFF0u; }, ZT_PASS_FRONT | ZT_PASS_FLAT,
     false},
    {"an index out of range, points", [](ztTrianglesD* m) { m->faces[3] = 100; }, ZT_PASS_FRONT | ZT_PASS_POINTS,
     false},
    {"no positions", [](ztTrianglesD* m) { ztFree(m->vertices), m->vertices = nullptr; }, kFrontIndexed, false},
    {"a vertex count whose bytes overflow", [](ztTrianglesD* m) { m->vertexCount = INT_MAX / 12 + 1; }, kFrontIndexed,
     false},
    {"a face count whose bytes overflow", [](ztTrianglesD* m) { m->faceCount = INT_MAX / 12 + 1; }, kFrontIndexed,
     false},
    {"a negative face count", [](ztTrianglesD* m) { m->faceCount = -2; }, kFrontIndexed, false},
    {"no faces still draws points", [](ztTrianglesD* m) { ztFree(m->faces), m->faces = nullptr; },
     kFrontIndexed | ZT_PASS_POINTS, true},
};

TEST_F(MeshRenderTest, AMeshThatCannotBeTrustedDrawsNothing) {
  for (bool buffers : {false, true}) {
    for (const DamageCase& k : kDamage) {
      SCOPED_TRACE(std::string(k.name) + (buffers ? " (buffer objects)" : " (client arrays)"));
      Clear();
      UseBuffers(buffers);
      g_uploads = 0;
      ztTrianglesD* mesh = Square();
      k.damage(mesh);
      ztMaterialD* m = NewMaterial(1, 0, 0, k.frontFlags);
      m->passes.first->pointSize = kBigPoint;
      ztModelNodeD* n = Attach(mesh, m);
      orvex::TrianglesRender(n, kOpaque);
      EXPECT_EQ(WindowClear(), !k.drawn);
      EXPECT_EQ(world_->facesDrawn > 0, k.drawn);
      if (!k.drawn) {
        EXPECT_EQ(g_uploads, 0);
      }
      EXPECT_EQ(PickedAtCentre(n), false);  // a drawn point mesh has no point at the centre
      ExpectBindingsRestored();
      // Put the counts back so that the mesh's destructor frees what it has.
      mesh->vertexCount = 4;
      mesh->faceCount = 2;
    }
  }
}

TEST_F(MeshRenderTest, TheSelectionDrawingHitsTheFaces) {
  EXPECT_TRUE(PickedAtCentre(Attach(Square(), NewMaterial(1, 0, 0))));
}

// ---- Blending and statistics ---------------------------------------------------------------

TEST_F(MeshRenderTest, BlendingIsOnFromTheSecondPassAndOffAfterTheLast) {
  for (bool blendedFramePass : {false, true}) {
    SCOPED_TRACE(blendedFramePass ? "blended frame pass" : "opaque frame pass");
    Clear();
    ztMaterialD* m = NewMaterial(1, 0, 0);
    ztAddOsr(&m->passes, NewPass(0, 1, 0, GL_ONE, GL_ONE));
    ztAddOsr(&m->passes, NewPass(0, 0, 1, GL_ONE, GL_ONE));
    for (ztOsrD* p = m->passes.first; p != nullptr; p = p->next) p->frontFlags = kFrontIndexed;
    if (blendedFramePass) {
      glEnable(GL_BLEND);
      c_->blendedPass = 1;
    }
    orvex::TrianglesRender(Attach(Square(), m), kOpaque);
    c_->blendedPass = 0;
    EXPECT_EQ(At(0, 0), kWhite);
    EXPECT_EQ(IsEnabled(GL_BLEND), blendedFramePass);
    EXPECT_EQ(world_->facesDrawn, 6);
    glDisable(GL_BLEND);
  }
}

struct StatisticsCase {
  const char* name;
  bool texCoords;
  unsigned backFlags;
  int faces, vertices, textureVertices;
};

const StatisticsCase kStatistics[] = {
    {"front only, two units", true, 0, 12, 8, 16},
    {"both sides", true, ZT_PASS_BACK | ZT_PASS_INDEXED, 24, 16, 32},
    {"no texture coordinates", false, 0, 12, 8, 0},
};

TEST_F(MeshRenderTest, StatisticsOfTheBox) {
  ASSERT_GE(c_->caps.maxTextureUnits, 2);
  for (const StatisticsCase& k : kStatistics) {
    SCOPED_TRACE(k.name);
    Clear();
    ztTrianglesD* box = MakeMesh(geometry_test::kBoxVertices, geometry_test::kBoxFaces);
    if (k.texCoords) box->texCoords = LibraryCopy(std::vector<ztVector2D>(8, ztVector2D{0, 0}));
    ztMaterialD* m = NewMaterial(1, 1, 1);
    m->passes.first->backFlags = k.backFlags;
    ztAddTexture(&m->passes.first->textures, WhiteTexture());
    ztAddTexture(&m->passes.first->textures, WhiteTexture());
    orvex::TrianglesRender(Attach(box, m), kOpaque);
    EXPECT_EQ(world_->facesDrawn, k.faces);
    EXPECT_EQ(world_->verticesDrawn, k.vertices);
    EXPECT_EQ(world_->textureVerticesDrawn, k.textureVertices);
  }
}

TEST_F(MeshRenderTest, StatisticsStopAtTheIntRange) {
  world_->facesDrawn = world_->verticesDrawn = world_->textureVerticesDrawn = INT_MAX - 1;
  ztMaterialD* m = NewMaterial(1, 1, 1);
  ztAddTexture(&m->passes.first->textures, WhiteTexture());
  orvex::TrianglesRender(Attach(Square(true), m), kOpaque);
  EXPECT_EQ(world_->facesDrawn, INT_MAX);
  EXPECT_EQ(world_->verticesDrawn, INT_MAX);
  EXPECT_EQ(world_->textureVerticesDrawn, INT_MAX);
}

TEST_F(MeshRenderTest, WithoutAWorldTheMeshIsDrawnAndNothingCounted) {
  engine_->world = nullptr;
  orvex::TrianglesRender(Attach(Square(), NewMaterial(1, 0, 0)), kOpaque);
  engine_->world = world_;
  EXPECT_EQ(At(0, 0), kRed);
  EXPECT_EQ(world_->facesDrawn, 0);
}

TEST_F(MeshRenderTest, TheBoxFlagsDrawTheBoundingBox) {
  ztModelNodeD* n = Attach(Square(), NewMaterial(1, 0, 0, kFrontIndexed | ZT_PASS_BOX));
  n->body.bounds.min = {-0.8f, -0.8f, -0.1f};
  n->body.bounds.max = {0.8f, 0.8f, 0.1f};
  orvex::TrianglesRender(n, kOpaque);
  EXPECT_EQ(At(0.7f, 0.7f), kRed);
  EXPECT_EQ(world_->facesDrawn, 0);
}

}  // namespace
