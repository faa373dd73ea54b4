// Single-pass drawing of indexed meshes on a real (offscreen) OpenGL context: the one-call and
// the bind, draw and unbind forms against the full renderer's pixels, from buffer objects and
// from client arrays when the driver lacks them, the draws and uploads they issue, the
// vertex-array state left behind, and meshes or nodes that must draw nothing.
#include "support/gl_fixture.h"
#include "support/records.h"

#include "geometry/geometry.h"
#include "geometry/geometry_fixtures.h"
#include "geometry/render_fixture.h"

#include <string>
#include <vector>

namespace {

using geometry_test::LibraryCopy;
using geometry_test::MakeMesh;
using geometry_test::Vertices;
using geometry_test::WhiteTexture;
using orvex::test::NewPass;

constexpr unsigned kOpaque = ZT_RENDER_OPAQUE_PASS;
constexpr unsigned kFrontIndexed = ZT_PASS_FRONT | ZT_PASS_INDEXED;
constexpr int kDraws = 3;  // draws between one bind and its unbind

// Indexed draws and buffer uploads seen since the last reset, counted by wrappers around the
// driver's entries.
int g_indexedDraws = 0;
int g_uploads = 0;
void (ZT_GLAPI* g_drawElements)(unsigned, int, unsigned, const void*) = nullptr;
void (ZT_GLAPI* g_bufferData)(unsigned, ptrdiff_t, const void*, unsigned) = nullptr;
void ZT_GLAPI CountingDrawElements(unsigned mode, int count, unsigned type, const void* indices) {
  ++g_indexedDraws;
  g_drawElements(mode, count, type, indices);
}
void ZT_GLAPI CountingBufferData(unsigned target, ptrdiff_t size, const void* data, unsigned usage) {
  ++g_uploads;
  g_bufferData(target, size, data, usage);
}

// A square from -0.5 to 0.5 in the plane z = 0, two faces counter-clockwise from +z, with
// texture coordinates, normals towards +z and green vertex colours.
ztTrianglesD* Square() {
  ztTrianglesD* mesh = MakeMesh({{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}},
                                {0, 1, 2, 0, 2, 3});
  mesh->texCoords = LibraryCopy(std::vector<ztVector2D>{{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  mesh->vertexNormals = LibraryCopy(Vertices(4, ztVector3D{0, 0, 1}));
  mesh->colours = LibraryCopy(std::vector<ztC4UBD>(4, ztC4UBD{0, 255, 0, 255}));
  return mesh;
}

// A material in the engine's database with one red pass of the front flags.
ztMaterialD* NewMaterial(unsigned frontFlags = kFrontIndexed) {
  ztMaterialD* m = static_cast<ztMaterialD*>(ztCreateNode(ZT_TYPE_MATERIAL));
  ztAddOsr(&m->passes, NewPass(1, 0, 0));
  m->passes.first->frontFlags = frontFlags;
  return m;
}

// The shared renderer fixture with counting draw and upload entries; the driver's buffer
// objects are switched off to force the client-array fall-back.
class SinglePassTest : public geometry_test::RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    ASSERT_NE(c_->caps.arbVertexBufferObject, 0);
    g_drawElements = c_->vertexArrayProcs.glDrawElements;
    c_->vertexArrayProcs.glDrawElements = CountingDrawElements;
    g_bufferData = c_->extensionProcs.glBufferDataARB;
    c_->extensionProcs.glBufferDataARB = CountingBufferData;
    g_indexedDraws = g_uploads = 0;
  }
  void TearDown() override {
    if (c_ != nullptr && g_drawElements != nullptr) {
      UseBuffers(true);
      c_->vertexArrayProcs.glDrawElements = g_drawElements;
      c_->extensionProcs.glBufferDataARB = g_bufferData;
    }
    RenderTest::TearDown();
  }

  // Chooses the buffer-object path (true) or the forced client-array fall-back: the flag of a
  // driver without buffer objects, and no entry points for them either, so that any buffer
  // call on that path crashes.
  void UseBuffers(bool on) {
    if (saved_.glBindBufferARB == nullptr) saved_ = c_->extensionProcs;
    c_->caps.arbVertexBufferObject = on ? 1 : 0;
    ztExtensionProcsD& p = c_->extensionProcs;
    p.glGenBuffersARB = on ? saved_.glGenBuffersARB : nullptr;
    p.glBindBufferARB = on ? saved_.glBindBufferARB : nullptr;
    p.glBufferDataARB = on ? saved_.glBufferDataARB : nullptr;
    p.glDeleteBuffersARB = on ? saved_.glDeleteBuffersARB : nullptr;
  }

  // A model node in the engine's database holding mesh as kind 100 with material m.
  static ztModelNodeD* Attach(ztTrianglesD* mesh, ztMaterialD* m) {
    ztModelNodeD* n = static_cast<ztModelNodeD*>(ztCreateNode(ZT_TYPE_MODEL_NODE));
    ztAddTrianglesToModel(&n->body, mesh);
    n->body.material = m;
    return n;
  }

  // The whole window's pixels.
  std::vector<uint8_t> Frame() const { return ReadPixels(0, 0, width_, height_); }

  // Bind, kDraws draws and unbind of the node.
  static void BindDrawUnbind(ztModelNodeD* n) {
    ztUFMBindTriangles(n);
    for (int i = 0; i < kDraws; ++i) ztUFMDrawTriangles(n);
    ztUFMUnBindTriangles(n);
  }

  // Fails unless no array of any unit is enabled, no buffer is bound and unit 0 is the active
  // and client-active unit.
  void ExpectArraysOff(const std::string& context) {
    EXPECT_FALSE(IsEnabled(GL_VERTEX_ARRAY)) << context;
    EXPECT_FALSE(IsEnabled(GL_NORMAL_ARRAY)) << context;
    EXPECT_FALSE(IsEnabled(GL_COLOR_ARRAY)) << context;
    for (int u = 0; u < c_->caps.maxTextureUnits; ++u) {
      c_->extensionProcs.glClientActiveTextureARB(GL_TEXTURE0 + static_cast<GLenum>(u));
      EXPECT_FALSE(IsEnabled(GL_TEXTURE_COORD_ARRAY)) << context << " unit " << u;
    }
    c_->extensionProcs.glClientActiveTextureARB(GL_TEXTURE0);
    EXPECT_EQ(GetInt(GL_ARRAY_BUFFER_BINDING), 0) << context;
    EXPECT_EQ(GetInt(GL_ELEMENT_ARRAY_BUFFER_BINDING), 0) << context;
    EXPECT_EQ(GetInt(GL_ACTIVE_TEXTURE), GL_TEXTURE0) << context;
  }

  ztExtensionProcsD saved_{};  // the driver's entry points, kept while the fall-back hides them
};

// ---- Pixels against the full renderer ------------------------------------------------------

TEST_F(SinglePassTest, BothFormsDrawTheFullRenderersPixelsWithAndWithoutBufferObjects) {
  for (bool buffers : {true, false}) {
    for (int variant = 0; variant < 3; ++variant) {  // plain, vertex colours, two textured units
      const bool vertexColours = variant == 1, textured = variant == 2;
      const std::string context = std::string(buffers ? "buffer objects" : "client arrays") +
                                  (vertexColours ? ", vertex colours" : "") + (textured ? ", textured" : "");
      SCOPED_TRACE(context);
      UseBuffers(buffers);
      c_->vertexColor = vertexColours ? 1 : 0;
      ztMaterialD* m = NewMaterial();
      if (textured) {
        ztAddTexture(&m->passes.first->textures, WhiteTexture());
        ztAddTexture(&m->passes.first->textures, WhiteTexture());
      }
      ztModelNodeD* n = Attach(Square(), m);
      Clear();
      orvex::TrianglesRender(n, kOpaque);
      const std::vector<uint8_t> full = Frame();
      const int fullFaces = world_->facesDrawn, fullTextureVertices = world_->textureVerticesDrawn;
      EXPECT_EQ(fullTextureVertices, textured ? 2 * 4 : 0);
      EXPECT_FALSE(WindowClear());

      Clear();
      ztUFMRenderTriangles(n, kOpaque);
      EXPECT_EQ(Frame(), full);
      EXPECT_EQ(world_->facesDrawn, fullFaces);
      EXPECT_EQ(world_->textureVerticesDrawn, fullTextureVertices);
      ExpectArraysOff(context + ", one call");

      Clear();
      g_indexedDraws = 0;
      BindDrawUnbind(n);
      EXPECT_EQ(Frame(), full);
      EXPECT_EQ(g_indexedDraws, kDraws);
      EXPECT_EQ(world_->facesDrawn, kDraws * 2);
      EXPECT_EQ(world_->verticesDrawn, kDraws * 4);
      EXPECT_EQ(world_->textureVerticesDrawn, 0);
      ExpectArraysOff(context + ", bind and draws");
      ExpectSideStatesRestored(context.c_str());
    }
  }
  c_->vertexColor = 0;
}

// ---- Draws, uploads and the state left behind ----------------------------------------------

TEST_F(SinglePassTest, FirstPassFlagsChooseTheDrawsInTheCurrentPolygonMode) {
  struct Case {
    unsigned frontFlags;
    int indexedDraws;
  } const kCases[] = {{ZT_PASS_INDEXED, 1}, {ZT_PASS_INDEXED | ZT_PASS_WIRE, 2}, {ZT_PASS_POINTS, 0}, {0, 0}};
  glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
  for (const Case& k : kCases) {
    SCOPED_TRACE(k.frontFlags);
    Clear();
    g_indexedDraws = 0;
    ztUFMRenderTriangles(Attach(Square(), NewMaterial(k.frontFlags)), kOpaque);
    EXPECT_EQ(g_indexedDraws, k.indexedDraws);
    EXPECT_EQ(GetInt4(GL_POLYGON_MODE)[0], GL_LINE);
    EXPECT_EQ(world_->facesDrawn, 2);
    EXPECT_EQ(world_->textureVerticesDrawn, 0);  // the pass has no texture units
  }
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
}

TEST_F(SinglePassTest, TheBindUploadsAStaleMeshAndTheDrawsDoNot) {
  ztModelNodeD* n = Attach(Square(), NewMaterial(kFrontIndexed | ZT_PASS_TWO_SIDED));
  ASSERT_GT(n->body.buffersStale, 0);
  ztUFMBindTriangles(n);
  EXPECT_EQ(g_uploads, 5);
  EXPECT_FALSE(IsEnabled(GL_CULL_FACE));
  EXPECT_EQ(GetInt(GL_LIGHT_MODEL_TWO_SIDE), 1);
  for (int i = 0; i < kDraws; ++i) ztUFMDrawTriangles(n);
  EXPECT_EQ(g_uploads, 5);
  ztUFMUnBindTriangles(n);
  EXPECT_EQ(n->body.buffersStale, 0);
  ExpectArraysOff("after the unbind");
  ExpectSideStatesRestored("after the unbind");
}

TEST_F(SinglePassTest, TheUnbindDisablesEveryArrayWhateverTheNodeBecame) {
  for (bool buffers : {true, false}) {
    SCOPED_TRACE(buffers ? "buffer objects" : "client arrays");
    UseBuffers(buffers);
    c_->vertexColor = 1;
    ztModelNodeD* n = Attach(Square(), NewMaterial());
    ztUFMBindTriangles(n);
    ztUFMDrawTriangles(n);
    ASSERT_TRUE(IsEnabled(GL_COLOR_ARRAY));
    ASSERT_TRUE(IsEnabled(GL_NORMAL_ARRAY));
    void* mesh = n->content;
    n->content = nullptr;  // the host dropped the mesh between the draw and the unbind
    ztUFMUnBindTriangles(n);
    n->content = mesh;
    ExpectArraysOff("mesh dropped");
    c_->vertexColor = 0;
  }
}

// ---- Nodes and meshes that draw nothing ----------------------------------------------------

TEST_F(SinglePassTest, NodesAndMeshesThatCannotBeDrawnDrawNothing) {
  struct Case {
    const char* name;
    void (*spoil)(ztModelNodeD*);
  } const kCases[] = {
      {"index beyond the vertices", [](ztModelNodeD* n) { static_cast<ztTrianglesD*>(n->content)->faces[4] = 4; }},
      {"positions missing",
       [](ztModelNodeD* n) {
         ztTrianglesD* m = static_cast<ztTrianglesD*>(n->content);
         ztFree(m->vertices);
         m->vertices = nullptr;
       }},
      {"no faces counted", [](ztModelNodeD* n) { static_cast<ztTrianglesD*>(n->content)->faceCount = 0; }},
      {"negative vertex count", [](ztModelNodeD* n) { static_cast<ztTrianglesD*>(n->content)->vertexCount = -4; }},
      {"first pass disabled", [](ztModelNodeD* n) { n->body.material->passes.first->enabled = 0; }},
      {"no mesh", [](ztModelNodeD* n) { n->content = nullptr; }},
  };
  for (bool buffers : {true, false}) {
    for (const Case& k : kCases) {
      SCOPED_TRACE(std::string(k.name) + (buffers ? " (buffer objects)" : " (client arrays)"));
      UseBuffers(buffers);
      ztModelNodeD* n = Attach(Square(), NewMaterial());
      void* mesh = n->content;
      k.spoil(n);
      Clear();
      ztUFMRenderTriangles(n, kOpaque);
      BindDrawUnbind(n);
      EXPECT_TRUE(WindowClear());
      EXPECT_EQ(world_->facesDrawn, 0);
      ExpectArraysOff(k.name);
      ExpectSideStatesRestored(k.name);
      n->content = mesh;
    }
  }
  ztUFMRenderTriangles(nullptr, kOpaque);
  BindDrawUnbind(nullptr);
  EXPECT_EQ(world_->facesDrawn, 0);
}

TEST_F(SinglePassTest, DrawingWithoutAWorldCountsNothingAndStillDraws) {
  ztModelNodeD* n = Attach(Square(), NewMaterial());
  engine_->world = nullptr;
  ztUFMRenderTriangles(n, kOpaque);
  EXPECT_FALSE(WindowClear());
  Clear();
  BindDrawUnbind(n);
  EXPECT_FALSE(WindowClear());
  engine_->world = world_;
  EXPECT_EQ(world_->facesDrawn, 0);
}

}  // namespace
