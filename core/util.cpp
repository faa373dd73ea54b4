// util.cpp - the error function, string comparison, the time stamp, the pseudo-random
// generator, the synchronisation stubs and the colour conversions.
#include "core/core.h"

#include <cmath>
#include <ctime>

// ---- Internal helpers ---------------------------------------------------------------------

namespace {

uint32_t g_randSeed = 0;   // computed once from the clock on first use
uint32_t g_randState = 0;  // current generator state; 0 restarts from the seed

// 1/32767 as the generator scales it (float bits 0x38000100).
float RandScale() {
  const uint32_t bits = 0x38000100u;
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

}  // namespace

// Passes an error code through unchanged: the one place every failure goes through.
int ztReturnError(int code) { return code; }

namespace orvex {

// The library's do-nothing function.
void DoNothing() {}

// A render callback that draws nothing.
void DoNothingRender(ztModelNodeD*, unsigned) {}

// Restarts the generator from a fixed seed instead of the clock.
void SeedRandom(uint32_t seed) {
  g_randSeed = seed != 0 ? seed : 1u;
  g_randState = 0;
}

}  // namespace orvex

// ---- Exported functions -------------------------------------------------------------------

// Compares byte by byte, folding only 'A'..'Z' to lower case.
ZT_API int ztStrCmpi(const char* a, const char* b) {
  const unsigned char* pa = reinterpret_cast<const unsigned char*>(a);
  const unsigned char* pb = reinterpret_cast<const unsigned char*>(b);
  for (;; ++pa, ++pb) {
    int ca = *pa;
    int cb = *pb;
    if (ca >= 'A' && ca <= 'Z') ca += 32;
    if (cb >= 'A' && cb <= 'Z') cb += 32;
    if (ca != cb || ca == 0) return ca - cb;
  }
}

// Fills t from the current UTC time and adds the time value.
ZT_API int ztGetSystemTime(ztSystemTimeD* t) {
  if (t == nullptr) return ztReturnError(ZT_ERR_INVALID_ARG);
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  struct tm utc;
  gmtime_r(&now.tv_sec, &utc);
  t->year = static_cast<int16_t>(utc.tm_year + 1900);
  t->month = static_cast<int16_t>(utc.tm_mon + 1);
  t->day = static_cast<int16_t>(utc.tm_mday);
  t->dayOfWeek = static_cast<int16_t>(utc.tm_wday);
  t->hour = static_cast<int16_t>(utc.tm_hour);
  t->minute = static_cast<int16_t>(utc.tm_min);
  t->second = static_cast<int16_t>(utc.tm_sec);
  t->milliseconds = static_cast<int16_t>(now.tv_nsec / 1000000);
  // Thousandths of a year since 1966, summed in this order.
  double v = (t->year - 1966) * 1000.0;
  v += t->day * 2.737850787132101;
  v += t->hour * 0.11407711613050421;
  v += t->second * 3.168808781402895e-05;
  v += t->minute * 0.0019012852688417368;
  v += t->month * 83.33333333333333;
  t->timeValue = v;
  return ZT_OK;
}

// Linear congruential generator seeded once from the clock.
ZT_API float _zt_Rand(void) {
  if (g_randSeed == 0) {
    ztSystemTimeD t;
    ztGetSystemTime(&t);
    uint32_t ms = static_cast<uint32_t>(static_cast<int32_t>(t.milliseconds));
    uint32_t s = static_cast<uint32_t>(static_cast<int32_t>(t.second));
    g_randSeed = ms * ms * ms + s * s + 12345678u;
  }
  uint32_t x = g_randState != 0 ? g_randState : g_randSeed;
  g_randState = x * 214013u + 2531011u;
  return static_cast<float>((g_randState >> 16) & 0x7FFFu) * RandScale();
}

// Synchronisation stub: the library takes no locks.
ZT_API void* ztLock(void) { return nullptr; }

// Synchronisation stub, the same function as ztLock.
ZT_API void* ztCreateSemaphore(void) { return ztLock(); }

// Synchronisation stub.
ZT_API void ztUnlock(void) {}

// Synchronisation stub: not implemented.
ZT_API int ztFreeSemaphore(void*) { return ztReturnError(ZT_ERR_NOT_IMPLEMENTED); }

// Byte channels to floats.
ZT_API void ztC4UBtoC4F(const ztC4UBD* in, ztC4FD* out) {
  if (in == nullptr || out == nullptr) return;
  const float k = 0.003921569f;
  out->r = in->r * k;
  out->g = in->g * k;
  out->b = in->b * k;
  out->a = in->a * k;
}

namespace {

// float * 255 truncated toward zero; the low 8 bits of the integer (0 when it cannot be one).
uint8_t ChannelToByte(float f) {
  float v = f * 255.0f;
  if (!(v > -2147483648.0f && v < 2147483648.0f)) return 0;
  return static_cast<uint8_t>(static_cast<uint32_t>(static_cast<int32_t>(v)) & 0xFFu);
}

}  // namespace

// Float channels to bytes.
ZT_API void ztC4FtoC4UB(const ztC4FD* in, ztC4UBD* out) {
  if (in == nullptr || out == nullptr) return;
  out->r = ChannelToByte(in->r);
  out->g = ChannelToByte(in->g);
  out->b = ChannelToByte(in->b);
  out->a = ChannelToByte(in->a);
}
