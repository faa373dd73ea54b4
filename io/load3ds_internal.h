// load3ds_internal.h - what the sources of the 3DS scene loader share: the chunk ids of the
// format, the state of one ztLoadS call, the builders that the editor and material loops keep,
// and the functions each source offers the others (chunk reading, the object and material
// loops, the map chunks, texture-file lookup and its per-load cache, material names, the
// background, and the keyframer's records with the pose and time lines built from them).
// Relies on the stream module and the loaders' name map.
#pragma once

#include "io/io.h"
#include "io/name_map.h"

#include <cstdint>

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
              "3DS arrays are read straight into records: the host must be little-endian");

namespace orvex::load3ds {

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
constexpr uint16_t kChunkMeshMatrix = 0x4160;
constexpr uint16_t kChunkKeyframer = 0xB000;
constexpr uint16_t kChunkAny = 0xFFFF;  // handled (skipped) by the object and material loops

// Top four bits of the ids an object loop and a material loop handle.
constexpr uint16_t kFamilyMask = 0xF000;
constexpr uint16_t kObjectFamily = 0x4000;
constexpr uint16_t kMaterialFamily = 0xA000;

// Longest name read, terminator included; a longer one is cut here.
constexpr int kMaxNameBytes = 100;

// Values the material, map and background chunks share.
constexpr float kPercentToUnit = 0.01f;
constexpr float kOpaque = 1.0f;
constexpr unsigned kBlendSourceAlpha = 0x302;         // GL_SRC_ALPHA
constexpr unsigned kBlendOneMinusSourceAlpha = 0x303; // GL_ONE_MINUS_SRC_ALPHA
constexpr unsigned kBlendOne = 1;                     // GL_ONE

// ---- Loader context -----------------------------------------------------------------------

// One chunk header as the reader keeps it.
struct ChunkHeader {
  uint16_t id;      // chunk id
  uint32_t length;  // bytes of the chunk, its header included
};

// A texture file named in the scene (kept by the texture cache).
struct MapFile;

// ---- Keyframer records (load3ds_keyframer.cpp) --------------------------------------------

// What a keyframer node stands for, by the id of its chunk.
enum class NodeKind { kObject, kCamera, kCameraTarget, kLight, kSpotTarget, kSpotlight };

// One key of a track: its frame and its value (three floats for positions and scales; an
// angle in radians and an axis for rotations).
struct TrackKey {
  uint32_t frame;   // frame number, never below the previous key's
  float value[4];   // x, y, z; or angle, axis x, y, z
};

// A track: its keys in frame order, or none.
struct Track {
  TrackKey* keys;   // owned, count keys
  int count;        // number of keys
  uint16_t flags;   // the track's stored flags (bits 0-1: 0 single, 2 repeat, 3 loop)
};

// No parent (a node at the top of the hierarchy), and no node.
constexpr int kNoNode = -1;

// One node of the keyframer's hierarchy.
struct KeyframerNode {
  NodeKind kind;                        // what the node places
  int id;                               // its node id (0xB030), or its place in the file
  int parentId;                         // the parent's node id as stored, kNoNode for none
  int parent;                           // index of the parent in the node array, kNoNode
  char name[kMaxNameBytes + 1];         // the object (or camera, light) it places
  char instance[kMaxNameBytes + 1];     // instance name (0xB011), empty when none
  float pivot[3];                       // rotation and scaling centre in mesh coordinates
  Track position;                       // 0xB020
  Track rotation;                       // 0xB021, each key relative to the one before
  Track scale;                          // 0xB022
};

// The keyframer section: its nodes in file order and the animation's last frame.
struct Keyframer {
  KeyframerNode* nodes;   // owned, count nodes
  int count;              // nodes read
  int capacity;           // nodes the block holds
  uint32_t lastFrame;     // end of the animation segment (0xB008), 0 when not given
};

// A mesh model the load made, with the mesh matrix of its object (0x4160).
struct MeshPlacement {
  ztModelNodeD* model;    // the model node, in the database
  float matrix[12];       // x, y and z axes and the origin, as stored
  bool hasMatrix;         // the object gave a whole mesh matrix
  bool claimed;           // a keyframer node placed this model already
  float claimedPivot[3];  // the pivot of that node (its vertices are in that node's space)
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
  unsigned flags;             // ZT_LOAD3DS_... flags of ztLoadSXt (0 for ztLoadS)
  MeshPlacement* placements;  // the mesh models made, when the pose is asked for
  int placementCount;         // entries used
  int placementCapacity;      // entries the block holds
  orvex::NameMap placementsByName;  // object name to the index of its first placement
  Keyframer keyframer;        // the keyframer section, when the pose is asked for
  ztObjectNodeD** placedObjects;  // per keyframer node, the object node made for it, or null
  long long copyBudget;       // bytes the copies of instanced meshes may still take
};

// What the material loop builds: the latest material and its first pass.
struct MaterialBuild {
  ztMaterialD* material;    // created by the latest 0xA000, or null
  ztOsrD* pass;             // its first pass, or null
  float shininessPercent;   // from 0xA040, for 0xA041
};

// What the editor loop keeps for the background.
struct BackgroundBuild {
  ztTextureD* texture;  // from the first 0x1100 that gave one, or null
  float color[3];       // from 0x1200 (black until then)
  bool groundMade;      // this editor loop made a ground already
};

// ---- Chunk reader (load3ds_chunks.cpp) ----------------------------------------------------

// Reads exactly n bytes; false when the stream holds fewer (what they were is not used).
bool ReadBytes(Loader* l, void* dst, int n);
// Moves by offset from the current position.
void SeekBy(Loader* l, int64_t offset);
// Measures the stream without moving its position; -1 when it cannot be told.
int64_t MeasureStream(ztStreamD* s, bool memory);
// Reads a header into the context; false when the stream does not hold six more bytes.
bool ReadHeader(Loader* l);
// Puts the header just read back, so that the calling loop reads it again.
void UnreadHeader(Loader* l);
// Skips the payload of the chunk whose header was just read; lengths below 6 skip nothing.
void SkipChunk(Loader* l);
// Reads four bytes (a version word or a float); false at the end of the stream.
bool ReadWord(Loader* l, void* v);
// Reads a name of at most 100 bytes, terminated where it stops.
void ReadName(Loader* l, char name[kMaxNameBytes + 1]);
// Where the chunk whose header was just read began, or -1.
int64_t ChunkStart(const Loader* l);
// Reads a stored count and gives the number of its values the chunk and the stream hold;
// false when not even the count is there.
bool ReadCount(Loader* l, int64_t chunkStart, int elementBytes, int* fits);
// Reads a colour sub-chunk; -90 for another id.
int ReadColor(Loader* l, float rgb[3]);
// Reads and drops a colour sub-chunk that follows; any other chunk is left for the loop.
void DiscardFollowingColor(Loader* l);
// True for the ids of the percentage sub-chunks.
bool IsPercentChunk(uint16_t id);
// Reads a percentage sub-chunk; -90 for another id. value is written only on success.
int ReadPercent(Loader* l, float* value);

// ---- Records (load3ds.cpp) ----------------------------------------------------------------

// Creates a record of a type with a database list into the current instance's database;
// null when it cannot be made or added.
void* CreateInDatabase(int type);
// Creates a record of a type without a database list (a mesh, a pass): the caller owns it.
void* CreateOwned(int type);

// ---- Object loop (load3ds_mesh.cpp) -------------------------------------------------------

// Object loop, entered with the 0x4000 header unread.
void ObjectLoop(Loader* l);

// ---- Material loop (load3ds_materials.cpp) and map chunks (load3ds_maps.cpp) --------------

// Material loop, entered after the 0xAFFF header.
void MaterialLoop(Loader* l);
// A map chunk of a kind (0xA200, 0xA204, 0xA210, 0xA220, 0xA230) on the material being built.
void ReadMap(Loader* l, MaterialBuild* m, uint16_t kind);

// ---- Material names (load3ds_material_names.cpp) ------------------------------------------

// Notes a material made by the load in the name map, once the map exists.
void MapMaterial(Loader* l, ztMaterialD* material);
// The first material of the database with this name, or null.
ztMaterialD* FindMaterial(Loader* l, const char* name);
// Frees the material name map.
void ReleaseMaterialNames(Loader* l);

// ---- Texture files (load3ds_texture_lookup.cpp, load3ds_texture_cache.cpp) ----------------

// The file a stored name stands for, as a new path; null when none is found that opens.
char* ResolveMapFile(const Loader* l, const char* name);
// A texture from the file a stored name stands for, sharing the image of the file's first
// texture; null when there is no such file or it does not load.
ztTextureD* CreateMapTexture(Loader* l, const char* name);
// Before a texture's pixels change: gives it an image of its own when it shares one. False
// when the copy cannot be made.
bool MakeImagePrivate(const Loader* l, ztTextureD* texture);
// A fresh image (in no database) holding the file a stored name stands for; null when it
// cannot be found or loaded.
ztImageD* LoadMapImage(Loader* l, const char* name);
// Frees the load's texture files and their name maps.
void ReleaseTextureFiles(Loader* l);

// ---- Background (load3ds_background.cpp) --------------------------------------------------

// 0x1100: the bitmap's texture, remembered unless an earlier one gave a texture.
void ReadBackgroundBitmap(Loader* l, BackgroundBuild* bg);
// 0x1200: the background colour (a following gamma-corrected colour is dropped).
void ReadBackgroundColor(Loader* l, BackgroundBuild* bg);
// 0x1101: the remembered bitmap as a textured background.
void UseBackgroundBitmap(Loader* l, BackgroundBuild* bg);
// 0x1201: the background colour as a solid background, unless a ground was made.
void UseBackgroundColor(Loader* l, BackgroundBuild* bg);

// ---- Keyframer (load3ds_keyframer.cpp), pose (load3ds_pose.cpp), time lines ---------------

// 0xB000 (header just read): the keyframer's nodes and tracks, read within the chunk's
// length into the loader's records; damaged nodes and tracks are left out.
void ReadKeyframer(Loader* l);
// Frees the keyframer records and the object nodes' table (not the nodes).
void ReleaseKeyframer(Loader* l);
// 0x4160 (header just read) for the latest mesh model: its mesh matrix, noted for the pose.
void ReadMeshMatrix(Loader* l, ztModelNodeD* model);
// Notes a mesh model the load made (without a mesh matrix so far).
void NoteMeshModel(Loader* l, ztModelNodeD* model);
// Frees the mesh placements.
void ReleasePlacements(Loader* l);
// Places the loaded models as the keyframer's frame 0 does: an object node per keyframer
// node (hierarchy, position, rotation, scale), the meshes moved into their nodes' space
// (mesh matrix and pivot undone).
void ApplyPose(Loader* l);

// With ZT_LOAD3DS_TRACKS, after the pose: an animation record per placed node whose tracks
// move, with looping time lines on its transform (load3ds_tracks.cpp).
void AddTrackTimeLines(Loader* l);

// A rotation as a unit quaternion.
struct Quaternion {
  double x, y, z, w;
};
// The rotation a stored rotation key (angle, axis) stands for: minus the angle about the axis.
Quaternion KeyRotation(const float value[4]);
// a * b: b applied first.
Quaternion Compose(const Quaternion& a, const Quaternion& b);
// The angles in degrees of ztTransformD's Rz * Ry * Rx for a rotation.
ztVector3D EulerDegrees(const Quaternion& q);
// A node's frame-0 placement; camera, light and target nodes keep only their position.
ztTransformD FramePose(const KeyframerNode& n);

}  // namespace orvex::load3ds
