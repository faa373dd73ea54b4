// Render state records through the object model: defaults, count rules, release rules, the
// material's ownership of its passes and the pass-list functions.
#include "core/core.h"
#include "render/render.h"
#include "support/leak_check.h"
#include "support/records.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using orvex::test::ExpectDefaultBlend;
using orvex::test::NewCount;
using orvex::test::Params;

// Expects the colour block defaults of a fresh pass, light or block.
void ExpectDefaultColors(const ztColorBlockD& c) {
  const float expected[4][4] = {{1, 1, 1, 1}, {0.1f, 0.1f, 0.1f, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}};
  const float* actual[4] = {c.diffuse, c.ambient, c.specular, c.emission};
  for (int i = 0; i < 4; ++i) {
    for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(actual[i][k], expected[i][k]) << i << "," << k;
  }
  EXPECT_FLOAT_EQ(c.shininess, 100.0f);
}

// Expects every field of a fresh pass, nested blocks included.
void ExpectDefaultPass(const ztOsrD& p) {
  EXPECT_EQ(p.enabled, 1);
  EXPECT_EQ(p.frontFlags, 0x128u);
  EXPECT_EQ(p.backFlags, 0x28u);
  EXPECT_FLOAT_EQ(p.pointSize, 1.0f);
  EXPECT_FLOAT_EQ(p.lineWidth, 1.0f);
  ExpectDefaultBlend(p.blend);
  EXPECT_EQ(p.reserved, 0x8000);
  ExpectDefaultColors(p.colors);
  EXPECT_EQ(p.textures.count, 0);
  for (ztTextureD* t : p.textures.textures) EXPECT_EQ(t, nullptr);
  EXPECT_EQ(p.next, nullptr);
  EXPECT_EQ(p.previous, nullptr);
}

TEST(RenderTypes, CountBelowOneFollowsEachTypesRule) {
  struct Case { int type; bool allocates; };
  const Case cases[] = {
      {ZT_TYPE_FOG, false},  {ZT_TYPE_COLOR_BLOCK, true}, {ZT_TYPE_BLEND, false},
      {ZT_TYPE_OSR, false},  {ZT_TYPE_MATERIAL, false},
  };
  for (const Case& c : cases) {
    for (int count : {0, -1}) {
      int status = 0;
      void* r = NewCount(c.type, count, &status);
      EXPECT_EQ(status, ZT_OK) << c.type;
      EXPECT_EQ(r != nullptr, c.allocates) << c.type << " count " << count;
      ztFree(r);  // a zero-count block owns nothing
    }
  }
}

TEST(RenderTypes, EveryRecordOfAnArrayGetsItsDefaults) {
  int status = 0;
  ztOsrD* passes = static_cast<ztOsrD*>(NewCount(ZT_TYPE_OSR, 3, &status));
  ASSERT_NE(passes, nullptr);
  for (int i = 0; i < 3; ++i) ExpectDefaultPass(passes[i]);
  ztFree(passes);
  ztColorBlockD* blocks = static_cast<ztColorBlockD*>(NewCount(ZT_TYPE_COLOR_BLOCK, 2, &status));
  ASSERT_NE(blocks, nullptr);
  ExpectDefaultColors(blocks[0]);
  ExpectDefaultColors(blocks[1]);
  ztFree(blocks);
}

TEST(RenderTypes, FogAndMaterialStartEmpty) {
  ztFogD* fog = static_cast<ztFogD*>(ztNew(ZT_TYPE_FOG));
  ASSERT_NE(fog, nullptr);
  const ztFogD zero = {};
  EXPECT_EQ(std::memcmp(fog, &zero, sizeof zero), 0);
  ztDelete(ZT_TYPE_FOG, fog);

  ztMaterialD* m = static_cast<ztMaterialD*>(ztNew(ZT_TYPE_MATERIAL));
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->slot, -1);
  EXPECT_EQ(m->type, ZT_TYPE_MATERIAL);
  EXPECT_EQ(m->name, nullptr);
  EXPECT_EQ(m->passes.count, 0);
  EXPECT_EQ(m->passes.first, nullptr);
  EXPECT_EQ(m->transparent, 0);
  ztDelete(ZT_TYPE_MATERIAL, m);
}

TEST(RenderTypes, InitialiserResetsAScribbledPass) {
  ztOsrD* p = static_cast<ztOsrD*>(ztNew(ZT_TYPE_OSR));
  ASSERT_NE(p, nullptr);
  std::memset(p, 0x5a, sizeof *p);
  EXPECT_EQ(ztInit(ZT_TYPE_OSR, p), ZT_OK);
  ExpectDefaultPass(*p);
  ztDelete(ZT_TYPE_OSR, p);
}

// Release 0 keeps the record and leaves a fresh one in its place.
TEST(RenderTypes, ReleaseFlagZeroReinitialisesInPlace) {
  struct Case {
    const char* name;
    int type;
    void (*change)(void*);             // moves fields away from their defaults
    void (*expectFresh)(const void*);  // checks the defaults are back
  };
  const Case cases[] = {
      {"pass", ZT_TYPE_OSR,
       [](void* r) {
         ztOsrD* pass = static_cast<ztOsrD*>(r);
         pass->enabled = 0;
         pass->blend.sourceFactor = 770;
         pass->blend.keepDepthMask = 0;
         pass->colors.shininess = 5.0f;
       },
       [](const void* r) { ExpectDefaultPass(*static_cast<const ztOsrD*>(r)); }},
      {"blend", ZT_TYPE_BLEND,
       [](void* r) {
         ztBlendD* blend = static_cast<ztBlendD*>(r);
         blend->equation = 0x8006;
         blend->reserved0 = 3.0f;
       },
       [](const void* r) { ExpectDefaultBlend(*static_cast<const ztBlendD*>(r)); }},
      {"fog", ZT_TYPE_FOG,
       [](void* r) {
         ztFogD* fog = static_cast<ztFogD*>(r);
         fog->enabled = 1;
         fog->density = 0.5f;
       },
       [](const void* r) {
         const ztFogD* fog = static_cast<const ztFogD*>(r);
         EXPECT_EQ(fog->enabled, 0);
         EXPECT_EQ(fog->density, 0.0f);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const long before = orvex::LiveAllocationCount();
    void* record = ztNew(c.type);
    ASSERT_NE(record, nullptr);
    c.change(record);
    ztMemParamsD p = Params(1, 0, record);
    EXPECT_EQ(ztDeleteXt(c.type, &p), ZT_OK);
    EXPECT_EQ(p.status, ZT_OK);
    c.expectFresh(record);
    EXPECT_EQ(orvex::LiveAllocationCount(), before + 1) << "the record is kept";
    ztDelete(c.type, record);
    EXPECT_EQ(orvex::LiveAllocationCount(), before);
  }
}

// A material with passes, for the ownership and pass-list tests.
class MaterialPasses : public orvex::test::LeakCheckedTest {
 protected:
  void SetUp() override {
    LeakCheckedTest::SetUp();
    material_ = static_cast<ztMaterialD*>(ztNew(ZT_TYPE_MATERIAL));
    ASSERT_NE(material_, nullptr);
  }

  // Appends n new passes and returns them in order.
  std::vector<ztOsrD*> AddPasses(int n) {
    std::vector<ztOsrD*> added;
    for (int i = 0; i < n; ++i) {
      ztOsrD* p = static_cast<ztOsrD*>(ztNew(ZT_TYPE_OSR));
      EXPECT_EQ(ztAddOsr(&material_->passes, p), ZT_OK);
      added.push_back(p);
    }
    return added;
  }

  // The passes reached from first by next links (bounded), checking the previous links.
  std::vector<ztOsrD*> Walk() const {
    std::vector<ztOsrD*> seen;
    const ztOsrD* prev = nullptr;
    for (ztOsrD* p = material_->passes.first; p != nullptr && seen.size() < 16; p = p->next) {
      EXPECT_EQ(p->previous, prev);
      seen.push_back(p);
      prev = p;
    }
    EXPECT_EQ(material_->passes.last, prev);
    EXPECT_EQ(material_->passes.count, static_cast<int>(seen.size()));
    return seen;
  }

  ztMaterialD* material_ = nullptr;
};

TEST_F(MaterialPasses, DestructorFreesPassesAndName) {
  AddPasses(3);
  material_->name = ztStrCopy("brick");
  EXPECT_EQ(ztDelete(ZT_TYPE_MATERIAL, material_), ZT_OK);
  EXPECT_EQ(orvex::LiveAllocationCount(), before_);
}

TEST_F(MaterialPasses, InitEmptiesTheListWithoutFreeingPasses) {
  std::vector<ztOsrD*> passes = AddPasses(2);
  EXPECT_EQ(ztInit(ZT_TYPE_MATERIAL, material_), ZT_OK);
  EXPECT_EQ(material_->passes.count, 0);
  EXPECT_EQ(material_->passes.first, nullptr);
  EXPECT_EQ(orvex::LiveAllocationCount(), before_ + 3);
  for (ztOsrD* p : passes) ztDelete(ZT_TYPE_OSR, p);
  ztDelete(ZT_TYPE_MATERIAL, material_);
  EXPECT_EQ(orvex::LiveAllocationCount(), before_);
}

TEST_F(MaterialPasses, AddAppendsInOrder) {
  std::vector<ztOsrD*> passes = AddPasses(3);
  EXPECT_EQ(Walk(), passes);
  ztDelete(ZT_TYPE_MATERIAL, material_);
}

TEST_F(MaterialPasses, SubUnlinksAndFreesFromAnyPosition) {
  struct Case { int remove; std::vector<int> left; };
  const Case cases[] = {{0, {1, 2}}, {1, {0, 2}}, {2, {0, 1}}};
  for (const Case& c : cases) {
    std::vector<ztOsrD*> passes = AddPasses(3);
    long withPasses = orvex::LiveAllocationCount();
    EXPECT_EQ(ztSubOsr(&material_->passes, passes[c.remove]), ZT_OK);
    EXPECT_EQ(orvex::LiveAllocationCount(), withPasses - 1) << c.remove;
    std::vector<ztOsrD*> expected;
    for (int i : c.left) expected.push_back(passes[i]);
    EXPECT_EQ(Walk(), expected) << c.remove;
    orvex::ReleasePasses(&material_->passes);
  }
  ztDelete(ZT_TYPE_MATERIAL, material_);
  EXPECT_EQ(orvex::LiveAllocationCount(), before_);
}

TEST_F(MaterialPasses, SubOfTheOnlyPassResetsTheHead) {
  std::vector<ztOsrD*> passes = AddPasses(1);
  EXPECT_EQ(ztSubOsr(&material_->passes, passes[0]), ZT_OK);
  EXPECT_EQ(material_->passes.count, 0);
  EXPECT_EQ(material_->passes.first, nullptr);
  EXPECT_EQ(material_->passes.last, nullptr);
  ztDelete(ZT_TYPE_MATERIAL, material_);
  EXPECT_EQ(orvex::LiveAllocationCount(), before_);
}

TEST_F(MaterialPasses, InvalidArgumentsChangeNothing) {
  ztOsrD* loose = static_cast<ztOsrD*>(ztNew(ZT_TYPE_OSR));
  // Empty list, null head, null pass.
  EXPECT_EQ(ztSubOsr(&material_->passes, loose), ZT_ERR_INVALID_ARG);
  EXPECT_EQ(ztSubOsr(nullptr, loose), ZT_ERR_INVALID_ARG);
  EXPECT_EQ(ztAddOsr(nullptr, loose), ZT_ERR_INVALID_ARG);
  EXPECT_EQ(ztAddOsr(&material_->passes, nullptr), ZT_ERR_INVALID_ARG);
  std::vector<ztOsrD*> passes = AddPasses(1);
  EXPECT_EQ(ztSubOsr(&material_->passes, nullptr), ZT_ERR_INVALID_ARG);
  // A pass of no list, or one already in the list, is refused and kept.
  EXPECT_EQ(ztSubOsr(&material_->passes, loose), ZT_ERR_INVALID_ARG);
  EXPECT_EQ(ztAddOsr(&material_->passes, passes[0]), ZT_ERR_INVALID_ARG);
  EXPECT_EQ(Walk(), passes);
  EXPECT_EQ(loose->enabled, 1);  // still allocated and untouched
  ztDelete(ZT_TYPE_OSR, loose);
  ztDelete(ZT_TYPE_MATERIAL, material_);
  EXPECT_EQ(orvex::LiveAllocationCount(), before_);
}

}  // namespace
