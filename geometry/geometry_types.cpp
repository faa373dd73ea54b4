// geometry_types.cpp - type table of the geometry records (indexed meshes, independent
// triangles, strips, patch models) and the layout checks of every geometry and parameter
// record that hosts read and write. The particle system's entry lives with the effects.
#include "geometry/geometry.h"

namespace {

// {code, size, header, nullWhenEmpty, releaseFlag, defaults, release, destroy}
const orvex::TypeInfo kEntries[] = {
    {ZT_TYPE_TRIANGLES, sizeof(ztTrianglesD), true, true, false, orvex::TrianglesDefaults,
     orvex::TrianglesRelease, nullptr},
    {ZT_TYPE_TRIANGLES_INDEP, sizeof(ztTrianglesIndepD), true, true, false, orvex::TrianglesIndepDefaults,
     orvex::TrianglesIndepRelease, nullptr},
    {ZT_TYPE_TRIANGLE_STRIP, sizeof(ztTriangleStripD), true, true, false, orvex::TriangleStripDefaults,
     orvex::TriangleStripRelease, nullptr},
    {ZT_TYPE_PATCH_MODEL, sizeof(ztPatchModelD), true, true, false, orvex::PatchModelDefaults,
     orvex::PatchModelRelease, nullptr},
    {ZT_TYPE_BATCH, sizeof(ztBatchD), true, false, false, nullptr, orvex::BatchRelease, nullptr},
};

// ---- Layouts (natural alignment) --------------------------------------------------

// Records without pointers first (one layout on every build), then the offsets of 64-bit
// builds (8-byte pointers) and those of 32-bit builds (4-byte pointers: the 32-bit Windows
// DLL's hosts), both by the same natural alignment.
static_assert(offsetof(ztNormalParamsD, reserved) == 4);
// The three fields are four-byte words, so the record aligns to 4 and can follow a lone word or a
// pointer without padding of its own.
static_assert(offsetof(ztNormalParamsD, smoothAngle) == 8);
// Other records embed this one by value, so its 12 bytes show up in their offsets: normalParams at
// 64 puts the next field of ztTrianglesD at 76. Growing it would shift every host-visible field
// behind it.
static_assert(sizeof(ztNormalParamsD) == 12);

// Offsets are counted in four-byte words: 3 corner indices, 3 floats of face normal, 9 of corner
// normals (6 to 15), 12 of colours (15 to 27, four per corner) and 6 of texture coordinates (27 to
// 33).
static_assert(offsetof(ztIndepFaceD, faceNormal) == 3 * 4);
static_assert(offsetof(ztIndepFaceD, cornerNormals) == 6 * 4);
static_assert(offsetof(ztIndepFaceD, cornerColours) == 15 * 4);
static_assert(offsetof(ztIndepFaceD, cornerTexCoords) == 27 * 4);
// The size is also the stride of the faces array: face f starts 132 * f bytes in, so even padding
// added at the end would misplace every face after the first.
static_assert(sizeof(ztIndepFaceD) == 33 * 4);

// Five four-byte words with no gap. Swapping two fields of equal width leaves the size at 20, so
// it takes the offset checks to catch a reordering.
static_assert(offsetof(ztPatchEdgeD, handleA) == 4);
static_assert(offsetof(ztPatchEdgeD, handleB) == 8);
static_assert(offsetof(ztPatchEdgeD, b) == 12);
static_assert(offsetof(ztPatchEdgeD, collapsed) == 16);
static_assert(sizeof(ztPatchEdgeD) == 20);

// After the first word come four 16-byte blocks (edges, interior, texVerts, reserved), which end
// at 4 + 4 * 16 = 68. The last two words bring the record to 76.
static_assert(offsetof(ztPatchD, edges) == 4);
static_assert(offsetof(ztPatchD, interior) == 20);
static_assert(offsetof(ztPatchD, texVerts) == 36);
static_assert(offsetof(ztPatchD, reserved) == 52);
static_assert(offsetof(ztPatchD, edgeReversed) == 68);
static_assert(offsetof(ztPatchD, reserved2) == 72);
static_assert(sizeof(ztPatchD) == 76);

// The centre and the size take 12 bytes each, 4 to 16 and 16 to 28. The remaining four words end
// at 44, which is 11 * 4.
static_assert(offsetof(ztPrimitiveParamsD, centre) == 4);
static_assert(offsetof(ztPrimitiveParamsD, size) == 16);
static_assert(offsetof(ztPrimitiveParamsD, reserved) == 28);
static_assert(offsetof(ztPrimitiveParamsD, tessellation) == 32);
static_assert(offsetof(ztPrimitiveParamsD, withTexCoords) == 36);
static_assert(offsetof(ztPrimitiveParamsD, reserved2) == 40);
static_assert(sizeof(ztPrimitiveParamsD) == 11 * 4);

#if UINTPTR_MAX > 0xFFFFFFFFu
// A build compiles just one of the two branches, so a changed field needs new numbers in both, and
// the other set is checked only by a build of that pointer width.
static_assert(offsetof(ztTrianglesD, vertexCount) == 8);
static_assert(offsetof(ztTrianglesD, faceCount) == 12);
// Eight bytes of header and two four-byte counts end at 16, already a multiple of 8, so the
// pointers start there without padding.
static_assert(offsetof(ztTrianglesD, texCoords) == 16);
static_assert(offsetof(ztTrianglesD, colours) == 24);
static_assert(offsetof(ztTrianglesD, vertexNormals) == 32);
static_assert(offsetof(ztTrianglesD, vertices) == 40);
static_assert(offsetof(ztTrianglesD, faces) == 48);
static_assert(offsetof(ztTrianglesD, faceNormals) == 56);
// Six pointers run from 16 to 64. The 12 bytes of normal parameters end at 76, and the reserved
// word fills the gap up to 80.
static_assert(offsetof(ztTrianglesD, normalParams) == 64);
static_assert(offsetof(ztTrianglesD, reserved) == 76);
static_assert(offsetof(ztTrianglesD, vertexBuffer) == 80);
static_assert(offsetof(ztTrianglesD, indexBuffer) == 84);
static_assert(offsetof(ztTrianglesD, normalBuffer) == 88);
static_assert(offsetof(ztTrianglesD, texCoordBuffer) == 92);
static_assert(offsetof(ztTrianglesD, colourBuffer) == 96);
// The five buffer words end at 100. The pointers give the record an alignment of 8, so four bytes
// of tail padding round it up to 104.
static_assert(sizeof(ztTrianglesD) == 104);

// Only four bytes stand before this pointer, as the 32-bit offset of 4 shows, so four bytes of
// padding follow them here.
static_assert(offsetof(ztGroupFaceD, faces) == 8);
static_assert(offsetof(ztGroupFaceD, material) == 16);
static_assert(offsetof(ztGroupFaceD, transparent) == 24);
// The transparent field at 24 is followed by padding up to 32, because next is a pointer again. A
// four-byte field placed in that gap would move nothing on this build but would shift next and
// prev on 32-bit ones.
static_assert(offsetof(ztGroupFaceD, next) == 32);
static_assert(offsetof(ztGroupFaceD, prev) == 40);
static_assert(sizeof(ztGroupFaceD) == 48);
static_assert(offsetof(ztGroupFaceListD, first) == 8);
static_assert(offsetof(ztGroupFaceListD, last) == 16);
// The list head is embedded by value in ztTrianglesIndepD, where its 24 bytes span groups at 32 to
// normalParams at 56.
static_assert(sizeof(ztGroupFaceListD) == 24);

static_assert(offsetof(ztTrianglesIndepD, vertexCount) == 8);
static_assert(offsetof(ztTrianglesIndepD, faceCount) == 12);
static_assert(offsetof(ztTrianglesIndepD, vertices) == 16);
static_assert(offsetof(ztTrianglesIndepD, faces) == 24);
static_assert(offsetof(ztTrianglesIndepD, groups) == 32);
static_assert(offsetof(ztTrianglesIndepD, normalParams) == 56);
// The normal parameters end at 56 + 12 = 68, and tail padding completes the multiple of 8.
static_assert(sizeof(ztTrianglesIndepD) == 72);

// The offsets match those of ztTrianglesD up to and including normalParams. The strip record ends
// there, at 76 padded to 80, and has no buffer words, so the two types are not interchangeable.
static_assert(offsetof(ztTriangleStripD, vertexCount) == 8);
static_assert(offsetof(ztTriangleStripD, faceCount) == 12);
static_assert(offsetof(ztTriangleStripD, texCoords) == 16);
static_assert(offsetof(ztTriangleStripD, colours) == 24);
static_assert(offsetof(ztTriangleStripD, vertexNormals) == 32);
static_assert(offsetof(ztTriangleStripD, vertices) == 40);
static_assert(offsetof(ztTriangleStripD, faces) == 48);
static_assert(offsetof(ztTriangleStripD, faceNormals) == 56);
static_assert(offsetof(ztTriangleStripD, normalParams) == 64);
static_assert(sizeof(ztTriangleStripD) == 80);

// Ten four-byte words fill the first 40 bytes, so everything before the vectors pointer sits at
// the same offset on both builds.
static_assert(offsetof(ztPatchMeshD, triCount) == 4);
static_assert(offsetof(ztPatchMeshD, quadCount) == 8);
static_assert(offsetof(ztPatchMeshD, vertexCount) == 12);
static_assert(offsetof(ztPatchMeshD, vectorCount) == 16);
static_assert(offsetof(ztPatchMeshD, edgeCount) == 20);
static_assert(offsetof(ztPatchMeshD, reserved) == 24);
static_assert(offsetof(ztPatchMeshD, steps) == 28);
static_assert(offsetof(ztPatchMeshD, reserved2) == 32);
static_assert(offsetof(ztPatchMeshD, collapsedEdges) == 36);
// From here on come the five array pointers that DestroyPatchMesh frees, 40 + 5 * 8 = 80. An array
// added to the record needs a line there as well as an offset here.
static_assert(offsetof(ztPatchMeshD, vectors) == 40);
static_assert(offsetof(ztPatchMeshD, vertices) == 48);
static_assert(offsetof(ztPatchMeshD, patchRecords) == 56);
static_assert(offsetof(ztPatchMeshD, edges) == 64);
static_assert(offsetof(ztPatchMeshD, texVertices) == 72);
static_assert(sizeof(ztPatchMeshD) == 80);

// The reserved field spans eight bytes, 4 to 12, so gridSteps closes the first 16 bytes and the
// four array pointers follow without a gap.
static_assert(offsetof(ztBezierPatchSetD, reserved) == 4);
static_assert(offsetof(ztBezierPatchSetD, gridSteps) == 12);
static_assert(offsetof(ztBezierPatchSetD, patches) == 16);
static_assert(offsetof(ztBezierPatchSetD, points) == 24);
static_assert(offsetof(ztBezierPatchSetD, normals) == 32);
static_assert(offsetof(ztBezierPatchSetD, texCoords) == 40);
static_assert(sizeof(ztBezierPatchSetD) == 48);

static_assert(offsetof(ztPatchModelD, patchMesh) == 8);
// The reserved word and the 12-byte normal parameters together take 16 bytes, 16 to 32, so the
// pointers after them are aligned again without padding.
static_assert(offsetof(ztPatchModelD, reserved) == 16);
static_assert(offsetof(ztPatchModelD, normalParams) == 20);
// The forms are stored as independent, mesh, strip, while FormOf prefers strip, then mesh, then
// independent. The drawing order comes from that function and not from the layout, so neither
// should be changed to match the other.
static_assert(offsetof(ztPatchModelD, indepForm) == 32);
static_assert(offsetof(ztPatchModelD, meshForm) == 40);
static_assert(offsetof(ztPatchModelD, stripForm) == 48);
static_assert(offsetof(ztPatchModelD, bezierSet) == 56);
static_assert(offsetof(ztPatchModelD, reservedData) == 64);
static_assert(sizeof(ztPatchModelD) == 72);

// The first 16 bytes are the same on both builds. Five pointers then run to 56, and two four-byte
// words finish the record at 64 with no tail padding.
static_assert(offsetof(ztBatchD, meshes) == 16);
static_assert(offsetof(ztBatchD, originals) == 24);
static_assert(offsetof(ztBatchD, savedDrawFlags) == 32);
static_assert(offsetof(ztBatchD, object) == 40);
static_assert(offsetof(ztBatchD, database) == 48);
static_assert(offsetof(ztBatchD, flags) == 56);
static_assert(offsetof(ztBatchD, objectInDatabase) == 60);
static_assert(sizeof(ztBatchD) == 64);

static_assert(offsetof(ztConvertParamsD, options) == 4);
static_assert(offsetof(ztConvertParamsD, resultCount) == 8);
// The resultCount word ends at 12, so four bytes of padding precede this pointer. The 32-bit
// layout has none, and there the pointer sits at 12.
static_assert(offsetof(ztConvertParamsD, results) == 16);
static_assert(offsetof(ztConvertParamsD, resultMaterials) == 24);
static_assert(offsetof(ztConvertParamsD, status) == 32);
// The status word ends at 36 and is padded to 40.
static_assert(sizeof(ztConvertParamsD) == 40);
#else  // 32-bit builds: 4-byte pointers
// The fields before the first pointer keep their 64-bit offsets. Each pointer passed then takes
// four bytes off the offsets behind it.
static_assert(offsetof(ztTrianglesD, vertexCount) == 8);
static_assert(offsetof(ztTrianglesD, faceCount) == 12);
static_assert(offsetof(ztTrianglesD, texCoords) == 16);
static_assert(offsetof(ztTrianglesD, colours) == 20);
static_assert(offsetof(ztTrianglesD, vertexNormals) == 24);
static_assert(offsetof(ztTrianglesD, vertices) == 28);
static_assert(offsetof(ztTrianglesD, faces) == 32);
static_assert(offsetof(ztTrianglesD, faceNormals) == 36);
// Six pointers of four bytes run from 16 to 40, so the parameters lie 24 bytes earlier than in the
// 64-bit record.
static_assert(offsetof(ztTrianglesD, normalParams) == 40);
static_assert(offsetof(ztTrianglesD, reserved) == 52);
static_assert(offsetof(ztTrianglesD, vertexBuffer) == 56);
static_assert(offsetof(ztTrianglesD, indexBuffer) == 60);
static_assert(offsetof(ztTrianglesD, normalBuffer) == 64);
static_assert(offsetof(ztTrianglesD, texCoordBuffer) == 68);
static_assert(offsetof(ztTrianglesD, colourBuffer) == 72);
// Nothing here needs more than four-byte alignment, so the record ends right after colourBuffer,
// 72 + 4 = 76, without tail padding.
static_assert(sizeof(ztTrianglesD) == 76);

// With four-byte pointers both gaps of the 64-bit layout vanish, and six adjacent words make 24
// bytes, half the size there.
static_assert(offsetof(ztGroupFaceD, faces) == 4);
static_assert(offsetof(ztGroupFaceD, material) == 8);
static_assert(offsetof(ztGroupFaceD, transparent) == 12);
static_assert(offsetof(ztGroupFaceD, next) == 16);
static_assert(offsetof(ztGroupFaceD, prev) == 20);
static_assert(sizeof(ztGroupFaceD) == 24);
static_assert(offsetof(ztGroupFaceListD, first) == 4);
static_assert(offsetof(ztGroupFaceListD, last) == 8);
static_assert(sizeof(ztGroupFaceListD) == 12);

static_assert(offsetof(ztTrianglesIndepD, vertexCount) == 8);
static_assert(offsetof(ztTrianglesIndepD, faceCount) == 12);
static_assert(offsetof(ztTrianglesIndepD, vertices) == 16);
static_assert(offsetof(ztTrianglesIndepD, faces) == 20);
static_assert(offsetof(ztTrianglesIndepD, groups) == 24);
// The embedded list head is 12 bytes here, so groups at 24 leads to 36, and the normal parameters
// end the record at 48.
static_assert(offsetof(ztTrianglesIndepD, normalParams) == 36);
static_assert(sizeof(ztTrianglesIndepD) == 48);

static_assert(offsetof(ztTriangleStripD, vertexCount) == 8);
static_assert(offsetof(ztTriangleStripD, faceCount) == 12);
static_assert(offsetof(ztTriangleStripD, texCoords) == 16);
static_assert(offsetof(ztTriangleStripD, colours) == 20);
static_assert(offsetof(ztTriangleStripD, vertexNormals) == 24);
static_assert(offsetof(ztTriangleStripD, vertices) == 28);
static_assert(offsetof(ztTriangleStripD, faces) == 32);
static_assert(offsetof(ztTriangleStripD, faceNormals) == 36);
static_assert(offsetof(ztTriangleStripD, normalParams) == 40);
// The strip record stops at the end of its normal parameters, 40 + 12.
static_assert(sizeof(ztTriangleStripD) == 52);

static_assert(offsetof(ztPatchMeshD, triCount) == 4);
static_assert(offsetof(ztPatchMeshD, quadCount) == 8);
static_assert(offsetof(ztPatchMeshD, vertexCount) == 12);
static_assert(offsetof(ztPatchMeshD, vectorCount) == 16);
static_assert(offsetof(ztPatchMeshD, edgeCount) == 20);
static_assert(offsetof(ztPatchMeshD, reserved) == 24);
static_assert(offsetof(ztPatchMeshD, steps) == 28);
static_assert(offsetof(ztPatchMeshD, reserved2) == 32);
static_assert(offsetof(ztPatchMeshD, collapsedEdges) == 36);
// The vectors pointer is still at 40; the layouts part only after it, and five four-byte pointers
// end at 60.
static_assert(offsetof(ztPatchMeshD, vectors) == 40);
static_assert(offsetof(ztPatchMeshD, vertices) == 44);
static_assert(offsetof(ztPatchMeshD, patchRecords) == 48);
static_assert(offsetof(ztPatchMeshD, edges) == 52);
static_assert(offsetof(ztPatchMeshD, texVertices) == 56);
static_assert(sizeof(ztPatchMeshD) == 60);

static_assert(offsetof(ztBezierPatchSetD, reserved) == 4);
static_assert(offsetof(ztBezierPatchSetD, gridSteps) == 12);
static_assert(offsetof(ztBezierPatchSetD, patches) == 16);
static_assert(offsetof(ztBezierPatchSetD, points) == 20);
static_assert(offsetof(ztBezierPatchSetD, normals) == 24);
static_assert(offsetof(ztBezierPatchSetD, texCoords) == 28);
static_assert(sizeof(ztBezierPatchSetD) == 32);

static_assert(offsetof(ztPatchModelD, patchMesh) == 8);
// The reserved word follows a four-byte pointer, so it and the parameters span 12 to 28, and the
// five remaining pointers end at 48.
static_assert(offsetof(ztPatchModelD, reserved) == 12);
static_assert(offsetof(ztPatchModelD, normalParams) == 16);
static_assert(offsetof(ztPatchModelD, indepForm) == 28);
static_assert(offsetof(ztPatchModelD, meshForm) == 32);
static_assert(offsetof(ztPatchModelD, stripForm) == 36);
static_assert(offsetof(ztPatchModelD, bezierSet) == 40);
static_assert(offsetof(ztPatchModelD, reservedData) == 44);
static_assert(sizeof(ztPatchModelD) == 48);

static_assert(offsetof(ztBatchD, meshes) == 16);
static_assert(offsetof(ztBatchD, originals) == 20);
static_assert(offsetof(ztBatchD, savedDrawFlags) == 24);
static_assert(offsetof(ztBatchD, object) == 28);
static_assert(offsetof(ztBatchD, database) == 32);
static_assert(offsetof(ztBatchD, flags) == 36);
// Five pointers from 16 put the flags at 36, and a size of 44 leaves exactly four bytes behind
// them for objectInDatabase.
static_assert(sizeof(ztBatchD) == 44);

static_assert(offsetof(ztConvertParamsD, options) == 4);
static_assert(offsetof(ztConvertParamsD, resultCount) == 8);
static_assert(offsetof(ztConvertParamsD, results) == 12);
static_assert(offsetof(ztConvertParamsD, resultMaterials) == 16);
static_assert(offsetof(ztConvertParamsD, status) == 20);
// Six adjacent words, 6 * 4 = 24, against 40 bytes on 64-bit builds, where two wider pointers and
// two gaps of padding add 16.
static_assert(sizeof(ztConvertParamsD) == 24);
#endif  // 64-bit and 32-bit layouts

}  // namespace

namespace orvex {

// The count is derived from the array, so a row added to kEntries is included without a second
// edit; the five rows give 5. The division works only while kEntries is a true array, since sizeof
// a pointer would give a wrong count.
const TypeTable kGeometryTypes = {kEntries, static_cast<int>(sizeof kEntries / sizeof kEntries[0])};

}  // namespace orvex
