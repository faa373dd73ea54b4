// fuzz_image_stream.cpp - libFuzzer target for image creation from a memory stream, the way a
// host hands the library outside data: plain, and again as scrambled content. Every input must
// end in an image or a clean error with nothing left allocated.
#include "core/core.h"

#include <cstdint>
#include <cstdlib>

namespace {

// Creates an image from a read-only memory stream over the input, then deletes it.
void CreateFromStream(const uint8_t* data, size_t size, int scrambled) {
  ztStreamD* stream = ztStreamOpenMemory(ZT_STREAM_READ, const_cast<uint8_t*>(data), static_cast<int64_t>(size));
  if (stream == nullptr) return;
  ztCreateImageParamsD params;
  ztInitCreateImageParams(&params);
  params.stream = stream;
  params.addToDatabase = 0;
  params.scrambled = scrambled;
  ztImageD* image = ztCreateImageXt(&params);
  if (image != nullptr) ztDelete(ZT_TYPE_IMAGE, image);
  ztStreamClose(stream);
}

}  // namespace

// One input, plain and scrambled; no library block may stay behind.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const long before = orvex::LiveAllocationCount();
  CreateFromStream(data, size, 0);
  CreateFromStream(data, size, 1);
  if (orvex::LiveAllocationCount() != before) std::abort();
  return 0;
}
