// backend.h - the image back end: bitmaps in memory, file codecs, transforms and drawing.
//
// The image records and textures reach pixels only through this interface; the back end alone
// includes the codec and drawing libraries (libpng, libjpeg-turbo, stb_image, stb_image_write,
// stb_image_resize, Cairo with fontconfig and FreeType).
//
// Conventions:
// - Results are plain ints: 1 (ZT_OK) on success, otherwise ZT_ERR_IMAGE_LOAD (-30) for data
//   that cannot be decoded, ZT_ERR_IMAGE_SAVE (-32) for a bitmap that cannot be written,
//   ZT_ERR_INVALID_ARG (-100) for a bad argument and ZT_ERR_ALLOC (-120) when memory runs out.
//   A failed operation leaves its bitmap as it was and allocates nothing.
// - Row 0 is the bottom row (OpenGL's origin): a loaded file's last row in memory is the top of
//   the picture. Every coordinate (pixels, crop rectangles, drawing) counts columns from the
//   left and rows from the bottom; a shape's (x, y) is its lower-left corner.
// - Rows hold width * bytesPerPixel bytes, padded up to a multiple of the bitmap's line padding;
//   `stride` is the distance from one row to the next. Loaded bitmaps have no padding.
// - Pixel and colour-map memory comes from ztMalloc and goes back through ztFree.
// - File formats are chosen by index. Index 0, the default for a file name without a known
//   extension, is PNG. PNG, JPEG, BMP and TGA are read and written; GIF (first frame), PSD
//   (composite) and PNM (binary PGM and PPM) are read only.
#pragma once

#include <cstddef>
#include <cstdint>

namespace orvex::img {

// ---- Bitmap types, colour-depth modes, resize methods ------------------------------------

// Bitmap types: the pixel layouts a bitmap can hold.
constexpr int kTypeBinary = 0x0001;  // one byte a pixel: 0 black, 255 white
constexpr int kTypeGrey = 0x0002;    // one grey byte
constexpr int kTypeColors = 0x0004;  // one byte indexing a 256-entry RGB colour map
constexpr int kTypeRgb = 0x0010;     // red, green, blue bytes
constexpr int kTypeRgba = 0x0020;    // red, green, blue, alpha bytes
constexpr int kTypeBgr = 0x0040;     // blue, green, red bytes
constexpr int kTypeBgra = 0x0100;    // blue, green, red, alpha bytes

// Colour-depth modes of ChangeColorDepth: the type a bitmap is converted to.
constexpr int kDepthBinary = 1;   // to kTypeBinary (grey threshold at half intensity)
constexpr int kDepthGrey = 9;     // to kTypeGrey (256 grey levels)
constexpr int kDepthColors = 18;  // to kTypeColors (256 colours)
constexpr int kDepthRgb = 19;     // to kTypeRgb
constexpr int kDepthRgba = 20;    // to kTypeRgba
constexpr int kDepthBgr = 21;     // to kTypeBgr
constexpr int kDepthBgra = 23;    // to kTypeBgra

// Resize methods of ResizeBitmap. Colour-map and binary bitmaps always resize by kResizeQuick.
constexpr int kResizeQuick = 0;     // nearest pixel
constexpr int kResizeBilinear = 1;  // triangle filter
constexpr int kResizeHermite = 2;   // Catmull-Rom cubic
constexpr int kResizeGaussian = 3;  // cubic B-spline (smooth)
constexpr int kResizeBell = 4;      // cubic B-spline (smooth)
constexpr int kResizeBSpline = 5;   // cubic B-spline
constexpr int kResizeMitchell = 6;  // Mitchell-Netravali cubic
constexpr int kResizeLanczos = 7;   // Catmull-Rom cubic (the sharpest filter at hand)

// ---- File formats -------------------------------------------------------------------------

constexpr int kFormatPng = 0;   // Portable Network Graphics (read, write; the default)
constexpr int kFormatJpeg = 1;  // JPEG/JFIF (read, write)
constexpr int kFormatBmp = 2;   // Windows bitmap (read, write)
constexpr int kFormatTga = 3;   // Truevision Targa (read, write)
constexpr int kFormatGif = 4;   // GIF, first frame (read)
constexpr int kFormatPsd = 5;   // Photoshop composite image (read)
constexpr int kFormatPnm = 6;   // binary PGM / PPM (read)
constexpr int kFormatCount = 7;
// The format of a file name without an extension, or with one no format claims.
constexpr int kDefaultFormatIndex = kFormatPng;
// SaveParams.formatIndex: take the format from the file name (memory: the default format).
constexpr int kFormatFromFileName = -1;

// Compression kinds of SaveParams.
// PNG is always deflated; TGA is run-length encoded unless kCompressionNone is asked for.
constexpr int kCompressionNone = 0;     // no compression
constexpr int kCompressionRle = 1;      // run-length encoding
constexpr int kCompressionDeflate = 3;  // deflate (the default)

// ---- Limits -------------------------------------------------------------------------------

// Largest width or height a bitmap may have; files claiming more are refused unread.
constexpr int kMaxBitmapSide = 65536;
// Largest pixel block a bitmap may have (1 GiB); files claiming more are refused unread.
constexpr long long kMaxBitmapBytes = 1LL << 30;
// Largest working memory one decode may need (1 GiB): the pixel block together with what the
// decoder allocates beside it (a GIF's canvases, a progressive JPEG's coefficients, a
// conversion's second block). Files whose header claims more are refused unread.
constexpr long long kMaxDecodeBytes = 1LL << 30;
// Largest file or memory block the decoders accept (1 GiB).
constexpr long long kMaxEncodedBytes = 1LL << 30;
// Largest coordinate, size or line width the drawing operations take (in pixels).
constexpr int kMaxDrawCoordinate = 1 << 21;
// Largest font size of DrawTextAt, in pixels.
constexpr int kMaxFontSize = 4096;

// ---- Records ------------------------------------------------------------------------------

// A colour: four bytes red, green, blue, alpha (the layout of a 4-byte colour array).
struct Color {
  uint8_t r;
  uint8_t g;
  uint8_t b;
  uint8_t a;
};

// A bitmap. The fields describe the pixels; change them only through this interface.
struct Bitmap {
  int type;               // kType... layout of each pixel
  int width;              // pixels per row
  int height;             // rows
  int bytesPerPixel;      // bytes of one pixel (1, 3 or 4)
  int stride;             // bytes from one row to the next (row 0 is the bottom row)
  int linePadding;        // rows are padded to a multiple of this many bytes (0 or 1: none)
  int formatIndex;        // kFormat... the pixels were decoded from, -1 for a created bitmap
  uint8_t* data;          // height rows of stride bytes, bottom row first (ztMalloc)
  uint8_t* colorMap;      // kTypeColors: 256 RGB triples (768 bytes, ztMalloc); else null
};

// How a bitmap is encoded. GetDefaultSaveParams fills the defaults.
struct SaveParams {
  int formatIndex;       // kFormat..., or kFormatFromFileName (default)
  int quality;           // JPEG quality 1..100 (default 88); clamped into range
  int compressionLevel;  // PNG deflate level 0..9 (default 6); clamped into range
  int compression;       // kCompression... (default kCompressionDeflate)
};

// How DrawTextAt sets its text. InitTextStyle fills the defaults.
struct TextStyle {
  const char* fontName;  // fontconfig family name; null: "Arial" (default)
  int size;              // em size in pixels, 1..kMaxFontSize (default 12)
  int orientation;       // degrees, counter-clockwise about (x, y) (default 0)
  int italic;            // non-zero: italic face
  int bold;              // non-zero: bold face
  int strikeOut;         // non-zero: a bar through the text
  int underline;         // non-zero: a bar under the text
  int antialias;         // non-zero: grey-level glyph edges (default 1)
};

// ---- Library ------------------------------------------------------------------------------

// Prepares the back end (font configuration); 1, or ZT_ERR_ALLOC. Safe to call repeatedly.
int LibraryInit();
// Shuts the back end down. Bitmaps stay valid: they own nothing of the libraries.
void LibraryExit();

// ---- Bitmaps ------------------------------------------------------------------------------

// Bytes per pixel of a bitmap type, or -1 for an unknown type.
int BytesPerPixelOfType(int type);
// Makes a bitmap of a type and size, rows padded to linePadding bytes (0 or 1: none), filled
// with a colour (null: zero bytes; a colour-map bitmap gets a grey ramp as its map).
int CreateBitmap(int type, int width, int height, int linePadding, const Color* fill,
                 Bitmap** out);
// Frees a bitmap, its pixels and its colour map; null is ignored.
void FreeBitmap(Bitmap* bitmap);

// ---- Loading and saving -------------------------------------------------------------------

// Decodes a file (format found from its content) into a new bitmap with row 0 at the bottom.
// Loaded bitmaps are grey, RGB or RGBA; palette files are expanded to RGB or RGBA.
int LoadBitmapFile(const char* path, Bitmap** out);
// As LoadBitmapFile, from a block of memory.
int LoadBitmapMemory(const void* data, size_t size, Bitmap** out);

// Format index of an extension name ("png", "JPG", "jpeg", ...), or -1 when no format has it.
int FormatIndexByName(const char* extension);
// Format index for a file name: by its extension, kDefaultFormatIndex without a known one.
int FormatIndexForFileName(const char* fileName);
// True when bitmaps can be written in the format.
bool FormatCanSave(int formatIndex);
// Fills save parameters with their defaults; null does nothing.
void GetDefaultSaveParams(SaveParams* params);
// Encodes a bitmap into a file (params null: the defaults, format from the file name).
int SaveBitmapFile(const char* path, const Bitmap* bitmap, const SaveParams* params);
// Encodes a bitmap into a new ztMalloc block the caller frees with ztFree.
int SaveBitmapMemory(const Bitmap* bitmap, const SaveParams* params, uint8_t** data,
                     size_t* size);

// ---- Transforms ---------------------------------------------------------------------------

// Resizes a bitmap in place to width x height with a kResize... method (unknown: quick).
int ResizeBitmap(Bitmap* bitmap, int width, int height, int method);
// Makes a new bitmap of the rectangle (x, y: lower-left corner), clipped to the source;
// a rectangle outside the source gives ZT_ERR_INVALID_ARG.
int CropBitmap(const Bitmap* source, int x, int y, int width, int height, Bitmap** out);
// Mirrors a bitmap left to right.
int FlipHorizontal(Bitmap* bitmap);
// Mirrors a bitmap top to bottom.
int FlipVertical(Bitmap* bitmap);
// Converts a bitmap in place to the type of a kDepth... mode (unknown mode: ZT_ERR_INVALID_ARG).
int ChangeColorDepth(Bitmap* bitmap, int mode);

// ---- Pixels and drawing -------------------------------------------------------------------

// Reads the colour at (x, y) (grey and binary give r = g = b, alpha 255 without alpha).
int GetPixel(const Bitmap* bitmap, int x, int y, Color* out);
// Writes a colour at (x, y) (grey: its luminance; colour map: the nearest entry).
int SetPixel(Bitmap* bitmap, int x, int y, const Color* color);

// Drawing paints the colour's four bytes into the covered pixels (no blending with what was
// there, except at antialiased text edges). Parts outside the bitmap are clipped.

// Paints a size x size square centred on (x, y); size 1 is the pixel itself.
int DrawPoint(Bitmap* bitmap, int x, int y, int size, const Color* color);
// Draws a line between two pixel centres, width pixels wide (below 1: 1).
int DrawLine(Bitmap* bitmap, int x0, int y0, int x1, int y1, int width, const Color* color);
// Fills the pixels x..x+width-1, y..y+height-1 with fill (null: none), then strokes the
// outline through the border pixels' centres, lineWidth wide (below 1: 1), with line (null: none).
// A zero size draws nothing; a negative one is ZT_ERR_INVALID_ARG.
int DrawRectangle(Bitmap* bitmap, int x, int y, int width, int height, int lineWidth,
                  const Color* line, const Color* fill);
// Fills the disc of radius about the centre of (x, y) with fill, then strokes its circle with
// line, lineWidth wide (below 1: 1); either colour may be null. Radius 0 draws nothing.
int DrawCircle(Bitmap* bitmap, int x, int y, int radius, int lineWidth, const Color* line,
               const Color* fill);
// Fills a text style with its defaults; null does nothing.
void InitTextStyle(TextStyle* style);
// Draws UTF-8 text (bytes that are not UTF-8 are read as Latin-1) with the lower-left corner
// of its box (descent to ascent) at (x, y), upright when row 0 is shown at the bottom. The face
// is fontconfig's best match for the family (style null: the defaults); no font at all is
// ZT_ERR_INVALID_ARG.
int DrawTextAt(Bitmap* bitmap, int x, int y, const char* text, const TextStyle* style,
             const Color* color);

}  // namespace orvex::img
