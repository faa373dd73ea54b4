// The model-kind table: one entry for every model kind the public header names, no two
// entries claiming one kind or one content type, and linking each kind's content under a
// model node installs what the entry says and releases what it owns with the model.
#include "core/core.h"
#include "core/model_kinds.h"
#include "support/leak_check.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// Every "#define ZT_MODEL_<name> <number>" of the public header, as (name, value).
std::vector<std::pair<std::string, int>> HeaderModelKinds() {
  std::ifstream header(ORVEX_SOURCE_DIR "/include/Orvex.h");
  std::stringstream text;
  text << header.rdbuf();
  const std::string source = text.str();
  const std::regex define(R"(#define\s+(ZT_MODEL_\w+)\s+(\d+))");
  std::vector<std::pair<std::string, int>> kinds;
  for (std::sregex_iterator it(source.begin(), source.end(), define), end; it != end; ++it) {
    kinds.emplace_back((*it)[1].str(), std::stoi((*it)[2].str()));
  }
  return kinds;
}

TEST(ModelKindTableTest, EveryKindOfTheHeaderHasExactlyOneEntry) {
  const auto kinds = HeaderModelKinds();
  ASSERT_FALSE(kinds.empty()) << "no model kind read from the header";
  for (const auto& [name, value] : kinds) {
    const orvex::ModelKindEntry* entry = orvex::FindModelKind(value);
    ASSERT_NE(entry, nullptr) << name;
    EXPECT_EQ(entry->kind, value) << name;
  }
  // The table holds no kind the header does not name, and none twice.
  std::set<int> seen;
  for (int i = 0; i < orvex::ModelKindCount(); ++i) {
    const int kind = orvex::ModelKindAt(i)->kind;
    EXPECT_TRUE(seen.insert(kind).second) << "kind " << kind << " has two entries";
  }
  EXPECT_EQ(seen.size(), kinds.size());
  EXPECT_EQ(orvex::ModelKindAt(orvex::ModelKindCount()), nullptr);
  EXPECT_EQ(orvex::FindModelKind(-1), nullptr);
}

TEST(ModelKindTableTest, EachContentTypeBelongsToOneKindAndIsARecordType) {
  for (int i = 0; i < orvex::ModelKindCount(); ++i) {
    const orvex::ModelKindEntry* entry = orvex::ModelKindAt(i);
    if (entry->contentType == 0) {
      EXPECT_FALSE(entry->ownsContent) << entry->kind;
      continue;
    }
    EXPECT_EQ(orvex::FindModelKindByContent(entry->contentType), entry) << entry->kind;
    EXPECT_NE(orvex::FindType(entry->contentType), nullptr) << entry->kind;
    EXPECT_NE(entry->render, nullptr) << "kind " << entry->kind << " is attached without a render callback";
  }
  EXPECT_EQ(orvex::FindModelKindByContent(0), nullptr);
}

class ModelKindLinkTest : public orvex::test::LeakCheckedTest {};

// Linking a fresh record of each content type under a model node gives the entry's kind and
// render callback; deleting the model releases the content exactly when the entry owns it.
TEST_F(ModelKindLinkTest, LinkingContentFollowsTheEntry) {
  for (int i = 0; i < orvex::ModelKindCount(); ++i) {
    const orvex::ModelKindEntry* entry = orvex::ModelKindAt(i);
    if (entry->contentType == 0) continue;
    ztModelNodeD* model = static_cast<ztModelNodeD*>(ztNew(ZT_TYPE_MODEL_NODE));
    void* content = ztNew(entry->contentType);
    ASSERT_NE(model, nullptr);
    ASSERT_NE(content, nullptr) << entry->kind;
    ASSERT_EQ(ztLinkNodes(model, content), ZT_OK) << entry->kind;
    EXPECT_EQ(model->modelKind, entry->kind);
    EXPECT_EQ(model->content, content) << entry->kind;
    EXPECT_EQ(model->render, entry->render) << entry->kind;
    const long withContent = orvex::LiveAllocationCount();
    ztDelete(ZT_TYPE_MODEL_NODE, model);
    const long released = withContent - orvex::LiveAllocationCount();
    if (entry->ownsContent) {
      EXPECT_GE(released, 2) << "kind " << entry->kind << " did not release its content";
    } else {
      EXPECT_EQ(released, 1) << "kind " << entry->kind << " released content it does not own";
      ztDelete(entry->contentType, content);
    }
  }
}

// A kind without content attaches nothing and leaves the slot as it was.
TEST_F(ModelKindLinkTest, KindsWithoutContentAttachNothing) {
  ztModelNodeD* model = static_cast<ztModelNodeD*>(ztNew(ZT_TYPE_MODEL_NODE));
  ASSERT_NE(model, nullptr);
  for (int kind : {ZT_MODEL_NONE, ZT_MODEL_NOTHING_1300, ZT_MODEL_HOST, -1}) {
    int word = 0;
    EXPECT_EQ(orvex::AttachModelContent(model, &word, kind), nullptr) << kind;
    EXPECT_EQ(model->modelKind, 0) << kind;
    EXPECT_EQ(model->content, nullptr) << kind;
  }
  ztDelete(ZT_TYPE_MODEL_NODE, model);
}

}  // namespace
