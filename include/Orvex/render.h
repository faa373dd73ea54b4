/* Orvex public section: render state records (included by Orvex.h). */
#ifndef ORVEX_SECTION_RENDER_H
#define ORVEX_SECTION_RENDER_H

ZT_EXTERN_C_BEGIN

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

/* Appends a pass to a material's pass list; -100 for null or a pass already in the list. */
ZT_API int ztAddOsr(ztOsrListD* head, ztOsrD* pass);
/* Removes a pass from the list and frees it; -100 for null, an empty list or a foreign pass. */
ZT_API int ztSubOsr(ztOsrListD* head, ztOsrD* pass);

/* ==== Render state ======================================================================== */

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

/* ==== Frame rendering ===================================================================== */

#define ZT_RENDER_AS_BOX 0x8000u                /* render flag: draw models as their bounding boxes */
#define ZT_RENDER_AS_TEXTURED_BOX 0x10000u      /* render flag: draw models as boxes (textured box pass) */
#define ZT_RENDER_BLENDED_PASS 0x10000000u      /* render flag set by ztRender: the blended pass */
#define ZT_RENDER_OPAQUE_PASS 0x20000000u       /* render flag set by ztRender: the opaque pass */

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

#endif
