// image_save.cpp - saving images: the encoder settings chosen from the stream's file name and
// the save options, encoding into a memory stream's block or a file by name, and saving to a
// file through a write stream.
#include "image/image.h"

namespace img = orvex::img;

namespace {

// Format index when the file name does not name one: the back end's default (PNG).
constexpr int kSaveFormatDefault = 0;
// Encoder quality without save options.
constexpr int kSaveQualityDefault = 88;
// The options' quality is read from these bits.
constexpr int kSaveQualityMask = 0xFFFF;
// Compression level with save options.
constexpr int kSaveCompressionLevel = 9;
// ztStreamD.ownsBuffer bit 0: ztStreamClose frees the buffer too.
constexpr uint32_t kStreamOwnsBuffer = 0x1u;

// The back end's format index for the extension of a file name (the text after the last point
// of its last path component); the default format without one or for an unknown one.
int SaveFormatIndex(const char* fileName) {
  if (fileName == nullptr) return kSaveFormatDefault;
  const char* base = std::strrchr(fileName, '/');
  base = base != nullptr ? base + 1 : fileName;
  const char* point = std::strrchr(base, '.');
  if (point == nullptr) return kSaveFormatDefault;
  const int index = img::FormatIndexByName(point + 1);
  return index < 0 ? kSaveFormatDefault : index;
}

// Encoder settings for a stream's file name and the options (or null).
img::SaveParams SaveSettings(const char* fileName, const ztSaveImageOptionsD* options) {
  img::SaveParams params;
  img::GetDefaultSaveParams(&params);
  params.formatIndex = SaveFormatIndex(fileName);
  params.compression = img::kCompressionDeflate;
  params.quality = kSaveQualityDefault;
  if (options != nullptr) {
    params.quality = options->quality & kSaveQualityMask;
    params.compressionLevel = kSaveCompressionLevel;
    params.compression =
        params.formatIndex != kSaveFormatDefault ? img::kCompressionRle : img::kCompressionDeflate;
  }
  return params;
}

// Replaces a memory stream's block with the encoded file, which the stream then owns.
int SaveIntoMemory(ztStreamD* stream, const img::Bitmap* bitmap, const img::SaveParams* params) {
  uint8_t* data = nullptr;
  size_t size = 0;
  if (img::SaveBitmapMemory(bitmap, params, &data, &size) != ZT_OK) {
    return ztReturnError(ZT_ERR_IMAGE_SAVE);
  }
  if ((stream->ownsBuffer & kStreamOwnsBuffer) != 0) ztFree(stream->buffer);
  stream->buffer = data;
  stream->size = static_cast<int64_t>(size);
  stream->position = 0;
  stream->ownsBuffer |= kStreamOwnsBuffer;
  return ZT_OK;
}

}  // namespace

namespace orvex {

// Memory streams receive the encoded block; other streams have their file written by name.
int SaveImageToStream(ztStreamD* stream, ztImageD* image, const ztSaveImageOptionsD* options) {
  if (stream == nullptr || image == nullptr) return ztReturnError(ZT_ERR_INVALID_ARG);
  const img::Bitmap* bitmap = static_cast<const img::Bitmap*>(image->bitmap);
  const img::SaveParams params = SaveSettings(stream->fileName, options);
  if ((stream->flags & ZT_STREAM_MEMORY) != 0) return SaveIntoMemory(stream, bitmap, &params);
  if (stream->fileName == nullptr ||
      img::SaveBitmapFile(stream->fileName, bitmap, &params) != ZT_OK) {
    return ztReturnError(ZT_ERR_IMAGE_SAVE);
  }
  return ZT_OK;
}

}  // namespace orvex

// Refuses what cannot be saved before the write stream truncates an existing file.
ZT_API int ztSaveImageFile(const char* fileName, ztImageD* image,
                           const ztSaveImageOptionsD* options) {
  if (fileName == nullptr || image == nullptr) return ztReturnError(ZT_ERR_INVALID_ARG);
  if (image->bitmap == nullptr || !img::FormatCanSave(SaveFormatIndex(fileName))) {
    return ztReturnError(ZT_ERR_IMAGE_SAVE);
  }
  ztStreamD* stream = ztStreamOpenFile(static_cast<int>(ZT_STREAM_WRITE), fileName);
  if (stream == nullptr) return ztReturnError(ZT_ERR_IMAGE_SAVE);
  const int result = orvex::SaveImageToStream(stream, image, options);
  ztStreamClose(stream);
  return result;
}
