// model_kinds.cpp - the list of every model kind's entry and the operations that go by it:
// the look-ups, attaching content to a model node and releasing what a model owns. The
// entries themselves are defined beside each kind's content (geometry/, effects/).
#include "core/model_kinds.h"

namespace orvex {

extern const ModelKindEntry kNoneKind;            // geometry/empty_kinds.cpp
extern const ModelKindEntry kTrianglesKind;       // geometry/triangles.cpp
extern const ModelKindEntry kTrianglesIndepKind;  // geometry/triangles_indep.cpp
extern const ModelKindEntry kTriangleStripKind;   // geometry/triangle_strip.cpp
extern const ModelKindEntry kPatchKind;           // geometry/patch_model.cpp
extern const ModelKindEntry kParticlesKind;       // effects/particle_attach.cpp
extern const ModelKindEntry kEmpty1100Kind;       // geometry/empty_kinds.cpp
extern const ModelKindEntry kNothing1300Kind;     // geometry/empty_kinds.cpp
extern const ModelKindEntry kEmpty1500Kind;       // geometry/empty_kinds.cpp
extern const ModelKindEntry kHostKind;            // geometry/empty_kinds.cpp
extern const ModelKindEntry kBatchKind;           // geometry/batch.cpp

}  // namespace orvex

namespace {

// Every model kind, in the order of their numbers.
const orvex::ModelKindEntry* const kKinds[] = {
    &orvex::kNoneKind,  &orvex::kTrianglesKind,   &orvex::kTrianglesIndepKind, &orvex::kTriangleStripKind,
    &orvex::kPatchKind, &orvex::kParticlesKind,   &orvex::kEmpty1100Kind,      &orvex::kBatchKind,
    &orvex::kNothing1300Kind, &orvex::kEmpty1500Kind, &orvex::kHostKind,
};

constexpr int kKindCount = static_cast<int>(sizeof kKinds / sizeof kKinds[0]);

}  // namespace

namespace orvex {

// Linear look-up: the table is a handful of entries.
const ModelKindEntry* FindModelKind(int kind) {
  for (const ModelKindEntry* entry : kKinds) {
    if (entry->kind == kind) return entry;
  }
  return nullptr;
}

// Linear look-up by the attached record type; kinds without content never match.
const ModelKindEntry* FindModelKindByContent(int contentType) {
  if (contentType == 0) return nullptr;
  for (const ModelKindEntry* entry : kKinds) {
    if (entry->contentType == contentType) return entry;
  }
  return nullptr;
}

// The table's size.
int ModelKindCount() { return kKindCount; }

// One entry by position; null outside the table.
const ModelKindEntry* ModelKindAt(int index) {
  if (index < 0 || index >= kKindCount) return nullptr;
  return kKinds[index];
}

// Fills a model's geometry slot, with a fresh record when no content is given.
void* AttachModelContent(ztModelNodeD* model, void* content, int kind) {
  const ModelKindEntry* entry = FindModelKind(kind);
  if (model == nullptr || entry == nullptr || entry->contentType == 0) return nullptr;
  if (content == nullptr) content = ztNew(entry->contentType);
  if (content == nullptr) {
    ztReturnError(ZT_ERR_ALLOC);
    return nullptr;  // the slot keeps what it held
  }
  model->modelKind = kind;
  model->content = content;
  model->render = entry->render;
  model->body.buffersStale = 1;  // new content: any buffer objects hold the old one
  return content;
}

// The content goes by the type its kind owns.
void ReleaseModelContent(int kind, void* content) {
  const ModelKindEntry* entry = FindModelKind(kind);
  if (entry == nullptr || !entry->ownsContent || content == nullptr) return;
  ztDelete(entry->contentType, content);
}

}  // namespace orvex
