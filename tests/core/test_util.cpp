// Memory, string, time and random utilities.
#include "core/core.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

// The expected values pin the sign and size of the result as well as equality: it is the
// difference of the first two bytes that differ once A to Z are folded to lower case. "a" against
// "B" gives 'a' - 'b' = -1, and a string that ends early counts as 0 there, so "" against "x"
// gives -'x'. The '[' and '{' pair differs by 0x20, just like a capital and its small letter, so a
// fold that merely sets that bit would wrongly make them equal.
TEST(Strings, StrCmpiFoldsOnlyAsciiCapitals) {
  struct Case { const char* a; const char* b; int expected; };
  const Case cases[] = {
      {"ABC", "abc", 0},
      {"a", "B", 'a' - 'b'},
      {"", "x", -'x'},
      {"\xC4", "\xE4", 0xC4 - 0xE4},  // no folding above 127
      {"abc", "ab", 'c'},
      {"[", "{", '[' - '{'},
  };
  for (const Case& c : cases) EXPECT_EQ(ztStrCmpi(c.a, c.b), c.expected) << c.a << " vs " << c.b;
}

// An empty string still gets its own block, which the caller frees; only a null source gives null.
TEST(Strings, StrCopy) {
  EXPECT_EQ(ztStrCopy(nullptr), nullptr);
  char* empty = ztStrCopy("");
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty[0], '\0');
  ztFree(empty);
  char* s = ztStrCopy("orvex");
  EXPECT_STREQ(s, "orvex");
  ztFree(s);
}

TEST(Memory, FreeNullAndAllocationSeam) {
  ztFree(nullptr);
  long before = orvex::LiveAllocationCount();
  // The seam counts from 1 and fires once: the first allocation succeeds, the second fails, and
  // the ztCalloc after it works again without the seam being disarmed.
  orvex::FailAllocationAfter(2);
  void* a = ztMalloc(8);
  void* b = ztMalloc(8);
  void* c = ztCalloc(2, 4);
  EXPECT_NE(a, nullptr);
  EXPECT_EQ(b, nullptr);
  EXPECT_NE(c, nullptr);
  EXPECT_EQ(ztMalloc(-1), nullptr);
  ztFree(a);
  ztFree(c);
  EXPECT_EQ(orvex::LiveAllocationCount(), before);
}

// The limit is on the byte product, which may not exceed INT_MAX. For 12-byte elements INT_MAX /
// 12 is 178956970, giving 2147483640 bytes, which fits; one more element gives 2147483652, which
// does not.
TEST(Memory, ArraysThatDoNotFitOneBlockAreRefusedWithoutAnAllocation) {
  struct Case { long long n; size_t elementBytes; bool fits; };
  const Case cases[] = {
      {0, 12, true},
      {-1, 1, false},
      {INT_MAX, 1, true},
      {static_cast<long long>(INT_MAX) + 1, 1, false},
      {INT_MAX / 12, 12, true},
      {INT_MAX / 12 + 1, 12, false},
      {1LL << 62, 8, false},  // n x size would overflow a long long
  };
  for (const Case& c : cases) {
    EXPECT_EQ(orvex::ArrayFits(c.n, c.elementBytes), c.fits) << c.n << " x " << c.elementBytes;
  }
  // The total, unlike the live count, would also reveal a block that was allocated and freed again
  // before the refusal.
  const long total = orvex::TotalAllocationCount();
  EXPECT_EQ(orvex::NewArray<int>(-1), nullptr);
  // 268435456 doubles of 8 bytes make 2^31 bytes, one more than INT_MAX.
  EXPECT_EQ(orvex::NewZeroedArray<double>(INT_MAX / 8 + 1), nullptr);
  EXPECT_EQ(orvex::TotalAllocationCount(), total);
}

TEST(Memory, ArraysComeFromTheAllocatorAndFreeAndClearNullsThePointer) {
  const long before = orvex::LiveAllocationCount();
  int* zeroed = orvex::NewZeroedArray<int>(5);
  ASSERT_NE(zeroed, nullptr);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(zeroed[i], 0);
  int* plain = orvex::NewArray<int>(3);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(orvex::LiveAllocationCount(), before + 2);
  orvex::FailAllocationAfter(1);
  EXPECT_EQ(orvex::NewArray<int>(3), nullptr);
  // Zero disarms the seam, so a failure that did not fire cannot spill into a later allocation.
  orvex::FailAllocationAfter(0);
  orvex::FreeAndClear(zeroed);
  orvex::FreeAndClear(plain);
  EXPECT_EQ(zeroed, nullptr);
  EXPECT_EQ(plain, nullptr);
  EXPECT_EQ(orvex::LiveAllocationCount(), before);
}

TEST(Time, NullIsRejected) { EXPECT_EQ(ztGetSystemTime(nullptr), ZT_ERR_INVALID_ARG); }

TEST(Time, ValueFollowsTheFieldsFormula) {
  ztSystemTimeD t;
  ASSERT_EQ(ztGetSystemTime(&t), ZT_OK);
  // A year adds 1000 units and a month a twelfth of that, 83.33; a day adds as much as 24 hours,
  // 24 x 0.114077 = 2.73785. Months start at 1, so January already adds 83.33. Milliseconds do not
  // enter the value.
  double expected = (t.year - 1966) * 1000.0 + t.day * 2.737850787132101 + t.hour * 0.11407711613050421 +
                    t.second * 3.168808781402895e-05 + t.minute * 0.0019012852688417368 +
                    t.month * 83.33333333333333;
  EXPECT_DOUBLE_EQ(t.timeValue, expected);
  EXPECT_GE(t.year, 2024);
  EXPECT_GE(t.month, 1);
  EXPECT_LE(t.month, 12);
  EXPECT_LE(t.milliseconds, 999);
}

TEST(Random, StaysInTheUnitRangeWithTheGeneratorsSteps) {
  float first = _zt_Rand();
  EXPECT_GE(first, 0.0f);
  EXPECT_LE(first, 1.0f);
  // Every result is a multiple of 1/32767 as scaled by the generator.
  for (int i = 0; i < 1000; ++i) {
    float r = _zt_Rand();
    ASSERT_GE(r, 0.0f);
    ASSERT_LE(r, 1.0f);
    // Dividing by the step must give nearly a whole number. Near 32767 neighbouring floats are
    // about 0.002 apart, so the tolerance of 0.01 allows for rounding only.
    float steps = r / 3.0518509e-05f;
    EXPECT_NEAR(steps, std::round(steps), 1e-2);
  }
}

TEST(Stubs, SynchronisationEntryPointsDoNothing) {
  EXPECT_EQ(ztLock(), nullptr);
  EXPECT_EQ(ztCreateSemaphore(), nullptr);
  ztUnlock();
  int dummy = 0;
  EXPECT_EQ(ztFreeSemaphore(&dummy), ZT_ERR_NOT_IMPLEMENTED);
}

TEST(Colours, Conversions) {
  ztC4FD f = {1.0f, 0.5f, 0.0f, 1.0f};
  ztC4UBD b;
  ztC4FtoC4UB(&f, &b);
  EXPECT_EQ(b.r, 255);
  // 0.5 x 255 is 127.5, and the conversion drops the fraction instead of rounding up to 128.
  EXPECT_EQ(b.g, 127);
  EXPECT_EQ(b.b, 0);
  EXPECT_EQ(b.a, 255);
  ztC4UBD in = {255, 0, 51, 255};
  ztC4FD out;
  ztC4UBtoC4F(&in, &out);
  EXPECT_NEAR(out.r, 1.0f, 1e-6);
  EXPECT_FLOAT_EQ(out.b, 51 * 0.003921569f);
  // A null source or destination has to be tolerated; these two calls pass simply by returning.
  ztC4UBtoC4F(nullptr, &out);
  ztC4FtoC4UB(&f, nullptr);
}
