// convert.cpp - model conversion between geometry kinds: the parameter record's defaults,
// which the conversion uses when the caller passes no record.
#include "geometry/geometry.h"

namespace orvex {

// Conversion defaults: every option bit of the low half-word, no results, no status.
void InitConvertParams(ztConvertParamsD* p) {
  if (p == nullptr) return;
  p->reserved = ZT_CONVERT_DEFAULT_OPTIONS;
  p->options = ZT_CONVERT_DEFAULT_OPTIONS;
  p->resultCount = 0;
  p->results = nullptr;
  p->resultMaterials = nullptr;
  p->status = 0;
}

}  // namespace orvex
