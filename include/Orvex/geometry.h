/* Orvex public section: geometry models - indexed meshes, independent triangles with group
 * faces, triangle strips, Bezier patch models and the parameter records of primitives and
 * model conversion (included by Orvex.h).
 *
 * The attach functions and ztAddPrimitive take the model body of a model node, that is
 * &model->body (the ztModelNodeD record less its two header words), and fill the node's
 * geometry slot: model kind, content and render callback. The model owns the content from
 * then on. Independent triangles (kind 200) are drawn in
 * immediate mode by group faces; an indexed mesh (kind 100) is drawn for now as the solid
 * bounding box of its model node (the bounds that ztComputeBoundingModelNode fills).
 *
 * Damaged indices: a face with a corner index at or beyond vertexCount, or a group-face entry
 * at or beyond faceCount, is skipped by every operation of the library (it is never read
 * through); such a face gets zero normals. Negative counts count as empty records. */
#ifndef ORVEX_SECTION_GEOMETRY_H
#define ORVEX_SECTION_GEOMETRY_H

ZT_EXTERN_C_BEGIN

/* ==== Pass flags as the geometry renderers read them (ztOsrD.frontFlags, backFlags) ======= */

#define ZT_PASS_FLAT 0x10u        /* flat shading: one face normal per triangle */
#define ZT_PASS_INDEXED 0x20u     /* draw the faces as indexed triangles (array paths only) */
#define ZT_PASS_WIRE 0x40u        /* polygon mode line on both faces, line width lineWidth */
#define ZT_PASS_POINTS 0x80u      /* point size pointSize; the faces are drawn as points */
#define ZT_PASS_FRONT 0x100u      /* in frontFlags: the front side of the pass is drawn */
#define ZT_PASS_BACK 0x200u       /* in backFlags: the back side of the pass is drawn */
#define ZT_PASS_TWO_SIDED 0x800u  /* culling off and two-sided lighting on while the side is drawn */
#define ZT_PASS_BOX 0x8000u       /* in the first pass's frontFlags: draw the model as its bounding box */

/* ==== Normal parameters =================================================================== */

#define ZT_NORMAL_SCALE_DEFAULT 1.0f   /* ztNormalParamsD.scale at creation */
#define ZT_SMOOTH_ANGLE_DEFAULT 60.0f  /* ztNormalParamsD.smoothAngle at creation, degrees */
#define ZT_SMOOTH_ANGLE_MAX 99.0f      /* smoothAngle 0 to this: crease-angle smoothing; else plain averaging */

/* Normal parameters embedded in every triangle record. */
typedef struct ztNormalParamsD {
  float scale;        /* factor applied to computed normals when not exactly 1.0 (initial 1.0) */
  int reserved;       /* 0; carried along, never read */
  float smoothAngle;  /* crease angle of independent-triangle smoothing, degrees (initial 60.0) */
} ztNormalParamsD;

/* ==== Indexed triangle mesh (type 100100, model kind 100) ================================= */

/* An indexed triangle mesh; owns its six arrays and its five buffer objects. */
struct ztTrianglesD {
  int slot;                     /* position in a database list, -1 when in none */
  int type;                     /* type code 100100 */
  int vertexCount;              /* vertices; every per-vertex array has this many elements */
  int faceCount;                /* triangles */
  ztVector2D* texCoords;        /* per vertex (u, v), may be null */
  ztC4UBD* colours;             /* per vertex R, G, B, A bytes, may be null */
  ztVector3D* vertexNormals;    /* per vertex normal, may be null */
  ztVector3D* vertices;         /* per vertex position */
  unsigned* faces;              /* per face three vertex indices, counter-clockwise front */
  ztVector3D* faceNormals;      /* per face normal, may be null */
  ztNormalParamsD normalParams; /* normal scale (the crease angle is not used here) */
  int reserved;                 /* never read */
  unsigned vertexBuffer;        /* GL buffer object holding vertices, 0 when none */
  unsigned indexBuffer;         /* GL buffer object holding faces */
  unsigned normalBuffer;        /* GL buffer object holding vertexNormals */
  unsigned texCoordBuffer;      /* GL buffer object holding texCoords */
  unsigned colourBuffer;        /* GL buffer object holding colours */
};

/* ==== Group faces ========================================================================= */

/* A set of faces of an independent-triangle record drawn with one material. */
struct ztGroupFaceD {
  unsigned count;          /* number of face indices in faces */
  unsigned* faces;         /* indices into the owning record's faces (owned) */
  ztMaterialD* material;   /* material of the group; null uses the model's */
  int transparent;         /* non-zero: drawn only in the blended pass; zero: only in the opaque pass */
  ztGroupFaceD* next;      /* next group in its list */
  ztGroupFaceD* prev;      /* previous group in its list */
};

/* List head of group faces; all zero when empty. */
typedef struct ztGroupFaceListD {
  int count;             /* number of groups */
  ztGroupFaceD* first;   /* first group */
  ztGroupFaceD* last;    /* last group */
} ztGroupFaceListD;

/* ==== Independent triangles (type 100200, model kind 200) ================================= */

#define ZT_FACE_UNSET (-2.0f)     /* corner red and u of a new face: no colour, no coordinates */
#define ZT_FACE_COLOUR_SET_MIN (-1.0f) /* a corner colour is set when its red is not below this */

/* One independent face: 33 32-bit words. */
struct ztIndepFaceD {
  unsigned corners[3];           /* vertex indices a, b, c, counter-clockwise seen from the front */
  ztVector3D faceNormal;         /* face normal */
  ztVector3D cornerNormals[3];   /* normals at a, b, c */
  ztC4FD cornerColours[3];       /* colours at a, b, c; red below -1.0 means unset */
  ztVector2D cornerTexCoords[3]; /* (u, v) at a, b, c; u = -2.0 means unset */
};

/* Independent triangles: shared positions, per-face corner data, faces drawn by group faces. */
struct ztTrianglesIndepD {
  int slot;                     /* position in a database list, -1 when in none */
  int type;                     /* type code 100200 */
  int vertexCount;              /* number of positions */
  int faceCount;                /* number of faces */
  ztVector3D* vertices;         /* vertexCount positions (owned) */
  ztIndepFaceD* faces;          /* faceCount faces (owned) */
  ztGroupFaceListD groups;      /* group faces in drawing order (owned) */
  ztNormalParamsD normalParams; /* normal scale and smoothing angle */
};

/* ==== Triangle strip (type 100300, model kind 300) ======================================== */

/* One triangle strip: face i is (i, i + 1, i + 2); owns its six arrays. */
struct ztTriangleStripD {
  int slot;                     /* position in a database list, -1 when in none */
  int type;                     /* type code 100300 */
  int vertexCount;              /* vertices in strip order */
  int faceCount;                /* vertexCount - 2 once the faces are built */
  ztVector2D* texCoords;        /* per vertex (u, v), may be null */
  ztC4UBD* colours;             /* per vertex R, G, B, A bytes, may be null */
  ztVector3D* vertexNormals;    /* per vertex normal, may be null */
  ztVector3D* vertices;         /* per vertex position */
  unsigned* faces;              /* per face three indices (i, i + 1, i + 2) */
  ztVector3D* faceNormals;      /* per face normal, may be null */
  ztNormalParamsD normalParams; /* normal parameters */
};

/* ==== Bezier patch models (type 100500, model kind 700) =================================== */

#define ZT_PATCH_TRIANGLE 1          /* ztPatchD.kind of a triangular patch; others are quadrilateral */
#define ZT_PATCH_SIDES 4             /* edge, interior and texture-vertex slots of a patch */
#define ZT_BEZIER_PATCH_WORDS 20     /* words per patch of a ztBezierPatchSetD */
#define ZT_BEZIER_CONTROL_POINTS 16  /* control-point indices at the start of those words */

/* An edge of a patch mesh: the cubic Bezier curve vertices[a], vectors[handleA],
 * vectors[handleB], vertices[b]. */
typedef struct ztPatchEdgeD {
  unsigned a;         /* vertex index of the first end */
  unsigned handleA;   /* vector index of the handle next to a */
  unsigned handleB;   /* vector index of the handle next to b */
  unsigned b;         /* vertex index of the second end */
  uint8_t collapsed;  /* non-zero: the edge has no length */
} ztPatchEdgeD;

/* A triangular or quadrilateral patch of a patch mesh. */
typedef struct ztPatchD {
  int kind;                           /* 1 triangle, anything else quadrilateral */
  unsigned edges[ZT_PATCH_SIDES];     /* edge indices; a triangle uses the first three */
  unsigned interior[ZT_PATCH_SIDES];  /* interior vector indices; a triangle uses the first three */
  unsigned texVerts[ZT_PATCH_SIDES];  /* texture-vertex indices; a triangle uses the first three */
  unsigned reserved[4];               /* not read */
  uint8_t edgeReversed[ZT_PATCH_SIDES]; /* per edge: non-zero when the edge runs reversed */
  unsigned reserved2;                 /* not read */
} ztPatchD;

/* A patch mesh: vertices, tangent vectors, edges and patches; owns its five arrays. */
typedef struct ztPatchMeshD {
  int patchCount;          /* patches (triangles and quadrilaterals) */
  int triCount;            /* triangular patches */
  int quadCount;           /* quadrilateral patches */
  int vertexCount;         /* entries in vertices */
  int vectorCount;         /* entries in vectors */
  int edgeCount;           /* entries in edges */
  int reserved;            /* not read */
  int steps;               /* interior points per edge in the tessellation */
  int reserved2;           /* not read */
  int collapsedEdges;      /* edges whose collapsed flag is set */
  ztVector3D* vectors;     /* tangent handles and interior points */
  ztVector3D* vertices;    /* corner vertices */
  ztPatchD* patchRecords;  /* patchCount patches */
  ztPatchEdgeD* edges;     /* edgeCount edges */
  ztVector2D* texVertices; /* (u, v) per texture vertex, may be null */
} ztPatchMeshD;

/* Bicubic Bezier patches over a shared control-point array; owns its four arrays. */
typedef struct ztBezierPatchSetD {
  int patchCount;          /* number of patches */
  int reserved[2];         /* not read */
  int gridSteps;           /* evaluator steps in each direction */
  unsigned* patches;       /* per patch 20 words: 16 control-point indices (row-major 4 x 4), 4 unread */
  ztVector3D* points;      /* control-point positions */
  ztVector3D* normals;     /* control-point normals */
  ztVector2D* texCoords;   /* control-point (u, v), may be null */
} ztBezierPatchSetD;

/* A Bezier patch model with optional converted triangle forms; owns everything it points to. */
struct ztPatchModelD {
  int slot;                     /* position in a database list, -1 when in none */
  int type;                     /* type code 100500 */
  ztPatchMeshD* patchMesh;      /* the form the conversion tessellates, may be null */
  int reserved;                 /* 2 at creation; not read */
  ztNormalParamsD normalParams; /* normal parameters */
  ztTrianglesIndepD* indepForm; /* drawn when no strip or mesh form is present, may be null */
  ztTrianglesD* meshForm;       /* drawn when no strip form is present, may be null */
  ztTriangleStripD* stripForm;  /* drawn first when present, may be null */
  ztBezierPatchSetD* bezierSet; /* drawn with the evaluators when no triangle form is present */
  void* reservedData;           /* freed with the record; nothing else uses it */
};

/* ==== Primitive parameters ================================================================ */

#define ZT_PRIMITIVE_BOX 1             /* ztPrimitiveParamsD.kind: box */
#define ZT_PRIMITIVE_NOT_IMPLEMENTED 2 /* ztPrimitiveParamsD.kind: not implemented (-1000) */
#define ZT_PRIMITIVE_QUAD 3            /* ztPrimitiveParamsD.kind: flat quad */
#define ZT_PRIMITIVE_PLANE 4           /* ztPrimitiveParamsD.kind: tessellated plane */
#define ZT_PRIMITIVE_TESSELLATED_BOX 5 /* ztPrimitiveParamsD.kind: tessellated box */
#define ZT_PRIMITIVE_SIZE_DEFAULT 10.0f /* default extent along x, y and z */

/* Parameters of ztAddPrimitive: eleven 32-bit fields. */
typedef struct ztPrimitiveParamsD {
  int kind;           /* shape, ZT_PRIMITIVE_... (initial 1, box) */
  ztVector3D centre;  /* added to every generated vertex (initial 0, 0, 0) */
  ztVector3D size;    /* extent along x, y, z (initial 10, 10, 10) */
  int reserved;       /* not read */
  int tessellation;   /* cells along each side of a plane (kinds 4 and 5; initial 0) */
  int withTexCoords;  /* non-zero: corner texture coordinates are generated (initial 1) */
  int reserved2;      /* not read */
} ztPrimitiveParamsD;

/* ==== Conversion parameters =============================================================== */

#define ZT_CONVERT_TEX_COORDS 0x2u        /* carry texture coordinates over */
#define ZT_CONVERT_COLOURS 0x4u           /* carry colours over */
#define ZT_CONVERT_FACE_NORMALS 0x8u      /* compute face normals of the result */
#define ZT_CONVERT_VERTEX_NORMALS 0x10u   /* compute vertex or corner normals (face normals included) */
#define ZT_CONVERT_PATCH_ONE_GROUP 0x40u  /* patch models: one group face holding all faces */
#define ZT_CONVERT_PATCH_ONE_GROUP_B 0x80u /* patch models: the same */
#define ZT_CONVERT_SPLIT_BY_GROUP 0x200u  /* independent triangles to mesh: one mesh per group face */
#define ZT_CONVERT_DEFAULT_OPTIONS 0xFFFFu /* ztConvertParamsD options and reserved word at creation */

#define ZT_CONVERT_ERR_NO_GROUPS 0x06u           /* the source has no group faces */
#define ZT_CONVERT_ERR_VERTEX_COUNTS 0x0Au       /* per-vertex counts not allocated */
#define ZT_CONVERT_ERR_RESULTS 0x41u             /* single mesh: result arrays not allocated */
#define ZT_CONVERT_ERR_MESH 0x81u                /* single mesh: the mesh not allocated */
#define ZT_CONVERT_ERR_VERTICES 0x101u           /* single mesh: its vertices not allocated */
#define ZT_CONVERT_ERR_FACES 0x201u              /* single mesh: its faces not allocated */
#define ZT_CONVERT_ERR_TEX_COORDS 0x401u         /* single mesh: its texture coordinates not allocated */
#define ZT_CONVERT_ERR_COLOURS 0x801u            /* single mesh: its colours not allocated */
#define ZT_CONVERT_ERR_SPLIT_POSITIONS 0x12u     /* split: position work array not allocated */
#define ZT_CONVERT_ERR_SPLIT_INDEX_MAP 0x22u     /* split: index map not allocated */
#define ZT_CONVERT_ERR_SPLIT_RESULTS 0x42u       /* split: result arrays not allocated */
#define ZT_CONVERT_ERR_SPLIT_MESH 0x82u          /* split: a mesh not allocated */
#define ZT_CONVERT_ERR_SPLIT_ARRAYS 0x302u       /* split: a mesh's vertices or faces not allocated */
#define ZT_CONVERT_ERR_SPLIT_TEX_COORDS 0x402u   /* split: texture coordinates or their counts not allocated */

/* Parameters and results of the model conversion: six fields. */
typedef struct ztConvertParamsD {
  unsigned reserved;             /* 65535; not read */
  unsigned options;              /* option bits, ZT_CONVERT_... (initial 0xFFFF) */
  int resultCount;               /* records produced by the last conversion step */
  void** results;                /* the produced records */
  ztMaterialD** resultMaterials; /* per produced record, its material or null */
  unsigned status;               /* failure bits, OR-ed in; never cleared by the library */
} ztConvertParamsD;

/* ==== Functions =========================================================================== */

/* Attaches a mesh (a new one when null) to the model of this body (&model->body) as kind 100; returns it, null for a null body. */
ZT_API ztTrianglesD* ztAddTrianglesToModel(ztNodeBodyD* model, ztTrianglesD* mesh);
/* Attaches independent triangles (new ones when null) to the model of this body as kind 200; returns them, null for a null body. */
ZT_API ztTrianglesIndepD* ztAddTrianglesIndepToModel(ztNodeBodyD* model, ztTrianglesIndepD* triangles);
/* A new zeroed group face with room for n face indices (count 0 when n < 1 or that array failed); null on failure. */
ZT_API ztGroupFaceD* ztCreateGroupFace(int n);
/* Appends a group face to a list, which takes ownership of it; nothing for null arguments. */
ZT_API void ztAddGroupFace(ztGroupFaceListD* list, ztGroupFaceD* group);
/* Writes the primitive parameter defaults; nothing for null. */
ZT_API void ztInitPrimitiveParams(ztPrimitiveParamsD* p);
/* Fills the model of this body (&model->body) with a generated box, quad, plane or tessellated box (defaults for null p); 1, or -100/-120/-1000. */
ZT_API int ztAddPrimitive(ztNodeBodyD* model, const ztPrimitiveParamsD* p);

ZT_EXTERN_C_END

#endif
