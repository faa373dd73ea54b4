/* Orvex public section: OpenGL platform - window handles, card capabilities, entry-point
 * tables, the default OpenGL state, card information and the rendering context class
 * (included by Orvex.h). */
#ifndef ORVEX_SECTION_PLATFORM_H
#define ORVEX_SECTION_PLATFORM_H

ZT_EXTERN_C_BEGIN

/* ---- Window-system handles -------------------------------------------------------------- */

/* A window the library draws into: an offscreen buffer or a host's X11 window. */
typedef struct ztWindowD* HWND;
/* A window's device context: where a pixel format is set and a context made current. */
typedef struct ztDeviceContextD* HDC;
/* An OpenGL rendering context. */
typedef struct ztGLContextD* HGLRC;
/* A logical palette of a palette-based pixel format (none of this platform's formats needs one). */
typedef struct ztPaletteD* HPALETTE;

/* Description of a pixel format: the request given to the format choice, then the chosen one. */
typedef struct PIXELFORMATDESCRIPTOR {
  uint16_t size;            /* bytes of this record */
  uint16_t version;         /* 1 */
  uint32_t flags;           /* draw to window 0x4, support OpenGL 0x20, double buffer 0x1, ... */
  uint8_t pixelType;        /* 0 RGBA, 1 colour index */
  uint8_t colorBits;        /* red + green + blue + alpha bits */
  uint8_t redBits;          /* red bits */
  uint8_t redShift;         /* shift of red in a pixel */
  uint8_t greenBits;        /* green bits */
  uint8_t greenShift;       /* shift of green in a pixel */
  uint8_t blueBits;         /* blue bits */
  uint8_t blueShift;        /* shift of blue in a pixel */
  uint8_t alphaBits;        /* alpha bits */
  uint8_t alphaShift;       /* shift of alpha in a pixel */
  uint8_t accumBits;        /* accumulation-buffer bits */
  uint8_t depthBits;        /* depth-buffer bits */
  uint8_t stencilBits;      /* stencil-buffer bits */
  uint8_t reserved;         /* overlay (low nibble) and underlay (high nibble) plane counts */
} PIXELFORMATDESCRIPTOR;

/* Settings of the display that shows a window. */
typedef struct DEVMODE {
  uint16_t size;            /* bytes of this record */
  uint16_t driverExtra;     /* 0 */
  uint32_t fields;          /* which of the fields below are meant (ZT_DM_...) */
  uint32_t bitsPerPixel;    /* bits per pixel */
  uint32_t width;           /* width in pixels */
  uint32_t height;          /* height in pixels */
  uint32_t frequency;       /* refresh rate in hertz; 0 when the display does not say */
} DEVMODE;

#define ZT_DM_BITSPERPEL 0x00040000u        /* DEVMODE.fields: bitsPerPixel is meant */
#define ZT_DM_PELSWIDTH 0x00080000u         /* DEVMODE.fields: width is meant */
#define ZT_DM_PELSHEIGHT 0x00100000u        /* DEVMODE.fields: height is meant */
#define ZT_DM_DISPLAYFREQUENCY 0x00400000u  /* DEVMODE.fields: frequency is meant */

/* Creates an offscreen window of width x height pixels (an EGL pbuffer, no display server
 * needed); null when a size is below 1 or EGL cannot give one. */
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

/* Client-array, colour-table and depth-mask entry points, fetched at run time; never null. */
typedef struct ztVertexArrayProcsD {
  void (*glEnableClientState)(unsigned int array); /* fall-back: the OpenGL 1.1 function */
  void (*glDisableClientState)(unsigned int array); /* fall-back: the OpenGL 1.1 function */
  /* fall-back: the OpenGL 1.1 function */
  void (*glVertexPointer)(int size, unsigned int type, int stride, const void* pointer);
  /* fall-back: the OpenGL 1.1 function */
  void (*glNormalPointer)(unsigned int type, int stride, const void* pointer);
  /* fall-back: the OpenGL 1.1 function */
  void (*glColorPointer)(int size, unsigned int type, int stride, const void* pointer);
  /* fall-back: the OpenGL 1.1 function */
  void (*glIndexPointer)(unsigned int type, int stride, const void* pointer);
  /* fall-back: the OpenGL 1.1 function */
  void (*glTexCoordPointer)(int size, unsigned int type, int stride, const void* pointer);
  /* fall-back: the OpenGL 1.1 function */
  void (*glEdgeFlagPointer)(int stride, const void* pointer);
  void (*glGetPointerv)(unsigned int pname, void** params); /* fall-back: the OpenGL 1.1 function */
  void (*glArrayElement)(int i); /* fall-back: the OpenGL 1.1 function */
  /* fall-back: the OpenGL 1.1 function */
  void (*glDrawArrays)(unsigned int mode, int first, int count);
  /* fall-back: the OpenGL 1.1 function */
  void (*glDrawElements)(unsigned int mode, int count, unsigned int type, const void* indices);
  /* fall-back: the OpenGL 1.1 function */
  void (*glInterleavedArrays)(unsigned int format, int stride, const void* pointer);
  /* fall-back: no-op */
  void (*glColorTable)(unsigned int target, unsigned int internalFormat, int width,
      unsigned int format, unsigned int type, const void* table);
  /* fall-back: no-op */
  void (*glColorTableParameterfv)(unsigned int target, unsigned int pname, const float* params);
  /* fall-back: no-op */
  void (*glColorTableParameteriv)(unsigned int target, unsigned int pname, const int* params);
  void (*glDepthMask)(unsigned char flag); /* fall-back: the OpenGL 1.1 function */
} ztVertexArrayProcsD;

/* Extension entry points fetched at run time; a missing one is replaced by its fall-back. */
typedef struct ztExtensionProcsD {
  void (*glBlendEquation)(unsigned int mode); /* fall-back: glBlendEquationEXT, else no-op */
  /* fall-back: glBlendColorEXT, else no-op */
  void (*glBlendColor)(float red, float green, float blue, float alpha);
  void (*glPolygonOffsetEXT)(float factor, float bias); /* fall-back: no-op */
  /* fall-back: no-op */
  void (*glVertexPointerEXT)(int size, unsigned int type, int stride, int count,
      const void* pointer);
  /* fall-back: no-op */
  void (*glNormalPointerEXT)(unsigned int type, int stride, int count, const void* pointer);
  /* fall-back: no-op */
  void (*glColorPointerEXT)(int size, unsigned int type, int stride, int count,
      const void* pointer);
  /* fall-back: no-op */
  void (*glIndexPointerEXT)(unsigned int type, int stride, int count, const void* pointer);
  /* fall-back: no-op */
  void (*glTexCoordPointerEXT)(int size, unsigned int type, int stride, int count,
      const void* pointer);
  /* fall-back: no-op */
  void (*glEdgeFlagPointerEXT)(int stride, int count, const unsigned char* pointer);
  void (*glGetPointervEXT)(unsigned int pname, void** params); /* fall-back: no-op */
  void (*glArrayElementEXT)(int i); /* fall-back: no-op */
  void (*glDrawArraysEXT)(unsigned int mode, int first, int count); /* fall-back: no-op */
  /* fall-back: the OpenGL 1.1 texture-object function */
  void (*glGenTexturesEXT)(int n, unsigned int* textures);
  /* fall-back: the OpenGL 1.1 texture-object function */
  void (*glDeleteTexturesEXT)(int n, const unsigned int* textures);
  /* fall-back: the OpenGL 1.1 texture-object function */
  void (*glBindTextureEXT)(unsigned int target, unsigned int texture);
  /* fall-back: the OpenGL 1.1 texture-object function */
  void (*glPrioritizeTexturesEXT)(int n, const unsigned int* textures, const float* priorities);
  /* fall-back: the OpenGL 1.1 texture-object function */
  unsigned char (*glAreTexturesResidentEXT)(int n, const unsigned int* textures,
      unsigned char* residences);
  /* fall-back: the OpenGL 1.1 texture-object function */
  unsigned char (*glIsTextureEXT)(unsigned int texture);
  /* fall-back: the OpenGL 1.1 function */
  void (*glTexSubImage2D)(unsigned int target, int level, int xOffset, int yOffset, int width,
      int height, unsigned int format, unsigned int type, const void* pixels);
  /* fall-back: no-op */
  void (*glTexImage3D)(unsigned int target, int level, int internalFormat, int width, int height,
      int depth, int border, unsigned int format, unsigned int type, const void* pixels);
  /* fall-back: no-op */
  void (*glTexSubImage3D)(unsigned int target, int level, int xOffset, int yOffset, int zOffset,
      int width, int height, int depth, unsigned int format, unsigned int type, const void* pixels);
  /* fall-back: no-op */
  void (*glCopyTexSubImage3D)(unsigned int target, int level, int xOffset, int yOffset, int zOffset,
      int x, int y, int width, int height);
  void (*glActiveTextureARB)(unsigned int texture); /* fall-back: no-op */
  void (*glClientActiveTextureARB)(unsigned int texture); /* fall-back: no-op */
  /* fall-back: glTexCoord2fv, ignoring the unit */
  void (*glMultiTexCoord2fvARB)(unsigned int target, const float* v);
  /* fall-back: glTexCoord2f, ignoring the unit */
  void (*glMultiTexCoord2fARB)(unsigned int target, float s, float t);
  void (*glPointParameterfARB)(unsigned int pname, float param); /* fall-back: no-op */
  void (*glPointParameterfvARB)(unsigned int pname, const float* params); /* fall-back: no-op */
  /* fall-back: no-op */
  void (*glConvolutionFilter2D)(unsigned int target, unsigned int internalFormat, int width,
      int height, unsigned int format, unsigned int type, const void* image);
  void (*glVertexWeightfEXT)(float weight); /* fall-back: no-op */
  void (*glVertexWeightfvEXT)(const float* weight); /* fall-back: no-op */
  /* fall-back: no-op */
  void (*glVertexWeightPointerEXT)(int size, unsigned int type, int stride, const void* pointer);
  /* fall-back: no-op */
  void (*glMapControlPointsNV)(unsigned int target, unsigned int index, unsigned int type,
      int uStride, int vStride, int uOrder, int vOrder, unsigned char packed, const void* points);
  /* fall-back: no-op */
  void (*glMapParameterivNV)(unsigned int target, unsigned int pname, const int* params);
  /* fall-back: no-op */
  void (*glMapParameterfvNV)(unsigned int target, unsigned int pname, const float* params);
  /* fall-back: no-op */
  void (*glGetMapControlPointsNV)(unsigned int target, unsigned int index, unsigned int type,
      int uStride, int vStride, unsigned char packed, void* points);
  /* fall-back: no-op */
  void (*glGetMapParameterivNV)(unsigned int target, unsigned int pname, int* params);
  /* fall-back: no-op */
  void (*glGetMapParameterfvNV)(unsigned int target, unsigned int pname, float* params);
  /* fall-back: no-op */
  void (*glGetMapAttribParameterivNV)(unsigned int target, unsigned int index, unsigned int pname,
      int* params);
  /* fall-back: no-op */
  void (*glGetMapAttribParameterfvNV)(unsigned int target, unsigned int index, unsigned int pname,
      float* params);
  void (*glEvalMapsNV)(unsigned int target, unsigned int mode); /* fall-back: no-op */
  void (*glCombinerParameterfvNV)(unsigned int pname, const float* params); /* fall-back: no-op */
  void (*glCombinerParameterfNV)(unsigned int pname, float param); /* fall-back: no-op */
  void (*glCombinerParameterivNV)(unsigned int pname, const int* params); /* fall-back: no-op */
  void (*glCombinerParameteriNV)(unsigned int pname, int param); /* fall-back: no-op */
  /* fall-back: no-op */
  void (*glCombinerInputNV)(unsigned int stage, unsigned int portion, unsigned int variable,
      unsigned int input, unsigned int mapping, unsigned int componentUsage);
  /* fall-back: no-op */
  void (*glCombinerOutputNV)(unsigned int stage, unsigned int portion, unsigned int abOutput,
      unsigned int cdOutput, unsigned int sumOutput, unsigned int scale, unsigned int bias,
      unsigned char abDotProduct, unsigned char cdDotProduct, unsigned char muxSum);
  /* fall-back: no-op */
  void (*glFinalCombinerInputNV)(unsigned int variable, unsigned int input, unsigned int mapping,
      unsigned int componentUsage);
  /* fall-back: no-op */
  void (*glGetCombinerInputParameterfvNV)(unsigned int stage, unsigned int portion,
      unsigned int variable, unsigned int pname, float* params);
  /* fall-back: no-op */
  void (*glGetCombinerInputParameterivNV)(unsigned int stage, unsigned int portion,
      unsigned int variable, unsigned int pname, int* params);
  /* fall-back: no-op */
  void (*glGetCombinerOutputParameterfvNV)(unsigned int stage, unsigned int portion,
      unsigned int pname, float* params);
  /* fall-back: no-op */
  void (*glGetCombinerOutputParameterivNV)(unsigned int stage, unsigned int portion,
      unsigned int pname, int* params);
  /* fall-back: no-op */
  void (*glGetFinalCombinerInputParameterfvNV)(unsigned int variable, unsigned int pname,
      float* params);
  /* fall-back: no-op */
  void (*glGetFinalCombinerInputParameterivNV)(unsigned int variable, unsigned int pname,
      int* params);
  void (*glSecondaryColor3fv)(const float* v); /* fall-back: no-op */
  /* fall-back: no-op returning false */
  unsigned char (*glAreProgramsResidentNV)(int n, const unsigned int* programs,
      unsigned char* residences);
  void (*glBindProgramNV)(unsigned int target, unsigned int id); /* fall-back: no-op */
  void (*glDeleteProgramsNV)(int n, const unsigned int* programs); /* fall-back: no-op */
  /* fall-back: no-op */
  void (*glExecuteProgramNV)(unsigned int target, unsigned int id, const float* params);
  void (*glGenProgramsNV)(int n, unsigned int* programs); /* fall-back: no-op */
  /* fall-back: no-op */
  void (*glGetProgramParameterdvNV)(unsigned int target, unsigned int index, unsigned int pname,
      double* params);
  /* fall-back: no-op */
  void (*glGetProgramParameterfvNV)(unsigned int target, unsigned int index, unsigned int pname,
      float* params);
  void (*glGetProgramivNV)(unsigned int id, unsigned int pname, int* params); /* fall-back: no-op */
  /* fall-back: no-op */
  void (*glGetProgramStringNV)(unsigned int id, unsigned int pname, unsigned char* program);
  /* fall-back: no-op */
  void (*glGetTrackMatrixivNV)(unsigned int target, unsigned int address, unsigned int pname,
      int* params);
  /* fall-back: no-op */
  void (*glGetVertexAttribdvNV)(unsigned int index, unsigned int pname, double* params);
  /* fall-back: no-op */
  void (*glGetVertexAttribfvNV)(unsigned int index, unsigned int pname, float* params);
  /* fall-back: no-op */
  void (*glGetVertexAttribivNV)(unsigned int index, unsigned int pname, int* params);
  /* fall-back: no-op */
  void (*glGetVertexAttribPointervNV)(unsigned int index, unsigned int pname, void** pointer);
  unsigned char (*glIsProgramNV)(unsigned int id); /* fall-back: no-op returning false */
  /* fall-back: no-op */
  void (*glLoadProgramNV)(unsigned int target, unsigned int id, int length,
      const unsigned char* program);
  /* fall-back: no-op */
  void (*glProgramParameter4dNV)(unsigned int target, unsigned int index, double x, double y,
      double z, double w);
  /* fall-back: no-op */
  void (*glProgramParameter4dvNV)(unsigned int target, unsigned int index, const double* v);
  /* fall-back: no-op */
  void (*glProgramParameter4fNV)(unsigned int target, unsigned int index, float x, float y, float z,
      float w);
  /* fall-back: no-op */
  void (*glProgramParameter4fvNV)(unsigned int target, unsigned int index, const float* v);
  /* fall-back: no-op */
  void (*glProgramParameters4dvNV)(unsigned int target, unsigned int index, int count,
      const double* v);
  /* fall-back: no-op */
  void (*glProgramParameters4fvNV)(unsigned int target, unsigned int index, int count,
      const float* v);
  void (*glRequestResidentProgramsNV)(int n, const unsigned int* programs); /* fall-back: no-op */
  /* fall-back: no-op */
  void (*glTrackMatrixNV)(unsigned int target, unsigned int address, unsigned int matrix,
      unsigned int transform);
  /* fall-back: no-op */
  void (*glVertexAttribPointerNV)(unsigned int index, int size, unsigned int type, int stride,
      const void* pointer);
  void (*glVertexAttrib1dNV)(unsigned int index, double x); /* fall-back: no-op */
  void (*glVertexAttrib1dvNV)(unsigned int index, const double* v); /* fall-back: no-op */
  void (*glVertexAttrib1fNV)(unsigned int index, float x); /* fall-back: no-op */
  void (*glVertexAttrib1fvNV)(unsigned int index, const float* v); /* fall-back: no-op */
  void (*glVertexAttrib1sNV)(unsigned int index, short x); /* fall-back: no-op */
  void (*glVertexAttrib1svNV)(unsigned int index, const short* v); /* fall-back: no-op */
  void (*glVertexAttrib2dNV)(unsigned int index, double x, double y); /* fall-back: no-op */
  void (*glVertexAttrib2dvNV)(unsigned int index, const double* v); /* fall-back: no-op */
  void (*glVertexAttrib2fNV)(unsigned int index, float x, float y); /* fall-back: no-op */
  void (*glVertexAttrib2fvNV)(unsigned int index, const float* v); /* fall-back: no-op */
  void (*glVertexAttrib2sNV)(unsigned int index, short x, short y); /* fall-back: no-op */
  void (*glVertexAttrib2svNV)(unsigned int index, const short* v); /* fall-back: no-op */
  /* fall-back: no-op */
  void (*glVertexAttrib3dNV)(unsigned int index, double x, double y, double z);
  void (*glVertexAttrib3dvNV)(unsigned int index, const double* v); /* fall-back: no-op */
  void (*glVertexAttrib3fNV)(unsigned int index, float x, float y, float z); /* fall-back: no-op */
  void (*glVertexAttrib3fvNV)(unsigned int index, const float* v); /* fall-back: no-op */
  void (*glVertexAttrib3sNV)(unsigned int index, short x, short y, short z); /* fall-back: no-op */
  void (*glVertexAttrib3svNV)(unsigned int index, const short* v); /* fall-back: no-op */
  /* fall-back: no-op */
  void (*glVertexAttrib4dNV)(unsigned int index, double x, double y, double z, double w);
  void (*glVertexAttrib4dvNV)(unsigned int index, const double* v); /* fall-back: no-op */
  /* fall-back: no-op */
  void (*glVertexAttrib4fNV)(unsigned int index, float x, float y, float z, float w);
  void (*glVertexAttrib4fvNV)(unsigned int index, const float* v); /* fall-back: no-op */
  /* fall-back: no-op */
  void (*glVertexAttrib4sNV)(unsigned int index, short x, short y, short z, short w);
  void (*glVertexAttrib4svNV)(unsigned int index, const short* v); /* fall-back: no-op */
  /* fall-back: no-op */
  void (*glVertexAttrib4ubNV)(unsigned int index, unsigned char x, unsigned char y, unsigned char z,
      unsigned char w);
  void (*glVertexAttrib4ubvNV)(unsigned int index, const unsigned char* v); /* fall-back: no-op */
  /* fall-back: no-op */
  void (*glVertexAttribs1dvNV)(unsigned int index, int count, const double* v);
  /* fall-back: no-op */
  void (*glVertexAttribs1fvNV)(unsigned int index, int count, const float* v);
  /* fall-back: no-op */
  void (*glVertexAttribs1svNV)(unsigned int index, int count, const short* v);
  /* fall-back: no-op */
  void (*glVertexAttribs2dvNV)(unsigned int index, int count, const double* v);
  /* fall-back: no-op */
  void (*glVertexAttribs2fvNV)(unsigned int index, int count, const float* v);
  /* fall-back: no-op */
  void (*glVertexAttribs2svNV)(unsigned int index, int count, const short* v);
  /* fall-back: no-op */
  void (*glVertexAttribs3dvNV)(unsigned int index, int count, const double* v);
  /* fall-back: no-op */
  void (*glVertexAttribs3fvNV)(unsigned int index, int count, const float* v);
  /* fall-back: no-op */
  void (*glVertexAttribs3svNV)(unsigned int index, int count, const short* v);
  /* fall-back: no-op */
  void (*glVertexAttribs4dvNV)(unsigned int index, int count, const double* v);
  /* fall-back: no-op */
  void (*glVertexAttribs4fvNV)(unsigned int index, int count, const float* v);
  /* fall-back: no-op */
  void (*glVertexAttribs4svNV)(unsigned int index, int count, const short* v);
  /* fall-back: no-op */
  void (*glVertexAttribs4ubvNV)(unsigned int index, int count, const unsigned char* v);
  void (*glGenBuffersARB)(int n, unsigned int* buffers); /* fall-back: no-op */
  void (*glBindBufferARB)(unsigned int target, unsigned int buffer); /* fall-back: no-op */
  /* fall-back: no-op */
  void (*glBufferDataARB)(unsigned int target, ptrdiff_t size, const void* data,
      unsigned int usage);
  void (*glDeleteBuffersARB)(int n, const unsigned int* buffers); /* fall-back: no-op */
} ztExtensionProcsD;

/* Swap-hint and window-system extension-string entry points. */
typedef struct ztSwapProcsD {
  void (*glAddSwapHintRectWIN)(int x, int y, int width, int height); /* fall-back: no-op */
  const char* (*wglGetExtensionsStringARB)(HDC hdc); /* fall-back: returns null */
} ztSwapProcsD;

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
/* Releases a card information record and its texts: 1, or -100 for null. */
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

ZT_EXTERN_C_END

#ifdef __cplusplus

/* ---- The rendering context class -------------------------------------------------------- */

/* Owns an OpenGL rendering context on a window and the controller made with it. No virtual
 * operations. A copy shares the handles of the original; only the object that made them
 * releases them when it is destroyed or assigned to. */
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
  /* Sets a pixel format on the window, creates the context and the controller: 1000 or 1001,
   * or -1, -3, -4, -8, -9, -10, -11, -12, -13, -14. */
  int CreateContext(HWND window, ztCreateGLContextParamsD* params);
  /* Creates a context on window sharing lists and textures with other's: 1, -10 or -16
   * (-100 for a null other). */
  int CreateSharedContext(CZentraOgl* other, HWND window);
  /* Makes the object's controller current (unless shared) and its context current. */
  void MakeCurrent();
  /* Makes no context current when the object's is, then deletes the object's context. */
  void ReleaseContext();
  /* Shows what was drawn (the argument is not used). */
  void SwapBuffer(int unused);
  /* Takes a new window size (an offscreen window is resized to it). */
  void ResizeContext(int width, int height);
  /* Switches the display to the parameters' full-screen mode: 1, or -2. */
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
  /* The result of the last successful CreateContext (1000 or 1001), 0 before. */
  int GetOGLHardwareFlags();
  /* The object's controller. */
  ztZentraControlerD* GetCurrentControler();
  /* Makes a system font from an image file: its index, or -120. */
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
  HDC deviceContext;                      /* where the pixel format is set and the context made current */
  HDC firstDeviceContext;                 /* the device context taken first by CreateContext; kept only */
  PIXELFORMATDESCRIPTOR pixelFormat;      /* the requested, then the chosen format's description */
  int pixelFormatIndex;                   /* the chosen format */
  int shared;                             /* 1 when made by CreateSharedContext (no controller of its own) */
  HGLRC renderingContext;                 /* the OpenGL context */
  HPALETTE palette;                       /* logical palette of a palette-based format, else null */
  int width;                              /* window width in pixels */
  int height;                             /* window height in pixels */
  DEVMODE savedDisplayMode;               /* display settings in force when CreateContext ran */
  int displayModeChanged;                 /* 1 after a successful ChangeDevMode */
  ztCreateGLContextParamsD params;        /* parameters of the last CreateContext (and SetDevMode) */
  ztZentraControlerD* controller;         /* the controller made by CreateContext */

 private:
  /* Releases what this object made (controller unless shared, context, palette, fonts). */
  void ReleaseOwned();
};

#endif /* __cplusplus */

#endif
