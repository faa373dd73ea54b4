// fuzz_image_memory.cpp - libFuzzer target for the image back end's decoders: every input is
// loaded from memory (PNG, JPEG, BMP, TGA, GIF, PSD, PNM by its signature) and freed again.
// A decoded bitmap is also pushed through a re-encode, so the encoders see decoded shapes.
// Any crash, sanitizer report, leak of a library block or hang is a finding.
#include "core/core.h"
#include "image/backend.h"

#include <cstdint>
#include <cstdlib>

namespace {

// Largest pixel count re-encoded; bigger decodes are only freed (keeps iterations fast).
constexpr long long kMaxReencodedPixels = 1 << 16;

}  // namespace

// One input: decode, optionally re-encode as PNG, free; no library block may stay behind.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const long before = orvex::LiveAllocationCount();
  orvex::img::Bitmap* bitmap = nullptr;
  if (orvex::img::LoadBitmapMemory(data, size, &bitmap) == ZT_OK) {
    if (static_cast<long long>(bitmap->width) * bitmap->height <= kMaxReencodedPixels) {
      orvex::img::SaveParams params;
      orvex::img::GetDefaultSaveParams(&params);
      params.formatIndex = orvex::img::kFormatPng;
      params.compressionLevel = 1;
      uint8_t* encoded = nullptr;
      size_t encodedSize = 0;
      if (orvex::img::SaveBitmapMemory(bitmap, &params, &encoded, &encodedSize) == ZT_OK) {
        ztFree(encoded);
      }
    }
    orvex::img::FreeBitmap(bitmap);
  }
  if (orvex::LiveAllocationCount() != before) std::abort();
  return 0;
}
