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

ZT_EXTERN_C_END

#endif
