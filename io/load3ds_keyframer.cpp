// load3ds_keyframer.cpp - the keyframer section of a 3DS file (0xB000), read into the loader's
// records for the pose and the time lines: one node per object, camera, camera-target, light,
// spot-target and spotlight node chunk, with its id, name, parent id, instance name, pivot and
// its position, rotation and scale tracks. Relies on the chunk reader for the section's bytes.
//
// Unlike the editor's flat walk, the section is read as nested chunks: the whole section is
// read into one block (no more than the chunk and the stream hold), and every sub-chunk must
// lie inside its parent. What the reader refuses, and what is left of it:
// - a sub-chunk whose length is below 6 or reaches past its parent ends the parent's walk;
// - a node without a whole header (0xB010), or whose id repeats an earlier node's, is left out;
// - a track whose key count promises more keys than its chunk holds, or whose keys run past
//   it (spline parameters included) or go back in frame order, is left out whole (the node
//   keeps its defaults for that track);
// - a parent id that names no node makes a top node; a node whose parent chain leads back to
//   itself becomes a top node, so that the hierarchy has no cycle;
// - a section holds at most 65536 nodes (node ids are 16-bit); later node chunks are left out.
#include "io/load3ds_internal.h"

#include "core/core.h"

#include <cstring>

namespace orvex::load3ds {
namespace {

// Keyframer chunk ids.
constexpr uint16_t kObjectNodeTag = 0xB002;
constexpr uint16_t kCameraNodeTag = 0xB003;
constexpr uint16_t kTargetNodeTag = 0xB004;
constexpr uint16_t kLightNodeTag = 0xB005;
constexpr uint16_t kSpotTargetNodeTag = 0xB006;
constexpr uint16_t kSpotlightNodeTag = 0xB007;
constexpr uint16_t kSegment = 0xB008;
constexpr uint16_t kNodeHeader = 0xB010;
constexpr uint16_t kInstanceName = 0xB011;
constexpr uint16_t kPivot = 0xB013;
constexpr uint16_t kPositionTrack = 0xB020;
constexpr uint16_t kRotationTrack = 0xB021;
constexpr uint16_t kScaleTrack = 0xB022;
constexpr uint16_t kNodeId = 0xB030;

// The stored parent id of a node without a parent.
constexpr uint16_t kStoredNoParent = 0xFFFF;
// Node ids are 16-bit: a section holds at most this many nodes (later ones are left out).
constexpr int kMaxNodes = 0x10000;

// Bytes of a chunk header, of a track's header (flags, two reserved words, key count) and of
// a key's header (frame, spline flags).
constexpr size_t kHeaderBytes = 6;
constexpr size_t kTrackHeaderBytes = 14;
constexpr size_t kKeyHeaderBytes = 6;
// Spline parameters a key may carry (tension, continuity, bias, ease to, ease from): one
// float for each of the low five bits of its spline flags.
constexpr int kSplineParameters = 5;

// A bounded view of bytes: reads fail, and read nothing, past its end.
struct Span {
  const uint8_t* data;
  size_t size;
  size_t at;

  size_t Left() const { return size - at; }
  bool U16(uint16_t* v) {
    if (Left() < 2) return false;
    *v = static_cast<uint16_t>(data[at] | (data[at + 1] << 8));
    at += 2;
    return true;
  }
  bool U32(uint32_t* v) {
    if (Left() < 4) return false;
    *v = static_cast<uint32_t>(data[at]) | (static_cast<uint32_t>(data[at + 1]) << 8) |
         (static_cast<uint32_t>(data[at + 2]) << 16) | (static_cast<uint32_t>(data[at + 3]) << 24);
    at += 4;
    return true;
  }
  bool F32(float* v) {
    if (Left() < 4) return false;
    std::memcpy(v, data + at, 4);
    at += 4;
    return true;
  }
  // A NUL-terminated name, cut at kMaxNameBytes; false when no terminator is left.
  bool Name(char name[kMaxNameBytes + 1]) {
    size_t n = 0;
    while (at < size && data[at] != 0) {
      if (n < static_cast<size_t>(kMaxNameBytes)) name[n++] = static_cast<char>(data[at]);
      ++at;
    }
    name[n] = '\0';
    if (at >= size) return false;
    ++at;
    return true;
  }
};

// Reads the next sub-chunk of a span: its id and a span over its payload, and moves past it.
// False at the end, or when the sub-chunk's length does not fit (the walk ends there).
bool NextChunk(Span* s, uint16_t* id, Span* payload) {
  uint32_t length = 0;
  if (s->Left() < kHeaderBytes || !s->U16(id) || !s->U32(&length)) return false;
  if (length < kHeaderBytes || length - kHeaderBytes > s->Left()) return false;
  *payload = Span{s->data + s->at, length - kHeaderBytes, 0};
  s->at += length - kHeaderBytes;
  return true;
}

// Floats a key's value holds in a track of this chunk id.
int ValueFloats(uint16_t trackId) { return trackId == kRotationTrack ? 4 : 3; }

// Smallest number of bytes a key of the track takes.
size_t MinKeyBytes(uint16_t trackId) { return kKeyHeaderBytes + static_cast<size_t>(ValueFloats(trackId)) * 4; }

// Reads a track chunk into track; false (track left empty) when it is refused.
bool ReadTrack(Span s, uint16_t trackId, Track* track) {
  uint16_t flags = 0;
  uint32_t reserved = 0;
  uint32_t count = 0;
  if (!s.U16(&flags) || !s.U32(&reserved) || !s.U32(&reserved) || !s.U32(&count)) return false;
  if (count == 0) return true;
  if (count > s.Left() / MinKeyBytes(trackId)) return false;  // more keys than the chunk holds
  TrackKey* keys = orvex::NewZeroedArray<TrackKey>(count);
  if (keys == nullptr) return false;
  const int floats = ValueFloats(trackId);
  bool sound = true;
  for (uint32_t k = 0; sound && k < count; ++k) {
    uint16_t spline = 0;
    sound = s.U32(&keys[k].frame) && s.U16(&spline);
    for (int b = 0; sound && b < kSplineParameters; ++b) {
      float unused = 0.0f;
      if ((spline & (1u << b)) != 0) sound = s.F32(&unused);
    }
    for (int i = 0; sound && i < floats; ++i) sound = s.F32(&keys[k].value[i]);
    if (sound && k > 0 && keys[k].frame < keys[k - 1].frame) sound = false;
  }
  if (!sound) {
    ztFree(keys);
    return false;
  }
  ztFree(track->keys);  // a repeated track replaces the earlier one
  track->keys = keys;
  track->count = static_cast<int>(count);
  track->flags = flags;
  return true;
}

// The node kind of a node chunk id; false for other ids.
bool KindOf(uint16_t id, NodeKind* kind) {
  switch (id) {
    case kObjectNodeTag: *kind = NodeKind::kObject; return true;
    case kCameraNodeTag: *kind = NodeKind::kCamera; return true;
    case kTargetNodeTag: *kind = NodeKind::kCameraTarget; return true;
    case kLightNodeTag: *kind = NodeKind::kLight; return true;
    case kSpotTargetNodeTag: *kind = NodeKind::kSpotTarget; return true;
    case kSpotlightNodeTag: *kind = NodeKind::kSpotlight; return true;
    default: return false;
  }
}

// Frees a node's tracks.
void ReleaseNode(KeyframerNode* n) {
  orvex::FreeAndClear(n->position.keys);
  orvex::FreeAndClear(n->rotation.keys);
  orvex::FreeAndClear(n->scale.keys);
}

// Reads a node chunk's sub-chunks into n (already set to its defaults); false when it has no
// whole header (0xB010), which names what it places.
bool ReadNode(Span s, KeyframerNode* n) {
  uint16_t id = 0;
  Span c{};
  bool named = false;
  while (NextChunk(&s, &id, &c)) {
    switch (id) {
      case kNodeId: {
        uint16_t v = 0;
        if (c.U16(&v)) n->id = v;
        break;
      }
      case kNodeHeader: {
        uint16_t flags = 0;
        uint16_t parent = 0;
        if (!c.Name(n->name) || !c.U16(&flags) || !c.U16(&flags) || !c.U16(&parent)) {
          n->name[0] = '\0';  // a header cut short names nothing
          break;
        }
        n->parentId = parent == kStoredNoParent ? kNoNode : parent;
        named = true;
        break;
      }
      case kInstanceName: c.Name(n->instance); break;
      case kPivot: {
        float p[3];
        if (c.F32(&p[0]) && c.F32(&p[1]) && c.F32(&p[2])) std::memcpy(n->pivot, p, sizeof p);
        break;
      }
      case kPositionTrack: ReadTrack(c, id, &n->position); break;
      case kRotationTrack: ReadTrack(c, id, &n->rotation); break;
      case kScaleTrack: ReadTrack(c, id, &n->scale); break;
      default: break;
    }
  }
  return named;
}

// Makes room for one more node; false when the block cannot grow.
bool MakeNodeRoom(Keyframer* k) {
  if (k->count < k->capacity) return true;
  const long long grown = k->capacity > 0 ? static_cast<long long>(k->capacity) * 2 : 8;
  if (!orvex::ArrayFits(grown, sizeof(KeyframerNode))) return false;
  void* block = orvex::Reallocate(k->nodes, static_cast<size_t>(k->capacity) * sizeof(KeyframerNode),
                                  static_cast<size_t>(grown) * sizeof(KeyframerNode));
  if (block == nullptr) return false;
  k->nodes = static_cast<KeyframerNode*>(block);
  k->capacity = static_cast<int>(grown);
  return true;
}

// Cuts every cycle of the hierarchy in one pass over the nodes: a walk up from each node not
// yet seen marks the nodes on its way; reaching a node marked by the same walk means the last
// node's parent closes a cycle, and that node becomes a top node. Without room for the marks
// every node becomes a top node.
void CutCycles(Keyframer* k) {
  enum : uint8_t { kUnseen = 0, kOnWalk = 1, kDone = 2 };
  uint8_t* state = orvex::NewZeroedArray<uint8_t>(k->count);
  if (state == nullptr) {
    for (int i = 0; i < k->count; ++i) k->nodes[i].parent = kNoNode;
    return;
  }
  for (int i = 0; i < k->count; ++i) {
    if (state[i] != kUnseen) continue;
    int at = i;
    for (;;) {
      state[at] = kOnWalk;
      const int p = k->nodes[at].parent;
      if (p == kNoNode || state[p] == kDone) break;
      if (state[p] == kOnWalk) {
        k->nodes[at].parent = kNoNode;
        break;
      }
      at = p;
    }
    for (at = i; at != kNoNode && state[at] == kOnWalk; at = k->nodes[at].parent) state[at] = kDone;
  }
  ztFree(state);
}

// Node indices by node id, grown to the largest id seen (so that a file of a few nodes with
// small ids costs a small table); ids not taken give kNoNode.
struct IdTable {
  int* index;  // size entries
  int size;
};

// The node index of an id, or kNoNode.
int IndexOf(const IdTable* t, int id) { return id >= 0 && id < t->size ? t->index[id] : kNoNode; }

// Makes room for id in the table; false when it cannot grow.
bool MakeIdRoom(IdTable* t, int id) {
  if (id < t->size) return true;
  int size = t->size > 0 ? t->size : 64;
  while (size <= id) size *= 2;
  if (size > kMaxNodes) size = kMaxNodes;
  void* block = orvex::Reallocate(t->index, static_cast<size_t>(t->size) * sizeof(int), static_cast<size_t>(size) * sizeof(int));
  if (block == nullptr) return false;
  t->index = static_cast<int*>(block);
  for (int i = t->size; i < size; ++i) t->index[i] = kNoNode;
  t->size = size;
  return true;
}

// Resolves the stored parent ids into indices through the table of ids (a parent id that
// names no node makes a top node), then cuts the cycles.
void LinkParents(Keyframer* k, const IdTable* byId) {
  for (int i = 0; i < k->count; ++i) {
    KeyframerNode* n = &k->nodes[i];
    n->parent = n->parentId == kNoNode ? kNoNode : IndexOf(byId, n->parentId);
  }
  CutCycles(k);
}

// Walks the section's sub-chunks into the keyframer records; byId is filled with the index
// of each node id.
void ReadSection(Span s, Keyframer* k, IdTable* byId) {
  uint16_t id = 0;
  Span c{};
  int place = 0;
  while (NextChunk(&s, &id, &c)) {
    NodeKind kind = NodeKind::kObject;
    if (id == kSegment) {
      uint32_t first = 0;
      uint32_t last = 0;
      if (c.U32(&first) && c.U32(&last)) k->lastFrame = last;
      continue;
    }
    if (!KindOf(id, &kind)) continue;
    if (place == kMaxNodes || !MakeNodeRoom(k)) break;
    KeyframerNode* n = &k->nodes[k->count];
    std::memset(n, 0, sizeof *n);
    n->kind = kind;
    n->id = place++;  // files without node ids count their nodes in order
    n->parentId = kNoNode;
    n->parent = kNoNode;
    const bool named = ReadNode(c, n);
    // No header, an id taken by an earlier node, or no room to note the id.
    if (!named || IndexOf(byId, n->id) != kNoNode || !MakeIdRoom(byId, n->id)) {
      ReleaseNode(n);
      continue;
    }
    byId->index[n->id] = k->count++;
  }
  LinkParents(k, byId);
}

}  // namespace

// 0xB000 (header just read): reads what the chunk and the stream hold of the section into one
// block and walks it; the stream is left at the chunk's end.
void ReadKeyframer(Loader* l) {
  const int64_t start = ChunkStart(l);
  const int64_t here = ztStreamGetPosition(l->stream);
  // Without the stream's size a stored length alone could claim gigabytes: nothing is read.
  if (start < 0 || here < 0 || l->streamSize < 0 || l->header.length <= kHeaderBytes) {
    SkipChunk(l);
    return;
  }
  int64_t bytes = static_cast<int64_t>(l->header.length) - static_cast<int64_t>(kHeaderBytes);
  if (bytes > l->streamSize - here) bytes = l->streamSize - here;
  if (bytes <= 0 || bytes > INT32_MAX) {
    SkipChunk(l);
    return;
  }
  uint8_t* block = orvex::NewArray<uint8_t>(bytes);
  IdTable byId = {nullptr, 0};
  if (block != nullptr && ReadBytes(l, block, static_cast<int>(bytes))) {
    ReleaseKeyframer(l);  // a second section replaces the first
    ReadSection(Span{block, static_cast<size_t>(bytes), 0}, &l->keyframer, &byId);
  }
  ztFree(byId.index);
  ztFree(block);
  ztStreamSetPosition(l->stream, here);
  SkipChunk(l);
}

// Frees the keyframer's nodes and their tracks, and the table of their object nodes.
void ReleaseKeyframer(Loader* l) {
  Keyframer* k = &l->keyframer;
  orvex::FreeAndClear(l->placedObjects);
  for (int i = 0; i < k->count; ++i) ReleaseNode(&k->nodes[i]);
  orvex::FreeAndClear(k->nodes);
  k->count = 0;
  k->capacity = 0;
  k->lastFrame = 0;
}

}  // namespace orvex::load3ds
