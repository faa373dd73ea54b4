// render_types.cpp - type table of the render state records: colour and blend blocks, fog,
// rendering passes and materials, with their defaults and release rules, and the layouts
// that hosts read and write.
#include "render/render.h"

namespace {

// ---- Defaults -----------------------------------------------------------------------------

constexpr float kDiffuseDefault = 1.0f;     // white diffuse
constexpr float kAmbientDefault = 0.1f;     // grey ambient
constexpr float kOpaqueAlpha = 1.0f;        // alpha of every default colour
constexpr float kShininessDefault = 100.0f; // specular exponent
constexpr float kBlendReserved0 = -1.0f;    // first reserved float of a blend block
constexpr float kBlendReserved2 = -2.0f;    // second reserved float of a blend block
constexpr unsigned kFrontFlagsDefault = 0x128u;
constexpr unsigned kBackFlagsDefault = 0x28u;
constexpr float kPointSizeDefault = 1.0f;
constexpr float kLineWidthDefault = 1.0f;
constexpr int kPassReservedDefault = 0x8000;

// Writes r, g, b and the opaque alpha into a colour.
void SetColor(float* c, float rgb) {
  c[0] = c[1] = c[2] = rgb;
  c[3] = kOpaqueAlpha;
}

// White diffuse, grey ambient, black specular and emission, shininess 100.
void ColorBlockDefaults(void* rec) {
  ztColorBlockD* c = static_cast<ztColorBlockD*>(rec);
  SetColor(c->diffuse, kDiffuseDefault);
  SetColor(c->ambient, kAmbientDefault);
  SetColor(c->specular, 0.0f);
  SetColor(c->emission, 0.0f);
  c->shininess = kShininessDefault;
}

// The depth mask is left alone; the reserved floats carry their marker values.
void BlendDefaults(void* rec) {
  ztBlendD* b = static_cast<ztBlendD*>(rec);
  b->keepDepthMask = 1;
  b->reserved0 = kBlendReserved0;
  b->reserved2 = kBlendReserved2;
}

// An enabled pass with default flags, sizes and nested blocks.
void OsrDefaults(void* rec) {
  ztOsrD* p = static_cast<ztOsrD*>(rec);
  p->enabled = 1;
  p->frontFlags = kFrontFlagsDefault;
  p->backFlags = kBackFlagsDefault;
  p->pointSize = kPointSizeDefault;
  p->lineWidth = kLineWidthDefault;
  orvex::InitRecord(ZT_TYPE_BLEND, &p->blend);
  p->reserved = kPassReservedDefault;
  orvex::InitRecord(ZT_TYPE_COLOR_BLOCK, &p->colors);
}

// ---- Release ------------------------------------------------------------------------------

// A pass owns nothing; its blend block is re-initialised (its textures are references).
void OsrRelease(void* rec) { orvex::InitRecord(ZT_TYPE_BLEND, &static_cast<ztOsrD*>(rec)->blend); }

// A material owns its passes and its name.
void MaterialRelease(void* rec) {
  ztMaterialD* m = static_cast<ztMaterialD*>(rec);
  orvex::ReleasePasses(&m->passes);
  orvex::FreeAndClear(m->name);
}

// {code, size, header, nullWhenEmpty, releaseFlag, defaults, release, destroy}
const orvex::TypeInfo kEntries[] = {
    {ZT_TYPE_FOG, sizeof(ztFogD), false, true, true, nullptr, nullptr, nullptr},
    {ZT_TYPE_COLOR_BLOCK, sizeof(ztColorBlockD), false, false, false, ColorBlockDefaults, nullptr, nullptr},
    {ZT_TYPE_BLEND, sizeof(ztBlendD), false, true, true, BlendDefaults, nullptr, nullptr},
    {ZT_TYPE_OSR, sizeof(ztOsrD), false, true, true, OsrDefaults, OsrRelease, nullptr},
    {ZT_TYPE_MATERIAL, sizeof(ztMaterialD), true, true, false, nullptr, MaterialRelease, nullptr},
};

// ---- Layouts hosts read and write (natural alignment) -----------------------------

// Records without pointers first (one layout on every build), then the offsets of 64-bit
// builds (8-byte pointers) and those of 32-bit builds (4-byte pointers: the 32-bit Windows
// DLL's hosts), both by the same natural alignment.
static_assert(offsetof(ztColorBlockD, ambient) == 16);
static_assert(offsetof(ztColorBlockD, specular) == 32);
static_assert(offsetof(ztColorBlockD, emission) == 48);
static_assert(offsetof(ztColorBlockD, shininess) == 64);
static_assert(sizeof(ztColorBlockD) == 68);

static_assert(offsetof(ztBlendD, sourceFactor) == 4);
static_assert(offsetof(ztBlendD, destinationFactor) == 8);
static_assert(offsetof(ztBlendD, equation) == 12);
static_assert(offsetof(ztBlendD, reserved0) == 16);
static_assert(offsetof(ztBlendD, reserved2) == 24);
static_assert(offsetof(ztBlendD, reserved3) == 28);
static_assert(offsetof(ztBlendD, savedDepthMask) == 40);
static_assert(sizeof(ztBlendD) == 44);

static_assert(offsetof(ztFogD, modeBits) == 1);
static_assert(offsetof(ztFogD, color) == 4);
static_assert(offsetof(ztFogD, density) == 20);
static_assert(offsetof(ztFogD, start) == 24);
static_assert(offsetof(ztFogD, end) == 28);
static_assert(offsetof(ztFogD, reserved2) == 32);
static_assert(sizeof(ztFogD) == 108);

#if UINTPTR_MAX > 0xFFFFFFFFu
static_assert(offsetof(ztMultiTextureD, textures) == 8);
static_assert(sizeof(ztMultiTextureD) == 264);

static_assert(offsetof(ztOsrD, frontFlags) == 4);
static_assert(offsetof(ztOsrD, backFlags) == 8);
static_assert(offsetof(ztOsrD, pointSize) == 12);
static_assert(offsetof(ztOsrD, lineWidth) == 16);
static_assert(offsetof(ztOsrD, blend) == 20);
static_assert(offsetof(ztOsrD, reserved) == 64);
static_assert(offsetof(ztOsrD, colors) == 68);
static_assert(offsetof(ztOsrD, textures) == 136);
static_assert(offsetof(ztOsrD, next) == 400);
static_assert(offsetof(ztOsrD, previous) == 408);
static_assert(sizeof(ztOsrD) == 416);

static_assert(offsetof(ztMaterialD, name) == 8);
static_assert(offsetof(ztMaterialD, passes) == 16);
static_assert(offsetof(ztMaterialD, transparent) == 40);
static_assert(offsetof(ztMaterialD, reserved) == 44);
static_assert(sizeof(ztMaterialD) == 48);
#else  // 32-bit builds: 4-byte pointers
static_assert(offsetof(ztMultiTextureD, textures) == 4);
static_assert(sizeof(ztMultiTextureD) == 132);

static_assert(offsetof(ztOsrD, frontFlags) == 4);
static_assert(offsetof(ztOsrD, backFlags) == 8);
static_assert(offsetof(ztOsrD, pointSize) == 12);
static_assert(offsetof(ztOsrD, lineWidth) == 16);
static_assert(offsetof(ztOsrD, blend) == 20);
static_assert(offsetof(ztOsrD, reserved) == 64);
static_assert(offsetof(ztOsrD, colors) == 68);
static_assert(offsetof(ztOsrD, textures) == 136);
static_assert(offsetof(ztOsrD, next) == 268);
static_assert(offsetof(ztOsrD, previous) == 272);
static_assert(sizeof(ztOsrD) == 276);

static_assert(offsetof(ztMaterialD, name) == 8);
static_assert(offsetof(ztMaterialD, passes) == 12);
static_assert(offsetof(ztMaterialD, transparent) == 24);
static_assert(offsetof(ztMaterialD, reserved) == 28);
static_assert(sizeof(ztMaterialD) == 32);
#endif  // 64-bit and 32-bit layouts

}  // namespace

namespace orvex {

const TypeTable kRenderTypes = {kEntries, static_cast<int>(sizeof kEntries / sizeof kEntries[0])};

}  // namespace orvex
