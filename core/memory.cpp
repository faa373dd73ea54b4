// memory.cpp - the library's allocator: every record, array and string comes from here and
// goes back through ztFree. A test seam can make the n-th allocation fail, a live-block counter
// lets tests prove that nothing leaks, and total counters of blocks and bytes let benchmarks
// prove that a frame allocates nothing and tests bound what a load may allocate. Growing a
// block goes through the C library's realloc, which moves a large block by remapping its
// pages rather than copying them. Large blocks come fresh from the kernel on every allocation
// (the C library maps them), so their first touch costs one page fault per 4 KB page; they are
// placed on 2 MB boundaries and asked to be backed by 2 MB pages instead, which takes most of
// that cost off the time per element of big conversions and loads.
#include "core/core.h"

#if !defined(_WIN32)
#include <sys/mman.h>
#endif

#include <atomic>
#include <climits>
#include <cstdint>
#include <cstdlib>

namespace {

std::atomic<long> g_failCountdown{0};  // 0: seam off; n: the n-th allocation from now fails
std::atomic<long> g_liveBlocks{0};     // blocks handed out and not yet freed
std::atomic<long> g_totalBlocks{0};    // blocks handed out since the process started
std::atomic<long long> g_totalBytes{0};  // bytes handed out (and grown by) since then

// True when the test seam says this allocation must fail.
bool SeamRefuses() {
  long left = g_failCountdown.load(std::memory_order_relaxed);
  if (left <= 0) return false;
  g_failCountdown.store(left - 1, std::memory_order_relaxed);
  return left == 1;
}

// Counts a block of bytes handed out: one more live and one more in total.
void CountBlock(size_t bytes) {
  g_liveBlocks.fetch_add(1, std::memory_order_relaxed);
  g_totalBlocks.fetch_add(1, std::memory_order_relaxed);
  g_totalBytes.fetch_add(static_cast<long long>(bytes), std::memory_order_relaxed);
}

constexpr size_t kHugePageBytes = size_t{2} << 20;           // one transparent huge page
constexpr size_t kHugeBlockBytes = 2 * kHugePageBytes;         // blocks from this size on are advised

// Asks the kernel to back the whole 2 MB pages inside a large block with huge pages. Only
// advice: where the kernel has none to give (or huge pages are off), small pages are used.
void AdviseHugePages(void* block, size_t bytes) {
  if (block == nullptr || bytes < kHugeBlockBytes) return;
#if defined(MADV_HUGEPAGE)
  const uintptr_t start = reinterpret_cast<uintptr_t>(block);
  const uintptr_t first = (start + kHugePageBytes - 1) & ~(kHugePageBytes - 1);
  const uintptr_t end = (start + bytes) & ~(kHugePageBytes - 1);
  if (end > first) madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
#endif
}

// Allocates a block, not initialised. A large one starts on a 2 MB boundary, so that all of
// it but its last partial 2 MB can be backed by huge pages: the C library maps a large block
// at any 4 KB page, which would leave up to a third of a block of a few megabytes in small
// pages. The alignment costs address space only (the skipped head is never touched).
// Windows has no huge-page advice and no aligned block that free() takes back: plain malloc.
void* AllocateBlock(size_t bytes) {
#if defined(_WIN32)
  return std::malloc(bytes);
#else
  if (bytes < kHugeBlockBytes) return std::malloc(bytes);
  void* p = nullptr;
  return posix_memalign(&p, kHugePageBytes, bytes) == 0 ? p : nullptr;
#endif
}

}  // namespace

namespace orvex {

void FailAllocationAfter(long n) { g_failCountdown.store(n < 0 ? 0 : n, std::memory_order_relaxed); }

long LiveAllocationCount() { return g_liveBlocks.load(std::memory_order_relaxed); }

long TotalAllocationCount() { return g_totalBlocks.load(std::memory_order_relaxed); }

long long TotalAllocatedBytes() { return g_totalBytes.load(std::memory_order_relaxed); }

void* Reallocate(void* block, size_t oldBytes, size_t newBytes) {
  if (block == nullptr) {
    return newBytes > static_cast<size_t>(INT_MAX) ? nullptr : ztMalloc(static_cast<int>(newBytes));
  }
  if (newBytes > static_cast<size_t>(INT_MAX) || SeamRefuses()) return nullptr;
  void* grown = std::realloc(block, newBytes == 0 ? 1 : newBytes);
  if (grown == nullptr) return nullptr;
  AdviseHugePages(grown, newBytes);
  // The block stays one live block; a resize counts as one allocation of the bytes it adds.
  g_totalBlocks.fetch_add(1, std::memory_order_relaxed);
  if (newBytes > oldBytes) {
    g_totalBytes.fetch_add(static_cast<long long>(newBytes - oldBytes), std::memory_order_relaxed);
  }
  return grown;
}

// One allocator call for an array that fits, none for one that does not.
void* AllocateArray(long long n, size_t elementBytes, bool zeroed) {
  if (!ArrayFits(n, elementBytes)) return nullptr;
  if (zeroed) return ztCalloc(static_cast<unsigned>(n), static_cast<unsigned>(elementBytes));
  return ztMalloc(static_cast<int>(n * static_cast<long long>(elementBytes)));
}

}  // namespace orvex

// ---- Exported functions -------------------------------------------------------------------

// Allocates size bytes, not initialised; null on failure or for a negative size.
ZT_API void* ztMalloc(int size) {
  if (size < 0 || SeamRefuses()) return nullptr;
  void* p = AllocateBlock(static_cast<size_t>(size == 0 ? 1 : size));
  if (p == nullptr) return nullptr;
  AdviseHugePages(p, static_cast<size_t>(size));
  CountBlock(static_cast<size_t>(size));
  return p;
}

// Allocates count * size zero-filled bytes; null on failure.
ZT_API void* ztCalloc(unsigned count, unsigned size) {
  if (SeamRefuses()) return nullptr;
  void* p = std::calloc(count == 0 ? 1 : count, size == 0 ? 1 : size);
  if (p == nullptr) return nullptr;
  AdviseHugePages(p, static_cast<size_t>(count) * size);
  CountBlock(static_cast<size_t>(count) * size);
  return p;
}

// Returns a block to the heap; null is ignored.
ZT_API void ztFree(void* p) {
  if (p == nullptr) return;
  g_liveBlocks.fetch_sub(1, std::memory_order_relaxed);
  std::free(p);
}

// Returns a new copy of s (length plus one byte), or null.
ZT_API char* ztStrCopy(const char* s) {
  if (s == nullptr) return nullptr;
  size_t n = std::strlen(s);
  if (n >= 0x7fffffffu) return nullptr;
  char* copy = static_cast<char*>(ztMalloc(static_cast<int>(n + 1)));
  if (copy != nullptr) std::memcpy(copy, s, n + 1);
  return copy;
}
