// load3ds.cpp - the 3DS scene loader's top-level walk: a flat, forward walk over the chunk
// sequence of a 3DS stream (main and editor loops here; the object and material loops in
// load3ds_mesh.cpp and load3ds_materials.cpp; no chunk stack) that builds one model node with
// independent triangles and group faces per mesh object, materials with their rendering
// passes and texture maps, and an animated-ground background, all into the current engine
// instance's database. Relies on the stream module (plain and descrambled streams) and the
// loader's own sources, which share io/load3ds_internal.h.
//
// A 3DS file is outside input: the walk trusts nothing in it. Every header, count and name is
// checked against the bytes the chunk and the stream really hold, arrays are read with one
// stream read each into blocks allocated once, and whatever cannot be built soundly is left
// out (see "Damaged files" below).
//
// Damaged files. What the loader does where a file breaks the format:
// - a header that cannot be read whole ends the loop that reads it (a truncated file);
//   chunk lengths below 6 skip nothing, lengths beyond the end of the stream skip to it;
// - a count that promises more values than the chunk (when its length is at least 6) or the
//   stream holds is cut to what is there: the values read stay, nothing unread is used;
// - a name without a terminator ends at 100 bytes or at the end of the stream;
// - a second vertex or face list inside one mesh object is appended to the first (the array
//   grows geometrically and is trimmed when the mesh is finished, so many small lists cost
//   what one list of their total would; later face lists index the latest vertex list, later
//   face-material lists the latest face list);
// - faces with a corner at or beyond the mesh's vertex count are dropped when the mesh is
//   finished (group faces are renumbered); face-material entries beyond their face list are
//   dropped; a group face left without entries is dropped;
// - a face takes texture coordinates only when all three of its corners have a pair in the
//   texture-coordinate list (a shorter list leaves the other faces without coordinates);
// - chunks that need a mesh, a material or a pass before one exists are skipped;
// - a background chunk when the engine instance has no viewport creates no ground and keeps
//   the window's clear mask.
//
// Cost. One ztLoadS call loads each distinct texture file once (load3ds_texture_cache.cpp),
// face-material names are found through a map of the material names built during the load
// (load3ds_material_names.cpp), and only the first background bitmap of an editor loop that
// gives a texture is used, so that the work of a file stays in proportion to what it holds.
#include "io/load3ds_internal.h"

#include "core/core.h"

namespace load3ds = orvex::load3ds;

namespace orvex::load3ds {

// ---- Records ------------------------------------------------------------------------------

// Creates a record of a type with a database list into the current instance's database;
// null when it cannot be made or cannot be added (it is deleted then, so nothing leaks).
void* CreateInDatabase(int type) {
  ztCreateNodeParamsD p = {nullptr, ZT_OK, 0};
  void* node = ztCreateNodeXt(type, &p);
  if (node == nullptr) return nullptr;
  if (p.status != ZT_OK) {
    ztDelete(type, node);
    return nullptr;
  }
  return node;
}

// Creates a record of a type without a database list (a mesh, a pass): the caller owns it.
void* CreateOwned(int type) { return ztCreateNode(type); }

// ---- Editor and main loops ----------------------------------------------------------------

namespace {

// Editor loop, entered after the 0x3D3D header.
void EditorLoop(Loader* l) {
  BackgroundBuild bg = {nullptr, {0.0f, 0.0f, 0.0f}, false};
  while (ReadHeader(l)) {
    switch (l->header.id) {
      case kChunkMeshVersion: ReadWord(l, &l->meshVersion); break;
      case kChunkBackgroundBitmap: ReadBackgroundBitmap(l, &bg); break;
      case kChunkUseBackgroundBitmap: UseBackgroundBitmap(l, &bg); break;
      case kChunkBackgroundColor: ReadBackgroundColor(l, &bg); break;
      case kChunkUseBackgroundColor: UseBackgroundColor(l, &bg); break;
      case kChunkObject:
        UnreadHeader(l);
        ObjectLoop(l);
        break;
      case kChunkMaterial: MaterialLoop(l); break;
      case kChunkKeyframer: UnreadHeader(l); return;
      default: SkipChunk(l); break;
    }
  }
}

// Main loop: the 0x4D4D header, then every chunk to the end of the stream.
int MainLoop(Loader* l) {
  if (!ReadHeader(l) || l->header.id != kChunkMain) return ztReturnError(ZT_ERR_NOT_3DS);
  while (ReadHeader(l)) {
    switch (l->header.id) {
      case kChunkVersion: ReadWord(l, &l->fileVersion); break;
      case kChunkEditor: EditorLoop(l); break;
      case kChunkKeyframer:
        if (l->flags != 0) {
          ReadKeyframer(l);
        } else {
          SkipChunk(l);
        }
        break;
      default: SkipChunk(l); break;
    }
  }
  return ZT_OK;
}

// True when a stream is a memory stream (reads return byte counts).
bool IsMemoryStream(const ztStreamD* s) {
  return (s->flags & ZT_STREAM_MEMORY) != 0 && s->buffer != nullptr;
}

}  // namespace

}  // namespace orvex::load3ds

// ---- Exported functions -------------------------------------------------------------------

// Loads from an unscrambled copy when the content is scrambled, else from the stream itself;
// the caller's stream is never closed. With flags, the keyframer section is read too and the
// models are placed as its frame 0 does (and, for ZT_LOAD3DS_TRACKS, animated by its tracks).
ZT_API int ztLoadSXt(ztStreamD* stream, void* parent, int scrambled, unsigned flags) {
  if (stream == nullptr || parent == nullptr) return ztReturnError(ZT_ERR_INVALID_ARG);
  ztEngineD* engine = orvex::CurrentEngine();
  // Without an instance nothing could own what the file makes.
  if (engine == nullptr || engine->database == nullptr) return ztReturnError(ZT_ERR_INVALID_ARG);
  ztStreamD* copy = ztStreamOpenDescrambled(nullptr, stream, scrambled);
  ztStreamD* source = copy != nullptr ? copy : stream;
  load3ds::Loader l = {};
  l.stream = source;
  l.parent = parent;
  l.memoryStream = load3ds::IsMemoryStream(source);
  l.streamSize = load3ds::MeasureStream(source, l.memoryStream);
  l.sceneFile = (stream->flags & ZT_STREAM_FILE) != 0 ? stream->fileName : nullptr;
  l.engine = engine;
  l.flags = flags & (ZT_LOAD3DS_POSE | ZT_LOAD3DS_TRACKS);
  const int result = load3ds::MainLoop(&l);
  if (result == ZT_OK && l.flags != 0) load3ds::ApplyPose(&l);
  if (result == ZT_OK && (l.flags & ZT_LOAD3DS_TRACKS) != 0) load3ds::AddTrackTimeLines(&l);
  load3ds::ReleaseKeyframer(&l);
  load3ds::ReleasePlacements(&l);
  load3ds::ReleaseTextureFiles(&l);
  load3ds::ReleaseMaterialNames(&l);
  if (copy != nullptr) ztStreamClose(copy);
  return result;
}

// The plain load: the editor's chunks only, models in the file's world coordinates.
ZT_API int ztLoadS(ztStreamD* stream, void* parent, int scrambled) { return ztLoadSXt(stream, parent, scrambled, 0); }
