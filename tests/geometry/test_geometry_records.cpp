// Geometry records through the object model: defaults per type, empty arrays, and destructors
// that free everything a record owns (with buffer objects and no GL context current).
#include "core/core.h"
#include "geometry/geometry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Writes the expected state of one fresh record into zeroed memory.
using ExpectFn = void (*)(void*);

void ExpectTriangles(void* rec) {
  ztTrianglesD* t = static_cast<ztTrianglesD*>(rec);
  t->slot = -1;
  t->type = ZT_TYPE_TRIANGLES;
  t->normalParams.scale = 1.0f;
  t->normalParams.smoothAngle = 60.0f;
}

void ExpectTrianglesIndep(void* rec) {
  ztTrianglesIndepD* t = static_cast<ztTrianglesIndepD*>(rec);
  t->slot = -1;
  t->type = ZT_TYPE_TRIANGLES_INDEP;
  t->normalParams.scale = 1.0f;
  t->normalParams.smoothAngle = 60.0f;
}

void ExpectStrip(void* rec) {
  ztTriangleStripD* t = static_cast<ztTriangleStripD*>(rec);
  t->slot = -1;
  t->type = ZT_TYPE_TRIANGLE_STRIP;
  t->normalParams.scale = 1.0f;
  t->normalParams.smoothAngle = 60.0f;
}

void ExpectPatchModel(void* rec) {
  ztPatchModelD* t = static_cast<ztPatchModelD*>(rec);
  t->slot = -1;
  t->type = ZT_TYPE_PATCH_MODEL;
  t->reserved = 2;
  t->normalParams.scale = 1.0f;
  t->normalParams.smoothAngle = 60.0f;
}

struct TypeCase {
  const char* name;
  int type;
  size_t size;
  ExpectFn expect;
};

const TypeCase kTypes[] = {
    {"triangles", ZT_TYPE_TRIANGLES, sizeof(ztTrianglesD), ExpectTriangles},
    {"independent triangles", ZT_TYPE_TRIANGLES_INDEP, sizeof(ztTrianglesIndepD), ExpectTrianglesIndep},
    {"strip", ZT_TYPE_TRIANGLE_STRIP, sizeof(ztTriangleStripD), ExpectStrip},
    {"patch model", ZT_TYPE_PATCH_MODEL, sizeof(ztPatchModelD), ExpectPatchModel},
};

// Bytes of a fresh record as the table promises them.
std::vector<unsigned char> ExpectedBytes(const TypeCase& c) {
  std::vector<unsigned char> bytes(c.size, 0);
  c.expect(bytes.data());
  return bytes;
}

TEST(GeometryRecords, EveryRecordOfAnArrayStartsWithItsDefaults) {
  for (const TypeCase& c : kTypes) {
    ztMemParamsD p;
    ztInitMemParams(&p);
    p.count = 3;
    unsigned char* array = static_cast<unsigned char*>(ztNewXt(c.type, &p));
    ASSERT_NE(array, nullptr) << c.name;
    EXPECT_EQ(p.status, ZT_OK) << c.name;
    std::vector<unsigned char> expected = ExpectedBytes(c);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(std::memcmp(array + i * c.size, expected.data(), c.size), 0) << c.name << " record " << i;
    }
    EXPECT_EQ(ztDelete(c.type, array), ZT_OK);
  }
}

TEST(GeometryRecords, InitRestoresTheDefaults) {
  for (const TypeCase& c : kTypes) {
    std::vector<unsigned char> rec(c.size, 0x5A);
    EXPECT_EQ(ztInit(c.type, rec.data()), ZT_OK) << c.name;
    EXPECT_EQ(rec, ExpectedBytes(c)) << c.name;
  }
}

TEST(GeometryRecords, NoRecordForCountBelowOne) {
  for (const TypeCase& c : kTypes) {
    for (int count : {0, -1}) {
      long before = orvex::LiveAllocationCount();
      ztMemParamsD p;
      ztInitMemParams(&p);
      p.count = count;
      EXPECT_EQ(ztNewXt(c.type, &p), nullptr) << c.name << " count " << count;
      EXPECT_EQ(p.record, nullptr);
      EXPECT_EQ(p.status, ZT_OK);
      EXPECT_EQ(orvex::LiveAllocationCount(), before);
    }
  }
}

TEST(GeometryRecords, DeletingNullDoesNothing) {
  for (const TypeCase& c : kTypes) EXPECT_EQ(ztDelete(c.type, nullptr), ZT_OK) << c.name;
}

// ---- Destructors --------------------------------------------------------------------------

// A block from the library's allocator with n elements of T.
template <class T>
T* Block(int n) {
  return static_cast<T*>(ztCalloc(static_cast<unsigned>(n), sizeof(T)));
}

// A mesh with every array and every buffer name set.
ztTrianglesD* FilledMesh() {
  ztTrianglesD* m = static_cast<ztTrianglesD*>(ztNew(ZT_TYPE_TRIANGLES));
  m->vertexCount = 3;
  m->faceCount = 1;
  m->texCoords = Block<ztVector2D>(3);
  m->colours = Block<ztC4UBD>(3);
  m->vertexNormals = Block<ztVector3D>(3);
  m->vertices = Block<ztVector3D>(3);
  m->faces = Block<unsigned>(3);
  m->faceNormals = Block<ztVector3D>(1);
  m->vertexBuffer = 1;
  m->indexBuffer = 2;
  m->normalBuffer = 3;
  m->texCoordBuffer = 4;
  m->colourBuffer = 5;
  return m;
}

// Independent triangles with positions, faces and three groups with index arrays.
ztTrianglesIndepD* FilledIndep() {
  ztTrianglesIndepD* r = static_cast<ztTrianglesIndepD*>(ztNew(ZT_TYPE_TRIANGLES_INDEP));
  r->vertexCount = 3;
  r->faceCount = 2;
  r->vertices = Block<ztVector3D>(3);
  r->faces = orvex::NewIndepFaces(2, 1);
  for (int n : {2, 0, 1}) ztAddGroupFace(&r->groups, ztCreateGroupFace(n));
  return r;
}

// A strip with every array.
ztTriangleStripD* FilledStrip() {
  ztTriangleStripD* s = static_cast<ztTriangleStripD*>(ztNew(ZT_TYPE_TRIANGLE_STRIP));
  s->vertexCount = 4;
  s->faceCount = 2;
  s->texCoords = Block<ztVector2D>(4);
  s->colours = Block<ztC4UBD>(4);
  s->vertexNormals = Block<ztVector3D>(4);
  s->vertices = Block<ztVector3D>(4);
  s->faces = Block<unsigned>(6);
  s->faceNormals = Block<ztVector3D>(2);
  return s;
}

// A patch model holding every form and sub-record it can own.
ztPatchModelD* FilledPatchModel() {
  ztPatchModelD* p = static_cast<ztPatchModelD*>(ztNew(ZT_TYPE_PATCH_MODEL));
  ztPatchMeshD* mesh = Block<ztPatchMeshD>(1);
  mesh->vectors = Block<ztVector3D>(8);
  mesh->vertices = Block<ztVector3D>(4);
  mesh->patchRecords = Block<ztPatchD>(1);
  mesh->edges = Block<ztPatchEdgeD>(4);
  mesh->texVertices = Block<ztVector2D>(4);
  p->patchMesh = mesh;
  p->meshForm = FilledMesh();
  p->indepForm = FilledIndep();
  p->stripForm = FilledStrip();
  ztBezierPatchSetD* set = Block<ztBezierPatchSetD>(1);
  set->patches = Block<unsigned>(ZT_BEZIER_PATCH_WORDS);
  set->points = Block<ztVector3D>(16);
  set->normals = Block<ztVector3D>(16);
  set->texCoords = Block<ztVector2D>(16);
  p->bezierSet = set;
  p->reservedData = ztMalloc(16);
  return p;
}

struct FillCase {
  const char* name;
  int type;
  void* (*fill)();
};

const FillCase kFilled[] = {
    {"triangles", ZT_TYPE_TRIANGLES, [] { return static_cast<void*>(FilledMesh()); }},
    {"independent triangles", ZT_TYPE_TRIANGLES_INDEP, [] { return static_cast<void*>(FilledIndep()); }},
    {"strip", ZT_TYPE_TRIANGLE_STRIP, [] { return static_cast<void*>(FilledStrip()); }},
    {"patch model", ZT_TYPE_PATCH_MODEL, [] { return static_cast<void*>(FilledPatchModel()); }},
};

TEST(GeometryRecords, DestructorFreesEverythingTheRecordOwns) {
  // The meshes carry buffer names while no context is current: their deletion is skipped.
  ASSERT_EQ(orvex::CurrentController(), nullptr);
  for (const FillCase& c : kFilled) {
    long before = orvex::LiveAllocationCount();
    void* rec = c.fill();
    ASSERT_GT(orvex::LiveAllocationCount(), before + 1) << c.name;
    EXPECT_EQ(ztDelete(c.type, rec), ZT_OK) << c.name;
    EXPECT_EQ(orvex::LiveAllocationCount(), before) << c.name;
  }
}

TEST(GeometryRecords, DestructorIgnoresTheReleaseFlag) {
  for (const FillCase& c : kFilled) {
    long before = orvex::LiveAllocationCount();
    ztMemParamsD p;
    ztInitMemParams(&p);
    p.release = 0;
    p.record = c.fill();
    EXPECT_EQ(ztDeleteXt(c.type, &p), ZT_OK) << c.name;
    EXPECT_EQ(p.status, ZT_OK);
    EXPECT_EQ(orvex::LiveAllocationCount(), before) << c.name << ": the record itself is freed too";
  }
}

TEST(GeometryRecords, PatchModelWithoutFormsOrSubRecords) {
  long before = orvex::LiveAllocationCount();
  ztPatchModelD* p = static_cast<ztPatchModelD*>(ztNew(ZT_TYPE_PATCH_MODEL));
  p->patchMesh = Block<ztPatchMeshD>(1);     // no arrays
  p->bezierSet = Block<ztBezierPatchSetD>(1);  // no arrays
  EXPECT_EQ(ztDelete(ZT_TYPE_PATCH_MODEL, p), ZT_OK);
  EXPECT_EQ(orvex::LiveAllocationCount(), before);
}

}  // namespace
