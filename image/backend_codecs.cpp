// backend_codecs.cpp - the image back end's file formats: content sniffing, PNG through libpng,
// JPEG through libjpeg-turbo, the other formats through the stb bridge, format indices by
// extension, and whole-file reads and writes. Decoders check the claimed size against the back
// end's limits before any pixel block exists; libpng and libjpeg report errors by jumping back
// (setjmp/longjmp) into small step functions that hold no C++ object with a destructor, and
// the callers release whatever was made. Rows are stored bottom row first.
#include "image/backend_internal.h"

#include "core/core.h"

#include <climits>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#if !ORVEX_IMAGE_STB_ONLY
#include <png.h>
// jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>
#include <jerror.h>
#endif

namespace orvex::img {

namespace {

// ---- Constants ----------------------------------------------------------------------------

constexpr int kColorMapEntries = 256;        // entries of a colour map written as PLTE
constexpr int kDefaultQuality = 88;          // JPEG quality of the default save parameters
constexpr int kMinQuality = 1;               // lowest JPEG quality
constexpr int kMaxQuality = 100;             // highest JPEG quality
constexpr int kDefaultCompressionLevel = 6;  // PNG deflate level of the default parameters
constexpr int kMaxCompressionLevel = 9;      // highest deflate level
constexpr int kPngSignatureBytes = 8;        // bytes of the PNG signature
#if !ORVEX_IMAGE_STB_ONLY
constexpr int kFullChromaQuality = 90;      // from this JPEG quality on, colour is not subsampled
constexpr int kMaxJpegScans = 500;           // progressive scans a JPEG may have (bounds time)
// Work of the scans of a multi-scan JPEG, in passes over all of its blocks: a scan costs the
// blocks of its components, and the file's scans together may cost this many whole passes
// (an ordinary progressive file needs about six).
constexpr long long kMaxJpegScanPasses = 16;
// Scan work every multi-scan JPEG may have whatever its size, in blocks (small pictures with
// many scans cost little).
constexpr long long kMinJpegScanBlocks = 1LL << 20;
constexpr long long kJpegBlockPixels = DCTSIZE2;       // samples of a block
constexpr long long kJpegCoefficientBytes = 2;          // a stored coefficient (JCOEF)
constexpr long long kHuffmanBlocksPerByte = 8;          // a Huffman-coded block costs a bit at least
constexpr long long kCmykBytes = 4;                     // a CMYK sample row's bytes per pixel
// Deflate's densest coding: a 258-byte match from two bits, so a PNG's image data inflates to
// at most 1032 times its size.
constexpr long long kDeflateMaxRatio = 1032;
// Memory libpng may spend on one ancillary chunk it keeps (palettes, transparency), and the
// number of such chunks it keeps.
constexpr png_alloc_size_t kPngChunkMallocMax = 1 << 20;
constexpr png_uint_32 kPngChunkCacheMax = 64;
constexpr size_t kJpegChunkBytes = 16384;    // encoder output chunk
constexpr uint8_t kCmykFull = 255;           // full ink of a CMYK channel
#endif
constexpr mode_t kNewFileMode = 0666;        // permissions of a saved file before the umask
#if defined(_WIN32)
// Files open in binary mode; Windows has no FIFOs to hang on and no exec to close across.
constexpr int kOpenFlags = O_BINARY;
#else
// Non-blocking open: a FIFO cannot hang the reader or writer; nothing leaks into an exec.
constexpr int kOpenFlags = O_CLOEXEC | O_NONBLOCK;
#endif

// One name an extension can have, and the format it selects.
struct ExtensionName {
  const char* name;
  int formatIndex;
};

constexpr ExtensionName kExtensions[] = {
    {"png", kFormatPng},  {"jpg", kFormatJpeg}, {"jpeg", kFormatJpeg}, {"jpe", kFormatJpeg},
    {"jfif", kFormatJpeg}, {"bmp", kFormatBmp}, {"dib", kFormatBmp},   {"tga", kFormatTga},
    {"targa", kFormatTga}, {"gif", kFormatGif}, {"psd", kFormatPsd},   {"pnm", kFormatPnm},
    {"ppm", kFormatPnm},  {"pgm", kFormatPnm},
};

// ---- Content sniffing ---------------------------------------------------------------------

// True when the block begins with the given bytes.
bool StartsWith(const uint8_t* data, size_t size, const char* magic, size_t length) {
  return size >= length && std::memcmp(data, magic, length) == 0;
}

// Format index from the first bytes; TGA, which has no signature, for anything else.
int SniffFormat(const uint8_t* data, size_t size) {
  if (StartsWith(data, size, "\x89PNG\r\n\x1a\n", kPngSignatureBytes)) return kFormatPng;
  if (StartsWith(data, size, "\xff\xd8\xff", 3)) return kFormatJpeg;
  if (StartsWith(data, size, "BM", 2)) return kFormatBmp;
  if (StartsWith(data, size, "GIF8", 4)) return kFormatGif;
  if (StartsWith(data, size, "8BPS", 4)) return kFormatPsd;
  if (StartsWith(data, size, "P5", 2) || StartsWith(data, size, "P6", 2)) return kFormatPnm;
  return kFormatTga;
}

#if ORVEX_IMAGE_STB_ONLY

// PNG and JPEG through the stb bridge where libpng and libjpeg-turbo are not part of the build.
int DecodePng(const uint8_t* data, size_t size, Bitmap** out) { return StbDecode(data, size, kFormatPng, out); }
int DecodeJpeg(const uint8_t* data, size_t size, Bitmap** out) { return StbDecode(data, size, kFormatJpeg, out); }
int EncodePng(const Bitmap* bitmap, int level, ByteBuffer* out) {
  return StbEncodeLevel(bitmap, kFormatPng, level, out) ? ZT_OK : ztReturnError(out->failed ? ZT_ERR_ALLOC : ZT_ERR_IMAGE_SAVE);
}
int EncodeJpeg(const Bitmap* bitmap, int quality, ByteBuffer* out) {
  return StbEncodeLevel(bitmap, kFormatJpeg, quality, out) ? ZT_OK : ztReturnError(out->failed ? ZT_ERR_ALLOC : ZT_ERR_IMAGE_SAVE);
}

#else

// ---- PNG decoding -------------------------------------------------------------------------

// Everything one PNG decode owns; the caller frees it whatever the steps reached.
struct PngReader {
  png_structp png;
  png_infop info;
  const uint8_t* data;
  size_t size;
  size_t offset;
  Bitmap* bitmap;
  png_bytep* rows;
  int result;  // error code of a failure the steps detect themselves
};

// Hands a decoded bitmap of a format to the caller, or frees what a failed decode made and
// passes its error on (a failure without its own code is a load error).
int FinishDecode(bool decoded, int result, Bitmap* bitmap, int formatIndex, Bitmap** out) {
  if (!decoded || result != ZT_OK) {
    FreeBitmap(bitmap);
    return ztReturnError(result == ZT_OK ? ZT_ERR_IMAGE_LOAD : result);
  }
  bitmap->formatIndex = formatIndex;
  *out = bitmap;
  return ZT_OK;
}

// libpng's allocator hook: the library's allocator, blocks above INT_MAX refused.
png_voidp PngAllocate(png_structp, png_alloc_size_t size) {
  if (size > static_cast<png_alloc_size_t>(INT_MAX)) return nullptr;
  return ztMalloc(static_cast<int>(size));
}

// libpng's release hook.
void PngRelease(png_structp, png_voidp block) { ztFree(block); }

// libpng's error hook: jumps back to the step function's setjmp; nothing is printed.
[[noreturn]] void PngFail(png_structp png, png_const_charp) { png_longjmp(png, 1); }

// libpng's warning hook: warnings are not errors and are not printed.
void PngWarn(png_structp, png_const_charp) {}

// Chunks the decoder has no use for, skipped unread by libpng (text chunks would otherwise be
// inflated, and the others allocated): five bytes each, the type and a terminator.
constexpr png_byte kPngSkippedChunks[] = "tEXt\0zTXt\0iTXt\0iCCP\0sPLT\0eXIf\0";
constexpr int kPngSkippedChunkCount = (sizeof kPngSkippedChunks - 1) / 5;

// Channels of a PNG colour type as stored in the file.
long long PngStoredChannels(int colorType) {
  switch (colorType) {
    case PNG_COLOR_TYPE_RGB: return 3;
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
    case PNG_COLOR_TYPE_RGB_ALPHA: return 4;
    default: return 1;  // grey, palette
  }
}

// True when a PNG of the claimed size could be held by a file of this size: its rows, as
// stored, inflate from at least a 1032nd of their bytes.
bool PngSizeFitsFile(png_uint_32 width, png_uint_32 height, int depth, int colorType, size_t fileBytes) {
  const long long rowBits = static_cast<long long>(width) * PngStoredChannels(colorType) * depth;
  const long long storedBytes = (rowBits + 7) / 8 * height;
  return storedBytes / kDeflateMaxRatio <= static_cast<long long>(fileBytes);
}

// libpng's read hook: serves bytes from the memory block; running out is an error.
void PngReadBytes(png_structp png, png_bytep out, size_t count) {
  PngReader* reader = static_cast<PngReader*>(png_get_io_ptr(png));
  if (count > reader->size - reader->offset) png_error(png, "truncated");
  std::memcpy(out, reader->data + reader->offset, count);
  reader->offset += count;
}

// Reads the header, sets the transforms to 8-bit grey, RGB or RGBA, checks the size, then
// decodes into a new bitmap with the file's first row as the bitmap's top row.
bool PngDecodeSteps(PngReader* r) {
  if (setjmp(png_jmpbuf(r->png))) return false;
  png_set_read_fn(r->png, r, PngReadBytes);
  png_set_user_limits(r->png, kMaxBitmapSide, kMaxBitmapSide);
  png_set_keep_unknown_chunks(r->png, PNG_HANDLE_CHUNK_NEVER, kPngSkippedChunks, kPngSkippedChunkCount);
  png_set_chunk_malloc_max(r->png, kPngChunkMallocMax);
  png_set_chunk_cache_max(r->png, kPngChunkCacheMax);
  png_read_info(r->png, r->info);
  png_uint_32 width = 0, height = 0;
  int depth = 0, colorType = 0, interlace = 0;
  png_get_IHDR(r->png, r->info, &width, &height, &depth, &colorType, &interlace, nullptr,
               nullptr);
  if (!PngSizeFitsFile(width, height, depth, colorType, r->size)) return false;

  const bool hasTransparency = png_get_valid(r->png, r->info, PNG_INFO_tRNS) != 0;
  const bool alpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0 || hasTransparency;
  const bool grey = (colorType & PNG_COLOR_MASK_COLOR) == 0;
  if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(r->png);
  if (grey && depth < 8) png_set_expand_gray_1_2_4_to_8(r->png);
  if (hasTransparency) png_set_tRNS_to_alpha(r->png);
  if (depth == 16) png_set_scale_16(r->png);
  if (grey && alpha) png_set_gray_to_rgb(r->png);
  png_set_interlace_handling(r->png);
  png_read_update_info(r->png, r->info);

  const int type = alpha ? kTypeRgba : (grey ? kTypeGrey : kTypeRgb);
  const int bpp = BytesPerPixelOfType(type);
  if (!SizeWithinLimits(width, height, bpp) ||
      !DecodeWithinLimits(static_cast<long long>(width) * height, bpp,
                          static_cast<long long>(height) * static_cast<long long>(sizeof(png_bytep)))) {
    return false;
  }
  if (png_get_channels(r->png, r->info) != bpp ||
      png_get_rowbytes(r->png, r->info) != static_cast<size_t>(width) * bpp) {
    return false;
  }
  r->result = AllocateBitmap(type, static_cast<int>(width), static_cast<int>(height), 0, &r->bitmap);
  if (r->result != ZT_OK) return false;
  r->result = ZT_ERR_IMAGE_LOAD;
  r->rows = orvex::NewArray<png_bytep>(height);
  if (r->rows == nullptr) {
    r->result = ZT_ERR_ALLOC;
    return false;
  }
  for (png_uint_32 i = 0; i < height; ++i) {
    r->rows[i] = PixelAddress(r->bitmap, 0, static_cast<int>(height - 1 - i));
  }
  png_read_image(r->png, r->rows);
  png_read_end(r->png, nullptr);
  r->result = ZT_OK;
  return true;
}

// Decodes a PNG block; on failure nothing stays allocated.
int DecodePng(const uint8_t* data, size_t size, Bitmap** out) {
  PngReader r{};
  r.data = data;
  r.size = size;
  r.result = ZT_ERR_IMAGE_LOAD;
  r.png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, &r, PngFail, PngWarn, &r, PngAllocate,
                                   PngRelease);
  if (r.png == nullptr) return ztReturnError(ZT_ERR_ALLOC);
  r.info = png_create_info_struct(r.png);
  if (r.info == nullptr) {
    png_destroy_read_struct(&r.png, nullptr, nullptr);
    return ztReturnError(ZT_ERR_ALLOC);
  }
  const bool decoded = PngDecodeSteps(&r);
  png_destroy_read_struct(&r.png, &r.info, nullptr);
  ztFree(r.rows);
  return FinishDecode(decoded, r.result, r.bitmap, kFormatPng, out);
}

// ---- PNG encoding -------------------------------------------------------------------------

// Everything one PNG encode uses; the caller frees it.
struct PngWriter {
  png_structp png;
  png_infop info;
  const Bitmap* bitmap;
  ByteBuffer* out;
  png_bytep* rows;
  int level;
  png_color palette[kColorMapEntries];
};

// libpng's write hook: appends to the output buffer; no memory left is an error.
void PngWriteBytes(png_structp png, png_bytep bytes, size_t count) {
  PngWriter* writer = static_cast<PngWriter*>(png_get_io_ptr(png));
  if (!BufferAppend(writer->out, bytes, count)) png_error(png, "out of memory");
}

// libpng's flush hook: the buffer needs none.
void PngFlush(png_structp) {}

// PNG colour type for a bitmap type (binary as 8-bit grey, BGR orders swapped on write).
int PngColorType(int type) {
  switch (type) {
    case kTypeColors:
      return PNG_COLOR_TYPE_PALETTE;
    case kTypeRgb:
    case kTypeBgr:
      return PNG_COLOR_TYPE_RGB;
    case kTypeRgba:
    case kTypeBgra:
      return PNG_COLOR_TYPE_RGB_ALPHA;
    default:
      return PNG_COLOR_TYPE_GRAY;
  }
}

// Writes the header, the colour map of a palette bitmap and the rows, top row first.
bool PngEncodeSteps(PngWriter* w) {
  if (setjmp(png_jmpbuf(w->png))) return false;
  const Bitmap* b = w->bitmap;
  png_set_write_fn(w->png, w, PngWriteBytes, PngFlush);
  png_set_IHDR(w->png, w->info, static_cast<png_uint_32>(b->width),
               static_cast<png_uint_32>(b->height), 8, PngColorType(b->type), PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (b->type == kTypeColors) {
    for (int i = 0; i < kColorMapEntries; ++i) {
      w->palette[i].red = b->colorMap[3 * i];
      w->palette[i].green = b->colorMap[3 * i + 1];
      w->palette[i].blue = b->colorMap[3 * i + 2];
    }
    png_set_PLTE(w->png, w->info, w->palette, kColorMapEntries);
  }
  png_set_compression_level(w->png, w->level);
  png_write_info(w->png, w->info);
  if (b->type == kTypeBgr || b->type == kTypeBgra) png_set_bgr(w->png);
  png_write_image(w->png, w->rows);
  png_write_end(w->png, nullptr);
  return true;
}

// Encodes a bitmap of any type as PNG into the buffer.
int EncodePng(const Bitmap* bitmap, int level, ByteBuffer* out) {
  PngWriter w{};
  w.bitmap = bitmap;
  w.out = out;
  w.level = level;
  w.rows = orvex::NewArray<png_bytep>(bitmap->height);
  if (w.rows == nullptr) return ztReturnError(ZT_ERR_ALLOC);
  for (int i = 0; i < bitmap->height; ++i) {
    w.rows[i] = PixelAddress(bitmap, 0, bitmap->height - 1 - i);
  }
  w.png = png_create_write_struct_2(PNG_LIBPNG_VER_STRING, &w, PngFail, PngWarn, &w, PngAllocate,
                                    PngRelease);
  if (w.png != nullptr) w.info = png_create_info_struct(w.png);
  if (w.png == nullptr || w.info == nullptr) {
    png_destroy_write_struct(&w.png, nullptr);
    ztFree(w.rows);
    return ztReturnError(ZT_ERR_ALLOC);
  }
  const bool encoded = PngEncodeSteps(&w);
  png_destroy_write_struct(&w.png, &w.info);
  ztFree(w.rows);
  if (!encoded) return ztReturnError(out->failed ? ZT_ERR_ALLOC : ZT_ERR_IMAGE_SAVE);
  return ZT_OK;
}

// ---- JPEG error handling ------------------------------------------------------------------

// libjpeg's error manager with the place to jump back to.
struct JpegError {
  jpeg_error_mgr manager;
  jmp_buf jump;
};

// libjpeg's fatal-error hook: jumps back to the step function's setjmp.
[[noreturn]] void JpegErrorExit(j_common_ptr info) {
  std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

// libjpeg's message printer: the back end prints nothing.
void JpegOutputMessage(j_common_ptr) {}

// Warnings that mean damaged or missing data: a truncated or corrupt file must not load as a
// partly grey picture, so these end the decode like errors.
bool JpegWarningIsCorruption(int code) {
  switch (code) {
    case JWRN_JPEG_EOF:
    case JWRN_HIT_MARKER:
    case JWRN_MUST_RESYNC:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_ARITH_BAD_CODE:
    case JWRN_NOT_SEQUENTIAL:
    case JWRN_BOGUS_PROGRESSION:
      return true;
    default:
      return false;
  }
}

// libjpeg's message hook: corruption warnings become errors; others are dropped.
void JpegEmitMessage(j_common_ptr info, int level) {
  if (level < 0 && JpegWarningIsCorruption(info->err->msg_code)) JpegErrorExit(info);
}

// Installs the error manager with the back end's hooks.
jpeg_error_mgr* JpegErrorManager(JpegError* error) {
  jpeg_error_mgr* manager = jpeg_std_error(&error->manager);
  manager->error_exit = JpegErrorExit;
  manager->emit_message = JpegEmitMessage;
  manager->output_message = JpegOutputMessage;
  return manager;
}

// ---- JPEG decoding ------------------------------------------------------------------------

// Everything one JPEG decode owns; the caller frees it whatever the steps reached.
struct JpegReader {
  jpeg_decompress_struct info;
  JpegError error;
  jpeg_progress_mgr progress;
  const uint8_t* data;
  size_t size;
  Bitmap* bitmap;
  uint8_t* cmykRow;
  int result;
  bool readingScans;       // jpeg_start_decompress is taking in the scans of a multi-scan file
  long long scanBlocks;    // blocks the scans taken in so far have cost
  long long scanBudget;    // blocks they may cost
};

// Blocks of one component.
long long ComponentBlocks(const jpeg_component_info* c) {
  return static_cast<long long>(c->width_in_blocks) * c->height_in_blocks;
}

// Blocks of one row of MCUs of the current scan (each call of the progress hook while the
// scans are taken in stands for one).
long long ScanRowBlocks(const jpeg_decompress_struct* info) {
  long long blocks = 0;
  for (int i = 0; i < info->comps_in_scan; ++i) {
    const jpeg_component_info* c = info->cur_comp_info[i];
    if (c != nullptr) blocks += static_cast<long long>(c->width_in_blocks) * c->v_samp_factor;
  }
  return blocks;
}

// libjpeg's progress hook: ends decodes with more progressive scans than any sane file has,
// or whose scans together cost more than kMaxJpegScanPasses passes over the picture.
void JpegProgress(j_common_ptr info) {
  if (!info->is_decompressor) return;
  j_decompress_ptr decompress = reinterpret_cast<j_decompress_ptr>(info);
  if (decompress->input_scan_number > kMaxJpegScans) JpegErrorExit(info);
  JpegReader* reader = static_cast<JpegReader*>(info->client_data);
  if (reader == nullptr || !reader->readingScans) return;
  reader->scanBlocks += ScanRowBlocks(decompress);
  if (reader->scanBlocks > reader->scanBudget) JpegErrorExit(info);
}

// Working memory beyond the pixel block, and the bounds on the scans: a multi-scan file keeps
// every coefficient of the picture; the smallest component of a Huffman-coded file needs a bit
// per block. False when the file claims more than these allow.
bool JpegClaimFits(JpegReader* r, long long pixels, int bytesPerPixel, bool cmyk) {
  jpeg_decompress_struct* info = &r->info;
  long long blocks = 0;
  long long fewestBlocks = -1;
  for (int i = 0; i < info->num_components; ++i) {
    const long long b = ComponentBlocks(&info->comp_info[i]);
    blocks += b;
    if (fewestBlocks < 0 || b < fewestBlocks) fewestBlocks = b;
  }
  if (!info->arith_code && fewestBlocks > kHuffmanBlocksPerByte * static_cast<long long>(r->size)) {
    return false;
  }
  const bool multiScan = jpeg_has_multiple_scans(info) != 0;
  const long long coefficients = multiScan ? blocks * kJpegBlockPixels * kJpegCoefficientBytes : 0;
  const long long rowBuffer = cmyk ? static_cast<long long>(info->image_width) * kCmykBytes : 0;
  if (!DecodeWithinLimits(pixels, bytesPerPixel, coefficients + rowBuffer)) return false;
  r->scanBudget = blocks * kMaxJpegScanPasses;
  if (r->scanBudget < kMinJpegScanBlocks) r->scanBudget = kMinJpegScanBlocks;
  r->readingScans = multiScan;
  return true;
}

// One CMYK row to RGB; Adobe files store the inks inverted.
void CmykRowToRgb(const uint8_t* cmyk, uint8_t* rgb, int width, bool inverted) {
  for (int x = 0; x < width; ++x, cmyk += 4, rgb += 3) {
    const int k = inverted ? cmyk[3] : kCmykFull - cmyk[3];
    for (int c = 0; c < 3; ++c) {
      const int ink = inverted ? cmyk[c] : kCmykFull - cmyk[c];
      rgb[c] = static_cast<uint8_t>((ink * k + kCmykFull / 2) / kCmykFull);
    }
  }
}

// Reads the header, checks the size, decodes grey or RGB (CMYK through a row buffer).
bool JpegDecodeSteps(JpegReader* r) {
  if (setjmp(r->error.jump)) return false;
  jpeg_create_decompress(&r->info);
  r->info.mem->max_memory_to_use = kMaxDecodeBytes;
  r->info.client_data = r;
  r->progress.progress_monitor = JpegProgress;
  r->info.progress = &r->progress;
  jpeg_mem_src(&r->info, r->data, static_cast<unsigned long>(r->size));
  jpeg_read_header(&r->info, TRUE);

  int type = kTypeRgb;
  bool cmyk = false;
  if (r->info.jpeg_color_space == JCS_GRAYSCALE) {
    r->info.out_color_space = JCS_GRAYSCALE;
    type = kTypeGrey;
  } else if (r->info.jpeg_color_space == JCS_CMYK || r->info.jpeg_color_space == JCS_YCCK) {
    r->info.out_color_space = JCS_CMYK;
    cmyk = true;
  } else {
    r->info.out_color_space = JCS_RGB;
  }
  const int bpp = BytesPerPixelOfType(type);
  if (!SizeWithinLimits(r->info.image_width, r->info.image_height, bpp) ||
      !JpegClaimFits(r, static_cast<long long>(r->info.image_width) * r->info.image_height, bpp, cmyk)) {
    return false;
  }
  jpeg_start_decompress(&r->info);
  r->readingScans = false;
  const int width = static_cast<int>(r->info.output_width);
  const int height = static_cast<int>(r->info.output_height);
  if (r->info.output_components != (cmyk ? 4 : bpp) || !SizeWithinLimits(width, height, bpp)) {
    return false;
  }
  r->result = AllocateBitmap(type, width, height, 0, &r->bitmap);
  if (r->result != ZT_OK) return false;
  r->result = ZT_ERR_IMAGE_LOAD;
  if (cmyk) {
    r->cmykRow = static_cast<uint8_t*>(ztMalloc(width * 4));
    if (r->cmykRow == nullptr) {
      r->result = ZT_ERR_ALLOC;
      return false;
    }
  }
  while (r->info.output_scanline < r->info.output_height) {
    uint8_t* target = PixelAddress(r->bitmap, 0, height - 1 - static_cast<int>(r->info.output_scanline));
    JSAMPROW row = cmyk ? r->cmykRow : target;
    if (jpeg_read_scanlines(&r->info, &row, 1) != 1) return false;
    if (cmyk) CmykRowToRgb(r->cmykRow, target, width, r->info.saw_Adobe_marker != 0);
  }
  jpeg_finish_decompress(&r->info);
  r->result = ZT_OK;
  return true;
}

// Decodes a JPEG block; on failure nothing stays allocated.
int DecodeJpeg(const uint8_t* data, size_t size, Bitmap** out) {
  JpegReader r{};
  r.data = data;
  r.size = size;
  r.result = ZT_ERR_IMAGE_LOAD;
  r.info.err = JpegErrorManager(&r.error);
  const bool decoded = JpegDecodeSteps(&r);
  jpeg_destroy_decompress(&r.info);
  ztFree(r.cmykRow);
  return FinishDecode(decoded, r.result, r.bitmap, kFormatJpeg, out);
}

// ---- JPEG encoding ------------------------------------------------------------------------

// Everything one JPEG encode uses: the destination collects chunks into the output buffer.
struct JpegWriter {
  jpeg_compress_struct info;
  JpegError error;
  jpeg_destination_mgr destination;
  const Bitmap* bitmap;
  ByteBuffer* out;
  int quality;
  uint8_t chunk[kJpegChunkBytes];
};

// The writer that owns a compressor.
JpegWriter* WriterOf(j_compress_ptr info) { return static_cast<JpegWriter*>(info->client_data); }

// libjpeg's destination start: the whole chunk is free.
void JpegInitDestination(j_compress_ptr info) {
  JpegWriter* w = WriterOf(info);
  w->destination.next_output_byte = w->chunk;
  w->destination.free_in_buffer = kJpegChunkBytes;
}

// libjpeg's full-chunk hook: moves the chunk into the buffer; no memory left is an error.
boolean JpegEmptyOutput(j_compress_ptr info) {
  JpegWriter* w = WriterOf(info);
  if (!BufferAppend(w->out, w->chunk, kJpegChunkBytes)) {
    JpegErrorExit(reinterpret_cast<j_common_ptr>(info));
  }
  JpegInitDestination(info);
  return TRUE;
}

// libjpeg's destination end: moves the last partial chunk into the buffer.
void JpegTermDestination(j_compress_ptr info) {
  JpegWriter* w = WriterOf(info);
  if (!BufferAppend(w->out, w->chunk, kJpegChunkBytes - w->destination.free_in_buffer)) {
    JpegErrorExit(reinterpret_cast<j_common_ptr>(info));
  }
}

// Input colour space of a bitmap type (alpha is dropped: JPEG has none).
J_COLOR_SPACE JpegInputSpace(int type) {
  switch (type) {
    case kTypeRgb:
      return JCS_RGB;
    case kTypeBgr:
      return JCS_EXT_BGR;
    case kTypeRgba:
      return JCS_EXT_RGBX;
    case kTypeBgra:
      return JCS_EXT_BGRX;
    default:
      return JCS_GRAYSCALE;
  }
}

// Compresses the rows, top row first.
bool JpegEncodeSteps(JpegWriter* w) {
  if (setjmp(w->error.jump)) return false;
  const Bitmap* b = w->bitmap;
  jpeg_create_compress(&w->info);
  w->info.client_data = w;
  w->destination.init_destination = JpegInitDestination;
  w->destination.empty_output_buffer = JpegEmptyOutput;
  w->destination.term_destination = JpegTermDestination;
  w->info.dest = &w->destination;
  w->info.image_width = static_cast<JDIMENSION>(b->width);
  w->info.image_height = static_cast<JDIMENSION>(b->height);
  w->info.input_components = b->bytesPerPixel;
  w->info.in_color_space = JpegInputSpace(b->type);
  jpeg_set_defaults(&w->info);
  jpeg_set_quality(&w->info, w->quality, TRUE);
  if (w->quality >= kFullChromaQuality) {
    for (int c = 0; c < w->info.num_components; ++c) {
      w->info.comp_info[c].h_samp_factor = 1;
      w->info.comp_info[c].v_samp_factor = 1;
    }
  }
  jpeg_start_compress(&w->info, TRUE);
  while (w->info.next_scanline < w->info.image_height) {
    JSAMPROW row = PixelAddress(b, 0, b->height - 1 - static_cast<int>(w->info.next_scanline));
    jpeg_write_scanlines(&w->info, &row, 1);
  }
  jpeg_finish_compress(&w->info);
  return true;
}

// Encodes a grey, binary, RGB, BGR, RGBA or BGRA bitmap as JPEG into the buffer.
int EncodeJpeg(const Bitmap* bitmap, int quality, ByteBuffer* out) {
  JpegWriter* w = static_cast<JpegWriter*>(ztCalloc(1, sizeof(JpegWriter)));
  if (w == nullptr) return ztReturnError(ZT_ERR_ALLOC);
  w->bitmap = bitmap;
  w->out = out;
  w->quality = quality;
  w->info.err = JpegErrorManager(&w->error);
  const bool encoded = JpegEncodeSteps(w);
  jpeg_destroy_compress(&w->info);
  ztFree(w);
  if (!encoded) return ztReturnError(out->failed ? ZT_ERR_ALLOC : ZT_ERR_IMAGE_SAVE);
  return ZT_OK;
}

#endif  // ORVEX_IMAGE_STB_ONLY

// ---- Encoding dispatch --------------------------------------------------------------------

// True when PNG and JPEG are written by the stb bridge, which takes grey, RGB and RGBA rows
// without padding only.
#if ORVEX_IMAGE_STB_ONLY
constexpr bool kStbWritesPngJpeg = true;
#else
constexpr bool kStbWritesPngJpeg = false;
#endif

// Type a bitmap must have for an encoder; the same type when it can take the bitmap as is.
int EncoderType(int formatIndex, int type) {
  if (formatIndex == kFormatJpeg && !kStbWritesPngJpeg) return type == kTypeColors ? kTypeRgb : type;
  if (formatIndex == kFormatBmp || formatIndex == kFormatTga || kStbWritesPngJpeg) {
    switch (type) {
      case kTypeColors:
      case kTypeBgr:
        return kTypeRgb;
      case kTypeBgra:
        return kTypeRgba;
      default:
        return type;
    }
  }
  return type;
}

// Encodes into the buffer, through a converted copy when the encoder needs another layout.
int EncodeToBuffer(const Bitmap* bitmap, int formatIndex, const SaveParams* params,
                   ByteBuffer* out) {
  const int type = EncoderType(formatIndex, bitmap->type);
  const bool needsTightRows = formatIndex == kFormatBmp || formatIndex == kFormatTga || kStbWritesPngJpeg;
  const bool tight = bitmap->stride == bitmap->width * bitmap->bytesPerPixel;
  Bitmap* copy = nullptr;
  if (type != bitmap->type || (needsTightRows && !tight)) {
    const int converted = ConvertToType(bitmap, type, 0, &copy);
    if (converted != ZT_OK) return converted;
  }
  const Bitmap* source = copy != nullptr ? copy : bitmap;
  int quality = params->quality;
  if (quality < kMinQuality) quality = kMinQuality;
  if (quality > kMaxQuality) quality = kMaxQuality;
  int level = params->compressionLevel;
  if (level < 0) level = 0;
  if (level > kMaxCompressionLevel) level = kMaxCompressionLevel;

  int result = ZT_OK;
  if (formatIndex == kFormatPng) {
    result = EncodePng(source, level, out);
  } else if (formatIndex == kFormatJpeg) {
    result = EncodeJpeg(source, quality, out);
  } else if (!StbEncode(source, formatIndex, params->compression != kCompressionNone, out)) {
    result = ztReturnError(out->failed ? ZT_ERR_ALLOC : ZT_ERR_IMAGE_SAVE);
  }
  FreeBitmap(copy);
  if (result != ZT_OK) BufferRelease(out);
  return result;
}

// Checks the arguments shared by both savers and settles the format index.
int PrepareSave(const Bitmap* bitmap, const SaveParams* params, const char* fileName,
                SaveParams* settled) {
  if (!BitmapUsable(bitmap)) return ztReturnError(ZT_ERR_INVALID_ARG);
  if (params != nullptr) {
    *settled = *params;
  } else {
    GetDefaultSaveParams(settled);
  }
  if (settled->formatIndex < 0) {
    settled->formatIndex =
        fileName != nullptr ? FormatIndexForFileName(fileName) : kDefaultFormatIndex;
  }
  if (settled->formatIndex >= kFormatCount) return ztReturnError(ZT_ERR_INVALID_ARG);
  if (!FormatCanSave(settled->formatIndex)) return ztReturnError(ZT_ERR_IMAGE_SAVE);
  return ZT_OK;
}

// ---- Files --------------------------------------------------------------------------------

// Reads a whole regular file into a new ztMalloc block (non-blocking open: a FIFO cannot
// hang the reader); empty, oversized and unreadable files fail.
int ReadWholeFile(const char* path, uint8_t** data, size_t* size) {
  const int fd = open(path, O_RDONLY | kOpenFlags);
  if (fd < 0) return ztReturnError(ZT_ERR_IMAGE_LOAD);
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0 ||
      info.st_size > kMaxEncodedBytes) {
    close(fd);
    return ztReturnError(ZT_ERR_IMAGE_LOAD);
  }
  const size_t length = static_cast<size_t>(info.st_size);
  uint8_t* block = static_cast<uint8_t*>(ztMalloc(static_cast<int>(length)));
  if (block == nullptr) {
    close(fd);
    return ztReturnError(ZT_ERR_ALLOC);
  }
  size_t done = 0;
  while (done < length) {
    const ssize_t got = read(fd, block + done, length - done);
    if (got <= 0) break;
    done += static_cast<size_t>(got);
  }
  close(fd);
  if (done != length) {
    ztFree(block);
    return ztReturnError(ZT_ERR_IMAGE_LOAD);
  }
  *data = block;
  *size = length;
  return ZT_OK;
}

// Writes a block to a file, replacing it; a failed write removes the partial file (only when
// it is a regular file: a device or pipe named by the caller is never removed).
int WriteWholeFile(const char* path, const uint8_t* data, size_t size) {
  const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | kOpenFlags, kNewFileMode);
  if (fd < 0) return ztReturnError(ZT_ERR_IMAGE_SAVE);
#if !defined(_WIN32)
  const int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
#endif
  struct stat info;
  const bool regular = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  size_t done = 0;
  while (done < size) {
    const ssize_t put = write(fd, data + done, size - done);
    if (put <= 0) break;
    done += static_cast<size_t>(put);
  }
  const bool closed = close(fd) == 0;
  if (done != size || !closed) {
    if (regular) unlink(path);
    return ztReturnError(ZT_ERR_IMAGE_SAVE);
  }
  return ZT_OK;
}

}  // namespace

// ---- Loading ------------------------------------------------------------------------------

// Picks the decoder from the content's signature.
int LoadBitmapMemory(const void* data, size_t size, Bitmap** out) {
  if (out == nullptr) return ztReturnError(ZT_ERR_INVALID_ARG);
  *out = nullptr;
  if (data == nullptr) return ztReturnError(ZT_ERR_INVALID_ARG);
  if (size == 0 || size > static_cast<size_t>(kMaxEncodedBytes)) {
    return ztReturnError(ZT_ERR_IMAGE_LOAD);
  }
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  const int format = SniffFormat(bytes, size);
  if (format == kFormatPng) return DecodePng(bytes, size, out);
  if (format == kFormatJpeg) return DecodeJpeg(bytes, size, out);
  return StbDecode(bytes, size, format, out);
}

// Reads the file into memory, then decodes it from there.
int LoadBitmapFile(const char* path, Bitmap** out) {
  if (out == nullptr) return ztReturnError(ZT_ERR_INVALID_ARG);
  *out = nullptr;
  if (path == nullptr) return ztReturnError(ZT_ERR_INVALID_ARG);
  uint8_t* data = nullptr;
  size_t size = 0;
  const int read = ReadWholeFile(path, &data, &size);
  if (read != ZT_OK) return read;
  const int result = LoadBitmapMemory(data, size, out);
  ztFree(data);
  return result;
}

// ---- Formats ------------------------------------------------------------------------------

// Case-insensitive look-up in the extension table.
int FormatIndexByName(const char* extension) {
  if (extension == nullptr) return -1;
  for (const ExtensionName& e : kExtensions) {
    if (ztStrCmpi(extension, e.name) == 0) return e.formatIndex;
  }
  return -1;
}

// The extension is the text after the last point of the last path component.
int FormatIndexForFileName(const char* fileName) {
  if (fileName == nullptr) return kDefaultFormatIndex;
  const char* base = std::strrchr(fileName, '/');
  base = base != nullptr ? base + 1 : fileName;
  const char* point = std::strrchr(base, '.');
  if (point == nullptr) return kDefaultFormatIndex;
  const int index = FormatIndexByName(point + 1);
  return index < 0 ? kDefaultFormatIndex : index;
}

// PNG, JPEG, BMP and TGA have encoders.
bool FormatCanSave(int formatIndex) {
  return formatIndex == kFormatPng || formatIndex == kFormatJpeg || formatIndex == kFormatBmp ||
         formatIndex == kFormatTga;
}

// Format from the file name, quality 88, deflate level 6, deflate compression.
void GetDefaultSaveParams(SaveParams* params) {
  if (params == nullptr) return;
  params->formatIndex = kFormatFromFileName;
  params->quality = kDefaultQuality;
  params->compressionLevel = kDefaultCompressionLevel;
  params->compression = kCompressionDeflate;
}

// ---- Saving -------------------------------------------------------------------------------

// Encodes into memory, then writes the file in one go.
int SaveBitmapFile(const char* path, const Bitmap* bitmap, const SaveParams* params) {
  if (path == nullptr) return ztReturnError(ZT_ERR_INVALID_ARG);
  SaveParams settled;
  const int prepared = PrepareSave(bitmap, params, path, &settled);
  if (prepared != ZT_OK) return prepared;
  ByteBuffer buffer{};
  const int encoded = EncodeToBuffer(bitmap, settled.formatIndex, &settled, &buffer);
  if (encoded != ZT_OK) return encoded;
  const int written = WriteWholeFile(path, buffer.data, buffer.size);
  BufferRelease(&buffer);
  return written;
}

// Hands the encoded block to the caller, who frees it with ztFree.
int SaveBitmapMemory(const Bitmap* bitmap, const SaveParams* params, uint8_t** data,
                     size_t* size) {
  if (data == nullptr || size == nullptr) return ztReturnError(ZT_ERR_INVALID_ARG);
  *data = nullptr;
  *size = 0;
  SaveParams settled;
  const int prepared = PrepareSave(bitmap, params, nullptr, &settled);
  if (prepared != ZT_OK) return prepared;
  ByteBuffer buffer{};
  const int encoded = EncodeToBuffer(bitmap, settled.formatIndex, &settled, &buffer);
  if (encoded != ZT_OK) return encoded;
  *data = buffer.data;
  *size = buffer.size;
  return ZT_OK;
}

}  // namespace orvex::img
