// stream.cpp - the library's byte streams: one interface over files on disk (the C library's
// buffered files, 64-bit offsets) and over blocks of memory, plus the two scrambling
// operations for protected content: the XOR key of ztUnCompressFile and the table-driven
// descrambling open that the loaders call. Records, buffers and name copies come from the
// library's allocator.
#include "io/io.h"

#include "core/core.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <sys/types.h>

static_assert(sizeof(off_t) == sizeof(int64_t), "file offsets must be 64-bit");

// ---- Types and settings -------------------------------------------------------------------

namespace {

// What a stream record is, memory streams tested first.
enum class StreamKind { kInvalid, kMemory, kFile };

// ztStreamD.ownsBuffer: closing the stream frees the buffer too.
constexpr uint32_t kOwnsBuffer = 0x1u;
// Access bits that allow reading a memory stream.
constexpr uint32_t kReadAccess = ZT_STREAM_READ | ZT_STREAM_READWRITE;
// Access bits that allow writing a memory stream.
constexpr uint32_t kWriteAccess = ZT_STREAM_WRITE | ZT_STREAM_READWRITE;
// Access bits under which a file stream may hold unwritten bytes in its buffer.
constexpr uint32_t kFileWriteAccess = ZT_STREAM_WRITE | ZT_STREAM_READWRITE | ZT_STREAM_APPEND;
// Mode text used to reopen a file for measuring it.
constexpr const char* kMeasureMode = "rb";

// The built-in XOR key: "0x" and 48 hexadecimal digits.
constexpr char kDefaultScrambleKey[] = "0x892A5630D54139BCAF3DCF39AAAD222DF7AED2571E80D590";
static_assert(sizeof kDefaultScrambleKey - 1 == 50, "the key text is 50 characters");

// A descrambling table by value, so that the current one can be reset by assignment.
struct DescrambleTable {
  uint8_t entry[orvex::kDescrambleTableSize];
};

// The built-in descrambling table.
constexpr DescrambleTable kDefaultDescrambleTable = {{
    0xE9, 0x3D, 0xA4, 0x1E, 0x16, 0x46, 0x0F, 0x2B,  //
    0xE5, 0xE5, 0x0F, 0x48, 0x2B, 0x36, 0x56, 0xE9,  //
    0x0A, 0x90, 0x44, 0xED, 0xF4, 0x39, 0xAF, 0x25,  //
    0x8B, 0x53, 0x95, 0x46, 0xF5, 0x9C, 0x12, 0x0B,  //
    0x3E, 0x6E, 0xB8, 0xD2, 0x20, 0x28, 0xBD, 0x80,  //
    0xAE, 0x9B, 0x09, 0x34, 0xEA, 0x74, 0xAC, 0x50,  //
    0xE6, 0x55, 0xB0, 0xA6, 0x7B, 0xE2, 0x21, 0xFF,  //
    0x20, 0xD5, 0xF1, 0x31, 0xD9, 0x80, 0xD8, 0x8D,  //
}};

char* g_scrambleKey = nullptr;                               // host's key; null: the built-in one
DescrambleTable g_descrambleTable = kDefaultDescrambleTable;  // table of the descrambling open

// ---- Internal helpers ---------------------------------------------------------------------

// The key text ztUnCompressFile uses now (never empty).
const char* CurrentScrambleKey() {
  return g_scrambleKey != nullptr ? g_scrambleKey : kDefaultScrambleKey;
}

// Table entry for a byte index, wrapping every 64 bytes.
uint8_t TableEntry(int64_t index) {
  return g_descrambleTable.entry[index % orvex::kDescrambleTableSize];
}

// Exchanges the two 4-bit halves of a byte.
uint8_t SwapNibbles(uint8_t b) { return static_cast<uint8_t>((b << 4) | (b >> 4)); }

// The second descrambling pass exchanges halves at every index not divisible by 3.
bool SecondPassSwaps(int64_t index) { return index % 3 != 0; }

// Classifies a record: a memory stream needs its block, a file stream its handle.
StreamKind KindOf(const ztStreamD* s) {
  if (s == nullptr) return StreamKind::kInvalid;
  if ((s->flags & ZT_STREAM_MEMORY) != 0 && s->buffer != nullptr) return StreamKind::kMemory;
  if ((s->flags & ZT_STREAM_FILE) != 0 && s->file != nullptr) return StreamKind::kFile;
  return StreamKind::kInvalid;
}

// The C library file of a file stream.
FILE* FileOf(const ztStreamD* s) { return static_cast<FILE*>(s->file); }

// Composes the open mode from the access bits (read, then write, then read-write, then append
// alone); the append bit turns write into append-only and read-write into read-anywhere,
// write-at-end. Null when no access bit is set.
const char* FileModeFor(uint32_t flags) {
  const bool append = (flags & ZT_STREAM_APPEND) != 0;
  if ((flags & ZT_STREAM_READ) != 0) return "rb";
  if ((flags & ZT_STREAM_WRITE) != 0) return append ? "ab" : "wb";
  if ((flags & ZT_STREAM_READWRITE) != 0) return append ? "a+b" : "r+b";
  if (append) return "ab";
  return nullptr;
}

// Releases a record and what it owns, without touching a file handle.
void FreeRecord(ztStreamD* s) {
  if ((s->ownsBuffer & kOwnsBuffer) != 0) ztFree(s->buffer);
  ztFree(s->fileName);
  ztFree(s);
}

// Opens a memory stream record over a block (not copied, not owned).
ztStreamD* OpenMemoryStream(const ztStreamOpenParamsD* p) {
  if (p->buffer == nullptr || p->size < 0) return nullptr;
  ztStreamD* s = static_cast<ztStreamD*>(ztCalloc(1, sizeof(ztStreamD)));
  if (s == nullptr) return nullptr;
  s->flags = p->flags;
  s->buffer = p->buffer;
  s->size = p->size;
  return s;
}

// Opens a file stream record on a private copy of the path.
ztStreamD* OpenFileStream(const ztStreamOpenParamsD* p) {
  if (p->fileName == nullptr || p->fileName[0] == '\0') return nullptr;
  const char* mode = FileModeFor(p->flags);
  if (mode == nullptr) return nullptr;
  ztStreamD* s = static_cast<ztStreamD*>(ztCalloc(1, sizeof(ztStreamD)));
  if (s == nullptr) return nullptr;
  s->flags = p->flags;
  s->fileName = ztStrCopy(p->fileName);
  if (s->fileName == nullptr) {
    FreeRecord(s);
    return nullptr;
  }
  s->file = std::fopen(s->fileName, mode);
  if (s->file == nullptr) {
    FreeRecord(s);
    return nullptr;
  }
  return s;
}

// Bytes a memory transfer of n bytes moves at the current position, clipped at the end.
int MemoryTransferCount(const ztStreamD* s, int n) {
  if (s->position < 0 || s->position >= s->size) return 0;
  const int64_t left = s->size - s->position;
  return left < n ? static_cast<int>(left) : n;
}

// Where a memory seek starts: the first byte, the end or the current position.
int64_t MemorySeekBase(const ztStreamD* s, int origin, int64_t size) {
  if (origin == ZT_STREAM_SEEK_START) return 0;
  if (origin == ZT_STREAM_SEEK_END) return size;
  return s->position;
}

// Clamps base + offset into 0..size without overflowing.
int64_t ClampedTarget(int64_t base, int64_t offset, int64_t size) {
  if (base < 0) base = 0;
  int64_t target;
  if (offset >= 0) {
    target = offset > size - base ? size : base + offset;
  } else {
    target = offset < -base ? 0 : base + offset;
  }
  return target > size ? size : target;
}

// Maps the library's seek origin to the C library's; false for an unknown origin.
bool FileWhence(int origin, int* whence) {
  switch (origin) {
    case ZT_STREAM_SEEK_START: *whence = SEEK_SET; return true;
    case ZT_STREAM_SEEK_END: *whence = SEEK_END; return true;
    case ZT_STREAM_SEEK_CURRENT: *whence = SEEK_CUR; return true;
    default: return false;
  }
}

// Reads exactly n bytes from a stream's current position: memory streams must deliver all n,
// file streams report the whole block with 1.
bool ReadExactly(ztStreamD* s, uint8_t* dst, int n) {
  const int got = ztStreamRead(s, dst, n);
  return KindOf(s) == StreamKind::kMemory ? got == n : got == 1;
}

// A size the descrambling open can hold in one allocation: 1 .. INT_MAX bytes.
bool FitsOneBlock(int64_t size) { return size > 0 && size <= INT_MAX; }

// Reads a whole stream from its current position into a new block of size bytes.
uint8_t* ReadIntoNewBlock(ztStreamD* s, int64_t size) {
  if (!FitsOneBlock(size)) return nullptr;
  const int n = static_cast<int>(size);
  uint8_t* data = static_cast<uint8_t*>(ztMalloc(n));
  if (data == nullptr) return nullptr;
  if (!ReadExactly(s, data, n)) {
    ztFree(data);
    return nullptr;
  }
  return data;
}

// Reads a whole file by name into a new block; null on any failure (nothing left open).
uint8_t* ReadWholeFile(const char* fileName, int64_t* size) {
  ztStreamD* file = ztStreamOpenFile(ZT_STREAM_READ, fileName);
  if (file == nullptr) return nullptr;
  *size = ztStreamGetSize(file);
  uint8_t* data = ReadIntoNewBlock(file, *size);
  ztStreamClose(file);
  return data;
}

// Reads a whole stream from its first byte into a new block, leaving its position as it was.
uint8_t* ReadWholeStream(ztStreamD* stream, int64_t* size) {
  *size = ztStreamGetSize(stream);
  if (!FitsOneBlock(*size)) return nullptr;
  const int64_t saved = ztStreamGetPosition(stream);
  if (saved < 0) return nullptr;
  uint8_t* data = nullptr;
  if (ztStreamSetPosition(stream, 0) == ZT_OK) data = ReadIntoNewBlock(stream, *size);
  ztStreamSetPosition(stream, saved);
  return data;
}

}  // namespace

// ---- Buffer transforms --------------------------------------------------------------------

namespace orvex {

// First pass from table entry i + 1 with the halves exchanged, then the second pass from entry
// i with the halves exchanged where i is not a multiple of 3.
void DescrambleBuffer(uint8_t* data, int64_t size) {
  if (data == nullptr) return;
  for (int64_t i = 0; i < size; ++i) {
    data[i] = SwapNibbles(static_cast<uint8_t>(data[i] ^ TableEntry(i + 1)));
  }
  for (int64_t i = 0; i < size; ++i) {
    uint8_t b = static_cast<uint8_t>(data[i] ^ TableEntry(i));
    if (SecondPassSwaps(i)) b = SwapNibbles(b);
    data[i] = b;
  }
}

// Undoes the second descrambling pass, then the first.
void ScrambleBuffer(uint8_t* data, int64_t size) {
  if (data == nullptr) return;
  for (int64_t i = 0; i < size; ++i) {
    uint8_t b = data[i];
    if (SecondPassSwaps(i)) b = SwapNibbles(b);
    data[i] = static_cast<uint8_t>(b ^ TableEntry(i));
  }
  for (int64_t i = 0; i < size; ++i) {
    data[i] = static_cast<uint8_t>(SwapNibbles(data[i]) ^ TableEntry(i + 1));
  }
}

}  // namespace orvex

// ---- Internal functions -------------------------------------------------------------------

// Stores a memory position as given (past the end reads and writes nothing); files seek.
int ztStreamSetPosition(ztStreamD* stream, int64_t position) {
  if (position < 0) return ztReturnError(ZT_ERR_INVALID_ARG);
  switch (KindOf(stream)) {
    case StreamKind::kMemory:
      stream->position = position;
      return ZT_OK;
    case StreamKind::kFile:
      if (fseeko(FileOf(stream), static_cast<off_t>(position), SEEK_SET) != 0) {
        return ztReturnError(ZT_ERR_STREAM_SEEK);
      }
      return ZT_OK;
    case StreamKind::kInvalid: break;
  }
  return ztReturnError(ZT_ERR_INVALID_ARG);
}

// Reads the whole source into an owned block, descrambles it and serves it as a read-only
// memory stream. A name wins over a stream.
ztStreamD* ztStreamOpenDescrambled(const char* fileName, ztStreamD* stream, int scrambled) {
  if (scrambled == 0 || (fileName == nullptr && stream == nullptr)) return nullptr;
  int64_t size = 0;
  uint8_t* data =
      fileName != nullptr ? ReadWholeFile(fileName, &size) : ReadWholeStream(stream, &size);
  if (data == nullptr) return nullptr;
  ztStreamD* memory = ztStreamOpenMemory(static_cast<int>(ZT_STREAM_READ), data, size);
  if (memory == nullptr) {
    ztFree(data);
    return nullptr;
  }
  orvex::DescrambleBuffer(data, size);
  memory->ownsBuffer |= kOwnsBuffer;
  return memory;
}

namespace orvex {

// The next n bytes of a readable memory stream where they lie, the position moved past them.
const uint8_t* StreamView(ztStreamD* stream, int n) {
  if (n < 1 || KindOf(stream) != StreamKind::kMemory || (stream->flags & kReadAccess) == 0) return nullptr;
  if (MemoryTransferCount(stream, n) != n) return nullptr;
  const uint8_t* at = stream->buffer + stream->position;
  stream->position += n;
  return at;
}

}  // namespace orvex

// ---- Exported functions -------------------------------------------------------------------

// Opens a memory stream when the memory bit is set, else a file stream when the file bit is.
ZT_API ztStreamD* ztStreamOpen(const ztStreamOpenParamsD* params) {
  if (params == nullptr) return nullptr;
  if ((params->flags & ZT_STREAM_MEMORY) != 0) return OpenMemoryStream(params);
  if ((params->flags & ZT_STREAM_FILE) != 0) return OpenFileStream(params);
  return nullptr;
}

// Opens a file stream: the flags with the file bit, and the path.
ZT_API ztStreamD* ztStreamOpenFile(int flags, const char* fileName) {
  ztStreamOpenParamsD p = {};
  p.flags = static_cast<uint32_t>(flags) | ZT_STREAM_FILE;
  p.fileName = fileName;
  return ztStreamOpen(&p);
}

// Opens a memory stream: the flags with the memory bit, the block and its size.
ZT_API ztStreamD* ztStreamOpenMemory(int flags, void* buffer, int64_t size) {
  ztStreamOpenParamsD p = {};
  p.flags = static_cast<uint32_t>(flags) | ZT_STREAM_MEMORY;
  p.buffer = static_cast<uint8_t*>(buffer);
  p.size = size;
  return ztStreamOpen(&p);
}

// Memory: copies up to n bytes and returns the count. File: one block of n bytes, 1 or 0.
ZT_API int ztStreamRead(ztStreamD* stream, void* dst, int n) {
  switch (KindOf(stream)) {
    case StreamKind::kMemory: {
      if ((stream->flags & kReadAccess) == 0) break;
      if (n < 1) return 0;
      if (dst == nullptr) break;
      const int m = MemoryTransferCount(stream, n);
      if (m > 0) std::memcpy(dst, stream->buffer + stream->position, static_cast<size_t>(m));
      stream->position += m;
      return m;
    }
    case StreamKind::kFile:
      if (n < 1) return 0;
      if (dst == nullptr) break;
      return std::fread(dst, static_cast<size_t>(n), 1, FileOf(stream)) == 1 ? 1 : 0;
    case StreamKind::kInvalid: break;
  }
  return ztReturnError(ZT_ERR_INVALID_ARG);
}

// Memory: stores up to n bytes (the block never grows) and returns the count. File: 1 or 0.
ZT_API int ztStreamWrite(ztStreamD* stream, const void* src, int n) {
  switch (KindOf(stream)) {
    case StreamKind::kMemory: {
      if ((stream->flags & kWriteAccess) == 0) break;
      if (n < 1) return 0;
      if (src == nullptr) break;
      const int m = MemoryTransferCount(stream, n);
      if (m > 0) std::memcpy(stream->buffer + stream->position, src, static_cast<size_t>(m));
      stream->position += m;
      return m;
    }
    case StreamKind::kFile:
      if (n < 1) return 0;
      if (src == nullptr) break;
      return std::fwrite(src, static_cast<size_t>(n), 1, FileOf(stream)) == 1 ? 1 : 0;
    case StreamKind::kInvalid: break;
  }
  return ztReturnError(ZT_ERR_INVALID_ARG);
}

// Memory positions are clamped into the block; files seek with the full 64-bit offset.
ZT_API int ztStreamSeek(ztStreamD* stream, int origin, int64_t offset) {
  int whence = 0;
  if (!FileWhence(origin, &whence)) return ztReturnError(ZT_ERR_INVALID_ARG);
  switch (KindOf(stream)) {
    case StreamKind::kMemory: {
      const int64_t size = stream->size < 0 ? 0 : stream->size;
      stream->position = ClampedTarget(MemorySeekBase(stream, origin, size), offset, size);
      return ZT_STREAM_SEEK_OK;
    }
    case StreamKind::kFile:
      if (fseeko(FileOf(stream), static_cast<off_t>(offset), whence) != 0) {
        return ztReturnError(ZT_ERR_STREAM_SEEK);
      }
      return ZT_STREAM_SEEK_OK;
    case StreamKind::kInvalid: break;
  }
  return ztReturnError(ZT_ERR_INVALID_ARG);
}

// Memory streams have nothing to flush; a file's flush result is not reported.
ZT_API int ztStreamFlush(ztStreamD* stream) {
  switch (KindOf(stream)) {
    case StreamKind::kMemory: return ZT_OK;
    case StreamKind::kFile:
      std::fflush(FileOf(stream));
      return ZT_OK;
    case StreamKind::kInvalid: break;
  }
  return ztReturnError(ZT_ERR_INVALID_ARG);
}

// Closes the file (its result is ignored) and releases the record, name copy and owned block.
ZT_API int ztStreamClose(ztStreamD* stream) {
  switch (KindOf(stream)) {
    case StreamKind::kMemory:
      FreeRecord(stream);
      return ZT_OK;
    case StreamKind::kFile:
      std::fclose(FileOf(stream));
      FreeRecord(stream);
      return ZT_OK;
    case StreamKind::kInvalid: break;
  }
  return ztReturnError(ZT_ERR_INVALID_ARG);
}

// Memory: the position field. File: the C library's 64-bit position.
ZT_API int64_t ztStreamGetPosition(const ztStreamD* stream) {
  switch (KindOf(stream)) {
    case StreamKind::kMemory: return stream->position;
    case StreamKind::kFile: return static_cast<int64_t>(ftello(FileOf(stream)));
    case StreamKind::kInvalid: break;
  }
  return ztReturnError(ZT_ERR_INVALID_ARG);
}

// Memory: the size field. File: reopens the path, measures its end and caches the result.
ZT_API int64_t ztStreamGetSize(ztStreamD* stream) {
  switch (KindOf(stream)) {
    case StreamKind::kMemory: return stream->size;
    case StreamKind::kFile: {
      // Bytes still in this stream's buffer belong to the file's size.
      if ((stream->flags & kFileWriteAccess) != 0) std::fflush(FileOf(stream));
      int64_t size = ztReturnError(ZT_STREAM_SIZE_UNKNOWN);
      FILE* measure =
          stream->fileName != nullptr ? std::fopen(stream->fileName, kMeasureMode) : nullptr;
      if (measure != nullptr) {
        if (fseeko(measure, 0, SEEK_END) == 0) size = static_cast<int64_t>(ftello(measure));
        std::fclose(measure);
      }
      stream->fileSize = size;
      return size;
    }
    case StreamKind::kInvalid: break;
  }
  return ztReturnError(ZT_ERR_INVALID_ARG);
}

// XORs byte i of the block with key character i mod key length.
ZT_API void ztUnCompressFile(ztStreamD* stream) {
  if (stream == nullptr || stream->buffer == nullptr || stream->size <= 0) return;
  const char* key = CurrentScrambleKey();
  const int64_t keyLength = static_cast<int64_t>(std::strlen(key));
  for (int64_t i = 0; i < stream->size; ++i) {
    const uint8_t k = static_cast<uint8_t>(key[i % keyLength]);
    stream->buffer[i] = static_cast<uint8_t>(stream->buffer[i] ^ k);
  }
}

// Replaces the key by a private copy; the old key stays when the copy cannot be made.
ZT_API int ztSetStreamScrambleKey(const char* key) {
  if (key == nullptr || key[0] == '\0') return ztReturnError(ZT_ERR_INVALID_ARG);
  char* copy = ztStrCopy(key);
  if (copy == nullptr) return ztReturnError(ZT_ERR_ALLOC);
  ztFree(g_scrambleKey);
  g_scrambleKey = copy;
  return ZT_OK;
}

// Copies the host's 64 table bytes.
ZT_API int ztSetStreamDescrambleTable(const unsigned char table[64]) {
  if (table == nullptr) return ztReturnError(ZT_ERR_INVALID_ARG);
  std::memcpy(g_descrambleTable.entry, table, sizeof g_descrambleTable.entry);
  return ZT_OK;
}

// Frees the host's key copy and puts the built-in table back.
ZT_API void ztResetStreamScrambleSettings(void) {
  orvex::FreeAndClear(g_scrambleKey);
  g_descrambleTable = kDefaultDescrambleTable;
}
