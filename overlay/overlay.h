// overlay.h - internal interface of the 2D overlay: the defaults that the sprite record and
// the sprite creation parameters share, and the quad sprite's initial tint.
#pragma once

#include "core/core.h"

namespace orvex {

// Kind of a fresh sprite and of the default creation parameters: a quad.
constexpr int kSpriteDefaultKind = ZT_SPRITE_KIND_QUAD;
// Flags of a fresh sprite and of the default creation parameters.
constexpr int kSpriteDefaultFlags = ZT_SPRITE_DEFAULT_FLAGS;
// Initial tint of a quad sprite: opaque white, the texture shown unchanged.
constexpr float kQuadSpriteDefaultTint = 1.0f;

// Sets the texture coordinate (s, t) on the first units units of a multitexture block,
// skipping empty slots, through the controller's multitexture entry point.
void MultiTexCoord(const ztZentraControlerD* c, const ztMultiTextureD& block, int units, float s, float t);

}  // namespace orvex
