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

}  // namespace orvex
