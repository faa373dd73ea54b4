// font.cpp - bitmap fonts: a glyph sheet texture of 16 x 16 cells and fixed glyph metrics,
// written as one textured quad per byte of the text. Bytes are taken unsigned, so a Latin-1
// sheet shows every code point 0 to 255 in its own cell (UTF-8 text therefore shows two cells
// per non-ASCII character). Row 0 of the sheet is at t = 0 and the glyph's lower edge takes
// the cell's larger t: a sheet whose first picture row is the top (a texture made with
// ZT_TEXTURE_CREATE_MIRROR) is drawn upright where y grows upwards. The blend block is bound
// around the text but GL_BLEND is left as it is: the 2D view has it on, 3D drawing does not.
#include "overlay/overlay.h"

#include <GL/gl.h>

#include <cstdint>
#include <cstring>

namespace {

// ---- Constants ----------------------------------------------------------------------------

constexpr unsigned kFontNotInDatabase = ZT_FONT2D_NOT_IN_DATABASE;
constexpr int kSheetCells = 16;                 // cells per row and per column of a glyph sheet
constexpr float kCellSide = 1.0f / kSheetCells; // side of a cell in texture coordinates
constexpr GLenum kSourceFactor = GL_SRC_ALPHA;  // blend factors of a new font
constexpr GLenum kDestinationFactor = GL_ONE_MINUS_SRC_ALPHA;
constexpr float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};  // colour of text drawn without one

// Adds a font to the current engine instance's database (nothing to do without one); false
// when the database could not take it.
bool AddToCurrentDatabase(ztFont2DD* font) {
  ztEngineD* engine = orvex::CurrentEngine();
  if (engine == nullptr || engine->database == nullptr) return true;
  return ztAddResource(engine->database, font) == ZT_OK;
}

// The offsets that centre a text of n bytes: half of (w + s) * (n + 1) across (w * n for a
// single glyph) and half the glyph height down, computed in 64 bits so long texts cannot
// overflow.
void CentringOffsets(const ztFont2DD* font, size_t n, float* hw, float* hh) {
  const int64_t w = font->glyphWidth;
  const int64_t s = font->spacing;
  const int64_t count = static_cast<int64_t>(n);
  const int64_t across = n < 2 ? (w * count) / 2 : ((w + s) * (count + 1)) / 2;
  *hw = static_cast<float>(across);
  *hh = static_cast<float>(font->glyphHeight / 2);
}

// Emits the quad of one glyph: the cell of code, lower edge at y0 with the cell's larger t.
void EmitGlyph(unsigned char code, float x0, float x1, float y0, float y1, float z) {
  const float s0 = static_cast<float>(code % kSheetCells) * kCellSide;
  const float t0 = static_cast<float>(code / kSheetCells) * kCellSide;
  glTexCoord2f(s0, t0 + kCellSide);
  glVertex3f(x0, y0, z);
  glTexCoord2f(s0 + kCellSide, t0 + kCellSide);
  glVertex3f(x1, y0, z);
  glTexCoord2f(s0 + kCellSide, t0);
  glVertex3f(x1, y1, z);
  glTexCoord2f(s0, t0);
  glVertex3f(x0, y1, z);
}

}  // namespace

// ---- Exported functions -------------------------------------------------------------------

// A font on a glyph sheet, blended by source alpha; in the database unless flags bit 0 is
// set. Null for a null texture or when the record cannot be made or stored (-120).
ZT_API ztFont2DD* ztCreateFont2D(ztTextureD* texture, int glyphWidth, int glyphHeight, int spacing,
                                 unsigned char flags) {
  if (texture == nullptr) return nullptr;
  ztFont2DD* font = static_cast<ztFont2DD*>(ztNew(ZT_TYPE_FONT2D));
  if (font == nullptr) return nullptr;
  font->texture = texture;
  font->glyphWidth = glyphWidth;
  font->glyphHeight = glyphHeight;
  font->spacing = spacing;
  font->blend.sourceFactor = kSourceFactor;
  font->blend.destinationFactor = kDestinationFactor;
  if ((flags & kFontNotInDatabase) != 0 || AddToCurrentDatabase(font)) return font;
  ztReturnError(ZT_ERR_ALLOC);
  ztDelete(ZT_TYPE_FONT2D, font);
  return nullptr;
}

// Sets the extra advance between glyphs and returns it; a null font does nothing (0).
ZT_API int ztSetFont2DSpacing(ztFont2DD* font, int spacing) {
  if (font == nullptr) return 0;
  font->spacing = spacing;
  return spacing;
}

// Sets the glyph width and height and returns the font; a null font does nothing (null).
ZT_API ztFont2DD* ztSetFont2DSize(ztFont2DD* font, int width, int height) {
  if (font == nullptr) return nullptr;
  font->glyphWidth = width;
  font->glyphHeight = height;
  return font;
}

// ztWriteFont3D at depth 0 with the integer position as floats.
ZT_API void ztWriteFont2D(const char* text, int x, int y, const float* color, int centred,
                          ztFont2DD* font) {
  ztWriteFont3D(text, static_cast<float>(x), static_cast<float>(y), 0.0f, color, centred, font);
}

// One quad per byte of the text, the pen advancing by glyph width plus spacing; nothing for
// a null text or font or an empty text.
ZT_API void ztWriteFont3D(const char* text, float x, float y, float z, const float* color,
                          int centred, ztFont2DD* font) {
  if (text == nullptr || font == nullptr || text[0] == '\0') return;
  const size_t n = std::strlen(text);
  glColor4fv(color != nullptr ? color : kWhite);
  float hw = 0.0f;
  float hh = 0.0f;
  if (centred != 0) CentringOffsets(font, n, &hw, &hh);
  const float w = static_cast<float>(font->glyphWidth);
  const float advance = static_cast<float>(static_cast<int64_t>(font->glyphWidth) + font->spacing);
  const float y0 = y - hh;
  const float y1 = y + static_cast<float>(font->glyphHeight) - hh;
  ztBindBlend(&font->blend);
  ztBindTexture(font->texture);
  glBegin(GL_QUADS);
  float pen = x;
  for (size_t i = 0; i < n; ++i) {
    const float x0 = pen - hw;
    EmitGlyph(static_cast<unsigned char>(text[i]), x0, x0 + w, y0, y1, z);
    pen += advance;
  }
  glEnd();
  ztUnBindTexture(font->texture);
  ztUnBindBlend(&font->blend);
}
