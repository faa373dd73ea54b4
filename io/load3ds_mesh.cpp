// load3ds_mesh.cpp - the object loop of the 3DS loader: one model node per mesh object, named
// after the object, with an independent-triangle mesh built from the vertex, face,
// texture-coordinate and face-material lists (each array read with one stream read into a
// block that grows geometrically and is trimmed when the mesh is finished), then cleaned of
// faces that name missing vertices and given a group face over every face when it has none.
// Relies on the chunk reader, the material names of the load and the geometry records.
#include "io/load3ds_internal.h"

#include "core/core.h"
#include "core/list.h"
#include "geometry/geometry.h"

#include <climits>
#include <cstring>

static_assert(sizeof(ztVector3D) == 12 && sizeof(ztVector2D) == 8,
              "vertex and texture-coordinate records match their stored forms");

namespace orvex::load3ds {
namespace {

// Bytes of the stored forms of the arrays.
constexpr int kStoredVertexBytes = 12;   // x, y, z floats
constexpr int kStoredTexCoordBytes = 8;  // u, v floats
constexpr int kStoredFaceBytes = 8;      // a, b, c and the edge flags, 16 bits each
constexpr int kStoredIndexBytes = 2;     // a face-material entry

// A face as a new face holds it: zero, with no colours and no texture coordinates.
ztIndepFaceD NewFace() {
  ztIndepFaceD f;
  std::memset(&f, 0, sizeof f);
  for (int k = 0; k < 3; ++k) {
    f.cornerColours[k].r = ZT_FACE_UNSET;
    f.cornerTexCoords[k].x = ZT_FACE_UNSET;
  }
  return f;
}

// What the object loop builds: the current model node and its mesh, and the loop's
// texture-coordinate list.
struct MeshBuild {
  ztModelNodeD* model;     // the current model node, or null
  ztTrianglesIndepD* mesh; // its mesh (owned by the model), or null
  bool linked;             // the model hangs under the parent already
  int vertexBase;          // first vertex of the latest vertex list
  int faceBase;            // first face of the latest face list
  bool damagedFaces;       // a face read named a vertex beyond the count of its time
  int vertexCapacity;      // vertices the mesh's position block holds
  int faceCapacity;        // faces the mesh's face block holds
  ztVector2D* texCoords;   // the loop's texture-coordinate list, or null
  int texCoordCount;       // pairs in it
};

// Releases the loop's texture-coordinate list.
void ReleaseTexCoords(MeshBuild* b) {
  orvex::FreeAndClear(b->texCoords);
  b->texCoordCount = 0;
}

// Makes room in an array of count elements (capacity allocated) for more: at least doubled
// when it grows, so that appending many small lists stays linear. False when the block cannot
// be made (the old one is kept then).
bool MakeRoom(void** array, int count, int* capacity, int more, size_t elementBytes) {
  const long long needed = static_cast<long long>(count) + more;
  if (needed <= *capacity && *array != nullptr) return true;
  if (!orvex::ArrayFits(needed, elementBytes)) return false;
  long long grownCapacity = static_cast<long long>(*capacity) * 2;
  if (grownCapacity < needed || !orvex::ArrayFits(grownCapacity, elementBytes)) grownCapacity = needed;
  void* grown = orvex::Reallocate(*array, static_cast<size_t>(*capacity) * elementBytes,
                                  static_cast<size_t>(grownCapacity) * elementBytes);
  if (grown == nullptr) return false;
  *array = grown;
  *capacity = static_cast<int>(grownCapacity);
  return true;
}

// Gives an array's unused tail back (a failed trim keeps the larger block).
void TrimArray(void** array, int count, int* capacity, size_t elementBytes) {
  if (*array == nullptr || count <= 0 || count >= *capacity) return;
  void* trimmed = orvex::Reallocate(*array, static_cast<size_t>(*capacity) * elementBytes,
                                    static_cast<size_t>(count) * elementBytes);
  if (trimmed == nullptr) return;
  *array = trimmed;
  *capacity = count;
}

// 0x4110: the vertex list, appended to the mesh's positions with one read.
void ReadVertexList(Loader* l, MeshBuild* b) {
  const int64_t start = ChunkStart(l);
  int n = 0;
  if (!ReadCount(l, start, kStoredVertexBytes, &n) || n == 0) return;
  ztTrianglesIndepD* mesh = b->mesh;
  const int old = orvex::CountOrZero(mesh->vertexCount);
  void* block = mesh->vertices;
  if (!MakeRoom(&block, old, &b->vertexCapacity, n, sizeof(ztVector3D))) {
    SeekBy(l, static_cast<int64_t>(n) * kStoredVertexBytes);
    return;
  }
  mesh->vertices = static_cast<ztVector3D*>(block);
  if (!ReadBytes(l, mesh->vertices + old, n * kStoredVertexBytes)) n = 0;
  mesh->vertexCount = old + n;
  b->vertexBase = old;
  l->totalVertices += n;
}

// 0x4140: the loop's texture-coordinate list, replacing an earlier one, with one read.
void ReadTexCoordList(Loader* l, MeshBuild* b) {
  ReleaseTexCoords(b);
  const int64_t start = ChunkStart(l);
  int n = 0;
  if (!ReadCount(l, start, kStoredTexCoordBytes, &n) || n == 0) return;
  b->texCoords = orvex::NewArray<ztVector2D>(n);
  if (b->texCoords == nullptr) {
    SeekBy(l, static_cast<int64_t>(n) * kStoredTexCoordBytes);
    return;
  }
  if (!ReadBytes(l, b->texCoords, n * kStoredTexCoordBytes)) {
    ReleaseTexCoords(b);
    return;
  }
  b->texCoordCount = n;
}

// The next n bytes of the stream: where they lie in a memory stream's block (no copy), else
// read into place (a block of the caller's with room for n bytes). Null when the stream holds
// fewer.
const uint8_t* TakeBytes(Loader* l, uint8_t* place, int n) {
  if (l->memoryStream) {
    if (const uint8_t* at = orvex::StreamView(l->stream, n)) return at;
  }
  return ReadBytes(l, place, n) ? place : nullptr;
}

// Builds n faces in place from their stored forms, taken from a memory stream where they lie,
// else read with one stream read into the tail of the faces' own block: face i is written only
// after stored face i was taken, and never reaches stored face i + 1. Corner indices get
// vertexBase added; the texture coordinates of the corners come from the list when all three
// have a pair. Notes in the build when a corner lies beyond the vertices read so far (vertex
// lists only grow, so the others stay sound). False when the read fails.
bool ReadFacesInPlace(Loader* l, ztIndepFaceD* faces, int n, unsigned vertexBase, MeshBuild* b) {
  uint8_t* block = reinterpret_cast<uint8_t*>(faces);
  uint8_t* tail = block + static_cast<size_t>(n) * (sizeof(ztIndepFaceD) - kStoredFaceBytes);
  const uint8_t* stored = TakeBytes(l, tail, n * kStoredFaceBytes);
  if (stored == nullptr) return false;
  const ztIndepFaceD fresh = NewFace();
  const unsigned pairs = static_cast<unsigned>(b->texCoordCount);
  const unsigned vertices = static_cast<unsigned>(orvex::CountOrZero(b->mesh->vertexCount));
  bool damaged = false;
  for (int i = 0; i < n; ++i) {
    uint16_t abc[3];
    std::memcpy(abc, stored + static_cast<size_t>(i) * kStoredFaceBytes, sizeof abc);
    ztIndepFaceD* f = faces + i;
    *f = fresh;
    for (int k = 0; k < 3; ++k) {
      f->corners[k] = vertexBase + abc[k];
      damaged |= f->corners[k] >= vertices;
    }
    if (b->texCoords != nullptr && abc[0] < pairs && abc[1] < pairs && abc[2] < pairs) {
      for (int k = 0; k < 3; ++k) f->cornerTexCoords[k] = b->texCoords[abc[k]];
    }
  }
  b->damagedFaces |= damaged;
  return true;
}

// 0x4120: the face list, appended to the mesh's faces; then the texture-coordinate list is
// released and the model node is linked under the parent (once).
void ReadFaceList(Loader* l, MeshBuild* b) {
  const int64_t start = ChunkStart(l);
  int n = 0;
  if (ReadCount(l, start, kStoredFaceBytes, &n) && n > 0) {
    ztTrianglesIndepD* mesh = b->mesh;
    const int old = orvex::CountOrZero(mesh->faceCount);
    void* block = mesh->faces;
    if (!MakeRoom(&block, old, &b->faceCapacity, n, sizeof(ztIndepFaceD))) {
      SeekBy(l, static_cast<int64_t>(n) * kStoredFaceBytes);
    } else {
      mesh->faces = static_cast<ztIndepFaceD*>(block);
      if (!ReadFacesInPlace(l, mesh->faces + old, n, static_cast<unsigned>(b->vertexBase), b)) n = 0;
      mesh->faceCount = old + n;
      b->faceBase = old;
      l->totalFaces += n;
    }
  }
  ReleaseTexCoords(b);
  if (!b->linked) {
    ztLinkNodes(l->parent, b->model);  // a parent that cannot hold models leaves it unlinked
    b->linked = true;
  }
}

// 0x4130: a face-material list: a group face with the named material over the entries of the
// latest face list, taken from a memory stream where they lie, else read with one stream read
// into the upper half of the group's own index block, and widened front to back.
void ReadFaceMaterialList(Loader* l, MeshBuild* b) {
  const int64_t start = ChunkStart(l);
  char name[kMaxNameBytes + 1];
  ReadName(l, name);
  ztMaterialD* material = FindMaterial(l, name);
  int n = 0;
  if (!ReadCount(l, start, kStoredIndexBytes, &n) || n == 0) return;
  ztGroupFaceD* group = ztCreateGroupFace(n);
  if (group == nullptr || group->count != static_cast<unsigned>(n)) {
    orvex::DestroyGroupFace(group);
    SeekBy(l, static_cast<int64_t>(n) * kStoredIndexBytes);
    return;
  }
  uint8_t* upperHalf = reinterpret_cast<uint8_t*>(group->faces) + static_cast<size_t>(n) * kStoredIndexBytes;
  unsigned kept = 0;
  if (const uint8_t* stored16 = TakeBytes(l, upperHalf, n * kStoredIndexBytes)) {
    const int listFaces = orvex::CountOrZero(b->mesh->faceCount) - b->faceBase;
    for (int i = 0; i < n; ++i) {
      uint16_t entry = 0;
      std::memcpy(&entry, stored16 + static_cast<size_t>(i) * kStoredIndexBytes, sizeof entry);
      if (entry < listFaces) group->faces[kept++] = static_cast<unsigned>(b->faceBase) + entry;
    }
  }
  if (kept == 0) {
    orvex::DestroyGroupFace(group);
    return;
  }
  group->count = kept;
  group->material = material;
  ztAddGroupFace(&b->mesh->groups, group);
}

// Drops the faces with a corner at or beyond the vertex count and renumbers the group faces'
// entries (dropping those of dropped faces, and groups left empty). When the renumbering
// table cannot be made, every face and group goes.
void DropDamagedFaces(ztTrianglesIndepD* mesh) {
  const int faceCount = orvex::CountOrZero(mesh->faceCount);
  int firstDamaged = 0;
  while (firstDamaged < faceCount && orvex::CornersBelow(mesh->faces[firstDamaged].corners, mesh->vertexCount)) {
    ++firstDamaged;
  }
  if (firstDamaged == faceCount) return;
  constexpr unsigned kDropped = UINT_MAX;
  unsigned* renumber = orvex::NewArray<unsigned>(faceCount);
  int kept = firstDamaged;
  if (renumber != nullptr) {
    for (int i = 0; i < firstDamaged; ++i) renumber[i] = static_cast<unsigned>(i);
    for (int i = firstDamaged; i < faceCount; ++i) {
      if (!orvex::CornersBelow(mesh->faces[i].corners, mesh->vertexCount)) {
        renumber[i] = kDropped;
        continue;
      }
      renumber[i] = static_cast<unsigned>(kept);
      mesh->faces[kept++] = mesh->faces[i];
    }
  } else {
    kept = 0;
  }
  mesh->faceCount = kept;
  ztGroupFaceD* group = mesh->groups.first;
  while (group != nullptr) {
    ztGroupFaceD* next = group->next;
    unsigned entries = 0;
    for (unsigned k = 0; renumber != nullptr && k < group->count; ++k) {
      const unsigned f = group->faces[k];
      if (f < static_cast<unsigned>(faceCount) && renumber[f] != kDropped) group->faces[entries++] = renumber[f];
    }
    group->count = entries;
    if (entries == 0) {
      orvex::ListRemove(&mesh->groups, group, &ztGroupFaceD::next, &ztGroupFaceD::prev);
      orvex::DestroyGroupFace(group);
    }
    group = next;
  }
  ztFree(renumber);
}

// Trims the mesh's arrays to their counts.
void TrimMesh(ztTrianglesIndepD* mesh, MeshBuild* b) {
  void* block = mesh->vertices;
  TrimArray(&block, orvex::CountOrZero(mesh->vertexCount), &b->vertexCapacity, sizeof(ztVector3D));
  mesh->vertices = static_cast<ztVector3D*>(block);
  block = mesh->faces;
  TrimArray(&block, orvex::CountOrZero(mesh->faceCount), &b->faceCapacity, sizeof(ztIndepFaceD));
  mesh->faces = static_cast<ztIndepFaceD*>(block);
}

// Finishes the current mesh: damaged faces dropped, the arrays trimmed, then a group face
// over every face, with no material, when the mesh has faces but no group face.
void FinishMesh(MeshBuild* b) {
  ztTrianglesIndepD* mesh = b->mesh;
  const bool damaged = b->damagedFaces;
  b->mesh = nullptr;
  b->model = nullptr;
  b->damagedFaces = false;
  if (mesh == nullptr) return;
  if (damaged) DropDamagedFaces(mesh);
  TrimMesh(mesh, b);
  b->vertexCapacity = 0;
  b->faceCapacity = 0;
  if (mesh->faceCount <= 0 || mesh->groups.count > 0) return;
  ztGroupFaceD* group = ztCreateGroupFace(mesh->faceCount);
  if (group == nullptr || group->count != static_cast<unsigned>(mesh->faceCount)) {
    orvex::DestroyGroupFace(group);  // the mesh keeps its faces, drawn by no group
    return;
  }
  for (unsigned i = 0; i < group->count; ++i) group->faces[i] = i;
  ztAddGroupFace(&mesh->groups, group);
}

// 0x4100: finishes the previous mesh and starts a model node named after the object, with a
// new mesh attached to it at once (the model owns it even if no face list follows).
void StartMesh(MeshBuild* b, const char* objectName) {
  FinishMesh(b);
  b->linked = false;
  b->vertexBase = 0;
  b->faceBase = 0;
  b->damagedFaces = false;
  b->vertexCapacity = 0;
  b->faceCapacity = 0;
  ztModelNodeD* model = static_cast<ztModelNodeD*>(CreateInDatabase(ZT_TYPE_MODEL_NODE));
  if (model == nullptr) return;
  model->name = ztStrCopy(objectName);
  ztTrianglesIndepD* mesh = static_cast<ztTrianglesIndepD*>(CreateOwned(ZT_TYPE_TRIANGLES_INDEP));
  if (mesh == nullptr) return;
  if (ztLinkNodes(model, mesh) != ZT_OK) {
    ztDelete(ZT_TYPE_TRIANGLES_INDEP, mesh);
    return;
  }
  b->model = model;
  b->mesh = mesh;
}

// True for the ids the object loop handles: the 0x4xxx family and 0xFFFF.
bool InObjectLoop(uint16_t id) { return (id & kFamilyMask) == kObjectFamily || id == kChunkAny; }

}  // namespace

// Object loop, entered with the 0x4000 header unread.
void ObjectLoop(Loader* l) {
  MeshBuild b = {};
  char objectName[kMaxNameBytes + 1] = "";
  while (ReadHeader(l)) {
    const uint16_t id = l->header.id;
    if (!InObjectLoop(id)) {
      UnreadHeader(l);
      break;
    }
    const bool needsMesh = id == kChunkVertices || id == kChunkTexCoords || id == kChunkFaces ||
                           id == kChunkFaceMaterial;
    if (needsMesh && b.mesh == nullptr) {
      SkipChunk(l);
      continue;
    }
    switch (id) {
      case kChunkObject: ReadName(l, objectName); break;
      case kChunkTriMesh:
        StartMesh(&b, objectName);
        if (l->flags != 0 && b.model != nullptr) NoteMeshModel(l, b.model);
        break;
      case kChunkMeshMatrix:
        // Only the keyframer's pose needs the mesh matrix: a plain load skips it.
        if (l->flags != 0 && b.model != nullptr) {
          ReadMeshMatrix(l, b.model);
        } else {
          SkipChunk(l);
        }
        break;
      case kChunkVertices: ReadVertexList(l, &b); break;
      case kChunkTexCoords: ReadTexCoordList(l, &b); break;
      case kChunkFaces: ReadFaceList(l, &b); break;
      case kChunkFaceMaterial: ReadFaceMaterialList(l, &b); break;
      default: SkipChunk(l); break;
    }
  }
  FinishMesh(&b);
  ReleaseTexCoords(&b);
}

}  // namespace orvex::load3ds
