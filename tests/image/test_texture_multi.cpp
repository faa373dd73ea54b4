// The multitexture block operations as a table of scripts: each script runs add, sub-by-index,
// sub-by-pointer and refresh steps on a fresh block and states the count and the slots after.
#include "image/image.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One step of a script. Textures are named by their index into a pool (-1: null).
struct Step {
  enum Kind { kAdd, kSub, kSubPointer, kRefresh } kind;
  int argument;  // pool index for kAdd and kSubPointer, slot index for kSub
};

struct Script {
  const char* name;
  std::vector<Step> steps;
  int count;                  // the block's count after the steps
  std::vector<int> slots;     // pool index (-1: empty) of slots 0, 1, ...; the rest are empty
};

constexpr int kPoolSize = ZT_MAX_MULTITEXTURE + 2;

// Adds pool entries 0 .. n-1.
std::vector<Step> AddFirst(int n) {
  std::vector<Step> steps;
  for (int i = 0; i < n; ++i) steps.push_back({Step::kAdd, i});
  return steps;
}

// Appends steps to a script's steps.
std::vector<Step> Then(std::vector<Step> steps, std::initializer_list<Step> more) {
  steps.insert(steps.end(), more);
  return steps;
}

// Pool indices 0 .. n-1.
std::vector<int> Sequence(int n) {
  std::vector<int> slots;
  for (int i = 0; i < n; ++i) slots.push_back(i);
  return slots;
}

std::vector<Script> Scripts() {
  std::vector<int> fullMinusMiddle = Sequence(ZT_MULTITEXTURE_USABLE);
  fullMinusMiddle[15] = -1;
  return {
      {"empty", {}, 0, {}},
      {"adds_fill_from_the_front", AddFirst(3), 3, {0, 1, 2}},
      {"null_is_not_added", {{Step::kAdd, 0}, {Step::kAdd, -1}}, 1, {0}},
      {"thirty_one_at_most", AddFirst(ZT_MULTITEXTURE_USABLE + 2), ZT_MULTITEXTURE_USABLE,
       Sequence(ZT_MULTITEXTURE_USABLE)},
      {"sub_clears_a_middle_slot", Then(AddFirst(3), {{Step::kSub, 1}}), 2, {0, -1, 2}},
      {"sub_of_an_empty_slot_still_counts_down", Then(AddFirst(3), {{Step::kSub, 20}}), 2, {0, 1, 2}},
      {"sub_never_counts_below_zero", {{Step::kSub, 0}, {Step::kSub, 5}}, 0, {}},
      {"sub_outside_the_slots_does_nothing", Then(AddFirst(2), {{Step::kSub, -1}, {Step::kSub, 32}}),
       2, {0, 1}},
      {"sub_pointer_clears_the_first_holder", Then(AddFirst(3), {{Step::kSubPointer, 1}}), 2, {0, -1, 2}},
      {"sub_pointer_of_a_stranger_does_nothing",
       Then(AddFirst(2), {{Step::kSubPointer, 5}, {Step::kSubPointer, -1}}), 2, {0, 1}},
      {"refresh_after_a_middle_sub_counts_the_rest",
       Then(AddFirst(ZT_MULTITEXTURE_USABLE), {{Step::kSub, 15}, {Step::kRefresh, 0}}),
       ZT_MULTITEXTURE_USABLE - 1, fullMinusMiddle},
      {"add_after_sub_goes_to_slot_count", Then(AddFirst(3), {{Step::kSub, 0}, {Step::kAdd, 7}}), 3,
       {-1, 1, 7}},
  };
}

// Runs every script on a fresh block.
TEST(MultiTexture, Scripts) {
  std::vector<ztTextureD> pool(kPoolSize);
  auto texture = [&](int i) { return i < 0 ? nullptr : &pool[static_cast<size_t>(i)]; };
  for (const Script& s : Scripts()) {
    SCOPED_TRACE(s.name);
    ztMultiTextureD block;
    std::memset(&block, 0xAB, sizeof block);
    ASSERT_EQ(ztInitMultiTexture(&block), 0);
    for (const Step& step : s.steps) {
      switch (step.kind) {
        case Step::kAdd: ztAddTexture(&block, texture(step.argument)); break;
        case Step::kSub: ztSubTexture(&block, step.argument); break;
        case Step::kSubPointer: ztSubTextureP(&block, texture(step.argument)); break;
        case Step::kRefresh: ztRefreshMultitextureNbr(&block); break;
      }
    }
    EXPECT_EQ(block.count, s.count);
    for (int i = 0; i < ZT_MAX_MULTITEXTURE; ++i) {
      const int expected = i < static_cast<int>(s.slots.size()) ? s.slots[static_cast<size_t>(i)] : -1;
      EXPECT_EQ(block.textures[i], texture(expected)) << "slot " << i;
    }
  }
}

// A block whose count the host broke is never written outside its slots.
TEST(MultiTexture, BrokenCountsAndNullBlocks) {
  ztTextureD t{};
  ztMultiTextureD block;
  ztInitMultiTexture(&block);
  for (int count : {-5, ZT_MAX_MULTITEXTURE, 1000}) {
    block.count = count;
    ztAddTexture(&block, &t);
    EXPECT_EQ(block.count, count);
  }
  for (ztTextureD* slot : block.textures) EXPECT_EQ(slot, nullptr);
  EXPECT_EQ(ztInitMultiTexture(nullptr), ZT_ERR_INVALID_ARG);
  ztAddTexture(nullptr, &t);
  ztSubTexture(nullptr, 0);
  ztSubTextureP(nullptr, &t);
  ztRefreshMultitextureNbr(nullptr);
}

}  // namespace
