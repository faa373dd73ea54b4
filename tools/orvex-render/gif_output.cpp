// gif_output.cpp - the animated GIF writer of orvex-render on giflib (see gif_output.h).
#include "gif_output.h"

#include <fcntl.h>
#include <gif_lib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace orvex_render {

namespace {

constexpr int kColours = 256;            // a GIF colour map holds at most this many colours
constexpr int kColourBits = 8;           // bits of a colour index
constexpr int kRgbBytes = 3;             // bytes per pixel of a frame
constexpr char kLoopApplication[] = "NETSCAPE2.0";  // the application block that makes viewers loop
constexpr GifByteType kLoopForever[3] = {1, 0, 0};  // sub-block 1: loop count 0, without end
constexpr mode_t kFileMode = 0666;       // as every other image file: the umask decides

// giflib's words for an error code.
std::string GifError(const char* what, int code) {
  const char* text = GifErrorString(code);
  return std::string(what) + " (" + (text != nullptr ? text : "giflib error " + std::to_string(code)) + ")";
}

GifFileType* File(void* file) { return static_cast<GifFileType*>(file); }

}  // namespace

GifAnimation::~GifAnimation() {
  std::string ignored;
  if (file_ != nullptr) Close(&ignored);
}

bool GifAnimation::Open(const std::string& path, int width, int height, std::string* error) {
  // giflib would create the file for its owner alone; it is opened here like any other output.
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kFileMode);
  if (fd < 0) {
    *error = std::strerror(errno);
    return false;
  }
  int code = 0;
  GifFileType* gif = EGifOpenFileHandle(fd, &code);  // closes fd when it fails or is closed
  if (gif == nullptr) {
    *error = GifError("cannot start the GIF file", code);
    return false;
  }
  file_ = gif;
  width_ = width;
  height_ = height;
  EGifSetGifVersion(gif, true);  // GIF89a: delays and the loop block
  if (EGifPutScreenDesc(gif, width, height, kColourBits, 0, nullptr) == GIF_ERROR ||
      EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
      EGifPutExtensionBlock(gif, sizeof kLoopApplication - 1, kLoopApplication) == GIF_ERROR ||
      EGifPutExtensionBlock(gif, sizeof kLoopForever, kLoopForever) == GIF_ERROR ||
      EGifPutExtensionTrailer(gif) == GIF_ERROR) {
    *error = GifError("cannot write the GIF header", gif->Error);
    return false;
  }
  const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
  planes_.resize(pixels * kRgbBytes);
  indices_.resize(pixels);
  return true;
}

bool GifAnimation::AddFrame(const uint8_t* rgb, int delay, std::string* error) {
  GifFileType* gif = File(file_);
  const size_t pixels = static_cast<size_t>(width_) * static_cast<size_t>(height_);
  uint8_t* red = planes_.data();
  uint8_t* green = red + pixels;
  uint8_t* blue = green + pixels;
  for (int y = 0; y < height_; ++y) {
    const uint8_t* row = rgb + static_cast<size_t>(height_ - 1 - y) * width_ * kRgbBytes;  // GIF rows go down
    const size_t out = static_cast<size_t>(y) * width_;
    for (int x = 0; x < width_; ++x) {
      red[out + x] = row[x * kRgbBytes];
      green[out + x] = row[x * kRgbBytes + 1];
      blue[out + x] = row[x * kRgbBytes + 2];
    }
  }
  GifColorType colours[kColours] = {};
  int colourCount = kColours;
  if (GifQuantizeBuffer(width_, height_, &colourCount, red, green, blue, indices_.data(), colours) == GIF_ERROR) {
    *error = "cannot reduce a frame to 256 colours (out of memory)";
    return false;
  }
  ColorMapObject* map = GifMakeMapObject(kColours, colours);
  if (map == nullptr) {
    *error = "cannot make a GIF colour map (out of memory)";
    return false;
  }
  GraphicsControlBlock control = {};
  control.DisposalMode = DISPOSE_DO_NOT;
  control.DelayTime = delay;
  control.TransparentColor = NO_TRANSPARENT_COLOR;
  GifByteType controlBytes[4];
  const size_t controlLength = EGifGCBToExtension(&control, controlBytes);
  bool written = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(controlLength), controlBytes) != GIF_ERROR &&
                 EGifPutImageDesc(gif, 0, 0, width_, height_, false, map) != GIF_ERROR;
  for (int y = 0; written && y < height_; ++y) {
    written = EGifPutLine(gif, indices_.data() + static_cast<size_t>(y) * width_, width_) != GIF_ERROR;
  }
  GifFreeMapObject(map);
  if (!written) *error = GifError("cannot write a GIF frame", gif->Error);
  return written;
}

bool GifAnimation::Close(std::string* error) {
  if (file_ == nullptr) return true;
  int code = 0;
  const int closed = EGifCloseFile(File(file_), &code);
  file_ = nullptr;
  if (closed == GIF_ERROR) {
    *error = GifError("cannot finish the GIF file", code);
    return false;
  }
  return true;
}

}  // namespace orvex_render
