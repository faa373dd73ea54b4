// image.h - internal interface of the image subsystem: what the image and texture records
// need from the image back end, and the record helpers shared by the folder's sources.
#pragma once

#include "core/core.h"
#include "image/backend.h"

namespace orvex {

// Change counter of a fresh image record: its first bind uploads it.
constexpr int kImageInitialChangeCounter = 1;
// Parameter float of a blank texture record.
constexpr float kTextureBlankParameter = -1.0f;

// Frees what an image record owns (bitmap, file name, spare text) and clears those fields;
// the record itself stays. Null does nothing.
void ReleaseImageContents(ztImageD* image);
// Deletes a texture's GL name (skipped without a current context), frees its texture matrix
// and its name copy and clears those fields; the image is a reference and stays. Null does nothing.
void ReleaseTextureContents(ztTextureD* texture);

}  // namespace orvex
