// File and memory streams: clipping, access rules, seeking, the 1-or-0 file results, sizes,
// open modes and the release of everything a failed open made.
#include "io/io.h"
#include "temp_dir.h"

#include <unistd.h>

#include <climits>
#include <cstring>
#include <functional>

namespace {

// Drives the stream calls on two backings whose results differ: memory streams return byte counts
// and clamp seeks, while file streams return 1 or 0 for a whole block and report a seek before the
// start as an error. The memory fixture shares one block and one stream pointer, which Open fills
// and TearDown closes. File tests work in a temporary directory and close their streams
// themselves, often before reading the file back. Open failures are checked by comparing the count
// of live allocations with the count taken beforehand.
constexpr int kBadArg = ZT_ERR_INVALID_ARG;

// A memory stream over a 10-byte block of a known pattern (borrowed by the stream).
class MemoryStreamTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // A test that closes the stream itself must also null this pointer, or the stream would be
    // closed twice.
    if (stream_ != nullptr) {
      EXPECT_EQ(ztStreamClose(stream_), ZT_OK);
    }
  }

  // Opens the stream with access bits and places it at a position.
  ztStreamD* Open(unsigned access, int64_t position = 0) {
    // Each byte encodes its own offset, so a value read back tells where it came from: 0xA8 can
    // only be offset 8. Refilling on every call also wipes what an earlier case wrote.
    for (int i = 0; i < kSize; ++i) block_[i] = static_cast<uint8_t>(0xA0 + i);
    // The stream is told kSize, not the full array length, which keeps the guard bytes outside it.
    // An earlier pointer is overwritten without being closed, so close the old stream before
    // calling this again.
    stream_ = ztStreamOpenMemory(static_cast<int>(access), block_, kSize);
    EXPECT_NE(stream_, nullptr);
    if (stream_ != nullptr) {
      EXPECT_EQ(ztStreamSetPosition(stream_, position), ZT_OK);
    }
    return stream_;
  }

  static constexpr int kSize = 10;
  uint8_t block_[kSize + 2] = {};  // two guard bytes past the stream's end stay 0
  ztStreamD* stream_ = nullptr;
};

TEST_F(MemoryStreamTest, ReadIsClippedAtTheEndThenReturnsZero) {
  ztStreamD* s = Open(ZT_STREAM_READ, 8);
  uint8_t out[5] = {0, 0, 0, 0, 0};
  // From position 8 of 10 only two bytes remain, so a request for five returns 2 and moves the
  // position to 10, where the next read finds nothing.
  EXPECT_EQ(ztStreamRead(s, out, 5), 2);
  EXPECT_EQ(out[0], 0xA8);
  EXPECT_EQ(out[1], 0xA9);
  EXPECT_EQ(out[2], 0);
  EXPECT_EQ(ztStreamGetPosition(s), 10);
  EXPECT_EQ(ztStreamRead(s, out, 5), 0);
  EXPECT_EQ(ztStreamGetPosition(s), 10);
}

TEST_F(MemoryStreamTest, WriteIsClippedAndTheBlockNeverGrows) {
  ztStreamD* s = Open(ZT_STREAM_WRITE, 7);
  const uint8_t in[5] = {1, 2, 3, 4, 5};
  // Three bytes fit from position 7: the values 1, 2 and 3 land at offsets 7 to 9. The values 4
  // and 5 would fall on the guard bytes, which must stay 0.
  EXPECT_EQ(ztStreamWrite(s, in, 5), 3);
  EXPECT_EQ(block_[7], 1);
  EXPECT_EQ(block_[9], 3);
  EXPECT_EQ(block_[kSize], 0);
  EXPECT_EQ(block_[kSize + 1], 0);
  EXPECT_EQ(ztStreamWrite(s, in, 5), 0);
  EXPECT_EQ(ztStreamGetSize(s), kSize);
}

TEST_F(MemoryStreamTest, AccessBitsDecideWhatIsAllowed) {
  struct Case {
    unsigned flags;
    int read;   // result of a 4-byte read at 0
    int write;  // result of a 4-byte write at 0
  };
  // Separate read and write bits together grant both kinds of access here, whereas on a file
  // stream the same pair is read-only. Append alone grants neither in memory, though it makes a
  // file writable.
  const Case cases[] = {
      {ZT_STREAM_READ, 4, kBadArg},
      {ZT_STREAM_WRITE, kBadArg, 4},
      {ZT_STREAM_READWRITE, 4, 4},
      {ZT_STREAM_READ | ZT_STREAM_WRITE, 4, 4},
      {ZT_STREAM_APPEND, kBadArg, kBadArg},
      {0, kBadArg, kBadArg},
  };
  for (const Case& c : cases) {
    ztStreamD* s = Open(c.flags);
    uint8_t buf[4] = {9, 9, 9, 9};
    EXPECT_EQ(ztStreamRead(s, buf, 4), c.read) << std::hex << c.flags;
    // A successful read has moved the position to 4. Rewinding makes the position after the write
    // depend on the write alone: 4 when accepted, 0 when refused.
    EXPECT_EQ(ztStreamSetPosition(s, 0), ZT_OK);
    EXPECT_EQ(ztStreamWrite(s, buf, 4), c.write) << std::hex << c.flags;
    EXPECT_EQ(ztStreamGetPosition(s), c.write > 0 ? c.write : 0) << "a refused write moves nothing";
    ztStreamClose(s);
    // Tells TearDown that nothing is left to close and lets the next case open a fresh stream.
    stream_ = nullptr;
  }
}

TEST_F(MemoryStreamTest, CountsBelowOneTransferNothing) {
  ztStreamD* s = Open(ZT_STREAM_READWRITE, 3);
  uint8_t buf[1] = {0};
  // INT_MIN has no positive counterpart in an int, so it catches code that negates the count or
  // treats it as unsigned. The buffer holds a single byte, which leaves no room for such a
  // mistake.
  for (int n : {0, -1, INT_MIN}) {
    EXPECT_EQ(ztStreamRead(s, buf, n), 0) << n;
    EXPECT_EQ(ztStreamWrite(s, buf, n), 0) << n;
    EXPECT_EQ(ztStreamGetPosition(s), 3) << n;
  }
}

TEST_F(MemoryStreamTest, SeekClampsIntoTheBlock) {
  struct Case {
    // Position set before the seek. A refused origin must leave it as it was.
    int64_t from;
    int origin;
    int64_t offset;
    int result;
    int64_t position;
  };
  // The target is base plus offset, then limited to 0 through 10. From the end, -4 gives 10 - 4 =
  // 6 and 5 gives 15, cut to 10; from position 50, a step of 1 gives 51, also cut to 10. The
  // extreme offsets need a sum that cannot wrap round to the wrong end.
  const Case cases[] = {
      {5, ZT_STREAM_SEEK_START, -3, ZT_STREAM_SEEK_OK, 0},
      {5, ZT_STREAM_SEEK_START, 4, ZT_STREAM_SEEK_OK, 4},
      {5, ZT_STREAM_SEEK_END, 5, ZT_STREAM_SEEK_OK, kSize},
      {5, ZT_STREAM_SEEK_END, -4, ZT_STREAM_SEEK_OK, 6},
      {5, ZT_STREAM_SEEK_CURRENT, 3, ZT_STREAM_SEEK_OK, 8},
      {5, ZT_STREAM_SEEK_CURRENT, -100, ZT_STREAM_SEEK_OK, 0},
      {5, ZT_STREAM_SEEK_CURRENT, INT64_MAX, ZT_STREAM_SEEK_OK, kSize},  // no overflow
      {5, ZT_STREAM_SEEK_END, INT64_MIN, ZT_STREAM_SEEK_OK, 0},
      {5, ZT_STREAM_SEEK_START, INT64_MAX, ZT_STREAM_SEEK_OK, kSize},
      {50, ZT_STREAM_SEEK_CURRENT, 1, ZT_STREAM_SEEK_OK, kSize},  // from past the end
      {5, 3, 0, kBadArg, 5},
      {5, -1, 0, kBadArg, 5},
  };
  ztStreamD* s = Open(ZT_STREAM_READ);
  for (const Case& c : cases) {
    ASSERT_EQ(ztStreamSetPosition(s, c.from), ZT_OK);
    EXPECT_EQ(ztStreamSeek(s, c.origin, c.offset), c.result) << c.origin << " " << c.offset;
    EXPECT_EQ(ztStreamGetPosition(s), c.position) << c.origin << " " << c.offset;
  }
}

TEST_F(MemoryStreamTest, SetPositionStoresPastTheEndButRefusesNegative) {
  ztStreamD* s = Open(ZT_STREAM_READWRITE);
  uint8_t buf[2] = {0, 0};
  // Unlike a seek, setting the position does not clamp: 25 is kept on a 10-byte block, and
  // transfers from there return 0 rather than an error.
  EXPECT_EQ(ztStreamSetPosition(s, 25), ZT_OK);
  EXPECT_EQ(ztStreamGetPosition(s), 25);
  EXPECT_EQ(ztStreamRead(s, buf, 2), 0);
  EXPECT_EQ(ztStreamWrite(s, buf, 2), 0);
  EXPECT_EQ(ztStreamSetPosition(s, -1), kBadArg);
  EXPECT_EQ(ztStreamGetPosition(s), 25);
  s->position = -4;  // a host may write the field directly: still no access before the block
  EXPECT_EQ(ztStreamRead(s, buf, 2), 0);
  EXPECT_EQ(ztStreamWrite(s, buf, 2), 0);
}

TEST(MemoryStreamOpen, RefusesANullBlockOrANegativeSizeAndAcceptsAnEmptyOne) {
  // Baseline for the refused opens below and for the final close: both must bring the count back
  // to this value.
  const long live = orvex::LiveAllocationCount();
  uint8_t block[4] = {};
  EXPECT_EQ(ztStreamOpenMemory(ZT_STREAM_READ, nullptr, 4), nullptr);
  EXPECT_EQ(ztStreamOpenMemory(ZT_STREAM_READ, block, -1), nullptr);
  EXPECT_EQ(ztStreamOpen(nullptr), nullptr);
  // The flags carry an access bit but neither the memory nor the file bit, so the general open has
  // no backing to choose, even though a block is supplied.
  ztStreamOpenParamsD noKind = {ZT_STREAM_READ, block, 4, nullptr};
  EXPECT_EQ(ztStreamOpen(&noKind), nullptr);
  EXPECT_EQ(orvex::LiveAllocationCount(), live);

  ztStreamD* s = ztStreamOpenMemory(ZT_STREAM_READ, block, 0);
  ASSERT_NE(s, nullptr);
  // The open adds the kind bit to the caller's access bits, and later calls rely on it to tell the
  // two backings apart.
  EXPECT_EQ(s->flags, ZT_STREAM_READ | ZT_STREAM_MEMORY);
  // The block still belongs to the caller. Here it is a stack array, so the close must not free
  // it.
  EXPECT_EQ(s->ownsBuffer, 0u);
  EXPECT_EQ(ztStreamRead(s, block, 1), 0);
  EXPECT_EQ(ztStreamGetSize(s), 0);
  EXPECT_EQ(ztStreamFlush(s), ZT_OK);
  EXPECT_EQ(ztStreamClose(s), ZT_OK);
  EXPECT_EQ(orvex::LiveAllocationCount(), live);
}

TEST(InvalidStream, EveryOperationReportsBadArgument) {
  ztStreamD zeroed = {};
  ztStreamD memoryWithoutBlock = {};
  memoryWithoutBlock.flags = ZT_STREAM_MEMORY | ZT_STREAM_READ;
  // With a size and an access bit in place, the null block is the only thing that makes this
  // record invalid.
  memoryWithoutBlock.size = 8;
  ztStreamD fileWithoutHandle = {};
  fileWithoutHandle.flags = ZT_STREAM_FILE | ZT_STREAM_READ;
  ztStreamD* const records[] = {nullptr, &zeroed, &memoryWithoutBlock, &fileWithoutHandle};
  uint8_t buf[4] = {};
  for (ztStreamD* s : records) {
    EXPECT_EQ(ztStreamRead(s, buf, 4), kBadArg);
    EXPECT_EQ(ztStreamWrite(s, buf, 4), kBadArg);
    EXPECT_EQ(ztStreamSeek(s, ZT_STREAM_SEEK_START, 0), kBadArg);
    EXPECT_EQ(ztStreamFlush(s), kBadArg);
    EXPECT_EQ(ztStreamGetPosition(s), kBadArg);
    EXPECT_EQ(ztStreamGetSize(s), kBadArg);
    EXPECT_EQ(ztStreamSetPosition(s, 0), kBadArg);
    EXPECT_EQ(ztStreamClose(s), kBadArg);  // a stack record is never freed
    // There is no result to compare here; the call only has to return for each of these records,
    // null included.
    ztUnCompressFile(s);
  }
}

TEST(StreamRecord, FieldsSitAtTheirPublishedOffsets) {
  // With 4-byte pointers the fields after the first pointer would move, so the numbers below hold
  // for 8-byte pointers only.
  if (sizeof(void*) != 8) GTEST_SKIP() << "the layout is documented for 64-bit builds";
  EXPECT_EQ(offsetof(ztStreamOpenParamsD, flags), 0u);
  EXPECT_EQ(offsetof(ztStreamOpenParamsD, buffer), 8u);
  EXPECT_EQ(offsetof(ztStreamOpenParamsD, size), 16u);
  EXPECT_EQ(offsetof(ztStreamOpenParamsD, fileName), 24u);
  EXPECT_EQ(sizeof(ztStreamOpenParamsD), 32u);
  EXPECT_EQ(offsetof(ztStreamD, flags), 0u);
  // Two 4-byte fields share the first eight bytes, so the pointer that follows is aligned at 8
  // with no padding. In the open parameters a single 4-byte field comes first, and padding fills
  // the gap.
  EXPECT_EQ(offsetof(ztStreamD, ownsBuffer), 4u);
  EXPECT_EQ(offsetof(ztStreamD, buffer), 8u);
  EXPECT_EQ(offsetof(ztStreamD, size), 16u);
  EXPECT_EQ(offsetof(ztStreamD, position), 24u);
  EXPECT_EQ(offsetof(ztStreamD, file), 32u);
  EXPECT_EQ(offsetof(ztStreamD, fileName), 40u);
  EXPECT_EQ(offsetof(ztStreamD, fileSize), 48u);
  EXPECT_EQ(sizeof(ztStreamD), 56u);
}

// ---- File streams -------------------------------------------------------------------------

using FileStreamTest = TempDirTest;

TEST_F(FileStreamTest, ReadReturnsOneForAWholeBlockAndZeroForAShortOne) {
  const std::string path = WriteFile("six.bin", {1, 2, 3, 4, 5, 6});
  ztStreamD* s = ztStreamOpenFile(ZT_STREAM_READ, path.c_str());
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->flags, ZT_STREAM_READ | ZT_STREAM_FILE);
  uint8_t buf[4] = {};
  // The result says whether the whole block arrived, not how many bytes did. Of six bytes, the
  // first request for four gives 1 and the second, with two left, gives 0, where a memory stream
  // would return 2.
  EXPECT_EQ(ztStreamRead(s, buf, 4), 1);
  EXPECT_EQ(buf[3], 4);
  EXPECT_EQ(ztStreamGetPosition(s), 4);
  EXPECT_EQ(ztStreamRead(s, buf, 4), 0) << "only two bytes were left";
  EXPECT_EQ(ztStreamRead(s, buf, 0), 0);
  EXPECT_EQ(ztStreamRead(s, buf, -5), 0);
  EXPECT_EQ(ztStreamRead(s, nullptr, 4), kBadArg);
  EXPECT_EQ(ztStreamClose(s), ZT_OK);
}

TEST_F(FileStreamTest, WriteReturnsOneAndReachesTheFile) {
  const std::string path = PathOf("out.bin");
  ztStreamD* s = ztStreamOpenFile(ZT_STREAM_WRITE, path.c_str());
  ASSERT_NE(s, nullptr);
  const uint8_t data[3] = {7, 8, 9};
  EXPECT_EQ(ztStreamWrite(s, data, 3), 1);
  EXPECT_EQ(ztStreamWrite(s, data, 0), 0);
  // The file is read through a second handle while the stream is still open, so the flush is what
  // guarantees that the bytes are visible there.
  EXPECT_EQ(ztStreamFlush(s), ZT_OK);
  EXPECT_EQ(ReadFile(path), (std::vector<uint8_t>{7, 8, 9}));
  EXPECT_EQ(ztStreamClose(s), ZT_OK);
}

TEST_F(FileStreamTest, SizeLeavesThePositionAndCountsBufferedWrites) {
  const std::string path = WriteFile("ten.bin", Ramp(10));
  ztStreamD* s = ztStreamOpenFile(ZT_STREAM_READWRITE, path.c_str());
  ASSERT_NE(s, nullptr);
  // A position away from both ends exposes a size query that moves to the end and fails to come
  // back.
  ASSERT_EQ(ztStreamSeek(s, ZT_STREAM_SEEK_START, 3), ZT_STREAM_SEEK_OK);
  EXPECT_EQ(ztStreamGetSize(s), 10);
  EXPECT_EQ(s->fileSize, 10);
  EXPECT_EQ(ztStreamGetPosition(s), 3);
  ASSERT_EQ(ztStreamSeek(s, ZT_STREAM_SEEK_END, 0), ZT_STREAM_SEEK_OK);
  const uint8_t more[5] = {};
  ASSERT_EQ(ztStreamWrite(s, more, 5), 1);  // still in the stream's buffer
  // Ten bytes on disk plus five pending give 15. A size taken from the disk without counting the
  // pending bytes would still say 10.
  EXPECT_EQ(ztStreamGetSize(s), 15);
  EXPECT_EQ(ztStreamGetPosition(s), 15);
  EXPECT_EQ(ztStreamClose(s), ZT_OK);
}

TEST_F(FileStreamTest, SizeIsMinusOneOnceTheFileHasVanished) {
  if (!orvex::test::kOpenFilesCanBeRemoved) GTEST_SKIP() << "an open file cannot vanish on this system";
  const std::string path = WriteFile("gone.bin", Ramp(8));
  ztStreamD* s = ztStreamOpenFile(ZT_STREAM_READ, path.c_str());
  ASSERT_NE(s, nullptr);
  // Removing the name leaves the open handle usable, and the handle alone could still report 8
  // bytes. The unknown size therefore shows that the query goes through the file name.
  ASSERT_EQ(unlink(path.c_str()), 0);
  EXPECT_EQ(ztStreamGetSize(s), ZT_STREAM_SIZE_UNKNOWN);
  EXPECT_EQ(s->fileSize, -1);
  EXPECT_EQ(ztStreamClose(s), ZT_OK);
}

TEST_F(FileStreamTest, SeekKeepsTheLibrarysOriginsAndReportsFailure) {
  const std::string path = WriteFile("ramp.bin", Ramp(20));
  const std::vector<uint8_t> ramp = Ramp(20);
  ztStreamD* s = ztStreamOpenFile(ZT_STREAM_READ, path.c_str());
  ASSERT_NE(s, nullptr);
  struct Case {
    int origin;
    int64_t offset;
    int64_t position;
  };
  // The rows form a chain, so their order matters: 5, then 5 + 4 = 9, then 20 - 2 = 18, then 18 -
  // 18 = 0.
  const Case cases[] = {
      {ZT_STREAM_SEEK_START, 5, 5},
      {ZT_STREAM_SEEK_CURRENT, 4, 9},
      {ZT_STREAM_SEEK_END, -2, 18},
      {ZT_STREAM_SEEK_CURRENT, -18, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ztStreamSeek(s, c.origin, c.offset), ZT_STREAM_SEEK_OK);
    EXPECT_EQ(ztStreamGetPosition(s), c.position);
    uint8_t b = 0;
    // Comparing a byte with the ramp proves that the real read position moved, not just the
    // reported one.
    EXPECT_EQ(ztStreamRead(s, &b, 1), 1);
    EXPECT_EQ(b, ramp[static_cast<size_t>(c.position)]);
    // Undoes the one-byte read, because the next row may be relative to the current position.
    ztStreamSeek(s, ZT_STREAM_SEEK_CURRENT, -1);
  }
  // A file stream reports a target before the start as a seek error, where a memory stream clamps
  // it to 0. An unknown origin is a bad argument on both.
  EXPECT_EQ(ztStreamSeek(s, ZT_STREAM_SEEK_START, -1), ZT_ERR_STREAM_SEEK);
  EXPECT_EQ(ztStreamSeek(s, 3, 0), kBadArg);
  EXPECT_EQ(ztStreamSetPosition(s, 12), ZT_OK);
  EXPECT_EQ(ztStreamGetPosition(s), 12);
  EXPECT_EQ(ztStreamSetPosition(s, -1), kBadArg);
  EXPECT_EQ(ztStreamClose(s), ZT_OK);
}

TEST_F(FileStreamTest, OffsetsBeyondFourGigabytesAreNotTruncated) {
  const std::string path = PathOf("sparse.bin");
  const int64_t fileSize = (int64_t{5} << 30) + 3;
  {
    // The file is made with plain stdio and closed before the stream opens it, so the stream under
    // test has no part in setting its size.
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(ftruncate(fileno(f), static_cast<off_t>(fileSize)), 0);  // sparse: no disk used
    std::fclose(f);
  }
  ztStreamD* s = ztStreamOpenFile(ZT_STREAM_READ, path.c_str());
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(ztStreamGetSize(s), fileSize);
  // Cut to 32 bits this offset would become 7, so a truncated seek would report a plainly
  // different position.
  const int64_t beyond4GiB = (int64_t{4} << 30) + 7;
  EXPECT_EQ(ztStreamSeek(s, ZT_STREAM_SEEK_START, beyond4GiB), ZT_STREAM_SEEK_OK);
  EXPECT_EQ(ztStreamGetPosition(s), beyond4GiB);
  EXPECT_EQ(ztStreamSeek(s, ZT_STREAM_SEEK_END, -1), ZT_STREAM_SEEK_OK);
  EXPECT_EQ(ztStreamGetPosition(s), fileSize - 1);
  EXPECT_EQ(ztStreamClose(s), ZT_OK);
}

TEST_F(FileStreamTest, OpenFailuresLeaveNothingAllocated) {
  const std::string existing = WriteFile("here.bin", Ramp(4));
  const std::string missing = PathOf("missing.bin");
  const std::string noDirectory = PathOf("no/such/dir.bin");
  struct Case {
    unsigned flags;
    const char* name;
    const char* what;
  };
  const Case cases[] = {
      {ZT_STREAM_READ, missing.c_str(), "read needs the file"},
      {ZT_STREAM_READWRITE, missing.c_str(), "read-write needs the file"},
      {0, existing.c_str(), "no access bit"},
      {ZT_STREAM_READ, nullptr, "no name"},
      {ZT_STREAM_READ, "", "empty name"},
      {ZT_STREAM_WRITE, noDirectory.c_str(), "missing directory"},
  };
  for (const Case& c : cases) {
    // Counting after each case ties a leak to the open that caused it. The names point into the
    // strings above, which must outlive the table.
    EXPECT_EQ(ztStreamOpenFile(static_cast<int>(c.flags), c.name), nullptr) << c.what;
    EXPECT_EQ(orvex::LiveAllocationCount(), before_) << c.what;
  }
  // Both kind bits are set and the named file exists, so a file open would succeed. The null
  // result shows that the memory path was taken and refused the missing block.
  const unsigned both = ZT_STREAM_FILE | ZT_STREAM_MEMORY | ZT_STREAM_READ;
  ztStreamOpenParamsD memoryBitWins = {both, nullptr, 0, existing.c_str()};
  EXPECT_EQ(ztStreamOpen(&memoryBitWins), nullptr) << "a memory open without a block";
}

TEST_F(FileStreamTest, AccessBitsComposeTheModeInOrder) {
  struct Case {
    unsigned flags;
    int writeResult;             // result of writing "XY" right after the open
    std::vector<uint8_t> after;  // file contents after the write and close ("abc" before)
    const char* what;
  };
  const std::vector<uint8_t> abc = {'a', 'b', 'c'};
  const std::vector<uint8_t> atEnd = {'a', 'b', 'c', 'X', 'Y'};
  // READWRITE is not the same as READ combined with WRITE: the first overwrites in place and
  // leaves the old 'c' as the third byte, while the second refuses the write and keeps "abc".
  const Case cases[] = {
      {ZT_STREAM_READ | ZT_STREAM_WRITE, 0, abc, "read wins: read-only"},
      {ZT_STREAM_READ | ZT_STREAM_APPEND, 0, abc, "read wins over append"},
      {ZT_STREAM_WRITE, 1, {'X', 'Y'}, "write truncates"},
      {ZT_STREAM_READWRITE, 1, {'X', 'Y', 'c'}, "read-write updates in place"},
      {ZT_STREAM_WRITE | ZT_STREAM_APPEND, 1, atEnd, "write and append: at the end"},
      {ZT_STREAM_READWRITE | ZT_STREAM_APPEND, 1, atEnd, "read-write and append: at the end"},
      {ZT_STREAM_APPEND, 1, atEnd, "append alone"},
  };
  for (const Case& c : cases) {
    // Written afresh for each case, since the writable modes change the file and every expectation
    // starts from "abc".
    const std::string path = WriteFile("mode.bin", abc);
    ztStreamD* s = ztStreamOpenFile(static_cast<int>(c.flags), path.c_str());
    ASSERT_NE(s, nullptr) << c.what;
    EXPECT_EQ(ztStreamWrite(s, "XY", 2), c.writeResult) << c.what;
    EXPECT_EQ(ztStreamClose(s), ZT_OK);
    // Read only after the close, so that buffered bytes have reached the file.
    EXPECT_EQ(ReadFile(path), c.after) << c.what;
  }
}

TEST_F(FileStreamTest, AppendCreatesAMissingFileAndReadWriteAppendReadsFromTheStart) {
  const std::string created = PathOf("new.bin");
  const int writeAppend = static_cast<int>(ZT_STREAM_WRITE | ZT_STREAM_APPEND);
  ztStreamD* s = ztStreamOpenFile(writeAppend, created.c_str());
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(ztStreamClose(s), ZT_OK);
  EXPECT_TRUE(std::filesystem::exists(created));

  const std::string path = WriteFile("log.bin", {'a', 'b', 'c'});
  s = ztStreamOpenFile(static_cast<int>(ZT_STREAM_READWRITE | ZT_STREAM_APPEND), path.c_str());
  ASSERT_NE(s, nullptr);
  uint8_t two[2] = {};
  EXPECT_EQ(ztStreamRead(s, two, 2), 1);
  EXPECT_EQ(two[0], 'a');
  // C stdio requires a reposition between a read and a write on an update stream. Seeking to 0
  // also shows that append ignores the position: the 'Z' still lands after 'c'.
  EXPECT_EQ(ztStreamSeek(s, ZT_STREAM_SEEK_START, 0), ZT_STREAM_SEEK_OK);
  EXPECT_EQ(ztStreamWrite(s, "Z", 1), 1);
  EXPECT_EQ(ztStreamClose(s), ZT_OK);
  EXPECT_EQ(ReadFile(path), (std::vector<uint8_t>{'a', 'b', 'c', 'Z'}));
}

TEST_F(FileStreamTest, EveryAllocationFailureOfAnOpenReleasesWhatItMade) {
  const std::string path = WriteFile("alloc.bin", Ramp(16));
  uint8_t block[4] = {};
  // Each open is wrapped as a callable so that the helper can repeat it. The captures are
  // references, so the path and the block must outlive the loop.
  const std::function<ztStreamD*()> openers[] = {
      [&] { return ztStreamOpenFile(ZT_STREAM_READ, path.c_str()); },
      [&] { return ztStreamOpenMemory(ZT_STREAM_READ, block, 4); },
  };
  for (const auto& open : openers) {
    int failures = 0;
    ztStreamD* s = OpenThroughAllocationFailures(open, before_, &failures);
    ASSERT_NE(s, nullptr);
    // With no failure counted, the release paths would not have been exercised and the test would
    // prove nothing.
    EXPECT_GE(failures, 1);
    EXPECT_EQ(ztStreamClose(s), ZT_OK);
    // The successful open is held to the same rule: its close must return everything the open
    // allocated.
    EXPECT_EQ(orvex::LiveAllocationCount(), before_);
  }
}

}  // namespace
