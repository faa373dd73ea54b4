// empty_kinds.cpp - the model kinds without geometry of their own: no content (0 and 1300),
// empty content records that the model does not own (1100 and 1500, linked in and drawn by
// nobody), and host content (drawn through the host's render callbacks, always counted as
// blended so that the host's callback sees both frame passes).
#include "core/model_kinds.h"

namespace {

// Host content is counted as one blended item whatever the material says.
int CountHostContent(void*, int, void (*)(ztObjectNodeD*)) { return 1; }

}  // namespace

namespace orvex {

// Fields left out are null: these kinds change nothing under the hierarchy operations.
extern const ModelKindEntry kNoneKind = {.kind = ZT_MODEL_NONE};
extern const ModelKindEntry kEmpty1100Kind = {
    .kind = ZT_MODEL_EMPTY_1100, .contentType = ZT_TYPE_EMPTY_CONTENT_1100, .render = DoNothingRender};
extern const ModelKindEntry kNothing1300Kind = {.kind = ZT_MODEL_NOTHING_1300};
extern const ModelKindEntry kEmpty1500Kind = {
    .kind = ZT_MODEL_EMPTY_1500, .contentType = ZT_TYPE_EMPTY_CONTENT_1500, .render = DoNothingRender};
extern const ModelKindEntry kHostKind = {
    .kind = ZT_MODEL_HOST, .passPerItem = true, .countBlended = CountHostContent};

}  // namespace orvex
