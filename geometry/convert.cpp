// convert.cpp - model conversion between geometry kinds. Every conversion goes through
// independent triangles: a mesh is first rewritten as independent triangles, which then
// become one mesh, or one mesh per group face placed in sibling model nodes. A strip is read
// like a mesh of its faces, and a strip is made from the positions of independent triangles
// in their stored order. Sources are
// validated before anything is allocated, and every record a step made but could not place
// is deleted again, so a failed conversion leaves the node as it was. A mesh gets one vertex
// per corner position and corner normal, found in one pass over the faces, so that it is
// lit as its independent triangles are and the conversion stays linear in the faces.
#include "geometry/geometry.h"

#include "core/model_kinds.h"
#include "core/hierarchy_walk.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace orvex {

// Conversion defaults: every option bit of the low half-word, no results, no status.
void InitConvertParams(ztConvertParamsD* p) {
  if (p == nullptr) return;
  p->reserved = ZT_CONVERT_DEFAULT_OPTIONS;
  p->options = ZT_CONVERT_DEFAULT_OPTIONS;
  p->resultCount = 0;
  p->results = nullptr;
  p->resultMaterials = nullptr;
  p->status = 0;
}

}  // namespace orvex

namespace {

using orvex::CornersBelow;
using orvex::FreeAndClear;
using orvex::NewArray;
using orvex::NewZeroedArray;

constexpr float kByteScale = 255.0f;      // byte colour channel to and from a fraction of 1
constexpr float kByteMax = 255.0f;        // largest byte channel value
constexpr unsigned kNoVertex = 0xFFFFFFFFu;  // no cluster: a position without a mesh vertex yet, a chain's end

// Frees the result arrays and empties them; the records they named are not touched.
void ClearResults(ztConvertParamsD* p) {
  FreeAndClear(p->results);
  FreeAndClear(p->resultMaterials);
  p->resultCount = 0;
}

// Deletes the first count result records (meshes) and clears the result arrays.
void DeleteResultMeshes(ztConvertParamsD* p, int count) {
  for (int i = 0; i < count && p->results != nullptr; ++i) ztDelete(ZT_TYPE_TRIANGLES, p->results[i]);
  ClearResults(p);
}

// Makes zeroed result arrays for count records; false, with nothing held, on failure.
bool NewResults(ztConvertParamsD* p, int count) {
  ClearResults(p);
  p->results = NewZeroedArray<void*>(count);
  p->resultMaterials = NewZeroedArray<ztMaterialD*>(count);
  if (p->results == nullptr || p->resultMaterials == nullptr) {
    ClearResults(p);
    return false;
  }
  p->resultCount = count;
  return true;
}

// True when a mesh's counts are not negative, its arrays exist for them and every face's
// corners name vertices.
bool MeshValid(const ztTrianglesD* mesh) {
  if (mesh == nullptr || mesh->vertexCount < 0 || mesh->faceCount < 0) return false;
  if (mesh->vertexCount > 0 && mesh->vertices == nullptr) return false;
  if (mesh->faceCount > 0 && mesh->faces == nullptr) return false;
  if (!orvex::ArrayFits(mesh->faceCount, 3 * sizeof(unsigned))) return false;
  for (int i = 0; i < mesh->faceCount; ++i) {
    if (!CornersBelow(mesh->faces + 3 * i, mesh->vertexCount)) return false;
  }
  return true;
}

// The options' normals of independent triangles: corner normals (face normals included)
// with the vertex-normal bit, else face normals with the face-normal bit.
void IndepNormals(ztTrianglesIndepD* r, unsigned options) {
  if ((options & ZT_CONVERT_VERTEX_NORMALS) != 0) {
    orvex::TrianglesIndepCornerNormals(r);
  } else if ((options & ZT_CONVERT_FACE_NORMALS) != 0) {
    orvex::TrianglesIndepFaceNormals(r);
  }
}

// The options' normals of a mesh: vertex normals with the vertex-normal bit, else face
// normals with the face-normal bit.
void MeshNormals(ztTrianglesD* mesh, unsigned options) {
  if ((options & ZT_CONVERT_VERTEX_NORMALS) != 0) {
    orvex::TrianglesVertexNormals(mesh);
  } else if ((options & ZT_CONVERT_FACE_NORMALS) != 0) {
    orvex::TrianglesFaceNormals(mesh);
  }
}

// Independent triangles with the mesh's positions and faces, one group face holding all
// faces, colours and texture coordinates per corner as the options ask; null for a damaged
// mesh or when any allocation fails (nothing is left behind).
ztTrianglesIndepD* MeshToIndep(const ztTrianglesD* mesh, unsigned options) {
  if (!MeshValid(mesh)) return nullptr;
  ztTrianglesIndepD* r = static_cast<ztTrianglesIndepD*>(ztNew(ZT_TYPE_TRIANGLES_INDEP));
  if (r == nullptr) return nullptr;
  r->vertexCount = mesh->vertexCount;
  r->faceCount = mesh->faceCount;
  orvex::CopyNormalParams(&r->normalParams, &mesh->normalParams);
  if (r->vertexCount > 0) r->vertices = NewArray<ztVector3D>(r->vertexCount);
  if (r->faceCount > 0) r->faces = orvex::NewIndepFaces(r->faceCount, 0);  // every field written below
  ztGroupFaceD* group = ztCreateGroupFace(r->faceCount);
  if (group != nullptr) ztAddGroupFace(&r->groups, group);
  if ((r->vertexCount > 0 && r->vertices == nullptr) || (r->faceCount > 0 && r->faces == nullptr) ||
      group == nullptr || group->count != static_cast<unsigned>(r->faceCount)) {
    ztDelete(ZT_TYPE_TRIANGLES_INDEP, r);
    return nullptr;
  }
  if (r->vertexCount > 0) std::memcpy(r->vertices, mesh->vertices, sizeof(ztVector3D) * r->vertexCount);
  const bool colours = (options & ZT_CONVERT_COLOURS) != 0 && mesh->colours != nullptr;
  const bool texCoords = (options & ZT_CONVERT_TEX_COORDS) != 0 && mesh->texCoords != nullptr;
  // Each face is made whole in a local record and written once: the face array is the
  // largest block of the conversion, and a second pass over it would cost its memory again.
  for (int i = 0; i < r->faceCount; ++i) {
    ztIndepFaceD face{};
    group->faces[i] = static_cast<unsigned>(i);
    for (int k = 0; k < 3; ++k) {
      const unsigned v = mesh->faces[3 * i + k];
      face.corners[k] = v;
      face.cornerColours[k].r = ZT_FACE_UNSET;
      face.cornerTexCoords[k].x = ZT_FACE_UNSET;
      if (colours) {
        const ztC4UBD& c = mesh->colours[v];
        face.cornerColours[k] = ztC4FD{c.r / kByteScale, c.g / kByteScale, c.b / kByteScale, c.a / kByteScale};
      }
      if (texCoords) face.cornerTexCoords[k] = mesh->texCoords[v];
    }
    r->faces[i] = face;
  }
  IndepNormals(r, options);
  return r;
}

// Independent triangles tessellated from a patch model's patch mesh: with either
// one-group option one group face holding every face and the model's normal parameters, then
// the options' normals. Null without a patch mesh, for a damaged one, or when an allocation
// fails (nothing is left behind).
ztTrianglesIndepD* PatchModelToIndep(const ztPatchModelD* patches, unsigned options) {
  if (patches == nullptr) return nullptr;
  ztTrianglesIndepD* r = orvex::TessellatePatchMesh(patches->patchMesh);
  if (r == nullptr) return nullptr;
  if ((options & (ZT_CONVERT_PATCH_ONE_GROUP | ZT_CONVERT_PATCH_ONE_GROUP_B)) != 0) {
    ztGroupFaceD* group = ztCreateGroupFace(r->faceCount);
    if (group == nullptr || group->count != static_cast<unsigned>(r->faceCount)) {
      orvex::DestroyGroupFace(group);
      ztDelete(ZT_TYPE_TRIANGLES_INDEP, r);
      return nullptr;
    }
    for (int i = 0; i < r->faceCount; ++i) group->faces[i] = static_cast<unsigned>(i);
    ztAddGroupFace(&r->groups, group);
    orvex::CopyNormalParams(&r->normalParams, &patches->normalParams);
  }
  IndepNormals(r, options);
  return r;
}

// Checks the group faces of a source before the mesh step allocates: positions and faces
// exist for the counts, every entry of every group names a face and every face a group names
// has its corners among the vertices (all faces for the single mesh). False when damaged.
bool IndepValid(const ztTrianglesIndepD* src, bool split) {
  if (src->vertexCount < 0 || src->faceCount < 0) return false;
  if (src->vertexCount > 0 && src->vertices == nullptr) return false;
  if (src->faceCount > 0 && src->faces == nullptr) return false;
  if (!split) {
    for (int i = 0; i < src->faceCount; ++i) {
      if (!CornersBelow(src->faces[i].corners, src->vertexCount)) return false;
    }
  }
  const ztGroupFaceD* group = src->groups.first;
  for (int g = 0; g < src->groups.count; ++g, group = group->next) {
    if (group == nullptr || (group->count > 0 && group->faces == nullptr)) return false;
    for (unsigned j = 0; j < group->count; ++j) {
      const unsigned f = group->faces[j];
      if (!orvex::IndexBelow(f, src->faceCount)) return false;
      if (split && !CornersBelow(src->faces[f].corners, src->vertexCount)) return false;
    }
  }
  return true;
}

// True when the face's first corner carries texture coordinates.
bool HasTexCoords(const ztIndepFaceD& face) { return face.cornerTexCoords[0].x > ZT_FACE_UNSET; }
// True when the face's first corner carries a colour.
bool HasColour(const ztIndepFaceD& face) { return face.cornerColours[0].r >= ZT_FACE_COLOUR_SET_MIN; }

// One colour channel after adding a corner's share: the integer part of
// byte + component x 255 / count, held within 0..255.
uint8_t AccumulateChannel(uint8_t byte, float component, unsigned count) {
  const float value = std::trunc(byte + component * kByteScale / static_cast<float>(count));
  if (!(value > 0.0f)) return 0;  // also a component that is not a number
  return static_cast<uint8_t>(value > kByteMax ? kByteMax : value);
}

// Adds one corner's colour to its vertex's bytes (count: the vertex's corners, 0 read as 1).
void AccumulateColour(ztC4UBD* byte, const ztC4FD& c, unsigned count) {
  if (count == 0) count = 1;
  byte->r = AccumulateChannel(byte->r, c.r, count);
  byte->g = AccumulateChannel(byte->g, c.g, count);
  byte->b = AccumulateChannel(byte->b, c.b, count);
  byte->a = AccumulateChannel(byte->a, c.a, count);
}

// The per-vertex arrays of a new mesh that the options and the first face ask for: texture
// coordinates, then colours; false when one cannot be allocated (texCoordsFailed tells which).
bool NewVertexData(ztTrianglesD* mesh, unsigned options, const ztIndepFaceD* first, bool* texCoordsFailed) {
  *texCoordsFailed = false;
  if (first == nullptr || mesh->vertexCount == 0) return true;
  if ((options & ZT_CONVERT_TEX_COORDS) != 0 && HasTexCoords(*first)) {
    mesh->texCoords = NewArray<ztVector2D>(mesh->vertexCount);
    if (mesh->texCoords == nullptr) {
      *texCoordsFailed = true;
      return false;
    }
  }
  if ((options & ZT_CONVERT_COLOURS) != 0 && HasColour(*first)) {
    mesh->colours = NewZeroedArray<ztC4UBD>(mesh->vertexCount);
    if (mesh->colours == nullptr) return false;
  }
  return true;
}

// A new mesh of vertexCount positions and faceCount faces with the source's normal
// parameters; status gets meshBit when the record fails, arraysBit when its positions fail
// and facesBit when its faces fail (null then, nothing held).
ztTrianglesD* NewMesh(const ztTrianglesIndepD* src, int vertexCount, int faceCount, ztConvertParamsD* p,
                      unsigned meshBit, unsigned arraysBit, unsigned facesBit) {
  ztTrianglesD* mesh = static_cast<ztTrianglesD*>(ztNew(ZT_TYPE_TRIANGLES));
  if (mesh == nullptr) {
    p->status |= meshBit;
    return nullptr;
  }
  mesh->vertexCount = vertexCount;
  mesh->faceCount = faceCount;
  orvex::CopyNormalParams(&mesh->normalParams, &src->normalParams);
  if (vertexCount > 0) mesh->vertices = NewArray<ztVector3D>(vertexCount);
  if (vertexCount > 0 && mesh->vertices == nullptr) {
    p->status |= arraysBit;
  } else {
    if (faceCount > 0) mesh->faces = NewArray<unsigned>(3LL * faceCount);
    if (faceCount == 0 || mesh->faces != nullptr) return mesh;
    p->status |= facesBit;
  }
  ztDelete(ZT_TYPE_TRIANGLES, mesh);
  return nullptr;
}

// ---- Vertices of the meshes ---------------------------------------------------------------
// A mesh vertex is a cluster: one source vertex with one corner normal. Corners at the same
// position whose normals agree share it; a corner whose normal differs (a hard edge: the
// source's smoothing kept the faces apart) gets a vertex of its own, so that the mesh lights as
// the independent triangles do. Without vertex normals every corner of a position agrees. The
// clusters of a position are chained from it, so finding a corner's cluster visits only the
// few normals of its own position: one pass over the faces, linear in their number.

// Corner normals within this of each other in every component are the same normal: the
// corners of one smooth position sum the same normals in different orders.
constexpr float kNormalTolerance = 1e-4f;

// True when two corner normals are the same normal.
bool NormalsAgree(const ztVector3D& a, const ztVector3D& b) {
  return std::fabs(a.x - b.x) <= kNormalTolerance && std::fabs(a.y - b.y) <= kNormalTolerance &&
         std::fabs(a.z - b.z) <= kNormalTolerance;
}

// The work arrays of the conversion to meshes, had before the first mesh is made. Per source
// vertex: head (its latest cluster; kNoVertex between meshes), clusters (its count of them;
// 0 between meshes), base (its first mesh vertex) and used (the vertices one mesh uses). Per
// cluster (at most three per face of the largest mesh): the position's previous cluster, the
// corner that made it (3 x face + k), its number at its position and then its mesh vertex, its
// corners, its corners with texture coordinates and their sum. Per corner of a mesh: its
// cluster.
struct MeshWork {
  unsigned* head = nullptr;
  unsigned* clusters = nullptr;
  unsigned* base = nullptr;
  unsigned* used = nullptr;
  unsigned* next = nullptr;
  unsigned* firstCorner = nullptr;
  unsigned* vertex = nullptr;
  unsigned* corners = nullptr;
  unsigned* texSet = nullptr;
  ztVector2D* texSum = nullptr;
  unsigned* cornerCluster = nullptr;
};

// Frees every work array.
void FreeMeshWork(MeshWork* w) {
  unsigned** arrays[] = {&w->head,   &w->clusters, &w->base,    &w->used,   &w->next,
                         &w->firstCorner, &w->vertex, &w->corners, &w->texSet, &w->cornerCluster};
  for (unsigned** a : arrays) FreeAndClear(*a);
  FreeAndClear(w->texSum);
}

// Makes the work arrays for vertexCount source vertices and meshes of at most maxFaces faces;
// false, with nothing held, when one cannot be had.
bool NewMeshWork(MeshWork* w, int vertexCount, long long maxFaces) {
  const long long v = vertexCount > 0 ? vertexCount : 1;
  const long long c = maxFaces > 0 ? 3 * maxFaces : 1;
  w->head = NewArray<unsigned>(v);
  w->clusters = NewZeroedArray<unsigned>(v);
  w->base = NewArray<unsigned>(v);
  w->used = NewArray<unsigned>(v);
  w->next = NewArray<unsigned>(c);
  w->firstCorner = NewArray<unsigned>(c);
  w->vertex = NewArray<unsigned>(c);
  w->corners = NewArray<unsigned>(c);
  w->texSet = NewArray<unsigned>(c);
  w->texSum = NewArray<ztVector2D>(c);
  w->cornerCluster = NewArray<unsigned>(c);
  const void* arrays[] = {w->head, w->clusters, w->base,    w->used,   w->next,  w->firstCorner,
                          w->vertex, w->corners, w->texSet, w->texSum, w->cornerCluster};
  for (const void* a : arrays) {
    if (a == nullptr) {
      FreeMeshWork(w);
      return false;
    }
  }
  for (long long i = 0; i < v; ++i) w->head[i] = kNoVertex;
  return true;
}

// The source's corner normal of a corner 3 x face + k.
const ztVector3D& CornerNormal(const ztTrianglesIndepD* src, unsigned corner) {
  return src->faces[corner / 3].cornerNormals[corner % 3];
}

// The source vertex of a corner 3 x face + k.
unsigned CornerVertex(const ztTrianglesIndepD* src, unsigned corner) {
  return src->faces[corner / 3].corners[corner % 3];
}

// What one mesh is made of: the faces (the entries of faceList, or every face when it is
// null; count of them), whether every source vertex gets a mesh vertex (the single mesh) or
// only those the faces use (a group's mesh), and what the options carry over.
struct MeshSource {
  const ztTrianglesIndepD* src;
  const unsigned* faceList;
  int count;
  bool everyVertex;
  bool byNormal;   // corners are told apart by their normals
  bool texCoords;  // texture coordinates are summed
};

// The face at position i of the mesh's faces.
const ztIndepFaceD& FaceAt(const MeshSource& m, int i) {
  return m.src->faces[m.faceList != nullptr ? m.faceList[i] : static_cast<unsigned>(i)];
}

// One pass over the faces: every corner finds or makes its cluster, counted, with its texture
// coordinates summed. Returns the number of clusters; usedCount gets the source vertices used.
unsigned GatherClusters(const MeshSource& m, MeshWork* w, int* usedCount) {
  unsigned total = 0;
  int used = 0;
  for (int i = 0; i < m.count; ++i) {
    const unsigned f = m.faceList != nullptr ? m.faceList[i] : static_cast<unsigned>(i);
    const ztIndepFaceD& face = m.src->faces[f];
    for (unsigned k = 0; k < 3; ++k) {
      const unsigned v = face.corners[k];
      unsigned c = w->head[v];
      if (c == kNoVertex && !m.everyVertex) w->used[used++] = v;
      while (m.byNormal && c != kNoVertex && !NormalsAgree(CornerNormal(m.src, w->firstCorner[c]), face.cornerNormals[k])) {
        c = w->next[c];
      }
      if (c == kNoVertex) {
        c = total++;
        w->next[c] = w->head[v];
        w->head[v] = c;
        w->firstCorner[c] = 3 * f + k;
        w->vertex[c] = w->clusters[v]++;
        w->corners[c] = 0;
        w->texSet[c] = 0;
        w->texSum[c] = ztVector2D{0.0f, 0.0f};
      }
      w->cornerCluster[3 * i + static_cast<int>(k)] = c;
      w->corners[c] += 1;
      if (m.texCoords && face.cornerTexCoords[k].x > ZT_FACE_UNSET) {  // an unset corner adds nothing
        w->texSum[c].x += face.cornerTexCoords[k].x;
        w->texSum[c].y += face.cornerTexCoords[k].y;
        w->texSet[c] += 1;
      }
    }
  }
  *usedCount = used;
  return total;
}

// The source vertices of the mesh in source order: every vertex (the single mesh) or the used
// ones, sorted. Gives each its first mesh vertex (a position used by no face still gets one in
// the single mesh); returns the mesh's vertex count, -1 when it is beyond an int.
long long NumberVertices(const MeshSource& m, MeshWork* w, const unsigned** order, int* orderCount, int usedCount) {
  if (m.everyVertex) {
    for (int v = 0; v < m.src->vertexCount; ++v) w->used[v] = static_cast<unsigned>(v);
    usedCount = m.src->vertexCount;
  } else {
    std::sort(w->used, w->used + usedCount);
  }
  *order = w->used;
  *orderCount = usedCount;
  long long total = 0;
  for (int n = 0; n < usedCount; ++n) {
    const unsigned v = w->used[n];
    w->base[v] = static_cast<unsigned>(total);
    total += w->clusters[v] > 0 ? w->clusters[v] : 1;
    if (total > INT_MAX) return -1;
  }
  return total;
}

// Fills the mesh from the clusters: positions, faces, texture coordinates (the mean of the
// corners that carry them), colours (every corner's share) and, told apart by normals, each
// vertex's corner normal.
void FillMesh(const MeshSource& m, MeshWork* w, unsigned clusterCount, const unsigned* order, int orderCount,
              ztTrianglesD* mesh) {
  for (int n = 0; n < orderCount; ++n) {
    const unsigned v = order[n];
    const unsigned vertices = w->clusters[v] > 0 ? w->clusters[v] : 1;
    for (unsigned j = 0; j < vertices; ++j) mesh->vertices[w->base[v] + j] = m.src->vertices[v];
  }
  for (unsigned c = 0; c < clusterCount; ++c) w->vertex[c] += w->base[CornerVertex(m.src, w->firstCorner[c])];
  for (int i = 0; i < 3 * m.count; ++i) mesh->faces[i] = w->vertex[w->cornerCluster[i]];
  if (mesh->texCoords != nullptr) {
    for (int v = 0; v < mesh->vertexCount; ++v) mesh->texCoords[v] = ztVector2D{0.0f, 0.0f};
    for (unsigned c = 0; c < clusterCount; ++c) {
      ztVector2D t = w->texSum[c];
      if (w->texSet[c] > 1) t = ztVector2D{t.x / static_cast<float>(w->texSet[c]), t.y / static_cast<float>(w->texSet[c])};
      mesh->texCoords[w->vertex[c]] = t;
    }
  }
  if (mesh->colours != nullptr) {
    for (int i = 0; i < m.count; ++i) {
      const ztIndepFaceD& face = FaceAt(m, i);
      for (int k = 0; k < 3; ++k) {
        const unsigned c = w->cornerCluster[3 * i + k];
        AccumulateColour(&mesh->colours[w->vertex[c]], face.cornerColours[k], w->corners[c]);
      }
    }
  }
}

// Gives the mesh the normals the options ask for. Told apart by normals, each vertex takes its
// corners' normal and the faces get theirs; a source whose corners have no normals yet (a zero
// one) gets vertex normals averaged over the mesh instead.
void GiveNormals(const MeshSource& m, const MeshWork& w, unsigned clusterCount, ztTrianglesD* mesh,
                 unsigned options) {
  if (!m.byNormal) {
    MeshNormals(mesh, options);
    return;
  }
  bool complete = true;
  for (unsigned c = 0; c < clusterCount && complete; ++c) {
    const ztVector3D& n = CornerNormal(m.src, w.firstCorner[c]);
    complete = n.x != 0.0f || n.y != 0.0f || n.z != 0.0f;
  }
  if (!complete) {
    orvex::TrianglesVertexNormals(mesh);
    return;
  }
  orvex::TrianglesFaceNormals(mesh);
  if ((mesh->faceNormals == nullptr && mesh->faceCount > 0) || mesh->vertexCount == 0) return;  // failed, or empty
  mesh->vertexNormals = NewZeroedArray<ztVector3D>(mesh->vertexCount);
  if (mesh->vertexNormals == nullptr) return;
  for (unsigned c = 0; c < clusterCount; ++c) mesh->vertexNormals[w.vertex[c]] = CornerNormal(m.src, w.firstCorner[c]);
}

// Empties the work arrays' per-vertex state for the next mesh.
void ResetVertices(MeshWork* w, const unsigned* order, int orderCount) {
  for (int n = 0; n < orderCount; ++n) {
    w->head[order[n]] = kNoVertex;
    w->clusters[order[n]] = 0;
  }
}

// One mesh of the faces: clusters gathered, vertices numbered, the mesh made and filled. Null
// when the mesh or one of its arrays cannot be made (status gets the bits: meshBit for the
// record, arraysBit for positions and faces, texBit for texture coordinates, colourBit for
// colours).
ztTrianglesD* FacesToMesh(const MeshSource& m, unsigned options, MeshWork* w, ztConvertParamsD* p, unsigned meshBit,
                          unsigned arraysBit, unsigned texBit, unsigned colourBit) {
  int usedCount = 0;
  const unsigned clusterCount = GatherClusters(m, w, &usedCount);
  const unsigned* order = nullptr;
  int orderCount = 0;
  const long long vertexCount = NumberVertices(m, w, &order, &orderCount, usedCount);
  ztTrianglesD* mesh = nullptr;
  if (vertexCount < 0) {
    p->status |= arraysBit;
  } else {
    mesh = NewMesh(m.src, static_cast<int>(vertexCount), m.count, p, meshBit, arraysBit, arraysBit);
  }
  bool texFailed = false;
  const ztIndepFaceD* first = m.count > 0 ? &FaceAt(m, 0) : nullptr;
  if (mesh != nullptr && !NewVertexData(mesh, options, first, &texFailed)) {
    p->status |= texFailed ? texBit : colourBit;
    ztDelete(ZT_TYPE_TRIANGLES, mesh);
    mesh = nullptr;
  }
  if (mesh != nullptr) {
    FillMesh(m, w, clusterCount, order, orderCount, mesh);
    GiveNormals(m, *w, clusterCount, mesh, options);
  }
  ResetVertices(w, order, orderCount);
  return mesh;
}

// What a mesh of the source carries over: texture coordinates when asked and the faces carry
// them (the first face tells), corners told apart by normals when vertex normals are asked.
MeshSource SourceFor(const ztTrianglesIndepD* src, const unsigned* faceList, int count, bool everyVertex,
                     unsigned options) {
  MeshSource m{src, faceList, count, everyVertex, (options & ZT_CONVERT_VERTEX_NORMALS) != 0, false};
  m.texCoords = (options & ZT_CONVERT_TEX_COORDS) != 0 && count > 0 && HasTexCoords(FaceAt(m, 0));
  return m;
}

// The single mesh of every face, with every source position and the first group's material.
ztTrianglesD* IndepToOneMesh(const ztTrianglesIndepD* src, unsigned options, ztConvertParamsD* p, MeshWork* w) {
  if (!NewResults(p, 1)) {
    p->status |= ZT_CONVERT_ERR_RESULTS;
    return nullptr;
  }
  const MeshSource m = SourceFor(src, nullptr, src->faceCount, true, options);
  ztTrianglesD* mesh = FacesToMesh(m, options, w, p, ZT_CONVERT_ERR_MESH, ZT_CONVERT_ERR_VERTICES,
                                   ZT_CONVERT_ERR_TEX_COORDS, ZT_CONVERT_ERR_COLOURS);
  if (mesh == nullptr) {
    ClearResults(p);
    return nullptr;
  }
  p->results[0] = mesh;
  p->resultMaterials[0] = src->groups.first->material;
  return mesh;
}

// One mesh per group face, in list order, with the group's material and only the vertices its
// faces use, in their source order; null, with every mesh made so far deleted, when one cannot
// be made.
ztTrianglesD* IndepToGroupMeshes(const ztTrianglesIndepD* src, unsigned options, ztConvertParamsD* p, MeshWork* w) {
  if (!NewResults(p, src->groups.count)) {
    p->status |= ZT_CONVERT_ERR_SPLIT_RESULTS;
    return nullptr;
  }
  const ztGroupFaceD* group = src->groups.first;
  int made = 0;
  for (; made < src->groups.count; ++made, group = group->next) {
    const MeshSource m = SourceFor(src, group->faces, static_cast<int>(group->count), false, options);
    ztTrianglesD* mesh = FacesToMesh(m, options, w, p, ZT_CONVERT_ERR_SPLIT_MESH, ZT_CONVERT_ERR_SPLIT_ARRAYS,
                                     ZT_CONVERT_ERR_SPLIT_TEX_COORDS, ZT_CONVERT_ERR_SPLIT_ARRAYS);
    if (mesh == nullptr) break;
    p->results[made] = mesh;
    p->resultMaterials[made] = group->material;
  }
  if (made == src->groups.count) return static_cast<ztTrianglesD*>(p->results[0]);
  DeleteResultMeshes(p, made);
  return nullptr;
}

// The most faces one mesh of the conversion holds: every face, or the largest group.
long long LargestMesh(const ztTrianglesIndepD* src, bool split) {
  if (!split) return src->faceCount;
  long long largest = 0;
  const ztGroupFaceD* group = src->groups.first;
  for (int g = 0; g < src->groups.count; ++g, group = group->next) {
    if (group->count > largest) largest = group->count;
  }
  return largest;
}

// Independent triangles to one mesh, or one mesh per group face with the split option; the
// first mesh, or null with the cause in status. A damaged source is refused before anything
// is allocated.
ztTrianglesD* IndepToMesh(const ztTrianglesIndepD* src, unsigned options, ztConvertParamsD* p) {
  if (src->groups.count <= 0 || src->groups.first == nullptr) {
    p->status |= ZT_CONVERT_ERR_NO_GROUPS;
    return nullptr;
  }
  const bool split = (options & ZT_CONVERT_SPLIT_BY_GROUP) != 0;
  if (!IndepValid(src, split)) {
    p->status |= split ? ZT_CONVERT_ERR_SPLIT_INVALID : ZT_CONVERT_ERR_INVALID;
    return nullptr;
  }
  MeshWork w;
  if (!NewMeshWork(&w, src->vertexCount, LargestMesh(src, split))) {
    p->status |= split ? ZT_CONVERT_ERR_SPLIT_INDEX_MAP : ZT_CONVERT_ERR_VERTEX_COUNTS;
    return nullptr;
  }
  ztTrianglesD* mesh = split ? IndepToGroupMeshes(src, options, p, &w) : IndepToOneMesh(src, options, p, &w);
  FreeMeshWork(&w);
  return mesh;
}

// ---- Triangle strips ----------------------------------------------------------------------

// A mesh record that names the strip's arrays and counts, so that the mesh step reads the
// strip; it owns nothing and is never released.
ztTrianglesD MeshViewOf(const ztTriangleStripD* strip) {
  ztTrianglesD view{};
  view.vertexCount = strip->vertexCount;
  view.faceCount = strip->faceCount;
  view.texCoords = strip->texCoords;
  view.colours = strip->colours;
  view.vertexNormals = strip->vertexNormals;
  view.vertices = strip->vertices;
  view.faces = strip->faces;
  view.faceNormals = strip->faceNormals;
  view.normalParams = strip->normalParams;
  return view;
}

// Independent triangles of a strip: its faces rebuilt in place first, then as from a mesh
// whose faces are the strip's in its draw order (odd faces with their first two corners
// swapped, so that every triangle keeps the winding GL gives the strip), with colours and
// texture coordinates carried whenever the strip has them. Null when the faces cannot be
// rebuilt or the strip is damaged (a shorter strip keeps faces that must still name its
// vertices).
ztTrianglesIndepD* StripToIndep(ztTriangleStripD* strip, unsigned options) {
  if (strip == nullptr) return nullptr;
  orvex::TriangleStripBuildFaces(strip);
  if (strip->vertexCount >= 3 && strip->faces == nullptr) return nullptr;  // faces not had
  ztTrianglesD view = MeshViewOf(strip);
  unsigned* oriented = nullptr;
  if (strip->vertexCount >= 3) {
    oriented = NewArray<unsigned>(3LL * strip->faceCount);
    if (oriented == nullptr) return nullptr;
    for (int i = 0; i < strip->faceCount; ++i) orvex::StripFaceInDrawOrder(i, &oriented[3 * static_cast<size_t>(i)]);
    view.faces = oriented;
  }
  ztTrianglesIndepD* r = MeshToIndep(&view, options | ZT_CONVERT_COLOURS | ZT_CONVERT_TEX_COORDS);
  ztFree(oriented);
  return r;
}

// A strip of the source's positions in their stored order (faces, groups, colours and
// texture coordinates are not used), its faces built and the options' normals; the one
// result, with no material. Null, with nothing held, for a damaged source or when the strip,
// its positions or its faces cannot be allocated.
ztTriangleStripD* IndepToStrip(const ztTrianglesIndepD* src, unsigned options, ztConvertParamsD* p) {
  if (src->vertexCount < 0 || (src->vertexCount > 0 && src->vertices == nullptr)) return nullptr;
  ztTriangleStripD* strip = static_cast<ztTriangleStripD*>(ztNew(ZT_TYPE_TRIANGLE_STRIP));
  if (strip == nullptr) return nullptr;
  orvex::CopyNormalParams(&strip->normalParams, &src->normalParams);
  strip->vertexCount = src->vertexCount;
  if (strip->vertexCount > 0) strip->vertices = NewArray<ztVector3D>(strip->vertexCount);
  if (strip->vertices != nullptr) {
    std::memcpy(strip->vertices, src->vertices, sizeof(ztVector3D) * strip->vertexCount);
    orvex::TriangleStripBuildFaces(strip);
  }
  const bool facesHad = strip->vertexCount < 3 || strip->faces != nullptr;
  if ((strip->vertexCount > 0 && strip->vertices == nullptr) || !facesHad || !NewResults(p, 1)) {
    ztDelete(ZT_TYPE_TRIANGLE_STRIP, strip);
    return nullptr;
  }
  if ((options & ZT_CONVERT_VERTEX_NORMALS) != 0) {
    orvex::TriangleStripVertexNormals(strip);
  } else if ((options & ZT_CONVERT_FACE_NORMALS) != 0) {
    orvex::TriangleStripFaceNormals(strip);
  }
  p->results[0] = strip;
  return strip;
}

// Replaces a model's content with a mesh and marks its buffers for a fresh upload; the
// material becomes the model's when it is not null.
void PlaceMesh(ztModelNodeD* model, ztTrianglesD* mesh, ztMaterialD* material) {
  orvex::AttachModelContent(model, mesh, ZT_MODEL_TRIANGLES);
  model->body.buffersStale = 1;
  if (material != nullptr) model->body.material = material;
}

// Replaces a model's content with the one result of a conversion to targetKind (a mesh or a
// strip); the material becomes the model's when it is not null.
void PlaceResult(ztModelNodeD* model, unsigned targetKind, void* result, ztMaterialD* material) {
  if (targetKind == ZT_MODEL_TRIANGLE_STRIP) {
    orvex::AttachModelContent(model, result, ZT_MODEL_TRIANGLE_STRIP);
    if (material != nullptr) model->body.material = material;
    return;
  }
  PlaceMesh(model, static_cast<ztTrianglesD*>(result), material);
}

// A new model node placed like model: its own copy of the transform and the same visible,
// draw and animate flags. Null, with nothing held, when it cannot be made.
ztModelNodeD* NewSibling(const ztModelNodeD* model) {
  ztModelNodeD* sibling = static_cast<ztModelNodeD*>(ztNew(ZT_TYPE_MODEL_NODE));
  if (sibling == nullptr) return nullptr;
  if (model->body.transform != nullptr) {
    sibling->body.transform = static_cast<ztTransformD*>(ztNew(ZT_TYPE_TRANSFORM));
    if (sibling->body.transform == nullptr) {
      ztDelete(ZT_TYPE_MODEL_NODE, sibling);
      return nullptr;
    }
    *sibling->body.transform = *model->body.transform;
  }
  sibling->body.visible = model->body.visible;
  sibling->body.drawFlagA = model->body.drawFlagA;
  sibling->body.drawFlagB = model->body.drawFlagB;
  sibling->body.animate = model->body.animate;
  return sibling;
}

// Places results 1 and later in new sibling model nodes under the model's parent and result
// 0 in the model itself. The siblings are made first: when one cannot be made, every result
// is deleted, the model keeps its geometry and -120 is reported.
void PlaceSplit(ztModelNodeD* model, ztConvertParamsD* p) {
  const int count = p->resultCount;
  ztModelNodeD** siblings = NewZeroedArray<ztModelNodeD*>(count);
  bool made = siblings != nullptr;
  for (int i = 1; made && i < count; ++i) {
    siblings[i] = NewSibling(model);
    made = siblings[i] != nullptr;
  }
  if (!made) {
    for (int i = 1; siblings != nullptr && i < count; ++i) ztDelete(ZT_TYPE_MODEL_NODE, siblings[i]);
    ztFree(siblings);
    DeleteResultMeshes(p, count);
    ztReturnError(ZT_ERR_ALLOC);
    return;
  }
  ztMaterialD* const material = model->body.material;
  ztObjectNodeD* const parent = model->parentObject;
  orvex::ReleaseModelContent(model->modelKind, model->content);
  for (int i = 0; i < count; ++i) {
    ztModelNodeD* target = i == 0 ? model : siblings[i];
    ztTrianglesD* mesh = static_cast<ztTrianglesD*>(p->results[i]);
    ztMaterialD* chosen = p->resultMaterials[i] != nullptr ? p->resultMaterials[i] : material;
    PlaceMesh(target, mesh, chosen);
    if (i == 0) continue;
    ztEngineD* engine = orvex::CurrentEngine();
    if (engine != nullptr) ztAddResource(engine->database, target);
    if (ztLinkNodes(parent, target) != ZT_OK) {
      if (target->slot >= 0 && engine != nullptr) {
        ztSubResource(engine->database, target);
      } else {
        ztDelete(ZT_TYPE_MODEL_NODE, target);
      }
      ztReturnError(ZT_ERR_ALLOC);
    }
  }
  ztFree(siblings);
}

// Converts one model node with parameters that are never null (see ztConvertModelNode).
void ConvertModel(ztModelNodeD* model, unsigned targetKind, ztConvertParamsD* p) {
  const int kind = model->modelKind;
  ztTrianglesIndepD* intermediate = nullptr;
  if (kind == ZT_MODEL_TRIANGLES_INDEP) {
    intermediate = static_cast<ztTrianglesIndepD*>(model->content);
  } else if (kind == ZT_MODEL_TRIANGLES) {
    intermediate = MeshToIndep(static_cast<const ztTrianglesD*>(model->content), p->options);
  } else if (kind == ZT_MODEL_TRIANGLE_STRIP) {
    intermediate = StripToIndep(static_cast<ztTriangleStripD*>(model->content), p->options);
  } else if (kind == ZT_MODEL_PATCH) {
    intermediate = PatchModelToIndep(static_cast<const ztPatchModelD*>(model->content), p->options);
  }
  if (intermediate == nullptr) {
    ztReturnError(ZT_ERR_NOT_CREATED);
    return;
  }
  if (targetKind == ZT_MODEL_TRIANGLES_INDEP) {
    orvex::ReleaseModelContent(kind, model->content);
    ztAddTrianglesIndepToModel(&model->body, intermediate);
    return;
  }
  void* first = nullptr;
  if (targetKind == ZT_MODEL_TRIANGLES) first = IndepToMesh(intermediate, p->options, p);
  if (targetKind == ZT_MODEL_TRIANGLE_STRIP) first = IndepToStrip(intermediate, p->options, p);
  if (kind != ZT_MODEL_TRIANGLES_INDEP) ztDelete(ZT_TYPE_TRIANGLES_INDEP, intermediate);
  if (first == nullptr) {
    ztReturnError(ZT_ERR_NOT_CREATED);
    return;
  }
  if (p->resultCount == 1) {
    orvex::ReleaseModelContent(kind, model->content);
    PlaceResult(model, targetKind, first, p->resultMaterials[0]);
    return;
  }
  if (model->parentObject == nullptr) {
    DeleteResultMeshes(p, p->resultCount);  // the node stays as it was
    return;
  }
  PlaceSplit(model, p);
}

// Converts every model under a world, scene or object node in the hierarchy's one order:
// child objects before their parent's models, every list over the count it had before, so
// the siblings a split appends (already of the target kind) are not visited.
template <class Node>
void ConvertModels(Node* node, unsigned targetKind, unsigned skipMask, ztConvertParamsD* params) {
  if (node == nullptr) return;
  orvex::HierarchyWalk walk;
  walk.Models(node, [&](ztModelNodeD* model) { ztConvertModelNode(model, targetKind, skipMask, params); });
}

}  // namespace

// ---- Exported functions -------------------------------------------------------------------

// Rewrites one model node's geometry as the target kind; the results are cleared on every
// exit, the status keeps what failed.
ZT_API void ztConvertModelNode(ztModelNodeD* model, unsigned targetKind, unsigned skipMask, ztConvertParamsD* params) {
  if (model == nullptr || (skipMask & static_cast<unsigned>(model->modelKind)) != 0) return;
  ztConvertParamsD local;
  orvex::InitConvertParams(&local);
  ztConvertParamsD* p = params != nullptr ? params : &local;
  if (static_cast<unsigned>(model->modelKind) != targetKind) ConvertModel(model, targetKind, p);
  ClearResults(p);
}

// Converts every model under an object node, child objects first.
ZT_API void ztConvertObjectNode(ztObjectNodeD* object, unsigned targetKind, unsigned skipMask, ztConvertParamsD* params) {
  ConvertModels(object, targetKind, skipMask, params);
}

// Converts every object node of a scene in list order.
ZT_API void ztConvertSceneNode(ztSceneNodeD* scene, unsigned targetKind, unsigned skipMask, ztConvertParamsD* params) {
  ConvertModels(scene, targetKind, skipMask, params);
}

// Converts every scene node of a world in list order.
ZT_API void ztConvertWorld(ztWorldD* world, unsigned targetKind, unsigned skipMask, ztConvertParamsD* params) {
  ConvertModels(world, targetKind, skipMask, params);
}
