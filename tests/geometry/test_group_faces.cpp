// Group faces and their lists, independent face arrays, and the parameter records' defaults.
#include "core/core.h"
#include "geometry/geometry.h"
#include "support/leak_check.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Fails the test when blocks are left over at the end of a case.
using LeakCheck = orvex::test::LeakCheckedTest;

using GroupFaces = LeakCheck;

// Exercises face groups from creation through linking to release, then arrays of groups and of
// independent faces, and last the initialisers of the parameter records. A group is made on its
// own, handed to a list by ztAddGroupFace and from then on freed through that list. The GroupFaces
// and IndepFaces cases run under the leak-checking fixture, so each must give back what it
// allocates.
TEST_F(GroupFaces, CreateAllocatesAZeroedIndexArray) {
  struct Case { int n; unsigned count; bool hasArray; };
  // A negative count is taken as zero: -3 still yields a group, with count 0 and no index array.
  const Case cases[] = {{0, 0, false}, {1, 1, true}, {5, 5, true}, {-3, 0, false}};
  for (const Case& c : cases) {
    ztGroupFaceD* g = ztCreateGroupFace(c.n);
    ASSERT_NE(g, nullptr) << c.n;
    EXPECT_EQ(g->count, c.count) << c.n;
    EXPECT_EQ(g->faces != nullptr, c.hasArray) << c.n;
    for (unsigned i = 0; i < g->count; ++i) EXPECT_EQ(g->faces[i], 0u);
    EXPECT_EQ(g->material, nullptr);
    EXPECT_EQ(g->transparent, 0);
    EXPECT_EQ(g->next, nullptr);
    EXPECT_EQ(g->prev, nullptr);
    orvex::DestroyGroupFace(g);
  }
}

TEST_F(GroupFaces, CreateUnderAllocationFailure) {
  // The argument picks which allocation fails. With 1 the group record itself is refused and the
  // result is null; with 2 only the index array is, so count must be 0 and not the requested 4, or
  // a loop over the faces would read through null.
  orvex::FailAllocationAfter(1);
  EXPECT_EQ(ztCreateGroupFace(4), nullptr);
  orvex::FailAllocationAfter(2);
  ztGroupFaceD* g = ztCreateGroupFace(4);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->count, 0u) << "a group without its index array holds no faces";
  EXPECT_EQ(g->faces, nullptr);
  orvex::DestroyGroupFace(g);
}

TEST_F(GroupFaces, AppendLinksInOrderAndClearsStaleLinks) {
  ztGroupFaceListD list = {};
  ztGroupFaceD* g[3];
  for (ztGroupFaceD*& p : g) {
    p = ztCreateGroupFace(1);
    p->next = p->prev = reinterpret_cast<ztGroupFaceD*>(&list);  // stale links from elsewhere
  }
  ztAddGroupFace(&list, g[0]);
  EXPECT_EQ(list.count, 1);
  EXPECT_EQ(list.first, g[0]);
  EXPECT_EQ(list.last, g[0]);
  EXPECT_EQ(g[0]->next, nullptr);
  EXPECT_EQ(g[0]->prev, nullptr);
  ztAddGroupFace(&list, g[1]);
  ztAddGroupFace(&list, g[2]);
  EXPECT_EQ(list.count, 3);
  EXPECT_EQ(list.first, g[0]);
  EXPECT_EQ(list.last, g[2]);
  EXPECT_EQ(g[0]->next, g[1]);
  EXPECT_EQ(g[1]->next, g[2]);
  EXPECT_EQ(g[2]->next, nullptr);
  EXPECT_EQ(g[2]->prev, g[1]);
  EXPECT_EQ(g[1]->prev, g[0]);

  // Null arguments and groups already in the list must leave the links alone; the checks below
  // cover both ends and the middle.
  ztAddGroupFace(nullptr, g[0]);
  ztAddGroupFace(&list, nullptr);
  ztAddGroupFace(&list, g[2]);  // the last one again: the list must not loop on itself
  ztAddGroupFace(&list, g[0]);  // the first one again
  ztAddGroupFace(&list, g[1]);  // the middle one again: it would be counted twice and leak
  EXPECT_EQ(list.count, 3);
  EXPECT_EQ(list.last, g[2]);
  EXPECT_EQ(g[2]->next, nullptr);
  EXPECT_EQ(g[0]->prev, nullptr);
  EXPECT_EQ(g[0]->next, g[1]);
  EXPECT_EQ(g[1]->next, g[2]);
  EXPECT_EQ(g[2]->prev, g[1]);

  // The head is a local variable, so false frees only the groups and resets the head to an empty
  // list.
  orvex::DestroyGroupFaceList(&list, false);
  EXPECT_EQ(list.count, 0);
  EXPECT_EQ(list.first, nullptr);
  EXPECT_EQ(list.last, nullptr);
}

TEST_F(GroupFaces, DestroyListCanFreeTheHead) {
  // The head comes from ztCalloc because true makes the destroy call free it as well; zeroed
  // memory is already a valid empty list.
  ztGroupFaceListD* list = static_cast<ztGroupFaceListD*>(ztCalloc(1, sizeof(ztGroupFaceListD)));
  for (int n : {3, 0}) ztAddGroupFace(list, ztCreateGroupFace(n));
  orvex::DestroyGroupFaceList(list, true);
  orvex::DestroyGroupFaceList(nullptr, true);
  orvex::DestroyGroupFace(nullptr);
}

TEST_F(GroupFaces, ArrayConstructor) {
  EXPECT_EQ(orvex::NewGroupFaces(0, 1), nullptr);
  EXPECT_EQ(orvex::NewGroupFaces(-1, 1), nullptr);
  ztGroupFaceD* block = orvex::NewGroupFaces(3, 1);
  ASSERT_NE(block, nullptr);
  const ztGroupFaceD zero = {};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(std::memcmp(&block[i], &zero, sizeof zero), 0) << i;
  ztFree(block);
}

using IndepFaces = LeakCheck;

TEST_F(IndepFaces, NewFacesHoldNoColoursAndNoTexCoords) {
  EXPECT_EQ(orvex::NewIndepFaces(0, 1), nullptr);
  EXPECT_EQ(orvex::NewIndepFaces(-5, 1), nullptr);
  ztIndepFaceD* faces = orvex::NewIndepFaces(2, 1);
  ASSERT_NE(faces, nullptr);
  ztIndepFaceD expected;
  // memset also clears any padding, which the memcmp below compares along with the fields.
  std::memset(&expected, 0, sizeof expected);
  // Only the first component of each corner is -2: r for the colour, x for the texture coordinate.
  // All other bytes stay zero.
  for (int k = 0; k < 3; ++k) {
    expected.cornerColours[k].r = -2.0f;
    expected.cornerTexCoords[k].x = -2.0f;
  }
  for (int i = 0; i < 2; ++i) EXPECT_EQ(std::memcmp(&faces[i], &expected, sizeof expected), 0) << i;
  ztFree(faces);
  ztIndepFaceD* raw = orvex::NewIndepFaces(4, 0);
  EXPECT_NE(raw, nullptr);
  ztFree(raw);
}

TEST(ParameterRecords, PrimitiveDefaultsFillEveryField) {
  ztPrimitiveParamsD p;
  // The 0xAB fill makes a field the initialiser skips show up as garbage instead of passing as
  // zero.
  std::memset(&p, 0xAB, sizeof p);
  ztInitPrimitiveParams(&p);
  EXPECT_EQ(p.kind, ZT_PRIMITIVE_BOX);
  EXPECT_EQ(p.centre.x, 0.0f);
  EXPECT_EQ(p.centre.y, 0.0f);
  EXPECT_EQ(p.centre.z, 0.0f);
  // The bit pattern pins the exact float: 0x41200000 is 1.25 * 2^3 = 10, the same as y and z.
  uint32_t bits;
  std::memcpy(&bits, &p.size.x, sizeof bits);
  EXPECT_EQ(bits, 0x41200000u);
  EXPECT_EQ(p.size.y, 10.0f);
  EXPECT_EQ(p.size.z, 10.0f);
  EXPECT_EQ(p.reserved, 0);
  EXPECT_EQ(p.tessellation, 0);
  EXPECT_EQ(p.withTexCoords, 1);
  EXPECT_EQ(p.reserved2, 0);
  ztInitPrimitiveParams(nullptr);
}

TEST(ParameterRecords, ConvertDefaultsFillEveryField) {
  ztConvertParamsD p;
  std::memset(&p, 0xAB, sizeof p);
  orvex::InitConvertParams(&p);
  EXPECT_EQ(p.reserved, 65535u);
  EXPECT_EQ(p.options, 0xFFFFu);
  EXPECT_EQ(p.resultCount, 0);
  EXPECT_EQ(p.results, nullptr);
  EXPECT_EQ(p.resultMaterials, nullptr);
  EXPECT_EQ(p.status, 0u);
  orvex::InitConvertParams(nullptr);
}

TEST(ParameterRecords, NormalParamsCopyCarriesTheReservedWord) {
  ztNormalParamsD from = {2.5f, 17, 30.0f};
  ztNormalParamsD to;
  // The target starts from the defaults, with an angle of 1.875 * 2^5 = 60 (0x42700000), so
  // equality after the copy shows that they were overwritten.
  orvex::InitNormalParams(&to);
  uint32_t angleBits;
  std::memcpy(&angleBits, &to.smoothAngle, sizeof angleBits);
  EXPECT_EQ(angleBits, 0x42700000u);
  orvex::CopyNormalParams(&to, &from);
  EXPECT_EQ(std::memcmp(&to, &from, sizeof to), 0);
  orvex::CopyNormalParams(&to, nullptr);
  orvex::CopyNormalParams(nullptr, &from);
}

}  // namespace
