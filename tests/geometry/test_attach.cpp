// Attach functions: the geometry slot of a model node (kind, content, render callback), new
// content for a null record, null model bodies, and allocation failure.
#include "core/core.h"
#include "core/model_kinds.h"
#include "geometry/geometry.h"
#include "geometry_fixtures.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// One row per model kind, so that each test below can run the same checks over the whole table.
// The attach member hides the differing parameter types behind one signature with untyped content.
struct AttachCase {
  const char* name;
  int kind;
  int contentType;
  ztModelCallbackD render;  // the renderer the kind installs
  void* (*attach)(ztModelNodeD* model, void* content);
};

// The first two rows call the typed functions, which take the model's body; the last two call
// AttachModelContent with the node itself and the kind to install.
const AttachCase kAttach[] = {
    {"triangles", ZT_MODEL_TRIANGLES, ZT_TYPE_TRIANGLES, orvex::TrianglesRender,
     [](ztModelNodeD* b, void* c) -> void* { return ztAddTrianglesToModel(b ? &b->body : nullptr, static_cast<ztTrianglesD*>(c)); }},
    {"independent triangles", ZT_MODEL_TRIANGLES_INDEP, ZT_TYPE_TRIANGLES_INDEP, orvex::TrianglesIndepRender,
     [](ztModelNodeD* b, void* c) -> void* {
       // The null test comes first because a member address must not be formed from a null node;
       // the null model case thus arrives as a null body.
       return ztAddTrianglesIndepToModel(b ? &b->body : nullptr, static_cast<ztTrianglesIndepD*>(c));
     }},
    {"strip", ZT_MODEL_TRIANGLE_STRIP, ZT_TYPE_TRIANGLE_STRIP, orvex::TriangleStripRender,
     [](ztModelNodeD* b, void* c) -> void* {
       // A null node is passed on unchanged here, so AttachModelContent has to handle it itself.
       return orvex::AttachModelContent(b, c, ZT_MODEL_TRIANGLE_STRIP);
     }},
    {"patch model", ZT_MODEL_PATCH, ZT_TYPE_PATCH_MODEL, orvex::PatchModelRender,
     [](ztModelNodeD* b, void* c) -> void* { return orvex::AttachModelContent(b, c, ZT_MODEL_PATCH); }},
};

// A model node in no database, deleted with everything it owns at the end of the test.
class AttachTest : public geometry_test::ModelNodeTest {
 protected:
  // Empties the slot so that the next case starts from a fresh model (content deleted).
  void ResetSlot(int contentType) {
    // The content goes first, while the slot still points to it: attaching over a filled slot does
    // not free the old record, which would then count as a leak.
    ztDelete(contentType, model_->content);
    model_->modelKind = 0;
    model_->content = nullptr;
    model_->render = nullptr;
  }
};

TEST_F(AttachTest, NullContentIsReplacedByAFreshRecord) {
  for (const AttachCase& c : kAttach) {
    void* content = c.attach(model_, nullptr);
    ASSERT_NE(content, nullptr) << c.name;
    EXPECT_EQ(orvex::RecordSlot(content), -1) << c.name;
    EXPECT_EQ(orvex::RecordType(content), c.contentType) << c.name;
    EXPECT_EQ(model_->modelKind, c.kind) << c.name;
    EXPECT_EQ(model_->content, content) << c.name;
    EXPECT_EQ(model_->render, c.render) << c.name;
    ResetSlot(c.contentType);
  }
}

TEST_F(AttachTest, OnlyTheGeometrySlotChanges) {
  model_->overrideRender = &orvex::DoNothingRender;
  model_->reserved[0] = 7;
  // Only a recognisable non-null value, compared as bytes and not used as a material.
  model_->body.material = reinterpret_cast<ztMaterialD*>(model_);
  for (const AttachCase& c : kAttach) {
    // A byte copy carries any padding along, so the memcmp below can cover the whole node once the
    // three slot fields are set to their expected values.
    ztModelNodeD expected;
    std::memcpy(&expected, model_, sizeof expected);
    void* content = ztNew(c.contentType);
    ASSERT_EQ(c.attach(model_, content), content) << c.name;
    expected.modelKind = c.kind;
    expected.content = content;
    expected.render = c.render;
    EXPECT_EQ(std::memcmp(&expected, model_, sizeof expected), 0) << c.name;
    ResetSlot(c.contentType);
  }
  // Cleared before TearDown deletes the node, since the pointer does not lead to a real material.
  model_->body.material = nullptr;
}

TEST_F(AttachTest, TheOldContentIsNotFreed) {
  for (const AttachCase& c : kAttach) {
    void* first = c.attach(model_, nullptr);
    void* second = c.attach(model_, nullptr);
    ASSERT_NE(first, second) << c.name;
    EXPECT_EQ(model_->content, second) << c.name;
    // The replaced record has no owner in the model any more, so the test deletes it itself.
    EXPECT_EQ(orvex::RecordType(first), c.contentType) << c.name << ": still a live record";
    ztDelete(c.contentType, first);
    ResetSlot(c.contentType);
  }
}

TEST_F(AttachTest, TheModelNodeDeletesItsContent) {
  for (const AttachCase& c : kAttach) {
    ztModelNodeD* m = static_cast<ztModelNodeD*>(ztNew(ZT_TYPE_MODEL_NODE));
    ASSERT_NE(c.attach(m, nullptr), nullptr) << c.name;
    ztDelete(ZT_TYPE_MODEL_NODE, m);  // the fixture's leak check covers the content
  }
}

TEST_F(AttachTest, NullModelBodyChangesNothing) {
  for (const AttachCase& c : kAttach) {
    long live = orvex::LiveAllocationCount();
    EXPECT_EQ(c.attach(nullptr, nullptr), nullptr) << c.name;
    EXPECT_EQ(orvex::LiveAllocationCount(), live) << c.name << ": no record made for nothing";
    // Refused content stays with the caller, hence the delete after the call.
    void* content = ztNew(c.contentType);
    EXPECT_EQ(c.attach(nullptr, content), nullptr) << c.name;
    ztDelete(c.contentType, content);
  }
  EXPECT_EQ(model_->modelKind, 0);
  EXPECT_EQ(model_->content, nullptr);
  EXPECT_EQ(model_->render, nullptr);
}

TEST_F(AttachTest, FailedAllocationKeepsTheSlot) {
  for (const AttachCase& c : kAttach) {
    void* held = c.attach(model_, nullptr);
    ASSERT_NE(held, nullptr);
    // With 1 the very next allocation fails, which is the one for the fresh record that null
    // content asks for.
    orvex::FailAllocationAfter(1);
    EXPECT_EQ(c.attach(model_, nullptr), nullptr) << c.name;
    // Switched off before the next case, whose first attach has to succeed.
    orvex::FailAllocationAfter(0);
    EXPECT_EQ(model_->modelKind, c.kind) << c.name;
    EXPECT_EQ(model_->content, held) << c.name;
    ResetSlot(c.contentType);
  }
}

}  // namespace
