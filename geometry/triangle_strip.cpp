// triangle_strip.cpp - the triangle strip (model kind 300): vertices in strip order, face i
// is (i, i + 1, i + 2). Holds the record's defaults and destructor and the kind's entry of
// the model-kind table: nothing draws strips yet, and their normals and rotation are not built.
#include "geometry/geometry.h"

#include "core/model_kinds.h"

namespace orvex {

// A fresh strip: empty, default normal parameters.
void TriangleStripDefaults(void* rec) { InitNormalParams(&static_cast<ztTriangleStripD*>(rec)->normalParams); }

// The six arrays.
void TriangleStripRelease(void* rec) { FreeTriangleArrays(static_cast<ztTriangleStripD*>(rec)); }

// ---- Model kind -------------------------------------------------------------------------

// Kind 300: bounded, moved and scaled like a mesh; drawn by nothing until strips are built.
extern const ModelKindEntry kTriangleStripKind = {.kind = ZT_MODEL_TRIANGLE_STRIP,
                                                  .contentType = ZT_TYPE_TRIANGLE_STRIP,
                                                  .ownsContent = true,
                                                  .render = DoNothingRender,
                                                  .bounds = BoundsOf<ztTriangleStripD, TriangleStripBounds>,
                                                  .move = VectorOp<ztTriangleStripD, TriangleStripRealMove>,
                                                  .scale = VectorOp<ztTriangleStripD, TriangleStripRealScale>};

}  // namespace orvex
