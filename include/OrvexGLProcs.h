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

#endif /* ORVEX_GL_PROCS_H */
