// overlay.h - internal interface of the 2D overlay: the defaults that the sprite record and
// the sprite creation parameters share, the quad sprite's initial tint, and the diagnostic
// overlay's entry point.
#pragma once

#include "core/core.h"

namespace orvex {

// Kind of a fresh sprite and of the default creation parameters: a quad.
constexpr int kSpriteDefaultKind = ZT_SPRITE_KIND_QUAD;
// Flags of a fresh sprite and of the default creation parameters.
constexpr int kSpriteDefaultFlags = ZT_SPRITE_DEFAULT_FLAGS;
// Initial tint of a quad sprite: opaque white, the texture shown unchanged.
constexpr float kQuadSpriteDefaultTint = 1.0f;

// Draws a world's diagnostic overlay (its diagnostic flags' figures) for the current engine
// instance's current viewport; only in the opaque pass of the render flags, and with the GL
// state the frame had put back afterwards.
void DrawWorldDiagnostics(ztWorldD* world, unsigned flags);

// Environment variable naming a glyph sheet to use in place of the library's own.
constexpr const char* kFontSheetVariable = "ORVEX_FONT_SHEET";

// The path of the library's own glyph sheet (ztMalloc, the caller frees it): the variable's
// file when set, else the first readable of the install's data folder beside the library and
// the build tree's copy; null when none is readable or memory runs out.
char* FindFontSheet();

}  // namespace orvex
