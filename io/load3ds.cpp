// load3ds.cpp - the 3DS scene loader: a flat, forward walk over the chunk sequence of a 3DS
// stream (main, editor, object and material loops, no chunk stack) that builds one model
// node with independent triangles and group faces per mesh object, materials with their
// rendering passes and texture maps, and an animated-ground background, all into the
// current engine instance's database. Relies on the stream module (plain and descrambled
// streams), the geometry records, the image filters and textures, and the animated grounds.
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
// Texture files. A map or bitmap name stored in the file is looked up in three steps: the
// name as stored (relative to the working directory, or absolute); when that does not open,
// the same name in the folder of the 3DS file, when the scene is read from a file stream;
// then, in that folder, a file whose name matches the stored name's last component with
// ASCII letters compared case-insensitively (3DS files store names in upper case; when
// several files match, the first in byte order of their names). Backslashes in stored names
// count as folder separators.
//
// Cost. One ztLoadS call loads each distinct texture file once: its name, and the file it
// resolves to, map to one image that every texture made from it shares (a map that changes
// pixels, the opacity map, gives its texture a private copy first); a file that cannot be found
// or loaded is tried once. Face-material names are found through a map of the material names
// built during the load, and only the first background bitmap of an editor loop that gives a
// texture is used, so that the work of a file stays in proportion to what it holds.
#include "io/io.h"
#include "io/name_map.h"

#include "core/core.h"
#include "core/list.h"
#include "geometry/geometry.h"
#include "image/image.h"

#include <dirent.h>
#include <sys/stat.h>

#include <climits>
#include <cstdio>
#include <cstring>

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
              "3DS arrays are read straight into records: the host must be little-endian");
static_assert(sizeof(ztVector3D) == 12 && sizeof(ztVector2D) == 8,
              "vertex and texture-coordinate records match their stored forms");

namespace {

// ---- Chunk ids and format constants -------------------------------------------------------

constexpr uint16_t kChunkMain = 0x4D4D;
constexpr uint16_t kChunkVersion = 0x0002;
constexpr uint16_t kChunkEditor = 0x3D3D;
constexpr uint16_t kChunkMeshVersion = 0x3D3E;
constexpr uint16_t kChunkBackgroundBitmap = 0x1100;
constexpr uint16_t kChunkUseBackgroundBitmap = 0x1101;
constexpr uint16_t kChunkBackgroundColor = 0x1200;
constexpr uint16_t kChunkUseBackgroundColor = 0x1201;
constexpr uint16_t kChunkObject = 0x4000;
constexpr uint16_t kChunkTriMesh = 0x4100;
constexpr uint16_t kChunkVertices = 0x4110;
constexpr uint16_t kChunkFaces = 0x4120;
constexpr uint16_t kChunkFaceMaterial = 0x4130;
constexpr uint16_t kChunkTexCoords = 0x4140;
constexpr uint16_t kChunkMaterial = 0xAFFF;
constexpr uint16_t kChunkMaterialName = 0xA000;
constexpr uint16_t kChunkAmbient = 0xA010;
constexpr uint16_t kChunkDiffuse = 0xA020;
constexpr uint16_t kChunkSpecular = 0xA030;
constexpr uint16_t kChunkShininess = 0xA040;
constexpr uint16_t kChunkShininessStrength = 0xA041;
constexpr uint16_t kChunkTransparency = 0xA050;
constexpr uint16_t kChunkTwoSided = 0xA081;
constexpr uint16_t kChunkAdditive = 0xA083;
constexpr uint16_t kChunkSelfIllumination = 0xA084;
constexpr uint16_t kChunkWire = 0xA085;
constexpr uint16_t kChunkWireSize = 0xA087;
constexpr uint16_t kChunkTextureMap = 0xA200;
constexpr uint16_t kChunkSpecularMap = 0xA204;
constexpr uint16_t kChunkOpacityMap = 0xA210;
constexpr uint16_t kChunkReflectionMap = 0xA220;
constexpr uint16_t kChunkBumpMap = 0xA230;
constexpr uint16_t kChunkMapFile = 0xA300;
constexpr uint16_t kChunkKeyframer = 0xB000;
constexpr uint16_t kChunkAny = 0xFFFF;  // handled (skipped) by the object and material loops
constexpr uint16_t kColorFloat = 0x0010;
constexpr uint16_t kColorBytes = 0x0011;
constexpr uint16_t kColorBytesLinear = 0x0012;
constexpr uint16_t kColorFloatLinear = 0x0013;
constexpr uint16_t kPercentInt = 0x0030;
constexpr uint16_t kPercentFloat = 0x0031;

// Top four bits of the ids an object loop and a material loop handle.
constexpr uint16_t kFamilyMask = 0xF000;
constexpr uint16_t kObjectFamily = 0x4000;
constexpr uint16_t kMaterialFamily = 0xA000;

// Bytes of a chunk header (id and length), and of the stored forms of the arrays.
constexpr int kHeaderBytes = 6;
constexpr int kCountBytes = 2;
constexpr int kStoredVertexBytes = 12;   // x, y, z floats
constexpr int kStoredTexCoordBytes = 8;  // u, v floats
constexpr int kStoredFaceBytes = 8;      // a, b, c and the edge flags, 16 bits each
constexpr int kStoredIndexBytes = 2;     // a face-material entry
// Longest name read, terminator included; a longer one is cut here.
constexpr int kMaxNameBytes = 100;

// Value conversions of the colour and percentage readers and of the material chunks.
constexpr float kByteToFloat = 0.003921569f;  // 1/255
constexpr float kPercentToUnit = 0.01f;
constexpr float kShininessScale = 1.25f;      // shininess percentage to specular exponent
constexpr float kShininessBase = 3.0f;
// Shininess percentage a strength chunk uses when its material has no shininess chunk (3DS's
// own default: no shininess); the exponent becomes the base.
constexpr float kDefaultShininessPercent = 0.0f;
constexpr float kFullOpacity = 100.0f;
constexpr float kOpacityOffset = 10.0f;
constexpr float kOpacityRange = 1.0f / 90.0f;
constexpr float kAlphaFloor = 0.1f;
constexpr float kOpaqueAlphaThreshold = 0.98f;
constexpr float kOpaque = 1.0f;
// Map strength when the map chunk holds no readable percentage.
constexpr float kFullMapStrength = 100.0f;
constexpr int kPercentMax = 100;

// Blend factors and pass-flag bits the material chunks set.
constexpr unsigned kBlendSourceAlpha = 0x302;         // GL_SRC_ALPHA
constexpr unsigned kBlendOneMinusSourceAlpha = 0x303; // GL_ONE_MINUS_SRC_ALPHA
constexpr unsigned kBlendOne = 1;                     // GL_ONE
constexpr unsigned kPassFrontOnly = 0x100u;           // cleared from a two-sided back side
constexpr unsigned kPassBackDrawn = 0x200u;           // set on a two-sided back side
constexpr unsigned kPassFilled = 0x20u;               // cleared by the wire chunk
constexpr unsigned kPassLines = 0x40u;                // set by the wire chunk

// Texture settings of the reflection and bump maps.
constexpr int kBumpEnvironment = ZT_TEXENV_MODULATE | ZT_TEXENV_BUMP_PAIR;
constexpr int kBumpPassParameter = 1;

// Ground flags of a textured and a solid-colour background.
constexpr unsigned kGroundTextured = ZT_XGROUND_QUAD | ZT_XGROUND_TEXTURE;
constexpr unsigned kGroundSolid = ZT_XGROUND_QUAD | ZT_XGROUND_COLORS;
constexpr int kGroundCorners = 4;
// Clear mask of the viewport list once a background ground covers the window.
constexpr int kNoClear = 0;

// Image conversions of the opacity map.
constexpr int kAlphaChannel = 3;
constexpr int kRgbaBytes = 4;

// ---- Loader context -----------------------------------------------------------------------

// One chunk header as the reader keeps it.
struct ChunkHeader {
  uint16_t id;      // chunk id
  uint32_t length;  // bytes of the chunk, its header included
};

// A texture file named in the scene: where it resolved to, the image its textures share and
// the plain image the opacity map reads, each loaded at most once.
struct MapFile {
  MapFile* next;            // the next file of the load
  char* path;               // owned: the file the name resolved to, or null (not found)
  ztImageD* textureImage;   // the image of the first texture made from it (in the database)
  bool textureTried;        // a texture was made from it, or failed to be
  ztImageD* plainImage;     // owned: the file loaded as a plain image, or null
  bool plainTried;          // the plain image was loaded, or failed to be
};

// One ztLoadS call's state, on the caller's stack: the counts and versions collected (not
// used further), the stream, the parent node and the current header, then what the checks,
// the texture lookup and the name maps need.
struct Loader {
  int totalVertices;       // vertices read over all meshes
  int totalFaces;          // faces read over all meshes
  uint32_t fileVersion;    // from 0x0002
  uint32_t meshVersion;    // from 0x3D3E
  ztStreamD* stream;       // what is read (the unscrambled copy for scrambled content)
  void* parent;            // the node model nodes are linked under
  ChunkHeader header;      // the header read last
  bool memoryStream;       // ztStreamRead returns byte counts (else 1 or 0 for a whole block)
  int64_t streamSize;      // bytes in the stream, for the checks of counts
  const char* sceneFile;   // file name of the caller's stream, or null (texture lookup)
  ztEngineD* engine;       // the instance everything is built into
  orvex::NameMap materials;   // material name to the first material of that name
  bool materialsMapped;       // the material map holds every material of the database
  bool materialsUnmapped;     // the map could not be kept: names are looked up one by one
  orvex::NameMap fileNames;   // stored names and resolved paths to their MapFile
  orvex::NameMap sharedImages;  // images that textures share, by address
  MapFile* files;             // every MapFile of the load
};

// ---- Reading ------------------------------------------------------------------------------

// Reads exactly n bytes; false when the stream holds fewer (what they were is not used).
bool ReadBytes(Loader* l, void* dst, int n) {
  if (n <= 0) return n == 0;
  const int got = ztStreamRead(l->stream, dst, n);
  return l->memoryStream ? got == n : got == 1;
}

// Position of the next byte, or -1 when the stream cannot tell.
int64_t Position(const Loader* l) {
  const int64_t p = ztStreamGetPosition(l->stream);
  return p < 0 ? -1 : p;
}

// Moves by offset from the current position.
void SeekBy(Loader* l, int64_t offset) {
  if (offset != 0) ztStreamSeek(l->stream, ZT_STREAM_SEEK_CURRENT, offset);
}

// Measures the stream without moving its position: memory streams by their size, files by a
// seek to the end and back.
int64_t MeasureStream(ztStreamD* s, bool memory) {
  if (memory) return s->size;
  const int64_t here = ztStreamGetPosition(s);
  if (here < 0 || ztStreamSeek(s, ZT_STREAM_SEEK_END, 0) != ZT_STREAM_SEEK_OK) return -1;
  const int64_t end = ztStreamGetPosition(s);
  ztStreamSetPosition(s, here);
  return end;
}

// Reads a header (id, then length, little-endian) into the context; false when the stream
// does not hold six more bytes.
bool ReadHeader(Loader* l) {
  uint8_t b[kHeaderBytes];
  if (!ReadBytes(l, b, kHeaderBytes)) return false;
  l->header.id = static_cast<uint16_t>(b[0] | (b[1] << 8));
  l->header.length = static_cast<uint32_t>(b[2]) | (static_cast<uint32_t>(b[3]) << 8) |
                     (static_cast<uint32_t>(b[4]) << 16) | (static_cast<uint32_t>(b[5]) << 24);
  return true;
}

// Puts the header just read back, so that the calling loop reads it again.
void UnreadHeader(Loader* l) { SeekBy(l, -kHeaderBytes); }

// Skips the payload of the chunk whose header was just read; lengths below 6 skip nothing.
void SkipChunk(Loader* l) {
  if (l->header.length > static_cast<uint32_t>(kHeaderBytes)) {
    SeekBy(l, static_cast<int64_t>(l->header.length) - kHeaderBytes);
  }
}

// Reads an unsigned 16-bit value; false at the end of the stream.
bool ReadU16(Loader* l, uint16_t* v) {
  uint8_t b[kCountBytes];
  if (!ReadBytes(l, b, kCountBytes)) return false;
  *v = static_cast<uint16_t>(b[0] | (b[1] << 8));
  return true;
}

// Reads four bytes (a version word or a float); false at the end of the stream.
bool ReadWord(Loader* l, void* v) { return ReadBytes(l, v, 4); }

// Reads a name byte by byte up to and including its terminator, at most 100 bytes; a name
// cut by that limit or by the end of the stream is terminated where it stops.
void ReadName(Loader* l, char name[kMaxNameBytes + 1]) {
  int n = 0;
  while (n < kMaxNameBytes) {
    char c = 0;
    if (!ReadBytes(l, &c, 1) || c == '\0') break;
    name[n++] = c;
  }
  name[n] = '\0';
}

// Where the chunk whose header was just read began (its position minus the header), or -1.
int64_t ChunkStart(const Loader* l) {
  const int64_t p = Position(l);
  return p < kHeaderBytes ? -1 : p - kHeaderBytes;
}

// How many values of elementBytes each the rest of the chunk (when its length is at least 6)
// and the rest of the stream hold, at most count.
int CountThatFits(const Loader* l, int64_t chunkStart, int count, int elementBytes) {
  const int64_t here = Position(l);
  if (here < 0 || chunkStart < 0 || count <= 0) return 0;
  int64_t room = l->streamSize - here;
  if (l->header.length >= static_cast<uint32_t>(kHeaderBytes)) {
    const int64_t chunkRoom = chunkStart + static_cast<int64_t>(l->header.length) - here;
    if (chunkRoom < room) room = chunkRoom;
  }
  if (room <= 0) return 0;
  const int64_t fits = room / elementBytes;
  return fits < count ? static_cast<int>(fits) : count;
}

// True when an array of count elements of elementBytes fits one allocation.
bool FitsAllocation(long long count, size_t elementBytes) {
  return count >= 0 && count * static_cast<long long>(elementBytes) <= INT_MAX;
}

// ---- Value sub-chunks ---------------------------------------------------------------------

// True for the ids of the colour sub-chunks.
bool IsColorChunk(uint16_t id) { return id >= kColorFloat && id <= kColorFloatLinear; }

// Reads the payload of a colour sub-chunk whose header (id) was read: floats as stored, bytes
// times 1/255. rgb is written only when the whole payload was there.
int ReadColorPayload(Loader* l, uint16_t id, float rgb[3]) {
  if (id == kColorFloat || id == kColorFloatLinear) {
    float v[3];
    if (!ReadBytes(l, v, sizeof v)) return ztReturnError(ZT_ERR_3DS_CHUNK);
    for (int i = 0; i < 3; ++i) rgb[i] = v[i];
    return ZT_OK;
  }
  if (id == kColorBytes || id == kColorBytesLinear) {
    uint8_t v[3];
    if (!ReadBytes(l, v, sizeof v)) return ztReturnError(ZT_ERR_3DS_CHUNK);
    for (int i = 0; i < 3; ++i) rgb[i] = v[i] * kByteToFloat;
    return ZT_OK;
  }
  return ztReturnError(ZT_ERR_3DS_CHUNK);
}

// Reads a colour sub-chunk; -90 (its payload neither read nor skipped) for another id.
int ReadColor(Loader* l, float rgb[3]) {
  if (!ReadHeader(l)) return ztReturnError(ZT_ERR_3DS_CHUNK);
  return ReadColorPayload(l, l->header.id, rgb);
}

// Reads and drops a colour sub-chunk that follows (the gamma-corrected twin of the first);
// any other chunk is left for the calling loop.
void DiscardFollowingColor(Loader* l) {
  if (!ReadHeader(l)) return;
  if (!IsColorChunk(l->header.id)) {
    UnreadHeader(l);
    return;
  }
  float unused[3];
  ReadColorPayload(l, l->header.id, unused);
}

// True for the ids of the percentage sub-chunks.
bool IsPercentChunk(uint16_t id) { return id == kPercentInt || id == kPercentFloat; }

// Reads a percentage sub-chunk: a 16-bit integer (0 to 100, not divided) or a float; -90 (its
// payload neither read nor skipped) for another id. value is written only on success.
int ReadPercent(Loader* l, float* value) {
  if (!ReadHeader(l)) return ztReturnError(ZT_ERR_3DS_CHUNK);
  if (l->header.id == kPercentInt) {
    uint16_t v = 0;
    if (!ReadU16(l, &v)) return ztReturnError(ZT_ERR_3DS_CHUNK);
    *value = static_cast<float>(static_cast<int16_t>(v));
    return ZT_OK;
  }
  if (l->header.id == kPercentFloat) {
    float v = 0.0f;
    if (!ReadWord(l, &v)) return ztReturnError(ZT_ERR_3DS_CHUNK);
    *value = v;
    return ZT_OK;
  }
  return ztReturnError(ZT_ERR_3DS_CHUNK);
}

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

// ---- Texture files ------------------------------------------------------------------------

// True when path names a regular file that opens for reading.
bool FileOpens(const char* path) {
  struct stat info;
  if (path == nullptr || path[0] == '\0' || stat(path, &info) != 0 || !S_ISREG(info.st_mode)) {
    return false;
  }
  FILE* f = std::fopen(path, "rb");
  if (f == nullptr) return false;
  std::fclose(f);
  return true;
}

// A new string: folder, a separator and name.
char* JoinPath(const char* folder, size_t folderLength, const char* name) {
  const size_t nameLength = std::strlen(name);
  const size_t total = folderLength + 1 + nameLength + 1;
  if (total > static_cast<size_t>(INT_MAX)) return nullptr;
  char* path = static_cast<char*>(ztMalloc(static_cast<int>(total)));
  if (path == nullptr) return nullptr;
  std::memcpy(path, folder, folderLength);
  path[folderLength] = '/';
  std::memcpy(path + folderLength + 1, name, nameLength + 1);
  return path;
}

// The last component of a stored name (after its last slash or backslash).
const char* LastComponent(const char* name) {
  const char* last = name;
  for (const char* p = name; *p != '\0'; ++p) {
    if (*p == '/' || *p == '\\') last = p + 1;
  }
  return last;
}

// In a folder, the file whose name equals base with ASCII letters folded (the first in byte
// order when several do), as a new path; null when none opens.
char* FindFolded(const char* folder, size_t folderLength, const char* base) {
  if (base[0] == '\0') return nullptr;
  char* folderText = static_cast<char*>(ztMalloc(static_cast<int>(folderLength + 1)));
  if (folderText == nullptr) return nullptr;
  std::memcpy(folderText, folder, folderLength);
  folderText[folderLength] = '\0';
  DIR* dir = opendir(folderText);
  char* best = nullptr;
  if (dir != nullptr) {
    for (const dirent* e = readdir(dir); e != nullptr; e = readdir(dir)) {
      if (ztStrCmpi(e->d_name, base) != 0) continue;
      const char* bestName = best != nullptr ? LastComponent(best) : nullptr;
      if (bestName != nullptr && std::strcmp(e->d_name, bestName) >= 0) continue;
      char* candidate = JoinPath(folder, folderLength, e->d_name);
      if (candidate == nullptr || !FileOpens(candidate)) {
        ztFree(candidate);
        continue;
      }
      ztFree(best);
      best = candidate;
    }
    closedir(dir);
  }
  ztFree(folderText);
  return best;
}

// The file a stored name stands for, by the three steps of the file comment, as a new path;
// null when no step finds a file that opens.
char* ResolveMapFile(const Loader* l, const char* name) {
  if (FileOpens(name)) return ztStrCopy(name);
  if (l->sceneFile == nullptr) return nullptr;
  const char* slash = std::strrchr(l->sceneFile, '/');
  const char* folder = slash != nullptr ? l->sceneFile : ".";
  const size_t folderLength =
      slash == nullptr ? 1 : (slash == l->sceneFile ? 1 : static_cast<size_t>(slash - l->sceneFile));
  char* path = JoinPath(folder, folderLength, name);
  if (path == nullptr) return nullptr;
  for (char* p = path + folderLength + 1; *p != '\0'; ++p) {
    if (*p == '\\') *p = '/';
  }
  if (FileOpens(path)) return path;
  ztFree(path);
  return FindFolded(folder, folderLength, LastComponent(name));
}

// The map key of an image's address.
void ImageKey(const ztImageD* image, char key[2 * sizeof(void*) + 3]) {
  std::snprintf(key, 2 * sizeof(void*) + 3, "%p", static_cast<const void*>(image));
}

// The texture file a stored name stands for, resolved at its first mention; null when memory
// runs out. Names and paths seen before give the same MapFile.
MapFile* FindMapFile(Loader* l, const char* name) {
  void* known = nullptr;
  if (orvex::NameMapFind(&l->fileNames, name, &known)) return static_cast<MapFile*>(known);
  char* path = ResolveMapFile(l, name);
  MapFile* file = nullptr;
  if (path != nullptr && orvex::NameMapFind(&l->fileNames, path, &known)) {
    file = static_cast<MapFile*>(known);
    ztFree(path);
  } else {
    file = static_cast<MapFile*>(ztCalloc(1, sizeof(MapFile)));
    if (file == nullptr) {
      ztFree(path);
      return nullptr;
    }
    file->path = path;
    file->next = l->files;
    l->files = file;
    if (path != nullptr) orvex::NameMapInsert(&l->fileNames, path, file);
  }
  orvex::NameMapInsert(&l->fileNames, name, file);  // when it fails the name is resolved again
  return file;
}

// A new texture with ztCreateTexture's settings over an image that is loaded, sized and
// mirrored already; null when it cannot be made.
ztTextureD* TextureOverImage(ztImageD* image) {
  ztTextureParamsD params;
  ztInitTextureParams(&params);
  params.image = image;
  params.loadFlags = 0;
  params.mirror = 0;
  return ztCreateTextureXt(&params);
}

// A texture from the file a stored name stands for: the first one by ztCreateTexture(file, 0),
// the others over the first one's image; null when there is no such file or it does not load.
ztTextureD* CreateMapTexture(Loader* l, const char* name) {
  if (name[0] == '\0') return nullptr;
  MapFile* file = FindMapFile(l, name);
  if (file == nullptr || file->path == nullptr) return nullptr;
  if (file->textureImage != nullptr) return TextureOverImage(file->textureImage);
  if (file->textureTried) return nullptr;
  file->textureTried = true;
  ztTextureD* texture = ztCreateTexture(file->path, 0);
  if (texture == nullptr || texture->image == nullptr) return texture;
  // Shared only when it can be recognised as shared (see MakeImagePrivate).
  char key[2 * sizeof(void*) + 3];
  ImageKey(texture->image, key);
  if (orvex::NameMapInsert(&l->sharedImages, key, texture->image)) file->textureImage = texture->image;
  return texture;
}

// True when textures of the load share the image.
bool IsSharedImage(const Loader* l, const ztImageD* image) {
  char key[2 * sizeof(void*) + 3];
  ImageKey(image, key);
  void* unused = nullptr;
  return image != nullptr && orvex::NameMapFind(&l->sharedImages, key, &unused);
}

// A copy of an image's pixels and load description; added to the database unless flags has
// ZT_IMAGE_NOT_IN_DATABASE. Null when memory runs out.
ztImageD* CopyOfImage(ztImageD* image, unsigned flags) {
  ztImageD* copy = ztCopyImage(image, 0, 0, image->width, image->height, flags);
  if (copy == nullptr) return nullptr;
  copy->loadedWidth = image->loadedWidth;
  copy->loadedHeight = image->loadedHeight;
  copy->loadedBytesPerPixel = image->loadedBytesPerPixel;
  copy->loadFlags = image->loadFlags;
  return copy;
}

// Before a texture's pixels change: a texture that shares its image gets a copy of its own (in
// the database). False when the copy cannot be made.
bool MakeImagePrivate(const Loader* l, ztTextureD* texture) {
  if (!IsSharedImage(l, texture->image)) return true;
  ztImageD* copy = CopyOfImage(texture->image, 0);
  if (copy == nullptr) return false;
  texture->image = copy;
  return true;
}

// A fresh image (in no database) holding the file a stored name stands for, as loaded by
// ztLoadImageFile; null when it cannot be found or loaded. The file is read once per load.
ztImageD* LoadMapImage(Loader* l, const char* name) {
  MapFile* file = FindMapFile(l, name);
  if (file == nullptr || file->path == nullptr) return nullptr;
  if (!file->plainTried) {
    file->plainTried = true;
    ztImageD* image = static_cast<ztImageD*>(ztNew(ZT_TYPE_IMAGE));
    if (image != nullptr && ztLoadImageFile(file->path, image) != ZT_OK) {
      ztDelete(ZT_TYPE_IMAGE, image);
      image = nullptr;
    }
    file->plainImage = image;
  }
  return file->plainImage != nullptr ? CopyOfImage(file->plainImage, ZT_IMAGE_NOT_IN_DATABASE) : nullptr;
}

// Frees the load's texture files and name maps (the shared images stay with their textures).
void ReleaseLoadMaps(Loader* l) {
  for (MapFile* file = l->files; file != nullptr;) {
    MapFile* next = file->next;
    if (file->plainImage != nullptr) ztDelete(ZT_TYPE_IMAGE, file->plainImage);
    ztFree(file->path);
    ztFree(file);
    file = next;
  }
  l->files = nullptr;
  orvex::NameMapRelease(&l->fileNames);
  orvex::NameMapRelease(&l->sharedImages);
  orvex::NameMapRelease(&l->materials);
}

// ---- Material names -----------------------------------------------------------------------

// Gives up the material map: names are then looked up in the database one by one.
void UnmapMaterials(Loader* l) {
  orvex::NameMapRelease(&l->materials);
  l->materialsMapped = false;
  l->materialsUnmapped = true;
}

// Notes a material made by the load in the map, once the map exists (a later material of a
// name already there does not replace the first).
void MapMaterial(Loader* l, ztMaterialD* material) {
  if (!l->materialsMapped || material->name == nullptr) return;
  if (!orvex::NameMapInsert(&l->materials, material->name, material)) UnmapMaterials(l);
}

// The first material of the database with this name (ztFindResource's answer), through the
// map, which is built from the database at the first lookup.
ztMaterialD* FindMaterial(Loader* l, const char* name) {
  ztDataBaseD* db = l->engine->database;
  if (!l->materialsMapped && !l->materialsUnmapped) {
    const ztResourceListD* list = &db->lists[ztResourceListIndex(ZT_TYPE_MATERIAL)];
    l->materialsMapped = true;
    for (int i = 0; i < list->count && l->materialsMapped; ++i) {
      MapMaterial(l, static_cast<ztMaterialD*>(list->entries[i]));
    }
  }
  if (!l->materialsMapped) {
    return static_cast<ztMaterialD*>(ztFindResource(db, ZT_TYPE_MATERIAL, name));
  }
  void* found = nullptr;
  return orvex::NameMapFind(&l->materials, name, &found) ? static_cast<ztMaterialD*>(found) : nullptr;
}

// ---- Meshes -------------------------------------------------------------------------------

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
  ztFree(b->texCoords);
  b->texCoords = nullptr;
  b->texCoordCount = 0;
}

// Makes room in an array of count elements (capacity allocated) for more: at least doubled
// when it grows, so that appending many small lists stays linear. False when the block cannot
// be made (the old one is kept then).
bool MakeRoom(void** array, int count, int* capacity, int more, size_t elementBytes) {
  const long long needed = static_cast<long long>(count) + more;
  if (needed <= *capacity && *array != nullptr) return true;
  if (!FitsAllocation(needed, elementBytes)) return false;
  long long grownCapacity = static_cast<long long>(*capacity) * 2;
  if (grownCapacity < needed || !FitsAllocation(grownCapacity, elementBytes)) grownCapacity = needed;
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

// Reads a stored count and gives the number of its values the chunk and the stream hold;
// false when not even the count is there.
bool ReadCount(Loader* l, int64_t chunkStart, int elementBytes, int* fits) {
  uint16_t n = 0;
  if (!ReadU16(l, &n)) return false;
  *fits = CountThatFits(l, chunkStart, n, elementBytes);
  return true;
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
  b->texCoords = static_cast<ztVector2D*>(ztMalloc(n * kStoredTexCoordBytes));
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

// Builds n faces in place from their stored forms, read with one stream read into the tail
// of the faces' own block: face i is written only after stored face i was taken, and never
// reaches stored face i + 1. Corner indices get vertexBase added; the texture coordinates of
// the corners come from the list when all three have a pair. Notes in the build when a corner
// lies beyond the vertices read so far (vertex lists only grow, so the others stay sound).
// False when the read fails.
bool ReadFacesInPlace(Loader* l, ztIndepFaceD* faces, int n, unsigned vertexBase, MeshBuild* b) {
  uint8_t* block = reinterpret_cast<uint8_t*>(faces);
  uint8_t* stored = block + static_cast<size_t>(n) * (sizeof(ztIndepFaceD) - kStoredFaceBytes);
  if (!ReadBytes(l, stored, n * kStoredFaceBytes)) return false;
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
// latest face list, read with one stream read into the upper half of the group's own index
// block and widened front to back.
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
  uint8_t* stored16 = reinterpret_cast<uint8_t*>(group->faces) + static_cast<size_t>(n) * kStoredIndexBytes;
  unsigned kept = 0;
  if (ReadBytes(l, stored16, n * kStoredIndexBytes)) {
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
  unsigned* renumber = static_cast<unsigned*>(ztMalloc(faceCount * static_cast<int>(sizeof(unsigned))));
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
      case kChunkTriMesh: StartMesh(&b, objectName); break;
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

// ---- Materials ----------------------------------------------------------------------------

// What the material loop builds: the latest material and its first pass.
struct MaterialBuild {
  ztMaterialD* material;    // created by the latest 0xA000, or null
  ztOsrD* pass;             // its first pass, or null
  float shininessPercent;   // from 0xA040, for 0xA041
};

// 0xA000: a material with one pass, named by the chunk. The name is read even when the
// records cannot be made, so that the walk stays in step.
void StartMaterial(Loader* l, MaterialBuild* m) {
  char name[kMaxNameBytes + 1];
  m->material = static_cast<ztMaterialD*>(CreateInDatabase(ZT_TYPE_MATERIAL));
  m->pass = nullptr;
  m->shininessPercent = kDefaultShininessPercent;
  if (m->material != nullptr) {
    ztOsrD* pass = static_cast<ztOsrD*>(CreateOwned(ZT_TYPE_OSR));
    if (pass != nullptr && ztAddOsr(&m->material->passes, pass) == ZT_OK) {
      m->pass = pass;
    } else if (pass != nullptr) {
      ztDelete(ZT_TYPE_OSR, pass);
    }
  }
  ReadName(l, name);
  if (m->material == nullptr) return;
  m->material->name = ztStrCopy(name);
  MapMaterial(l, m->material);
}

// Writes r, g, b into a colour of four floats (alpha untouched).
void SetRgb(float* color, const float rgb[3]) {
  for (int i = 0; i < 3; ++i) color[i] = rgb[i];
}

// 0xA010, 0xA020, 0xA030: a colour into one of the pass's colours, its alpha made opaque
// when asked; a following colour chunk is read and dropped.
void ReadPassColor(Loader* l, float* color, bool opaqueAlpha) {
  float rgb[3];
  if (ReadColor(l, rgb) == ZT_OK) {
    SetRgb(color, rgb);
    if (opaqueAlpha) color[3] = kOpaque;
  }
  DiscardFollowingColor(l);
}

// 0xA041: the shininess exponent from the kept percentage; the specular colour scaled by the
// strength.
void ApplyShininessStrength(ztOsrD* pass, float shininessPercent, float strength) {
  pass->colors.shininess = shininessPercent * kShininessScale + kShininessBase;
  for (int i = 0; i < 3; ++i) pass->colors.specular[i] *= strength * kPercentToUnit;
}

// 0xA050: transparency t gives opacity 100 - t; below full opacity the diffuse alpha and
// alpha blending follow it, and a nearly opaque alpha turns blending off.
void ApplyTransparency(ztOsrD* pass, float transparency) {
  const float opacity = kFullOpacity - transparency;
  if (opacity >= kFullOpacity) return;
  float difference = opacity - kOpacityOffset;
  if (difference < 0.0f) difference = -difference;
  const float alpha = difference * kOpacityRange + kAlphaFloor;
  pass->colors.diffuse[3] = alpha;
  if (alpha <= kOpaqueAlphaThreshold) {
    pass->blend.sourceFactor = kBlendSourceAlpha;
    pass->blend.destinationFactor = kBlendOneMinusSourceAlpha;
  } else {
    pass->colors.diffuse[3] = kOpaque;
    pass->blend.sourceFactor = 0;
    pass->blend.destinationFactor = 0;
  }
}

// ---- Maps ---------------------------------------------------------------------------------

// 0xA200: the texture on the pass; the diffuse colour scaled by the map's strength.
void ApplyTextureMap(Loader* l, ztOsrD* pass, const char* file, float strength) {
  ztTextureD* texture = CreateMapTexture(l, file);
  if (texture == nullptr) return;
  ztAddTexture(&pass->textures, texture);
  for (float& c : pass->colors.diffuse) c *= strength * kPercentToUnit;
}

// 0xA204: a second, additive pass carrying the texture with the first pass's specular colour
// and shininess; the first pass loses its specular colour.
void ApplySpecularMap(Loader* l, ztMaterialD* material, ztOsrD* pass, const char* file) {
  ztTextureD* texture = CreateMapTexture(l, file);
  if (texture == nullptr) return;
  ztOsrD* second = static_cast<ztOsrD*>(CreateOwned(ZT_TYPE_OSR));
  if (second == nullptr) return;
  if (ztAddOsr(&material->passes, second) != ZT_OK) {
    ztDelete(ZT_TYPE_OSR, second);
    return;
  }
  second->blend.sourceFactor = kBlendOne;
  second->blend.destinationFactor = kBlendOne;
  std::memset(&second->colors, 0, sizeof second->colors);
  second->colors.shininess = pass->colors.shininess;
  std::memcpy(second->colors.specular, pass->colors.specular, sizeof second->colors.specular);
  for (int i = 0; i < 3; ++i) pass->colors.specular[i] = 0.0f;
  pass->colors.specular[3] = kOpaque;
  ztAddTexture(&second->textures, texture);
}

// True when an image has pixels described as four bytes each.
bool HasRgbaPixels(const ztImageD* image) {
  return image != nullptr && image->pixels != nullptr && image->width > 0 && image->height > 0 &&
         image->bytesPerPixel == kRgbaBytes;
}

// The map strength as the whole percentage the alpha scale uses, within 0 to 100.
int WholePercent(float strength) {
  if (!(strength > 0.0f)) return 0;
  if (strength >= static_cast<float>(kPercentMax)) return kPercentMax;
  return static_cast<int>(strength);
}

// Opacity with a texture already on the pass: the file's grey level, scaled to the first
// texture's image, becomes that image's alpha. False when the file does not load.
bool GreyIntoFirstTexture(Loader* l, ztTextureD* first, const char* file) {
  if (first->image == nullptr || first->image->pixels == nullptr) return false;
  ztImageD* loaded = LoadMapImage(l, file);
  if (loaded == nullptr) return false;
  if (!MakeImagePrivate(l, first)) {
    ztDelete(ZT_TYPE_IMAGE, loaded);
    return false;
  }
  ztImageD* target = first->image;
  ztScaleImage(loaded, target->width, target->height, ZT_IMAGE_SCALE_QUICK);
  ztConvertImage(loaded, ZT_IMAGE_FORMAT_RGBA);
  ztConvertImage(target, ZT_IMAGE_FORMAT_RGBA);
  ztRgbToGrayInAlpha(loaded, target);
  ztDelete(ZT_TYPE_IMAGE, loaded);
  return true;
}

// Opacity without a texture yet: the file becomes the pass's texture, its grey level in its
// alpha. False when it does not load.
bool GreyTextureOnPass(Loader* l, ztOsrD* pass, const char* file) {
  ztTextureD* texture = CreateMapTexture(l, file);
  if (texture == nullptr) return false;
  if (!MakeImagePrivate(l, texture)) return false;  // the texture stays in the database, unused
  ztImageD* image = texture->image;
  ztConvertImage(image, ZT_IMAGE_FORMAT_RGB);
  ztRgbToGray(image, image);
  if (image != nullptr && image->bytesPerPixel != kRgbaBytes) {
    ztConvertImage(image, ZT_IMAGE_FORMAT_RGBA);
    ztRgbToGrayInAlpha(image, image);
  }
  ztAddTexture(&pass->textures, texture);
  return true;
}

// 0xA210: the opacity map into the alpha of the pass's first texture, scaled by the map's
// strength; alpha blending on, diffuse alpha 1.
void ApplyOpacityMap(Loader* l, ztOsrD* pass, const char* file, float strength) {
  ztTextureD* first = pass->textures.count > 0 ? pass->textures.textures[0] : nullptr;
  const bool built = first != nullptr ? GreyIntoFirstTexture(l, first, file)
                                      : GreyTextureOnPass(l, pass, file);
  if (!built) return;
  first = pass->textures.count > 0 ? pass->textures.textures[0] : nullptr;
  ztImageD* image = first != nullptr && MakeImagePrivate(l, first) ? first->image : nullptr;
  if (HasRgbaPixels(image)) {
    const int percent = WholePercent(strength);
    const long long pixels = static_cast<long long>(image->width) * image->height;
    for (long long i = 0; i < pixels; ++i) {
      uint8_t* alpha = image->pixels + i * kRgbaBytes + kAlphaChannel;
      *alpha = static_cast<uint8_t>(*alpha * percent / kPercentMax);
    }
  }
  pass->blend.sourceFactor = kBlendSourceAlpha;
  pass->blend.destinationFactor = kBlendOneMinusSourceAlpha;
  pass->colors.diffuse[3] = kOpaque;
}

// 0xA220: a sphere-mapped, modulating texture on the pass.
void ApplyReflectionMap(Loader* l, ztOsrD* pass, const char* file) {
  ztTextureD* texture = CreateMapTexture(l, file);
  if (texture == nullptr) return;
  texture->environmentFlags = ZT_TEXENV_MODULATE;
  texture->generationFlags = ZT_TEXGEN_SPHERE_MAP;
  ztAddTexture(&pass->textures, texture);
}

// True when the card offers the dot3 texture environment.
bool CardHasDot3() {
  const ztZentraControlerD* c = orvex::CurrentController();
  return c != nullptr && c->caps.arbTextureEnvDot3 != 0;
}

// 0xA230: with the dot3 environment, a bump texture paired with the pass's last texture and
// placed before it.
void ApplyBumpMap(Loader* l, ztOsrD* pass, const char* file) {
  if (!CardHasDot3()) return;
  ztTextureD* bump = CreateMapTexture(l, file);
  if (bump == nullptr) return;
  bump->environmentFlags = kBumpEnvironment;
  bump->passParameter1 = kBumpPassParameter;
  bump->passParameter4 = kBumpPassParameter;
  ztMultiTextureD* block = &pass->textures;
  const int before = block->count;
  if (before > 0 && before <= ZT_MAX_MULTITEXTURE && block->textures[before - 1] != nullptr) {
    ztTextureD* last = block->textures[before - 1];
    last->environmentFlags |= ZT_TEXENV_BUMP_PAIR;
    last->passParameter4 = 0;
    last->passParameter1 = kBumpPassParameter;
  }
  ztAddTexture(block, bump);
  const int after = block->count;
  if (after == before + 1 && after >= 2) {
    ztTextureD* swap = block->textures[after - 1];
    block->textures[after - 1] = block->textures[after - 2];
    block->textures[after - 2] = swap;
  }
}

// A map chunk: its strength, then the file name of the chunk that follows (0xA300 in 3DS
// files, its id not checked); an empty name ends the handling. Then by map kind. A map whose
// first sub-chunk is its file name has no strength chunk: it is at full strength.
void ReadMap(Loader* l, MaterialBuild* m, uint16_t kind) {
  float strength = kFullMapStrength;
  char file[kMaxNameBytes + 1] = "";
  if (!ReadHeader(l)) return;
  const bool nameFirst = l->header.id == kChunkMapFile;
  if (IsPercentChunk(l->header.id)) {
    UnreadHeader(l);
    ReadPercent(l, &strength);
  }
  if (nameFirst || ReadHeader(l)) ReadName(l, file);
  if (file[0] == '\0') return;
  switch (kind) {
    case kChunkTextureMap: ApplyTextureMap(l, m->pass, file, strength); break;
    case kChunkSpecularMap: ApplySpecularMap(l, m->material, m->pass, file); break;
    case kChunkOpacityMap: ApplyOpacityMap(l, m->pass, file, strength); break;
    case kChunkReflectionMap: ApplyReflectionMap(l, m->pass, file); break;
    case kChunkBumpMap: ApplyBumpMap(l, m->pass, file); break;
    default: break;
  }
}

// True for the ids the material loop handles: the 0xAxxx family except 0xAFFF, and 0xFFFF.
bool InMaterialLoop(uint16_t id) {
  return ((id & kFamilyMask) == kMaterialFamily && id != kChunkMaterial) || id == kChunkAny;
}

// One material chunk that needs the pass.
void ReadPassChunk(Loader* l, MaterialBuild* m, uint16_t id) {
  ztOsrD* pass = m->pass;
  float value = 0.0f;
  switch (id) {
    case kChunkAmbient: ReadPassColor(l, pass->colors.ambient, true); break;
    case kChunkDiffuse: ReadPassColor(l, pass->colors.diffuse, false); break;
    case kChunkSpecular: ReadPassColor(l, pass->colors.specular, true); break;
    case kChunkShininess:
      if (ReadPercent(l, &value) == ZT_OK) m->shininessPercent = value;
      break;
    case kChunkShininessStrength:
      if (ReadPercent(l, &value) == ZT_OK) ApplyShininessStrength(pass, m->shininessPercent, value);
      break;
    case kChunkTransparency:
      if (ReadPercent(l, &value) == ZT_OK) ApplyTransparency(pass, value);
      break;
    case kChunkTwoSided: pass->backFlags = (pass->frontFlags & ~kPassFrontOnly) | kPassBackDrawn; break;
    case kChunkAdditive:
      pass->blend.sourceFactor = kBlendOne;
      pass->blend.destinationFactor = kBlendOne;
      break;
    case kChunkSelfIllumination:
      if (ReadPercent(l, &value) == ZT_OK) {
        for (int i = 0; i < 3; ++i) pass->colors.emission[i] = value * kPercentToUnit;
        pass->colors.emission[3] = kOpaque;
      }
      break;
    case kChunkWire: pass->frontFlags = (pass->frontFlags & ~kPassFilled) | kPassLines; break;
    case kChunkWireSize:
      if (ReadWord(l, &value)) pass->lineWidth = value;
      break;
    case kChunkTextureMap:
    case kChunkSpecularMap:
    case kChunkOpacityMap:
    case kChunkReflectionMap:
    case kChunkBumpMap: ReadMap(l, m, id); break;
    default: SkipChunk(l); break;
  }
}

// True for the material chunks that act on the pass (the others are skipped or read alone).
bool NeedsPass(uint16_t id) {
  switch (id) {
    case kChunkAmbient: case kChunkDiffuse: case kChunkSpecular: case kChunkShininess:
    case kChunkShininessStrength: case kChunkTransparency: case kChunkTwoSided:
    case kChunkAdditive: case kChunkSelfIllumination: case kChunkWire: case kChunkWireSize:
    case kChunkTextureMap: case kChunkSpecularMap: case kChunkOpacityMap:
    case kChunkReflectionMap: case kChunkBumpMap:
      return true;
    default:
      return false;
  }
}

// Material loop, entered after the 0xAFFF header (its payload is the sub-chunks).
void MaterialLoop(Loader* l) {
  MaterialBuild m = {nullptr, nullptr, kDefaultShininessPercent};
  while (ReadHeader(l)) {
    const uint16_t id = l->header.id;
    if (!InMaterialLoop(id)) {
      UnreadHeader(l);
      return;
    }
    if (id == kChunkMaterialName) {
      StartMaterial(l, &m);
    } else if (id == kChunkMapFile) {
      char unused[kMaxNameBytes + 1];
      ReadName(l, unused);
    } else if (NeedsPass(id)) {
      if (m.pass != nullptr) {
        ReadPassChunk(l, &m, id);
      } else {
        SkipChunk(l);
      }
    } else {
      SkipChunk(l);
    }
  }
}

// ---- Background ---------------------------------------------------------------------------

// What the editor loop keeps for the background.
struct BackgroundBuild {
  ztTextureD* texture;  // from the first 0x1100 that gave one, or null
  float color[3];       // from 0x1200 (black until then)
  bool groundMade;      // this editor loop made a ground already
};

// Creates a ground from parameters and puts it behind the first viewport's content; the
// viewport list then clears nothing. Without a viewport nothing is made.
bool AddBackgroundGround(Loader* l, ztXGroundParamsD* params) {
  ztViewPortD* viewport = l->engine->viewports.first;
  if (viewport == nullptr) return false;
  ztXGroundD* ground = ztCreateXGround(params, 0);
  if (ground == nullptr) return false;
  if (ground->slot == -1) {  // not in the database: nothing would ever release it
    ztDelete(ZT_TYPE_XGROUND, ground);
    return false;
  }
  ztAddXGround(&viewport->background, ground);
  l->engine->viewports.clearMask = kNoClear;
  return true;
}

// 0x1101: the remembered bitmap as a textured background.
void UseBackgroundBitmap(Loader* l, BackgroundBuild* bg) {
  if (bg->texture == nullptr) return;
  ztXGroundParamsD params;
  ztInitXGroundParams(&params);
  params.flags = kGroundTextured;
  params.texture = bg->texture;
  if (AddBackgroundGround(l, &params)) bg->groundMade = true;
}

// 0x1201: the background colour as a solid, opaque background, unless a ground was made.
void UseBackgroundColor(Loader* l, BackgroundBuild* bg) {
  if (bg->groundMade) return;
  ztXGroundParamsD params;
  ztInitXGroundParams(&params);
  params.flags = kGroundSolid;
  for (int i = 0; i < kGroundCorners; ++i) {
    params.colors[i] = ztC4FD{bg->color[0], bg->color[1], bg->color[2], kOpaque};
  }
  if (AddBackgroundGround(l, &params)) bg->groundMade = true;
}

// ---- Editor and main loops ----------------------------------------------------------------

// Editor loop, entered after the 0x3D3D header.
void EditorLoop(Loader* l) {
  BackgroundBuild bg = {nullptr, {0.0f, 0.0f, 0.0f}, false};
  while (ReadHeader(l)) {
    switch (l->header.id) {
      case kChunkMeshVersion: ReadWord(l, &l->meshVersion); break;
      case kChunkBackgroundBitmap: {
        char file[kMaxNameBytes + 1];
        ReadName(l, file);
        if (bg.texture == nullptr) bg.texture = CreateMapTexture(l, file);  // later ones: ignored
        break;
      }
      case kChunkUseBackgroundBitmap: UseBackgroundBitmap(l, &bg); break;
      case kChunkBackgroundColor:
        ReadColor(l, bg.color);
        DiscardFollowingColor(l);
        break;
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

// ---- Exported functions -------------------------------------------------------------------

// Loads from an unscrambled copy when the content is scrambled, else from the stream itself;
// the caller's stream is never closed.
ZT_API int ztLoadS(ztStreamD* stream, void* parent, int scrambled) {
  if (stream == nullptr || parent == nullptr) return ztReturnError(ZT_ERR_INVALID_ARG);
  ztEngineD* engine = orvex::CurrentEngine();
  // Without an instance nothing could own what the file makes.
  if (engine == nullptr || engine->database == nullptr) return ztReturnError(ZT_ERR_INVALID_ARG);
  ztStreamD* copy = ztStreamOpenDescrambled(nullptr, stream, scrambled);
  ztStreamD* source = copy != nullptr ? copy : stream;
  Loader l = {};
  l.stream = source;
  l.parent = parent;
  l.memoryStream = IsMemoryStream(source);
  l.streamSize = MeasureStream(source, l.memoryStream);
  l.sceneFile = (stream->flags & ZT_STREAM_FILE) != 0 ? stream->fileName : nullptr;
  l.engine = engine;
  const int result = MainLoop(&l);
  ReleaseLoadMaps(&l);
  if (copy != nullptr) ztStreamClose(copy);
  return result;
}
