// overlay_params.cpp - the defaults of the sprite creation parameters, written here only.
#include "overlay/overlay.h"

// Fills the sprite creation parameters with their defaults.
ZT_API void ztInitSpriteParams(ztSpriteParamsD* params) {
  if (params == nullptr) return;
  std::memset(params, 0, sizeof *params);
  params->kind = orvex::kSpriteDefaultKind;
  params->flags = orvex::kSpriteDefaultFlags;
  params->addToDatabase = 1;
  params->result = ZT_OK;
}
