// tds_writer.h - builds 3DS scene files chunk by chunk for tests: well-formed scenes, and
// damaged ones (wrong lengths, truncations, missing terminators) for the loader's bad-input
// paths.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace orvex::test {

// One chunk: an id, its own payload bytes and its sub-chunks, written after the payload.
class Chunk {
 public:
  explicit Chunk(uint16_t id) : id_(id) {}

  // Payload writers; each returns the chunk for chaining.
  Chunk& U8(uint8_t v) { payload_.push_back(v); return *this; }
  Chunk& U16(uint16_t v) { return Raw(&v, 2); }
  Chunk& U32(uint32_t v) { return Raw(&v, 4); }
  Chunk& F32(float v) { return Raw(&v, 4); }
  // A NUL-terminated name.
  Chunk& Name(const std::string& s) { Raw(s.data(), s.size()); return U8(0); }
  // Bytes as they are (a name without its terminator, say).
  Chunk& Raw(const void* p, size_t n) {
    Append(&payload_, p, n);
    return *this;
  }
  // Appends a sub-chunk.
  Chunk& Add(const Chunk& c) { children_.push_back(c); return *this; }
  // Stores this length in the header instead of the true one.
  Chunk& ForceLength(uint32_t length) { forcedLength_ = length; hasForcedLength_ = true; return *this; }

  // The chunk's bytes: header, payload, sub-chunks.
  std::vector<uint8_t> Bytes() const {
    std::vector<uint8_t> body = payload_;
    for (const Chunk& c : children_) {
      std::vector<uint8_t> b = c.Bytes();
      Append(&body, b.data(), b.size());
    }
    const uint32_t length = hasForcedLength_ ? forcedLength_ : static_cast<uint32_t>(body.size() + 6);
    const uint8_t header[6] = {static_cast<uint8_t>(id_), static_cast<uint8_t>(id_ >> 8),
                               static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8),
                               static_cast<uint8_t>(length >> 16), static_cast<uint8_t>(length >> 24)};
    std::vector<uint8_t> out;
    out.reserve(sizeof header + body.size());
    Append(&out, header, sizeof header);
    Append(&out, body.data(), body.size());
    return out;
  }

 private:
  // Appends n bytes to a byte vector.
  static void Append(std::vector<uint8_t>* to, const void* p, size_t n) {
    if (n == 0) return;
    const size_t old = to->size();
    to->resize(old + n);
    std::memcpy(to->data() + old, p, n);
  }

  uint16_t id_;
  std::vector<uint8_t> payload_;
  std::vector<Chunk> children_;
  uint32_t forcedLength_ = 0;
  bool hasForcedLength_ = false;
};

// Common chunk ids of the format.
enum : uint16_t {
  kMain = 0x4D4D, kVersion = 0x0002, kEditor = 0x3D3D, kMeshVersion = 0x3D3E,
  kBackgroundBitmap = 0x1100, kUseBackgroundBitmap = 0x1101, kBackgroundColor = 0x1200,
  kUseBackgroundColor = 0x1201, kObject = 0x4000, kTriMesh = 0x4100, kVertices = 0x4110,
  kFaces = 0x4120, kFaceMaterial = 0x4130, kTexCoords = 0x4140, kSmoothing = 0x4150,
  kMeshMatrix = 0x4160, kMaterial = 0xAFFF, kMaterialName = 0xA000, kAmbient = 0xA010,
  kDiffuse = 0xA020, kSpecular = 0xA030, kShininess = 0xA040, kShininessStrength = 0xA041,
  kTransparency = 0xA050, kTwoSided = 0xA081, kAdditive = 0xA083, kSelfIllum = 0xA084,
  kWire = 0xA085, kWireSize = 0xA087, kTextureMap = 0xA200, kSpecularMap = 0xA204,
  kOpacityMap = 0xA210, kReflectionMap = 0xA220, kBumpMap = 0xA230, kMapFile = 0xA300,
  kColorF = 0x0010, kColorB = 0x0011, kColorB2 = 0x0012, kColorF2 = 0x0013,
  kPercentI = 0x0030, kPercentF = 0x0031, kKeyframer = 0xB000,
  kObjectNode = 0xB002, kCameraNode = 0xB003, kTargetNode = 0xB004, kLightNode = 0xB005,
  kSegment = 0xB008, kNodeHeader = 0xB010, kInstanceName = 0xB011, kPivot = 0xB013,
  kPositionTrack = 0xB020, kRotationTrack = 0xB021, kScaleTrack = 0xB022, kNodeId = 0xB030,
};

// A colour sub-chunk of three bytes.
inline Chunk ColorBytes(uint8_t r, uint8_t g, uint8_t b) { return Chunk(kColorB).U8(r).U8(g).U8(b); }
// A colour sub-chunk of three floats.
inline Chunk ColorFloats(float r, float g, float b) { return Chunk(kColorF).F32(r).F32(g).F32(b); }
// A percentage sub-chunk as a 16-bit integer.
inline Chunk PercentInt(int16_t p) { return Chunk(kPercentI).U16(static_cast<uint16_t>(p)); }
// A percentage sub-chunk as a float.
inline Chunk PercentFloat(float p) { return Chunk(kPercentF).F32(p); }

// A vertex list chunk.
inline Chunk Vertices(const std::vector<float>& xyz) {
  Chunk c(kVertices);
  c.U16(static_cast<uint16_t>(xyz.size() / 3));
  for (float f : xyz) c.F32(f);
  return c;
}

// A face list chunk (indices a, b, c per face; edge flags 0), with optional sub-chunks after.
inline Chunk Faces(const std::vector<uint16_t>& abc) {
  Chunk c(kFaces);
  c.U16(static_cast<uint16_t>(abc.size() / 3));
  for (size_t i = 0; i < abc.size(); i += 3) c.U16(abc[i]).U16(abc[i + 1]).U16(abc[i + 2]).U16(0);
  return c;
}

// A face-material chunk naming a material and listing face indices.
inline Chunk FaceMaterial(const std::string& material, const std::vector<uint16_t>& faces) {
  Chunk c(kFaceMaterial);
  c.Name(material).U16(static_cast<uint16_t>(faces.size()));
  for (uint16_t f : faces) c.U16(f);
  return c;
}

// A texture-coordinate list chunk.
inline Chunk TexCoords(const std::vector<float>& uv) {
  Chunk c(kTexCoords);
  c.U16(static_cast<uint16_t>(uv.size() / 2));
  for (float f : uv) c.F32(f);
  return c;
}

// A whole file: the main chunk holding a version and an editor chunk with the given children.
inline std::vector<uint8_t> Scene(const std::vector<Chunk>& editorChildren) {
  Chunk editor(kEditor);
  editor.Add(Chunk(kMeshVersion).U32(3));
  for (const Chunk& c : editorChildren) editor.Add(c);
  return Chunk(kMain).Add(Chunk(kVersion).U32(3)).Add(editor).Bytes();
}

// One triangle mesh object named `name` with the given vertices and faces.
inline Chunk MeshObject(const std::string& name, const std::vector<float>& xyz, const std::vector<uint16_t>& abc) {
  return Chunk(kObject).Name(name).Add(Chunk(kTriMesh).Add(Vertices(xyz)).Add(Faces(abc)));
}

// An object named `name` holding one triangle mesh with the given chunks, in that order.
inline Chunk MeshObjectOf(const std::string& name, const std::vector<Chunk>& meshChildren) {
  Chunk mesh(kTriMesh);
  for (const Chunk& c : meshChildren) mesh.Add(c);
  return Chunk(kObject).Name(name).Add(mesh);
}

// A material chunk: the name chunk first, then the given chunks.
inline Chunk Material(const std::string& name, const std::vector<Chunk>& children = {}) {
  Chunk m(kMaterial);
  m.Add(Chunk(kMaterialName).Name(name));
  for (const Chunk& c : children) m.Add(c);
  return m;
}

// A map chunk of a kind (kTextureMap, kSpecularMap, ...): its strength, then its file name.
inline Chunk Map(uint16_t kind, int16_t percent, const std::string& file) {
  return Chunk(kind).Add(PercentInt(percent)).Add(Chunk(kMapFile).Name(file));
}

// A material chunk with a colour sub-chunk (kAmbient, kDiffuse, kSpecular, kBackgroundColor).
inline Chunk ColorChunk(uint16_t id, const Chunk& color) { return Chunk(id).Add(color); }

// A material chunk with a percentage sub-chunk (kShininess, kTransparency, ...).
inline Chunk PercentChunk(uint16_t id, int16_t percent) { return Chunk(id).Add(PercentInt(percent)); }

// ---- Keyframer ------------------------------------------------------------------------------

// The stored parent id of a keyframer node without a parent.
inline constexpr uint16_t kNoParent = 0xFFFF;

// One key of a keyframer track: its frame and its floats (x, y, z; or angle, axis x, y, z).
struct Key {
  uint32_t frame;
  std::vector<float> value;
};

// A track chunk (kPositionTrack, kRotationTrack, kScaleTrack) holding keys without spline
// parameters; count, when given, is stored instead of the number of keys.
inline Chunk Track(uint16_t id, const std::vector<Key>& keys, long long count = -1) {
  Chunk c(id);
  c.U16(0).U32(0).U32(0).U32(static_cast<uint32_t>(count >= 0 ? count : static_cast<long long>(keys.size())));
  for (const Key& k : keys) {
    c.U32(k.frame).U16(0);
    for (float f : k.value) c.F32(f);
  }
  return c;
}

// A keyframer node chunk of a kind (kObjectNode, kCameraNode, ...): its id, its header (name,
// flags, parent id) and the given chunks after them.
inline Chunk KeyframerNode(uint16_t kind, uint16_t id, const std::string& name, uint16_t parent,
                           const std::vector<Chunk>& children = {}) {
  Chunk n(kind);
  n.Add(Chunk(kNodeId).U16(id));
  n.Add(Chunk(kNodeHeader).Name(name).U16(0).U16(0).U16(parent));
  for (const Chunk& c : children) n.Add(c);
  return n;
}

// A mesh matrix chunk: the x, y and z axes and the origin.
inline Chunk MeshMatrix(const std::vector<float>& twelve) {
  Chunk c(kMeshMatrix);
  for (float f : twelve) c.F32(f);
  return c;
}

// A whole file with editor chunks and a keyframer section holding the given chunks.
inline std::vector<uint8_t> AnimatedScene(const std::vector<Chunk>& editorChildren, const std::vector<Chunk>& keyframer) {
  Chunk editor(kEditor);
  editor.Add(Chunk(kMeshVersion).U32(3));
  for (const Chunk& c : editorChildren) editor.Add(c);
  Chunk section(kKeyframer);
  for (const Chunk& c : keyframer) section.Add(c);
  return Chunk(kMain).Add(Chunk(kVersion).U32(3)).Add(editor).Add(section).Bytes();
}

// A file holding only the main chunk's header.
inline std::vector<uint8_t> MainOnly() { return Chunk(kMain).Bytes(); }

// The first n bytes of a file (a truncated copy).
inline std::vector<uint8_t> Truncated(std::vector<uint8_t> bytes, size_t n) {
  if (n < bytes.size()) bytes.resize(n);
  return bytes;
}

}  // namespace orvex::test
