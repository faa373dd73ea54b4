// Geometry records through the object model: defaults per type, empty arrays, and destructors
// that free everything a record owns (with buffer objects and no GL context current).
#include "core/core.h"
#include "geometry/geometry.h"
#include "support/leak_check.h"
#include "support/records.h"

#include <gtest/gtest.h>


namespace {

using orvex::test::Fresh;
using orvex::test::Params;

// Every test must give back what it allocated.
using GeometryRecords = orvex::test::LeakCheckedTest;

// Writes the normal-generation defaults every model record starts with.
template <class T>
void NormalDefaults(void* rec) {
  T* t = static_cast<T*>(rec);
  t->normalParams.scale = 1.0f;
  t->normalParams.smoothAngle = 60.0f;
}

const Fresh kTypes[] = {
    {"triangles", ZT_TYPE_TRIANGLES, sizeof(ztTrianglesD), NormalDefaults<ztTrianglesD>},
    {"independent triangles", ZT_TYPE_TRIANGLES_INDEP, sizeof(ztTrianglesIndepD), NormalDefaults<ztTrianglesIndepD>},
    {"strip", ZT_TYPE_TRIANGLE_STRIP, sizeof(ztTriangleStripD), NormalDefaults<ztTriangleStripD>},
    {"patch model", ZT_TYPE_PATCH_MODEL, sizeof(ztPatchModelD),
     [](void* rec) {
       NormalDefaults<ztPatchModelD>(rec);
       static_cast<ztPatchModelD*>(rec)->reserved = 2;
     }},
};

TEST_F(GeometryRecords, EveryRecordOfAnArrayStartsWithItsDefaults) {
  for (const Fresh& f : kTypes) orvex::test::ExpectArrayHasDefaults(f);
}

TEST_F(GeometryRecords, InitRestoresTheDefaults) {
  for (const Fresh& f : kTypes) orvex::test::ExpectInitRestoresDefaults(f);
}

TEST_F(GeometryRecords, NoRecordForCountBelowOne) {
  for (const Fresh& f : kTypes) orvex::test::ExpectNoRecordBelowCountOne(f);
}

TEST_F(GeometryRecords, DeletingNullDoesNothing) {
  for (const Fresh& f : kTypes) EXPECT_EQ(ztDelete(f.type, nullptr), ZT_OK) << f;
}

// ---- Destructors --------------------------------------------------------------------------

// A block from the library's allocator with n elements of T.
template <class T>
T* Block(int n) {
  return static_cast<T*>(ztCalloc(static_cast<unsigned>(n), sizeof(T)));
}

// A new mesh or strip with every per-vertex and per-face array for the counts.
template <class T>
T* WithArrays(int type, int vertexCount, int faceCount) {
  T* r = static_cast<T*>(ztNew(type));
  r->vertexCount = vertexCount;
  r->faceCount = faceCount;
  r->texCoords = Block<ztVector2D>(vertexCount);
  r->colours = Block<ztC4UBD>(vertexCount);
  r->vertexNormals = Block<ztVector3D>(vertexCount);
  r->vertices = Block<ztVector3D>(vertexCount);
  r->faces = Block<unsigned>(3 * faceCount);
  r->faceNormals = Block<ztVector3D>(faceCount);
  return r;
}

// A mesh with every array and every buffer name set.
ztTrianglesD* FilledMesh() {
  ztTrianglesD* m = WithArrays<ztTrianglesD>(ZT_TYPE_TRIANGLES, 3, 1);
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
ztTriangleStripD* FilledStrip() { return WithArrays<ztTriangleStripD>(ZT_TYPE_TRIANGLE_STRIP, 4, 2); }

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

TEST_F(GeometryRecords, DestructorFreesEverythingTheRecordOwns) {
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

TEST_F(GeometryRecords, DestructorIgnoresTheReleaseFlag) {
  for (const FillCase& c : kFilled) {
    long before = orvex::LiveAllocationCount();
    ztMemParamsD p = Params(1, 0, c.fill());
    EXPECT_EQ(ztDeleteXt(c.type, &p), ZT_OK) << c.name;
    EXPECT_EQ(p.status, ZT_OK);
    EXPECT_EQ(orvex::LiveAllocationCount(), before) << c.name << ": the record itself is freed too";
  }
}

TEST_F(GeometryRecords, PatchModelWithoutFormsOrSubRecords) {
  long before = orvex::LiveAllocationCount();
  ztPatchModelD* p = static_cast<ztPatchModelD*>(ztNew(ZT_TYPE_PATCH_MODEL));
  p->patchMesh = Block<ztPatchMeshD>(1);     // no arrays
  p->bezierSet = Block<ztBezierPatchSetD>(1);  // no arrays
  EXPECT_EQ(ztDelete(ZT_TYPE_PATCH_MODEL, p), ZT_OK);
  EXPECT_EQ(orvex::LiveAllocationCount(), before);
}

}  // namespace
