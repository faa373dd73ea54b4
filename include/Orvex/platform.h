/* Orvex public section: OpenGL platform - card capabilities, entry-point tables and the
 * rendering context class (included by Orvex.h). */
#ifndef ORVEX_SECTION_PLATFORM_H
#define ORVEX_SECTION_PLATFORM_H

ZT_EXTERN_C_BEGIN

/* Card capabilities: bit depths, limits, the OpenGL version and one flag per extension. */
typedef struct ztCardCapsD {
  int words[60]; /* capability words */
} ztCardCapsD;

/* Vertex-array entry points fetched at run time (glEnableClientState .. glDepthMask). */
typedef struct ztVertexArrayProcsD {
  void (*procs[17])(void); /* entry points */
} ztVertexArrayProcsD;

/* Extension entry points fetched at run time, with do-nothing fall-backs. */
typedef struct ztExtensionProcsD {
  void (*procs[123])(void); /* entry points */
} ztExtensionProcsD;

/* Swap-interval and extension-string entry points. */
typedef struct ztSwapProcsD {
  void (*procs[2])(void); /* entry points */
} ztSwapProcsD;

ZT_EXTERN_C_END

#endif
