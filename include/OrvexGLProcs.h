/*
 * OrvexGLProcs.h - the OpenGL entry-point tables of libOrvex's controller.
 *
 * The controller (ztZentraControlerD) holds one of each: the client-array functions, the
 * extension functions and the swap-hint and extension-string functions, fetched at run time
 * when a rendering context is created. A missing entry point is replaced by the fall-back its
 * field names, so no field is ever null. Orvex.h includes this header; hosts include Orvex.h.
 */
#ifndef ORVEX_GL_PROCS_H
#define ORVEX_GL_PROCS_H

#ifndef ORVEX_H
#error "OrvexGLProcs.h is part of Orvex.h: include Orvex.h"
#endif

/* The calling convention of OpenGL's entry points: __stdcall on 32-bit Windows. */
#if defined(_WIN32)
#define ZT_GLAPI __stdcall
#else
#define ZT_GLAPI
#endif

/* Client-array, colour-table and depth-mask entry points, fetched at run time; never null. */
typedef struct ztVertexArrayProcsD {
  void (ZT_GLAPI *glEnableClientState)(unsigned int array); /* fall-back: the OpenGL 1.1 function */
  void (ZT_GLAPI *glDisableClientState)(unsigned int array); /* fall-back: the OpenGL 1.1 function */
  /* fall-back: the OpenGL 1.1 function */
  void (ZT_GLAPI *glVertexPointer)(int size, unsigned int type, int stride, const void* pointer);
  /* fall-back: the OpenGL 1.1 function */
  void (ZT_GLAPI *glNormalPointer)(unsigned int type, int stride, const void* pointer);
  /* fall-back: the OpenGL 1.1 function */
  void (ZT_GLAPI *glColorPointer)(int size, unsigned int type, int stride, const void* pointer);
  /* fall-back: the OpenGL 1.1 function */
  void (ZT_GLAPI *glIndexPointer)(unsigned int type, int stride, const void* pointer);
  /* fall-back: the OpenGL 1.1 function */
  void (ZT_GLAPI *glTexCoordPointer)(int size, unsigned int type, int stride, const void* pointer);
  /* fall-back: the OpenGL 1.1 function */
  void (ZT_GLAPI *glEdgeFlagPointer)(int stride, const void* pointer);
  void (ZT_GLAPI *glGetPointerv)(unsigned int pname, void** params); /* fall-back: the OpenGL 1.1 function */
  void (ZT_GLAPI *glArrayElement)(int i); /* fall-back: the OpenGL 1.1 function */
  /* fall-back: the OpenGL 1.1 function */
  void (ZT_GLAPI *glDrawArrays)(unsigned int mode, int first, int count);
  /* fall-back: the OpenGL 1.1 function */
  void (ZT_GLAPI *glDrawElements)(unsigned int mode, int count, unsigned int type, const void* indices);
  /* fall-back: the OpenGL 1.1 function */
  void (ZT_GLAPI *glInterleavedArrays)(unsigned int format, int stride, const void* pointer);
  /* fall-back: no-op */
  void (ZT_GLAPI *glColorTable)(unsigned int target, unsigned int internalFormat, int width,
      unsigned int format, unsigned int type, const void* table);
  /* fall-back: no-op */
  void (ZT_GLAPI *glColorTableParameterfv)(unsigned int target, unsigned int pname, const float* params);
  /* fall-back: no-op */
  void (ZT_GLAPI *glColorTableParameteriv)(unsigned int target, unsigned int pname, const int* params);
  void (ZT_GLAPI *glDepthMask)(unsigned char flag); /* fall-back: the OpenGL 1.1 function */
} ztVertexArrayProcsD;

/* Extension entry points fetched at run time; a missing one is replaced by its fall-back. */
typedef struct ztExtensionProcsD {
  void (ZT_GLAPI *glBlendEquation)(unsigned int mode); /* fall-back: glBlendEquationEXT, else no-op */
  /* fall-back: glBlendColorEXT, else no-op */
  void (ZT_GLAPI *glBlendColor)(float red, float green, float blue, float alpha);
  void (ZT_GLAPI *glPolygonOffsetEXT)(float factor, float bias); /* fall-back: no-op */
  /* fall-back: no-op */
  void (ZT_GLAPI *glVertexPointerEXT)(int size, unsigned int type, int stride, int count,
      const void* pointer);
  /* fall-back: no-op */
  void (ZT_GLAPI *glNormalPointerEXT)(unsigned int type, int stride, int count, const void* pointer);
  /* fall-back: no-op */
  void (ZT_GLAPI *glColorPointerEXT)(int size, unsigned int type, int stride, int count,
      const void* pointer);
  /* fall-back: no-op */
  void (ZT_GLAPI *glIndexPointerEXT)(unsigned int type, int stride, int count, const void* pointer);
  /* fall-back: no-op */
  void (ZT_GLAPI *glTexCoordPointerEXT)(int size, unsigned int type, int stride, int count,
      const void* pointer);
  /* fall-back: no-op */
  void (ZT_GLAPI *glEdgeFlagPointerEXT)(int stride, int count, const unsigned char* pointer);
  void (ZT_GLAPI *glGetPointervEXT)(unsigned int pname, void** params); /* fall-back: no-op */
  void (ZT_GLAPI *glArrayElementEXT)(int i); /* fall-back: no-op */
  void (ZT_GLAPI *glDrawArraysEXT)(unsigned int mode, int first, int count); /* fall-back: no-op */
  /* fall-back: the OpenGL 1.1 texture-object function */
  void (ZT_GLAPI *glGenTexturesEXT)(int n, unsigned int* textures);
  /* fall-back: the OpenGL 1.1 texture-object function */
  void (ZT_GLAPI *glDeleteTexturesEXT)(int n, const unsigned int* textures);
  /* fall-back: the OpenGL 1.1 texture-object function */
  void (ZT_GLAPI *glBindTextureEXT)(unsigned int target, unsigned int texture);
  /* fall-back: the OpenGL 1.1 texture-object function */
  void (ZT_GLAPI *glPrioritizeTexturesEXT)(int n, const unsigned int* textures, const float* priorities);
  /* fall-back: the OpenGL 1.1 texture-object function */
  unsigned char (ZT_GLAPI *glAreTexturesResidentEXT)(int n, const unsigned int* textures,
      unsigned char* residences);
  /* fall-back: the OpenGL 1.1 texture-object function */
  unsigned char (ZT_GLAPI *glIsTextureEXT)(unsigned int texture);
  /* fall-back: the OpenGL 1.1 function */
  void (ZT_GLAPI *glTexSubImage2D)(unsigned int target, int level, int xOffset, int yOffset, int width,
      int height, unsigned int format, unsigned int type, const void* pixels);
  /* fall-back: no-op */
  void (ZT_GLAPI *glTexImage3D)(unsigned int target, int level, int internalFormat, int width, int height,
      int depth, int border, unsigned int format, unsigned int type, const void* pixels);
  /* fall-back: no-op */
  void (ZT_GLAPI *glTexSubImage3D)(unsigned int target, int level, int xOffset, int yOffset, int zOffset,
      int width, int height, int depth, unsigned int format, unsigned int type, const void* pixels);
  /* fall-back: no-op */
  void (ZT_GLAPI *glCopyTexSubImage3D)(unsigned int target, int level, int xOffset, int yOffset, int zOffset,
      int x, int y, int width, int height);
  void (ZT_GLAPI *glActiveTextureARB)(unsigned int texture); /* fall-back: no-op */
  void (ZT_GLAPI *glClientActiveTextureARB)(unsigned int texture); /* fall-back: no-op */
  /* fall-back: glTexCoord2fv, ignoring the unit */
  void (ZT_GLAPI *glMultiTexCoord2fvARB)(unsigned int target, const float* v);
  /* fall-back: glTexCoord2f, ignoring the unit */
  void (ZT_GLAPI *glMultiTexCoord2fARB)(unsigned int target, float s, float t);
  void (ZT_GLAPI *glPointParameterfARB)(unsigned int pname, float param); /* fall-back: no-op */
  void (ZT_GLAPI *glPointParameterfvARB)(unsigned int pname, const float* params); /* fall-back: no-op */
  /* fall-back: no-op */
  void (ZT_GLAPI *glConvolutionFilter2D)(unsigned int target, unsigned int internalFormat, int width,
      int height, unsigned int format, unsigned int type, const void* image);
  void (ZT_GLAPI *glVertexWeightfEXT)(float weight); /* fall-back: no-op */
  void (ZT_GLAPI *glVertexWeightfvEXT)(const float* weight); /* fall-back: no-op */
  /* fall-back: no-op */
  void (ZT_GLAPI *glVertexWeightPointerEXT)(int size, unsigned int type, int stride, const void* pointer);
  /* fall-back: no-op */
  void (ZT_GLAPI *glMapControlPointsNV)(unsigned int target, unsigned int index, unsigned int type,
      int uStride, int vStride, int uOrder, int vOrder, unsigned char packed, const void* points);
  /* fall-back: no-op */
  void (ZT_GLAPI *glMapParameterivNV)(unsigned int target, unsigned int pname, const int* params);
  /* fall-back: no-op */
  void (ZT_GLAPI *glMapParameterfvNV)(unsigned int target, unsigned int pname, const float* params);
  /* fall-back: no-op */
  void (ZT_GLAPI *glGetMapControlPointsNV)(unsigned int target, unsigned int index, unsigned int type,
      int uStride, int vStride, unsigned char packed, void* points);
  /* fall-back: no-op */
  void (ZT_GLAPI *glGetMapParameterivNV)(unsigned int target, unsigned int pname, int* params);
  /* fall-back: no-op */
  void (ZT_GLAPI *glGetMapParameterfvNV)(unsigned int target, unsigned int pname, float* params);
  /* fall-back: no-op */
  void (ZT_GLAPI *glGetMapAttribParameterivNV)(unsigned int target, unsigned int index, unsigned int pname,
      int* params);
  /* fall-back: no-op */
  void (ZT_GLAPI *glGetMapAttribParameterfvNV)(unsigned int target, unsigned int index, unsigned int pname,
      float* params);
  void (ZT_GLAPI *glEvalMapsNV)(unsigned int target, unsigned int mode); /* fall-back: no-op */
  void (ZT_GLAPI *glCombinerParameterfvNV)(unsigned int pname, const float* params); /* fall-back: no-op */
  void (ZT_GLAPI *glCombinerParameterfNV)(unsigned int pname, float param); /* fall-back: no-op */
  void (ZT_GLAPI *glCombinerParameterivNV)(unsigned int pname, const int* params); /* fall-back: no-op */
  void (ZT_GLAPI *glCombinerParameteriNV)(unsigned int pname, int param); /* fall-back: no-op */
  /* fall-back: no-op */
  void (ZT_GLAPI *glCombinerInputNV)(unsigned int stage, unsigned int portion, unsigned int variable,
      unsigned int input, unsigned int mapping, unsigned int componentUsage);
  /* fall-back: no-op */
  void (ZT_GLAPI *glCombinerOutputNV)(unsigned int stage, unsigned int portion, unsigned int abOutput,
      unsigned int cdOutput, unsigned int sumOutput, unsigned int scale, unsigned int bias,
      unsigned char abDotProduct, unsigned char cdDotProduct, unsigned char muxSum);
  /* fall-back: no-op */
  void (ZT_GLAPI *glFinalCombinerInputNV)(unsigned int variable, unsigned int input, unsigned int mapping,
      unsigned int componentUsage);
  /* fall-back: no-op */
  void (ZT_GLAPI *glGetCombinerInputParameterfvNV)(unsigned int stage, unsigned int portion,
      unsigned int variable, unsigned int pname, float* params);
  /* fall-back: no-op */
  void (ZT_GLAPI *glGetCombinerInputParameterivNV)(unsigned int stage, unsigned int portion,
      unsigned int variable, unsigned int pname, int* params);
  /* fall-back: no-op */
  void (ZT_GLAPI *glGetCombinerOutputParameterfvNV)(unsigned int stage, unsigned int portion,
      unsigned int pname, float* params);
  /* fall-back: no-op */
  void (ZT_GLAPI *glGetCombinerOutputParameterivNV)(unsigned int stage, unsigned int portion,
      unsigned int pname, int* params);
  /* fall-back: no-op */
  void (ZT_GLAPI *glGetFinalCombinerInputParameterfvNV)(unsigned int variable, unsigned int pname,
      float* params);
  /* fall-back: no-op */
  void (ZT_GLAPI *glGetFinalCombinerInputParameterivNV)(unsigned int variable, unsigned int pname,
      int* params);
  void (ZT_GLAPI *glSecondaryColor3fv)(const float* v); /* fall-back: no-op */
  /* fall-back: no-op returning false */
  unsigned char (ZT_GLAPI *glAreProgramsResidentNV)(int n, const unsigned int* programs,
      unsigned char* residences);
  void (ZT_GLAPI *glBindProgramNV)(unsigned int target, unsigned int id); /* fall-back: no-op */
  void (ZT_GLAPI *glDeleteProgramsNV)(int n, const unsigned int* programs); /* fall-back: no-op */
  /* fall-back: no-op */
  void (ZT_GLAPI *glExecuteProgramNV)(unsigned int target, unsigned int id, const float* params);
  void (ZT_GLAPI *glGenProgramsNV)(int n, unsigned int* programs); /* fall-back: no-op */
  /* fall-back: no-op */
  void (ZT_GLAPI *glGetProgramParameterdvNV)(unsigned int target, unsigned int index, unsigned int pname,
      double* params);
  /* fall-back: no-op */
  void (ZT_GLAPI *glGetProgramParameterfvNV)(unsigned int target, unsigned int index, unsigned int pname,
      float* params);
  void (ZT_GLAPI *glGetProgramivNV)(unsigned int id, unsigned int pname, int* params); /* fall-back: no-op */
  /* fall-back: no-op */
  void (ZT_GLAPI *glGetProgramStringNV)(unsigned int id, unsigned int pname, unsigned char* program);
  /* fall-back: no-op */
  void (ZT_GLAPI *glGetTrackMatrixivNV)(unsigned int target, unsigned int address, unsigned int pname,
      int* params);
  /* fall-back: no-op */
  void (ZT_GLAPI *glGetVertexAttribdvNV)(unsigned int index, unsigned int pname, double* params);
  /* fall-back: no-op */
  void (ZT_GLAPI *glGetVertexAttribfvNV)(unsigned int index, unsigned int pname, float* params);
  /* fall-back: no-op */
  void (ZT_GLAPI *glGetVertexAttribivNV)(unsigned int index, unsigned int pname, int* params);
  /* fall-back: no-op */
  void (ZT_GLAPI *glGetVertexAttribPointervNV)(unsigned int index, unsigned int pname, void** pointer);
  unsigned char (ZT_GLAPI *glIsProgramNV)(unsigned int id); /* fall-back: no-op returning false */
  /* fall-back: no-op */
  void (ZT_GLAPI *glLoadProgramNV)(unsigned int target, unsigned int id, int length,
      const unsigned char* program);
  /* fall-back: no-op */
  void (ZT_GLAPI *glProgramParameter4dNV)(unsigned int target, unsigned int index, double x, double y,
      double z, double w);
  /* fall-back: no-op */
  void (ZT_GLAPI *glProgramParameter4dvNV)(unsigned int target, unsigned int index, const double* v);
  /* fall-back: no-op */
  void (ZT_GLAPI *glProgramParameter4fNV)(unsigned int target, unsigned int index, float x, float y, float z,
      float w);
  /* fall-back: no-op */
  void (ZT_GLAPI *glProgramParameter4fvNV)(unsigned int target, unsigned int index, const float* v);
  /* fall-back: no-op */
  void (ZT_GLAPI *glProgramParameters4dvNV)(unsigned int target, unsigned int index, int count,
      const double* v);
  /* fall-back: no-op */
  void (ZT_GLAPI *glProgramParameters4fvNV)(unsigned int target, unsigned int index, int count,
      const float* v);
  void (ZT_GLAPI *glRequestResidentProgramsNV)(int n, const unsigned int* programs); /* fall-back: no-op */
  /* fall-back: no-op */
  void (ZT_GLAPI *glTrackMatrixNV)(unsigned int target, unsigned int address, unsigned int matrix,
      unsigned int transform);
  /* fall-back: no-op */
  void (ZT_GLAPI *glVertexAttribPointerNV)(unsigned int index, int size, unsigned int type, int stride,
      const void* pointer);
  void (ZT_GLAPI *glVertexAttrib1dNV)(unsigned int index, double x); /* fall-back: no-op */
  void (ZT_GLAPI *glVertexAttrib1dvNV)(unsigned int index, const double* v); /* fall-back: no-op */
  void (ZT_GLAPI *glVertexAttrib1fNV)(unsigned int index, float x); /* fall-back: no-op */
  void (ZT_GLAPI *glVertexAttrib1fvNV)(unsigned int index, const float* v); /* fall-back: no-op */
  void (ZT_GLAPI *glVertexAttrib1sNV)(unsigned int index, short x); /* fall-back: no-op */
  void (ZT_GLAPI *glVertexAttrib1svNV)(unsigned int index, const short* v); /* fall-back: no-op */
  void (ZT_GLAPI *glVertexAttrib2dNV)(unsigned int index, double x, double y); /* fall-back: no-op */
  void (ZT_GLAPI *glVertexAttrib2dvNV)(unsigned int index, const double* v); /* fall-back: no-op */
  void (ZT_GLAPI *glVertexAttrib2fNV)(unsigned int index, float x, float y); /* fall-back: no-op */
  void (ZT_GLAPI *glVertexAttrib2fvNV)(unsigned int index, const float* v); /* fall-back: no-op */
  void (ZT_GLAPI *glVertexAttrib2sNV)(unsigned int index, short x, short y); /* fall-back: no-op */
  void (ZT_GLAPI *glVertexAttrib2svNV)(unsigned int index, const short* v); /* fall-back: no-op */
  /* fall-back: no-op */
  void (ZT_GLAPI *glVertexAttrib3dNV)(unsigned int index, double x, double y, double z);
  void (ZT_GLAPI *glVertexAttrib3dvNV)(unsigned int index, const double* v); /* fall-back: no-op */
  void (ZT_GLAPI *glVertexAttrib3fNV)(unsigned int index, float x, float y, float z); /* fall-back: no-op */
  void (ZT_GLAPI *glVertexAttrib3fvNV)(unsigned int index, const float* v); /* fall-back: no-op */
  void (ZT_GLAPI *glVertexAttrib3sNV)(unsigned int index, short x, short y, short z); /* fall-back: no-op */
  void (ZT_GLAPI *glVertexAttrib3svNV)(unsigned int index, const short* v); /* fall-back: no-op */
  /* fall-back: no-op */
  void (ZT_GLAPI *glVertexAttrib4dNV)(unsigned int index, double x, double y, double z, double w);
  void (ZT_GLAPI *glVertexAttrib4dvNV)(unsigned int index, const double* v); /* fall-back: no-op */
  /* fall-back: no-op */
  void (ZT_GLAPI *glVertexAttrib4fNV)(unsigned int index, float x, float y, float z, float w);
  void (ZT_GLAPI *glVertexAttrib4fvNV)(unsigned int index, const float* v); /* fall-back: no-op */
  /* fall-back: no-op */
  void (ZT_GLAPI *glVertexAttrib4sNV)(unsigned int index, short x, short y, short z, short w);
  void (ZT_GLAPI *glVertexAttrib4svNV)(unsigned int index, const short* v); /* fall-back: no-op */
  /* fall-back: no-op */
  void (ZT_GLAPI *glVertexAttrib4ubNV)(unsigned int index, unsigned char x, unsigned char y, unsigned char z,
      unsigned char w);
  void (ZT_GLAPI *glVertexAttrib4ubvNV)(unsigned int index, const unsigned char* v); /* fall-back: no-op */
  /* fall-back: no-op */
  void (ZT_GLAPI *glVertexAttribs1dvNV)(unsigned int index, int count, const double* v);
  /* fall-back: no-op */
  void (ZT_GLAPI *glVertexAttribs1fvNV)(unsigned int index, int count, const float* v);
  /* fall-back: no-op */
  void (ZT_GLAPI *glVertexAttribs1svNV)(unsigned int index, int count, const short* v);
  /* fall-back: no-op */
  void (ZT_GLAPI *glVertexAttribs2dvNV)(unsigned int index, int count, const double* v);
  /* fall-back: no-op */
  void (ZT_GLAPI *glVertexAttribs2fvNV)(unsigned int index, int count, const float* v);
  /* fall-back: no-op */
  void (ZT_GLAPI *glVertexAttribs2svNV)(unsigned int index, int count, const short* v);
  /* fall-back: no-op */
  void (ZT_GLAPI *glVertexAttribs3dvNV)(unsigned int index, int count, const double* v);
  /* fall-back: no-op */
  void (ZT_GLAPI *glVertexAttribs3fvNV)(unsigned int index, int count, const float* v);
  /* fall-back: no-op */
  void (ZT_GLAPI *glVertexAttribs3svNV)(unsigned int index, int count, const short* v);
  /* fall-back: no-op */
  void (ZT_GLAPI *glVertexAttribs4dvNV)(unsigned int index, int count, const double* v);
  /* fall-back: no-op */
  void (ZT_GLAPI *glVertexAttribs4fvNV)(unsigned int index, int count, const float* v);
  /* fall-back: no-op */
  void (ZT_GLAPI *glVertexAttribs4svNV)(unsigned int index, int count, const short* v);
  /* fall-back: no-op */
  void (ZT_GLAPI *glVertexAttribs4ubvNV)(unsigned int index, int count, const unsigned char* v);
  void (ZT_GLAPI *glGenBuffersARB)(int n, unsigned int* buffers); /* fall-back: no-op */
  void (ZT_GLAPI *glBindBufferARB)(unsigned int target, unsigned int buffer); /* fall-back: no-op */
  /* fall-back: no-op */
  void (ZT_GLAPI *glBufferDataARB)(unsigned int target, ptrdiff_t size, const void* data,
      unsigned int usage);
  void (ZT_GLAPI *glDeleteBuffersARB)(int n, const unsigned int* buffers); /* fall-back: no-op */
} ztExtensionProcsD;

/* Swap-hint and window-system extension-string entry points. */
typedef struct ztSwapProcsD {
  void (ZT_GLAPI *glAddSwapHintRectWIN)(int x, int y, int width, int height); /* fall-back: no-op */
  const char* (ZT_GLAPI *wglGetExtensionsStringARB)(HDC hdc); /* fall-back: returns null */
} ztSwapProcsD;

#endif /* ORVEX_GL_PROCS_H */
