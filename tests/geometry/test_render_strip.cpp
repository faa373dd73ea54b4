// Drawing triangle strips on a real (offscreen) OpenGL context: pixels per pass flag (filled,
// lines, points, flat, back side), the state each draw leaves (fill mode, widths, no client
// array, no array buffer, unit 0), strips drawn right after a mesh's buffer draw or its
// selection drawing, texture units and vertex colours, blending across passes, strips whose
// counts cannot be trusted, and the selection drawing in GL selection mode.
#include "support/gl_fixture.h"
#include "support/records.h"

#include "geometry/geometry.h"
#include "geometry/geometry_fixtures.h"
#include "geometry/render_fixture.h"
#include "render/render.h"

#include <array>
#include <climits>
#include <string>
#include <vector>

namespace {

using geometry_test::LibraryCopy;
using geometry_test::MakeMesh;
using geometry_test::Rgba;
using geometry_test::Vertices;
using geometry_test::WhiteTexture;
using orvex::test::NewPass;

constexpr Rgba kClear = {0, 0, 0, 0};
constexpr Rgba kRed = {255, 0, 0, 255};
constexpr Rgba kGreen = {0, 255, 0, 255};
constexpr Rgba kWhite = {255, 255, 255, 255};

constexpr unsigned kOpaque = ZT_RENDER_OPAQUE_PASS;
constexpr unsigned kFrontFilled = ZT_PASS_FRONT | ZT_PASS_INDEXED;
constexpr float kWideLine = 3.0f;
constexpr float kBigPoint = 6.0f;

// A square from -0.5 to 0.5 in z = 0 as a strip of four vertices, counter-clockwise from +z
// as GL draws it (clockwise when asked); its diagonal runs from (0.5, -0.5) to (-0.5, 0.5).
ztTriangleStripD* Square(bool clockwise = false) {
  Vertices v = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}};
  if (clockwise) std::swap(v[1], v[2]);
  ztTriangleStripD* strip = static_cast<ztTriangleStripD*>(ztNew(ZT_TYPE_TRIANGLE_STRIP));
  strip->vertexCount = 4;
  strip->vertices = LibraryCopy(v);
  orvex::TriangleStripVertexNormals(strip);
  return strip;
}

// Gives a four-vertex strip texture coordinates and colours of one value.
void AddArrays(ztTriangleStripD* strip, ztC4UBD colour) {
  strip->texCoords = LibraryCopy(std::vector<ztVector2D>{{0, 0}, {1, 0}, {0, 1}, {1, 1}});
  strip->colours = LibraryCopy(std::vector<ztC4UBD>(4, colour));
}

// A material in the engine's database with one pass of the colour and front flags.
ztMaterialD* NewMaterial(float r, float g, float b, unsigned frontFlags = kFrontFilled) {
  ztMaterialD* m = static_cast<ztMaterialD*>(ztCreateNode(ZT_TYPE_MATERIAL));
  ztAddOsr(&m->passes, NewPass(r, g, b));
  m->passes.first->frontFlags = frontFlags;
  m->passes.first->backFlags = 0;
  m->passes.first->lineWidth = kWideLine;
  m->passes.first->pointSize = kBigPoint;
  return m;
}

class StripRenderTest : public geometry_test::RenderTest {
 protected:
  // A model node in the engine's database holding the strip (linked as kind 300) with m.
  static ztModelNodeD* Attach(ztTriangleStripD* strip, ztMaterialD* m) {
    ztModelNodeD* n = static_cast<ztModelNodeD*>(ztCreateNode(ZT_TYPE_MODEL_NODE));
    EXPECT_EQ(ztLinkNodes(n, strip), ZT_OK);
    n->body.material = m;
    return n;
  }

  // Fails unless the side state is the engine's default, no client array is enabled, no
  // array buffer is bound and unit 0 is the active and the client-active unit.
  void ExpectStateRestored() {
    RenderTest::ExpectSideStatesRestored("");
    EXPECT_FALSE(IsEnabled(GL_VERTEX_ARRAY));
    EXPECT_FALSE(IsEnabled(GL_NORMAL_ARRAY));
    EXPECT_FALSE(IsEnabled(GL_COLOR_ARRAY));
    EXPECT_FALSE(IsEnabled(GL_TEXTURE_COORD_ARRAY));
    EXPECT_EQ(GetInt(GL_ARRAY_BUFFER_BINDING), 0);
    EXPECT_EQ(GetInt(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
    EXPECT_EQ(GetInt(GL_CLIENT_ACTIVE_TEXTURE), GL_TEXTURE0);
  }

  // True when a pick at (x, y) hits the strip's selection drawing.
  bool Picked(ztModelNodeD* n, float x, float y) { return !Pick(orvex::TriangleStripSelection, n, x, y, 0).empty(); }
};

// ---- Pixels per pass flag ------------------------------------------------------------------

struct FlagCase {
  const char* name;
  unsigned frontFlags, backFlags;
  bool clockwise;      // the strip's winding as seen from +z
  bool lowerDrawn;     // inside the first face, off the diagonal
  bool upperDrawn;     // inside the second face
  bool edgeDrawn;      // on the left edge, between two corners
  bool cornerDrawn;    // at the lower left corner
};

const FlagCase kFlags[] = {
    {"filled front", kFrontFilled, 0, false, true, true, true, true},
    {"clockwise strip is culled", kFrontFilled, 0, true, false, false, false, false},
    {"back side draws the clockwise strip", 0, ZT_PASS_BACK | ZT_PASS_INDEXED, true, true, true, true, true},
    {"back side culls the front", 0, ZT_PASS_BACK | ZT_PASS_INDEXED, false, false, false, false, false},
    {"no draw bit draws nothing", ZT_PASS_FRONT, 0, false, false, false, false, false},
    {"no side bit draws nothing", ZT_PASS_INDEXED, ZT_PASS_INDEXED, false, false, false, false, false},
    {"lines draw the edges only", ZT_PASS_FRONT | ZT_PASS_WIRE, 0, false, false, false, true, true},
    {"filled, then lines", kFrontFilled | ZT_PASS_WIRE, 0, false, true, true, true, true},
    {"points draw the vertices only", ZT_PASS_FRONT | ZT_PASS_POINTS, 0, false, false, false, false, true},
    {"flat draws both faces", ZT_PASS_FRONT | ZT_PASS_FLAT, 0, false, true, true, true, true},
    {"flat ignores lines and points", ZT_PASS_FRONT | ZT_PASS_FLAT | ZT_PASS_WIRE | ZT_PASS_POINTS, 0, false, true,
     true, true, true},
    {"flat culls the clockwise strip", ZT_PASS_FRONT | ZT_PASS_FLAT, 0, true, false, false, false, false},
    {"two-sided is not consulted", kFrontFilled | ZT_PASS_TWO_SIDED, 0, true, false, false, false, false},
};

TEST_F(StripRenderTest, EachPassFlagDrawsTheStrip) {
  for (const FlagCase& k : kFlags) {
    SCOPED_TRACE(k.name);
    Clear();
    ztMaterialD* m = NewMaterial(1, 0, 0, k.frontFlags);
    m->passes.first->backFlags = k.backFlags;
    orvex::TriangleStripRender(Attach(Square(k.clockwise), m), kOpaque);
    EXPECT_EQ(At(-0.2f, -0.2f), k.lowerDrawn ? kRed : kClear);
    EXPECT_EQ(At(0.2f, 0.2f), k.upperDrawn ? kRed : kClear);
    EXPECT_EQ(At(-0.5f, 0.1f), k.edgeDrawn ? kRed : kClear);
    EXPECT_EQ(At(-0.5f, -0.5f), k.cornerDrawn ? kRed : kClear);
    EXPECT_EQ(At(0.9f, 0.9f), kClear);
    EXPECT_EQ(world_->facesDrawn, 0);  // strips add nothing to the statistics
    ExpectStateRestored();
  }
}

// ---- Strips after other drawing ------------------------------------------------------------

// A textured two-unit mesh from buffer objects, then a host's array buffer left bound: the
// strip reads its client arrays as pointers either way.
TEST_F(StripRenderTest, AStripDrawsAfterABufferDrawAndWithAnArrayBufferBound) {
  ASSERT_NE(c_->caps.arbVertexBufferObject, 0);
  ASSERT_GE(c_->caps.maxTextureUnits, 2);
  ztMaterialD* textured = NewMaterial(1, 1, 1);
  ztAddTexture(&textured->passes.first->textures, WhiteTexture());
  ztAddTexture(&textured->passes.first->textures, WhiteTexture());
  ztModelNodeD* mesh = static_cast<ztModelNodeD*>(ztCreateNode(ZT_TYPE_MODEL_NODE));
  ztAddTrianglesToModel(&mesh->body, MakeMesh({{-1, -1, 0}, {-0.6f, -1, 0}, {-0.6f, -0.6f, 0}}, {0, 1, 2}));
  mesh->body.material = textured;
  orvex::TrianglesRender(mesh, kOpaque);
  ASSERT_EQ(At(-0.7f, -0.9f), kWhite);

  ztModelNodeD* n = Attach(Square(), NewMaterial(1, 0, 0));
  orvex::TriangleStripRender(n, kOpaque);
  EXPECT_EQ(At(0.2f, 0.2f), kRed);
  ExpectStateRestored();

  Clear();
  unsigned buffer = 0;
  c_->extensionProcs.glGenBuffersARB(1, &buffer);
  c_->extensionProcs.glBindBufferARB(GL_ARRAY_BUFFER, buffer);
  orvex::TriangleStripRender(n, kOpaque);
  EXPECT_EQ(At(0.2f, 0.2f), kRed);
  ExpectStateRestored();
  c_->extensionProcs.glDeleteBuffersARB(1, &buffer);
}

// The mesh selection drawing disables the vertex array after its draw; the strip's selection
// drawing enables it itself, and so does the strip renderer after a mesh selection.
TEST_F(StripRenderTest, AStripIsPickedAndDrawnRightAfterTheMeshSelection) {
  ztModelNodeD* mesh = static_cast<ztModelNodeD*>(ztCreateNode(ZT_TYPE_MODEL_NODE));
  ztAddTrianglesToModel(&mesh->body, MakeMesh({{-1, -1, 0}, {-0.6f, -1, 0}, {-0.6f, -0.6f, 0}}, {0, 1, 2}));
  ztModelNodeD* n = Attach(Square(), NewMaterial(1, 0, 0));
  EXPECT_FALSE(Pick(orvex::TrianglesSelection, mesh, 0.2f, 0.2f, 0).size() > 0);
  ASSERT_FALSE(IsEnabled(GL_VERTEX_ARRAY));
  EXPECT_TRUE(Picked(n, 0.2f, 0.2f));
  EXPECT_TRUE(Picked(n, -0.2f, -0.2f));
  EXPECT_FALSE(Picked(n, 0.9f, 0.9f));
  EXPECT_FALSE(IsEnabled(GL_VERTEX_ARRAY));

  orvex::TrianglesSelection(mesh, 0);
  orvex::TriangleStripRender(n, kOpaque);
  EXPECT_EQ(At(0.2f, 0.2f), kRed);
  ExpectStateRestored();
}

TEST_F(StripRenderTest, TheSelectionDrawsPointsWithoutFacesAndTheBoxWhenAsked) {
  ztTriangleStripD* strip = Square();
  ztModelNodeD* n = Attach(strip, NewMaterial(1, 0, 0));
  orvex::FreeAndClear(strip->faces);
  EXPECT_FALSE(Picked(n, 0.2f, 0.2f));
  EXPECT_TRUE(Picked(n, -0.5f, -0.5f));  // a vertex, as a point

  n->body.bounds.min = {-0.9f, -0.9f, -0.1f};
  n->body.bounds.max = {0.9f, 0.9f, 0.1f};
  EXPECT_TRUE(!Pick(orvex::TriangleStripSelection, n, 0.8f, 0.8f, ZT_RENDER_AS_BOX).empty());
}

// ---- Texture units, vertex colours, blending -----------------------------------------------

TEST_F(StripRenderTest, EveryUnitThatTakesCoordinatesGetsTheStripArrayAndUnitZeroIsLeftActive) {
  ASSERT_GE(c_->caps.maxTextureUnits, 2);
  struct Case {
    const char* name;
    int unit1Generation;
    std::array<bool, 2> received;
  };
  const Case cases[] = {
      {"both units take the coordinates", 0, {true, true}},
      {"a unit whose texture generates takes none", ZT_TEXGEN_SPHERE_MAP, {true, false}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Clear();
    ztMaterialD* m = NewMaterial(1, 1, 1);
    ztAddTexture(&m->passes.first->textures, WhiteTexture());
    ztAddTexture(&m->passes.first->textures, WhiteTexture(k.unit1Generation));
    ztTriangleStripD* strip = Square();
    AddArrays(strip, {255, 255, 255, 255});
    orvex::TriangleStripRender(Attach(strip, m), kOpaque);
    EXPECT_EQ(At(0.2f, 0.2f), kWhite);
    ExpectStateRestored();
    for (int u = 0; u < 2; ++u) {
      c_->extensionProcs.glClientActiveTextureARB(GL_TEXTURE0 + u);
      void* pointer = nullptr;
      glGetPointerv(GL_TEXTURE_COORD_ARRAY_POINTER, &pointer);
      EXPECT_EQ(pointer == strip->texCoords, k.received[static_cast<size_t>(u)]) << "unit " << u;
      EXPECT_FALSE(IsEnabled(GL_TEXTURE_COORD_ARRAY)) << "unit " << u;
      glTexCoordPointer(2, GL_FLOAT, 0, nullptr);
    }
    c_->extensionProcs.glClientActiveTextureARB(GL_TEXTURE0);
  }
}

TEST_F(StripRenderTest, VertexColoursAreUsedOnlyWhileTheShadingTracksThem) {
  for (unsigned flags : {kFrontFilled, ZT_PASS_FRONT | ZT_PASS_FLAT}) {
    for (int vertexColor : {1, 0}) {
      SCOPED_TRACE(std::to_string(flags) + (vertexColor != 0 ? " with the flag" : " without the flag"));
      Clear();
      c_->vertexColor = vertexColor;
      ztTriangleStripD* strip = Square();
      AddArrays(strip, {0, 255, 0, 255});
      orvex::TriangleStripRender(Attach(strip, NewMaterial(1, 0, 0, flags)), kOpaque);
      EXPECT_EQ(At(0.2f, 0.2f), vertexColor != 0 ? kGreen : kRed);
      ExpectStateRestored();
    }
  }
  c_->vertexColor = 0;
}

TEST_F(StripRenderTest, BlendingIsOnFromTheSecondPassAndOffAfterTheLast) {
  ztMaterialD* m = NewMaterial(1, 0, 0);
  ztAddOsr(&m->passes, NewPass(0, 1, 0, GL_ONE, GL_ONE));
  ztAddOsr(&m->passes, NewPass(0, 0, 1, GL_ONE, GL_ONE));
  for (ztOsrD* p = m->passes.first; p != nullptr; p = p->next) p->frontFlags = kFrontFilled;
  orvex::TriangleStripRender(Attach(Square(), m), kOpaque);
  EXPECT_EQ(At(0.2f, 0.2f), kWhite);
  EXPECT_FALSE(IsEnabled(GL_BLEND));
}

TEST_F(StripRenderTest, TheBoxFlagsDrawTheBoundingBox) {
  ztModelNodeD* n = Attach(Square(), NewMaterial(1, 0, 0, kFrontFilled | ZT_PASS_BOX));
  n->body.bounds.min = {-0.8f, -0.8f, -0.1f};
  n->body.bounds.max = {0.8f, 0.8f, 0.1f};
  orvex::TriangleStripRender(n, kOpaque);
  EXPECT_EQ(At(0.7f, 0.7f), kRed);
}

// ---- Strips that cannot be trusted ---------------------------------------------------------

struct DamageCase {
  const char* name;
  void (*damage)(ztTriangleStripD* strip);
};

const DamageCase kDamage[] = {
    {"two vertices, no faces built", [](ztTriangleStripD* s) { s->vertexCount = 2, s->faceCount = 0; }},
    {"no positions", [](ztTriangleStripD* s) { orvex::FreeAndClear(s->vertices); }},
    {"a negative vertex count", [](ztTriangleStripD* s) { s->vertexCount = -4; }},
    {"a negative face count", [](ztTriangleStripD* s) { s->faceCount = -1; }},
    {"a vertex count whose bytes overflow", [](ztTriangleStripD* s) { s->vertexCount = INT_MAX / 12 + 1; }},
};

TEST_F(StripRenderTest, AStripThatCannotBeTrustedDrawsNothing) {
  for (unsigned flags : {kFrontFilled | ZT_PASS_POINTS, ZT_PASS_FRONT | ZT_PASS_FLAT}) {
    for (const DamageCase& k : kDamage) {
      SCOPED_TRACE(std::string(k.name) + (flags & ZT_PASS_FLAT ? " (flat)" : " (arrays)"));
      Clear();
      ztTriangleStripD* strip = Square();
      k.damage(strip);
      ztModelNodeD* n = Attach(strip, NewMaterial(1, 0, 0, flags));
      orvex::TriangleStripRender(n, kOpaque);
      EXPECT_TRUE(WindowClear());
      EXPECT_FALSE(Picked(n, -0.5f, -0.5f));
      ExpectStateRestored();
    }
  }
}

// The host replaces the positions by a shorter array and does not rebuild the faces: the flat
// draw stays within the three positions (the sanitizers see any read past them).
TEST_F(StripRenderTest, AStaleFaceCountKeepsTheFlatDrawWithinThePositions) {
  ztTriangleStripD* strip = Square();
  ASSERT_EQ(strip->faceCount, 2);
  ztFree(strip->vertices);
  strip->vertices = LibraryCopy(Vertices{{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}});
  strip->vertexCount = 3;
  orvex::TriangleStripRender(Attach(strip, NewMaterial(1, 0, 0, ZT_PASS_FRONT | ZT_PASS_FLAT)), kOpaque);
  EXPECT_EQ(At(-0.2f, -0.2f), kRed);
  EXPECT_EQ(At(0.2f, 0.2f), kClear);
  ExpectStateRestored();
}

}  // namespace
