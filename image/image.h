// image.h - internal interface of the image subsystem: what the image and texture records
// need from the image back end, the record helpers shared by the folder's sources, the size
// rule, the card limits and the loading from a file, stream or scrambled content that image
// and texture creation share, and the internal image operations other folders call (copy,
// saving to a stream, the grey-level filters).
#pragma once

#include "core/core.h"
#include "image/backend.h"

// ---- Internal image operations ------------------------------------------------------------

// New image holding the rectangle (x, y: lower-left corner, clipped to the source) of an
// image, in the source's format; added to the current engine's database unless bit 0 of flags
// is set. Null for a null or empty source, a rectangle outside it, or when memory runs out.
ztImageD* ztCopyImage(ztImageD* image, int x, int y, int width, int height, unsigned flags);
// ztRgbToGrayXt with the default parameters.
int ztRgbToGray(ztImageD* source, ztImageD* destination);
// Writes the grey level of each RGB source pixel into the red, green and blue bytes of the
// destination (both format 60); 1, or -100.
int ztRgbToGrayXt(ztImageD* source, ztImageD* destination, const ztRGBToGrayScaleParamsD* params);

namespace orvex {

// Change counter of a fresh image record: its first bind uploads it.
constexpr int kImageInitialChangeCounter = 1;
// Parameter float of a blank texture record.
constexpr float kTextureBlankParameter = -1.0f;

// Frees what an image record owns (bitmap, file name, spare text) and clears those fields;
// the record itself stays. Null does nothing.
void ReleaseImageContents(ztImageD* image);
// Deletes a texture's GL name (skipped without a current context), frees its texture matrix
// and its name copy and clears those fields; the image is a reference and stays. Null does nothing.
void ReleaseTextureContents(ztTextureD* texture);

// Brings an image record in line with its bitmap: format, bytes per pixel, size, pixels and
// palette (all cleared when it has none). Null does nothing.
void SynchroniseImage(ztImageD* image);
// Bytes per pixel of a pixel format, or -1 for a code outside the format table.
int FormatBytesPerPixel(int format);
// Pixel format of a bitmap type, or ZT_IMAGE_FORMAT_NONE.
int FormatOfBitmapType(int type);
// Back-end bitmap type of a pixel format, or 0 when images of the format cannot be allocated.
int BitmapTypeOfFormat(int format);
// Resizes a bitmap with a back-end resize method; *bitmap may be replaced by a new bitmap
// (the old one freed). On failure *bitmap is unchanged. 1, -100 or -120.
int ResizeImageBitmap(img::Bitmap** bitmap, int width, int height, int method);
// Adds an image to the current engine instance's database. True when it was added or there is
// no current instance (then it stays in none); false when the database could not grow.
bool AddImageToCurrentDatabase(ztImageD* image);

// The card's texture size limits as image loading uses them. A maximum of 0 means no limit.
struct ImageSizeLimits {
  int ruleMaxWidth;    // widest result of the size rule (first maximum-texture-size word)
  int ruleMaxHeight;   // tallest result of the size rule (second word)
  int npotMaxWidth;    // widest image kept as it is under ZT_IMAGE_LOAD_KEEP_SIZE (third word)
  int npotMaxHeight;   // tallest image kept as it is (fourth word)
  bool nonPowerOfTwo;  // the card shows sides that are not powers of two
};

// The current controller's card limits; without a controller: no limit, any size allowed.
ImageSizeLimits CurrentImageSizeLimits();
// Size rule: the power-of-two size (rounded as the load flags say, then scaled down within
// the maxima unless ZT_IMAGE_LOAD_NO_CLAMP is set) for an image of width x height. Never below 1
// x 1.
void SizeRuleForLimits(int width, int height, int flags, int maxWidth, int maxHeight,
                       int* targetWidth, int* targetHeight);
// Size rule with the current card's maxima.
void SizeRule(int width, int height, int flags, int* targetWidth, int* targetHeight);

// Loads an image's pixels, sized by its load flags: from scrambled content (a file by name or a
// stream) when scrambled is set and it can be read, else from the stream, else from the file.
// ZT_OK, ZT_ERR_IMAGE_STREAM when scrambled content or the stream does not load, or
// ZT_ERR_IMAGE_FILE; the image keeps its old pixels on failure. *fromFile (when not null) is
// set when the pixels came from the file read by name.
int LoadImageFromSource(ztImageD* image, const char* fileName, ztStreamD* stream, int scrambled,
                        bool* fromFile);

// Encodes an image into a stream: a memory stream's block is replaced by the encoded file
// (owned by the stream from then on), a file stream's file is written by name, in the format
// of its extension. 1, -100 for a null stream or image, or -32.
int SaveImageToStream(ztStreamD* stream, ztImageD* image, const ztSaveImageOptionsD* options);

}  // namespace orvex
