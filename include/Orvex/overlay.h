/* Orvex public section: 2D overlay records: sprites, quad sprites, fonts, 2D nodes (included by Orvex.h). */
#ifndef ORVEX_SECTION_OVERLAY_H
#define ORVEX_SECTION_OVERLAY_H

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
  int result;                 /* out: 1, or -120 or -100 on failure */
} ztSpriteParamsD;

/* Sprite list head embedded in a 2D node. */
typedef struct ztSpriteListD {
  int count;                  /* number of sprites */
  ztSpriteD* first;           /* first sprite */
  ztSpriteD* last;            /* last sprite */
} ztSpriteListD;

/* Fills the sprite creation parameters with their defaults; null does nothing. */
ZT_API void ztInitSpriteParams(ztSpriteParamsD* params);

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

ZT_EXTERN_C_END

#endif
