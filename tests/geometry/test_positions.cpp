// The hierarchy leaves of the triangle kinds: bounding from the positions, real move, scale and
// rotate, for the mesh, independent triangles and the strip (which shares the mesh's leaves);
// empty and null records write nothing, and no leaf touches normals.
#include "geometry_fixtures.h"

#include <functional>

namespace {

using namespace geometry_test;

// Runs the same checks over three triangle kinds through a table of adapters, so most tests here
// simply loop over kKinds. For each kind, make builds a record from positions, the leaf adapters
// act on it, positions and vertexCount let the test look inside or falsify the count, and ztDelete
// with the kind's type ends its life. The last test leaves the table and calls the leaves directly
// to check that normals survive edits.
constexpr float kTol = 1e-5f;

// One kind's record made over a position table, and its leaves.
struct Kind {
  const char* name;
  // Passed to ztDelete with the record, so it must name the type that make creates.
  int type;
  std::function<void*(const Vertices&)> make;
  std::function<void(void*, ztBoundsD*)> bounds;
  std::function<void(void*, const ztVector3D*)> move;
  std::function<void(void*, const ztVector3D*)> scale;
  std::function<ztVector3D*(void*)> positions;
  // Points at the live field, so a test can set a count that disagrees with the positions array.
  std::function<int*(void*)> vertexCount;
};

// A strip over the positions (faces are not needed by these leaves).
ztTriangleStripD* MakeStrip(const Vertices& v) {
  ztTriangleStripD* s = static_cast<ztTriangleStripD*>(ztNew(ZT_TYPE_TRIANGLE_STRIP));
  s->vertexCount = static_cast<int>(v.size());
  s->vertices = LibraryCopy(v);
  return s;
}

// Each lambda casts the void pointer back without a check, so a record may only go to the entries
// of the kind that made it.
const Kind kKinds[] = {
    {"mesh", ZT_TYPE_TRIANGLES, [](const Vertices& v) -> void* { return MakeMesh(v, {}); },
     [](void* r, ztBoundsD* b) { orvex::TrianglesBounds(static_cast<ztTrianglesD*>(r), b); },
     [](void* r, const ztVector3D* o) { orvex::TrianglesRealMove(static_cast<ztTrianglesD*>(r), o); },
     [](void* r, const ztVector3D* f) { orvex::TrianglesRealScale(static_cast<ztTrianglesD*>(r), f); },
     [](void* r) { return static_cast<ztTrianglesD*>(r)->vertices; },
     [](void* r) { return &static_cast<ztTrianglesD*>(r)->vertexCount; }},
    {"independent triangles", ZT_TYPE_TRIANGLES_INDEP, [](const Vertices& v) -> void* { return MakeIndep(v, {}); },
     [](void* r, ztBoundsD* b) { orvex::TrianglesIndepBounds(static_cast<ztTrianglesIndepD*>(r), b); },
     [](void* r, const ztVector3D* o) { orvex::TrianglesIndepRealMove(static_cast<ztTrianglesIndepD*>(r), o); },
     [](void* r, const ztVector3D* f) { orvex::TrianglesIndepRealScale(static_cast<ztTrianglesIndepD*>(r), f); },
     [](void* r) { return static_cast<ztTrianglesIndepD*>(r)->vertices; },
     [](void* r) { return &static_cast<ztTrianglesIndepD*>(r)->vertexCount; }},
    {"strip", ZT_TYPE_TRIANGLE_STRIP, [](const Vertices& v) -> void* { return MakeStrip(v); },
     [](void* r, ztBoundsD* b) { orvex::TriangleStripBounds(static_cast<ztTriangleStripD*>(r), b); },
     [](void* r, const ztVector3D* o) { orvex::TriangleStripRealMove(static_cast<ztTriangleStripD*>(r), o); },
     [](void* r, const ztVector3D* f) { orvex::TriangleStripRealScale(static_cast<ztTriangleStripD*>(r), f); },
     [](void* r) { return static_cast<ztTriangleStripD*>(r)->vertices; },
     [](void* r) { return &static_cast<ztTriangleStripD*>(r)->vertexCount; }},
};

// Bounds filled with a value that no case produces.
ztBoundsD Sentinel() {
  // Bytes of 0x7E give finite floats near 8.5e37, far above the values in the cases, and let
  // memcmp notice a partial write.
  ztBoundsD b;
  std::memset(&b, 0x7E, sizeof b);
  return b;
}

using Positions = LeakCheckedTest;

TEST_F(Positions, BoundsFromThePositions) {
  struct Case {
    const char* name;
    Vertices v;
    ztVector3D min, max;
    float extent;
    // The mean of the positions, not the middle of the box: in the mixed-sign case x is (-3 + 1 +
    // 0) / 3 = -2/3, where the box middle would be -1.
    ztVector3D centre;
  };
  const Case cases[] = {
      {"off the origin", {{5, 5, 5}, {6, 6, 6}}, {5, 5, 5}, {6, 6, 6}, 6, {5.5f, 5.5f, 5.5f}},
      // The extent is the largest maximum component, not a distance.
      {"mixed signs", {{-3, 1, 2}, {1, -4, 0}, {0, 0, -1}}, {-3, -4, -1}, {1, 1, 2}, 2, {-2.0f / 3, -1, 1.0f / 3}},
      {"all negative", {{-9, -8, -7}, {-1, -2, -3}}, {-9, -8, -7}, {-1, -2, -3}, -1, {-5, -5, -5}},
      {"one point", {{2, 3, 4}}, {2, 3, 4}, {2, 3, 4}, 4, {2, 3, 4}},
  };
  for (const Kind& k : kKinds) {
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << k.name << ", " << c.name);
      void* r = k.make(c.v);
      ztBoundsD b = Sentinel();
      k.bounds(r, &b);
      // Minimum and maximum are input components taken over unchanged, so they must match exactly;
      // the centre involves a division and gets a tolerance.
      EXPECT_TRUE(VecNear(b.min, c.min, 0.0f));
      EXPECT_TRUE(VecNear(b.max, c.max, 0.0f));
      EXPECT_EQ(b.extent, c.extent);
      EXPECT_TRUE(VecNear(b.center, c.centre, kTol));
      ztDelete(k.type, r);
    }
  }
}

TEST_F(Positions, EmptyRecordsWriteNoBounds) {
  for (const Kind& k : kKinds) {
    SCOPED_TRACE(k.name);
    const ztBoundsD untouched = Sentinel();
    // The same bounds go through all the refused calls and are compared once at the end, so a
    // write by one of them fails the test.
    ztBoundsD b = Sentinel();
    k.bounds(nullptr, &b);
    void* r = k.make({{1, 2, 3}});
    for (int count : {0, -1}) {
      *k.vertexCount(r) = count;
      k.bounds(r, &b);
    }
    *k.vertexCount(r) = 1;
    k.bounds(r, nullptr);
    ztDelete(k.type, r);
    void* noPositions = k.make({});
    *k.vertexCount(noPositions) = 4;
    // The count now claims 4 positions although the record was made from none, so the leaf cannot
    // go by the count alone.
    k.bounds(noPositions, &b);
    ztDelete(k.type, noPositions);
    EXPECT_EQ(std::memcmp(&b, &untouched, sizeof b), 0);
  }
}

TEST_F(Positions, MoveAndScaleEveryPosition) {
  const Vertices v = {{1, 2, 3}, {-4, 0, 0.5f}};
  const ztVector3D offset = {10, -20, 0.25f};
  const ztVector3D factors = {2, -1, 0};
  for (const Kind& k : kKinds) {
    SCOPED_TRACE(k.name);
    void* r = k.make(v);
    // The values are exact in binary, so no tolerance is needed. Position 0 goes (1, 2, 3) +
    // offset = (11, -18, 3.25), then times the factors = (22, 18, 0).
    k.move(r, &offset);
    EXPECT_TRUE(VecNear(k.positions(r)[0], (ztVector3D{11, -18, 3.25f}), 0.0f));
    EXPECT_TRUE(VecNear(k.positions(r)[1], (ztVector3D{6, -20, 0.75f}), 0.0f));
    k.scale(r, &factors);
    EXPECT_TRUE(VecNear(k.positions(r)[0], (ztVector3D{22, 18, 0}), 0.0f));
    EXPECT_TRUE(VecNear(k.positions(r)[1], (ztVector3D{12, 20, 0}), 0.0f));
    // Null vectors, null records and empty records change nothing.
    k.move(r, nullptr);
    k.scale(r, nullptr);
    k.move(nullptr, &offset);
    k.scale(nullptr, &factors);
    *k.vertexCount(r) = -2;
    // The array still holds two positions, but a count of -2 means none; the true count is put
    // back before the record is deleted.
    k.move(r, &offset);
    k.scale(r, &factors);
    *k.vertexCount(r) = 2;
    EXPECT_TRUE(VecNear(k.positions(r)[0], (ztVector3D{22, 18, 0}), 0.0f));
    ztDelete(k.type, r);
  }
}

TEST_F(Positions, RealEditsLeaveTheNormals) {
  // Independent triangles: real rotate by (0, 0, 90) turns positions about Z, and no edit
  // recomputes a normal.
  ztTrianglesIndepD* r = MakeIndep({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {0, 1, 2});
  // Normals are computed first so that there is something to preserve. They point along (1, 1, 1);
  // after the quarter turn the triangle's own direction is (-1, 1, 1), so a recomputation would
  // show in the memcmp below.
  orvex::TrianglesIndepCornerNormals(r);
  const ztIndepFaceD before = r->faces[0];
  const ztVector3D angles = {0, 0, 90};
  orvex::TrianglesIndepRealRotate(r, &angles);
  EXPECT_TRUE(VecNear(r->vertices[0], (ztVector3D{0, 1, 0}), kTol));
  EXPECT_TRUE(VecNear(r->vertices[1], (ztVector3D{-1, 0, 0}), kTol));
  EXPECT_TRUE(VecNear(r->vertices[2], (ztVector3D{0, 0, 1}), kTol));
  const ztVector3D offset = {1, 1, 1}, factors = {3, 3, 3};
  orvex::TrianglesIndepRealMove(r, &offset);
  orvex::TrianglesIndepRealScale(r, &factors);
  EXPECT_EQ(std::memcmp(&before, &r->faces[0], sizeof before), 0);
  orvex::TrianglesIndepRealRotate(r, nullptr);
  orvex::TrianglesIndepRealRotate(nullptr, &angles);
  ztDelete(ZT_TYPE_TRIANGLES_INDEP, r);

  // The mesh: move and scale keep both normal arrays and the buffer names.
  ztTrianglesD* mesh = MakeMesh({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {0, 1, 2});
  orvex::TrianglesVertexNormals(mesh);
  // A made-up buffer name that the edits must keep. It is set back to 0 before ztDelete, so the
  // release does not meet a buffer that was never created.
  mesh->vertexBuffer = 5;
  const ztVector3D vertexNormal = mesh->vertexNormals[0], faceNormal = mesh->faceNormals[0];
  orvex::TrianglesRealMove(mesh, &offset);
  orvex::TrianglesRealScale(mesh, &factors);
  // Move comes before scale: x is (1 + 1) * 3 = 6, y and z are (0 + 1) * 3 = 3.
  EXPECT_TRUE(VecNear(mesh->vertices[0], (ztVector3D{6, 3, 3}), 0.0f));
  EXPECT_TRUE(VecNear(mesh->vertexNormals[0], vertexNormal, 0.0f));
  EXPECT_TRUE(VecNear(mesh->faceNormals[0], faceNormal, 0.0f));
  EXPECT_EQ(mesh->vertexBuffer, 5u);
  mesh->vertexBuffer = 0;
  ztDelete(ZT_TYPE_TRIANGLES, mesh);
}

}  // namespace
