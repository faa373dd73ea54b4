/* Orvex public section: images, image filters and textures (included by Orvex.h). */
#ifndef ORVEX_SECTION_IMAGE_H
#define ORVEX_SECTION_IMAGE_H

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
/* Loads a stream's image into a record (replacing its pixels, sized by its load flags); 1,
 * -100 for a null argument, or -30 (the record is unchanged). */
ZT_API int ztLoadImage(ztStreamD* stream, ztImageD* image);
/* ztLoadImage from a file. */
ZT_API int ztLoadImageFile(const char* fileName, ztImageD* image);
/* Saves an image to a file in the format of its extension (PNG without one); options may be
 * null. 1, -100 for a null name or image, or -32. */
ZT_API int ztSaveImageFile(const char* fileName, ztImageD* image,
                           const ztSaveImageOptionsD* options);
/* 1 when the image's format has alpha (70, 65, 40, 50), else 0 (also for null). */
ZT_API int ztImageGotAlpha(const ztImageD* image);
/* Adds one to the change counter: a texture showing the image uploads it again. */
ZT_API void ztNotifyImageChanged(ztImageD* image);
/* Sets the pixel at (x, y) (row 0 at the bottom) to a colour (4 bytes); 0, or a negative
 * code for a null argument or a pixel outside the image. */
ZT_API int ztSetPixelImage(ztImageD* image, int x, int y, const uint8_t* color);
/* Writes the colour of pixel (x, y) as r, g, b, a into color (0, 0, 0, 0 for a pixel outside
 * the image); returns color. */
ZT_API uint8_t* ztGetPixelImage(ztImageD* image, int x, int y, uint8_t* color);
/* Draws a line width pixels wide (colour null: opaque black), clipped; 0, or a negative code. */
ZT_API int ztDrawLineImage(ztImageD* image, int x0, int y0, int x1, int y1, int width,
                           const uint8_t* color);
/* Draws a rectangle (x, y: lower-left corner) with a line and a fill colour (either null:
 * none), clipped; 0, or a negative code. */
ZT_API int ztDrawRectangleImage(ztImageD* image, int x, int y, int width, int height,
                                int lineWidth, const uint8_t* lineColor, const uint8_t* fillColor);
/* Draws a circle about (x, y) with a line and a fill colour (either null: none), clipped; 0,
 * or a negative code. */
ZT_API int ztDrawCircleImage(ztImageD* image, int x, int y, int radius, int lineWidth,
                             const uint8_t* lineColor, const uint8_t* fillColor);
/* Draws text with its box's lower-left corner at (x, y) (font null: "Arial"; colour null:
 * opaque white), then adds notify to the change counter. */
ZT_API void ztDrawTextImage(ztImageD* image, int x, int y, const char* text, const char* fontName,
                            int fontSize, int orientation, int italic, int bold, int strikeOut,
                            int underline, int antialias, uint8_t notify, const uint8_t* color);
/* Mirrors an image left to right; 1, or -100 for an image without pixels. */
ZT_API int ztXMirrorImage(ztImageD* image);
/* Mirrors an image top to bottom; 1, or -100 for an image without pixels. */
ZT_API int ztYMirrorImage(ztImageD* image);
/* Resizes an image with the filter of a mode (ZT_IMAGE_SCALE_...); 1, -100 or -120. */
ZT_API int ztScaleImage(ztImageD* image, int width, int height, int mode);
/* Converts an image to another pixel format; 1, -100 (no pixels or no such conversion) or -120. */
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
 * 1, or -100. */
ZT_API int ztRgbToGrayInAlphaXt(ztImageD* source, ztImageD* destination,
                                const ztRGBToGrayScaleParamsD* params);
/* As ztRgbToGrayInAlphaXt through the pixel operations, for images of any format; 1, or -100. */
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
/* Empties a multitexture block (count and all 32 slots); 0, or -100 for null. */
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

#endif
