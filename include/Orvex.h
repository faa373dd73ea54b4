/*
 * Orvex.h - the public interface of libOrvex, a small 3D rendering engine over OpenGL.
 *
 * One header for C11 and C++ hosts. It holds the named constants (type codes, error codes,
 * flag bits, model kinds), the records that cross the boundary with their fields in their
 * published order and widths, and the exported functions with C linkage. The rendering
 * context class sits in its own section at the end, for C++ hosts only.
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

/* ==== Export and linkage ================================================================== */

#if defined(ORVEX_BUILDING_LIBRARY)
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

/* ==== Result and error codes ============================================================== */

#define ZT_OK 1                          /* success */
#define ZT_WARN_IN_DATABASE 100          /* record already in a resource database; nothing done */
#define ZT_WARN_NOT_ADDED 101            /* node created, but its type has no resource list */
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

/* ==== Type codes ========================================================================== */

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

/* ==== Model kinds ========================================================================= */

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

/* ==== Record names ======================================================================== */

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

/* ==== Memory, errors and utilities ======================================================== */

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
/* Fills t from the current UTC time and computes its time value; -100 for null. */
ZT_API int ztGetSystemTime(ztSystemTimeD* t);
/* Next pseudo-random number in 0.0 .. 1.0 inclusive. */
ZT_API float _zt_Rand(void);
/* Synchronisation stub: returns a null handle. The library takes no locks. */
ZT_API void* ztLock(void);
/* Synchronisation stub: the same function as ztLock; returns a null handle. */
ZT_API void* ztCreateSemaphore(void);
/* Synchronisation stub: does nothing. */
ZT_API void ztUnlock(void);
/* Synchronisation stub: returns -1000 (not implemented). */
ZT_API int ztFreeSemaphore(void* handle);

/* ==== Object model ======================================================================== */

/* Parameter record of ztNewXt, ztInitXt and ztDeleteXt. */
struct ztMemParamsD {
  int count;          /* number of records in the array (default 1) */
  int initialise;     /* ztNewXt: run the type's initialiser on the new array (default 1) */
  int release;        /* ztDeleteXt: free the record (non-zero) or re-initialise it in place (default 1) */
  void* record;       /* ztNewXt: out, the new array; ztInitXt/ztDeleteXt: in, the array */
  int status;         /* out: 1 on success, else an error code */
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

ZT_EXTERN_C_END

/* ==== Subsystem sections ================================================================== */

#include "Orvex/math.h"
#include "Orvex/stream.h"
#include "Orvex/render.h"
#include "Orvex/view.h"
#include "Orvex/scene.h"
#include "Orvex/image.h"
#include "Orvex/geometry.h"
#include "Orvex/effects.h"
#include "Orvex/anim.h"
#include "Orvex/overlay.h"
#include "Orvex/platform.h"
#include "Orvex/engine.h"

#endif /* ORVEX_H */
