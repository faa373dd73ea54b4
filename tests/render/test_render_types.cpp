// Render state records through the object model: defaults, count rules, release rules, the
// material's ownership of its passes and the pass-list functions.
#include "core/core.h"
#include "render/render.h"
#include "support/leak_check.h"
#include "support/records.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using orvex::test::Expected;
using orvex::test::FirstDifference;
using orvex::test::Fresh;
using orvex::test::NewCount;
using orvex::test::Params;

// Writes the colour block defaults: white diffuse, grey ambient, black specular and emission,
// all opaque, shininess 100.
void ColorFields(void* rec) {
  ztColorBlockD* c = static_cast<ztColorBlockD*>(rec);
  const float grey[4] = {1.0f, 0.1f, 0.0f, 0.0f};
  float* colors[4] = {c->diffuse, c->ambient, c->specular, c->emission};
  for (int i = 0; i < 4; ++i) {
    colors[i][0] = colors[i][1] = colors[i][2] = grey[i];
    colors[i][3] = 1.0f;
  }
  c->shininess = 100.0f;
}

// Writes the blend block defaults, including the marker values of its reserved floats.
void BlendFields(void* rec) {
  ztBlendD* b = static_cast<ztBlendD*>(rec);
  b->keepDepthMask = 1;
  b->reserved0 = -1.0f;
  b->reserved2 = -2.0f;
}

// Writes the defaults of a pass, nested blocks included; no textures and no list links.
void PassFields(void* rec) {
  ztOsrD* p = static_cast<ztOsrD*>(rec);
  p->enabled = 1;
  p->frontFlags = 0x128u;
  p->backFlags = 0x28u;
  p->pointSize = 1.0f;
  p->lineWidth = 1.0f;
  BlendFields(&p->blend);
  p->reserved = 0x8000;
  ColorFields(&p->colors);
}

// Fog and a material start empty; only the material carries a header.
const Fresh kFresh[] = {
    {"fog", ZT_TYPE_FOG, sizeof(ztFogD), nullptr, false},
    {"colour block", ZT_TYPE_COLOR_BLOCK, sizeof(ztColorBlockD), ColorFields, false},
    {"blend", ZT_TYPE_BLEND, sizeof(ztBlendD), BlendFields, false},
    {"pass", ZT_TYPE_OSR, sizeof(ztOsrD), PassFields, false},
    {"material", ZT_TYPE_MATERIAL, sizeof(ztMaterialD), nullptr},
};

// The table entry of a type.
const Fresh& FreshOf(int type) {
  for (const Fresh& f : kFresh) {
    if (f.type == type) return f;
  }
  ADD_FAILURE() << "no entry for type " << type;
  return kFresh[0];
}

TEST(RenderTypes, NewRecordsCarryTheirDefaults) {
  for (const Fresh& f : kFresh) orvex::test::ExpectNewRecordHasDefaults(f);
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
  for (const Fresh& f : kFresh) orvex::test::ExpectArrayHasDefaults(f);
}

TEST(RenderTypes, InitialiserResetsAScribbledRecord) {
  for (const Fresh& f : kFresh) orvex::test::ExpectInitRestoresDefaults(f);
}

// Release 0 keeps the record and leaves a fresh one in its place.
TEST(RenderTypes, ReleaseFlagZeroReinitialisesInPlace) {
  struct Case {
    const char* name;
    int type;
    void (*change)(void*);  // moves fields away from their defaults
  };
  const Case cases[] = {
      {"pass", ZT_TYPE_OSR,
       [](void* r) {
         ztOsrD* pass = static_cast<ztOsrD*>(r);
         pass->enabled = 0;
         pass->blend.sourceFactor = 770;
         pass->blend.keepDepthMask = 0;
         pass->colors.shininess = 5.0f;
       }},
      {"blend", ZT_TYPE_BLEND,
       [](void* r) {
         ztBlendD* blend = static_cast<ztBlendD*>(r);
         blend->equation = 0x8006;
         blend->reserved0 = 3.0f;
       }},
      {"fog", ZT_TYPE_FOG,
       [](void* r) {
         ztFogD* fog = static_cast<ztFogD*>(r);
         fog->enabled = 1;
         fog->density = 0.5f;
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
    EXPECT_EQ(FirstDifference(record, Expected(FreshOf(c.type))), -1) << "the defaults are back";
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
