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

ZT_EXTERN_C_END

#endif
