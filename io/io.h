// io.h - internal interface of the stream module: setting a position directly, the
// descrambling open that the scene, image and texture loaders use for protected content, and
// the buffer transforms behind it (the scrambler is the descrambler's exact inverse).
#pragma once

#include "Orvex.h"

#include <cstdint>

// Sets the position of the next byte: memory positions are stored unclamped (past the end is
// allowed, negative is refused), file positions go through a 64-bit seek. 1, -1 or -100.
int ztStreamSetPosition(ztStreamD* stream, int64_t position);

// Reads a whole scrambled file (by name) or stream (from its first byte, its position kept)
// into memory, descrambles it and returns a read-only memory stream that owns the block.
// Null when scrambled is 0, when both sources are null, or on any failure.
ztStreamD* ztStreamOpenDescrambled(const char* fileName, ztStreamD* stream, int scrambled);

namespace orvex {

// The next n bytes of a readable memory stream in place, the position moved past them, so that
// a reader can take them without a copy; null (nothing moved) for other streams, n < 1, or
// fewer than n bytes left, where ztStreamRead gives the answer.
const uint8_t* StreamView(ztStreamD* stream, int n);

// Bytes in the descrambling table.
inline constexpr int kDescrambleTableSize = 64;

// Descrambles size bytes in place with the current table (two passes).
void DescrambleBuffer(uint8_t* data, int64_t size);
// Scrambles size bytes in place so that DescrambleBuffer gives them back.
void ScrambleBuffer(uint8_t* data, int64_t size);

}  // namespace orvex
