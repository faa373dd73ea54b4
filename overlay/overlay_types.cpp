// overlay_types.cpp - type table of the 2D overlay's records: 2D nodes (600), sprites
// (200500), fonts (200600) and quad sprites (201300). None of them owns what it points to
// (materials, textures, list elements belong to the database or the host), so destruction
// frees only the record; a sprite honours the release flag and is re-initialised in place
// when it is cleared.
#include "overlay/overlay.h"

namespace {

// ---- Defaults -----------------------------------------------------------------------------

// A fresh sprite: a visible quad with the default flags and an identity transform.
void SpriteDefaults(void* rec) {
  ztSpriteD* s = static_cast<ztSpriteD*>(rec);
  s->kind = orvex::kSpriteDefaultKind;
  s->visible = 1;
  orvex::InitRecord(ZT_TYPE_TRANSFORM, &s->transform);
  s->flags = orvex::kSpriteDefaultFlags;
}

// A fresh quad sprite: visible, tinted opaque white.
void QuadSpriteDefaults(void* rec) {
  ztQuadSpriteD* q = static_cast<ztQuadSpriteD*>(rec);
  q->visible = 1;
  for (float& c : q->color) c = orvex::kQuadSpriteDefaultTint;
}

// A fresh font: its blend block takes the blend block's own defaults.
void FontDefaults(void* rec) { orvex::InitRecord(ZT_TYPE_BLEND, &static_cast<ztFont2DD*>(rec)->blend); }

// {code, size, header, nullWhenEmpty, releaseFlag, defaults, release, destroy}
const orvex::TypeInfo kEntries[] = {
    {ZT_TYPE_2D_NODE, sizeof(ztCR2DNodeD), true, true, false, nullptr, nullptr, nullptr},
    {ZT_TYPE_SPRITE, sizeof(ztSpriteD), true, true, true, SpriteDefaults, nullptr, nullptr},
    {ZT_TYPE_FONT2D, sizeof(ztFont2DD), true, true, false, FontDefaults, nullptr, nullptr},
    {ZT_TYPE_QUAD_SPRITE, sizeof(ztQuadSpriteD), true, true, false, QuadSpriteDefaults, nullptr, nullptr},
};

// ---- Layouts hosts read and write (natural alignment) -----------------------------

// Records without pointers first (one layout on every build), then the offsets of 64-bit
// builds (8-byte pointers) and those of 32-bit builds (4-byte pointers: the 32-bit Windows
// DLL's hosts), both by the same natural alignment.
static_assert(sizeof(ztBlendD) == 44);

#if UINTPTR_MAX > 0xFFFFFFFFu
static_assert(offsetof(ztSpriteD, kind) == 8);
static_assert(offsetof(ztSpriteD, x) == 16);
static_assert(offsetof(ztSpriteD, width) == 24);
static_assert(offsetof(ztSpriteD, transform) == 32);
static_assert(offsetof(ztSpriteD, flags) == 68);
static_assert(offsetof(ztSpriteD, radius) == 72);
static_assert(offsetof(ztSpriteD, corners) == 76);
static_assert(offsetof(ztSpriteD, cornerColors) == 108);
static_assert(offsetof(ztSpriteD, z) == 124);
static_assert(offsetof(ztSpriteD, material) == 128);
static_assert(offsetof(ztSpriteD, next) == 136);
static_assert(offsetof(ztSpriteD, previous) == 144);
static_assert(sizeof(ztSpriteD) == 152);

static_assert(offsetof(ztSpriteParamsD, material) == 8);
static_assert(offsetof(ztSpriteParamsD, x) == 16);
static_assert(offsetof(ztSpriteParamsD, width) == 24);
static_assert(offsetof(ztSpriteParamsD, z) == 32);
static_assert(offsetof(ztSpriteParamsD, addToDatabase) == 36);
static_assert(offsetof(ztSpriteParamsD, result) == 40);
static_assert(sizeof(ztSpriteParamsD) == 48);

static_assert(offsetof(ztQuadSpriteD, visible) == 8);
static_assert(offsetof(ztQuadSpriteD, x) == 12);
static_assert(offsetof(ztQuadSpriteD, width) == 20);
static_assert(offsetof(ztQuadSpriteD, positionFactors) == 28);
static_assert(offsetof(ztQuadSpriteD, sizeFactors) == 36);
static_assert(offsetof(ztQuadSpriteD, z) == 44);
static_assert(offsetof(ztQuadSpriteD, color) == 48);
static_assert(offsetof(ztQuadSpriteD, blend) == 64);
static_assert(offsetof(ztQuadSpriteD, texture) == 72);
static_assert(offsetof(ztQuadSpriteD, next) == 80);
static_assert(offsetof(ztQuadSpriteD, previous) == 88);
static_assert(sizeof(ztQuadSpriteD) == 96);

static_assert(offsetof(ztSpriteListD, first) == 8);
static_assert(offsetof(ztSpriteListD, last) == 16);
static_assert(sizeof(ztSpriteListD) == 24);
static_assert(sizeof(ztQuadSpriteListD) == 24);
static_assert(sizeof(ztCR2DCallbackListD) == 24);

static_assert(offsetof(ztFont2DD, texture) == 8);
static_assert(offsetof(ztFont2DD, glyphWidth) == 16);
static_assert(offsetof(ztFont2DD, glyphHeight) == 20);
static_assert(offsetof(ztFont2DD, spacing) == 24);
static_assert(offsetof(ztFont2DD, blend) == 28);
static_assert(sizeof(ztFont2DD) == 72);

static_assert(offsetof(ztCR2DNodeD, sprites) == 8);
static_assert(offsetof(ztCR2DNodeD, quadSprites) == 32);
static_assert(offsetof(ztCR2DNodeD, callbacks) == 56);
static_assert(sizeof(ztCR2DNodeD) == 80);

static_assert(offsetof(ztCR2DCallbackD, argument) == 8);
static_assert(offsetof(ztCR2DCallbackD, next) == 16);
static_assert(offsetof(ztCR2DCallbackD, previous) == 24);
static_assert(sizeof(ztCR2DCallbackD) == 32);
#else  // 32-bit builds: 4-byte pointers
static_assert(offsetof(ztSpriteD, kind) == 8);
static_assert(offsetof(ztSpriteD, x) == 16);
static_assert(offsetof(ztSpriteD, width) == 24);
static_assert(offsetof(ztSpriteD, transform) == 32);
static_assert(offsetof(ztSpriteD, flags) == 68);
static_assert(offsetof(ztSpriteD, radius) == 72);
static_assert(offsetof(ztSpriteD, corners) == 76);
static_assert(offsetof(ztSpriteD, cornerColors) == 108);
static_assert(offsetof(ztSpriteD, z) == 124);
static_assert(offsetof(ztSpriteD, material) == 128);
static_assert(offsetof(ztSpriteD, next) == 132);
static_assert(offsetof(ztSpriteD, previous) == 136);
static_assert(sizeof(ztSpriteD) == 140);

static_assert(offsetof(ztSpriteParamsD, material) == 8);
static_assert(offsetof(ztSpriteParamsD, x) == 12);
static_assert(offsetof(ztSpriteParamsD, width) == 20);
static_assert(offsetof(ztSpriteParamsD, z) == 28);
static_assert(offsetof(ztSpriteParamsD, addToDatabase) == 32);
static_assert(offsetof(ztSpriteParamsD, result) == 36);
static_assert(sizeof(ztSpriteParamsD) == 40);

static_assert(offsetof(ztQuadSpriteD, visible) == 8);
static_assert(offsetof(ztQuadSpriteD, x) == 12);
static_assert(offsetof(ztQuadSpriteD, width) == 20);
static_assert(offsetof(ztQuadSpriteD, positionFactors) == 28);
static_assert(offsetof(ztQuadSpriteD, sizeFactors) == 36);
static_assert(offsetof(ztQuadSpriteD, z) == 44);
static_assert(offsetof(ztQuadSpriteD, color) == 48);
static_assert(offsetof(ztQuadSpriteD, blend) == 64);
static_assert(offsetof(ztQuadSpriteD, texture) == 68);
static_assert(offsetof(ztQuadSpriteD, next) == 72);
static_assert(offsetof(ztQuadSpriteD, previous) == 76);
static_assert(sizeof(ztQuadSpriteD) == 80);

static_assert(offsetof(ztSpriteListD, first) == 4);
static_assert(offsetof(ztSpriteListD, last) == 8);
static_assert(sizeof(ztSpriteListD) == 12);
static_assert(sizeof(ztQuadSpriteListD) == 12);
static_assert(sizeof(ztCR2DCallbackListD) == 12);

static_assert(offsetof(ztFont2DD, texture) == 8);
static_assert(offsetof(ztFont2DD, glyphWidth) == 12);
static_assert(offsetof(ztFont2DD, glyphHeight) == 16);
static_assert(offsetof(ztFont2DD, spacing) == 20);
static_assert(offsetof(ztFont2DD, blend) == 24);
static_assert(sizeof(ztFont2DD) == 68);

static_assert(offsetof(ztCR2DNodeD, sprites) == 8);
static_assert(offsetof(ztCR2DNodeD, quadSprites) == 20);
static_assert(offsetof(ztCR2DNodeD, callbacks) == 32);
static_assert(sizeof(ztCR2DNodeD) == 44);

static_assert(offsetof(ztCR2DCallbackD, argument) == 4);
static_assert(offsetof(ztCR2DCallbackD, next) == 8);
static_assert(offsetof(ztCR2DCallbackD, previous) == 12);
static_assert(sizeof(ztCR2DCallbackD) == 16);
#endif  // 64-bit and 32-bit layouts

}  // namespace

namespace orvex {

const TypeTable kOverlayTypes = {kEntries, static_cast<int>(sizeof kEntries / sizeof kEntries[0])};

}  // namespace orvex
