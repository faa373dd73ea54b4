// image_params.cpp - the defaults of the image, image filter and texture parameter records.
// Each record's defaults are written here and nowhere else.
#include "image/image.h"

namespace {

// Blank image defaults: a 32 x 32 RGBA picture added to the database.
constexpr int kBlankImageSide = 32;
// Encoder quality of the save options.
constexpr int kSaveQuality = 99;
// Comment of the save options (not read by the library).
constexpr const char* kSaveComment = "Created by Orvex";

// Grey filter defaults: average formula, weights 3-6-1, threshold 255, divisor 3.
constexpr int kGreyMethodAverage = 1;
constexpr float kGreyRedWeight = 3.0f;
constexpr float kGreyGreenWeight = 6.0f;
constexpr float kGreyBlueWeight = 1.0f;
constexpr int kGreyThreshold = 255;
constexpr int kGreyDivisor = 3;

// Texture defaults: repeat wrap, modulate, load flags 1 (round down, clamp), parameter 0.9.
constexpr int kTextureFilterFlags = ZT_TEXTURE_REPEAT;
constexpr int kTextureEnvironmentFlags = ZT_TEXENV_MODULATE;
constexpr int kTextureLoadFlags = 1;
constexpr float kTextureParameter = 0.9f;

}  // namespace

// Fills the image creation parameters with their defaults.
ZT_API void ztInitCreateImageParams(ztCreateImageParamsD* params) {
  if (params == nullptr) return;
  std::memset(params, 0, sizeof *params);
  params->width = kBlankImageSide;
  params->height = kBlankImageSide;
  params->format = ZT_IMAGE_FORMAT_RGBA;
  params->addToDatabase = 1;
  params->reserved1 = 1;
}

// Fills the save options with their defaults.
ZT_API void ztInitSaveImageOptions(ztSaveImageOptionsD* options) {
  if (options == nullptr) return;
  std::memset(options, 0, sizeof *options);
  options->quality = kSaveQuality;
  options->comment = kSaveComment;
}

// Fills the grey-level filter parameters with their defaults.
ZT_API void ztInitRGBToGrayScaleParams(ztRGBToGrayScaleParamsD* params) {
  if (params == nullptr) return;
  params->method = kGreyMethodAverage;
  params->redWeight = kGreyRedWeight;
  params->greenWeight = kGreyGreenWeight;
  params->blueWeight = kGreyBlueWeight;
  params->spare[0] = 1.0f;
  params->spare[1] = 1.0f;
  params->weightScale = 1.0f;
  params->threshold = kGreyThreshold;
  params->divisor = kGreyDivisor;
}

// Fills the texture creation parameters with their defaults.
ZT_API void ztInitTextureParams(ztTextureParamsD* params) {
  if (params == nullptr) return;
  std::memset(params, 0, sizeof *params);
  params->filterFlags = kTextureFilterFlags;
  params->environmentFlags = kTextureEnvironmentFlags;
  params->parameter = kTextureParameter;
  params->loadFlags = kTextureLoadFlags;
  params->addToDatabase = 1;
  params->passParameter2 = 1.0f;
  params->passParameter3 = 1.0f;
}
