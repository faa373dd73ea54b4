// load3ds_materials.cpp - the material loop of the 3DS loader: a material with one rendering
// pass per material name chunk, then the chunks that set the pass: colours, shininess and its
// strength, transparency, two sides, additive blending, self-illumination, wire drawing and
// the map chunks (handed to the map reader). Relies on the chunk reader, the material names
// of the load and the material and pass records; pass flags are the public ZT_PASS_ bits.
#include "io/load3ds_internal.h"

#include "core/core.h"

namespace orvex::load3ds {
namespace {

// Value conversions of the material chunks.
constexpr float kShininessScale = 1.25f;      // shininess percentage to specular exponent
constexpr float kShininessBase = 3.0f;
// Shininess percentage a strength chunk uses when its material has no shininess chunk (3DS's
// own default: no shininess); the exponent becomes the base.
constexpr float kDefaultShininessPercent = 0.0f;
constexpr float kFullOpacity = 100.0f;
constexpr float kOpacityOffset = 10.0f;
constexpr float kOpacityRange = 1.0f / 90.0f;
constexpr float kAlphaFloor = 0.1f;
constexpr float kOpaqueAlphaThreshold = 0.98f;

// 0xA000: a material with one pass, named by the chunk. The name is read even when the
// records cannot be made, so that the walk stays in step.
void StartMaterial(Loader* l, MaterialBuild* m) {
  char name[kMaxNameBytes + 1];
  m->material = static_cast<ztMaterialD*>(CreateInDatabase(ZT_TYPE_MATERIAL));
  m->pass = nullptr;
  m->shininessPercent = kDefaultShininessPercent;
  if (m->material != nullptr) {
    ztOsrD* pass = static_cast<ztOsrD*>(CreateOwned(ZT_TYPE_OSR));
    if (pass != nullptr && ztAddOsr(&m->material->passes, pass) == ZT_OK) {
      m->pass = pass;
    } else if (pass != nullptr) {
      ztDelete(ZT_TYPE_OSR, pass);
    }
  }
  ReadName(l, name);
  if (m->material == nullptr) return;
  m->material->name = ztStrCopy(name);
  MapMaterial(l, m->material);
}

// Writes r, g, b into a colour of four floats (alpha untouched).
void SetRgb(float* color, const float rgb[3]) {
  for (int i = 0; i < 3; ++i) color[i] = rgb[i];
}

// 0xA010, 0xA020, 0xA030: a colour into one of the pass's colours, its alpha made opaque
// when asked; a following colour chunk is read and dropped.
void ReadPassColor(Loader* l, float* color, bool opaqueAlpha) {
  float rgb[3];
  if (ReadColor(l, rgb) == ZT_OK) {
    SetRgb(color, rgb);
    if (opaqueAlpha) color[3] = kOpaque;
  }
  DiscardFollowingColor(l);
}

// 0xA041: the shininess exponent from the kept percentage; the specular colour scaled by the
// strength.
void ApplyShininessStrength(ztOsrD* pass, float shininessPercent, float strength) {
  pass->colors.shininess = shininessPercent * kShininessScale + kShininessBase;
  for (int i = 0; i < 3; ++i) pass->colors.specular[i] *= strength * kPercentToUnit;
}

// 0xA050: transparency t gives opacity 100 - t; below full opacity the diffuse alpha and
// alpha blending follow it, and a nearly opaque alpha turns blending off.
void ApplyTransparency(ztOsrD* pass, float transparency) {
  const float opacity = kFullOpacity - transparency;
  if (opacity >= kFullOpacity) return;
  float difference = opacity - kOpacityOffset;
  if (difference < 0.0f) difference = -difference;
  const float alpha = difference * kOpacityRange + kAlphaFloor;
  pass->colors.diffuse[3] = alpha;
  if (alpha <= kOpaqueAlphaThreshold) {
    pass->blend.sourceFactor = kBlendSourceAlpha;
    pass->blend.destinationFactor = kBlendOneMinusSourceAlpha;
  } else {
    pass->colors.diffuse[3] = kOpaque;
    pass->blend.sourceFactor = 0;
    pass->blend.destinationFactor = 0;
  }
}

// True for the ids the material loop handles: the 0xAxxx family except 0xAFFF, and 0xFFFF.
bool InMaterialLoop(uint16_t id) {
  return ((id & kFamilyMask) == kMaterialFamily && id != kChunkMaterial) || id == kChunkAny;
}

// One material chunk that needs the pass.
void ReadPassChunk(Loader* l, MaterialBuild* m, uint16_t id) {
  ztOsrD* pass = m->pass;
  float value = 0.0f;
  switch (id) {
    case kChunkAmbient: ReadPassColor(l, pass->colors.ambient, true); break;
    case kChunkDiffuse: ReadPassColor(l, pass->colors.diffuse, false); break;
    case kChunkSpecular: ReadPassColor(l, pass->colors.specular, true); break;
    case kChunkShininess:
      if (ReadPercent(l, &value) == ZT_OK) m->shininessPercent = value;
      break;
    case kChunkShininessStrength:
      if (ReadPercent(l, &value) == ZT_OK) ApplyShininessStrength(pass, m->shininessPercent, value);
      break;
    case kChunkTransparency:
      if (ReadPercent(l, &value) == ZT_OK) ApplyTransparency(pass, value);
      break;
    case kChunkTwoSided: pass->backFlags = (pass->frontFlags & ~ZT_PASS_FRONT) | ZT_PASS_BACK; break;
    case kChunkAdditive:
      pass->blend.sourceFactor = kBlendOne;
      pass->blend.destinationFactor = kBlendOne;
      break;
    case kChunkSelfIllumination:
      if (ReadPercent(l, &value) == ZT_OK) {
        for (int i = 0; i < 3; ++i) pass->colors.emission[i] = value * kPercentToUnit;
        pass->colors.emission[3] = kOpaque;
      }
      break;
    case kChunkWire: pass->frontFlags = (pass->frontFlags & ~ZT_PASS_INDEXED) | ZT_PASS_WIRE; break;
    case kChunkWireSize:
      if (ReadWord(l, &value)) pass->lineWidth = value;
      break;
    case kChunkTextureMap:
    case kChunkSpecularMap:
    case kChunkOpacityMap:
    case kChunkReflectionMap:
    case kChunkBumpMap: ReadMap(l, m, id); break;
    default: SkipChunk(l); break;
  }
}

// True for the material chunks that act on the pass (the others are skipped or read alone).
bool NeedsPass(uint16_t id) {
  switch (id) {
    case kChunkAmbient: case kChunkDiffuse: case kChunkSpecular: case kChunkShininess:
    case kChunkShininessStrength: case kChunkTransparency: case kChunkTwoSided:
    case kChunkAdditive: case kChunkSelfIllumination: case kChunkWire: case kChunkWireSize:
    case kChunkTextureMap: case kChunkSpecularMap: case kChunkOpacityMap:
    case kChunkReflectionMap: case kChunkBumpMap:
      return true;
    default:
      return false;
  }
}

}  // namespace

// Material loop, entered after the 0xAFFF header (its payload is the sub-chunks).
void MaterialLoop(Loader* l) {
  MaterialBuild m = {nullptr, nullptr, kDefaultShininessPercent};
  while (ReadHeader(l)) {
    const uint16_t id = l->header.id;
    if (!InMaterialLoop(id)) {
      UnreadHeader(l);
      return;
    }
    if (id == kChunkMaterialName) {
      StartMaterial(l, &m);
    } else if (id == kChunkMapFile) {
      char unused[kMaxNameBytes + 1];
      ReadName(l, unused);
    } else if (NeedsPass(id)) {
      if (m.pass != nullptr) {
        ReadPassChunk(l, &m, id);
      } else {
        SkipChunk(l);
      }
    } else {
      SkipChunk(l);
    }
  }
}

}  // namespace orvex::load3ds
