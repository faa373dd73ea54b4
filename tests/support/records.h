// records.h - shared checks of records made through the object model: the memory parameters
// of one call, the bytes a fresh record must have (padding included: the initialiser
// zero-fills the whole record before it writes the header and the defaults), and the checks
// every record type passes: fresh defaults, arrays, re-initialisation, counts below one and a
// failed allocation; and builders of an engine instance that is not current and of a pass.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <functional>
#include <ostream>
#include <vector>

#include "core/core.h"

namespace orvex::test {

// Parameters for one call with a given count, release flag and record.
inline ztMemParamsD Params(int count, int release = 1, void* record = nullptr) {
  ztMemParamsD p;
  ztInitMemParams(&p);
  p.count = count;
  p.release = release;
  p.record = record;
  return p;
}

// Creates count records of a type and reports record and status.
inline void* NewCount(int type, int count, int* status) {
  ztMemParamsD p = Params(count);
  void* record = ztNewXt(type, &p);
  *status = p.status;
  return record;
}

// Fills a record with a pattern that no default has, so that every field must be written.
template <class T>
void Scribble(T* record, unsigned char pattern = 0xA5) {
  std::memset(static_cast<void*>(record), pattern, sizeof *record);
}

// The record a fresh ztNew(type) must equal byte for byte.
struct Fresh {
  const char* name;
  int type;
  std::size_t size;
  std::function<void(void*)> fields;  // writes the non-zero fields beyond the header
  bool header = true;                 // false for value elements, which start with a field
};

// Names a table entry in failure messages.
inline std::ostream& operator<<(std::ostream& os, const Fresh& f) {
  return os << f.name << " (type " << f.type << ")";
}

// The expected bytes of a fresh record: slot -1 and the type code when it has a header, then
// the entry's fields.
inline std::vector<unsigned char> Expected(const Fresh& f) {
  std::vector<unsigned char> bytes(f.size, 0);
  const int header[2] = {-1, f.type};
  if (f.header) std::memcpy(bytes.data(), header, sizeof header);
  if (f.fields) f.fields(bytes.data());
  return bytes;
}

// Offset of the first byte where the record differs from the expectation, or -1.
inline long FirstDifference(const void* record, const std::vector<unsigned char>& expected) {
  const unsigned char* p = static_cast<const unsigned char*>(record);
  for (std::size_t i = 0; i < expected.size(); ++i) {
    if (p[i] != expected[i]) return static_cast<long>(i);
  }
  return -1;
}

// A record from ztNew carries the defaults and deletes cleanly.
inline void ExpectNewRecordHasDefaults(const Fresh& f) {
  SCOPED_TRACE(::testing::Message() << f);
  void* record = ztNew(f.type);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(FirstDifference(record, Expected(f)), -1);
  EXPECT_EQ(ztDelete(f.type, record), ZT_OK);
}

// Every record of an array of `count` carries the defaults; the array deletes cleanly.
inline void ExpectArrayHasDefaults(const Fresh& f, int count = 3) {
  SCOPED_TRACE(::testing::Message() << f);
  ztMemParamsD p = Params(count);
  unsigned char* array = static_cast<unsigned char*>(ztNewXt(f.type, &p));
  ASSERT_NE(array, nullptr);
  EXPECT_EQ(p.status, ZT_OK);
  const std::vector<unsigned char> expected = Expected(f);
  for (int i = 0; i < count; ++i) {
    EXPECT_EQ(FirstDifference(array + i * f.size, expected), -1) << "record " << i;
  }
  EXPECT_EQ(ztDeleteXt(f.type, &p), ZT_OK);
}

// ztInit over a record scribbled from its first byte to its last restores the defaults,
// header included.
inline void ExpectInitRestoresDefaults(const Fresh& f) {
  SCOPED_TRACE(::testing::Message() << f);
  std::vector<unsigned char> record(f.size, 0x5A);
  EXPECT_EQ(ztInit(f.type, record.data()), ZT_OK);
  EXPECT_EQ(FirstDifference(record.data(), Expected(f)), -1);
}

// Counts below one give no record (the caller's record pointer is overwritten with null),
// status ZT_OK and no allocation.
inline void ExpectNoRecordBelowCountOne(const Fresh& f) {
  SCOPED_TRACE(::testing::Message() << f);
  for (int count : {0, -1, -3}) {
    const long before = orvex::LiveAllocationCount();
    int stale = 0;
    ztMemParamsD p = Params(count, 1, &stale);
    EXPECT_EQ(ztNewXt(f.type, &p), nullptr) << "count " << count;
    EXPECT_EQ(p.record, nullptr) << "count " << count;
    EXPECT_EQ(p.status, ZT_OK) << "count " << count;
    EXPECT_EQ(orvex::LiveAllocationCount(), before) << "count " << count;
  }
}

// A failed allocation gives no record, status ZT_OK and leaves nothing allocated.
inline void ExpectNullWhenAllocationFails(const Fresh& f) {
  SCOPED_TRACE(::testing::Message() << f);
  const long before = orvex::LiveAllocationCount();
  ztMemParamsD p = Params(1);
  orvex::FailAllocationAfter(1);
  EXPECT_EQ(ztNewXt(f.type, &p), nullptr);
  orvex::FailAllocationAfter(0);
  EXPECT_EQ(p.status, ZT_OK);
  EXPECT_EQ(orvex::LiveAllocationCount(), before);
}

// A new engine instance that is not made current, with the status of its creation.
inline ztEngineD* NewDetachedEngine(int* status = nullptr) {
  ztMemParamsD p = Params(1);
  p.flags = ZT_MEM_ENGINE_NOT_CURRENT;
  ztEngineD* engine = static_cast<ztEngineD*>(ztNewXt(ZT_TYPE_ENGINE, &p));
  EXPECT_EQ(p.record, engine);
  if (status != nullptr) *status = p.status;
  return engine;
}

// A new pass with a diffuse colour and blend factors, everything else at its defaults.
inline ztOsrD* NewPass(float r, float g, float b, unsigned source = 0, unsigned destination = 0) {
  ztOsrD* p = static_cast<ztOsrD*>(ztNew(ZT_TYPE_OSR));
  p->colors.diffuse[0] = r;
  p->colors.diffuse[1] = g;
  p->colors.diffuse[2] = b;
  p->blend.sourceFactor = source;
  p->blend.destinationFactor = destination;
  return p;
}

// Expects a fresh blend block, including the marker values of its reserved floats.
inline void ExpectDefaultBlend(const ztBlendD& b) {
  EXPECT_EQ(b.keepDepthMask, 1);
  EXPECT_EQ(b.sourceFactor, 0u);
  EXPECT_EQ(b.destinationFactor, 0u);
  EXPECT_EQ(b.equation, 0u);
  EXPECT_FLOAT_EQ(b.reserved0, -1.0f);
  EXPECT_EQ(b.reserved1, 0);
  EXPECT_FLOAT_EQ(b.reserved2, -2.0f);
  EXPECT_EQ(b.savedDepthMask, 0);
}

}  // namespace orvex::test
