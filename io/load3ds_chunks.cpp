// load3ds_chunks.cpp - the chunk reader of the 3DS loader: chunk headers, skipping and putting
// back, names, stored counts checked against what the chunk and the stream really hold, and
// the colour and percentage sub-chunks. Reads through the stream module only; a short read
// is reported, never used.
#include "io/load3ds_internal.h"

#include "core/core.h"

namespace orvex::load3ds {
namespace {

// Bytes of a chunk header (id and length) and of a stored count.
constexpr int kHeaderBytes = 6;
constexpr int kCountBytes = 2;

// Ids of the colour and percentage sub-chunks.
constexpr uint16_t kColorFloat = 0x0010;
constexpr uint16_t kColorBytes = 0x0011;
constexpr uint16_t kColorBytesLinear = 0x0012;
constexpr uint16_t kColorFloatLinear = 0x0013;
constexpr uint16_t kPercentInt = 0x0030;
constexpr uint16_t kPercentFloat = 0x0031;

// Value of one colour byte.
constexpr float kByteToFloat = 0.003921569f;  // 1/255

// Position of the next byte, or -1 when the stream cannot tell.
int64_t Position(const Loader* l) {
  const int64_t p = ztStreamGetPosition(l->stream);
  return p < 0 ? -1 : p;
}

// Reads an unsigned 16-bit value; false at the end of the stream.
bool ReadU16(Loader* l, uint16_t* v) {
  uint8_t b[kCountBytes];
  if (!ReadBytes(l, b, kCountBytes)) return false;
  *v = static_cast<uint16_t>(b[0] | (b[1] << 8));
  return true;
}

// How many values of elementBytes each the rest of the chunk (when its length is at least 6)
// and the rest of the stream hold, at most count.
int CountThatFits(const Loader* l, int64_t chunkStart, int count, int elementBytes) {
  const int64_t here = Position(l);
  if (here < 0 || chunkStart < 0 || count <= 0) return 0;
  int64_t room = l->streamSize - here;
  if (l->header.length >= static_cast<uint32_t>(kHeaderBytes)) {
    const int64_t chunkRoom = chunkStart + static_cast<int64_t>(l->header.length) - here;
    if (chunkRoom < room) room = chunkRoom;
  }
  if (room <= 0) return 0;
  const int64_t fits = room / elementBytes;
  return fits < count ? static_cast<int>(fits) : count;
}

// True for the ids of the colour sub-chunks.
bool IsColorChunk(uint16_t id) { return id >= kColorFloat && id <= kColorFloatLinear; }

// Reads the payload of a colour sub-chunk whose header (id) was read: floats as stored, bytes
// times 1/255. rgb is written only when the whole payload was there.
int ReadColorPayload(Loader* l, uint16_t id, float rgb[3]) {
  if (id == kColorFloat || id == kColorFloatLinear) {
    float v[3];
    if (!ReadBytes(l, v, sizeof v)) return ztReturnError(ZT_ERR_3DS_CHUNK);
    for (int i = 0; i < 3; ++i) rgb[i] = v[i];
    return ZT_OK;
  }
  if (id == kColorBytes || id == kColorBytesLinear) {
    uint8_t v[3];
    if (!ReadBytes(l, v, sizeof v)) return ztReturnError(ZT_ERR_3DS_CHUNK);
    for (int i = 0; i < 3; ++i) rgb[i] = v[i] * kByteToFloat;
    return ZT_OK;
  }
  return ztReturnError(ZT_ERR_3DS_CHUNK);
}

}  // namespace

// ---- Reading ------------------------------------------------------------------------------

// Reads exactly n bytes; false when the stream holds fewer (what they were is not used).
bool ReadBytes(Loader* l, void* dst, int n) {
  if (n <= 0) return n == 0;
  const int got = ztStreamRead(l->stream, dst, n);
  return l->memoryStream ? got == n : got == 1;
}

// Moves by offset from the current position.
void SeekBy(Loader* l, int64_t offset) {
  if (offset != 0) ztStreamSeek(l->stream, ZT_STREAM_SEEK_CURRENT, offset);
}

// Measures the stream without moving its position: memory streams by their size, files by a
// seek to the end and back.
int64_t MeasureStream(ztStreamD* s, bool memory) {
  if (memory) return s->size;
  const int64_t here = ztStreamGetPosition(s);
  if (here < 0 || ztStreamSeek(s, ZT_STREAM_SEEK_END, 0) != ZT_STREAM_SEEK_OK) return -1;
  const int64_t end = ztStreamGetPosition(s);
  ztStreamSetPosition(s, here);
  return end;
}

// Reads a header (id, then length, little-endian) into the context; false when the stream
// does not hold six more bytes.
bool ReadHeader(Loader* l) {
  uint8_t b[kHeaderBytes];
  if (!ReadBytes(l, b, kHeaderBytes)) return false;
  l->header.id = static_cast<uint16_t>(b[0] | (b[1] << 8));
  l->header.length = static_cast<uint32_t>(b[2]) | (static_cast<uint32_t>(b[3]) << 8) |
                     (static_cast<uint32_t>(b[4]) << 16) | (static_cast<uint32_t>(b[5]) << 24);
  return true;
}

// Puts the header just read back, so that the calling loop reads it again.
void UnreadHeader(Loader* l) { SeekBy(l, -kHeaderBytes); }

// Skips the payload of the chunk whose header was just read; lengths below 6 skip nothing.
void SkipChunk(Loader* l) {
  if (l->header.length > static_cast<uint32_t>(kHeaderBytes)) {
    SeekBy(l, static_cast<int64_t>(l->header.length) - kHeaderBytes);
  }
}

// Reads four bytes (a version word or a float); false at the end of the stream.
bool ReadWord(Loader* l, void* v) { return ReadBytes(l, v, 4); }

// Reads a name byte by byte up to and including its terminator, at most 100 bytes; a name
// cut by that limit or by the end of the stream is terminated where it stops.
void ReadName(Loader* l, char name[kMaxNameBytes + 1]) {
  int n = 0;
  while (n < kMaxNameBytes) {
    char c = 0;
    if (!ReadBytes(l, &c, 1) || c == '\0') break;
    name[n++] = c;
  }
  name[n] = '\0';
}

// Where the chunk whose header was just read began (its position minus the header), or -1.
int64_t ChunkStart(const Loader* l) {
  const int64_t p = Position(l);
  return p < kHeaderBytes ? -1 : p - kHeaderBytes;
}

// Reads a stored count and gives the number of its values the chunk and the stream hold;
// false when not even the count is there.
bool ReadCount(Loader* l, int64_t chunkStart, int elementBytes, int* fits) {
  uint16_t n = 0;
  if (!ReadU16(l, &n)) return false;
  *fits = CountThatFits(l, chunkStart, n, elementBytes);
  return true;
}

// ---- Value sub-chunks ---------------------------------------------------------------------

// Reads a colour sub-chunk; -90 (its payload neither read nor skipped) for another id.
int ReadColor(Loader* l, float rgb[3]) {
  if (!ReadHeader(l)) return ztReturnError(ZT_ERR_3DS_CHUNK);
  return ReadColorPayload(l, l->header.id, rgb);
}

// Reads and drops a colour sub-chunk that follows (the gamma-corrected twin of the first);
// any other chunk is left for the calling loop.
void DiscardFollowingColor(Loader* l) {
  if (!ReadHeader(l)) return;
  if (!IsColorChunk(l->header.id)) {
    UnreadHeader(l);
    return;
  }
  float unused[3];
  ReadColorPayload(l, l->header.id, unused);
}

// True for the ids of the percentage sub-chunks.
bool IsPercentChunk(uint16_t id) { return id == kPercentInt || id == kPercentFloat; }

// Reads a percentage sub-chunk: a 16-bit integer (0 to 100, not divided) or a float; -90 (its
// payload neither read nor skipped) for another id. value is written only on success.
int ReadPercent(Loader* l, float* value) {
  if (!ReadHeader(l)) return ztReturnError(ZT_ERR_3DS_CHUNK);
  if (l->header.id == kPercentInt) {
    uint16_t v = 0;
    if (!ReadU16(l, &v)) return ztReturnError(ZT_ERR_3DS_CHUNK);
    *value = static_cast<float>(static_cast<int16_t>(v));
    return ZT_OK;
  }
  if (l->header.id == kPercentFloat) {
    float v = 0.0f;
    if (!ReadWord(l, &v)) return ztReturnError(ZT_ERR_3DS_CHUNK);
    *value = v;
    return ZT_OK;
  }
  return ztReturnError(ZT_ERR_3DS_CHUNK);
}

}  // namespace orvex::load3ds
