// texture_multi.cpp - the multitexture block of a rendering pass: a count and 32 texture
// slots, one per texture unit, of which 31 are used. The block refers to its textures and
// owns none of them. A count outside 0 to 31 (a block the host broke) never leads to a write
// outside the slots.
#include "image/image.h"

// ---- Exported functions -------------------------------------------------------------------

// Count 0 and every slot empty.
ZT_API int ztInitMultiTexture(ztMultiTextureD* block) {
  if (block == nullptr) return ztReturnError(ZT_ERR_INVALID_ARG);
  block->count = 0;
  for (ztTextureD*& slot : block->textures) slot = nullptr;
  return 0;
}

// The texture goes into slot count, the next unit.
ZT_API void ztAddTexture(ztMultiTextureD* block, ztTextureD* texture) {
  if (block == nullptr || texture == nullptr) return;
  if (block->count < 0 || block->count >= ZT_MULTITEXTURE_USABLE) return;
  block->textures[block->count] = texture;
  ++block->count;
}

// Clears one slot and counts one less whether or not it held a texture.
ZT_API void ztSubTexture(ztMultiTextureD* block, int index) {
  if (block == nullptr || index < 0 || index >= ZT_MAX_MULTITEXTURE) return;
  block->textures[index] = nullptr;
  if (block->count > 0) --block->count;
}

// Clears the first slot holding the texture.
ZT_API void ztSubTextureP(ztMultiTextureD* block, ztTextureD* texture) {
  if (block == nullptr || texture == nullptr) return;
  for (ztTextureD*& slot : block->textures) {
    if (slot != texture) continue;
    slot = nullptr;
    if (block->count > 0) --block->count;
    return;
  }
}

// Counts the slots that hold a texture.
ZT_API void ztRefreshMultitextureNbr(ztMultiTextureD* block) {
  if (block == nullptr) return;
  int held = 0;
  for (const ztTextureD* slot : block->textures) {
    if (slot != nullptr) ++held;
  }
  block->count = held;
}
