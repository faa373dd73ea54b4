// convert.cpp - model conversion between geometry kinds. Every conversion goes through
// independent triangles: a mesh is first rewritten as independent triangles, which then
// become one mesh, or one mesh per group face placed in sibling model nodes. A strip is read
// like a mesh of its faces, and a strip is made from the positions of independent triangles
// in their stored order. Sources are
// validated before anything is allocated, and every record a step made but could not place
// is deleted again, so a failed conversion leaves the node as it was.
#include "geometry/geometry.h"

#include "core/model_kinds.h"
#include "core/hierarchy_walk.h"

#include <algorithm>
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
constexpr unsigned kNoVertex = 0xFFFFFFFFu;  // index-map entry of a vertex no face of the group uses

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
  if (r->faceCount > 0) r->faces = orvex::NewIndepFaces(r->faceCount, 1);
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
  for (int i = 0; i < r->faceCount; ++i) {
    ztIndepFaceD& face = r->faces[i];
    group->faces[i] = static_cast<unsigned>(i);
    for (int k = 0; k < 3; ++k) {
      const unsigned v = mesh->faces[3 * i + k];
      face.corners[k] = v;
      if (colours) {
        const ztC4UBD& c = mesh->colours[v];
        face.cornerColours[k] = ztC4FD{c.r / kByteScale, c.g / kByteScale, c.b / kByteScale, c.a / kByteScale};
      }
      if (texCoords) face.cornerTexCoords[k] = mesh->texCoords[v];
    }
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

// Per-vertex texture coordinates of faces (the entries of faceList, or every face when it
// is null; count of them): the average of the corners that carry coordinates, read through
// the index map (null: identity). setCounts is a zeroed work array of vertexCount counts.
void AverageTexCoords(const ztTrianglesIndepD* src, const unsigned* faceList, int count, const unsigned* map,
                      ztVector2D* out, unsigned* setCounts, int vertexCount) {
  for (int v = 0; v < vertexCount; ++v) out[v] = ztVector2D{0.0f, 0.0f};
  for (int i = 0; i < count; ++i) {
    const ztIndepFaceD& face = src->faces[faceList != nullptr ? faceList[i] : static_cast<unsigned>(i)];
    for (int k = 0; k < 3; ++k) {
      if (face.cornerTexCoords[k].x <= ZT_FACE_UNSET) continue;  // an unset corner adds nothing
      const unsigned v = map != nullptr ? map[face.corners[k]] : face.corners[k];
      out[v].x += face.cornerTexCoords[k].x;
      out[v].y += face.cornerTexCoords[k].y;
      setCounts[v] += 1;
    }
  }
  for (int v = 0; v < vertexCount; ++v) {
    if (setCounts[v] > 1) {
      out[v].x /= static_cast<float>(setCounts[v]);
      out[v].y /= static_cast<float>(setCounts[v]);
    }
  }
}

// Per-vertex colour bytes accumulated from every corner of the faces, as AverageTexCoords
// reads them; counts holds each vertex's corner count.
void AccumulateColours(const ztTrianglesIndepD* src, const unsigned* faceList, int count, const unsigned* map,
                       ztC4UBD* out, const unsigned* counts) {
  for (int i = 0; i < count; ++i) {
    const ztIndepFaceD& face = src->faces[faceList != nullptr ? faceList[i] : static_cast<unsigned>(i)];
    for (int k = 0; k < 3; ++k) {
      const unsigned v = map != nullptr ? map[face.corners[k]] : face.corners[k];
      AccumulateColour(&out[v], face.cornerColours[k], counts[v]);
    }
  }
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

// The single mesh of every face: positions copied, each face's corners as its indices, the
// per-vertex data the options ask for and the first group's material. counts: zeroed work
// array of one count per vertex.
ztTrianglesD* IndepToOneMesh(const ztTrianglesIndepD* src, unsigned options, ztConvertParamsD* p, unsigned* counts) {
  if (!NewResults(p, 1)) {
    p->status |= ZT_CONVERT_ERR_RESULTS;
    return nullptr;
  }
  ztTrianglesD* mesh = NewMesh(src, src->vertexCount, src->faceCount, p, ZT_CONVERT_ERR_MESH,
                               ZT_CONVERT_ERR_VERTICES, ZT_CONVERT_ERR_FACES);
  bool texFailed = false;
  const ztIndepFaceD* first = src->faceCount > 0 ? &src->faces[0] : nullptr;
  if (mesh != nullptr && !NewVertexData(mesh, options, first, &texFailed)) {
    p->status |= texFailed ? ZT_CONVERT_ERR_TEX_COORDS : ZT_CONVERT_ERR_COLOURS;
    ztDelete(ZT_TYPE_TRIANGLES, mesh);
    mesh = nullptr;
  }
  if (mesh == nullptr) {
    ClearResults(p);
    return nullptr;
  }
  if (src->vertexCount > 0) std::memcpy(mesh->vertices, src->vertices, sizeof(ztVector3D) * src->vertexCount);
  for (int i = 0; i < src->faceCount; ++i) {
    std::memcpy(mesh->faces + 3 * i, src->faces[i].corners, 3 * sizeof(unsigned));
  }
  if (mesh->texCoords != nullptr) {
    AverageTexCoords(src, nullptr, src->faceCount, nullptr, mesh->texCoords, counts, src->vertexCount);
  }
  if (mesh->colours != nullptr) {
    std::memset(counts, 0, sizeof(unsigned) * src->vertexCount);
    for (int i = 0; i < src->faceCount; ++i) {
      for (unsigned v : src->faces[i].corners) counts[v] += 1;
    }
    AccumulateColours(src, nullptr, src->faceCount, nullptr, mesh->colours, counts);
  }
  MeshNormals(mesh, options);
  p->results[0] = mesh;
  p->resultMaterials[0] = src->groups.first->material;
  return mesh;
}

// The mesh of one group face: only the vertices its faces use, numbered in their source
// order. map (one entry per source vertex, all kNoVertex) and used (room for every vertex)
// are work arrays; map is left all kNoVertex again. counts: one count per vertex.
ztTrianglesD* GroupToMesh(const ztTrianglesIndepD* src, const ztGroupFaceD* group, unsigned options,
                          ztConvertParamsD* p, unsigned* map, unsigned* used, unsigned* counts) {
  int usedCount = 0;
  for (unsigned j = 0; j < group->count; ++j) {
    for (unsigned v : src->faces[group->faces[j]].corners) {
      if (map[v] != kNoVertex) continue;
      map[v] = 0;
      used[usedCount++] = v;
    }
  }
  std::sort(used, used + usedCount);
  for (int n = 0; n < usedCount; ++n) map[used[n]] = static_cast<unsigned>(n);
  ztTrianglesD* mesh = NewMesh(src, usedCount, static_cast<int>(group->count), p, ZT_CONVERT_ERR_SPLIT_MESH,
                               ZT_CONVERT_ERR_SPLIT_ARRAYS, ZT_CONVERT_ERR_SPLIT_ARRAYS);
  bool texFailed = false;
  const ztIndepFaceD* first = group->count > 0 ? &src->faces[group->faces[0]] : nullptr;
  if (mesh != nullptr && !NewVertexData(mesh, options, first, &texFailed)) {
    p->status |= texFailed ? ZT_CONVERT_ERR_SPLIT_TEX_COORDS : ZT_CONVERT_ERR_SPLIT_ARRAYS;
    ztDelete(ZT_TYPE_TRIANGLES, mesh);
    mesh = nullptr;
  }
  if (mesh != nullptr) {
    for (int n = 0; n < usedCount; ++n) mesh->vertices[n] = src->vertices[used[n]];
    for (unsigned j = 0; j < group->count; ++j) {
      const unsigned* corners = src->faces[group->faces[j]].corners;
      for (int k = 0; k < 3; ++k) mesh->faces[3 * j + k] = map[corners[k]];
    }
    if (mesh->texCoords != nullptr) {
      std::memset(counts, 0, sizeof(unsigned) * usedCount);
      AverageTexCoords(src, group->faces, static_cast<int>(group->count), map, mesh->texCoords, counts, usedCount);
    }
    if (mesh->colours != nullptr) {
      std::memset(counts, 0, sizeof(unsigned) * usedCount);
      for (unsigned j = 0; j < group->count; ++j) {
        for (unsigned v : src->faces[group->faces[j]].corners) counts[map[v]] += 1;
      }
      AccumulateColours(src, group->faces, static_cast<int>(group->count), map, mesh->colours, counts);
    }
    MeshNormals(mesh, options);
  }
  for (int n = 0; n < usedCount; ++n) map[used[n]] = kNoVertex;
  return mesh;
}

// One mesh per group face, in list order, with the group's material; null, with every mesh
// made so far deleted, when one cannot be made. counts: one count per vertex.
ztTrianglesD* IndepToGroupMeshes(const ztTrianglesIndepD* src, unsigned options, ztConvertParamsD* p,
                                 unsigned* counts) {
  const int vertices = src->vertexCount;
  unsigned* used = NewArray<unsigned>(vertices > 0 ? vertices : 1);
  if (used == nullptr) {
    p->status |= ZT_CONVERT_ERR_SPLIT_POSITIONS;
    return nullptr;
  }
  unsigned* map = NewArray<unsigned>(vertices > 0 ? vertices : 1);
  if (map == nullptr) {
    ztFree(used);
    p->status |= ZT_CONVERT_ERR_SPLIT_INDEX_MAP;
    return nullptr;
  }
  for (int v = 0; v < vertices; ++v) map[v] = kNoVertex;
  ztTrianglesD* first = nullptr;
  if (!NewResults(p, src->groups.count)) {
    p->status |= ZT_CONVERT_ERR_SPLIT_RESULTS;
  } else {
    const ztGroupFaceD* group = src->groups.first;
    int made = 0;
    for (; made < src->groups.count; ++made, group = group->next) {
      ztTrianglesD* mesh = GroupToMesh(src, group, options, p, map, used, counts);
      if (mesh == nullptr) break;
      p->results[made] = mesh;
      p->resultMaterials[made] = group->material;
    }
    if (made == src->groups.count) {
      first = static_cast<ztTrianglesD*>(p->results[0]);
    } else {
      DeleteResultMeshes(p, made);
    }
  }
  ztFree(map);
  ztFree(used);
  return first;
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
  unsigned* counts = NewZeroedArray<unsigned>(src->vertexCount > 0 ? src->vertexCount : 1);
  if (counts == nullptr) {
    p->status |= ZT_CONVERT_ERR_VERTEX_COUNTS;
    return nullptr;
  }
  ztTrianglesD* mesh = split ? IndepToGroupMeshes(src, options, p, counts) : IndepToOneMesh(src, options, p, counts);
  ztFree(counts);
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
