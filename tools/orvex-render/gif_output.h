// gif_output.h - writes the frames of orvex-render as one animated GIF through giflib: each
// frame reduced to its own 256-colour map, shown for a delay in hundredths of a second, the
// animation looping without end.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace orvex_render {

// Hundredths of a second one frame is shown at a frame rate (at least 1: GIF has no shorter).
inline int GifFrameDelay(float fps) {
  const float delay = std::round(100.0f / fps);
  return std::clamp(static_cast<int>(delay), 1, 65535);
}

// One GIF file being written. Frames are RGB, three bytes a pixel, rows from the bottom (as
// OpenGL reads them back).
class GifAnimation {
 public:
  GifAnimation() = default;
  GifAnimation(const GifAnimation&) = delete;
  GifAnimation& operator=(const GifAnimation&) = delete;
  // Closes a file that was not closed; what was written so far stays.
  ~GifAnimation();

  // Creates the file for width x height frames; false with the reason.
  bool Open(const std::string& path, int width, int height, std::string* error);
  // Appends one frame shown for delay hundredths of a second; false with the reason.
  bool AddFrame(const uint8_t* rgb, int delay, std::string* error);
  // Ends the file; false with the reason.
  bool Close(std::string* error);

 private:
  void* file_ = nullptr;  // giflib's GifFileType
  int width_ = 0;
  int height_ = 0;
  std::vector<uint8_t> planes_;   // red, green and blue planes of one frame, rows from the top
  std::vector<uint8_t> indices_;  // the frame's colour indices, rows from the top
};

}  // namespace orvex_render
