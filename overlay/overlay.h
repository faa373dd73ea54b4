// overlay.h - internal interface of the 2D overlay: the defaults that the sprite record and
// the sprite creation parameters share, the quad sprite's initial tint, the glyph sheet's
// lookup, and the drawing the frame reaches through its overlay entry points.
#pragma once

#include "core/core.h"
#include "core/list.h"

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

// Sets the texture coordinate (s, t) on the first units units of a multitexture block,
// skipping empty slots, through the controller's multitexture entry point.
void MultiTexCoord(const ztZentraControlerD* c, const ztMultiTextureD& block, int units, float s, float t);

// Appends an element to a sprite, quad-sprite or callback list unless it is linked into some
// list already: it has a neighbour, or this list holds it. Nothing for a null pointer.
template <class Head, class T>
void AppendUnlisted(Head* h, T* elem, T* T::*next, T* T::*prev) {
  if (h == nullptr || elem == nullptr) return;
  if (elem->*next != nullptr || elem->*prev != nullptr) {
    ztReturnError(ZT_ERR_INVALID_ARG);
    return;
  }
  ListAppend(h, elem, next, prev);
}

// Draws a 2D viewport's node in the 2D view: sprites, quad sprites, then the callbacks.
void DrawViewPort2D(ztEngineD* engine, ztViewPortD* viewport);

}  // namespace orvex
