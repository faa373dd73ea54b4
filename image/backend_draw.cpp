// backend_draw.cpp - the image back end's drawing: points, lines, rectangles, circles and text.
// Cairo renders each shape as a coverage mask (A8, over ztMalloc memory) in tiles, so that
// even a shape covering a huge bitmap needs only a small mask; the back end then paints
// the colour into the covered pixels of whatever type the bitmap has. Shapes are drawn without
// antialiasing, so covered pixels get exactly the colour. Text faces come from fontconfig
// ("Arial" by default), and underline and strike-out bars use the face's own metrics read
// through FreeType. Mask rows are bitmap rows: y grows upward, as the bitmap's rows do.
#include "image/backend_internal.h"

#include "core/core.h"

#include <cmath>
#include <cstring>

#include <cairo-ft.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

namespace orvex::img {

namespace {

// ---- Constants ----------------------------------------------------------------------------

constexpr long kMaskTileBytes = 1L << 22;       // largest mask tile (4 MiB)
constexpr int kMaskTileWidth = 4096;            // widest mask tile
constexpr double kPixelCentre = 0.5;            // offset of a pixel's centre from its corner
constexpr double kRegionMargin = 2.0;           // pixels added around a shape's box
constexpr double kDegreesToRadians = 0.017453292519943295;
constexpr const char* kDefaultFontName = "Arial";
constexpr int kDefaultFontSize = 12;
constexpr double kFallbackUnderlinePosition = -0.1;  // em: centre below the baseline
constexpr double kFallbackStrikePosition = 0.3;      // em: top of the bar above the baseline
constexpr double kFallbackBarThickness = 0.07;       // em
constexpr double kMinBarThickness = 1.0;             // pixels
constexpr int kFullCoverage = 255;                   // mask value of a fully covered pixel
constexpr unsigned kUtf8Continuation = 0x80;         // 10xxxxxx
constexpr unsigned kUtf8ContinuationMask = 0xC0;

// The part of the bitmap a shape can touch, in bitmap pixels.
struct Region {
  int x;
  int y;
  int width;
  int height;
};

// Draws a shape into a cairo context whose user space is the bitmap's pixel space.
using ShapeFunction = void (*)(cairo_t* cr, const void* shape);

// ---- Argument checks ----------------------------------------------------------------------

// True when a coordinate or size is within the drawing limit.
bool CoordinateOk(long long value) {
  return value >= -kMaxDrawCoordinate && value <= kMaxDrawCoordinate;
}

// Line widths below 1 draw 1 pixel wide.
int EffectiveLineWidth(int width) { return width < 1 ? 1 : width; }

// ---- Regions and masks --------------------------------------------------------------------

// The bitmap pixels a box [x0, x1] x [y0, y1] (plus a margin) can touch; false when none.
bool ClipRegion(const Bitmap* bitmap, double x0, double y0, double x1, double y1, Region* out) {
  const double left = std::floor(std::fmin(x0, x1) - kRegionMargin);
  const double bottom = std::floor(std::fmin(y0, y1) - kRegionMargin);
  const double right = std::ceil(std::fmax(x0, x1) + kRegionMargin);
  const double top = std::ceil(std::fmax(y0, y1) + kRegionMargin);
  const double clippedLeft = std::fmax(left, 0.0);
  const double clippedBottom = std::fmax(bottom, 0.0);
  const double clippedRight = std::fmin(right, static_cast<double>(bitmap->width));
  const double clippedTop = std::fmin(top, static_cast<double>(bitmap->height));
  if (!(clippedRight > clippedLeft) || !(clippedTop > clippedBottom)) return false;
  out->x = static_cast<int>(clippedLeft);
  out->y = static_cast<int>(clippedBottom);
  out->width = static_cast<int>(clippedRight - clippedLeft);
  out->height = static_cast<int>(clippedTop - clippedBottom);
  return true;
}

// Paints a colour into the pixels of one tile as the mask covers them.
void PaintTile(Bitmap* bitmap, const uint8_t* mask, int maskStride, int x0, int y0, int width,
               int rows, Color color) {
  for (int row = 0; row < rows; ++row) {
    const uint8_t* coverage = mask + static_cast<size_t>(row) * maskStride;
    for (int column = 0; column < width; ++column) {
      const int c = coverage[column];
      if (c == 0) continue;
      uint8_t* pixel = PixelAddress(bitmap, x0 + column, y0 + row);
      const Color painted = c >= kFullCoverage ? color : MixColor(ReadColor(bitmap, pixel), color, c);
      WriteColor(bitmap, pixel, painted);
    }
  }
}

// Renders a shape tile by tile into an A8 mask and paints the colour where it covers. Tiles
// are at most kMaskTileWidth wide (cairo surfaces stop at 32767 pixels a side) and at most
// kMaskTileBytes large.
int PaintShape(Bitmap* bitmap, const Region& region, ShapeFunction draw, const void* shape,
               Color color, cairo_antialias_t antialias) {
  const int tileWidth = region.width < kMaskTileWidth ? region.width : kMaskTileWidth;
  const int maskStride = cairo_format_stride_for_width(CAIRO_FORMAT_A8, tileWidth);
  if (maskStride <= 0) return ztReturnError(ZT_ERR_INVALID_ARG);
  int tileRows = static_cast<int>(kMaskTileBytes / maskStride);
  if (tileRows > region.height) tileRows = region.height;
  uint8_t* mask = static_cast<uint8_t*>(ztMalloc(maskStride * tileRows));
  if (mask == nullptr) return ztReturnError(ZT_ERR_ALLOC);

  int result = ZT_OK;
  const int regionTop = region.y + region.height;
  const int regionRight = region.x + region.width;
  for (int tileY = region.y; tileY < regionTop && result == ZT_OK; tileY += tileRows) {
    const int rows = tileRows < regionTop - tileY ? tileRows : regionTop - tileY;
    for (int tileX = region.x; tileX < regionRight && result == ZT_OK; tileX += tileWidth) {
      const int columns = tileWidth < regionRight - tileX ? tileWidth : regionRight - tileX;
      std::memset(mask, 0, static_cast<size_t>(maskStride) * rows);
      cairo_surface_t* surface =
          cairo_image_surface_create_for_data(mask, CAIRO_FORMAT_A8, columns, rows, maskStride);
      cairo_t* cr = cairo_create(surface);
      if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
        result = ztReturnError(ZT_ERR_ALLOC);
      } else {
        cairo_translate(cr, -tileX, -tileY);
        cairo_set_antialias(cr, antialias);
        cairo_set_source_rgba(cr, 0.0, 0.0, 0.0, 1.0);
        draw(cr, shape);
        cairo_surface_flush(surface);
        if (cairo_status(cr) == CAIRO_STATUS_NO_MEMORY) result = ztReturnError(ZT_ERR_ALLOC);
      }
      cairo_destroy(cr);
      cairo_surface_destroy(surface);
      if (result == ZT_OK) PaintTile(bitmap, mask, maskStride, tileX, tileY, columns, rows, color);
    }
  }
  ztFree(mask);
  return result;
}

// ---- Shapes -------------------------------------------------------------------------------

// A straight segment between two points, stroked with square caps.
struct LineShape {
  double x0, y0, x1, y1;
  double width;
};

// Strokes a line shape.
void DrawLineShape(cairo_t* cr, const void* shape) {
  const LineShape* line = static_cast<const LineShape*>(shape);
  cairo_set_line_width(cr, line->width);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
  cairo_move_to(cr, line->x0, line->y0);
  cairo_line_to(cr, line->x1, line->y1);
  cairo_stroke(cr);
}

// An axis-aligned box, either filled or stroked with mitred corners.
struct BoxShape {
  double x, y, width, height;
  double lineWidth;  // 0: fill
};

// Fills or strokes a box shape.
void DrawBoxShape(cairo_t* cr, const void* shape) {
  const BoxShape* box = static_cast<const BoxShape*>(shape);
  cairo_rectangle(cr, box->x, box->y, box->width, box->height);
  if (box->lineWidth > 0.0) {
    cairo_set_line_width(cr, box->lineWidth);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    cairo_stroke(cr);
  } else {
    cairo_fill(cr);
  }
}

// A circle, either filled (a disc) or stroked.
struct CircleShape {
  double x, y, radius;
  double lineWidth;  // 0: fill
};

// Fills or strokes a circle shape.
void DrawCircleShape(cairo_t* cr, const void* shape) {
  const CircleShape* circle = static_cast<const CircleShape*>(shape);
  cairo_new_path(cr);
  cairo_arc(cr, circle->x, circle->y, circle->radius, 0.0, 2.0 * M_PI);
  cairo_close_path(cr);
  if (circle->lineWidth > 0.0) {
    cairo_set_line_width(cr, circle->lineWidth);
    cairo_stroke(cr);
  } else {
    cairo_fill(cr);
  }
}

// Paints the pixels of an integer box [x0, x1) x [y0, y1), clipped, without cairo.
void FillPixels(Bitmap* bitmap, long long x0, long long y0, long long x1, long long y1, Color c) {
  if (x0 < 0) x0 = 0;
  if (y0 < 0) y0 = 0;
  if (x1 > bitmap->width) x1 = bitmap->width;
  if (y1 > bitmap->height) y1 = bitmap->height;
  for (long long y = y0; y < y1; ++y) {
    for (long long x = x0; x < x1; ++x) {
      WriteColor(bitmap, PixelAddress(bitmap, static_cast<int>(x), static_cast<int>(y)), c);
    }
  }
}

// ---- Text ---------------------------------------------------------------------------------

// Everything a tile needs to set one text run.
struct TextShape {
  cairo_font_face_t* face;
  cairo_font_options_t* options;
  const char* utf8;
  double x, y;          // lower-left corner of the text box
  double angle;         // radians, counter-clockwise
  double size;          // em size in pixels
  double descent;       // below the baseline, from the font extents
  double advance;       // pen advance of the whole run
  bool underline;
  bool strikeOut;
  double underlineCentre;   // text space (y down): centre of the underline bar
  double strikeTop;         // text space: top of the strike-out bar
  double barThickness;
};

// Text space: origin at the box's lower-left corner, x along the text, y pointing down.
void SetUpTextSpace(cairo_t* cr, const TextShape* text) {
  cairo_translate(cr, text->x, text->y);
  cairo_rotate(cr, text->angle);
  cairo_scale(cr, 1.0, -1.0);
  cairo_set_font_face(cr, text->face);
  cairo_set_font_size(cr, text->size);
  cairo_set_font_options(cr, text->options);
}

// Sets the glyphs on the baseline (one descent above the box's bottom) and adds the bars.
void DrawTextShape(cairo_t* cr, const void* shape) {
  const TextShape* text = static_cast<const TextShape*>(shape);
  SetUpTextSpace(cr, text);
  cairo_move_to(cr, 0.0, -text->descent);
  cairo_show_text(cr, text->utf8);
  if (text->underline) {
    cairo_rectangle(cr, 0.0, text->underlineCentre - text->barThickness / 2.0, text->advance,
                    text->barThickness);
  }
  if (text->strikeOut) {
    cairo_rectangle(cr, 0.0, text->strikeTop, text->advance, text->barThickness);
  }
  cairo_fill(cr);
}

// Length of the UTF-8 sequence starting at s, or 0 when it is not well formed.
int Utf8SequenceLength(const unsigned char* s) {
  const unsigned lead = s[0];
  int length = 0;
  unsigned minimum = 0;
  unsigned value = 0;
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, minimum = 0x80, value = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, minimum = 0x800, value = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, minimum = 0x10000, value = lead & 0x07;
  } else {
    return 0;
  }
  for (int i = 1; i < length; ++i) {
    if ((s[i] & kUtf8ContinuationMask) != kUtf8Continuation) return 0;
    value = (value << 6) | (s[i] & 0x3F);
  }
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  return length;
}

// True when the whole text is well-formed UTF-8.
bool IsUtf8(const char* text) {
  const unsigned char* s = reinterpret_cast<const unsigned char*>(text);
  while (*s != 0) {
    const int length = Utf8SequenceLength(s);
    if (length == 0) return false;
    s += length;
  }
  return true;
}

// A UTF-8 copy of Latin-1 text (ztMalloc), or null when memory runs out.
char* Latin1ToUtf8(const char* text) {
  const size_t length = std::strlen(text);
  if (length > static_cast<size_t>(kMaxEncodedBytes) / 2) return nullptr;
  char* copy = static_cast<char*>(ztMalloc(static_cast<int>(2 * length + 1)));
  if (copy == nullptr) return nullptr;
  char* out = copy;
  for (const unsigned char* s = reinterpret_cast<const unsigned char*>(text); *s != 0; ++s) {
    if (*s < 0x80) {
      *out++ = static_cast<char>(*s);
    } else {
      *out++ = static_cast<char>(0xC0 | (*s >> 6));
      *out++ = static_cast<char>(0x80 | (*s & 0x3F));
    }
  }
  *out = '\0';
  return copy;
}

// A cairo face for the fontconfig match of a family, weight and slant; null when none.
cairo_font_face_t* MatchFontFace(const char* family, const TextStyle* style) {
  FcPattern* pattern = FcPatternCreate();
  if (pattern == nullptr) return nullptr;
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  FcPatternAddInteger(pattern, FC_WEIGHT, style->bold != 0 ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, style->italic != 0 ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddDouble(pattern, FC_PIXEL_SIZE, style->size);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult matchResult = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &matchResult);
  FcPatternDestroy(pattern);
  if (match == nullptr) return nullptr;
  cairo_font_face_t* face = cairo_ft_font_face_create_for_pattern(match);
  FcPatternDestroy(match);
  if (cairo_font_face_status(face) != CAIRO_STATUS_SUCCESS) {
    cairo_font_face_destroy(face);
    return nullptr;
  }
  return face;
}

// Reads the underline and strike-out metrics of the face (TrueType tables through FreeType),
// with em-based fall-backs for faces that lack them.
void MeasureBars(cairo_t* cr, TextShape* text) {
  double underlinePosition = kFallbackUnderlinePosition * text->size;  // above the baseline
  double strikePosition = kFallbackStrikePosition * text->size;
  double underlineThickness = kFallbackBarThickness * text->size;
  double strikeThickness = underlineThickness;
  cairo_scaled_font_t* scaled = cairo_get_scaled_font(cr);
  if (cairo_scaled_font_get_type(scaled) == CAIRO_FONT_TYPE_FT) {
    FT_Face face = cairo_ft_scaled_font_lock_face(scaled);
    if (face != nullptr && FT_IS_SCALABLE(face) && face->units_per_EM != 0) {
      const double scale = text->size / face->units_per_EM;
      if (face->underline_thickness > 0) {
        underlinePosition = face->underline_position * scale;
        underlineThickness = face->underline_thickness * scale;
      }
      const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
      if (os2 != nullptr && os2->yStrikeoutSize > 0) {
        strikePosition = os2->yStrikeoutPosition * scale;
        strikeThickness = os2->yStrikeoutSize * scale;
      }
    }
    if (face != nullptr) cairo_ft_scaled_font_unlock_face(scaled);
  }
  const double baseline = -text->descent;
  text->barThickness = std::fmax(kMinBarThickness, std::fmax(underlineThickness, strikeThickness));
  text->underlineCentre = baseline - underlinePosition;
  text->strikeTop = baseline - strikePosition;
}

// Measures the run in a scratch context: descent, advance, bars, and the device box the run
// can cover; false when nothing of it lies on the bitmap.
bool MeasureText(const Bitmap* bitmap, TextShape* text, Region* region, int* status) {
  cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
  cairo_t* cr = cairo_create(scratch);
  bool visible = false;
  *status = ZT_OK;
  if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
    *status = ztReturnError(ZT_ERR_ALLOC);
  } else {
    SetUpTextSpace(cr, text);
    cairo_font_extents_t font;
    cairo_font_extents(cr, &font);
    cairo_text_extents_t ink;
    cairo_text_extents(cr, text->utf8, &ink);
    text->descent = font.descent;
    text->advance = ink.x_advance;
    MeasureBars(cr, text);
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
      *status = ztReturnError(ZT_ERR_INVALID_ARG);
    } else {
      const double baseline = -text->descent;
      const double left = std::fmin(0.0, ink.x_bearing);
      const double right = std::fmax(text->advance, ink.x_bearing + ink.width);
      const double top = std::fmin(baseline - font.ascent, baseline + ink.y_bearing);
      const double bottom = std::fmax(std::fmax(0.0, baseline + ink.y_bearing + ink.height),
                                      text->underlineCentre + text->barThickness);
      double xs[4] = {left, right, right, left};
      double ys[4] = {top, top, bottom, bottom};
      for (int i = 0; i < 4; ++i) cairo_user_to_device(cr, &xs[i], &ys[i]);
      visible = ClipRegion(bitmap, std::fmin(std::fmin(xs[0], xs[1]), std::fmin(xs[2], xs[3])),
                           std::fmin(std::fmin(ys[0], ys[1]), std::fmin(ys[2], ys[3])),
                           std::fmax(std::fmax(xs[0], xs[1]), std::fmax(xs[2], xs[3])),
                           std::fmax(std::fmax(ys[0], ys[1]), std::fmax(ys[2], ys[3])), region);
    }
  }
  cairo_destroy(cr);
  cairo_surface_destroy(scratch);
  return visible;
}

}  // namespace

// ---- Library ------------------------------------------------------------------------------

// Loads the font configuration once; later calls find it loaded.
int LibraryInit() { return FcInit() == FcTrue ? ZT_OK : ztReturnError(ZT_ERR_ALLOC); }

// Nothing to release: fonts stay cached for the process, bitmaps own nothing of the libraries.
void LibraryExit() {}

// ---- Drawing ------------------------------------------------------------------------------

// A square of size x size pixels centred on (x, y) (even sizes reach one more to the right
// and top), painted directly.
int DrawPoint(Bitmap* bitmap, int x, int y, int size, const Color* color) {
  if (!BitmapUsable(bitmap) || color == nullptr) return ztReturnError(ZT_ERR_INVALID_ARG);
  if (!CoordinateOk(x) || !CoordinateOk(y) || !CoordinateOk(size)) {
    return ztReturnError(ZT_ERR_INVALID_ARG);
  }
  const int side = EffectiveLineWidth(size);
  const long long x0 = static_cast<long long>(x) - (side - 1) / 2;
  const long long y0 = static_cast<long long>(y) - (side - 1) / 2;
  FillPixels(bitmap, x0, y0, x0 + side, y0 + side, *color);
  return ZT_OK;
}

// Strokes from centre to centre with square caps, so that both end pixels are covered; a line
// of zero length is a point of the line's width.
int DrawLine(Bitmap* bitmap, int x0, int y0, int x1, int y1, int width, const Color* color) {
  if (!BitmapUsable(bitmap) || color == nullptr) return ztReturnError(ZT_ERR_INVALID_ARG);
  if (!CoordinateOk(x0) || !CoordinateOk(y0) || !CoordinateOk(x1) || !CoordinateOk(y1) ||
      !CoordinateOk(width)) {
    return ztReturnError(ZT_ERR_INVALID_ARG);
  }
  const int lineWidth = EffectiveLineWidth(width);
  if (x0 == x1 && y0 == y1) return DrawPoint(bitmap, x0, y0, lineWidth, color);
  const LineShape line{x0 + kPixelCentre, y0 + kPixelCentre, x1 + kPixelCentre, y1 + kPixelCentre,
                       static_cast<double>(lineWidth)};
  Region region;
  if (!ClipRegion(bitmap, line.x0 - lineWidth, line.y0 - lineWidth, line.x1 + lineWidth,
                  line.y1 + lineWidth, &region)) {
    return ZT_OK;
  }
  return PaintShape(bitmap, region, DrawLineShape, &line, *color, CAIRO_ANTIALIAS_NONE);
}

// Fill first (the pixel box), then the outline through the border pixels' centres.
int DrawRectangle(Bitmap* bitmap, int x, int y, int width, int height, int lineWidth,
                  const Color* line, const Color* fill) {
  if (!BitmapUsable(bitmap) || width < 0 || height < 0) return ztReturnError(ZT_ERR_INVALID_ARG);
  if (!CoordinateOk(x) || !CoordinateOk(y) || !CoordinateOk(width) || !CoordinateOk(height) ||
      !CoordinateOk(lineWidth)) {
    return ztReturnError(ZT_ERR_INVALID_ARG);
  }
  if (width == 0 || height == 0) return ZT_OK;
  if (fill != nullptr) {
    FillPixels(bitmap, x, y, static_cast<long long>(x) + width, static_cast<long long>(y) + height,
               *fill);
  }
  if (line == nullptr) return ZT_OK;
  const int stroke = EffectiveLineWidth(lineWidth);
  if (width == 1 || height == 1) {
    return DrawLine(bitmap, x, y, x + width - 1, y + height - 1, stroke, line);
  }
  const BoxShape box{x + kPixelCentre, y + kPixelCentre, width - 1.0, height - 1.0,
                     static_cast<double>(stroke)};
  Region region;
  if (!ClipRegion(bitmap, box.x - stroke, box.y - stroke, box.x + box.width + stroke,
                  box.y + box.height + stroke, &region)) {
    return ZT_OK;
  }
  return PaintShape(bitmap, region, DrawBoxShape, &box, *line, CAIRO_ANTIALIAS_NONE);
}

// Disc first, then the circle line, both about the centre of pixel (x, y).
int DrawCircle(Bitmap* bitmap, int x, int y, int radius, int lineWidth, const Color* line,
               const Color* fill) {
  if (!BitmapUsable(bitmap) || radius < 0) return ztReturnError(ZT_ERR_INVALID_ARG);
  if (!CoordinateOk(x) || !CoordinateOk(y) || !CoordinateOk(radius) || !CoordinateOk(lineWidth)) {
    return ztReturnError(ZT_ERR_INVALID_ARG);
  }
  if (radius == 0) return ZT_OK;
  const double cx = x + kPixelCentre;
  const double cy = y + kPixelCentre;
  const int stroke = EffectiveLineWidth(lineWidth);
  const double reach = radius + stroke;
  Region region;
  if (!ClipRegion(bitmap, cx - reach, cy - reach, cx + reach, cy + reach, &region)) return ZT_OK;
  if (fill != nullptr) {
    const CircleShape disc{cx, cy, static_cast<double>(radius), 0.0};
    const int result = PaintShape(bitmap, region, DrawCircleShape, &disc, *fill, CAIRO_ANTIALIAS_NONE);
    if (result != ZT_OK) return result;
  }
  if (line == nullptr) return ZT_OK;
  const CircleShape ring{cx, cy, static_cast<double>(radius), static_cast<double>(stroke)};
  return PaintShape(bitmap, region, DrawCircleShape, &ring, *line, CAIRO_ANTIALIAS_NONE);
}

// "Arial", 12 pixels, upright, regular, antialiased.
void InitTextStyle(TextStyle* style) {
  if (style == nullptr) return;
  style->fontName = nullptr;
  style->size = kDefaultFontSize;
  style->orientation = 0;
  style->italic = 0;
  style->bold = 0;
  style->strikeOut = 0;
  style->underline = 0;
  style->antialias = 1;
}

// Matches the face, measures the run, then paints it tile by tile.
int DrawTextAt(Bitmap* bitmap, int x, int y, const char* text, const TextStyle* style,
             const Color* color) {
  if (!BitmapUsable(bitmap) || text == nullptr || color == nullptr) {
    return ztReturnError(ZT_ERR_INVALID_ARG);
  }
  TextStyle defaults;
  InitTextStyle(&defaults);
  if (style == nullptr) style = &defaults;
  if (style->size < 1 || style->size > kMaxFontSize || !CoordinateOk(x) || !CoordinateOk(y)) {
    return ztReturnError(ZT_ERR_INVALID_ARG);
  }
  if (text[0] == '\0') return ZT_OK;

  char* converted = nullptr;
  if (!IsUtf8(text)) {
    converted = Latin1ToUtf8(text);
    if (converted == nullptr) return ztReturnError(ZT_ERR_ALLOC);
  }
  const char* family = style->fontName != nullptr && style->fontName[0] != '\0'
                           ? style->fontName
                           : kDefaultFontName;
  cairo_font_face_t* face = MatchFontFace(family, style);
  cairo_font_options_t* options = cairo_font_options_create();
  int result = ZT_OK;
  if (face == nullptr) {
    result = ztReturnError(ZT_ERR_INVALID_ARG);
  } else if (cairo_font_options_status(options) != CAIRO_STATUS_SUCCESS) {
    result = ztReturnError(ZT_ERR_ALLOC);
  } else {
    cairo_font_options_set_antialias(
        options, style->antialias != 0 ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
    TextShape shape{};
    shape.face = face;
    shape.options = options;
    shape.utf8 = converted != nullptr ? converted : text;
    shape.x = x;
    shape.y = y;
    shape.angle = (style->orientation % 360) * kDegreesToRadians;
    shape.size = style->size;
    shape.underline = style->underline != 0;
    shape.strikeOut = style->strikeOut != 0;
    Region region;
    if (MeasureText(bitmap, &shape, &region, &result) && result == ZT_OK) {
      const cairo_antialias_t bars =
          style->antialias != 0 ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE;
      result = PaintShape(bitmap, region, DrawTextShape, &shape, *color, bars);
    }
  }
  cairo_font_options_destroy(options);
  if (face != nullptr) cairo_font_face_destroy(face);
  ztFree(converted);
  return result;
}

}  // namespace orvex::img
