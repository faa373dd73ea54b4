/* Orvex public section: file and memory streams (included by Orvex.h). */
#ifndef ORVEX_SECTION_STREAM_H
#define ORVEX_SECTION_STREAM_H

ZT_EXTERN_C_BEGIN

/* ==== Streams ============================================================================= */

/* Stream flag bits: kind and access (ztStreamOpenParamsD.flags, ztStreamD.flags). */
#define ZT_STREAM_FILE 0x1u         /* the stream is a file (ztStreamOpenFile sets it) */
#define ZT_STREAM_MEMORY 0x2u       /* the stream is a memory block (ztStreamOpenMemory sets it) */
#define ZT_STREAM_READ 0x1000u      /* open for reading; files: read-only, must exist */
#define ZT_STREAM_WRITE 0x2000u     /* open for writing; files: created or truncated */
#define ZT_STREAM_READWRITE 0x4000u /* open for reading and writing; files: must exist */
/* Files: every write goes to the end; the file is created when missing and never truncated.
 * Alone or with ZT_STREAM_WRITE: append-only. With ZT_STREAM_READWRITE: reads anywhere, writes
 * at the end. With ZT_STREAM_READ: no effect (read-only). Memory streams ignore it. */
#define ZT_STREAM_APPEND 0x8000u

/* Seek origins of ztStreamSeek (the library's own numbering, not that of the C library). */
#define ZT_STREAM_SEEK_START 0   /* offset from the first byte */
#define ZT_STREAM_SEEK_END 1     /* offset from the end */
#define ZT_STREAM_SEEK_CURRENT 2 /* offset from the current position */

/* Results of the stream functions beside ZT_OK and the error codes. */
#define ZT_STREAM_SEEK_OK 0         /* ztStreamSeek succeeded */
#define ZT_ERR_STREAM_SEEK (-1)     /* the file could not be positioned */
#define ZT_STREAM_SIZE_UNKNOWN (-1) /* ztStreamGetSize: the file could not be reopened */

/* What ztStreamOpen is given. */
struct ztStreamOpenParamsD {
  uint32_t flags;       /* kind and access bits, ZT_STREAM_... */
  uint8_t* buffer;      /* memory streams: the caller's block (borrowed, never freed) */
  int64_t size;         /* memory streams: bytes in the block (0 or more) */
  const char* fileName; /* file streams: the path to open */
};

/* A file or memory stream, from a successful open to ztStreamClose. */
struct ztStreamD {
  uint32_t flags;       /* copy of the open flags, with the file or memory bit */
  uint32_t ownsBuffer;  /* bit 0: ztStreamClose frees the buffer too */
  uint8_t* buffer;      /* memory streams: the block */
  int64_t size;         /* memory streams: block size in bytes */
  int64_t position;     /* memory streams: offset of the next byte to read or write */
  void* file;           /* file streams: the open buffered file (a FILE*) */
  char* fileName;       /* file streams: private copy of the path */
  int64_t fileSize;     /* file streams: size last measured by ztStreamGetSize, or -1 */
};

/* Opens a file or memory stream as the parameters say; null on failure or for null. */
ZT_API ztStreamD* ztStreamOpen(const ztStreamOpenParamsD* params);
/* Opens a file stream on a path with the given access bits; null on failure. */
ZT_API ztStreamD* ztStreamOpenFile(int flags, const char* fileName);
/* Opens a stream over a caller's block (borrowed); null for a null block or a size below 0. */
ZT_API ztStreamD* ztStreamOpenMemory(int flags, void* buffer, int64_t size);
/* Reads n bytes: memory streams return the count copied (clipped at the end), files 1 or 0. */
ZT_API int ztStreamRead(ztStreamD* stream, void* dst, int n);
/* Writes n bytes: memory streams return the count stored (clipped at the end), files 1 or 0. */
ZT_API int ztStreamWrite(ztStreamD* stream, const void* src, int n);
/* Moves by offset from an origin ZT_STREAM_SEEK_...; 0, -1 (file seek failed) or -100. */
ZT_API int ztStreamSeek(ztStreamD* stream, int origin, int64_t offset);
/* Flushes a file stream's buffer; 1, or -100. */
ZT_API int ztStreamFlush(ztStreamD* stream);
/* Closes the stream and releases its record (and an owned buffer); 1, or -100. */
ZT_API int ztStreamClose(ztStreamD* stream);
/* Returns the position of the next byte to read or write, or -100. */
ZT_API int64_t ztStreamGetPosition(const ztStreamD* stream);
/* Returns the size without moving the position; -1 if a file cannot be reopened; -100. */
ZT_API int64_t ztStreamGetSize(ztStreamD* stream);
/* XORs a memory stream's whole block with the scramble key (scrambles and unscrambles). */
ZT_API void ztUnCompressFile(ztStreamD* stream);
/* Sets the scramble key text used by ztUnCompressFile (a private copy); -100 for null or empty. */
ZT_API int ztSetStreamScrambleKey(const char* key);
/* Sets the 64-byte table used to descramble protected content; -100 for null. */
ZT_API int ztSetStreamDescrambleTable(const unsigned char table[64]);
/* Restores the built-in scramble key and descrambling table. */
ZT_API void ztResetStreamScrambleSettings(void);

/* ==== 3DS scenes ========================================================================== */

/* Loads a 3DS scene from a stream (scrambled content when scrambled is non-zero) into the
 * current engine instance: model nodes under parent, materials, textures, a background.
 * 1, -100 (null argument or no current engine instance) or -50 (not a 3DS stream). */
ZT_API int ztLoadS(ztStreamD* stream, void* parent, int scrambled);

ZT_EXTERN_C_END

#endif
