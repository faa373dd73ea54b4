// gif_output_none.cpp - the animated GIF writer where giflib is not part of the build (the
// 32-bit Windows build): every call refuses with the reason, so that --frames with a .gif
// output fails plainly instead of writing nothing.
#include "gif_output.h"

namespace orvex_render {

namespace {

constexpr char kNoGif[] = "animated GIF output needs giflib, which this build of orvex-render does not have";

}  // namespace

GifAnimation::~GifAnimation() = default;

bool GifAnimation::Open(const std::string&, int, int, std::string* error) {
  if (error != nullptr) *error = kNoGif;
  return false;
}

bool GifAnimation::AddFrame(const uint8_t*, int, std::string* error) {
  if (error != nullptr) *error = kNoGif;
  return false;
}

bool GifAnimation::Close(std::string* error) {
  if (error != nullptr) *error = kNoGif;
  return false;
}

}  // namespace orvex_render
