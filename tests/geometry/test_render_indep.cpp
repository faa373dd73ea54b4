// Drawing independent triangles on a real (offscreen) OpenGL context: a lit model through a
// camera and per-group materials (pixels), the opaque or blended pass a group face belongs
// to, back and front sides with the pass flags (wire, points, two-sided, flat), normals and
// corner colours, texture coordinates per texture unit, blending across the passes of a
// material, the frame statistics, the selection drawing in GL selection mode, the bounding
// box under the box render flags, and damaged records that must draw and read nothing.
#include "support/gl_fixture.h"
#include "support/records.h"

#include "geometry/geometry.h"
#include "geometry/geometry_fixtures.h"
#include "geometry/render_fixture.h"
#include "render/render.h"
#include "view/view.h"

#include <array>
#include <vector>

namespace {

using geometry_test::Faces;
using geometry_test::MakeIndep;
using geometry_test::Vertices;
using orvex::test::GLTest;
using orvex::test::NewPass;
using Rgba = std::array<uint8_t, 4>;

constexpr Rgba kClear = {0, 0, 0, 0};
constexpr Rgba kRed = {255, 0, 0, 255};
constexpr Rgba kGreen = {0, 255, 0, 255};
constexpr Rgba kYellow = {255, 255, 0, 255};

constexpr unsigned kOpaque = ZT_RENDER_OPAQUE_PASS;
constexpr unsigned kBlended = ZT_RENDER_BLENDED_PASS;

// An axis-aligned rectangle in the plane z, drawn as two faces counter-clockwise from +z.
struct Rect {
  float x0, y0, x1, y1, z;
};

// Independent triangles of rectangles: four positions and two faces each, no groups.
ztTrianglesIndepD* Rectangles(const std::vector<Rect>& rects) {
  Vertices v;
  Faces f;
  for (const Rect& r : rects) {
    const unsigned base = static_cast<unsigned>(v.size());
    v.push_back({r.x0, r.y0, r.z});
    v.push_back({r.x1, r.y0, r.z});
    v.push_back({r.x1, r.y1, r.z});
    v.push_back({r.x0, r.y1, r.z});
    f.insert(f.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  return MakeIndep(v, f);
}

// Appends a group face over the given face indices with a material and transparent field.
ztGroupFaceD* AddGroup(ztTrianglesIndepD* r, const std::vector<unsigned>& entries, ztMaterialD* m,
                       int transparent = 0) {
  ztGroupFaceD* g = ztCreateGroupFace(static_cast<int>(entries.size()));
  for (size_t i = 0; i < entries.size(); ++i) g->faces[i] = entries[i];
  g->material = m;
  g->transparent = transparent;
  ztAddGroupFace(&r->groups, g);
  return g;
}

// A material in the engine's database with one pass.
ztMaterialD* NewMaterial(float r, float g, float b, unsigned source = 0, unsigned destination = 0) {
  ztMaterialD* m = static_cast<ztMaterialD*>(ztCreateNode(ZT_TYPE_MATERIAL));
  ztAddOsr(&m->passes, NewPass(r, g, b, source, destination));
  return m;
}

// The shared renderer fixture, with kind-200 models and picking.
class IndepRenderTest : public geometry_test::RenderTest {
 protected:
  // A model node in the engine's database holding r as kind 200.
  static ztModelNodeD* Attach(ztTrianglesIndepD* r) {
    ztModelNodeD* n = static_cast<ztModelNodeD*>(ztCreateNode(ZT_TYPE_MODEL_NODE));
    ztAddTrianglesIndepToModel(&n->body, r);
    return n;
  }

  // The names of a pick of the model's selection drawing at (x, y), empty without a hit.
  std::vector<GLuint> Pick(ztModelNodeD* n, float x, float y, unsigned flags) {
    return RenderTest::Pick(orvex::TrianglesIndepSelection, n, x, y, flags);
  }
};

// A large triangle about the centre, counter-clockwise from +z (or clockwise).
ztTrianglesIndepD* CentreTriangle(bool clockwise = false) {
  const Vertices v = {{-0.8f, -0.8f, 0}, {0.8f, -0.8f, 0}, {0, 0.8f, 0}};
  return MakeIndep(v, clockwise ? Faces{0, 2, 1} : Faces{0, 1, 2});
}

// ---- The opaque or blended pass per group face ----------------------------------------------

struct PassChoiceCase {
  const char* name;
  int transparent;  // the group face's field
  unsigned flags;   // render flags of the call
  bool drawn;
};

const PassChoiceCase kPassChoice[] = {
    {"opaque group, opaque pass", 0, kOpaque, true},
    {"opaque group, blended pass", 0, kBlended, false},
    {"blended group, opaque pass", 1, kOpaque, false},
    {"blended group, blended pass", 1, kBlended, true},
    {"any non-zero field is blended", 7, kBlended, true},
    {"no pass bit counts as not blended", 0, 0, true},
    {"blended group without a pass bit", 1, 0, false},
};

TEST_F(IndepRenderTest, EachGroupIsDrawnOnlyInItsPass) {
  for (const PassChoiceCase& k : kPassChoice) {
    SCOPED_TRACE(k.name);
    Clear();
    ztTrianglesIndepD* r = CentreTriangle();
    AddGroup(r, {0}, NewMaterial(1, 0, 0), k.transparent);
    ztModelNodeD* n = Attach(r);
    EXPECT_EQ(orvex::TrianglesIndepDrawsInPass(n, k.flags), k.drawn) << "the walk's shortcut agrees";
    orvex::TrianglesIndepRender(n, k.flags);
    EXPECT_EQ(At(0, -0.2f), k.drawn ? kRed : kClear);
    EXPECT_EQ(world_->facesDrawn, k.drawn ? 1 : 0);
  }
}

// The drawing walk does not even place a model whose renderer would send nothing in the pass:
// the renderer's answer must be false only where it draws nothing and leaves every GL state it
// touches (here GL_BLEND, switched around a material of several passes) as it was.
struct NothingInPassCase {
  const char* name;
  std::vector<int> groups;  // transparent field per group face (one face each)
  int passes;               // passes of the groups' material
  bool facesListed;         // the groups list their faces
  unsigned flags;
  bool draws;
};

const NothingInPassCase kNothingInPass[] = {
    {"opaque and blended groups, opaque pass", {1, 0}, 1, true, kOpaque, true},
    {"opaque and blended groups, blended pass", {0, 1}, 1, true, kBlended, true},
    {"only blended groups, opaque pass", {1, 1}, 1, true, kOpaque, false},
    {"only opaque groups, blended pass", {0, 0}, 1, true, kBlended, false},
    {"a blended group of two passes switches blending in the opaque pass", {1}, 2, true, kOpaque, true},
    {"a group without its face list draws nothing", {0}, 1, false, kOpaque, false},
    {"the bounding box is drawn in every pass", {1}, 1, true, kOpaque | ZT_RENDER_AS_BOX, true},
    {"no groups draw nothing", {}, 1, true, kOpaque, false},
};

TEST_F(IndepRenderTest, ModelsThatDrawNothingInThePassAreToldApart) {
  for (const NothingInPassCase& k : kNothingInPass) {
    SCOPED_TRACE(k.name);
    Clear();
    ztMaterialD* m = NewMaterial(1, 0, 0);
    for (int i = 1; i < k.passes; ++i) ztAddOsr(&m->passes, NewPass(0, 1, 0, GL_ONE, GL_ONE));
    ztTrianglesIndepD* r = Rectangles({{-0.9f, -0.9f, -0.1f, 0.9f, 0}, {0.1f, -0.9f, 0.9f, 0.9f, 0}});
    for (size_t i = 0; i < k.groups.size(); ++i) {
      ztGroupFaceD* g = AddGroup(r, {static_cast<unsigned>(2 * i), static_cast<unsigned>(2 * i + 1)}, m, k.groups[i]);
      if (!k.facesListed) orvex::FreeAndClear(g->faces);
    }
    ztModelNodeD* n = Attach(r);
    n->body.material = m;
    ztComputeBoundingModelNode(n, ZT_BOUNDING_BOUNDS);
    EXPECT_EQ(orvex::TrianglesIndepDrawsInPass(n, k.flags), k.draws);
    glEnable(GL_BLEND);  // a renderer that answered "nothing" must not switch it off
    orvex::TrianglesIndepRender(n, k.flags);
    const bool sentSomething = IsEnabled(GL_BLEND) != true || world_->facesDrawn > 0 || At(-0.5f, 0) != kClear ||
                               At(0.5f, 0) != kClear;
    glDisable(GL_BLEND);
    EXPECT_EQ(sentSomething, k.draws);
  }
  EXPECT_FALSE(orvex::TrianglesIndepDrawsInPass(Attach(nullptr), kOpaque)) << "a model without a record";
}

// ---- Sides and pass flags -------------------------------------------------------------------

struct SideCase {
  const char* name;
  unsigned frontFlags, backFlags;
  bool clockwise;     // the triangle's winding as seen from +z
  float probeX, probeY; // where to look
  bool probeDrawn;
  bool centreDrawn;
  int faces;          // faces counted: one per drawn side
};

// The pass's line width and point size in the cases.
constexpr float kWideLine = 3.0f;
constexpr float kBigPoint = 6.0f;

const SideCase kSides[] = {
    {"front side of a front face", ZT_PASS_FRONT, 0, false, 0, -0.2f, true, true, 1},
    {"front side of a back face is culled", ZT_PASS_FRONT, 0, true, 0, -0.2f, false, false, 1},
    {"back side draws a back face", 0, ZT_PASS_BACK, true, 0, -0.2f, true, true, 1},
    {"back side of a front face is culled", 0, ZT_PASS_BACK, false, 0, -0.2f, false, false, 1},
    {"both sides are counted", ZT_PASS_FRONT, ZT_PASS_BACK, false, 0, -0.2f, true, true, 2},
    {"no side bit draws nothing", ZT_PASS_FLAT | ZT_PASS_WIRE, ZT_PASS_WIRE, false, 0, -0.2f, false, false, 0},
    {"the side bits are read from their own word", ZT_PASS_BACK, ZT_PASS_FRONT, false, 0, -0.2f, false, false, 0},
    {"two-sided shows a back face", ZT_PASS_FRONT | ZT_PASS_TWO_SIDED, 0, true, 0, -0.2f, true, true, 1},
    {"wire draws the edges", ZT_PASS_FRONT | ZT_PASS_WIRE, 0, false, 0, -0.8f, true, false, 1},
    {"points draw the corners", ZT_PASS_FRONT | ZT_PASS_POINTS, 0, false, -0.8f, -0.8f, true, false, 1},
    {"flat draws the faces", ZT_PASS_FRONT | ZT_PASS_FLAT, 0, false, 0, -0.2f, true, true, 1},
    {"the indexed bit is not needed", ZT_PASS_FRONT | ZT_PASS_INDEXED, 0, false, 0, -0.2f, true, true, 1},
};

TEST_F(IndepRenderTest, SidesAndPassFlags) {
  for (const SideCase& k : kSides) {
    SCOPED_TRACE(k.name);
    Clear();
    ztMaterialD* m = NewMaterial(1, 0, 0);
    m->passes.first->frontFlags = k.frontFlags;
    m->passes.first->backFlags = k.backFlags;
    m->passes.first->lineWidth = kWideLine;
    m->passes.first->pointSize = kBigPoint;
    ztTrianglesIndepD* r = CentreTriangle(k.clockwise);
    AddGroup(r, {0}, m);
    orvex::TrianglesIndepRender(Attach(r), kOpaque);
    EXPECT_EQ(At(k.probeX + 0.01f, k.probeY + 0.01f), k.probeDrawn ? kRed : kClear) << "probe";
    EXPECT_EQ(At(0, -0.2f), k.centreDrawn ? kRed : kClear) << "centre";
    EXPECT_EQ(world_->facesDrawn, k.faces);
    EXPECT_EQ(world_->verticesDrawn, 3 * k.faces);
    ExpectSideStatesRestored(k.name);
  }
}

// Flat shading sends the face normal, smooth shading the corner normals: with the face
// normal turned away from the light only the smooth face is lit.
TEST_F(IndepRenderTest, FlatSendsTheFaceNormalSmoothTheCornerNormals) {
  ztSetZentraShading(ZT_SHADING_AMBIENT_DIFFUSE);
  const GLfloat towardsViewer[4] = {0, 0, 1, 0};
  glLightfv(GL_LIGHT0, GL_POSITION, towardsViewer);
  glEnable(GL_LIGHT0);
  for (bool flat : {true, false}) {
    SCOPED_TRACE(flat ? "flat" : "smooth");
    Clear();
    ztMaterialD* m = NewMaterial(1, 0, 0);
    m->passes.first->frontFlags = ZT_PASS_FRONT | (flat ? ZT_PASS_FLAT : 0u);
    ztTrianglesIndepD* r = CentreTriangle();
    r->faces[0].faceNormal = {0, 0, -1};
    for (ztVector3D& n : r->faces[0].cornerNormals) n = {0, 0, 1};
    AddGroup(r, {0}, m);
    orvex::TrianglesIndepRender(Attach(r), kOpaque);
    EXPECT_EQ(At(0, -0.2f), flat ? Rgba({0, 0, 0, 255}) : kRed);
    EXPECT_EQ(GetInt(GL_SHADE_MODEL), GL_SMOOTH);
  }
  glDisable(GL_LIGHT0);
}

// ---- Corner colours -------------------------------------------------------------------------

struct ColourCase {
  const char* name;
  bool setCorner0;   // corner 0 red, the others unset
  int vertexColour;  // the controller's vertex-colour flag
  bool redAtCorner0;
};

const ColourCase kColours[] = {
    {"unset colours draw with the pass's colour", false, 1, false},
    {"a set corner colour shows at its corner", true, 1, true},
    {"colours are not sent without vertex colours", true, 0, false},
};

TEST_F(IndepRenderTest, CornerColours) {
  for (const ColourCase& k : kColours) {
    SCOPED_TRACE(k.name);
    Clear();
    ztTrianglesIndepD* r = CentreTriangle();
    if (k.setCorner0) r->faces[0].cornerColours[0] = {1, 0, 0, 1};
    AddGroup(r, {0}, NewMaterial(1, 1, 1));
    c_->vertexColor = k.vertexColour;
    orvex::TrianglesIndepRender(Attach(r), kOpaque);
    c_->vertexColor = 1;
    const Rgba corner0 = At(-0.7f, -0.75f);
    const Rgba corner2 = At(0, 0.7f);
    EXPECT_EQ(corner0[1] < 60, k.redAtCorner0) << "green at corner 0: " << int(corner0[1]);
    EXPECT_EQ(corner0[0], 255);
    // The set colour is not carried on to the corners that have none.
    EXPECT_GT(corner2[1], 200) << "corner 2 keeps the pass's white";
    EXPECT_GT(corner2[2], 200);
  }
}

// The colour a set corner sends does not stay current after the draw either.
TEST_F(IndepRenderTest, TheCurrentColourIsTheMaterialsAfterTheDraw) {
  ztTrianglesIndepD* r = CentreTriangle();
  r->faces[0].cornerColours[2] = {0, 1, 0, 1};
  AddGroup(r, {0}, NewMaterial(0.5f, 0.25f, 1));
  orvex::TrianglesIndepRender(Attach(r), kOpaque);
  const std::array<float, 4> current = GetFloat4(GL_CURRENT_COLOR);
  EXPECT_FLOAT_EQ(current[0], 0.5f);
  EXPECT_FLOAT_EQ(current[1], 0.25f);
  EXPECT_FLOAT_EQ(current[2], 1.0f);
}

// ---- Passes of a material -------------------------------------------------------------------

struct MultiPassCase {
  const char* name;
  bool blendedFramePass;  // the frame's blended pass is running (it owns GL_BLEND)
  int secondEnabled;      // the second pass's enabled word
  Rgba centre;
  bool blendAfter;
};

const MultiPassCase kMultiPass[] = {
    {"the second pass blends over the first", false, 1, kYellow, false},
    {"a disabled second pass draws nothing", false, 0, kRed, false},
    {"in the blended pass GL_BLEND stays the frame's", true, 1, kYellow, true},
};

TEST_F(IndepRenderTest, BlendingAcrossThePassesOfAMaterial) {
  for (const MultiPassCase& k : kMultiPass) {
    SCOPED_TRACE(k.name);
    Clear();
    ztMaterialD* m = NewMaterial(1, 0, 0);
    ztOsrD* second = NewPass(0, 1, 0, GL_ONE, GL_ONE);
    second->enabled = k.secondEnabled;
    ztAddOsr(&m->passes, second);
    ztTrianglesIndepD* r = CentreTriangle();
    AddGroup(r, {0}, m, k.blendedFramePass ? 1 : 0);
    if (k.blendedFramePass) {
      glEnable(GL_BLEND);
      c_->blendedPass = 1;
    }
    orvex::TrianglesIndepRender(Attach(r), k.blendedFramePass ? kBlended : kOpaque);
    c_->blendedPass = 0;
    EXPECT_EQ(At(0, -0.2f), k.centre);
    EXPECT_EQ(IsEnabled(GL_BLEND), k.blendAfter);
    EXPECT_EQ(world_->facesDrawn, k.secondEnabled != 0 ? 2 : 1);
    glDisable(GL_BLEND);
  }
}

// ---- Texture coordinates --------------------------------------------------------------------

// A texture over a new image, nearest filtering (wrapping with GL_REPEAT when asked),
// replacing the fragment colour.
ztTextureD* NewTexture(ztImageD* image, int generationFlags = 0, bool repeat = false) {
  ztTextureParamsD params;
  ztInitTextureParams(&params);
  params.image = image;
  params.loadFlags = 0;
  params.filterFlags = ZT_TEXTURE_NEAREST | (repeat ? ZT_TEXTURE_REPEAT : 0);
  params.environmentFlags = ZT_TEXENV_REPLACE;
  params.generationFlags = generationFlags;
  return ztCreateTextureXt(&params);
}

// Gives both faces of the rectangle record r (one rectangle) the texture coordinates of its
// corners: (u0, 0) at the lower left to (u0 + 1, 1) at the upper right.
void MapRectangle(ztTrianglesIndepD* r, float u0 = 0.0f) {
  for (int f = 0; f < r->faceCount; ++f) {
    for (int k = 0; k < 3; ++k) {
      const ztVector3D& p = r->vertices[r->faces[f].corners[k]];
      r->faces[f].cornerTexCoords[k] = {u0 + (p.x > 0 ? 1.0f : 0.0f), p.y > 0 ? 1.0f : 0.0f};
    }
  }
}

struct TexelCase {
  const char* name;
  float u0;  // u at the rectangle's left side; the texture repeats
};

// The first face's first corner is the lower left one, so u0 is the u the group is judged by.
const TexelCase kTexels[] = {
    {"coordinates from 0", 0.0f},
    {"tiled coordinates below 0", -1.0f},
    {"tiled coordinates just below 0", -0.0097f},
    {"tiled coordinates below the unset marker", -3.0f},
};

TEST_F(IndepRenderTest, ATexturedFaceShowsItsTexels) {
  const std::array<Rgba, 4> texels = {{{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}}};
  for (const TexelCase& k : kTexels) {
    SCOPED_TRACE(k.name);
    Clear();
    ztImageD* image = ztCreateImage(2, 2, ZT_IMAGE_FORMAT_RGB, 0);
    ASSERT_NE(image, nullptr);
    for (int i = 0; i < 4; ++i) ztSetPixelImage(image, i % 2, i / 2, texels[static_cast<size_t>(i)].data());
    ztMaterialD* m = NewMaterial(1, 1, 1);
    ztAddTexture(&m->passes.first->textures, NewTexture(image, 0, true));
    ztTrianglesIndepD* r = Rectangles({{-1, -1, 1, 1, 0}});
    MapRectangle(r, k.u0);
    AddGroup(r, {0, 1}, m);
    orvex::TrianglesIndepRender(Attach(r), kOpaque);
    // Sample away from the texel edges, which a shift of u by a fraction moves.
    for (int i = 0; i < 4; ++i) {
      const float x = i % 2 == 0 ? -0.4f : 0.6f;
      const float y = i / 2 == 0 ? -0.5f : 0.5f;
      EXPECT_EQ(At(x, y), texels[static_cast<size_t>(i)]) << "texel " << i;
    }
    EXPECT_EQ(world_->facesDrawn, 2);
    EXPECT_EQ(world_->verticesDrawn, 6);
    EXPECT_EQ(world_->textureVerticesDrawn, 6);
  }
}

struct UnitCase {
  const char* name;
  int textures;         // textures of the pass (units in use)
  int unit1Generation;  // generation flags of the second texture
  bool firstFaceMapped; // the group's first face has coordinates (the second always has)
  std::array<bool, 2> received;  // units that received the faces' coordinates
  int textureVertices;
};

const UnitCase kUnits[] = {
    {"both units take the coordinates", 2, 0, true, {true, true}, 12},
    {"a unit that generates takes none", 2, ZT_TEXGEN_SPHERE_MAP, true, {true, false}, 12},
    {"units beyond the pass's count take none", 1, 0, true, {true, false}, 6},
    {"a first face without coordinates sends none", 2, 0, false, {false, false}, 0},
};

// Each unit's current texture coordinate after the draw tells whether it was sent.
TEST_F(IndepRenderTest, TextureCoordinatesPerUnit) {
  ASSERT_GE(c_->caps.maxTextureUnits, 2);
  const Rgba white = {255, 255, 255, 255};
  const ztVector2D kUntouched = {9, 9};
  for (const UnitCase& k : kUnits) {
    SCOPED_TRACE(k.name);
    Clear();
    ztMaterialD* m = NewMaterial(1, 1, 1);
    for (int t = 0; t < k.textures; ++t) {
      ztAddTexture(&m->passes.first->textures,
                   NewTexture(ztCreateFilledImage(2, 2, ZT_IMAGE_FORMAT_RGB, white.data(), 0),
                              t == 1 ? k.unit1Generation : 0));
    }
    ztTrianglesIndepD* r = Rectangles({{-1, -1, 1, 1, 0}});
    MapRectangle(r);
    if (!k.firstFaceMapped) r->faces[0].cornerTexCoords[0].x = ZT_FACE_UNSET;
    r->faces[1].cornerTexCoords[2] = {0.25f, 0.75f};  // the last corner sent
    AddGroup(r, {0, 1}, m);
    for (int u = 0; u < 2; ++u) {
      c_->extensionProcs.glMultiTexCoord2fARB(GL_TEXTURE0 + u, kUntouched.x, kUntouched.y);
    }
    orvex::TrianglesIndepRender(Attach(r), kOpaque);
    for (int u = 0; u < 2; ++u) {
      c_->extensionProcs.glActiveTextureARB(GL_TEXTURE0 + u);
      const std::array<float, 4> current = GetFloat4(GL_CURRENT_TEXTURE_COORDS);
      const ztVector2D expected = k.received[static_cast<size_t>(u)] ? ztVector2D{0.25f, 0.75f} : kUntouched;
      EXPECT_EQ(current[0], expected.x) << "unit " << u;
      EXPECT_EQ(current[1], expected.y) << "unit " << u;
    }
    c_->extensionProcs.glActiveTextureARB(GL_TEXTURE0);
    EXPECT_EQ(world_->textureVerticesDrawn, k.textureVertices);
  }
}

// ---- Bounding box and selection -------------------------------------------------------------

// A triangle over the lower left half of the square (-0.5, -0.5) to (0.5, 0.5), with its
// bounds computed: the box covers the whole square.
ztModelNodeD* HalfSquareModel(ztMaterialD* m) {
  const Vertices v = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}};
  ztTrianglesIndepD* r = MakeIndep(v, {0, 1, 2});
  if (m != nullptr) AddGroup(r, {0}, m);
  ztModelNodeD* n = static_cast<ztModelNodeD*>(ztCreateNode(ZT_TYPE_MODEL_NODE));
  ztAddTrianglesIndepToModel(&n->body, r);
  n->body.material = m;
  ztComputeBoundingModelNode(n, ZT_BOUNDING_BOUNDS);
  return n;
}

TEST_F(IndepRenderTest, BoxRenderFlagsDrawTheBoundingBox) {
  for (unsigned flags : {ZT_RENDER_AS_BOX, ZT_RENDER_AS_TEXTURED_BOX}) {
    SCOPED_TRACE(flags);
    Clear();
    ztModelNodeD* n = HalfSquareModel(NewMaterial(1, 0, 0));
    orvex::TrianglesIndepRender(n, flags | kOpaque);
    EXPECT_EQ(At(0.3f, 0.3f), kRed) << "the box beyond the face";
    EXPECT_EQ(At(0.7f, 0.7f), kClear) << "beyond the box";
    EXPECT_EQ(world_->facesDrawn, 0) << "the box is not counted";
  }
}

struct PickCase {
  const char* name;
  float x, y;
  unsigned flags;
  bool hit;
};

const PickCase kPicks[] = {
    {"on the face", -0.25f, -0.25f, 0, true},
    {"beside the face", 0.25f, 0.25f, 0, false},
    {"beside the face, inside the box", 0.25f, 0.25f, ZT_RENDER_AS_BOX, true},
    {"inside the textured box", 0.25f, 0.25f, ZT_RENDER_AS_TEXTURED_BOX, true},
    {"beyond the box", 0.75f, 0.75f, ZT_RENDER_AS_BOX, false},
};

// Selection draws the positions of every face (no groups needed), under the caller's name.
TEST_F(IndepRenderTest, SelectionDrawsThePositions) {
  ztModelNodeD* n = HalfSquareModel(nullptr);
  ASSERT_EQ(static_cast<ztTrianglesIndepD*>(n->content)->groups.count, 0);
  for (const PickCase& k : kPicks) {
    SCOPED_TRACE(k.name);
    const std::vector<GLuint> names = Pick(n, k.x, k.y, k.flags);
    if (k.hit) {
      EXPECT_EQ(names, std::vector<GLuint>({77}));
    } else {
      EXPECT_TRUE(names.empty());
    }
  }
  EXPECT_TRUE(Pick(nullptr, 0, 0, 0).empty());
}

// ---- Damaged records ------------------------------------------------------------------------

struct DamageCase {
  const char* name;
  Faces faces;                    // corner indices over three positions
  std::vector<unsigned> entries;  // the one group's face indices
  int facesDrawn;                 // faces that are sound and listed
  bool picked;                    // selection finds a sound face
};

const DamageCase kDamage[] = {
    {"a corner at vertexCount", {0, 1, 3}, {0}, 0, false},
    {"a corner far beyond", {0, 0xFFFFFFFFu, 2}, {0}, 0, false},
    {"a group entry at faceCount", {0, 1, 2}, {1}, 0, true},
    {"a group entry far beyond", {0, 1, 2}, {0x80000000u}, 0, true},
    {"sound faces among damaged ones", {0, 1, 2, 0, 1, 7}, {1, 0, 9, 1}, 1, true},
};

// Damaged faces and entries are neither drawn nor counted nor read (the arrays are exact-size
// blocks, so the sanitizers see any read past them).
TEST_F(IndepRenderTest, DamagedFacesAndEntriesDrawNothing) {
  const Vertices v = {{-0.8f, -0.8f, 0}, {0.8f, -0.8f, 0}, {0, 0.8f, 0}};
  for (const DamageCase& k : kDamage) {
    SCOPED_TRACE(k.name);
    Clear();
    ztTrianglesIndepD* r = MakeIndep(v, k.faces);
    for (int f = 0; f < r->faceCount; ++f) r->faces[f].cornerTexCoords[0] = {0, 0};
    AddGroup(r, k.entries, NewMaterial(1, 0, 0));
    ztModelNodeD* n = Attach(r);
    orvex::TrianglesIndepRender(n, kOpaque);
    EXPECT_EQ(world_->facesDrawn, k.facesDrawn);
    EXPECT_EQ(world_->verticesDrawn, 3 * k.facesDrawn);
    if (k.facesDrawn == 0) {
      EXPECT_TRUE(WindowClear());
    } else {
      EXPECT_EQ(At(0, -0.2f), kRed);
    }
    EXPECT_EQ(Pick(n, 0, -0.2f, 0).empty(), !k.picked);
  }
}

// Records without positions, faces or groups, and nodes without a record, draw nothing.
TEST_F(IndepRenderTest, EmptyRecordsDrawNothing) {
  ztMaterialD* m = NewMaterial(1, 0, 0);
  ztTrianglesIndepD* noGroups = CentreTriangle();
  ztTrianglesIndepD* noPositions = CentreTriangle();
  AddGroup(noPositions, {0}, m);
  ztFree(noPositions->vertices);
  noPositions->vertices = nullptr;
  ztTrianglesIndepD* negative = CentreTriangle();
  AddGroup(negative, {0}, m);
  negative->vertexCount = -3;
  ztTrianglesIndepD* groupWithoutIndices = CentreTriangle();
  ztGroupFaceD* g = AddGroup(groupWithoutIndices, {}, m);
  g->count = 4;  // a count without an index array
  for (ztTrianglesIndepD* r : {noGroups, noPositions, negative, groupWithoutIndices}) {
    ztModelNodeD* n = Attach(r);
    orvex::TrianglesIndepRender(n, kOpaque);
    orvex::TrianglesIndepRender(n, kBlended);
  }
  ztModelNodeD* withoutRecord = static_cast<ztModelNodeD*>(ztCreateNode(ZT_TYPE_MODEL_NODE));
  orvex::TrianglesIndepRender(withoutRecord, kOpaque);
  orvex::TrianglesIndepRender(nullptr, kOpaque);
  EXPECT_TRUE(WindowClear());
  EXPECT_EQ(world_->facesDrawn, 0);
}

// ---- Through the frame ----------------------------------------------------------------------

// A world with a scene, an object, a camera on the z axis looking at the origin with a
// 90-degree view, a white light along -z and a viewport over the whole window.
class IndepFrameTest : public IndepRenderTest {
 protected:
  void SetUp() override {
    IndepRenderTest::SetUp();
    ztSetZentraShading(ZT_SHADING_AMBIENT_DIFFUSE);
    ztSetWindowsMainCoord(&engine_->viewports, width_, height_);
    scene_ = static_cast<ztSceneNodeD*>(ztCreateNode(ZT_TYPE_SCENE_NODE));
    ztLinkNodes(world_, scene_);
    object_ = static_cast<ztObjectNodeD*>(ztCreateNode(ZT_TYPE_OBJECT_NODE));
    ztLinkNodes(scene_, object_);
    ztCameraD* camera = static_cast<ztCameraD*>(ztCreateNode(ZT_TYPE_CAMERA));
    camera->navigationMode = ZT_NAV_FIXED;
    camera->eye = {0, 0, kEyeDistance};
    camera->target = {0, 0, 0};
    ztLinkNodes(world_, camera);
    ztLightD* light = static_cast<ztLightD*>(ztCreateNode(ZT_TYPE_LIGHT));
    light->kind = ZT_LIGHT_DIRECTIONAL;
    light->position = {0, 0, 1};
    light->frame = ZT_LIGHT_FRAME_OWNER;
    ztLinkNodes(world_, light);
    ztViewPortD* vp = static_cast<ztViewPortD*>(ztCreateNode(ZT_TYPE_VIEWPORT));
    vp->camera = camera;
    vp->scene = scene_;
    vp->width = width_;
    vp->height = height_;
    ztVPAdd(&engine_->viewports, vp, ZT_VP_PERCENT_FROM_PIXELS);
  }

  // A kind-200 model under the object with its corner normals computed.
  ztModelNodeD* AddModel(ztTrianglesIndepD* r) {
    orvex::TrianglesIndepCornerNormals(r);
    ztModelNodeD* n = Attach(r);
    ztLinkNodes(object_, n);
    return n;
  }

  // The pixel showing the point (x, y, z): the plane at distance d from the eye spans -d to d.
  Rgba Seen(float x, float y, float z) const { return At(x / (kEyeDistance - z), y / (kEyeDistance - z)); }
  // The depth value at the pixel showing (x, y, z).
  float DepthSeen(float x, float y, float z) const {
    return Depth(static_cast<int>((x / (kEyeDistance - z) + 1.0f) * 0.5f * width_),
                 static_cast<int>((y / (kEyeDistance - z) + 1.0f) * 0.5f * height_));
  }

  static constexpr float kEyeDistance = 10.0f;
  ztSceneNodeD* scene_ = nullptr;
  ztObjectNodeD* object_ = nullptr;
};

// A lit model where the camera says, each group in its own material (the second takes the
// node's), counted once in the frame statistics.
TEST_F(IndepFrameTest, GroupsAppearInTheirMaterialsWhereTheCameraSays) {
  ztTrianglesIndepD* r = Rectangles({{-6, -2, -2, 2, 0}, {2, -2, 6, 2, 0}});
  AddGroup(r, {0, 1}, NewMaterial(1, 0, 0));
  AddGroup(r, {2, 3}, nullptr);
  ztModelNodeD* n = AddModel(r);
  n->body.material = NewMaterial(0, 1, 0);
  ztRender(engine_, 0);
  EXPECT_EQ(Seen(-4, 0, 0), kRed);
  EXPECT_EQ(Seen(4, 0, 0), kGreen);
  EXPECT_EQ(Seen(0, 0, 0), kClear);
  EXPECT_EQ(Seen(-4, 4, 0), kClear);
  EXPECT_EQ(world_->facesDrawn, 4);
  EXPECT_EQ(world_->verticesDrawn, 12);
  EXPECT_EQ(world_->textureVerticesDrawn, 0);
}

// A blended group in front of an opaque one: drawn only in the blended pass, adding to what
// the opaque pass left and writing no depth.
TEST_F(IndepFrameTest, ABlendedGroupIsDrawnInTheBlendedPassWithoutDepthWrites) {
  ztTrianglesIndepD* r = Rectangles({{-6, -2, 2, 2, 0}, {-2, -2, 6, 2, 1}});
  AddGroup(r, {0, 1}, NewMaterial(1, 0, 0));
  AddGroup(r, {2, 3}, NewMaterial(0, 1, 0, GL_ONE, GL_ONE));
  AddModel(r);
  ztRender(engine_, 0);
  EXPECT_EQ(Seen(-4, 0, 0), kRed);
  EXPECT_EQ(Seen(0, 0, 1), kYellow) << "the blended group over the opaque one";
  EXPECT_EQ(Seen(4, 0, 1), kGreen);
  EXPECT_EQ(DepthSeen(4, 0, 1), 1.0f) << "no depth written by the blended group";
  EXPECT_LT(DepthSeen(-4, 0, 0), 1.0f);
  EXPECT_EQ(world_->facesDrawn, 4) << "each group drawn in one pass";
  EXPECT_EQ(r->groups.last->transparent, 1);
  EXPECT_EQ(r->groups.first->transparent, 0);
}

// A mesh in a frame draws its faces, not its bounding box; an empty mesh draws nothing.
TEST_F(IndepFrameTest, AMeshDrawsItsFacesInAFrame) {
  ztModelNodeD* empty = static_cast<ztModelNodeD*>(ztCreateNode(ZT_TYPE_MODEL_NODE));
  ztAddTrianglesToModel(&empty->body, nullptr);
  empty->body.bounds.min = {-8, -8, 0};
  empty->body.bounds.max = {-6, -6, 0};
  ztLinkNodes(object_, empty);
  ztModelNodeD* n = static_cast<ztModelNodeD*>(ztCreateNode(ZT_TYPE_MODEL_NODE));
  ztTrianglesD* mesh = geometry_test::MakeMesh({{0, 0, 0}, {4, 0, 0}, {0, 4, 0}}, {0, 1, 2});
  ztAddTrianglesToModel(&n->body, mesh);
  orvex::TrianglesVertexNormals(mesh);
  n->body.material = NewMaterial(1, 0, 0);
  ztLinkNodes(object_, n);
  ztComputeBoundingModelNode(n, ZT_BOUNDING_BOUNDS | ZT_BOUNDING_NO_PROPAGATION);
  ztRender(engine_, 0);
  const Rgba onTheFace = Seen(1, 1, 0);
  EXPECT_GT(onTheFace[0], 100) << "the face, lit";
  EXPECT_EQ(onTheFace[1], 0);
  EXPECT_EQ(Seen(3.5f, 3.5f, 0), kClear) << "inside the bounds, beyond the face";
  EXPECT_EQ(Seen(-7, -7, 0), kClear) << "the empty mesh";
  EXPECT_EQ(world_->facesDrawn, 1);
}

}  // namespace
