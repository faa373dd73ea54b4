/*
 * Orvex.h - the public interface of libOrvex, a small 3D rendering engine over OpenGL.
 *
 * One header for C11 and C++ hosts. It holds the named constants (type codes, error codes,
 * flag bits, model kinds), the records that cross the boundary with their fields in their
 * published order and widths, and the exported functions with C linkage.
 *
 * The sections follow the subsystems: the core runtime and object model, the resource
 * database and node links, the engine instance, the scene, render state and the frame,
 * geometry, effects, images and textures, streams and 3DS scenes, the OpenGL platform (its
 * last part the rendering context class, for C++ hosts only), then cameras, lights,
 * viewports, the 2D overlay, animation and math. Every section keeps its constants, records
 * and functions together. A record that an earlier section embeds by value is defined at
 * the end of the core section (vectors, matrices, transforms and three list heads); the
 * OpenGL entry-point tables the controller holds are in OrvexGLProcs.h, which this header
 * includes. Results are named by their ZT_ constants.
 *
 * Records are plain structures: hosts read and write many of them directly, so field order
 * and widths are part of the interface. Everything the library allocates comes from
 * ztMalloc/ztCalloc/ztStrCopy and goes back through ztFree; memory a host hands over for
 * the library to own must come from those too.
 */
#ifndef ORVEX_H
#define ORVEX_H

#include <stddef.h>
#include <stdint.h>

/* ========================================================================================
 * Core runtime and object model
 * ======================================================================================== */

/* ---- Export and linkage ----------------------------------------------------------------- */

#if defined(_WIN32)
/* Orvex.dll exports; hosts import from it, programs that link the static archive define
 * ORVEX_STATIC. */
#if defined(ORVEX_BUILDING_LIBRARY)
#define ZT_API __declspec(dllexport)
#elif defined(ORVEX_STATIC)
#define ZT_API
#else
#define ZT_API __declspec(dllimport)
#endif
#elif defined(ORVEX_BUILDING_LIBRARY)
#define ZT_API __attribute__((visibility("default")))
#else
#define ZT_API
#endif

#ifdef __cplusplus
#define ZT_EXTERN_C_BEGIN extern "C" {
#define ZT_EXTERN_C_END }
#else
#define ZT_EXTERN_C_BEGIN
#define ZT_EXTERN_C_END
#endif

ZT_EXTERN_C_BEGIN

/* ---- Result and error codes ------------------------------------------------------------- */

#define ZT_DONE 0                        /* success of pixel and drawing operations, ztInitMultiTexture */
#define ZT_ERR_DATABASE_GROWTH 0         /* ztAddResourceXt: a database list could not grow; nothing added */
#define ZT_OK 1                          /* success */
#define ZT_WARN_IN_DATABASE 100          /* record already in a resource database; nothing done */
#define ZT_WARN_NOT_ADDED 101            /* node created, but its type has no resource list */
#define ZT_WARN_CAMERA_IN_USE 201100     /* ztSubResourceXt: a camera still in use stays, one use less */
#define ZT_ERR_IMAGE_LOAD (-30)          /* the image back end could not load a bitmap */
#define ZT_ERR_IMAGE_SAVE (-32)          /* the image back end could not save a bitmap */
#define ZT_ERR_NOT_3DS (-50)             /* the stream is not a 3DS file */
#define ZT_ERR_NOT_IN_DATABASE (-80)     /* the record is in no resource database */
#define ZT_ERR_3DS_CHUNK (-90)           /* unknown sub-chunk in a 3DS colour or percentage chunk */
#define ZT_ERR_INVALID_ARG (-100)        /* null pointer, unknown type code, bad pair or range */
#define ZT_ERR_ALLOC (-120)              /* an allocation failed */
#define ZT_ERR_NOT_CREATED (-140)        /* a node or model record could not be created */
#define ZT_ERR_IMAGE_FILE (-170)         /* an image file could not be loaded */
#define ZT_ERR_IMAGE_STREAM (-180)       /* an image could not be loaded from a stream or memory */
#define ZT_ERR_NOT_IMPLEMENTED (-1000)   /* the operation is not implemented */

/* ---- Type codes ------------------------------------------------------------------------- */

#define ZT_TYPE_ENGINE 100               /* ztEngineD */
#define ZT_TYPE_WORLD 200                /* ztWorldD */
#define ZT_TYPE_SCENE_NODE 300           /* ztSceneNodeD */
#define ZT_TYPE_OBJECT_NODE 400          /* ztObjectNodeD */
#define ZT_TYPE_MODEL_NODE 500           /* ztModelNodeD */
#define ZT_TYPE_2D_NODE 600              /* ztCR2DNodeD */
#define ZT_TYPE_VIEWPORT_LIST 700        /* ztViewPortListD */
#define ZT_TYPE_VECTOR4_A 5000           /* ztVector4D array */
#define ZT_TYPE_VECTOR4_B 5100           /* ztVector4D array */
#define ZT_TYPE_VECTOR3_A 5200           /* ztVector3D array */
#define ZT_TYPE_VECTOR3_B 5300           /* ztVector3D array */
#define ZT_TYPE_VECTOR3_C 5400           /* ztVector3D array */
#define ZT_TYPE_VECTOR2_A 5500           /* ztVector2D array */
#define ZT_TYPE_VECTOR2_B 5600           /* ztVector2D array */
#define ZT_TYPE_WORDS6_A 5700            /* six 32-bit words, for the host */
#define ZT_TYPE_NODE_RESERVED 5800       /* the 27 reserved words of every node */
#define ZT_TYPE_BOUNDS 5900              /* ztBoundsD */
#define ZT_TYPE_TRANSFORM 6000           /* ztTransformD */
#define ZT_TYPE_C3UB 6100                /* ztC3UBD */
#define ZT_TYPE_C4F 6200                 /* ztC4FD */
#define ZT_TYPE_C4UB 6300                /* ztC4UBD */
#define ZT_TYPE_FOG 6350                 /* ztFogD */
#define ZT_TYPE_COLOR_BLOCK 6400         /* ztColorBlockD */
#define ZT_TYPE_BLEND 6450               /* ztBlendD */
#define ZT_TYPE_OSR 6500                 /* ztOsrD rendering pass */
#define ZT_TYPE_WORDS9 6600              /* nine 32-bit words, for the host */
#define ZT_TYPE_WORDS16 6700             /* sixteen 32-bit words, for the host */
#define ZT_TYPE_WORDS6_B 6800            /* six 32-bit words: a particle collider */
#define ZT_TYPE_PARTICLE 6900            /* particle element: ztParticleAttractorD */
#define ZT_TYPE_KEY_FRAME 7000           /* ztKeyFrameD */
#define ZT_TYPE_KEY_FRAME_LIST 7100      /* ztKeyFrameListD */
#define ZT_TYPE_TIME_LINE 7200           /* ztTimeLineD */
#define ZT_TYPE_KEY_FRAME_B 7300         /* same layout as ztKeyFrameD */
#define ZT_TYPE_TRIANGLES 100100         /* ztTrianglesD indexed mesh */
#define ZT_TYPE_TRIANGLES_INDEP 100200   /* ztTrianglesIndepD independent triangles */
#define ZT_TYPE_TRIANGLE_STRIP 100300    /* ztTriangleStripD */
#define ZT_TYPE_PARTICLE_SYSTEM 100400   /* ztParticleSystemD */
#define ZT_TYPE_PATCH_MODEL 100500       /* ztPatchModelD */
#define ZT_TYPE_MODEL_CONTENT 100600     /* model content record; linking it changes nothing */
#define ZT_TYPE_EMPTY_CONTENT_1500 100700 /* empty model content of model kind 1500 */
#define ZT_TYPE_EMPTY_CONTENT_1100 100800 /* empty model content of model kind 1100 */
#define ZT_TYPE_MATERIAL 200100          /* ztMaterialD */
#define ZT_TYPE_IMAGE 200200             /* ztImageD */
#define ZT_TYPE_TEXTURE 200300           /* ztTextureD */
#define ZT_TYPE_XGROUND 200400           /* ztXGroundD animated ground */
#define ZT_TYPE_SPRITE 200500            /* ztSpriteD */
#define ZT_TYPE_FONT2D 200600            /* ztFont2DD */
#define ZT_TYPE_RESERVED_200700 200700   /* no record: creation yields null */
#define ZT_TYPE_RESERVED_200800 200800   /* no record: creation yields null */
#define ZT_TYPE_ANIMATION 200900         /* ztAnimationD */
#define ZT_TYPE_LIGHT 201000             /* ztLightD */
#define ZT_TYPE_CAMERA 201100            /* ztCameraD */
#define ZT_TYPE_VIEWPORT 201200          /* ztViewPortD */
#define ZT_TYPE_QUAD_SPRITE 201300       /* ztQuadSpriteD */

/* ---- Model kinds ------------------------------------------------------------------------ */

#define ZT_MODEL_NONE 0                  /* no content; draws nothing */
#define ZT_MODEL_TRIANGLES 100           /* ztTrianglesD */
#define ZT_MODEL_TRIANGLES_INDEP 200     /* ztTrianglesIndepD */
#define ZT_MODEL_TRIANGLE_STRIP 300      /* ztTriangleStripD */
#define ZT_MODEL_PATCH 700               /* ztPatchModelD */
#define ZT_MODEL_PARTICLES 1000          /* particle system */
#define ZT_MODEL_EMPTY_1100 1100         /* empty content; draws nothing */
#define ZT_MODEL_NOTHING_1300 1300       /* no content; nothing drawn, bounded or released */
#define ZT_MODEL_EMPTY_1500 1500         /* empty content; draws nothing */
#define ZT_MODEL_HOST 1000000            /* host-drawn content through the render callbacks */

/* ---- Record names ----------------------------------------------------------------------- */

typedef struct ztSystemTimeD ztSystemTimeD;
typedef struct ztMemParamsD ztMemParamsD;
typedef struct ztVector2D ztVector2D;
typedef struct ztVector3D ztVector3D;
typedef struct ztVector4D ztVector4D;
typedef struct ztMatrix3D ztMatrix3D;
typedef struct ztMatrix4D ztMatrix4D;
typedef struct ztTransformD ztTransformD;
typedef struct ztC3UBD ztC3UBD;
typedef struct ztC4FD ztC4FD;
typedef struct ztC4UBD ztC4UBD;
typedef struct ztColorBlockD ztColorBlockD;
typedef struct ztBlendD ztBlendD;
typedef struct ztFogD ztFogD;
typedef struct ztOsrD ztOsrD;
typedef struct ztMaterialD ztMaterialD;
typedef struct ztStreamD ztStreamD;
typedef struct ztStreamOpenParamsD ztStreamOpenParamsD;
typedef struct ztBoundsD ztBoundsD;
typedef struct ztLightD ztLightD;
typedef struct ztLightListD ztLightListD;
typedef struct ztCameraD ztCameraD;
typedef struct ztCameraListD ztCameraListD;
typedef struct ztViewPortD ztViewPortD;
typedef struct ztViewPortListD ztViewPortListD;
typedef struct ztWorldD ztWorldD;
typedef struct ztSceneNodeD ztSceneNodeD;
typedef struct ztObjectNodeD ztObjectNodeD;
typedef struct ztModelNodeD ztModelNodeD;
typedef struct ztImageD ztImageD;
typedef struct ztTextureD ztTextureD;
typedef struct ztTrianglesD ztTrianglesD;
typedef struct ztGroupFaceD ztGroupFaceD;
typedef struct ztTrianglesIndepD ztTrianglesIndepD;
typedef struct ztIndepFaceD ztIndepFaceD;
typedef struct ztTriangleStripD ztTriangleStripD;
typedef struct ztPatchModelD ztPatchModelD;
typedef struct ztParticleSystemD ztParticleSystemD;
typedef struct ztXGroundD ztXGroundD;
typedef struct ztKeyFrameD ztKeyFrameD;
typedef struct ztKeyFrameListD ztKeyFrameListD;
typedef struct ztTimeLineD ztTimeLineD;
typedef struct ztAnimationD ztAnimationD;
typedef struct ztSpriteD ztSpriteD;
typedef struct ztQuadSpriteD ztQuadSpriteD;
typedef struct ztFont2DD ztFont2DD;
typedef struct ztCR2DNodeD ztCR2DNodeD;
typedef struct ztDataBaseD ztDataBaseD;
typedef struct ztCreateNodeParamsD ztCreateNodeParamsD;
typedef struct ztEngineD ztEngineD;
typedef struct ztLogD ztLogD;
typedef struct ztLogEntryD ztLogEntryD;
typedef struct ztZentraControlerD ztZentraControlerD;

/* Model render, override and selection callback: the model node and the frame's render flags. */
typedef void (*ztModelCallbackD)(ztModelNodeD* model, unsigned renderFlags);

/* ---- Memory, errors and utilities ------------------------------------------------------- */

/* Time stamp filled by ztGetSystemTime (UTC). Day comes before day of week. */
struct ztSystemTimeD {
  int16_t year;         /* calendar year */
  int16_t month;        /* 1..12 */
  int16_t day;          /* day of the month, 1..31 */
  int16_t dayOfWeek;    /* 0 = Sunday .. 6 */
  int16_t hour;         /* 0..23 */
  int16_t minute;       /* 0..59 */
  int16_t second;       /* 0..59 */
  int16_t milliseconds; /* 0..999 */
  double timeValue;     /* thousandths of a year counted from 1966 */
};

/* Allocates size bytes, not initialised; null on failure. */
ZT_API void* ztMalloc(int size);
/* Allocates count elements of size bytes, zero-filled; null on failure. */
ZT_API void* ztCalloc(unsigned count, unsigned size);
/* Releases memory from ztMalloc, ztCalloc or ztStrCopy; null is ignored. */
ZT_API void ztFree(void* p);
/* Returns a new copy of a zero-terminated string, or null for null or on failure. */
ZT_API char* ztStrCopy(const char* s);
/* Case-insensitive comparison folding only 'A'..'Z'; returns the difference at the first mismatch. */
ZT_API int ztStrCmpi(const char* a, const char* b);
/* Fills t from the current UTC time and computes its time value; ZT_ERR_INVALID_ARG for null. */
ZT_API int ztGetSystemTime(ztSystemTimeD* t);
/* Next pseudo-random number in 0.0 .. 1.0 inclusive. */
ZT_API float _zt_Rand(void);
/* Synchronisation stub: returns a null handle. The library takes no locks. */
ZT_API void* ztLock(void);
/* Synchronisation stub: the same function as ztLock; returns a null handle. */
ZT_API void* ztCreateSemaphore(void);
/* Synchronisation stub: does nothing. */
ZT_API void ztUnlock(void);
/* Synchronisation stub: returns ZT_ERR_NOT_IMPLEMENTED. */
ZT_API int ztFreeSemaphore(void* handle);

/* ---- Object model ----------------------------------------------------------------------- */

/* Parameter record of ztNewXt, ztInitXt and ztDeleteXt. */
struct ztMemParamsD {
  int count;          /* number of records in the array (default 1) */
  int initialise;     /* ztNewXt: run the type's initialiser on the new array (default 1) */
  int release;        /* ztDeleteXt: free the record (non-zero) or re-initialise it in place (default 1) */
  void* record;       /* ztNewXt: out, the new array; ztInitXt/ztDeleteXt: in, the array */
  int status;         /* out: ZT_OK on success, else an error code */
  unsigned flags;     /* bit 0, type 100 only: create the engine instance without making it current */
};

#define ZT_MEM_ENGINE_NOT_CURRENT 0x1u  /* ztMemParamsD.flags: new engine instance is not made current */

/* Two 32-bit floats. */
struct ztVector2D {
  float x; /* first component */
  float y; /* second component */
};

/* Red, green, blue bytes. */
struct ztC3UBD {
  uint8_t r; /* red */
  uint8_t g; /* green */
  uint8_t b; /* blue */
};

/* Red, green, blue, alpha floats. */
struct ztC4FD {
  float r; /* red */
  float g; /* green */
  float b; /* blue */
  float a; /* alpha */
};

/* Red, green, blue, alpha bytes. */
struct ztC4UBD {
  uint8_t r; /* red */
  uint8_t g; /* green */
  uint8_t b; /* blue */
  uint8_t a; /* alpha */
};

/* Writes the defaults: count, initialise and release 1, the rest 0. */
ZT_API void ztInitMemParams(ztMemParamsD* p);
/* Creates an array of records of a type code; p may be null (one initialised record). */
ZT_API void* ztNewXt(int type, ztMemParamsD* p);
/* One initialised record of a type code. */
ZT_API void* ztNew(int type);
/* Runs the type's initialiser on p->count records at p->record. */
ZT_API int ztInitXt(int type, ztMemParamsD* p);
/* Initialises one record. */
ZT_API int ztInit(int type, void* record);
/* Runs the type's destructor on p->record, honouring the release flag where the type has one. */
ZT_API int ztDeleteXt(int type, ztMemParamsD* p);
/* Destroys one record with default parameters. */
ZT_API int ztDelete(int type, void* record);
/* Converts byte colour channels to floats (byte * 1/255). */
ZT_API void ztC4UBtoC4F(const ztC4UBD* in, ztC4FD* out);
/* Converts float colour channels to bytes (float * 255, truncated, low 8 bits). */
ZT_API void ztC4FtoC4UB(const ztC4FD* in, ztC4UBD* out);

/* ---- Vectors, matrices and transforms --------------------------------------------------- */

/* The records every subsystem embeds; their operations are in the math section at the end. */

/* A point or a direction. */
struct ztVector3D {
  float x; /* x component */
  float y; /* y component */
  float z; /* z component */
};

/* A homogeneous vector; also a unit direction with its length in w. */
struct ztVector4D {
  float x; /* x component */
  float y; /* y component */
  float z; /* z component */
  float w; /* w component */
};

/* 3x3 matrix, column-major: element (row r, column c) at index 3c + r. */
struct ztMatrix3D {
  float m[9]; /* elements, column-major */
};

/* 4x4 matrix, column-major as OpenGL loads it; translation at 12, 13, 14. */
struct ztMatrix4D {
  float m[16]; /* elements, column-major */
};

/* A placement: T * Rz * Ry * Rx * S. */
struct ztTransformD {
  ztVector3D translation; /* translation */
  ztVector3D rotation;    /* rotation about x, y, z in degrees */
  ztVector3D scale;       /* scale (initially 1, 1, 1) */
};

/* ---- List heads of lights, cameras and viewports ---------------------------------------- */

/* Embedded by value in the world, the nodes and the engine instance, which come first; the
 * records they list are in the lights, cameras and viewports sections. */

/* Light list head embedded in worlds, scenes and objects. */
struct ztLightListD {
  int count;        /* number of lights */
  ztLightD* first;  /* first light */
  ztLightD* last;   /* last light */
};

/* Camera list head embedded in the world. */
struct ztCameraListD {
  int count;          /* number of cameras */
  ztCameraD* first;   /* first camera */
  ztCameraD* last;    /* last camera */
  ztCameraD* active;  /* the world's active camera */
};

/* Ordered viewports sharing the window (type 700); the engine instance embeds one. */
struct ztViewPortListD {
  int slot;              /* position in the database list, -1 when in none */
  int type;              /* type code 700 */
  int clearMask;         /* cleared for the whole window each frame: 1 depth, 2 colour, 4 stencil, 8 accumulation */
  int mainWidth;         /* main window width in pixels */
  int mainHeight;        /* main window height in pixels */
  int count;             /* number of viewports */
  int orderCounter;      /* next order value handed out */
  ztViewPortD* first;    /* first viewport */
  ztViewPortD* last;     /* last viewport */
  ztViewPortD* current;  /* the current viewport */
};

ZT_EXTERN_C_END

/* ========================================================================================
 * Resource database and node links
 * ======================================================================================== */

ZT_EXTERN_C_BEGIN

/* ---- Resource database ------------------------------------------------------------------ */

#define ZT_DATABASE_LISTS 18         /* typed lists of a resource database */
#define ZT_DATABASE_GROWTH 32        /* entries arrays grow by this many pointers */

/* One typed list of a resource database. */
typedef struct ztResourceListD {
  int count;       /* records in the list */
  void** entries;  /* record pointers, entries[0 .. count-1] without gaps */
} ztResourceListD;

/* A resource database: eighteen typed lists of every node and resource of an instance. */
struct ztDataBaseD {
  int total;                                  /* records in all lists together */
  ztResourceListD lists[ZT_DATABASE_LISTS];   /* list i by type code (ztResourceListIndex) */
};

/* Creation parameters of ztCreateNodeXt. */
struct ztCreateNodeParamsD {
  void* node;    /* out: the new node */
  int status;    /* out: result of adding it to the database */
  int reserved;  /* 0 */
};

/* Adds a record to its type's list: ZT_OK, ZT_WARN_IN_DATABASE when already in a database,
 * ZT_ERR_DATABASE_GROWTH when the list could not grow, ZT_ERR_INVALID_ARG. */
ZT_API int ztAddResourceXt(ztDataBaseD* db, void* record, unsigned flags);
/* ztAddResourceXt with no flags. */
ZT_API int ztAddResource(ztDataBaseD* db, void* record);
/* Removes a record from its list and deletes it: ZT_OK, ZT_WARN_CAMERA_IN_USE for a camera still in
 * use, ZT_ERR_NOT_IN_DATABASE, ZT_ERR_INVALID_ARG. */
ZT_API int ztSubResourceXt(ztDataBaseD* db, void* record, unsigned flags);
/* ztSubResourceXt with no flags. */
ZT_API int ztSubResource(ztDataBaseD* db, void* record);
/* Removes a record together with what it depends on, depth first. */
ZT_API int ztSubResourceRecurse(ztDataBaseD* db, void* record, unsigned flags);
/* First material (200100) or model node (500) with this exact name, or null. */
ZT_API void* ztFindResource(ztDataBaseD* db, int type, const char* name);
/* Index of the database list of a type code, or -1 when the type has none. */
ZT_API int ztResourceListIndex(int type);
/* Creates one record and adds it to the current engine instance's database. */
ZT_API void* ztCreateNodeXt(int type, ztCreateNodeParamsD* p);
/* ztCreateNodeXt with a local parameter record; the node or null. */
ZT_API void* ztCreateNode(int type);

/* ---- Node links ------------------------------------------------------------------------- */

/* Links child under parent by the rule of their type pair: ZT_OK, or ZT_ERR_INVALID_ARG (also for a child already in the
   parent's list, or an object node under itself or one of its descendants). */
ZT_API int ztLinkNodesXt(void* parent, void* child, unsigned flags);
/* ztLinkNodesXt with no flags. */
ZT_API int ztLinkNodes(void* parent, void* child);
/* Unlinks a camera from a world or an object from a scene: ZT_OK, or ZT_ERR_INVALID_ARG for any other pair or a child
   that is not in that parent's list. */
ZT_API int ztUnLinkNodesXt(void* parent, void* child, unsigned flags);
/* ztUnLinkNodesXt with no flags. */
ZT_API int ztUnLinkNodes(void* parent, void* child);

ZT_EXTERN_C_END

/* ========================================================================================
 * Engine instance
 * ======================================================================================== */

ZT_EXTERN_C_BEGIN

#define ZT_ENGINE_SCRATCH_BYTES 262144 /* size of an engine instance's scratch buffer */

/* An engine instance (type 100, no record header): what a host renders. */
struct ztEngineD {
  ztWorldD* world;            /* root of the scene graph */
  ztDataBaseD* database;      /* every node and resource of the instance */
  ztViewPortListD viewports;  /* ordered viewports that ztRender draws */
  void* scratch;              /* 262144-byte working buffer (the selection buffer of picking) */
};

ZT_EXTERN_C_END

/* ========================================================================================
 * Scene
 * ======================================================================================== */

ZT_EXTERN_C_BEGIN

/* ---- Scene graph nodes ------------------------------------------------------------------ */

/* Bounding box with its accumulators. */
struct ztBoundsD {
  ztVector3D min;     /* minimum x, y, z */
  ztVector3D max;     /* maximum x, y, z */
  float extent;       /* largest extent */
  ztVector3D center;  /* accumulated centre */
};

/* Bounding sphere of a node. */
typedef struct ztSphereD {
  ztVector3D center;      /* centre */
  float radius;           /* radius */
  ztVector3D meanCenter;  /* mean centre */
} ztSphereD;

/* Body shared by scene, object and model nodes, directly after the record header. */
typedef struct ztNodeBodyD {
  int visible;               /* node and subtree drawn and picked only when non-zero (initial 1) */
  int flag1;                 /* not tested by drawing, picking or hierarchy operations (initial 1) */
  int drawFlagA;             /* drawn only when non-zero; picking ignores it (initial 1) */
  int drawFlagB;             /* drawn only when non-zero; picking ignores it (initial 1) */
  int animate;               /* advanced by the animation walk only when non-zero (initial 1) */
  int buffersStale;          /* model nodes: buffer objects re-uploaded when above 0 (initial 1) */
  int flag6;                 /* not tested by drawing, picking or hierarchy operations (initial 1) */
  int flag7;                 /* not tested by drawing, picking or hierarchy operations (initial 0) */
  ztTransformD* transform;   /* owned placement; null places nothing */
  int reserved[27];          /* reserved block, zero */
  ztSphereD sphere;          /* bounding sphere */
  ztBoundsD bounds;          /* bounding box */
  ztLightListD lights;       /* lights switched on around this node */
  ztMaterialD* material;     /* material for this subtree; null inherits the current one */
} ztNodeBodyD;

/* Use-count block of a node (never consulted for nodes). */
typedef struct ztUseCountD {
  int useCount;     /* zero */
  int reserved[2];  /* zero */
} ztUseCountD;

/* Transparency count callbacks: leave the node's count in its transparent count field. */
typedef void (*ztObjectCountCallbackD)(ztObjectNodeD* object);
typedef void (*ztModelCountCallbackD)(ztModelNodeD* model);

/* List head of scene nodes. */
typedef struct ztSceneListD {
  int count;             /* number of scenes */
  ztSceneNodeD* first;   /* first scene */
  ztSceneNodeD* last;    /* last scene */
} ztSceneListD;

/* List head of object nodes. */
typedef struct ztObjectListD {
  int count;             /* number of objects */
  ztObjectNodeD* first;  /* first object */
  ztObjectNodeD* last;   /* last object */
} ztObjectListD;

/* List head of model nodes. */
typedef struct ztModelListD {
  int count;             /* number of models */
  ztModelNodeD* first;   /* first model */
  ztModelNodeD* last;    /* last model */
} ztModelListD;

/* The root of an engine instance's scene graph (type 200). */
struct ztWorldD {
  int slot;                   /* position in the database list, -1 when in none */
  int type;                   /* type code 200 */
  ztSceneListD scenes;        /* scene nodes, in link order */
  ztCameraListD cameras;      /* cameras and the active camera */
  ztTransformD* transform;    /* owned placement, applied after the view */
  int reserved[27];           /* zero */
  ztSphereD sphere;           /* bounding sphere */
  ztBoundsD bounds;           /* bounding box; the camera is placed from it */
  ztLightListD lights;        /* world lights */
  ztC4FD ambient;             /* global ambient light (initial 0, 0, 0, 1) */
  ztMaterialD* material;      /* world material: the current engine's default material */
  ztAnimationD* animation;    /* linked animation */
  int transparentCount;       /* blended items under the viewport's scene, counted each frame */
  char* name;                 /* owned string */
  char* userStrings[2];       /* two more owned strings */
  int reserved2[2];           /* zero */
  unsigned diagnosticFlags;   /* diagnostic drawings the frame adds */
  int facesDrawn;             /* frame statistics */
  int verticesDrawn;          /* frame statistics */
  int textureVerticesDrawn;   /* frame statistics */
  int particlesDrawn;         /* frame statistics */
};

/* A scene node (type 300): holds object nodes. */
struct ztSceneNodeD {
  int slot;                   /* position in the database list, -1 when in none */
  int type;                   /* type code 300 */
  ztNodeBodyD body;           /* common node body */
  ztFogD* fog;                /* owned fog around this subtree */
  int reserved[2];            /* zero */
  ztObjectListD objects;      /* object nodes */
  ztWorldD* world;            /* parent world, set by linking */
  int transparentCount;       /* blended items, counted each frame */
  char* name;                 /* owned string */
  char* userStrings[2];       /* two more owned strings */
  ztUseCountD useCount;       /* use-count block */
  ztSceneNodeD* next;         /* next scene in the world's list */
  ztSceneNodeD* previous;     /* previous scene in the world's list */
};

/* An object node (type 400): holds child object nodes and model nodes. */
struct ztObjectNodeD {
  int slot;                   /* position in the database list, -1 when in none */
  int type;                   /* type code 400 */
  ztNodeBodyD body;           /* common node body */
  ztFogD* fog;                /* owned fog around this subtree */
  int reserved[2];            /* zero */
  ztObjectListD objects;      /* child object nodes */
  ztModelListD models;        /* model nodes */
  ztObjectNodeD* parentObject; /* parent object, null under a scene */
  ztSceneNodeD* parentScene;  /* parent scene, null under an object */
  ztAnimationD* animation;    /* linked animation */
  int transparentCount;       /* blended items, counted each frame */
  ztObjectCountCallbackD countCallback; /* replaces the counting walk when set */
  char* name;                 /* owned string */
  char* userStrings[2];       /* two more owned strings */
  ztUseCountD useCount;       /* use-count block */
  ztObjectNodeD* next;        /* next in the parent's object list */
  ztObjectNodeD* previous;    /* previous in the parent's object list */
};

/* A model node (type 500): one piece of geometry drawn by a render callback. */
struct ztModelNodeD {
  int slot;                   /* position in the database list, -1 when in none */
  int type;                   /* type code 500 */
  ztNodeBodyD body;           /* common node body */
  int modelKind;              /* which content the model holds (ZT_MODEL_...) */
  void* content;              /* owned model content record */
  ztModelCallbackD render;    /* installed by the attaching function of the kind */
  ztModelCallbackD overrideRender; /* host's; called instead of render when set */
  ztModelCallbackD selection; /* host's; drawn by custom picking */
  int reserved[3];            /* zero */
  ztObjectNodeD* parentObject; /* parent object */
  ztAnimationD* animation;    /* linked animation */
  int transparentCount;       /* blended items, counted each frame */
  ztModelCountCallbackD countCallback; /* replaces the counting walk when set */
  char* name;                 /* owned name, searched by ztFindResource */
  char* userStrings[2];       /* two more owned strings */
  ztUseCountD useCount;       /* use-count block */
  ztModelNodeD* next;         /* next in the object's model list */
  ztModelNodeD* previous;     /* previous in the object's model list */
};

/* ---- Hierarchy operations --------------------------------------------------------------- */

#define ZT_BOUNDING_NO_EFFECT 0x1u           /* bounding flag without effect */
#define ZT_BOUNDING_BOUNDS 0x2u              /* compute the bounds (ztBoundsD) */
#define ZT_BOUNDING_SPHERES 0x4u             /* compute the spheres from the bounds */
#define ZT_BOUNDING_NO_PROPAGATION 0x100000u /* do not propagate to the ancestors */
#define ZT_BOUNDING_ALL 0x7FFFFFFFu          /* every computation (the world does not propagate) */

/* Bounds (flag 0x2) and spheres (0x4) of every scene and of the world; no propagation. */
ZT_API void ztComputeBoundingWorld(ztWorldD* w, unsigned flags);
/* Bounds and spheres of a scene's subtree, then the world's unless 0x100000 is set. */
ZT_API void ztComputeBoundingSceneNode(ztSceneNodeD* s, unsigned flags);
/* Bounds and spheres of an object's subtree, then its ancestors' unless 0x100000 is set. */
ZT_API void ztComputeBoundingObjectNode(ztObjectNodeD* o, unsigned flags);
/* A model's bounds and sphere, then from its parent object up unless 0x100000 is set. */
ZT_API void ztComputeBoundingModelNode(ztModelNodeD* m, unsigned flags);

/* Vertex normals of every model under a world. */
ZT_API void ztComputeVertexNormalWorld(ztWorldD* w);
/* Vertex normals of every model under a scene node. */
ZT_API void ztComputeVertexNormalSceneNode(ztSceneNodeD* s);
/* Vertex normals of every model under an object node, child objects first. */
ZT_API void ztComputeVertexNormalObjectNode(ztObjectNodeD* o);
/* Vertex normals of one model by its kind. */
ZT_API void ztComputeVertexNormalModelNode(ztModelNodeD* m);

/* Adds offset to every vertex position under a world; nothing for a null offset. */
ZT_API void ztRealMoveWorld(ztWorldD* w, const ztVector3D* offset);
/* Adds offset to every vertex position under a scene node. */
ZT_API void ztRealMoveSceneNode(ztSceneNodeD* s, const ztVector3D* offset);
/* Adds offset to every vertex position under an object node. */
ZT_API void ztRealMoveObjectNode(ztObjectNodeD* o, const ztVector3D* offset);
/* Adds offset to every vertex position of a model. */
ZT_API void ztRealMoveModelNode(ztModelNodeD* m, const ztVector3D* offset);

/* Multiplies every position under a world componentwise by factors; nothing for null factors. */
ZT_API void ztRealScaleWorld(ztWorldD* w, const ztVector3D* factors);
/* Multiplies every position under an object node componentwise by factors. */
ZT_API void ztRealScaleObjectNode(ztObjectNodeD* o, const ztVector3D* factors);
/* Multiplies every position of a model componentwise by factors. */
ZT_API void ztRealScaleModelNode(ztModelNodeD* m, const ztVector3D* factors);

/* Rotates the geometry under a world by three angles in degrees (kinds that rotate). */
ZT_API void ztRealRotateWorld(ztWorldD* w, const ztVector3D* angles);
/* Rotates the geometry under a scene node by three angles in degrees. */
ZT_API void ztRealRotateSceneNode(ztSceneNodeD* s, const ztVector3D* angles);
/* Rotates the geometry under an object node by three angles in degrees. */
ZT_API void ztRealRotateObjectNode(ztObjectNodeD* o, const ztVector3D* angles);
/* Rotates a model's geometry by three angles in degrees; kinds without rotation are unchanged. */
ZT_API void ztRealRotateModelNode(ztModelNodeD* m, const ztVector3D* angles);

/* Moves everything under a world by minus the centre of the world's bounds (as they stand). */
ZT_API void ztRealCenterWorld(ztWorldD* w);
/* Moves everything under a scene node by minus the centre of its bounds. */
ZT_API void ztRealCenterSceneNode(ztSceneNodeD* s);
/* Moves everything under an object node by minus the centre of its bounds. */
ZT_API void ztRealCenterObjectNode(ztObjectNodeD* o);
/* Moves a model's positions by minus the centre of its bounds. */
ZT_API void ztRealCenterModelNode(ztModelNodeD* m);

/* ---- Default scenes --------------------------------------------------------------------- */

#define ZT_EMPTY_WORLD_NO_FIRST_LIGHT 0x01u      /* ztCreateEmptyWorld flag: no first light */
#define ZT_EMPTY_WORLD_NO_SECOND_LIGHT 0x02u     /* ztCreateEmptyWorld flag: no second light */
#define ZT_EMPTY_WORLD_FIRST_LIGHT_EYE 0x04u     /* ztCreateEmptyWorld flag: first light in frame 1 (moves with the camera) */
#define ZT_EMPTY_WORLD_SECOND_LIGHT_EYE 0x08u    /* ztCreateEmptyWorld flag: second light in frame 1 */
#define ZT_EMPTY_WORLD_NO_CAMERA 0x10u           /* ztCreateEmptyWorld flag: no camera */
#define ZT_EMPTY_WORLD_NO_SCENE 0x20u            /* ztCreateEmptyWorld flag: no scene node */
#define ZT_EMPTY_WORLD_NO_VIEWPORT 0x40u         /* ztCreateEmptyWorld flag: no viewport */
#define ZT_EMPTY_WORLD_KEEP_WORLD 0x80u          /* ztCreateEmptyWorld flag: use the instance's existing world */
#define ZT_DEFAULT_SCENE_2D_FLAGS 19u            /* flags of ztCreateDefaultScene2D: no lights, no camera */

/* What a default-scene operation made: each field null when its node was not created. */
typedef struct ztDefaultSceneResD {
  ztWorldD* world;              /* the world (new, or the instance's own) */
  ztSceneNodeD* scene;          /* the scene node */
  ztObjectNodeD* object;        /* the object node holding the grid of boxes */
  ztViewPortD* viewport;        /* the viewport showing camera and scene */
  ztLightD* firstLight;         /* the first light */
  ztLightD* secondLight;        /* the second light */
  ztCameraD* camera;            /* the camera, the world's active one */
  ztMaterialD* firstMaterial;   /* the blue material of the even boxes */
  ztMaterialD* secondMaterial;  /* the white material of the odd boxes */
} ztDefaultSceneResD;

/* Sets all nine fields to null; nothing for null. */
ZT_API void ztInitDefaultScene3DRes(ztDefaultSceneResD* r);
/* A world with a scene, camera, two lights and a viewport, less what the flags suppress; ZT_OK, ZT_ERR_INVALID_ARG,
 * ZT_ERR_ALLOC. */
ZT_API int ztCreateEmptyWorld(ztEngineD* engine, uint8_t flags, ztDefaultSceneResD* r);
/* An empty world, an object node, two materials and a cube grid of boxes, camera placed; ZT_OK,
 * ZT_ERR_INVALID_ARG, ZT_ERR_ALLOC. */
ZT_API int ztCreateDefaultScene3D(ztEngineD* engine, int n, float spacing, int flags, ztDefaultSceneResD* r);
/* A world with a scene node and a viewport only (no camera, no lights); ZT_OK, or ZT_ERR_INVALID_ARG. */
ZT_API int ztCreateDefaultScene2D(ztEngineD* engine);

ZT_EXTERN_C_END

/* ========================================================================================
 * Render state and frame
 * ======================================================================================== */

ZT_EXTERN_C_BEGIN

/* ---- Materials and rendering passes ----------------------------------------------------- */

#define ZT_MAX_MULTITEXTURE 32       /* texture pointers in a pass's multitexture block */
#define ZT_PASS_TEXTURED_BOX 0x10000u /* ztOsrD.frontFlags: draw the bounding box textured */
#define ZT_FOG_LINEAR 0x1            /* ztFogD.modeBits: GL_LINEAR */
#define ZT_FOG_EXP 0x2               /* ztFogD.modeBits: GL_EXP */
#define ZT_FOG_EXP2 0x4              /* ztFogD.modeBits: GL_EXP2 (wins over the others) */

/* Colour block shared by materials and lights. */
struct ztColorBlockD {
  float diffuse[4];  /* initial 1, 1, 1, 1 */
  float ambient[4];  /* initial 0.1, 0.1, 0.1, 1 */
  float specular[4]; /* initial 0, 0, 0, 1 */
  float emission[4]; /* initial 0, 0, 0, 1 */
  float shininess;   /* initial 100 */
};

/* Blend block of a rendering pass. */
struct ztBlendD {
  int keepDepthMask;          /* 1: depth mask left alone; 0: depth writes on while bound */
  unsigned sourceFactor;      /* GL blend source factor; 0 with destination 0: no blending */
  unsigned destinationFactor; /* GL blend destination factor */
  unsigned equation;          /* GL blend equation, applied when non-zero */
  float reserved0;            /* -1.0 at creation */
  int reserved1;              /* 0 */
  float reserved2;            /* -2.0 at creation */
  int reserved3[3];           /* 0 */
  uint8_t savedDepthMask;     /* depth-write mask (GL boolean) read at bind */
  uint8_t savedDepthMaskPad[3]; /* rest of the saved mask's 32-bit word, 0 */
};

/* Fog applied around a scene or object subtree. */
struct ztFogD {
  uint8_t enabled;     /* fog applied only when non-zero */
  uint8_t modeBits;    /* ZT_FOG_LINEAR, ZT_FOG_EXP, ZT_FOG_EXP2; the highest set bit wins */
  uint8_t reserved[2]; /* 0 */
  float color[4];      /* GL_FOG_COLOR */
  float density;       /* GL_FOG_DENSITY */
  float start;         /* GL_FOG_START */
  float end;           /* GL_FOG_END */
  int reserved2[19];   /* 0 */
};

/* Multitexture block of a pass. */
typedef struct ztMultiTextureD {
  int count;                                 /* number of textures in use */
  ztTextureD* textures[ZT_MAX_MULTITEXTURE]; /* texture per unit, filled from the front */
} ztMultiTextureD;

/* One rendering pass of a material. */
struct ztOsrD {
  int enabled;              /* 0: ztBindMaterial skips the pass (initial 1) */
  unsigned frontFlags;      /* pass flags for front faces (initial 0x128) */
  unsigned backFlags;       /* pass flags for back faces (initial 0x28) */
  float pointSize;          /* point size (initial 1) */
  float lineWidth;          /* line width (initial 1) */
  ztBlendD blend;           /* blend block */
  int reserved;             /* 0x8000 at creation */
  ztColorBlockD colors;     /* colour block */
  ztMultiTextureD textures; /* multitexture block (references, not owned) */
  ztOsrD* next;             /* next pass in the material's list */
  ztOsrD* previous;         /* previous pass in the material's list */
};

/* List head of a material's passes. */
typedef struct ztOsrListD {
  int count;      /* number of passes */
  ztOsrD* first;  /* first pass */
  ztOsrD* last;   /* last pass */
} ztOsrListD;

/* A material: a named list of rendering passes; it owns its passes and its name. */
struct ztMaterialD {
  int slot;          /* position in the database list, -1 when in none */
  int type;          /* type code 200100 */
  char* name;        /* owned name, searched by ztFindResource */
  ztOsrListD passes; /* rendering passes, drawn in list order */
  int transparent;   /* 1 when the material needs the blended pass (recomputed each frame) */
  int reserved;      /* 0 */
};

/* Appends a pass to a material's pass list; ZT_ERR_INVALID_ARG for null or a pass already in the list. */
ZT_API int ztAddOsr(ztOsrListD* head, ztOsrD* pass);
/* Removes a pass from the list and frees it; ZT_ERR_INVALID_ARG for null, an empty list or a foreign
 * pass. */
ZT_API int ztSubOsr(ztOsrListD* head, ztOsrD* pass);

/* ---- Render state ----------------------------------------------------------------------- */

#define ZT_SHADING_UNLIT 0            /* shading mode: unlit, the diffuse colour as vertex colour */
#define ZT_SHADING_DIFFUSE 10         /* shading mode: lit, diffuse material only */
#define ZT_SHADING_MATERIAL 20        /* shading mode: lit, the full material */
#define ZT_SHADING_MATERIAL_COLOR 30  /* shading mode: lit, full material with diffuse colour tracking */
#define ZT_SHADING_AMBIENT_DIFFUSE 40 /* shading mode: lit, ambient-and-diffuse tracking (the default) */

/* Switches the shading mode (ZT_SHADING_...); other values and no controller change nothing. */
ZT_API void ztSetZentraShading(int mode);
/* Switches normal normalisation on (glEnable(GL_NORMALIZE)). */
ZT_API void ztEnableNormalize(void);
/* Switches normal normalisation off (glDisable(GL_NORMALIZE)). */
ZT_API void ztDisableNormalize(void);
/* Applies a pass's colour block in the current shading mode; nothing before a mode is selected. */
ZT_API void ztBindOsrDassec(ztOsrD* pass);
/* Applies a blend block: depth writes on when keepDepthMask is 0, blend function and equation. */
ZT_API void ztBindBlend(ztBlendD* b);
/* Undoes a blend block: saved depth mask, blend function (GL_ONE, GL_ZERO), equation GL_FUNC_ADD. */
ZT_API void ztUnBindBlend(ztBlendD* b);
/* Binds the block's textures on units 0, 1, ... (at most the card's units), then unit 0 active. */
ZT_API void ztBindMultiTexture(ztMultiTextureD* block);
/* Unbinds the block's slots on their units, then makes unit 0 active. */
ZT_API void ztUnBindMultiTexture(ztMultiTextureD* block);
/* Binds a pass: colours, blend block, textures. */
ZT_API void ztBindOsr(ztOsrD* pass);
/* Unbinds a pass: textures, then blend block (colours stay). */
ZT_API void ztUnBindOsr(ztOsrD* pass);
/* Binds the blend block and textures of a material's first pass; nothing without a pass. */
ZT_API void ztBindFirstMB(ztMaterialD* m);
/* Unbinds the textures and blend block of a material's first pass; nothing without a pass. */
ZT_API void ztUnBindFirstMB(ztMaterialD* m);
/* Binds the index-th pass (0 = first) of a material when that pass exists and is enabled. */
ZT_API void ztBindMaterial(ztMaterialD* m, int index);
/* Unbinds the index-th pass of a material when that pass exists and is enabled. */
ZT_API void ztUnBindMaterial(ztMaterialD* m, int index);

/* ---- Frame rendering -------------------------------------------------------------------- */

#define ZT_RENDER_AS_BOX 0x8000u                /* render flag: draw models as their bounding boxes */
#define ZT_RENDER_AS_TEXTURED_BOX 0x10000u      /* render flag: draw models as boxes (textured box pass) */
#define ZT_RENDER_BLENDED_PASS 0x10000000u      /* render flag set by ztRender: the blended pass */
#define ZT_RENDER_OPAQUE_PASS 0x20000000u       /* render flag set by ztRender: the opaque pass */
/* Render flag (off by default): models whose bounding sphere lies wholly outside the camera's
 * view volume are not drawn (nor counted in the frame statistics). It trusts the spheres:
 * recompute them (ztComputeBoundingWorld) after moving geometry. Applies to the geometry
 * kinds (independent triangles, meshes, strips, patches); particle systems, host models and
 * models whose sphere has no radius are always drawn. */
#define ZT_RENDER_VIEW_CULL 0x00100000u

/* Diagnostic flags of a world (ztWorldD::diagnosticFlags): figures drawn over its scene in
 * the opaque pass, through the viewport's camera. Other bits draw nothing. */
#define ZT_DIAG_GRIDS 0x1u          /* three reference grids through the world origin */
#define ZT_DIAG_PLANES 0x2u         /* three translucent reference planes and the three axes */
#define ZT_DIAG_LIGHTS 0x4u         /* light gizmos of every light list met on the walk */
#define ZT_DIAG_BOUNDS 0x20u        /* bounding box of every node */
#define ZT_DIAG_SPHERES 0x40u       /* bounding sphere of every node, particle attractors and colliders */
#define ZT_DIAG_CAMERA_CUBE 0x100u  /* cube on the origin, half side the camera eye's distance from it */
#define ZT_DIAG_MODEL_AXES 0x200u   /* axes of every model node */
#define ZT_DIAG_ALL 0x367u          /* every figure */

/* Draws one frame of an engine instance: clears, then every viewport in list order. No swap. */
ZT_API void ztRender(ztEngineD* engine, unsigned flags);
/* Draws a scene node and its subtree with the current modelview matrix; null does nothing. */
ZT_API void ztRenderSceneNode(ztSceneNodeD* scene, unsigned flags);
/* Draws an object node, its child objects, then its models; null does nothing. */
ZT_API void ztRenderObjectNode(ztObjectNodeD* object, unsigned flags);
/* Draws a model node through its override or render callback; null does nothing. */
ZT_API void ztRenderModelNode(ztModelNodeD* model, unsigned flags);
/* Places a transform: translate, rotate z, y, x, scale; pushes first when push is non-zero. */
ZT_API void ztPlace(ztTransformD* t, int push);
/* Places the translation of a transform only; pushes first when push is non-zero. */
ZT_API void ztPlaceI(ztTransformD* t, int push);
/* Places the rotations of a transform only (z, y, x); pushes first when push is non-zero. */
ZT_API void ztPlaceR(ztTransformD* t, int push);
/* Pops the matrix when t is not null and pop is non-zero. */
ZT_API void ztUnPlace(ztTransformD* t, int pop);
/* The same as ztUnPlace. */
ZT_API void ztUnPlaceI(ztTransformD* t, int pop);
/* The same as ztUnPlace. */
ZT_API void ztUnPlaceR(ztTransformD* t, int pop);

ZT_EXTERN_C_END

/* ========================================================================================
 * Geometry models
 * ======================================================================================== */

ZT_EXTERN_C_BEGIN

/* ---- Pass flags as the geometry renderers read them (ztOsrD.frontFlags, backFlags) ------ */

#define ZT_PASS_FLAT 0x10u        /* flat shading: one face normal per triangle */
#define ZT_PASS_INDEXED 0x20u     /* draw the faces as indexed triangles (array paths only) */
#define ZT_PASS_WIRE 0x40u        /* polygon mode line on both faces, line width lineWidth */
#define ZT_PASS_POINTS 0x80u      /* point size pointSize; the faces are drawn as points */
#define ZT_PASS_FRONT 0x100u      /* in frontFlags: the front side of the pass is drawn */
#define ZT_PASS_BACK 0x200u       /* in backFlags: the back side of the pass is drawn */
#define ZT_PASS_TWO_SIDED 0x800u  /* culling off and two-sided lighting on while the side is drawn */
#define ZT_PASS_BOX 0x8000u       /* in the first pass's frontFlags: draw the model as its bounding box */

/* ---- Normal parameters ------------------------------------------------------------------ */

#define ZT_NORMAL_SCALE_DEFAULT 1.0f   /* ztNormalParamsD.scale at creation */
#define ZT_SMOOTH_ANGLE_DEFAULT 60.0f  /* ztNormalParamsD.smoothAngle at creation, degrees */
#define ZT_SMOOTH_ANGLE_MAX 99.0f      /* smoothAngle 0 to this: crease-angle smoothing; else plain averaging */

/* Normal parameters embedded in every triangle record. */
typedef struct ztNormalParamsD {
  float scale;        /* factor applied to computed normals when not exactly 1.0 (initial 1.0) */
  int reserved;       /* 0; carried along, never read */
  float smoothAngle;  /* crease angle of independent-triangle smoothing, degrees (initial 60.0) */
} ztNormalParamsD;

/* ---- Indexed triangle mesh (type 100100, model kind 100) -------------------------------- */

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

/* ---- Group faces ------------------------------------------------------------------------ */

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

/* ---- Independent triangles (type 100200, model kind 200) -------------------------------- */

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

/* ---- Triangle strip (type 100300, model kind 300) --------------------------------------- */

/* One triangle strip: face i is (i, i + 1, i + 2); owns its six arrays. Linking it to a model node attaches it as kind
 * 300. The library rebuilds faces (and faceCount) from vertexCount whenever it computes the strip's normals or converts
 * it; a strip whose faces could not be allocated has faceCount 0 and draws nothing. The face normals alternate sides
 * along the strip, as its windings do; the normal scale is not applied to strips. The renderer draws one
 * GL_TRIANGLE_STRIP from client arrays (never buffer objects), separate triangles when flat; it enables and disables
 * the vertex array itself and adds nothing to the frame statistics. */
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

/* ---- Bezier patch models (type 100500, model kind 700) ---------------------------------- */

#define ZT_PATCH_TRIANGLE 1          /* ztPatchD.kind of a triangular patch; others are quadrilateral */
#define ZT_PATCH_SIDES 4             /* edge, interior and texture-vertex slots of a patch */
#define ZT_BEZIER_PATCH_WORDS 20     /* words per patch of a ztBezierPatchSetD */
#define ZT_BEZIER_CONTROL_POINTS 16  /* control-point indices at the start of those words */
#define ZT_PATCH_MAX_STEPS 32767     /* largest ztPatchMeshD.steps tessellated; larger or negative: no result */
#define ZT_BEZIER_MAX_GRID_STEPS 1024 /* largest ztBezierPatchSetD.gridSteps drawn; larger or below 1: nothing */

/* How a patch model (model kind 700) is drawn and converted. Drawing: the first triangle form
 * present (stripForm, then meshForm, then indepForm) through its own kind's renderer with the
 * model node's material, else the Bezier set with the OpenGL evaluators (GL_FRONT_FACE is
 * clockwise while the patches are drawn, GL_NORMALIZE on while their normals are lit; the
 * evaluated texture coordinates reach unit 0). Every GL state is restored after. An
 * independent form draws each group face in the frame pass of its group's material.
 * Conversion (ztConvertModelNode): the patch mesh is tessellated at its steps into independent
 * triangles; every vertex, handle, edge and interior index is checked first, and a damaged
 * mesh gives no result (ZT_ERR_NOT_CREATED, the node keeps its patch model). The summary
 * counts triCount, quadCount and collapsedEdges are not trusted: the output follows the
 * patches' kinds and the edges' collapsed flags.
 * Arrays without a count, which the library cannot check: texVertices must hold an entry for
 * every texVerts index of every patch whose first texture vertex is set (u above -2.0), and
 * a Bezier set's points, normals and texCoords an entry for every one of its control-point
 * indices. */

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

/* ---- Primitive parameters --------------------------------------------------------------- */

#define ZT_PRIMITIVE_BOX 1             /* ztPrimitiveParamsD.kind: box */
#define ZT_PRIMITIVE_NOT_IMPLEMENTED 2 /* ztPrimitiveParamsD.kind: not implemented (ZT_ERR_NOT_IMPLEMENTED) */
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

/* ---- Conversion parameters -------------------------------------------------------------- */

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
#define ZT_CONVERT_ERR_INVALID 0x1001u           /* single mesh: a group entry or a corner names no face or vertex */
#define ZT_CONVERT_ERR_SPLIT_INVALID 0x1002u     /* split: a group entry or a corner names no face or vertex */

/* Parameters and results of the model conversion: six fields. On 64-bit platforms the three
 * 32-bit words are followed by 4 bytes of padding before the two pointers, then status; on
 * 32-bit platforms the six fields are six words (24 bytes). */
typedef struct ztConvertParamsD {
  unsigned reserved;             /* 65535; not read */
  unsigned options;              /* option bits, ZT_CONVERT_... (initial 0xFFFF) */
  int resultCount;               /* records produced by the last conversion step */
  void** results;                /* the produced records */
  ztMaterialD** resultMaterials; /* per produced record, its material or null */
  unsigned status;               /* failure bits, OR-ed in; never cleared by the library */
} ztConvertParamsD;

/* Converts every model under the world's scenes, in list order (ztConvertModelNode). */
ZT_API void ztConvertWorld(ztWorldD* world, unsigned targetKind, unsigned skipMask, ztConvertParamsD* params);
/* Converts every model under each object node of the scene, in list order. */
ZT_API void ztConvertSceneNode(ztSceneNodeD* scene, unsigned targetKind, unsigned skipMask, ztConvertParamsD* params);
/* Converts the models of the object's child objects (recursively), then its own models. */
ZT_API void ztConvertObjectNode(ztObjectNodeD* object, unsigned targetKind, unsigned skipMask, ztConvertParamsD* params);
/* Rewrites a model node's geometry as targetKind: 100 (mesh), 200 (independent triangles) or 300 (a strip of the source's
 * positions in their stored order, one result, faces and the options' normals built); nothing for a null node or
 * when skipMask shares a bit with the node's kind; defaults for null params. With ZT_CONVERT_SPLIT_BY_GROUP one mesh per
 * group face, the later ones in new sibling model nodes placed like the node. With ZT_CONVERT_VERTEX_NORMALS a mesh
 * vertex is a position with one corner normal of the independent triangles: corners whose normals differ (a hard edge)
 * get vertices of their own and the mesh lights as the independent triangles do. A damaged source or a failed allocation
 * leaves the node as it was (ZT_ERR_NOT_CREATED or ZT_ERR_ALLOC reported, the cause OR-ed into status); the results are
 * cleared on return. */
ZT_API void ztConvertModelNode(ztModelNodeD* model, unsigned targetKind, unsigned skipMask, ztConvertParamsD* params);

/* ---- Attaching, group faces and primitives ---------------------------------------------- */

/* Attaches a mesh (a new one when null) to the model of this body (&model->body) as kind 100; returns it, null for a null body. */
ZT_API ztTrianglesD* ztAddTrianglesToModel(ztNodeBodyD* model, ztTrianglesD* mesh);
/* Attaches independent triangles (new ones when null) to the model of this body as kind 200; returns them, null for a null body. */
ZT_API ztTrianglesIndepD* ztAddTrianglesIndepToModel(ztNodeBodyD* model, ztTrianglesIndepD* triangles);
/* A new zeroed group face with room for n face indices (count 0 when n < 1 or that array failed); null on failure. */
ZT_API ztGroupFaceD* ztCreateGroupFace(int n);
/* Appends a group face to a list, which takes ownership of it; nothing for null or a group already in it. */
ZT_API void ztAddGroupFace(ztGroupFaceListD* list, ztGroupFaceD* group);
/* Writes the primitive parameter defaults; nothing for null. */
ZT_API void ztInitPrimitiveParams(ztPrimitiveParamsD* p);
/* Fills the model of this body (&model->body) with a generated box, quad, plane or tessellated box (defaults for null p); ZT_OK, ZT_ERR_ALLOC (a null model, a failed allocation, or a plane or tessellated box of tessellation below 1) or ZT_ERR_NOT_IMPLEMENTED. */
ZT_API int ztAddPrimitive(ztNodeBodyD* model, const ztPrimitiveParamsD* p);

/* ---- Single-pass mesh drawing (kind 100, the first pass of the material only) ------------ */

/* Draws a model node's mesh with the first pass of its material (else the current one): indexed faces for 0x20, once more
 * for 0x40, points for 0x80, in the current polygon mode, from buffer objects (client arrays when the mesh has none); the
 * full mesh renderer with these render flags when the driver lacks buffer objects. Nothing for a null node, no mesh,
 * empty counts, an index at or beyond vertexCount, or a missing or disabled first pass. */
ZT_API void ztUFMRenderTriangles(ztModelNodeD* model, unsigned flags);
/* Binds a model node's mesh and first pass for repeated ztUFMDrawTriangles: colours, two-sided state (0x800), blend,
 * textures, the upload of stale buffers and the arrays (client arrays without buffer objects); nothing when the node could
 * not be drawn. */
ZT_API void ztUFMBindTriangles(ztModelNodeD* model);
/* Draws the bound node's faces once as filled indexed triangles; adds faceCount faces and vertexCount vertices to the
 * frame statistics. Nothing when the node could not be drawn. */
ZT_API void ztUFMDrawTriangles(ztModelNodeD* model);
/* Ends repeated drawing: disables every vertex, colour, normal and texture-coordinate array, selects unit 0 and binds no
 * buffer; then undoes the node's first pass (two-sided state, blend, textures) when the bind drew it. */
ZT_API void ztUFMUnBindTriangles(ztModelNodeD* model);

/* ---- Static batches (type 100900, model kind 1200) -------------------------------------- */

/* A static batch merges the static meshes of an object node's subtree that share a material into one mesh per
 * material (and per set of arrays), with every placement below the object applied to the positions and normals, so that
 * thousands of small models draw in a few calls (from buffer objects when the driver has them). The merged meshes live in
 * one model node of kind 1200 appended to the object's models and entered in the current engine instance's database,
 * which owns it (make the object's instance current first); the batch record owns the merged meshes.
 *
 * Merged are the models of kind 100 that are drawn (visible, both draw flags set), drawn by the mesh renderer (no
 * override render or count callback), carry no lights of their own, have no zero scale in their placements and, unless
 * ZT_BATCH_ANIMATED is given, no linked animation. Child objects that are not drawn, carry lights, fog, an animation
 * (unless ZT_BATCH_ANIMATED) or a count callback keep their whole subtree out of the batch. Everything left out draws as
 * before.
 *
 * The merged models stay in the database and in the hierarchy, hidden from drawing by drawFlagA = 0 (the value they had
 * is kept in the batch and given back by ztUnbatchObjectNode). Picking ignores drawFlagA, so picking still draws the
 * originals and reports their records; the batch node itself is never hit. For the hierarchy's bounding the batch node
 * counts as the models it hides (the union of their boxes, the mean of their centres), so batching moves no bounds.
 * Under the box render flags a batch draws the bounding box of each original it hides, placed as the unbatched scene
 * places it.
 *
 * A batch is a snapshot. Changes to the merged models (geometry, placements, materials, visibility) and to the subtree
 * show only after a rebuild: call ztBatchObjectNode on the object again, which replaces its batch. A merged model
 * deleted or moved out of the subtree is still drawn by the batch until the next rebuild or release (the batch keeps
 * its address only to recognise it and never reads it again). Deleting the batch node itself (ztSubResource) while
 * its object is still in the database releases the batch as ztUnbatchObjectNode does: the node leaves the object and
 * the originals get their drawFlagA back. Removing the object with its subtree (ztSubResourceRecurse) or deleting the
 * database deletes the batch with the originals; an object removed alone leaves the batch node in the database, where
 * it reads nothing of the object again (for an object outside the database, release the batch before deleting it). */

#define ZT_TYPE_BATCH 100900          /* ztBatchD: the merged meshes of a static batch */
#define ZT_MODEL_BATCH 1200           /* a model node drawing a ztBatchD */
#define ZT_BATCH_DEFAULT 0x0u         /* ztBatchObjectNode flags: merge the static meshes only */
#define ZT_BATCH_ANIMATED 0x1u        /* also merge models and subtrees with a linked animation, frozen as they stand */

/* The content of a batch node: merged meshes, and the models they hide. */
typedef struct ztBatchD {
  int slot;                   /* position in a database list, -1 (the record is in none) */
  int type;                   /* type code 100900 */
  int meshCount;              /* merged meshes */
  int originalCount;          /* models the batch hides */
  ztModelNodeD** meshes;      /* owned: model nodes of kind 100 in no database, one per material and array set */
  ztModelNodeD** originals;   /* the hidden models, in address order (not owned) */
  int* savedDrawFlags;        /* each original's drawFlagA before the batch, in the same order */
  ztObjectNodeD* object;      /* the batched object node */
  ztDataBaseD* database;      /* the database that holds the batch node */
  unsigned flags;             /* the flags the batch was built with */
  int objectInDatabase;       /* 1 when the object was in that database at the build: the batch then reads the object
                                 only while the database still holds it (0: always, the host keeps it alive) */
} ztBatchD;

/* Merges the static meshes below an object node into a batch node under it (replacing the object's batch when it has
 * one: the rebuild). ZT_OK (also when nothing could be merged: no batch node is made then), ZT_ERR_INVALID_ARG for a null
 * object, unknown flags or no current engine instance with a database, ZT_ERR_ALLOC when memory ran out; after a failure
 * the scene is as it was. */
ZT_API int ztBatchObjectNode(ztObjectNodeD* object, unsigned flags);
/* Releases an object's batch: the hidden models get their drawFlagA back (unless the host has set it since), the batch
 * node leaves the object and the database and is deleted. ZT_OK, or ZT_ERR_INVALID_ARG for a null or unbatched object. */
ZT_API int ztUnbatchObjectNode(ztObjectNodeD* object);
/* The batch node of an object node, or null when it is not batched. */
ZT_API ztModelNodeD* ztObjectBatchNode(ztObjectNodeD* object);

ZT_EXTERN_C_END

/* ========================================================================================
 * Effects: particle systems and animated grounds
 * ======================================================================================== */

ZT_EXTERN_C_BEGIN

/* ---- Particle systems ------------------------------------------------------------------- */

#define ZT_PARTICLE_RUNNING 0          /* state: emitting and updating */
#define ZT_PARTICLE_FINISHING 1        /* state: no emission; stops when no particle lives */
#define ZT_PARTICLE_STOPPED 2          /* state: no update, not drawn */
#define ZT_PARTICLE_TIMED 3            /* state: runs for one lifetime, then finishes */

#define ZT_PARTICLE_DRAW_SMOOTH_POINTS 0x01u /* draw flag: smooth, distance-attenuated points */
#define ZT_PARTICLE_DRAW_STREAKS 0x02u       /* draw flag: streaks along the velocity */
#define ZT_PARTICLE_DRAW_QUADS 0x04u         /* draw flag: camera-facing quads */
#define ZT_PARTICLE_DRAW_TRIANGLES 0x08u     /* draw flag: one triangle per particle */
#define ZT_PARTICLE_DRAW_OBJECTS 0x10u       /* draw flag: attached objects */
#define ZT_PARTICLE_DRAW_POINTS 0x40u        /* draw flag: vertex-array points (every active slot, dead ones too) */
#define ZT_PARTICLE_DRAW_SPRITES 0x80u       /* draw flag: point sprites */
#define ZT_PARTICLE_DRAW_LINE_STRIPS 0x100u  /* draw flag: line strips joining pairs */

#define ZT_PARTICLE_KEYS_ALTERNATE 0x1u      /* key flag: every second quad or object turns the other way */
#define ZT_PARTICLE_KEYS_RANDOM_SIGN 0x2u    /* key flag: quads turn with a random sign */

#define ZT_PARTICLE_SHAPE_LINE 5             /* emitter shape: along the direction */
#define ZT_PARTICLE_SHAPE_ELLIPSE 10         /* emitter shape: ellipse in the emitter basis */
#define ZT_PARTICLE_SHAPE_RECTANGLE 20       /* emitter shape: rectangle in the emitter basis */
#define ZT_PARTICLE_SHAPE_AXIS_RECTANGLE 25  /* emitter shape: axis-aligned rectangle */
#define ZT_PARTICLE_SHAPE_RING 30            /* emitter shape: outwards from an elliptic ring */
#define ZT_PARTICLE_SHAPE_SPHERE 40          /* emitter shape: outwards from an ellipsoid surface */
#define ZT_PARTICLE_SHAPE_MESH 50            /* emitter shape: faces of a mesh model */
#define ZT_PARTICLE_SHAPE_BOX 70             /* emitter shape: inside a box */
#define ZT_PARTICLE_SHAPE_SCATTER 80         /* emitter shape: scattered in an ellipsoid, random signs */

#define ZT_PARTICLE_CORNER_NORMALS 0x1u      /* behaviour: mesh emission along the corner normals */
#define ZT_PARTICLE_FACES_IN_ORDER 0x8u      /* behaviour: mesh emission from faces in order */
#define ZT_PARTICLE_SPREAD_ALONG_PATH 0x10u  /* behaviour: spread one step's births along the emitter's path */
#define ZT_PARTICLE_BURST 0x400u             /* behaviour: burst emission */
#define ZT_PARTICLE_CONTINUOUS 0x800u        /* behaviour: continuous emission */

#define ZT_COLLIDER_DISC 12                  /* collider kind: horizontal disc */
#define ZT_ATTRACTOR_PULL 1                  /* attractor mode: velocity pulled towards the attractor */
#define ZT_ATTRACTOR_SCALE 2                 /* attractor mode: velocity scaled */

#define ZT_PARTICLE_PRESET_SMOKE 200         /* ztSetPresetParticle: the built-in preset */

/* Creation parameters of a particle system: the 52 parameters ztSetCustomParticle copies.
 * Every parameter is 32 bits wide except parameter 48 (meshModel), a pointer: on 64-bit
 * hosts it takes 8 bytes at byte offset 192, so parameters 0 to 47 sit at byte offset
 * 4 x number, and parameters 49, 50 and 51 (the collider, attractor and attached-object
 * counts) at byte offsets 200, 204 and 208, one word later than their numbers say. The
 * record is 216 bytes. On 32-bit hosts every parameter, meshModel too, sits at byte offset
 * 4 x number: 208 bytes. */
typedef struct ztParticleParamsD {
  int state;                 /* ZT_PARTICLE_RUNNING .. ZT_PARTICLE_TIMED (0) */
  unsigned drawFlags;        /* styles drawn, ZT_PARTICLE_DRAW_... (1) */
  float lineWidth;           /* streaks and line strips (0) */
  float pointSize;           /* points; minimum of smooth points; base size of quads (1) */
  float maxPointSize;        /* largest smooth point, also its glPointSize (1) */
  float attenuation[3];      /* smooth points: constant, linear, quadratic (1, 0, 0) */
  ztVector3D gravity;        /* added to every velocity each step (0, 0, 0) */
  float damping;             /* velocity factor each step (1) */
  float jitterTime;          /* seconds after birth during which jitter is added (0) */
  ztVector3D jitter;         /* random velocity jitter amplitude per axis (0, 0, 0) */
  int activeCount;           /* particles updated and drawn (1000) */
  int capacity;              /* particles allocated (1000) */
  int sizeKeyCount;          /* size keys: x, y, z scale or streak length (2) */
  int colorKeyCount;         /* RGBA colour keys (2) */
  int secondColorKeyCount;   /* RGBA colour keys of streak tails (0) */
  int rotationKeyCount;      /* rotation keys in degrees, for attached objects (0) */
  unsigned keyFlags;         /* ZT_PARTICLE_KEYS_... (0) */
  int emitterShape;          /* ZT_PARTICLE_SHAPE_... (40) */
  unsigned behaviourFlags;   /* ZT_PARTICLE_BURST, ZT_PARTICLE_CONTINUOUS, ... (0x810) */
  ztVector3D emitterPosition; /* where particles are born (0, 0, 0) */
  ztVector3D direction;      /* emission direction (0, 0, 0) */
  ztVector3D extent;         /* shape sizes along x, y, z (100, 100, 100) */
  float spreadLength;        /* random offset along the direction, or radial scale (0) */
  float speed;               /* initial speed (100) */
  float reserved0;           /* not read by the particle code (1) */
  float speedJitter;         /* random speed variation amplitude (0) */
  int reserved1;             /* not read by the particle code (0) */
  float period;              /* burst interval; time to emit the active count continuously (8.1) */
  float emissionOffset;      /* added to the continuous emission count (0) */
  ztVector3D randomForce;    /* amplitude of each particle's private constant force (0, 0, 0) */
  float lifetime;            /* seconds a particle lives; running time of the timed state (8) */
  float lifetimeVariation;   /* a particle lives lifetime - random * variation (0) */
  int meshSource;            /* 1: the mesh shape emits from meshModel (0) */
  int reserved2;             /* not read by the particle code (0) */
  ztModelNodeD* meshModel;   /* model whose independent-triangles mesh the mesh shape uses */
  int colliderCount;         /* colliders (0) */
  int attractorCount;        /* attractors (0) */
  int attachedCount;         /* attached object slots (0) */
} ztParticleParamsD;

/* A collider of a particle system (element type 6800). */
typedef struct ztParticleColliderD {
  int kind;            /* ZT_COLLIDER_DISC collides; other kinds never do */
  ztVector3D center;   /* centre of the disc */
  float radius;        /* radius of the disc */
  float bounceDivisor; /* the vertical speed is divided by this on a bounce */
} ztParticleColliderD;

/* An attractor of a particle system (element type 6900): an outer and an inner zone. */
typedef struct ztParticleAttractorD {
  ztVector3D position;  /* centre */
  int outerMode;        /* ZT_ATTRACTOR_... outside the inner radius (1) */
  int innerMode;        /* ZT_ATTRACTOR_... inside the inner radius (1) */
  float outerFactor;    /* outer velocity factor (1) */
  float innerFactor;    /* inner velocity factor (1) */
  float outerRadius;    /* no effect beyond this distance */
  float innerRadius;    /* boundary of the inner zone */
  float outerStrength;  /* outer pull */
  float innerStrength;  /* inner pull */
  float reserved0;      /* spare */
  float outerFalloffA;  /* outer weight 1 / ((1 - t) a + b): a */
  float outerFalloffB;  /* outer weight: b (1) */
  float reserved1;      /* spare */
  float innerFalloffA;  /* inner weight 1 / ((1 - t) a + b): a */
  float innerFalloffB;  /* inner weight: b (1) */
} ztParticleAttractorD;

/* Host callback on one particle of a system. */
typedef void (*ztParticleCallbackD)(ztParticleSystemD* system, int particle);
/* Host callback around placing the attached object of a slot on a particle. */
typedef void (*ztParticleAttachCallbackD)(ztParticleSystemD* system, int particle, int slot);

/* A particle system (type 100400): the content of a model node of kind 1000. */
struct ztParticleSystemD {
  int slot;                  /* position in a database list, -1 when in none */
  int type;                  /* type code 100400 */
  int state;                 /* ZT_PARTICLE_RUNNING .. ZT_PARTICLE_TIMED */
  unsigned drawFlags;        /* styles drawn, ZT_PARTICLE_DRAW_... */
  float lineWidth;           /* streaks and line strips */
  float pointSize;           /* points; minimum of smooth points; base size of quads */
  float maxPointSize;        /* largest smooth point */
  float attenuation[3];      /* smooth points: constant, linear, quadratic */
  ztVector3D gravity;        /* added to every velocity each step */
  float damping;             /* velocity factor each step */
  float jitterTime;          /* seconds after birth during which jitter is added */
  ztVector3D jitter;         /* random velocity jitter amplitude */
  int activeCount;           /* particles updated and drawn */
  int capacity;              /* particles allocated in the arrays below */
  ztVector3D* positions;     /* owned, capacity entries */
  ztVector3D* previousPositions; /* owned, capacity entries */
  ztVector3D* forces;        /* owned, capacity entries: private constant forces */
  ztVector3D* velocities;    /* owned, capacity entries */
  float* lives;              /* owned, capacity entries: remaining life, 0 = dead */
  int sizeKeyCount;          /* entries of sizeKeys */
  ztVector3D* sizeKeys;      /* owned size keys */
  int colorKeyCount;         /* entries of colorKeys */
  ztC4FD* colorKeys;         /* owned colour keys */
  int secondColorKeyCount;   /* entries of secondColorKeys */
  ztC4FD* secondColorKeys;   /* owned colour keys of streak tails */
  int rotationKeyCount;      /* entries of rotationKeys */
  ztVector3D* rotationKeys;  /* owned rotation keys, degrees */
  unsigned keyFlags;         /* ZT_PARTICLE_KEYS_... */
  int emitterShape;          /* ZT_PARTICLE_SHAPE_... */
  unsigned behaviourFlags;   /* ZT_PARTICLE_BURST, ZT_PARTICLE_CONTINUOUS, ... */
  ztVector3D emitterBasis[3]; /* emitter x, y and z axes (identity), rotated with the model */
  ztVector3D emitterPosition; /* where particles are born */
  ztVector3D direction;      /* emission direction */
  ztVector3D extent;         /* shape sizes along x, y, z */
  float spreadLength;        /* random offset along the direction, or radial scale */
  float speed;               /* initial speed */
  float reserved0;           /* not read by the particle code */
  float speedJitter;         /* random speed variation amplitude */
  int reserved1;             /* not read by the particle code */
  float period;              /* burst interval; time to emit the active count continuously */
  float emissionOffset;      /* added to the continuous emission count */
  ztVector3D randomForce;    /* amplitude of each particle's private constant force */
  float lifetime;            /* seconds a particle lives */
  float lifetimeVariation;   /* a particle lives lifetime - random * variation */
  int meshSource;            /* 1: the mesh shape emits from meshModel */
  int reserved2;             /* not read by the particle code */
  ztModelNodeD* meshModel;   /* model whose independent-triangles mesh the mesh shape uses */
  int colliderCount;         /* entries of colliders */
  ztParticleColliderD* colliders; /* owned array (element type 6800) */
  int attractorCount;        /* entries of attractors */
  ztParticleAttractorD* attractors; /* owned array (element type 6900) */
  int attachedCount;         /* attached object slots in the four arrays below */
  ztObjectNodeD** attachedObjects; /* owned array of object references */
  ztVector3D** attachedPositions;  /* owned array of pointers that receive particle positions */
  uint8_t* attachedDrawAlways; /* owned array: draw the slot's object even for dead particles */
  uint8_t* attachedPlaced;   /* owned array: place the object at its particle */
  ztParticleCallbackD beforeUpdate;    /* host's, before a particle's update */
  ztParticleCallbackD afterUpdate;     /* host's, after a particle's update */
  ztParticleCallbackD integrate;       /* host's; replaces the built-in integration */
  ztParticleCallbackD beforeIntegrate; /* host's, before integration */
  ztParticleAttachCallbackD beforeAttach; /* host's, before an attached object is placed */
  ztParticleAttachCallbackD afterAttach;  /* host's, after an attached object is placed */
  ztParticleCallbackD beforeDrawObject;   /* host's, before an attached object is drawn */
  ztParticleCallbackD afterDrawObject;    /* host's, after an attached object is drawn */
  float lastStepTime;        /* elapsed time of the last step */
  float burstClock;          /* time since the last burst */
  float emissionAccumulator; /* continuous emission carried between steps */
  float timedClock;          /* running time in the timed state */
  float totalTime;           /* sum of all steps */
  ztVector3D previousEmitterPosition; /* emitter position of the previous step */
  ztVector3D stepEmitterPosition;     /* emitter position at the start of the step */
  ztVector3D emitterPositionCopy;     /* copy of the emitter position */
  int meshFace;              /* current face of the mesh shape */
};

/* Fills a particle parameter record with its defaults; null does nothing. */
ZT_API void ztInitParticleParams(ztParticleParamsD* params);

/* Copies the parameters (the defaults for null) into a system and sizes its arrays: particle
 * arrays of the capacity (all particles dead), size keys (1, 1, 1), colour keys (1, 1, 1, 1),
 * rotation keys 0, colliders and attractors with their defaults, empty attached-object slots.
 * Earlier arrays are released first. Returns 1; -100 for a null system or negative counts;
 * -120 when an array cannot be had, and the system is then left inert (no arrays, every
 * count and the capacity 0). */
ZT_API int ztSetCustomParticle(ztParticleSystemD* system, const ztParticleParamsD* params);

/* Applies a preset to a system: ZT_PARTICLE_PRESET_SMOKE fills it (parameters, arrays and
 * keys: quads whose colour rises and fades over a 2 s life); every other value does nothing.
 * Returns what ztSetCustomParticle returned, or 1 for a value that does nothing. */
ZT_API int ztSetPresetParticle(ztParticleSystemD* system, int preset);

/* Makes a particle system a model's content as kind 1000 and installs the particle renderer;
 * for a null system a new one is made and filled with the default parameters and arrays.
 * Returns the system; null for a null model or when a new system cannot be made. */
ZT_API ztParticleSystemD* ztAddParticleToModel(ztModelNodeD* model, ztParticleSystemD* system);

/* ---- Animated grounds ------------------------------------------------------------------- */

#define ZT_XGROUND_COLORS 0x1u          /* flag: the parameters supply the four colours */
#define ZT_XGROUND_TEXTURE 0x2u         /* flag: the parameters supply the texture */
#define ZT_XGROUND_BLEND 0x4u           /* flag: the parameters supply the blend block */
#define ZT_XGROUND_SECOND_TEXTURE 0x8u  /* flag: the parameters supply the second texture */
#define ZT_XGROUND_CALLBACK 0x10u       /* flag: the parameters supply the callback */
#define ZT_XGROUND_QUAD 0x100000u       /* flag: draw the screen quad */
#define ZT_XGROUND_STARS 0x200000u      /* flag: draw the star field */

#define ZT_XGROUND_NOT_IN_DATABASE 0x1u /* ztCreateXGround flag: keep it out of the database */
#define ZT_XGROUND_MAX_STARS 1000000    /* largest count of stars, dots or streaks of a ground */

#define ZT_XGROUND_STRETCH 0            /* layout: the quad fills the viewport */
#define ZT_XGROUND_FIT 1                /* layout: the image fitted and centred */
#define ZT_XGROUND_CENTRED 2            /* layout: the image at its size, centred */
#define ZT_XGROUND_TILED 3              /* layout: the image tiled from the origin */
#define ZT_XGROUND_BOTTOM_RIGHT 4       /* layout: the image at its size, bottom right */

/* Host drawing callback of a ground. */
typedef void (*ztXGroundCallbackD)(void* argument);

/* Creation parameters of an animated ground. */
typedef struct ztXGroundParamsD {
  unsigned flags;            /* ZT_XGROUND_... : what is supplied and what is drawn */
  int enabled;               /* 0: the ground draws nothing (1) */
  ztC4FD colors[4];          /* corners 1 to 4 of the quad */
  ztBlendD blend;            /* blend block (initialised) */
  ztTextureD* texture;       /* texture of the quad */
  ztTextureD* secondTexture; /* copied with ZT_XGROUND_SECOND_TEXTURE; not drawn */
  int reserved;              /* not read, not copied */
  void* callbackArgument;    /* given to the callback */
  ztXGroundCallbackD callback; /* host drawing function */
  int fixedStarCount;        /* star field: fixed stars */
  int dotCount;              /* star field: dots flying out from the centre */
  int streakCount;           /* star field: streaks */
  float dotBrightness;       /* brightness factor of dots */
  float dotSpeed;            /* random speed range of dots */
  float streakBrightness;    /* brightness factor of streaks */
  float streakSpeed;         /* random speed range of streaks */
  float streakTail;          /* tail length factor */
  float streakStartRadius;   /* distance from the centre where streaks start */
  float fixedStarSize;       /* point size of fixed stars */
  float dotSize;             /* point size of dots */
  float streakWidth;         /* line width of streaks */
} ztXGroundParamsD;

/* An animated ground (type 200400): a 2D layer behind or in front of a viewport. */
struct ztXGroundD {
  int slot;                  /* position in the database list, -1 when in none */
  int type;                  /* type code 200400 */
  unsigned flags;            /* ZT_XGROUND_... */
  int layout;                /* ZT_XGROUND_STRETCH .. ZT_XGROUND_BOTTOM_RIGHT, set by the host */
  int enabled;               /* 0: the ground draws nothing (1) */
  ztC4FD colors[4];          /* corners 1 to 4 of the quad */
  ztBlendD blend;            /* blend block */
  ztTextureD* texture;       /* texture of the quad (a reference) */
  ztTextureD* secondTexture; /* second texture (a reference) */
  void* callbackArgument;    /* given to the callback */
  ztXGroundCallbackD callback; /* host drawing function */
  int fixedStarCount;        /* fixed stars */
  int dotCount;              /* dots */
  int streakCount;           /* streaks */
  int starsPlaced;           /* 1 once the fixed stars have been placed */
  ztVector2D* fixedStarPositions; /* owned, one per fixed star */
  ztVector2D* dotPositions;  /* owned, one per dot */
  ztVector2D* streakPositions; /* owned, two per streak: head, tail */
  ztVector2D* dotVelocities; /* owned, one per dot */
  ztVector2D* streakVelocities; /* owned, one per streak */
  ztC4UBD* fixedStarColors;  /* owned, one per fixed star */
  ztC4UBD* dotColors;        /* owned, one per dot */
  ztC4UBD* streakColors;     /* owned, two per streak: head, tail */
  uint8_t* dotAlive;         /* owned, one per dot */
  uint8_t* streakAlive;      /* owned, one per streak */
  float dotBrightness;       /* brightness factor of dots */
  float dotSpeed;            /* random speed range of dots */
  float streakBrightness;    /* brightness factor of streaks */
  float streakSpeed;         /* random speed range of streaks */
  float streakTail;          /* tail length factor */
  float streakStartRadius;   /* distance from the centre where streaks start */
  float fixedStarSize;       /* point size of fixed stars */
  float dotSize;             /* point size of dots */
  float streakWidth;         /* line width of streaks */
  ztXGroundD* next;          /* next ground in a viewport's list */
  ztXGroundD* previous;      /* previous ground in a viewport's list */
};

/* List head of animated grounds (count, first, last). */
typedef struct ztXGroundListD {
  int count;           /* number of grounds */
  ztXGroundD* first;   /* first ground */
  ztXGroundD* last;    /* last ground */
} ztXGroundListD;

/* Fills ground parameters: all zero, enabled 1, the blend block initialised; null does nothing. */
ZT_API void ztInitXGroundParams(ztXGroundParamsD* params);
/* Creates a ground from parameters (ZT_XGROUND_NOT_IN_DATABASE keeps it out of the current
 * engine's database); null for null params, a star count below 0 or above ZT_XGROUND_MAX_STARS,
 * or a failed allocation (nothing is left behind then). */
ZT_API ztXGroundD* ztCreateXGround(ztXGroundParamsD* params, unsigned flags);
/* Creates a ground from a preset (1 grey quad, 2 blended grey quad, 3 star field); null for an
 * unknown preset or a failed creation. */
ZT_API ztXGroundD* ztCreatePresetXGround(int preset, unsigned flags);
/* Appends a ground to a ground list; nothing for null or a ground already in a list. */
ZT_API void ztAddXGround(ztXGroundListD* list, ztXGroundD* ground);
/* Removes a ground from a list: ZT_OK, or ZT_ERR_INVALID_ARG for null, an empty list or a ground not in it. */
ZT_API int ztSubXGround(ztXGroundListD* list, ztXGroundD* ground);
/* Advances a ground's star field by one step (dt is not used); nothing without the star flag. */
ZT_API void ztNextStepXGround(ztXGroundD* ground, float dt);

ZT_EXTERN_C_END

/* ========================================================================================
 * Images and textures
 * ======================================================================================== */

ZT_EXTERN_C_BEGIN

/* ---- Pixel formats ---------------------------------------------------------------------- */

#define ZT_IMAGE_FORMAT_NONE (-1)      /* a bitmap type without a pixel format */
#define ZT_IMAGE_FORMAT_BINARY 5       /* one bit a pixel, held in one byte */
#define ZT_IMAGE_FORMAT_GREY 7         /* one grey byte */
#define ZT_IMAGE_FORMAT_PALETTE 8      /* one palette index byte */
#define ZT_IMAGE_FORMAT_RGB332 10      /* RGB packed 3-3-2 (texture upload only) */
#define ZT_IMAGE_FORMAT_RGB565 30      /* RGB packed 5-6-5 (texture upload only) */
#define ZT_IMAGE_FORMAT_RGBA4444 40    /* RGBA packed 4-4-4-4 (texture upload only) */
#define ZT_IMAGE_FORMAT_RGBA5551 50    /* RGBA packed 5-5-5-1 (texture upload only) */
#define ZT_IMAGE_FORMAT_BGR 55         /* blue, green, red bytes */
#define ZT_IMAGE_FORMAT_RGB 60         /* red, green, blue bytes */
#define ZT_IMAGE_FORMAT_BGRA 65        /* blue, green, red, alpha bytes */
#define ZT_IMAGE_FORMAT_RGBA 70        /* red, green, blue, alpha bytes */

#define ZT_IMAGE_PALETTE_BYTES 768     /* ztImageD.paletteBytes when the bitmap has a colour map */

/* ---- Images ----------------------------------------------------------------------------- */

/* An image (type 200200): one bitmap of the image back end and its description. */
struct ztImageD {
  int slot;                   /* position in the database list, -1 when in none */
  int type;                   /* type code 200200 */
  int format;                 /* pixel format code (ZT_IMAGE_FORMAT_...) */
  int bytesPerPixel;          /* from the format */
  int width;                  /* width in pixels */
  int height;                 /* height in pixels */
  int loadedWidth;            /* width the file had when it was loaded, before any resize */
  int loadedHeight;           /* height the file had when it was loaded, before any resize */
  int loadedBytesPerPixel;    /* bytes per pixel the back end reported at load */
  uint8_t* pixels;            /* the bitmap's pixel rows, first row at the bottom */
  uint8_t* palette;           /* the bitmap's colour map, or null */
  int paletteBytes;           /* 768 with a palette, else 0 */
  int paletteFormat;          /* 60 (RGB) with a palette, else 0 */
  char* fileName;             /* owned: the file the image was created from */
  char* spareText;            /* owned: not set by the library; released with the record */
  void* bitmap;               /* owned: the back end's bitmap that holds the pixels */
  int changeCounter;          /* non-zero: a texture showing the image uploads it again */
  int loadFlags;              /* size rules applied when pixels are loaded; 0 outside textures */
};

/* Creation parameters of ztCreateImageXt. */
typedef struct ztCreateImageParamsD {
  int width;                  /* width of a blank image (default 32) */
  int height;                 /* height of a blank image (default 32) */
  int format;                 /* format of a blank image (default 70) */
  int reserved0;              /* fourth word: not read by image creation (default 0) */
  const char* fileName;       /* create from this file (default null) */
  ztStreamD* stream;          /* create from this stream (default null) */
  int mirror;                 /* non-zero: mirror the loaded image top to bottom (default 0) */
  int addToDatabase;          /* non-zero: add the image to the current engine's database (default 1) */
  int reserved1;              /* ninth word: not read by image creation (default 1) */
  int scrambled;              /* non-zero: the file or stream content is scrambled (default 0) */
  int error;                  /* out: the error code of a failed creation (default 0) */
} ztCreateImageParamsD;

/* Save options of ztSaveImageFile. */
typedef struct ztSaveImageOptionsD {
  int quality;                /* encoder quality, low 16 bits used (default 99) */
  int reserved[5];            /* not read by the library (default 0) */
  const char* comment;        /* not read by the library (default "Created by Orvex") */
} ztSaveImageOptionsD;

/* Fills the image creation parameters with their defaults; null does nothing. */
ZT_API void ztInitCreateImageParams(ztCreateImageParamsD* params);
/* Fills the save options with their defaults; null does nothing. */
ZT_API void ztInitSaveImageOptions(ztSaveImageOptionsD* options);

/* Flags of ztCreateImage and ztCreateFilledImage. */
#define ZT_IMAGE_NOT_IN_DATABASE 0x1u        /* do not add the image to the engine's database */
#define ZT_IMAGE_MIRROR 0x4000u              /* mirror a loaded image top to bottom */
#define ZT_IMAGE_NO_MIRROR 0x8000u           /* do not mirror (wins over ZT_IMAGE_MIRROR) */
#define ZT_IMAGE_SCRAMBLED 0x40000000u       /* the file or stream content is scrambled */

/* Load flags (ztImageD.loadFlags): the size rule applied when pixels are loaded. */
#define ZT_IMAGE_LOAD_ROUND_DOWN 0x1         /* each side down to a power of two; quick resize */
#define ZT_IMAGE_LOAD_ROUND_NEAREST 0x2      /* each side to the nearer power of two (wins) */
#define ZT_IMAGE_LOAD_ROUND_UP 0x4           /* each side up to a power of two */
#define ZT_IMAGE_LOAD_NO_CLAMP 0x8           /* keep sides beyond the card's maximum texture size */
#define ZT_IMAGE_LOAD_KEEP_SIZE 0x40000000   /* any size the card shows (non-power-of-two cards) */

/* Modes of ztScaleImage (the low three bits are ignored). */
#define ZT_IMAGE_SCALE_QUICK 64              /* nearest pixel */
#define ZT_IMAGE_SCALE_BILINEAR 128          /* bilinear */
#define ZT_IMAGE_SCALE_TRIANGLE 256          /* bilinear as well */
#define ZT_IMAGE_SCALE_BELL 512              /* smooth cubic */
#define ZT_IMAGE_SCALE_BSPLINE 1024          /* cubic B-spline */
#define ZT_IMAGE_SCALE_LANCZOS 2048          /* the sharpest filter */
#define ZT_IMAGE_SCALE_MITCHELL 4096         /* Mitchell-Netravali cubic */

/* Creates an image as the parameters say (blank, from a file, a stream or scrambled content);
 * null on failure with the error code in params->error; null params give null. */
ZT_API ztImageD* ztCreateImageXt(ztCreateImageParamsD* params);
/* Creates a blank (zero) image of a size and format, with ZT_IMAGE_... flags; null on failure. */
ZT_API ztImageD* ztCreateImage(int width, int height, int format, unsigned flags);
/* Creates an image from a file, added to the current engine's database; null on failure. */
ZT_API ztImageD* ztCreateImageFromFile(const char* fileName);
/* Creates an image filled with a colour (4 bytes r, g, b, a; null: opaque black); null on
 * failure. */
ZT_API ztImageD* ztCreateFilledImage(int width, int height, int format, const uint8_t* color,
                                     unsigned flags);
/* Loads a stream's image into a record (replacing its pixels, sized by its load flags);
 * ZT_OK, ZT_ERR_INVALID_ARG for a null argument, or ZT_ERR_IMAGE_LOAD (the record is unchanged). */
ZT_API int ztLoadImage(ztStreamD* stream, ztImageD* image);
/* ztLoadImage from a file. */
ZT_API int ztLoadImageFile(const char* fileName, ztImageD* image);
/* Saves an image to a file in the format of its extension (PNG without one); options may be
 * null. ZT_OK, ZT_ERR_INVALID_ARG for a null name or image, or ZT_ERR_IMAGE_SAVE. */
ZT_API int ztSaveImageFile(const char* fileName, ztImageD* image,
                           const ztSaveImageOptionsD* options);
/* 1 when the image's format has alpha (70, 65, 40, 50), else 0 (also for null). */
ZT_API int ztImageGotAlpha(const ztImageD* image);
/* Adds one to the change counter: a texture showing the image uploads it again. */
ZT_API void ztNotifyImageChanged(ztImageD* image);
/* Sets the pixel at (x, y) (row 0 at the bottom) to a colour (4 bytes); ZT_DONE, or
 * ZT_ERR_INVALID_ARG for a null argument or a pixel outside the image. */
ZT_API int ztSetPixelImage(ztImageD* image, int x, int y, const uint8_t* color);
/* Writes the colour of pixel (x, y) as r, g, b, a into color (0, 0, 0, 0 for a pixel outside
 * the image); returns color. */
ZT_API uint8_t* ztGetPixelImage(ztImageD* image, int x, int y, uint8_t* color);
/* Draws a line width pixels wide (colour null: opaque black), clipped; ZT_DONE, or a negative
 * code. */
ZT_API int ztDrawLineImage(ztImageD* image, int x0, int y0, int x1, int y1, int width,
                           const uint8_t* color);
/* Draws a rectangle (x, y: lower-left corner) with a line and a fill colour (either null:
 * none), clipped; ZT_DONE, or a negative code. */
ZT_API int ztDrawRectangleImage(ztImageD* image, int x, int y, int width, int height,
                                int lineWidth, const uint8_t* lineColor, const uint8_t* fillColor);
/* Draws a circle about (x, y) with a line and a fill colour (either null: none), clipped;
 * ZT_DONE, or a negative code. */
ZT_API int ztDrawCircleImage(ztImageD* image, int x, int y, int radius, int lineWidth,
                             const uint8_t* lineColor, const uint8_t* fillColor);
/* Draws text with its box's lower-left corner at (x, y) (font null: "Arial"; colour null:
 * opaque white), then adds notify to the change counter. */
ZT_API void ztDrawTextImage(ztImageD* image, int x, int y, const char* text, const char* fontName,
                            int fontSize, int orientation, int italic, int bold, int strikeOut,
                            int underline, int antialias, uint8_t notify, const uint8_t* color);
/* Mirrors an image left to right; ZT_OK, or ZT_ERR_INVALID_ARG for an image without pixels. */
ZT_API int ztXMirrorImage(ztImageD* image);
/* Mirrors an image top to bottom; ZT_OK, or ZT_ERR_INVALID_ARG for an image without pixels. */
ZT_API int ztYMirrorImage(ztImageD* image);
/* Resizes an image with the filter of a mode (ZT_IMAGE_SCALE_...); ZT_OK, ZT_ERR_INVALID_ARG or
 * ZT_ERR_ALLOC. */
ZT_API int ztScaleImage(ztImageD* image, int width, int height, int mode);
/* Converts an image to another pixel format; ZT_OK, ZT_ERR_INVALID_ARG (no pixels or no such
 * conversion) or ZT_ERR_ALLOC. */
ZT_API int ztConvertImage(ztImageD* image, int format);

/* ---- Image filters ---------------------------------------------------------------------- */

/* Parameters of the grey-level filters. */
typedef struct ztRGBToGrayScaleParamsD {
  int method;                 /* grey formula, 0 to 6 (default 1: average) */
  float redWeight;            /* red weight of method 2 (default 3.0) */
  float greenWeight;          /* green weight of method 2 (default 6.0) */
  float blueWeight;           /* blue weight of method 2 (default 1.0) */
  float spare[2];             /* not read (default 1.0, 1.0) */
  float weightScale;          /* method 2 of the alpha filter: the weight sum is multiplied by it (default 1.0) */
  int threshold;              /* method 5 threshold (default 255) */
  int divisor;                /* method 5 divisor (default 3) */
} ztRGBToGrayScaleParamsD;

/* Fills the grey-level filter parameters with their defaults; null does nothing. */
ZT_API void ztInitRGBToGrayScaleParams(ztRGBToGrayScaleParamsD* params);

/* Grey formulas of the filters (ztRGBToGrayScaleParamsD.method). */
#define ZT_GREY_LUMINANCE 0                  /* (0.299 R + 0.587 G + 0.114 B) / 3 */
#define ZT_GREY_AVERAGE 1                    /* (R + G + B) / 3 */
#define ZT_GREY_WEIGHTED 2                   /* weighted mean with the parameters' weights */
#define ZT_GREY_BRIGHTEST 3                  /* the largest of R, G, B */
#define ZT_GREY_INVERTED 4                   /* (765 - R - G - B) / 3 */
#define ZT_GREY_THRESHOLD 5                  /* alpha only: 0 up to the threshold, else inverted */
#define ZT_GREY_CAPPED 6                     /* ztRgbToGrayInAlpha3: the average, at most 200 */

/* ztRgbToGrayInAlphaXt with the defaults (the average). */
ZT_API int ztRgbToGrayInAlpha(ztImageD* source, ztImageD* destination);
/* ztRgbToGrayInAlphaXt with the defaults and a grey formula. */
ZT_API int ztRgbToGrayInAlpha2(ztImageD* source, ztImageD* destination, int method);
/* Writes the grey level of each source pixel into the destination's alpha (both format 70,
 * the destination at least as large; they may be the same image); params may be null.
 * ZT_OK, or ZT_ERR_INVALID_ARG. */
ZT_API int ztRgbToGrayInAlphaXt(ztImageD* source, ztImageD* destination,
                                const ztRGBToGrayScaleParamsD* params);
/* As ztRgbToGrayInAlphaXt through the pixel operations, for images of any format; ZT_OK, or
 * ZT_ERR_INVALID_ARG. */
ZT_API int ztRgbToGrayInAlpha3(ztImageD* source, ztImageD* destination, int method);
/* Paints a radial grey gradient: white at the centre, black at the corners, shaped by exponent. */
ZT_API void ztCreateFlareImage(ztImageD* image, float exponent);

/* ---- Textures --------------------------------------------------------------------------- */

#define ZT_TEXTURE_REPEAT 0x1                /* filter flag: wrap S and T with GL_REPEAT, else GL_CLAMP */
#define ZT_TEXTURE_NEAREST 0x2               /* filter flag: GL_NEAREST without mipmaps, else GL_LINEAR */
#define ZT_TEXTURE_BORDER 0x4                /* filter flag: upload with the texture's border width */
#define ZT_TEXTURE_MIPMAP_NEAREST 0x8        /* filter flag: GL_NEAREST_MIPMAP_NEAREST */
#define ZT_TEXTURE_MIPMAP_LINEAR_NEAREST 0x10 /* filter flag: GL_LINEAR_MIPMAP_NEAREST */
#define ZT_TEXTURE_MIPMAP_LINEAR 0x20        /* filter flag: GL_LINEAR_MIPMAP_LINEAR */
#define ZT_TEXTURE_ANISOTROPIC 0x40          /* filter flag: anisotropic filtering at the card's maximum */

#define ZT_TEXENV_REPLACE 0x1                /* environment flag: GL_REPLACE */
#define ZT_TEXENV_MODULATE 0x2               /* environment flag: GL_MODULATE */
#define ZT_TEXENV_DECAL 0x4                  /* environment flag: GL_DECAL */
#define ZT_TEXENV_BLEND 0x8                  /* environment flag: GL_BLEND */
#define ZT_TEXENV_ADD 0x10                   /* environment flag: GL_ADD */
#define ZT_TEXENV_BUMP_PAIR 0x20             /* environment flag: texture of a bump pair (not a mode) */

#define ZT_TEXGEN_SPHERE_MAP 0x20            /* generation flag: GL_SPHERE_MAP */
#define ZT_TEXGEN_REFLECTION_MAP 0x40        /* generation flag: reflection map, else sphere map */
#define ZT_TEXGEN_NORMAL_MAP 0x80            /* generation flag: normal map, else sphere map */

/* A texture (type 200300): an image and how OpenGL samples it. */
struct ztTextureD {
  int slot;                   /* position in the database list, -1 when in none */
  int type;                   /* type code 200300 */
  int filterFlags;            /* wrap, filter, border, mipmap and anisotropy bits (ZT_TEXTURE_...) */
  int environmentFlags;       /* texture environment mode bits (ZT_TEXENV_...) */
  int generationFlags;        /* texture-coordinate generation bits (ZT_TEXGEN_...) */
  int border;                 /* border width of the upload when ZT_TEXTURE_BORDER is set */
  float parameter;            /* from the creation parameters (0.9); -1.0 in a blank record; not read */
  ztImageD* image;            /* the pixels; a reference: the texture does not free it */
  char* name;                 /* owned copy of the creation parameters' name */
  int mipmapLevels;           /* 0 none; n > 0 levels 0 to n - 1; negative a full chain */
  ztTransformD* textureMatrix; /* owned, optional: placement applied to the texture matrix at bind */
  int passParameter1;         /* first pass parameter (default 0) */
  float passParameter2;       /* second pass parameter (default 1.0) */
  float passParameter3;       /* third pass parameter (default 1.0) */
  int passParameter4;         /* fourth pass parameter (default 0) */
  unsigned glName;            /* the OpenGL texture object, 0 until the first upload */
};

/* Creation parameters of ztCreateTextureXt. */
typedef struct ztTextureParamsD {
  ztStreamD* stream;          /* load the image from this stream (default null) */
  const char* fileName;       /* load the image from this file (default null) */
  int filterFlags;            /* copied to the texture (default 1) */
  int environmentFlags;       /* copied (default 2) */
  int generationFlags;        /* copied (default 0) */
  int border;                 /* copied (default 0) */
  int mipmapLevels;           /* copied (default 0) */
  float parameter;            /* copied (default 0.9) */
  ztImageD* image;            /* use this existing image instead of loading one (default null) */
  const char* name;           /* copied as an owned copy (default null) */
  int loadFlags;              /* the image's load flags (size rule) (default 1) */
  int addToDatabase;          /* non-zero: add the texture (and an image it made) to the database (default 1) */
  int mirror;                 /* non-zero: mirror the image top to bottom after loading (default 0) */
  int scrambled;              /* the stream or file content is scrambled (default 0) */
  int reserved[2];            /* not read (default 0, 0) */
  int passParameter1;         /* first pass parameter, copied (default 0) */
  int passParameter4;         /* fourth pass parameter, copied (default 0) */
  float passParameter2;       /* second pass parameter, copied (default 1.0) */
  float passParameter3;       /* third pass parameter, copied (default 1.0) */
} ztTextureParamsD;

/* Fills the texture creation parameters with their defaults; null does nothing. */
ZT_API void ztInitTextureParams(ztTextureParamsD* params);

/* ---- Texture operations ----------------------------------------------------------------- */

/* Flags of ztCreateTexture. */
#define ZT_TEXTURE_CREATE_NOT_IN_DATABASE 0x1u  /* keep the texture and its image out of the database */
#define ZT_TEXTURE_CREATE_MIRROR 0x4000u        /* mirror the loaded image top to bottom */
#define ZT_TEXTURE_CREATE_NO_MIRROR 0x8000u     /* do not mirror (wins over ZT_TEXTURE_CREATE_MIRROR) */
#define ZT_TEXTURE_CREATE_NO_RESIZE 0x10000u    /* load flags 0: keep the file's size */
#define ZT_TEXTURE_CREATE_SCRAMBLED 0x40000000u /* the file's content is scrambled */

/* ztTextureD.mipmapLevels: a full chain down to 1 x 1 (any negative value). */
#define ZT_TEXTURE_MIPMAP_FULL_CHAIN (-1)
/* Textures a multitexture block holds at most (one per texture unit). */
#define ZT_MULTITEXTURE_USABLE 31

/* Creates a texture as the parameters say: from a file, a stream, scrambled content or an
 * existing image (params->image). Null for null params, no source, or an image that cannot be
 * loaded; nothing is left behind then. An image made for a texture kept out of the database
 * (or made with no current engine) belongs to the texture's owner, who deletes it
 * (texture->image) after the texture. The GL object is made at the first bind. */
ZT_API ztTextureD* ztCreateTextureXt(ztTextureParamsD* params);
/* ztCreateTextureXt with the defaults, a file and flags (ZT_TEXTURE_CREATE_...); null on failure. */
ZT_API ztTextureD* ztCreateTexture(const char* fileName, unsigned flags);
/* Binds a texture to the active unit, uploading its image first when its change counter is
 * not 0; applies the environment, coordinate generation and texture matrix. Null, or no
 * current controller, does nothing. */
ZT_API void ztBindTexture(ztTextureD* texture);
/* Undoes a bind: identity texture matrix, coordinate generation off, texture name 0. */
ZT_API void ztUnBindTexture(ztTextureD* texture);
/* Empties a multitexture block (count and all 32 slots); ZT_DONE, or ZT_ERR_INVALID_ARG for null. */
ZT_API int ztInitMultiTexture(ztMultiTextureD* block);
/* Puts a texture in slot count and counts it, when it is not null and fewer than 31 are held. */
ZT_API void ztAddTexture(ztMultiTextureD* block, ztTextureD* texture);
/* Clears slot index (0 to 31) and counts one less (never below 0), held or not. */
ZT_API void ztSubTexture(ztMultiTextureD* block, int index);
/* Clears the first slot that holds the texture and counts one less; nothing when none does. */
ZT_API void ztSubTextureP(ztMultiTextureD* block, ztTextureD* texture);
/* Sets the block's count to the number of slots that hold a texture. */
ZT_API void ztRefreshMultitextureNbr(ztMultiTextureD* block);

ZT_EXTERN_C_END

/* ========================================================================================
 * Streams and 3DS scenes
 * ======================================================================================== */

ZT_EXTERN_C_BEGIN

/* ---- Streams ---------------------------------------------------------------------------- */

/* Stream flag bits: kind and access (ztStreamOpenParamsD.flags, ztStreamD.flags). */
#define ZT_STREAM_FILE 0x1u         /* the stream is a file (ztStreamOpenFile sets it) */
#define ZT_STREAM_MEMORY 0x2u       /* the stream is a memory block (ztStreamOpenMemory sets it) */
#define ZT_STREAM_READ 0x1000u      /* open for reading; files: read-only, must exist */
#define ZT_STREAM_WRITE 0x2000u     /* open for writing; files: created or truncated */
#define ZT_STREAM_READWRITE 0x4000u /* open for reading and writing; files: must exist */
/* Files: every write goes to the end; the file is created when missing and never truncated.
 * Alone or with ZT_STREAM_WRITE: append-only. With ZT_STREAM_READWRITE: reads anywhere, writes
 * at the end. With ZT_STREAM_READ: no effect (read-only). Memory streams ignore it. */
#define ZT_STREAM_APPEND 0x8000u

/* Seek origins of ztStreamSeek (the library's own numbering, not that of the C library). */
#define ZT_STREAM_SEEK_START 0   /* offset from the first byte */
#define ZT_STREAM_SEEK_END 1     /* offset from the end */
#define ZT_STREAM_SEEK_CURRENT 2 /* offset from the current position */

/* Results of the stream functions beside ZT_OK and the error codes. */
#define ZT_STREAM_SEEK_OK 0         /* ztStreamSeek succeeded */
#define ZT_ERR_STREAM_SEEK (-1)     /* the file could not be positioned */
#define ZT_STREAM_SIZE_UNKNOWN (-1) /* ztStreamGetSize: the file could not be reopened */

/* What ztStreamOpen is given. */
struct ztStreamOpenParamsD {
  uint32_t flags;       /* kind and access bits, ZT_STREAM_... */
  uint8_t* buffer;      /* memory streams: the caller's block (borrowed, never freed) */
  int64_t size;         /* memory streams: bytes in the block (0 or more) */
  const char* fileName; /* file streams: the path to open */
};

/* A file or memory stream, from a successful open to ztStreamClose. */
struct ztStreamD {
  uint32_t flags;       /* copy of the open flags, with the file or memory bit */
  uint32_t ownsBuffer;  /* bit 0: ztStreamClose frees the buffer too */
  uint8_t* buffer;      /* memory streams: the block */
  int64_t size;         /* memory streams: block size in bytes */
  int64_t position;     /* memory streams: offset of the next byte to read or write */
  void* file;           /* file streams: the open buffered file (a FILE*) */
  char* fileName;       /* file streams: private copy of the path */
  int64_t fileSize;     /* file streams: size last measured by ztStreamGetSize, or -1 */
};

/* Opens a file or memory stream as the parameters say; null on failure or for null. */
ZT_API ztStreamD* ztStreamOpen(const ztStreamOpenParamsD* params);
/* Opens a file stream on a path with the given access bits; null on failure. */
ZT_API ztStreamD* ztStreamOpenFile(int flags, const char* fileName);
/* Opens a stream over a caller's block (borrowed); null for a null block or a size below 0. */
ZT_API ztStreamD* ztStreamOpenMemory(int flags, void* buffer, int64_t size);
/* Reads n bytes: memory streams return the count copied (clipped at the end), files 1 or 0. */
ZT_API int ztStreamRead(ztStreamD* stream, void* dst, int n);
/* Writes n bytes: memory streams return the count stored (clipped at the end), files 1 or 0. */
ZT_API int ztStreamWrite(ztStreamD* stream, const void* src, int n);
/* Moves by offset from an origin ZT_STREAM_SEEK_...; ZT_STREAM_SEEK_OK, ZT_ERR_STREAM_SEEK (file seek
 * failed) or ZT_ERR_INVALID_ARG. */
ZT_API int ztStreamSeek(ztStreamD* stream, int origin, int64_t offset);
/* Flushes a file stream's buffer; ZT_OK, or ZT_ERR_INVALID_ARG. */
ZT_API int ztStreamFlush(ztStreamD* stream);
/* Closes the stream and releases its record (and an owned buffer); ZT_OK, or ZT_ERR_INVALID_ARG. */
ZT_API int ztStreamClose(ztStreamD* stream);
/* Returns the position of the next byte to read or write, or ZT_ERR_INVALID_ARG. */
ZT_API int64_t ztStreamGetPosition(const ztStreamD* stream);
/* Returns the size without moving the position; ZT_STREAM_SIZE_UNKNOWN if a file cannot be reopened;
 * ZT_ERR_INVALID_ARG. */
ZT_API int64_t ztStreamGetSize(ztStreamD* stream);
/* XORs a memory stream's whole block with the scramble key (scrambles and unscrambles). */
ZT_API void ztUnCompressFile(ztStreamD* stream);
/* Sets the scramble key text used by ztUnCompressFile (a private copy); ZT_ERR_INVALID_ARG for null or
 * empty. */
ZT_API int ztSetStreamScrambleKey(const char* key);
/* Sets the 64-byte table used to descramble protected content; ZT_ERR_INVALID_ARG for null. */
ZT_API int ztSetStreamDescrambleTable(const unsigned char table[64]);
/* Restores the built-in scramble key and descrambling table. */
ZT_API void ztResetStreamScrambleSettings(void);

/* ---- 3DS scenes ------------------------------------------------------------------------- */

/* Loads a 3DS scene from a stream (scrambled content when scrambled is non-zero) into the
 * current engine instance: model nodes under parent, materials, textures, a background.
 * ZT_OK, ZT_ERR_INVALID_ARG (null argument or no current engine instance) or ZT_ERR_NOT_3DS (not a 3DS
 * stream). */
ZT_API int ztLoadS(ztStreamD* stream, void* parent, int scrambled);

/* Flags of ztLoadSXt. */
#define ZT_LOAD3DS_POSE 0x1u   /* place the models as the keyframer's frame 0 does (see ztLoadSXt) */
#define ZT_LOAD3DS_TRACKS 0x2u /* also animate them by the keyframer's tracks (implies the pose) */
/* Frames a second of 3DS animations (the files do not store one): key frame times are seconds. */
#define ZT_3DS_FRAMES_PER_SECOND 30.0

/* ztLoadS, and with flags the keyframer section too. ZT_LOAD3DS_POSE: each keyframer node that
 * places a mesh or a dummy (or is the parent of one) becomes an object node under parent, named
 * after its instance or its object, nested as the keyframer's hierarchy says, with a transform
 * of its frame-0 position, rotation (as angles) and scale (camera, light and target nodes: their
 * position only); each mesh is moved into its node's space (its mesh matrix and the node's pivot
 * undone) and hung under its object node, a second node of the same mesh getting a copy. Meshes
 * without a keyframer node stay under parent as ztLoadS leaves them. ZT_LOAD3DS_TRACKS: each such
 * object node whose position, rotation or scale track has two keys or more gets an animation
 * record (in the database, linked to the node) with one looping time line per track on its
 * transform's translation, rotation angles or scale; every track spans the whole animation (from
 * 0 to the keyframer's last frame, at ZT_3DS_FRAMES_PER_SECOND), so that ztAnimate(engine, seconds)
 * plays the scene and repeats it as a whole. The time lines' key frames own their values. Flags 0
 * is ztLoadS. Results as for ztLoadS. */
ZT_API int ztLoadSXt(ztStreamD* stream, void* parent, int scrambled, unsigned flags);

ZT_EXTERN_C_END

/* ========================================================================================
 * OpenGL platform and the rendering context class
 * ======================================================================================== */

/* On Windows the window-system handles and records are the system's own (HWND, HDC, HGLRC,
 * HPALETTE, PIXELFORMATDESCRIPTOR, and the ANSI display settings DEVMODEA that the ANSI display
 * calls take): this header includes <windows.h>, so a host may include that before or after
 * Orvex.h, with or without WIN32_LEAN_AND_MEAN and NOMINMAX. */
#if defined(_WIN32)
#include <windows.h>
#endif

ZT_EXTERN_C_BEGIN

/* ---- Window-system handles -------------------------------------------------------------- */

#if !defined(_WIN32)
/* A window the library draws into: an offscreen buffer or a host's X11 window. */
typedef struct ztWindowD* HWND;
/* A window's device context: where a pixel format is set and a context made current. */
typedef struct ztDeviceContextD* HDC;
/* An OpenGL rendering context. */
typedef struct ztGLContextD* HGLRC;
/* A logical palette of a palette-based pixel format (none of this platform's formats needs one). */
typedef struct ztPaletteD* HPALETTE;

/* Description of a pixel format: the request given to the format choice, then the chosen one.
 * The fields are named as in the Windows record; this platform keeps the ones it uses. */
typedef struct PIXELFORMATDESCRIPTOR {
  uint16_t nSize;           /* bytes of this record */
  uint16_t nVersion;        /* 1 */
  uint32_t dwFlags;         /* draw to window 0x4, support OpenGL 0x20, double buffer 0x1, ... */
  uint8_t iPixelType;       /* 0 RGBA, 1 colour index */
  uint8_t cColorBits;       /* red + green + blue + alpha bits */
  uint8_t cRedBits;         /* red bits */
  uint8_t cRedShift;        /* shift of red in a pixel */
  uint8_t cGreenBits;       /* green bits */
  uint8_t cGreenShift;      /* shift of green in a pixel */
  uint8_t cBlueBits;        /* blue bits */
  uint8_t cBlueShift;       /* shift of blue in a pixel */
  uint8_t cAlphaBits;       /* alpha bits */
  uint8_t cAlphaShift;      /* shift of alpha in a pixel */
  uint8_t cAccumBits;       /* accumulation-buffer bits */
  uint8_t cDepthBits;       /* depth-buffer bits */
  uint8_t cStencilBits;     /* stencil-buffer bits */
  uint8_t bReserved;        /* overlay (low nibble) and underlay (high nibble) plane counts */
} PIXELFORMATDESCRIPTOR;

/* Settings of the display that shows a window, named as in the Windows record (of which this
 * platform keeps the fields the display calls use). */
typedef struct DEVMODEA {
  uint16_t dmSize;          /* bytes of this record */
  uint16_t dmDriverExtra;   /* 0 */
  uint32_t dmFields;        /* which of the fields below are meant (ZT_DM_...) */
  uint32_t dmBitsPerPel;    /* bits per pixel */
  uint32_t dmPelsWidth;     /* width in pixels */
  uint32_t dmPelsHeight;    /* height in pixels */
  uint32_t dmDisplayFrequency; /* refresh rate in hertz; 0 when the display does not say */
} DEVMODEA;
/* The display settings under their short name. */
typedef DEVMODEA DEVMODE;
#endif

#define ZT_DM_BITSPERPEL 0x00040000u        /* DEVMODEA.dmFields: dmBitsPerPel is meant */
#define ZT_DM_PELSWIDTH 0x00080000u         /* DEVMODEA.dmFields: dmPelsWidth is meant */
#define ZT_DM_PELSHEIGHT 0x00100000u        /* DEVMODEA.dmFields: dmPelsHeight is meant */
#define ZT_DM_DISPLAYFREQUENCY 0x00400000u  /* DEVMODEA.dmFields: dmDisplayFrequency is meant */

/* Creates an offscreen window of width x height pixels (on Linux an EGL pbuffer, no display
 * server needed; on Windows a hidden window, whose drawing surface a resize replaces while
 * the handle stays); null when a size is below 1 or the system cannot give one. */
ZT_API HWND ztCreateOffscreenWindow(int width, int height);
/* Destroys an offscreen window; a null, unknown or X11 handle is ignored. */
ZT_API void ztDestroyOffscreenWindow(HWND window);
/* Wraps a host's X11 window (display is the X11 Display*, window its Window id); null when the
 * window does not exist or EGL cannot use the display. The host keeps owning both. */
ZT_API HWND ztCreateX11Window(void* display, unsigned long window);
/* Releases the wrapper of an X11 window (the X11 window itself stays); other handles are ignored. */
ZT_API void ztDestroyX11Window(HWND window);

/* ---- Card capabilities ------------------------------------------------------------------ */

/* The card's capabilities, read once when a controller is created (60 words). */
typedef struct ztCardCapsD {
  int depthBits;                  /* GL_DEPTH_BITS */
  int colorBits;                  /* red + green + blue + alpha bits */
  int accumBits;                  /* sum of the four accumulation bit counts */
  int stencilBits;                /* GL_STENCIL_BITS */
  int redBits;                    /* GL_RED_BITS */
  int greenBits;                  /* GL_GREEN_BITS */
  int blueBits;                   /* GL_BLUE_BITS */
  int alphaBits;                  /* GL_ALPHA_BITS */
  int accumRedBits;               /* GL_ACCUM_RED_BITS */
  int accumGreenBits;             /* GL_ACCUM_GREEN_BITS */
  int accumBlueBits;              /* GL_ACCUM_BLUE_BITS */
  int accumAlphaBits;             /* GL_ACCUM_ALPHA_BITS */
  int maxTextureSize[4];          /* GL_MAX_TEXTURE_SIZE, four copies (image size limits) */
  int maxLights;                  /* GL_MAX_LIGHTS */
  int maxGeneralCombiners;        /* GL_MAX_GENERAL_COMBINERS_NV */
  float glVersion;                /* the version text read up to its second point (1.2.1 -> 1.2) */
  int maxTextureUnits;            /* GL_MAX_TEXTURE_UNITS_ARB, never below 1 */
  int pixelBgra;                  /* "GL_EXT_bgra" present, or version >= 1.2 */
  int pixelAbgr;                  /* "GL_ABGR_EXT" present */
  int pixelBgraSecond;            /* "GL_EXT_bgra" present, or version >= 1.2 */
  int pixelPacked[3];             /* "GL_EXT_packed_pixel" present, or version >= 1.2 */
  int maxTextureSizeMore[2];      /* GL_MAX_TEXTURE_SIZE, two more copies */
  int arbImaging;                 /* "GL_ARB_imaging" */
  int arbMultitexture;            /* "GL_ARB_multitexture" */
  int arbTextureCubeMap;          /* "GL_ARB_texture_cube_map" */
  int arbTextureEnvCombine;       /* "GL_ARB_texture_env_combine" */
  int arbTextureEnvDot3;          /* "GL_ARB_texture_env_dot3" (bump maps) */
  int arbPointSprite;             /* "GL_ARB_point_sprite" */
  int arbPointParameters;         /* "GL_ARB_point_parameters" */
  int arbTextureNonPowerOfTwo;    /* "GL_ARB_texture_non_power_of_two" */
  int arbVertexBufferObject;      /* "GL_ARB_vertex_buffer_object" (buffer objects in meshes) */
  int nvTexgenReflection;         /* "GL_NV_texgen_reflection" (reflection texture coordinates) */
  int nvTexgenEmboss;             /* "GL_NV_texgen_emboss" */
  int nvTextureEnvCombine4;       /* "GL_NV_texture_env_combine4" */
  int nvRegisterCombiners;        /* "GL_NV_register_combiners" */
  int nvVertexProgram;            /* "GL_NV_vertex_program" */
  int atixPnTriangles;            /* "GL_ATIX_pn_triangles" */
  int atixTextureEnvCombine3;     /* "GL_ATIX_texture_env_combine3" */
  int atixEnvmapBumpmap;          /* "GL_ATIX_envmap_bumpmap" */
  int extBlendMinmax;             /* "GL_EXT_blend_minmax" */
  int extBlendColor;              /* "GL_EXT_blend_color" */
  int extPolygonOffset;           /* "GL_EXT_polygon_offset" */
  int extVertexArray;             /* "GL_EXT_vertex_array" */
  int extCompiledVertexArray;     /* "GL_EXT_compiled_vertex_array" */
  int extTexture3D;               /* "GL_EXT_texture3D", or version >= 1.2 */
  int extConvolution;             /* "GL_EXT_convolution" */
  int extVertexWeighting;         /* "GL_EXT_vertex_weighting" */
  int extSeparateSpecularColor;   /* "GL_EXT_separate_specular_color", or version >= 1.2 */
  int extSecondaryColor;          /* "GL_EXT_secondary_color" */
  int extRescaleNormal;           /* "GL_EXT_rescale_normal", or version >= 1.2 */
  int extTextureFilterAnisotropic; /* "GL_EXT_texture_filter_anisotropic", or version >= 1.2 */
  int extTextureEnvDot3;          /* "GL_EXT_texture_env_dot3" */
  int extTextureEnvCombine;       /* "GL_EXT_texture_env_combine" */
  int extTextureEnvAdd;           /* "GL_EXT_texture_env_add", or else "GL_ARB_texture_env_add" */
} ztCardCapsD;

/* ---- Entry-point tables ----------------------------------------------------------------- */

/* The OpenGL entry points the controller holds, fetched at run time: ztVertexArrayProcsD,
 * ztExtensionProcsD and ztSwapProcsD, in a header of their own. */
#include "OrvexGLProcs.h"

/* ---- The controller --------------------------------------------------------------------- */

/* One log entry: its text and its neighbours. */
struct ztLogEntryD {
  char* text;                 /* owned text */
  ztLogEntryD* next;          /* towards the head */
  ztLogEntryD* previous;      /* towards the tail */
};

/* The controller's log record: keeps the host's log settings. */
struct ztLogD {
  int count;                  /* number of entries */
  int limit;                  /* 1024; read by no operation of the library */
  ztLogEntryD* tail;          /* one end of the entry list */
  ztLogEntryD* head;          /* other end of the entry list */
  void* buffer;               /* 4096 zero bytes; read by no operation of the library */
  char* fileName;             /* owned; "./Orvex.txt" at creation */
  int mode;                   /* log mode set by the host */
  void* file;                 /* open log file (a FILE*), closed when the log is destroyed */
  int reserved;               /* 0 */
};

/* How the current shading mode applies a colour block. */
typedef void (*ztColorApplyD)(const ztColorBlockD* colors);

/* Global state of one rendering context, reached through one process-wide pointer. */
struct ztZentraControlerD {
  void* deviceContext;               /* the window's device context */
  int genericAccelerated;            /* 1 when the pixel format is generically accelerated */
  int contextWords[5];               /* pixel-format reserved byte, 0, saved display width, height, frequency */
  int windowWidth;                   /* client width at context creation */
  int windowHeight;                  /* client height at context creation */
  ztCardCapsD caps;                  /* card capabilities and extension flags */
  int lightSlotsFree;                /* OpenGL light slots still free in this frame */
  int reserved[33];                  /* zero */
  int blendedPass;                   /* 1 while the frame renderer draws its blended pass */
  ztColorApplyD colorApply;          /* the shading mode's colour-apply function */
  int shadingMode;                   /* 0, 10, 20, 30 or 40 */
  int vertexColor;                   /* 1 when vertex colours are tracked with GL_COLOR_MATERIAL */
  int lighting;                      /* 1 when the shading mode uses OpenGL lighting */
  ztMaterialD* currentMaterial;      /* material in force during traversal */
  ztEngineD* currentEngine;          /* the instance ztRender, ztCreateNode and picking use */
  ztLogD* log;                       /* the log record */
  ztVertexArrayProcsD vertexArrayProcs; /* vertex-array entry points */
  ztExtensionProcsD extensionProcs;  /* extension entry points */
  ztSwapProcsD swapProcs;            /* swap-hint and extension-string entry points */
};

/* ---- Default OpenGL state and clearing -------------------------------------------------- */

#define ZT_CLEAR_DEPTH 1   /* ztClear/ztClearValue mask: depth buffer */
#define ZT_CLEAR_COLOR 2   /* ztClear/ztClearValue mask: colour buffer */
#define ZT_CLEAR_STENCIL 4 /* ztClear/ztClearValue mask: stencil buffer */
#define ZT_CLEAR_ACCUM 8   /* ztClear/ztClearValue mask: accumulation buffer */

/* Applies the library's default OpenGL state on the current context; nothing without a controller. */
ZT_API void zt_InitOGL(void);
/* Clears the buffers named by the mask (ZT_CLEAR_...) with one glClear; no bit, no call. */
ZT_API void ztClear(int mask);
/* Sets the clear values the mask names: depth, colour and accumulation from rgba (when not null), stencil. */
ZT_API void ztClearValue(int mask, float* rgba, double depth, int stencil);

/* ---- Card information ------------------------------------------------------------------- */

/* A self-contained description of the card behind the current context, owned by the host. */
typedef struct zt3DCID {
  int maxLights;                  /* GL_MAX_LIGHTS */
  int depthBits;                  /* GL_DEPTH_BITS */
  int stencilBits;                /* GL_STENCIL_BITS */
  int accumBits;                  /* sum of the four accumulation bit counts */
  int accumRedBits;               /* GL_ACCUM_RED_BITS */
  int accumGreenBits;             /* GL_ACCUM_GREEN_BITS */
  int accumBlueBits;              /* GL_ACCUM_BLUE_BITS */
  int accumAlphaBits;             /* GL_ACCUM_ALPHA_BITS */
  int colorBits;                  /* sum of the four colour bit counts */
  int redBits;                    /* GL_RED_BITS */
  int greenBits;                  /* GL_GREEN_BITS */
  int blueBits;                   /* GL_BLUE_BITS */
  int alphaBits;                  /* GL_ALPHA_BITS */
  int maxTextureSize[2];          /* GL_MAX_TEXTURE_SIZE, two copies */
  int maxRectangleTextureSize[2]; /* GL_MAX_RECTANGLE_TEXTURE_SIZE_NV, two copies; 0 without */
  int maxTextureUnits;            /* GL_MAX_TEXTURE_UNITS_ARB */
  int maxGeneralCombiners;        /* GL_MAX_GENERAL_COMBINERS_NV; 0 without */
  int maxModelViewStackDepth;     /* GL_MAX_MODELVIEW_STACK_DEPTH */
  char* renderer;                 /* owned copy of GL_RENDERER, or null */
  char* vendor;                   /* owned copy of GL_VENDOR, or null */
  char* extensions;               /* owned copy of GL_EXTENSIONS, or null */
  char* version;                  /* owned copy of GL_VERSION, or null */
  char* windowSystemExtensions;   /* owned copy of the window system's (EGL display's) extensions */
  char* moreTexts[2];             /* not set (null); released with the record */
} zt3DCID;

/* Describes the card behind the current context; null when the record cannot be made. */
ZT_API zt3DCID* ztCreate3DCI(void);
/* Releases a card information record and its texts: ZT_OK, or ZT_ERR_INVALID_ARG for null. */
ZT_API int ztDestroy3DCI(zt3DCID* info);

/* ---- Rendering context creation parameters ---------------------------------------------- */

#define ZT_CONTEXT_ACCELERATED 1000           /* CreateContext: the format is generically accelerated */
#define ZT_CONTEXT_NOT_ACCELERATED 1001       /* CreateContext: the format is not generically accelerated */
#define ZT_ERR_CTX_NO_WINDOW (-1)             /* CreateContext: no window */
#define ZT_ERR_CTX_DISPLAY_MODE (-2)          /* ChangeDevMode: settings unreadable or mode refused */
#define ZT_ERR_CTX_DISPLAY_SETTINGS (-3)      /* CreateContext: current display settings unreadable */
#define ZT_ERR_CTX_NO_DEVICE_CONTEXT (-4)     /* CreateContext: no device context (window gone or not one) */
#define ZT_ERR_CTX_FIRST_FORMAT (-8)          /* CreateContext: format 1 not describable */
#define ZT_ERR_CTX_NO_FORMAT (-9)             /* CreateContext: no pixel format chosen */
#define ZT_ERR_CTX_SET_FORMAT (-10)           /* CreateContext, CreateSharedContext: format not set */
#define ZT_ERR_CTX_CREATE (-11)               /* CreateContext: context not created */
#define ZT_ERR_CTX_MAKE_CURRENT (-12)         /* CreateContext: context not made current */
#define ZT_ERR_CTX_CHOSEN_FORMAT (-13)        /* CreateContext: chosen format not describable */
#define ZT_ERR_CTX_CONTROLLER (-14)           /* CreateContext: controller not created */
#define ZT_ERR_CTX_SHARE_LISTS (-16)          /* CreateSharedContext: lists not shared */

/* Parameters of CZentraOgl::CreateContext (defaults from CZentraOgl::InitGlp). */
typedef struct ztCreateGLContextParamsD {
  int firstWord;            /* copied, not read by the library (default 0) */
  int depthBits;            /* depth-buffer bits asked for; 0 or less asks for 24 (default -1) */
  int width;                /* full-screen display mode width (default 800) */
  int height;               /* full-screen display mode height (default 600) */
  int refresh;              /* full-screen display mode frequency in hertz (default 100) */
  int colorBits;            /* colour bits asked for, and the full-screen bits per pixel (default 32) */
  int swapInterval;         /* given to the swap-interval call when there is one (default 0) */
  int lastWord;             /* copied, not read by the library (not set by InitGlp) */
} ztCreateGLContextParamsD;

/* ---- The rendering context for C hosts -------------------------------------------------- */

/* The rendering context class below, reached through its C ABI (for C hosts and foreign
 * function interfaces such as Python's ctypes): each function is the method named beside it,
 * run on a context object that the library owns, with the method's parameters, results and
 * rules. A handle is an opaque number, never a pointer to dereference; a handle of
 * ztCreateRenderContext or ztCreateSharedRenderContext stays valid until
 * ztDestroyRenderContext, and no later context is ever given the same number. A null or
 * destroyed handle makes a function do nothing: int results are then ZT_ERR_INVALID_ARG,
 * pointer results null. A C host reads a drawn frame back with ztScreenShoot (Capture, in the
 * 2D overlay section), which needs neither fonts nor 2D set-up, and saves it with
 * ztSaveImageFile. */
typedef struct ztRenderContextD ztRenderContextD;

/* InitGlp: writes the default parameters into p (its last word is left as it was); null does
 * nothing. */
ZT_API void ztInitRenderContextParams(ztCreateGLContextParamsD* params);
/* A new context object and its CreateContext(window, params) (params null: the defaults).
 * The handle, with ZT_CONTEXT_ACCELERATED or ZT_CONTEXT_NOT_ACCELERATED in *result; on
 * failure null, with CreateContext's failure code in *result (ZT_ERR_CTX_NO_WINDOW for a null
 * window), or ZT_ERR_ALLOC when the object cannot be made; nothing is left behind. result
 * may be null. */
ZT_API ztRenderContextD* ztCreateRenderContext(HWND window, ztCreateGLContextParamsD* params, int* result);
/* A new context object and its CreateSharedContext(other, window): the handle with ZT_OK in
 * *result; on failure null, with ZT_ERR_INVALID_ARG (null or destroyed other),
 * ZT_ERR_CTX_SET_FORMAT, ZT_ERR_CTX_SHARE_LISTS or ZT_ERR_ALLOC in *result. result may be
 * null. */
ZT_API ztRenderContextD* ztCreateSharedRenderContext(ztRenderContextD* other, HWND window, int* result);
/* The destructor: destroys the controller (unless shared), releases the context and the
 * system fonts, and ends the handle: ZT_OK. The engine instances drawn with it stay the
 * host's to delete. */
ZT_API int ztDestroyRenderContext(ztRenderContextD* context);
/* MakeCurrent: makes the controller (unless shared) and the context current; ZT_OK. */
ZT_API int ztMakeRenderContextCurrent(ztRenderContextD* context);
/* ReleaseContext: makes no context current when this one is, then deletes it; ZT_OK. */
ZT_API int ztReleaseRenderContext(ztRenderContextD* context);
/* SwapBuffer: shows what was drawn (unused is not read); ZT_OK. */
ZT_API int ztSwapRenderContext(ztRenderContextD* context, int unused);
/* ResizeContext: takes a new window size (an offscreen window is resized to it) and
 * recomputes the current engine's viewports from their percentages; ZT_OK. */
ZT_API int ztResizeRenderContext(ztRenderContextD* context, int width, int height);
/* ChangeDevMode: ZT_OK, or ZT_ERR_CTX_DISPLAY_MODE. */
ZT_API int ztChangeDevMode(ztRenderContextD* context);
/* RestoreDevMode: restores the saved display settings after a ztChangeDevMode; ZT_OK. */
ZT_API int ztRestoreDevMode(ztRenderContextD* context);
/* SetDevMode: stores the full-screen mode the next ztChangeDevMode asks for; ZT_OK. */
ZT_API int ztSetDevMode(ztRenderContextD* context, int width, int height, int bits, int refresh);
/* SetLogMode: sets the log mode (when non-zero) and the log file name (when not null); ZT_OK. */
ZT_API int ztSetLogMode(ztRenderContextD* context, int mode, const char* fileName);
/* GetPfd: copies the pixel format descriptor into *pfd: ZT_OK, or ZT_ERR_INVALID_ARG (also
 * for a null pfd). */
ZT_API int ztGetRenderContextPfd(ztRenderContextD* context, PIXELFORMATDESCRIPTOR* pfd);
/* GetPfdIndex: the chosen pixel format's index. */
ZT_API int ztGetRenderContextPfdIndex(ztRenderContextD* context);
/* GetHGLRC: the OpenGL rendering context. */
ZT_API HGLRC ztGetRenderContextHGLRC(ztRenderContextD* context);
/* GetOGLHardwareFlags: ZT_CONTEXT_ACCELERATED or ZT_CONTEXT_NOT_ACCELERATED (0 before a
 * successful creation). */
ZT_API int ztGetOGLHardwareFlags(ztRenderContextD* context);
/* GetCurrentControler: the context's controller (null for a shared context). */
ZT_API ztZentraControlerD* ztGetRenderContextControler(ztRenderContextD* context);
/* CreateSystemFont: a system font from a glyph sheet file (null or empty: the library's own
 * sheet); its index, or ZT_ERR_ALLOC. The font lives as long as the context. */
ZT_API int ztCreateSystemFont(ztRenderContextD* context, const char* file, int glyphWidth, int glyphHeight,
                              int spacing);
/* GetSystemFont: the system font at index, or null when index < 0 or index >= count. */
ZT_API ztFont2DD* ztGetSystemFont(ztRenderContextD* context, int index);

ZT_EXTERN_C_END

#ifdef __cplusplus

/* ---- The rendering context class -------------------------------------------------------- */

/* Owns an OpenGL rendering context on a window and the controller made with it. No virtual
 * operations. A copy shares the handles of the original; only the object that made them
 * releases them when it is destroyed or assigned to. C hosts reach the same objects through
 * the ztRenderContextD functions above. */
class ZT_API CZentraOgl {
 public:
  /* Zeroes the state and fills the default parameters. */
  CZentraOgl();
  /* Destroys the controller (unless shared), then releases the context. */
  ~CZentraOgl();
  /* Releases what this object made, then copies every member, handles and font array
   * included: both objects then share them. */
  CZentraOgl& operator=(const CZentraOgl& other);

  /* Writes the default parameters into p (its last word is left as it was). */
  void InitGlp(ztCreateGLContextParamsD* p);
  /* Sets a pixel format on the window, creates the context and the controller:
   * ZT_CONTEXT_ACCELERATED or ZT_CONTEXT_NOT_ACCELERATED, or ZT_ERR_CTX_NO_WINDOW,
   * ZT_ERR_CTX_DISPLAY_SETTINGS, ZT_ERR_CTX_NO_DEVICE_CONTEXT, ZT_ERR_CTX_FIRST_FORMAT,
   * ZT_ERR_CTX_NO_FORMAT, ZT_ERR_CTX_SET_FORMAT, ZT_ERR_CTX_CREATE, ZT_ERR_CTX_MAKE_CURRENT,
   * ZT_ERR_CTX_CHOSEN_FORMAT, ZT_ERR_CTX_CONTROLLER. */
  int CreateContext(HWND window, ztCreateGLContextParamsD* params);
  /* Creates a context on window sharing lists and textures with other's: ZT_OK,
   * ZT_ERR_CTX_SET_FORMAT or ZT_ERR_CTX_SHARE_LISTS (ZT_ERR_INVALID_ARG for a null other). */
  int CreateSharedContext(CZentraOgl* other, HWND window);
  /* Makes the object's controller current (unless shared) and its context current. */
  void MakeCurrent();
  /* Makes no context current when the object's is, then deletes the object's context. */
  void ReleaseContext();
  /* Shows what was drawn (the argument is not used). */
  void SwapBuffer(int unused);
  /* Takes a new window size (an offscreen window is resized to it). */
  void ResizeContext(int width, int height);
  /* Switches the display to the parameters' full-screen mode: ZT_OK, or ZT_ERR_CTX_DISPLAY_MODE. */
  int ChangeDevMode();
  /* Restores the display settings saved by CreateContext after a ChangeDevMode. */
  void RestoreDevMode();
  /* Stores the full-screen mode that the next ChangeDevMode asks for. */
  void SetDevMode(int width, int height, int bits, int refresh);
  /* Sets the log mode (when non-zero) and the log file name (when not null). */
  void SetLogMode(int mode, const char* fileName);
  /* A copy of the pixel format descriptor. */
  PIXELFORMATDESCRIPTOR GetPfd();
  /* The chosen pixel format's index. */
  int GetPfdIndex();
  /* The rendering context. */
  HGLRC GetHGLRC();
  /* The result of the last successful CreateContext (ZT_CONTEXT_ACCELERATED or
   * ZT_CONTEXT_NOT_ACCELERATED), 0 before. */
  int GetOGLHardwareFlags();
  /* The object's controller. */
  ztZentraControlerD* GetCurrentControler();
  /* Makes a system font from a glyph sheet file (null or empty: the library's own sheet, found
   * beside the library or named by ORVEX_FONT_SHEET): its index, or ZT_ERR_ALLOC. */
  int CreateSystemFont(const char* file, int glyphWidth, int glyphHeight, int spacing);
  /* The system font at index, or null when index < 0 or index >= count. */
  ztFont2DD* GetSystemFont(int index);

 protected:
  /* Builds and selects a logical palette when the current pixel format needs one. */
  void MyCreatePalette();
  /* The 8-bit value of a colour component of palette entry index. */
  unsigned char ComponentFromIndex(int index, unsigned bits, unsigned shift);

  ztCreateGLContextParamsD defaultParams; /* filled by InitGlp in the constructor */
  int hardwareFlags;                      /* result of the last successful CreateContext; 0 before */
  int systemFontCount;                    /* number of system fonts */
  ztFont2DD** systemFonts;                /* owned array of system fonts */
  HWND window;                            /* the window of the context */
  HDC deviceContext;                      /* where the pixel format is set and the context made current;
                                           * given back to the window when the object releases what it made */
  HDC firstDeviceContext;                 /* the device context taken first by CreateContext; kept only,
                                           * and given back with deviceContext */
  PIXELFORMATDESCRIPTOR pixelFormat;      /* the requested, then the chosen format's description */
  int pixelFormatIndex;                   /* the chosen format */
  int shared;                             /* 1 when made by CreateSharedContext (no controller of its own) */
  HGLRC renderingContext;                 /* the OpenGL context */
  HPALETTE palette;                       /* logical palette of a palette-based format, else null */
  int width;                              /* window width in pixels */
  int height;                             /* window height in pixels */
  DEVMODEA savedDisplayMode;              /* display settings in force when CreateContext ran */
  int displayModeChanged;                 /* 1 after a successful ChangeDevMode */
  ztCreateGLContextParamsD params;        /* parameters of the last CreateContext (and SetDevMode) */
  ztZentraControlerD* controller;         /* the controller made by CreateContext */

 private:
  /* Releases what this object made (controller unless shared, context, palette, device
   * contexts, fonts). */
  void ReleaseOwned();
};

#endif /* __cplusplus */

/* ========================================================================================
 * Cameras
 * ======================================================================================== */

ZT_EXTERN_C_BEGIN

#define ZT_NAV_EYE_ROTATION 0     /* navigation mode: rotation turns the view direction, t moves the eye */
#define ZT_NAV_EXAMINE 1          /* navigation mode: the rotation matrix turns the world about the target */
#define ZT_NAV_ORBIT 2            /* navigation mode: rx, ry turn the world about the target */
#define ZT_NAV_FIXED 3            /* navigation mode: look-at only; navigation does nothing */
#define ZT_NAV_WALK 4             /* navigation mode: eye and target move; rx, ry, rz turn the world */

#define ZT_LIMIT_RX 0x01u         /* limit flag: rx within its limits */
#define ZT_LIMIT_RY 0x02u         /* limit flag: ry within its limits */
#define ZT_LIMIT_RZ 0x04u         /* limit flag: rz within its limits */
#define ZT_LIMIT_X 0x08u          /* limit flag: x translation within its limits */
#define ZT_LIMIT_Y 0x10u          /* limit flag: y translation within its limits */
#define ZT_LIMIT_Z 0x20u          /* limit flag: z translation within its limits */
#define ZT_LIMIT_WALK 0x40u       /* limit flag: walked distance within the walk limits */
#define ZT_WALK_MOVES_TARGET 0x80u /* limit flag: in ZT_NAV_WALK, walking moves the target with the eye */

/* A camera position as captured once by ztCameraV2R: 18 floats. */
typedef struct ztCameraPositionD {
  ztVector3D eye;           /* eye point */
  ztVector3D target;        /* target point */
  ztVector3D up;            /* up vector */
  ztTransformD navigation;  /* navigation transform */
} ztCameraPositionD;

/* A camera (type 201100): eye, target and up, projection and navigation state. */
struct ztCameraD {
  int slot;                          /* position in the database list, -1 when in none */
  int type;                          /* type code 201100 */
  int navigationMode;                /* ZT_NAV_... (initial ZT_NAV_EXAMINE) */
  int perspective;                   /* non-zero: perspective projection; zero: orthographic (initial 1) */
  ztAnimationD* animation;           /* animation record linked to the camera, not owned */
  ztVector3D eye;                    /* where the camera stands (initial 0, 0, 100) */
  ztVector3D target;                 /* the point looked at (initial origin) */
  ztVector3D up;                     /* up direction of the look-at (initial 0, 1, 0) */
  ztTransformD navigation;           /* navigation translation and rotation in degrees; scale unused */
  float fieldOfView;                 /* vertical field of view in degrees (initial 90) */
  float nearDistance;                /* near clipping distance (initial 1) */
  float farDistance;                 /* far clipping distance (initial 1000000) */
  ztVector3D orthographicExtent;     /* half width, height and depth of the orthographic box */
  float rotationLimits[6];           /* rx min, rx max, ry min, ry max, rz min, rz max (degrees) */
  float walkLimits[2];               /* minimum and maximum walked distance */
  float translationLimits[6];        /* x min, x max, y min, y max, z min, z max */
  unsigned limitFlags;               /* ZT_LIMIT_... bits (initial 0) */
  void* auxiliary;                   /* owned block from ztMalloc, freed with the camera */
  ztVector3D realEye;                /* eye computed by ztCameraV2R */
  ztVector3D realTarget;             /* target computed by ztCameraV2R */
  ztVector3D realUp;                 /* up computed by ztCameraV2R */
  ztMatrix4D rotationMatrix;         /* accumulated rotation of ZT_NAV_EXAMINE (initial identity) */
  float walkedDistance;              /* running sum of walk steps */
  ztVector3D accumulatedTranslation; /* running sums of translation steps */
  int positionSaved;                 /* 1 once savedPosition has been captured */
  ztCameraPositionD savedPosition;   /* position captured by the first ztCameraV2R */
  int useCount;                      /* use count: deleting frees the camera only when it drops below 1 */
  int useCountReserved[2];           /* rest of the use-count block, zero */
  ztCameraD* next;                   /* next camera in the list */
  ztCameraD* previous;               /* previous camera in the list */
};

/* Appends a camera to a list (the active camera is kept); nothing for null or a camera already in it. */
ZT_API void ztAddCamera(ztCameraListD* list, ztCameraD* camera);
/* Removes a camera from a list: ZT_OK, or ZT_ERR_INVALID_ARG for null, an empty list or a camera not in it. */
ZT_API int ztSubCamera(ztCameraListD* list, ztCameraD* camera);
/* Makes a camera the list's active camera; nothing for null. */
ZT_API void ztSetActiveCamera(ztCameraListD* list, ztCameraD* camera);
/* Returns the navigation transform to its initial state and the rotation matrix to identity. */
ZT_API void ztResetCamera(ztCameraD* camera);
/* Restores the position saved by the first ztCameraV2R and clears the accumulators. */
ZT_API void ztResetCameraToOriginalPosition(ztCameraD* camera);
/* Looks at the centre of a bounding cube from its largest side / 1.1 on z, y up; resets the navigation. */
ZT_API void ztPlaceCameraFromBCube(ztCameraD* camera, ztBoundsD* cube);
/* Sets the target and the real target to the centre of a bounding cube. */
ZT_API void ztPlaceCameraTargetFromBCube(ztCameraD* camera, ztBoundsD* cube);
/* Computes the real eye, target and up from the navigation state; the first call saves the position. */
ZT_API void ztCameraV2R(ztCameraD* camera);

/* Camera navigation: each call acts by the camera's navigation mode; ZT_NAV_FIXED, null and
 * unknown modes make the first three do nothing. Limits are the camera's ZT_LIMIT_... flags. */
/* One rotation step from mouse motion: dx horizontal, dy vertical, in degrees. */
ZT_API void ztCameraMouse3DL(ztCameraD* camera, float dx, float dy);
/* One translation step: d[0] horizontal, d[1] vertical, d[2] depth; nothing for a null d. */
ZT_API void ztCameraTranslate(ztCameraD* camera, const float d[3]);
/* One signed step forwards (positive) or backwards along the view; refused steps change nothing. */
ZT_API void ztCameraWalk(ztCameraD* camera, float step);
/* Clamps the angles and the translation whose limit flags are set; nothing when no flag is set. */
ZT_API void ztCameraApplyLimits(ztCameraD* camera);

ZT_EXTERN_C_END

/* ========================================================================================
 * Lights
 * ======================================================================================== */

ZT_EXTERN_C_BEGIN

#define ZT_LIGHT_DIRECTIONAL 0.0f /* light kind: directional (w = 0) */
#define ZT_LIGHT_POINT 0.9f       /* light kind: point light with attenuation */
#define ZT_LIGHT_SPOT 1.0f        /* light kind: spot light */
#define ZT_LIGHT_FRAME_EYE 1      /* light frame: set up before the owner's placement */
#define ZT_LIGHT_FRAME_OWNER 2    /* light frame: set up after the owner's placement */

/* A fixed-function light (type 201000). */
struct ztLightD {
  int slot;                    /* position in the database list, -1 when in none */
  int type;                    /* type code 201000 */
  ztVector3D position;         /* position, or direction towards a directional light */
  float kind;                  /* ZT_LIGHT_DIRECTIONAL, ZT_LIGHT_POINT (initial), ZT_LIGHT_SPOT, other: positional */
  ztVector3D spotTarget;       /* the point a spot light aims at */
  float spotCutoff;            /* degrees (initial 180) */
  float spotExponent;          /* initial 64 */
  float quadraticAttenuation;  /* initial 0 */
  float linearAttenuation;     /* initial 0 */
  float constantAttenuation;   /* initial 1 */
  int enabled;                 /* used only when exactly 1 (initial 1) */
  int frame;                   /* ZT_LIGHT_FRAME_EYE (initial) or ZT_LIGHT_FRAME_OWNER */
  ztColorBlockD colors;        /* diffuse, ambient and specular are used */
  ztAnimationD* animation;     /* animation record linked to the light, not owned */
  void* auxiliary;             /* owned block from ztMalloc, freed with the light */
  ztTransformD transform;      /* carried for the node interface; set-up reads position */
  int lit;                     /* 1 while the light holds an OpenGL light slot */
  float glPosition[4];         /* position as last sent: x, y, z, w */
  float glSpotDirection[3];    /* spot direction as last sent */
  ztLightD* next;              /* next light in the list */
  ztLightD* previous;          /* previous light in the list */
};

/* Appends a light to a list; nothing for null or a light already in it. */
ZT_API void ztAddLight(ztLightListD* list, ztLightD* light);
/* Removes a light from a list: ZT_OK, or ZT_ERR_INVALID_ARG for null, an empty list or a light not in it. */
ZT_API int ztSubLight(ztLightListD* list, ztLightD* light);

ZT_EXTERN_C_END

/* ========================================================================================
 * Viewports
 * ======================================================================================== */

ZT_EXTERN_C_BEGIN

#define ZT_VIEWPORT_3D 0          /* viewport kind: a camera looking at a scene */
#define ZT_VIEWPORT_2D 1          /* viewport kind: a 2D overlay */
#define ZT_VP_PIXELS_FROM_PERCENT 1 /* ztVPUpDate mode: pixel rectangle from the percentages */
#define ZT_VP_PERCENT_FROM_PIXELS 2 /* ztVPUpDate mode: percentages from the pixel rectangle */
#define ZT_VP_SORT_ASCENDING 0    /* ztVPSort mode: ascending order values */
#define ZT_VP_SORT_DESCENDING 1   /* ztVPSort mode: descending order values */
#define ZT_VP_SORT_NONE 2         /* ztVPSort mode: no sorting */

/* Viewport callback: called with the engine instance and the viewport around its drawing. */
typedef void (*ztViewPortCallbackD)(ztEngineD* engine, ztViewPortD* viewport);
/* Viewport predicate: non-zero accepts the viewport. */
typedef int (*ztViewPortPredicateD)(ztViewPortD* viewport);

/* A viewport (type 201200): a 3D view or a 2D overlay on a rectangle of the window. */
struct ztViewPortD {
  int slot;                       /* position in the database list, -1 when in none */
  int type;                       /* type code 201200 */
  int x;                          /* left edge in window pixels */
  int y;                          /* bottom edge in window pixels, counted upwards */
  int width;                      /* width in pixels */
  int height;                     /* height in pixels */
  float xPercent;                 /* left edge in percent of the main width (initial 0) */
  float yPercent;                 /* bottom edge in percent of the main height (initial 0) */
  float widthPercent;             /* width in percent of the main width (initial 100) */
  float heightPercent;            /* height in percent of the main height (initial 100) */
  int visible;                    /* drawn and pickable only when non-zero (initial 1) */
  int kind;                       /* ZT_VIEWPORT_3D or ZT_VIEWPORT_2D */
  int clearMask;                  /* cleared before drawing: 1 depth, 2 colour, 4 stencil, 8 accumulation (initial 1) */
  ztCameraD* camera;              /* camera of a 3D view */
  ztSceneNodeD* scene;            /* scene node shown by a 3D view */
  ztCR2DNodeD* content2D;         /* 2D content node shown by an overlay */
  ztXGroundListD foreground;      /* animated grounds drawn after the content */
  ztXGroundListD background;      /* animated grounds drawn before the content */
  float order;                    /* z-order value; larger is on top for selection */
  int pickable;                   /* takes part in picking only when non-zero (initial 1) */
  ztViewPortCallbackD beforeDraw; /* called before the viewport is drawn, visible or not */
  ztViewPortCallbackD afterDraw;  /* called after it */
  ztAnimationD* animation;        /* animation record linked to the viewport */
  int reserved[4];                /* not used by the library (initial -1, -1, -1, 0) */
  ztViewPortListD* owningList;    /* the list the viewport belongs to */
  ztViewPortD* next;              /* next viewport in the list */
  ztViewPortD* previous;          /* previous viewport in the list */
};

/* Stores the main window size in pixels. */
ZT_API void ztSetWindowsMainCoord(ztViewPortListD* list, int width, int height);
/* Appends a viewport with the next order value, then ztVPUpDate(vp, mode); nothing if already in the list. */
ZT_API void ztVPAdd(ztViewPortListD* list, ztViewPortD* vp, int mode);
/* Removes a viewport: ZT_OK (also for an empty list), or ZT_ERR_INVALID_ARG for null or a viewport not
 * in the list. */
ZT_API int ztVPSub(ztViewPortListD* list, ztViewPortD* vp);
/* Mode 1: pixels from percent; mode 2: percent from pixels (by the owning list's main size).
 * Mode 1 truncates after multiplying by a single-precision 0.01, so 100 % can come out one pixel
 * short (799 of 800); for an exact full-window viewport set x, y, width and height in pixels
 * and call mode 2. */
ZT_API void ztVPUpDate(ztViewPortD* vp, int mode);
/* ztVPUpDate on every viewport of the list, first to last; nothing for mode 0. */
ZT_API void ztVPUpDateAll(ztViewPortListD* list, int mode);
/* Inserts vp after a viewport of the list: ZT_OK, or ZT_ERR_INVALID_ARG for null, vp == after, after
 * not in the list or vp in it. */
ZT_API int ztVPInsertAfter(ztViewPortListD* list, ztViewPortD* vp, ztViewPortD* after);
/* Moves a viewport of the list after another: ZT_OK, or ZT_ERR_INVALID_ARG as for ztVPInsertAfter. */
ZT_API int ztVPMoveAfter(ztViewPortListD* list, ztViewPortD* vp, ztViewPortD* after);
/* Stable sort by order value: ZT_VP_SORT_ASCENDING, ZT_VP_SORT_DESCENDING or ZT_VP_SORT_NONE. */
ZT_API void ztVPSort(ztViewPortListD* list, int mode);
/* Adds 1 to every order value and to the order counter. */
ZT_API void ztVPRightShift(ztViewPortListD* list);
/* Puts a viewport on top: order := its list's counter, counter += 1. */
ZT_API void ztVPSetTopMost(ztViewPortD* vp);
/* Puts a viewport at the bottom: ztVPRightShift on its list, then order := 0. */
ZT_API void ztVPSetBottomMost(ztViewPortD* vp);
/* Sets a viewport's order value. */
ZT_API void ztVPSetOrder(ztViewPortD* vp, int order);
/* Sets a viewport's order value and raises its list's counter above it. */
ZT_API void ztVPSetOrderZCounter(ztViewPortD* vp, int order);
/* Sets every order value and the counter to 0. */
ZT_API void ztVPResetAllOrder(ztViewPortListD* list);
/* Makes vp the current viewport and sets glViewport to its pixel rectangle (null: no current viewport). */
ZT_API void ztVPSetCurrent(ztViewPortListD* list, ztViewPortD* vp);
/* The list's current viewport, or null. */
ZT_API ztViewPortD* ztVPGetCurrent(ztViewPortListD* list);
/* Makes the first viewport current (glViewport); nothing for an empty list. */
ZT_API void ztVPFirstIsCurrent(ztViewPortListD* list);
/* Makes the last viewport current (glViewport); nothing for an empty list. */
ZT_API void ztVPLastIsCurrent(ztViewPortListD* list);
/* Makes the current viewport's next current, the first after the last; nothing without a current one. */
ZT_API void ztVPNextIsCurrent(ztViewPortListD* list);
/* Makes the current viewport's previous current, the last before the first; nothing without a current one. */
ZT_API void ztVPPreviousIsCurrent(ztViewPortListD* list);
/* Makes every viewport of the list invisible. */
ZT_API void ztVPSetAllInvisible(ztViewPortListD* list);
/* Makes every viewport invisible, then the listed ones (ending with a null) visible. */
ZT_API void ztVPSetAllInvisibleExcept(ztViewPortListD* list, ...);
/* Makes every viewport invisible, then vp visible; nothing when vp is null. */
ZT_API void ztVPSetVisibleAlone(ztViewPortListD* list, ztViewPortD* vp);
/* 1 when the point lies in the viewport's pixel rectangle, edges included; else 0. */
ZT_API int ztVPPointIn(ztViewPortD* vp, int x, int y);
/* The topmost viewport containing the point (largest order, later wins ties), or null. */
ZT_API ztViewPortD* ztVPSelect(ztViewPortListD* list, int x, int y);
/* The topmost viewport accepted by the predicate and containing the point, or null. */
ZT_API ztViewPortD* ztVPSelectMatch(ztViewPortListD* list, int x, int y, ztViewPortPredicateD predicate);
/* The first viewport in list order accepted by the predicate and containing the point, or null. */
ZT_API ztViewPortD* ztVPSelectCustom(ztViewPortListD* list, int x, int y, ztViewPortPredicateD predicate);

ZT_EXTERN_C_END

/* ========================================================================================
 * Picking
 * ======================================================================================== */

ZT_EXTERN_C_BEGIN

#define ZT_SELECT_SCENE 0x1u        /* ztSelection flag: name each scene, report it in scene */
#define ZT_SELECT_MODEL 0x2u        /* ztSelection flag: name each model, report it in model */
#define ZT_SELECT_VIEWPORT 0x4u     /* ztSelection flag: name each viewport, report it in viewport */
#define ZT_SELECT_GL_VIEWPORT 0x10u /* ztSelection flag: store the GL viewport at the call */
#define ZT_SELECT_BOXES 0x20u       /* ztSelection flag: pick models by their bounding boxes */
#define ZT_SELECTION_BUFFER_WORDS 65536 /* 32-bit words of the selection buffer (the scratch buffer) */

/* Parameters and results of picking. Layout on 64-bit hosts, natural alignment, 64 bytes:
 * offset 0 pickWidth, 4 pickHeight, 8 scene, 16 model, 24 viewport, 32 customName,
 * 36 glViewport[4], 56 buffer; on 32-bit hosts 44 bytes: 0 pickWidth, 4 pickHeight, 8 scene,
 * 12 model, 16 viewport, 20 customName, 24 glViewport[4], 40 buffer. OpenGL names are 32 bits wide, so the library names the
 * picked viewports, scenes and models with small numbers and writes the records themselves
 * into scene, model and viewport. Results are written only by a selection that hits. */
typedef struct ztSelectionD {
  int pickWidth;          /* width of the pick region in pixels (initial 1; below 1 counts as 1) */
  int pickHeight;         /* height of the pick region in pixels (initial 1; below 1 counts as 1) */
  ztSceneNodeD* scene;    /* scene node of the nearest hit (ZT_SELECT_SCENE) */
  ztModelNodeD* model;    /* model node of the nearest hit (ZT_SELECT_MODEL) */
  ztViewPortD* viewport;  /* viewport of the nearest hit (ZT_SELECT_VIEWPORT) */
  unsigned customName;    /* ztSelectionCustom: the name the nearest hit's drawing loaded */
  int glViewport[4];      /* GL viewport x, y, width, height at the call (ZT_SELECT_GL_VIEWPORT) */
  unsigned* buffer;       /* the hit records of the last selection: the current engine instance's
                           * scratch buffer, ZT_SELECTION_BUFFER_WORDS words, owned by the engine */
} ztSelectionD;

/* Zeroes the record, pick size 1 x 1, buffer := the current engine instance's scratch buffer
 * (null without one). Nothing for null. Call it again after deleting that engine instance. */
ZT_API void ztInitSelection(ztSelectionD* sel);
/* Picks at window point (x, y), y counted down from the top of the window, through every visible,
 * pickable 3D viewport of the current engine instance that holds the point, naming what the flags ask
 * for; the nearest hit wins, the later one among equal depths. Returns sel (null for null); without a
 * hit, or without a current engine instance, the results stay as they were. Clears the depth buffer
 * (pick after the frame is shown); more than about 10,000 records under the region overflow the buffer
 * and count as no hit. A selection started from a selection callback does nothing. */
ZT_API ztSelectionD* ztSelection(int x, int y, unsigned flags, ztSelectionD* sel);
/* Picks at window point (x, y) in one viewport of the current engine instance through the models'
 * selection callbacks, which name what they draw with ztSelectionLoadName; the nearest hit's name goes
 * to customName. Nothing for a null viewport or record, or a viewport in no list. */
ZT_API void ztSelectionCustom(ztViewPortD* vp, int x, int y, ztSelectionD* sel);
/* Replaces the top of the GL name stack (glLoadName); for selection callbacks. */
ZT_API void ztSelectionLoadName(unsigned name);

ZT_EXTERN_C_END

/* ========================================================================================
 * 2D overlay: sprites, fonts and 2D nodes
 * ======================================================================================== */

ZT_EXTERN_C_BEGIN

/* ---- Sprites ---------------------------------------------------------------------------- */

#define ZT_SPRITE_KIND_QUAD 1          /* sprite kind: a quad through its four corners */
#define ZT_SPRITE_KIND_SQUARE 3        /* sprite kind: a square around the centre, side 2 * radius */

#define ZT_SPRITE_CORNER_ANCHOR 0x2    /* sprite flag: the quad is anchored at a corner, not the centre */
#define ZT_SPRITE_CORNER_COLORS 0x8    /* sprite flag: each corner gets its own colour */
#define ZT_SPRITE_DEFAULT_FLAGS 5      /* flags of a fresh sprite */

/* A screen-space picture (type 200500) drawn with all rendering passes of a material. */
struct ztSpriteD {
  int slot;                   /* position in the database list, -1 when in none */
  int type;                   /* type code 200500 */
  int kind;                   /* ZT_SPRITE_KIND_... (initial 1) */
  int visible;                /* the renderer draws only visible sprites (initial 1) */
  int x;                      /* position x in 2D-view pixels */
  int y;                      /* position y in 2D-view pixels */
  int width;                  /* width in pixels */
  int height;                 /* height in pixels */
  ztTransformD transform;     /* placement; its translation is rewritten at every draw */
  int flags;                  /* ZT_SPRITE_CORNER_ANCHOR, ZT_SPRITE_CORNER_COLORS (initial 5) */
  int radius;                 /* half side of the kind-3 square */
  int corners[4][2];          /* x, y of the quad's corners relative to the placement; [0] is the kind-3 centre */
  uint8_t cornerColors[4][4]; /* RGBA of the four corners (ZT_SPRITE_CORNER_COLORS) */
  float z;                    /* depth in the 2D view */
  ztMaterialD* material;      /* whose rendering passes draw the sprite (a reference) */
  ztSpriteD* next;            /* next sprite in a sprite list */
  ztSpriteD* previous;        /* previous sprite in a sprite list */
};

/* Creation parameters of ztCreateSpriteXt. */
typedef struct ztSpriteParamsD {
  int kind;                   /* sprite kind (default 1) */
  int flags;                  /* sprite flags (default 5) */
  ztMaterialD* material;      /* material of the sprite (default null) */
  int x;                      /* position x (default 0) */
  int y;                      /* position y (default 0) */
  int width;                  /* width (default 0) */
  int height;                 /* height (default 0) */
  float z;                    /* depth (default 0.0) */
  int addToDatabase;          /* non-zero: add the sprite to the current engine's database (default 1) */
  int result;                 /* out: ZT_OK, or ZT_ERR_ALLOC or ZT_ERR_INVALID_ARG on failure */
} ztSpriteParamsD;

/* Sprite list head embedded in a 2D node. */
typedef struct ztSpriteListD {
  int count;                  /* number of sprites */
  ztSpriteD* first;           /* first sprite */
  ztSpriteD* last;            /* last sprite */
} ztSpriteListD;

/* Fills the sprite creation parameters with their defaults; null does nothing. */
ZT_API void ztInitSpriteParams(ztSpriteParamsD* params);
/* A sprite of a material and size with the default parameters; flags bit 0 keeps it out of the
 * database. Null on failure. */
ZT_API ztSpriteD* ztCreateSprite(ztMaterialD* material, int width, int height, unsigned flags);
/* A sprite as the parameters say (kind 1 to 4; corners or radius from the size), added to the
 * current engine's database when asked; null params give null; on failure null with
 * ZT_ERR_ALLOC (allocation or database) or ZT_ERR_INVALID_ARG (kind) in params->result. */
ZT_API ztSpriteD* ztCreateSpriteXt(ztSpriteParamsD* params);
/* Sets the position; returns the sprite (null for null). */
ZT_API ztSpriteD* ztSetSpritePosition(ztSpriteD* sprite, int x, int y);
/* Does nothing (the renderer calls it with the main window size before each sprite). */
ZT_API void ztUpDateSpriteCoord(ztSpriteD* sprite, int mainWidth, int mainHeight, int mode);
/* Draws a sprite with each pass of its material, translated to (x, y, z); a corner-anchored
 * sprite (flag 2) is moved by twice its size, (x - 2w, y - 2h). Null, no material or no pass
 * draws nothing; kinds 2 and 4 draw nothing. */
ZT_API void ztDrawSprite(ztSpriteD* sprite);
/* Appends a sprite to a list; nothing for null or a sprite the list already holds. */
ZT_API void ztAddSprite(ztSpriteListD* list, ztSpriteD* sprite);
/* Removes a sprite from a list: ZT_OK, or ZT_ERR_INVALID_ARG for null, an empty list or a
 * sprite it does not hold. */
ZT_API int ztSubSprite(ztSpriteListD* list, ztSpriteD* sprite);

/* ---- Quad sprites ----------------------------------------------------------------------- */

/* A single textured, tinted quad (type 201300) placed as a fraction of the main window. */
struct ztQuadSpriteD {
  int slot;                   /* position in the database list, -1 when in none */
  int type;                   /* type code 201300 */
  int visible;                /* the renderer draws only visible quad sprites (initial 1) */
  int x;                      /* centre x in 2D-view pixels */
  int y;                      /* centre y in 2D-view pixels */
  int width;                  /* width in pixels */
  int height;                 /* height in pixels */
  float positionFactors[2];   /* centre as a fraction of the main window width and height */
  float sizeFactors[2];       /* size relative to the texture's image width and height */
  float z;                    /* depth in the 2D view */
  float color[4];             /* RGBA tint (initial 1, 1, 1, 1) */
  int blend;                  /* non-zero: drawn with alpha blending */
  ztTextureD* texture;        /* the picture (a reference) */
  ztQuadSpriteD* next;        /* next quad sprite in a quad-sprite list */
  ztQuadSpriteD* previous;    /* previous quad sprite in a quad-sprite list */
};

/* Quad-sprite list head embedded in a 2D node. */
typedef struct ztQuadSpriteListD {
  int count;                  /* number of quad sprites */
  ztQuadSpriteD* first;       /* first quad sprite */
  ztQuadSpriteD* last;        /* last quad sprite */
} ztQuadSpriteListD;

/* A quad sprite showing an image file at the image's size (size factors 100); flags bit 0
 * keeps it out of the database, bit 1 draws it blended, 0x40000000 reads scrambled content.
 * Null on failure, leaving no texture behind. */
ZT_API ztQuadSpriteD* ztCreateQuadSprite(const char* fileName, unsigned flags);
/* Mode non-zero: centre := trunc(main size * position factors); mode 0: factors := centre /
 * main size, a zero side leaving its factor unchanged. Null does nothing. */
ZT_API void ztUpDateQuadSpriteCoord(ztQuadSpriteD* q, int mainWidth, int mainHeight, int mode);
/* Mode non-zero: size := (a, b) and size factors := size / image size; mode 0: size factors :=
 * (a, b) percent and size := trunc(image size * factors). Without an image of non-zero size,
 * mode non-zero sets only the size and mode 0 does nothing. Null does nothing. */
ZT_API void ztUpDateQuadSpriteLength(ztQuadSpriteD* q, int a, int b, int mode);
/* Draws the tinted, textured quad around the centre at depth z; null does nothing. */
ZT_API void ztDrawQuadSprite(ztQuadSpriteD* q);
/* Appends a quad sprite to a list; nothing for null or one the list already holds. */
ZT_API void ztAddQuadSprite(ztQuadSpriteListD* list, ztQuadSpriteD* q);
/* Removes a quad sprite from a list: ZT_OK, or ZT_ERR_INVALID_ARG for null, an empty list or
 * one it does not hold. */
ZT_API int ztSubQuadSprite(ztQuadSpriteListD* list, ztQuadSpriteD* q);

/* ---- Fonts ------------------------------------------------------------------------------ */

/* A bitmap font (type 200600): a 16 x 16 glyph sheet texture and fixed glyph metrics. */
struct ztFont2DD {
  int slot;                   /* position in the database list, -1 when in none */
  int type;                   /* type code 200600 */
  ztTextureD* texture;        /* the glyph sheet (a reference) */
  int glyphWidth;             /* width of every glyph quad */
  int glyphHeight;            /* height of every glyph quad */
  int spacing;                /* added to the glyph width to advance to the next character */
  ztBlendD blend;             /* blend block bound around the text */
};

#define ZT_FONT2D_NOT_IN_DATABASE 0x1  /* ztCreateFont2D flag: keep the font out of the database */

/* A font on a glyph sheet: 256 glyphs in 16 x 16 cells, the byte value c in column c mod 16
 * and row c div 16 (bytes taken unsigned, so text is one Latin-1 code point per byte), row 0
 * at t = 0. Make sheet textures with ZT_TEXTURE_CREATE_MIRROR so that the picture's top row is
 * row 0. Blend factors GL_SRC_ALPHA and GL_ONE_MINUS_SRC_ALPHA; the font is added to the
 * current engine instance's database unless flags has ZT_FONT2D_NOT_IN_DATABASE. Null for a
 * null texture or a failed allocation. The font does not own its texture. */
ZT_API ztFont2DD* ztCreateFont2D(ztTextureD* texture, int glyphWidth, int glyphHeight, int spacing,
                                 unsigned char flags);
/* Sets the extra advance between glyphs; returns it (0 for a null font). */
ZT_API int ztSetFont2DSpacing(ztFont2DD* font, int spacing);
/* Sets the glyph width and height; returns the font (null for a null font). */
ZT_API ztFont2DD* ztSetFont2DSize(ztFont2DD* font, int width, int height);
/* ztWriteFont3D at (x, y, 0): text in the 2D view, or whatever projection is current. */
ZT_API void ztWriteFont2D(const char* text, int x, int y, const float* color, int centred,
                          ztFont2DD* font);
/* Writes the text as one textured quad per byte in the current coordinate system, the first
 * glyph's lower-left corner at (x, y, z), the pen advancing by glyph width plus spacing.
 * Colour null: opaque white. Centred: shifted left by ((w + s) * (n + 1)) / 2 for n of 2 bytes
 * or more (w * n / 2 for one; wider than half the text, kept so for existing layouts) and down
 * by h / 2. The font's blend block is bound, but GL_BLEND is left as it is (on in the 2D view).
 * Nothing for a null text or font or an empty text. */
ZT_API void ztWriteFont3D(const char* text, float x, float y, float z, const float* color,
                          int centred, ztFont2DD* font);

/* ---- 2D nodes --------------------------------------------------------------------------- */

typedef struct ztCR2DCallbackD ztCR2DCallbackD;

/* Host drawing function of a 2D node's callback list. */
typedef void (*ztCR2DFunctionD)(void* argument);

/* A host drawing callback (no header; provided and owned by the host). */
struct ztCR2DCallbackD {
  ztCR2DFunctionD function;   /* called once per drawing of the list */
  void* argument;             /* passed to the function */
  ztCR2DCallbackD* next;      /* next callback in the list */
  ztCR2DCallbackD* previous;  /* previous callback in the list */
};

/* Callback list head embedded in a 2D node. */
typedef struct ztCR2DCallbackListD {
  int count;                  /* number of callbacks */
  ztCR2DCallbackD* first;     /* first callback */
  ztCR2DCallbackD* last;      /* last callback */
} ztCR2DCallbackListD;

/* What a 2D overlay viewport shows (type 600): sprites, quad sprites and host callbacks. */
struct ztCR2DNodeD {
  int slot;                   /* position in the database list, -1 when in none */
  int type;                   /* type code 600 */
  ztSpriteListD sprites;      /* drawn first */
  ztQuadSpriteListD quadSprites; /* drawn second */
  ztCR2DCallbackListD callbacks; /* run last, in list order */
};

/* Appends a callback to a 2D node's list; nothing for null or one the list already holds. A 2D
 * node is drawn by a visible 2D viewport linked to it: sprites, quad sprites, then callbacks
 * (an element without a function is skipped). A viewport's link does not own the node. */
ZT_API void ztAddCR2DNode(ztCR2DCallbackListD* list, ztCR2DCallbackD* element);
/* Removes a callback: ZT_OK, or ZT_ERR_INVALID_ARG for null, an empty list or an element the
 * list does not hold. */
ZT_API int ztSubCR2DNode(ztCR2DCallbackListD* list, ztCR2DCallbackD* element);

/* ---- 2D view and immediate drawing ------------------------------------------------------ */

/* Records colour material, lighting and culling in state (3 bytes), turns lighting and culling
 * off and colour material on (tracking the diffuse colour, other material colours black), and
 * enables blending (GL_ONE, GL_ZERO) and an alpha test that passes everything; null does nothing. */
ZT_API void ztOpen2dColor(uint8_t* state);
/* Restores what ztOpen2dColor recorded in state; blending and alpha testing end disabled. */
ZT_API void ztClose2dColor(uint8_t* state);
/* Pushes an identity modelview and an orthographic projection mapping one unit to one pixel
 * of the current GL viewport (origin bottom left, depths -1000 to 1000), then ztOpen2dColor.
 * Nesting is bounded by the projection stack (32 deep on Mesa). */
ZT_API void ztOpenView2D(uint8_t* state);
/* Pops the matrices of ztOpenView2D (ending in GL_MODELVIEW mode), then ztClose2dColor. */
ZT_API void ztCloseView2D(uint8_t* state);

/* glColor4f. */
ZT_API void ztSetColor4f(float r, float g, float b, float a);
/* glColor4ub. */
ZT_API void ztSetColor4ub(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
/* glColor4fv; null does nothing. */
ZT_API void ztSetColor4fv(const float* rgba);
/* glColor4ubv; null does nothing. */
ZT_API void ztSetColor4ubv(const uint8_t* rgba);
/* glBegin(GL_LINES). */
ZT_API void ztBeginDrawLines(void);
/* glBegin(GL_LINE_STRIP). */
ZT_API void ztBeginDrawLineStrip(void);
/* glBegin(GL_QUADS). */
ZT_API void ztBeginDrawQuad(void);
/* glEnd. */
ZT_API void ztEndDraw(void);
/* Enables line smoothing with the nicest hint. */
ZT_API void ztStartLineSmooth(void);
/* Disables line smoothing. */
ZT_API void ztStopLineSmooth(void);
/* glLineWidth. */
ZT_API void ztSetLineWidth(float width);

/* Vertex emitters: call them between a begin and ztEndDraw. */
/* The vertex (x, y). */
ZT_API void ztDrawPoint2D(int x, int y);
/* The vertices (x1, y1), (x2, y2). */
ZT_API void ztDrawLine2D(int x1, int y1, int x2, int y2);
/* The vertices (x1, y1, z1), (x2, y2, z2). */
ZT_API void ztDrawLine3D(float x1, float y1, float z1, float x2, float y2, float z2);
/* A closed rectangle outline for a line strip (five vertices). */
ZT_API void ztDrawSquare2D(int x, int y, int w, int h);
/* A quad from (x, y) to (x + w, y + h), counter-clockwise from the bottom left; with t > 0
 * texture coordinates from (0, 0) to (t, t). */
ZT_API void ztDrawQuad2D(int x, int y, int w, int h, float t);
/* A quad around (cx, cy) with half sides w / 2 and h / 2 (integer halves); t as ztDrawQuad2D. */
ZT_API void ztDrawCenteredQuad2D(int cx, int cy, int w, int h, float t);
/* A quad around (cx, cy) with half sides w * 0.5 and h * 0.5 at depth z; t as ztDrawQuad2D. */
ZT_API void ztDrawCenteredQuad3DFixed(float cx, float cy, float w, float h, float z, float t);

/* A circle outline of n points around (cx, cy), the first straight above, then clockwise. */
ZT_API void ztDrawCircle(int cx, int cy, int r, int n);
/* A filled circle: a fan from the centre through n + 1 rim points; n < 1 sends only the centre. */
ZT_API void ztDrawFillCircle(int cx, int cy, int r, int n);
/* A quad as ztDrawQuad2D drawn with the material's first pass (colours and textures, with
 * texture coordinates on every unit) and the blend block (null: none); a null material or a
 * material without a pass draws nothing. */
ZT_API void ztDrawQuad2DMat(ztMaterialD* material, ztBlendD* blend, int x, int y, int w, int h, float t);

/* ---- Capture ---------------------------------------------------------------------------- */

/* ztCreateImage(width, height, format, ZT_IMAGE_NOT_IN_DATABASE). */
ZT_API ztImageD* ztCreateImageForCapture(int width, int height, int format);
/* Reads the rectangle (0, 0, width, height) of the front buffer (front != 0) or the back buffer
 * into pixels, tightly packed in the image format's layout (grey: 1 byte a pixel; packed
 * formats as 16- or 8-bit words); the read buffer and pixel pack state are restored. Binary,
 * palette and unknown formats, a null buffer or an empty size write nothing. On a window the
 * front buffer holds the last swapped frame. */
ZT_API void ztCaptureImage(void* pixels, int format, int width, int height, int front);
/* A new RGBA (format 70) image of the current GL viewport's rectangle read from the front
 * buffer, not in the database (the host deletes it); null when it cannot be made. */
ZT_API ztImageD* ztScreenShoot(void);

ZT_EXTERN_C_END

/* ========================================================================================
 * Animation: key frames and time lines
 * ======================================================================================== */

ZT_EXTERN_C_BEGIN

#define ZT_PLAY_STOPPED 0            /* time line play mode: stopped */
#define ZT_PLAY_FORWARD_ONCE 1       /* play mode: forwards, stops at the last key frame */
#define ZT_PLAY_FORWARD_LOOP 2       /* play mode: forwards, wraps to the start */
#define ZT_PLAY_BACKWARD_ONCE 3      /* play mode: backwards, stops at the first key frame */
#define ZT_PLAY_BACKWARD_LOOP 4      /* play mode: backwards, wraps to the end */
#define ZT_INTERPOLATE_STEP 0        /* time line interpolation: hold each key frame's value */
#define ZT_INTERPOLATE_LINEAR 1      /* interpolation: linear between two key frames */
#define ZT_INTERPOLATE_CATMULL_ROM 2 /* interpolation: uniform Catmull-Rom over four key frames */

/* A key frame: a time and the host's three-float value at that time. */
struct ztKeyFrameD {
  float time;            /* in the unit of the time line's clock */
  float* value;          /* three floats, owned by the host */
  ztKeyFrameD* next;     /* next key frame (later time) */
  ztKeyFrameD* previous; /* previous key frame */
};

/* A list of key frames ordered by time, shared by the time lines that use it. */
struct ztKeyFrameListD {
  int count;             /* number of key frames */
  ztKeyFrameD* cursor;   /* where the next bracket search starts; null: at the first */
  ztKeyFrameD* first;    /* earliest key frame */
  ztKeyFrameD* last;     /* latest key frame */
  ztUseCountD useCount;  /* number of time lines using the list */
};

/* A time line: a clock that plays a key-frame list into a three-float target. */
struct ztTimeLineD {
  float time;                 /* the clock (0) */
  int playMode;               /* ZT_PLAY_... (0) */
  int interpolation;          /* ZT_INTERPOLATE_... (1) */
  int reserved;               /* not used */
  int valueType;              /* 5200 or 5300; any other value writes nothing */
  float* target;              /* three floats the value is written into */
  ztKeyFrameListD* keyFrames; /* shared key-frame list, released by use count */
  int advanced;               /* 1 once advanced in the current ztAnimate tick */
  ztTimeLineD* next;          /* next time line of the animation record */
  ztTimeLineD* previous;      /* previous time line of the animation record */
};

/* List head of an animation record's time lines. */
typedef struct ztTimeLineListD {
  int count;          /* number of time lines */
  ztTimeLineD* first; /* first time line */
  ztTimeLineD* last;  /* last time line */
} ztTimeLineListD;

/* Per-tick host callback of an animation record: the record and the time step. */
typedef void (*ztAnimationCallbackD)(ztAnimationD* animation, float timeStep);

/* An animation record (type 200900): time lines linked to a node; owns its time lines.
 * Removing it from its database (ztSubResource) also clears the animation field of every node
 * of that database that holds it. */
struct ztAnimationD {
  int slot;                      /* position in the database list, -1 when in none */
  int type;                      /* type code 200900 */
  int enabled;                   /* 0: ztAnimateNode does nothing (1) */
  ztTimeLineListD timeLines;     /* the time lines */
  int ownerKind;                 /* type code of the node it is linked to, 0 when none */
  void* owner;                   /* that node */
  ztAnimationCallbackD callback; /* called at every ztAnimateNode; may be null */
  int reserved[4];               /* not used */
};

/* ---- Key frames and key-frame lists ------------------------------------------------------ */

/* A new key frame (not in a database; freed with its list) with that time and the host's
 * three-float value; null when it cannot be made. */
ZT_API ztKeyFrameD* ztCreateKeyFrame(float time, float* value);
/* Appends a key frame at the end of the list (callers append in increasing time); nothing for
 * a null pointer or a key frame the list already holds. */
ZT_API void ztAddKeyFrame(ztKeyFrameListD* list, ztKeyFrameD* keyFrame);
/* Takes a key frame out of the list (the cursor returns to the start when it stood on it):
 * ZT_OK, or ZT_ERR_INVALID_ARG for a null pointer, an empty list or a key frame it does not
 * hold. The key frame stays the caller's. */
ZT_API int ztSubKeyFrame(ztKeyFrameListD* list, ztKeyFrameD* keyFrame);
/* The time line uses the list (its use count + 1), dropping the list it used before; returns
 * the list, or null (and changes nothing) for a null pointer. */
ZT_API ztKeyFrameListD* ztSetKeyFrameList(ztTimeLineD* timeLine, ztKeyFrameListD* list);
/* The time line drops its list (use count - 1, never below 0); returns the list, which the
 * caller then owns, or null. */
ZT_API ztKeyFrameListD* ztDelKeyFrameList(ztTimeLineD* timeLine);

/* ---- Time lines and animation records ---------------------------------------------------- */

/* A new time line (not in a database; owned by the animation record it is added to) at time
 * 0 writing the target: value type 5200 or 5300, ZT_INTERPOLATE_..., ZT_PLAY_...; null when it
 * cannot be made. */
ZT_API ztTimeLineD* ztCreateTimeLine(float* target, int valueType, int interpolation, int playMode);
/* Appends a time line to an animation record; nothing for a null pointer or a time line the
 * record already holds. One time line may sit in several records (it then moves once per
 * ztAnimate); it has one pair of links, so add it last to each. It is freed with the last of
 * those records that is removed from the database. */
ZT_API void ztAddTimeLine(ztAnimationD* animation, ztTimeLineD* timeLine);
/* Takes a time line out of the record: ZT_OK, or ZT_ERR_INVALID_ARG for a null pointer, an
 * empty list or a time line it does not hold. The time line becomes the caller's. */
ZT_API int ztSubTimeLine(ztAnimationD* animation, ztTimeLineD* timeLine);

/* ---- Playing ----------------------------------------------------------------------------- */

/* One tick of an animation record (nothing for null or enabled 0): the callback, then every
 * time line not yet advanced in this ztAnimate tick moves its clock by timeStep with the end
 * handling of its play mode, then every time line writes its value. Looping wraps by the last
 * key frame's time (a list starting after 0 rests at its start for that long). Only ztAnimate
 * clears the advanced flags; a host that ticks records itself clears them first. */
ZT_API void ztAnimateNode(ztAnimationD* animation, float timeStep);
/* Writes the time line's value at its clock into its target: nothing with fewer than 2 key
 * frames (4 for Catmull-Rom), before the first key frame, with a null target or key value, or
 * a value type other than 5200 and 5300. Two key frames at one time give the earlier value;
 * past the last key frame linear interpolation goes on along the last two and step holds the
 * last but one. */
ZT_API void ztPlayTimeLine(ztTimeLineD* timeLine);
/* Animates everything of an engine instance by timeStep: the animation records of its
 * viewports, its world, the world's lights and cameras, then of every scene, object and model
 * whose animate flag is set, stepping particle systems and the objects attached to them.
 * The advanced flags are cleared for the time lines of the animation records in this
 * instance's database, so a record outside it (made with ztNew) moves its time lines in the
 * first tick only. Null does nothing, and so does a call made from a callback inside a
 * running ztAnimate. */
ZT_API void ztAnimate(ztEngineD* engine, float timeStep);

ZT_EXTERN_C_END

/* ========================================================================================
 * Math: vectors, matrices and transforms
 * ======================================================================================== */

ZT_EXTERN_C_BEGIN

/* Writes the rotation Rz(az) * Ry(ay) * Rx(ax) (angles in degrees) into all 9 elements. */
ZT_API void ztCreateRotationMatrix(ztMatrix3D* out, float ax, float ay, float az);
/* Writes the same rotation into the upper-left 3x3 of a 4x4 with zero translation. */
ZT_API void ztCreateRotationMatrix4D(ztMatrix4D* out, float ax, float ay, float az);
/* Replaces the matrix by its inverse; a singular matrix is left unchanged. */
ZT_API void ztInvertMatrix4D(ztMatrix4D* m);
/* v := m * v. */
ZT_API void ztApplyMatrix3DToVector3D(const ztMatrix3D* m, ztVector3D* v);
/* Applies m to v as a unit direction with its length in w, then scales the result by w. */
ZT_API void ztApplyMatrix4DToVector3D(const ztMatrix4D* m, ztVector3D* v);
/* v := s * v. */
ZT_API void ztScalarVector(ztVector3D* v, float s);
/* v := v / length(v); a zero-length vector is left unchanged. */
ZT_API void ztNormalizeVector(ztVector3D* v);
/* Returns the length sqrt(x*x + y*y + z*z) of v. */
ZT_API double ztVectorLength(const ztVector3D* v);
/* Returns the unsigned angle between a and b in degrees, 0 to 180. */
ZT_API double ztVectorAngulus(const ztVector3D* a, const ztVector3D* b);
/* Signed angle of v about the X axis in degrees, from +Y towards +Z; 0 if v lies on the axis. */
ZT_API double ztGetIAngulus(const ztVector3D* v);
/* Signed angle of v about the Y axis in degrees, from +Z towards +X; 0 if v lies on the axis. */
ZT_API double ztGetJAngulus(const ztVector3D* v);
/* Signed angle of v about the Z axis in degrees, from +X towards +Y; 0 if v lies on the axis. */
ZT_API double ztGetKAngulus(const ztVector3D* v);

ZT_EXTERN_C_END

#endif /* ORVEX_H */
