// Protected content: the XOR key of ztUnCompressFile, the settings that change key and table,
// and the descrambling open from a file name or a stream, with its failure paths.
#include "io/io.h"
#include "temp_dir.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <functional>

namespace {

// Every test starts and ends with the built-in key and table.
class ScrambleTest : public TempDirTest {
 protected:
  // The reset comes before the base setup, so a key copy left over from earlier is already
  // released when the base class starts. A key set by a test is an allocated copy, which would
  // otherwise disturb the counts of live allocations.
  void SetUp() override {
    ztResetStreamScrambleSettings();
    TempDirTest::SetUp();
  }
  // The key copy has to go before the base class tears down, or it would still be live when the
  // fixture checks allocations.
  void TearDown() override {
    ztResetStreamScrambleSettings();
    TempDirTest::TearDown();
  }

  // A copy of bytes scrambled with the current table.
  static std::vector<uint8_t> Scrambled(std::vector<uint8_t> bytes) {
    // The vector was passed by value, so the caller's plain bytes stay as they were. The table in
    // force at this moment decides the result, so a test that wants its own table must set it
    // first.
    orvex::ScrambleBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    return bytes;
  }

  // The whole content of a stream from its first byte.
  static std::vector<uint8_t> Contents(ztStreamD* s) {
    // The size must be known here: a negative error value would turn into a huge vector size.
    std::vector<uint8_t> out(static_cast<size_t>(ztStreamGetSize(s)));
    ztStreamSetPosition(s, 0);
    const int n = static_cast<int>(out.size());
    // Comparing with n suits memory streams only, whose reads return a byte count; a file stream
    // returns 1 for a whole block. The stream is left at its end.
    EXPECT_EQ(ztStreamRead(s, out.data(), n), n);
    return out;
  }

  // A read-only memory stream over a vector's bytes (borrowed).
  static ztStreamD* OpenOver(std::vector<uint8_t>& bytes) {
    // The vector must outlive the stream and must not reallocate. ztUnCompressFile changes these
    // bytes in place even though the stream is opened for reading.
    return ztStreamOpenMemory(ZT_STREAM_READ, bytes.data(), static_cast<int64_t>(bytes.size()));
  }

  // A sparse file of a given size (no disk blocks are used).
  std::string SparseFile(const std::string& name, int64_t size) const {
    const std::string path = PathOf(name);
    FILE* f = std::fopen(path.c_str(), "wb");
    EXPECT_NE(f, nullptr);
    if (f != nullptr) {
      // ftruncate extends the new empty file to the wanted size without writing data.
      EXPECT_EQ(ftruncate(fileno(f), static_cast<off_t>(size)), 0);
      std::fclose(f);
    }
    return path;
  }
};

// ---- XOR key ------------------------------------------------------------------------------

TEST_F(ScrambleTest, BuiltInKeyIsAFiftyCharacterHexNumber) {
  // 120 zeros hold the 50-byte key twice and 20 bytes of a third round.
  std::vector<uint8_t> zeros(120, 0);
  ztStreamD* s = OpenOver(zeros);
  ASSERT_NE(s, nullptr);
  ztUnCompressFile(s);  // zeros XOR key = the key, repeated
  const std::string key(zeros.begin(), zeros.begin() + 50);
  EXPECT_EQ(key.substr(0, 2), "0x");
  // The 48 characters after "0x" must be hex digits. The cast is needed because isxdigit is
  // undefined for negative char values.
  for (char c : key.substr(2)) EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(c))) << key;
  EXPECT_EQ(std::string(zeros.begin() + 50, zeros.begin() + 100), key) << "repeats every 50 bytes";
  EXPECT_EQ(ztStreamClose(s), ZT_OK);
}

TEST_F(ScrambleTest, UnCompressTwiceRestoresTheBytes) {
  // 333 is no multiple of 50: six whole keys and 33 bytes more, so the last round of the key is a
  // partial one.
  const std::vector<uint8_t> plain = Ramp(333);
  std::vector<uint8_t> bytes = plain;
  ztStreamD* s = OpenOver(bytes);
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(ztStreamSeek(s, ZT_STREAM_SEEK_START, 40), ZT_STREAM_SEEK_OK);
  ztUnCompressFile(s);
  EXPECT_NE(bytes, plain);
  EXPECT_EQ(ztStreamGetPosition(s), 40) << "the position plays no part";
  // XOR with the same key bytes cancels itself, but only if both calls line the key up with the
  // same byte.
  ztUnCompressFile(s);
  EXPECT_EQ(bytes, plain);
  EXPECT_EQ(ztStreamClose(s), ZT_OK);
}

TEST_F(ScrambleTest, KeySetterTakesAPrivateCopyAndResetRestoresTheBuiltInKey) {
  // An array rather than a literal, so that the host's text can be changed after the call.
  char key[] = "AB";
  ASSERT_EQ(ztSetStreamScrambleKey(key), ZT_OK);
  key[0] = 'Q';  // the setting must not follow the host's text
  // The last byte is 1 to tell XOR from plain overwriting: the key "AB" starts again at byte 2,
  // and byte 3 becomes 'B' ^ 1, which is 'C'.
  std::vector<uint8_t> bytes = {0, 0, 0, 1};
  ztStreamD* s = ztStreamOpenMemory(ZT_STREAM_READ, bytes.data(), 4);
  ASSERT_NE(s, nullptr);
  ztUnCompressFile(s);
  EXPECT_EQ(bytes, (std::vector<uint8_t>{'A', 'B', 'A', 'B' ^ 1}));

  ztResetStreamScrambleSettings();
  // The stream borrows the vector, so refilling it with zeros gives the open stream fresh input
  // without a second open.
  std::fill(bytes.begin(), bytes.end(), 0);
  ztUnCompressFile(s);
  EXPECT_EQ(bytes[0], '0');
  EXPECT_EQ(bytes[1], 'x');
  EXPECT_EQ(ztStreamClose(s), ZT_OK);
}

TEST_F(ScrambleTest, SettersRefuseBadInputAndKeepTheKeyWhenTheCopyFails) {
  EXPECT_EQ(ztSetStreamScrambleKey(nullptr), ZT_ERR_INVALID_ARG);
  EXPECT_EQ(ztSetStreamScrambleKey(""), ZT_ERR_INVALID_ARG);
  EXPECT_EQ(ztSetStreamDescrambleTable(nullptr), ZT_ERR_INVALID_ARG);
  // "K" differs from the built-in key, which begins with '0', so the final check can tell a kept
  // key from a reset one.
  ASSERT_EQ(ztSetStreamScrambleKey("K"), ZT_OK);
  // The next allocation, the copy of the new key, fails. The 0 below turns this off again before
  // the stream open needs memory of its own.
  orvex::FailAllocationAfter(1);
  EXPECT_EQ(ztSetStreamScrambleKey("other"), ZT_ERR_ALLOC);
  orvex::FailAllocationAfter(0);
  uint8_t byte = 0;
  ztStreamD* s = ztStreamOpenMemory(ZT_STREAM_READ, &byte, 1);
  ASSERT_NE(s, nullptr);
  ztUnCompressFile(s);
  // A zero byte XOR the first key character gives that character, so 'K' proves the failed call
  // left the old key in place.
  EXPECT_EQ(byte, 'K');
  EXPECT_EQ(ztStreamClose(s), ZT_OK);
}

TEST_F(ScrambleTest, UnCompressLeavesFileStreamsAlone) {
  const std::string path = WriteFile("plain.bin", Ramp(16));
  // Opened for both reading and writing, so missing write access cannot be the reason the file
  // stays unchanged.
  ztStreamD* s = ztStreamOpenFile(ZT_STREAM_READWRITE, path.c_str());
  ASSERT_NE(s, nullptr);
  ztUnCompressFile(s);
  EXPECT_EQ(ztStreamClose(s), ZT_OK);
  EXPECT_EQ(ReadFile(path), Ramp(16));
}

// ---- Descrambling open --------------------------------------------------------------------

TEST_F(ScrambleTest, DescramblingFollowsBothPassesWithTheTable) {
  unsigned char table[orvex::kDescrambleTableSize];
  // With T[k] = k each expected byte can be worked out by hand from its index.
  for (int k = 0; k < orvex::kDescrambleTableSize; ++k) table[k] = static_cast<unsigned char>(k);
  ASSERT_EQ(ztSetStreamDescrambleTable(table), ZT_OK);
  // Two bytes more than 64, so that the table index has to wrap round.
  std::vector<uint8_t> zeros(66, 0);
  ztStreamD* source = ztStreamOpenMemory(ZT_STREAM_READ, zeros.data(), 66);
  ASSERT_NE(source, nullptr);
  ztStreamD* s = ztStreamOpenDescrambled(nullptr, source, 1);
  ASSERT_NE(s, nullptr);
  const std::vector<uint8_t> out = Contents(s);
  // Byte i of zeros: first pass swap(T[i+1]), second pass XOR T[i], swapped unless i % 3 == 0.
  struct Expected {
    size_t index;
    uint8_t value;
  };
  // The swap exchanges the two halves of a byte. Byte 2: T[3] swapped is 0x30, XOR 2 gives 0x32,
  // swapped again 0x23. Byte 3 divides by 3 and keeps 0x40 ^ 3 = 0x43. At byte 63 the index i + 1
  // wraps to T[0], leaving 0x3F; at byte 64, T[1] swapped is 0x10, XOR T[0] changes nothing, and
  // the last swap gives 0x01.
  const Expected expected[] = {{0, 0x10},  {1, 0x12},  {2, 0x23}, {3, 0x43},
                               {63, 0x3F}, {64, 0x01}, {65, 0x12}};
  for (const Expected& e : expected) EXPECT_EQ(out[e.index], e.value) << "byte " << e.index;
  EXPECT_EQ(ztStreamClose(s), ZT_OK);
  EXPECT_EQ(ztStreamClose(source), ZT_OK);
}

TEST_F(ScrambleTest, OpenByNameGivesBackWhatTheScramblerHid) {
  unsigned char table[orvex::kDescrambleTableSize];
  for (int k = 0; k < orvex::kDescrambleTableSize; ++k) {
    // The cast keeps the low byte: k = 7 gives 270, stored as 14. The factor is odd, so entries
    // differ from one another.
    table[k] = static_cast<unsigned char>(k * 37 + 11);
  }
  const std::vector<uint8_t> plain = Ramp(300);
  // The built-in table has to be tried first, since the loop does not reset the table after
  // setting its own.
  for (bool builtIn : {true, false}) {
    if (!builtIn) {
      ASSERT_EQ(ztSetStreamDescrambleTable(table), ZT_OK);
    }
    // Scrambled again in each round, because the open below descrambles with the table now in
    // force.
    const std::vector<uint8_t> hidden = Scrambled(plain);
    EXPECT_NE(hidden, plain);
    const std::string path = WriteFile("hidden.bin", hidden);
    ztStreamD* s = ztStreamOpenDescrambled(path.c_str(), nullptr, 1);
    ASSERT_NE(s, nullptr) << builtIn;
    EXPECT_EQ(s->flags, ZT_STREAM_MEMORY | ZT_STREAM_READ);
    // The low bit marks the block as the stream's own, to be released on close. A stream from
    // ztStreamOpenMemory has 0 here and leaves its block to the caller.
    EXPECT_NE(s->ownsBuffer & 1u, 0u);
    EXPECT_EQ(ztStreamGetPosition(s), 0);
    EXPECT_EQ(Contents(s), plain) << builtIn;
    EXPECT_EQ(ztStreamWrite(s, "x", 1), ZT_ERR_INVALID_ARG) << "the result is read-only";
    EXPECT_EQ(ztStreamClose(s), ZT_OK);  // frees the block too (the fixture checks)
    EXPECT_EQ(ReadFile(path), hidden) << "the file is not changed";
  }
}

TEST_F(ScrambleTest, OpenFromAStreamReadsFromByteZeroAndRestoresItsPosition) {
  const std::vector<uint8_t> plain = Ramp(256);
  std::vector<uint8_t> hidden = Scrambled(plain);
  const std::string path = WriteFile("hidden.bin", hidden);
  // The memory source borrows the bytes of hidden, so descrambling in place would show up against
  // this copy.
  const std::vector<uint8_t> original = hidden;
  const std::function<ztStreamD*()> sources[] = {
      [&] { return ztStreamOpenFile(ZT_STREAM_READ, path.c_str()); },
      [&] { return OpenOver(hidden); },
  };
  for (const auto& open : sources) {
    ztStreamD* source = open();
    ASSERT_NE(source, nullptr);
    // Position 100 separates the two promises: the open must still deliver all 256 bytes, and then
    // put the source back at 100.
    ASSERT_EQ(ztStreamSeek(source, ZT_STREAM_SEEK_START, 100), ZT_STREAM_SEEK_OK);
    ztStreamD* s = ztStreamOpenDescrambled(nullptr, source, 1);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(Contents(s), plain);
    EXPECT_EQ(ztStreamGetPosition(source), 100);
    uint8_t next = 0;
    EXPECT_GE(ztStreamRead(source, &next, 1), 1);
    EXPECT_EQ(next, original[100]) << "the source reads on where it was";
    // The result and the source are closed separately; the open does not take over the source.
    EXPECT_EQ(ztStreamClose(s), ZT_OK);
    EXPECT_EQ(ztStreamClose(source), ZT_OK);
  }
  EXPECT_EQ(hidden, original) << "a memory source is not descrambled in place";
}

TEST_F(ScrambleTest, OpenRefusesWhatItCannotReadWhole) {
  const std::string path = WriteFile("hidden.bin", Scrambled(Ramp(64)));
  const std::string empty = WriteFile("empty.bin", {});
  const std::string missing = PathOf("missing.bin");
  uint8_t block[16] = {};
  // The block has valid bytes, so missing read access is the only reason to refuse this source.
  ztStreamD* writeOnly = ztStreamOpenMemory(ZT_STREAM_WRITE, block, 16);
  ztStreamD* emptyMemory = ztStreamOpenMemory(ZT_STREAM_READ, block, 0);
  ASSERT_NE(writeOnly, nullptr);
  ASSERT_NE(emptyMemory, nullptr);
  // A position other than 0 makes it visible whether the refused open restored it.
  ASSERT_EQ(ztStreamSetPosition(writeOnly, 5), ZT_OK);
  ztStreamD invalid = {};
  struct Case {
    const char* name;
    ztStreamD* stream;
    int scrambled;
    const char* what;
  };
  // The first row names a good file and is refused only because its scrambled argument is 0. The
  // others pass 1 and fail on their source.
  const Case cases[] = {
      {path.c_str(), nullptr, 0, "not scrambled"},
      {nullptr, nullptr, 1, "no source"},
      {missing.c_str(), nullptr, 1, "missing file"},
      {empty.c_str(), nullptr, 1, "empty file"},
      {"", nullptr, 1, "empty name"},
      {nullptr, writeOnly, 1, "source without read access"},
      {nullptr, emptyMemory, 1, "empty memory source"},
      {nullptr, &invalid, 1, "invalid source record"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ztStreamOpenDescrambled(c.name, c.stream, c.scrambled), nullptr) << c.what;
    // The 2 stands for the records of writeOnly and emptyMemory, which stay open during the loop.
    // Anything above that was left behind by a refused open.
    EXPECT_EQ(orvex::LiveAllocationCount(), before_ + 2) << c.what;
  }
  EXPECT_EQ(ztStreamGetPosition(writeOnly), 5) << "a failed read puts the position back";
  EXPECT_EQ(ztStreamClose(writeOnly), ZT_OK);
  EXPECT_EQ(ztStreamClose(emptyMemory), ZT_OK);
}

TEST_F(ScrambleTest, AShortReadFailsInsteadOfServingUnreadBytes) {
  // The source's handle reads a 10-byte file while its path, which measures the size, now
  // names a 200-byte one.
  if (!orvex::test::kOpenFilesCanBeRemoved) GTEST_SKIP() << "an open file cannot be replaced on this system";
  const std::string path = WriteFile("swapped.bin", Ramp(10));
  ztStreamD* source = ztStreamOpenFile(ZT_STREAM_READ, path.c_str());
  ASSERT_NE(source, nullptr);
  const std::string bigger = WriteFile("bigger.bin", Ramp(200));
  ASSERT_EQ(std::rename(bigger.c_str(), path.c_str()), 0);
  ASSERT_EQ(ztStreamSeek(source, ZT_STREAM_SEEK_START, 4), ZT_STREAM_SEEK_OK);
  EXPECT_EQ(ztStreamOpenDescrambled(nullptr, source, 1), nullptr);
  EXPECT_EQ(ztStreamGetPosition(source), 4);
  EXPECT_EQ(ztStreamClose(source), ZT_OK);
}

TEST_F(ScrambleTest, SizesBeyondOneAllocationAreRefusedNotTruncated) {
  // 4 GiB + 16 bytes would truncate to a 16-byte block.
  const std::string path = SparseFile("huge.bin", (int64_t{1} << 32) + 16);
  EXPECT_EQ(ztStreamOpenDescrambled(path.c_str(), nullptr, 1), nullptr);
  ztStreamD* source = ztStreamOpenFile(ZT_STREAM_READ, path.c_str());
  ASSERT_NE(source, nullptr);
  // The stream route measures the size separately from the name route above, so it is tried as
  // well.
  EXPECT_EQ(ztStreamOpenDescrambled(nullptr, source, 1), nullptr);
  EXPECT_EQ(ztStreamGetPosition(source), 0);
  EXPECT_EQ(ztStreamClose(source), ZT_OK);
}

TEST_F(ScrambleTest, EveryAllocationFailureOfTheOpenReleasesWhatItMade) {
  const std::vector<uint8_t> plain = Ramp(48);
  std::vector<uint8_t> hidden = Scrambled(plain);
  const std::string path = WriteFile("hidden.bin", hidden);
  ztStreamD* memorySource = OpenOver(hidden);
  ASSERT_NE(memorySource, nullptr);
  ASSERT_EQ(ztStreamSetPosition(memorySource, 7), ZT_OK);
  // Taken after the memory source was opened, so its record is part of the baseline that each
  // failed open must return to.
  const long live = orvex::LiveAllocationCount();
  const std::function<ztStreamD*()> openers[] = {
      [&] { return ztStreamOpenDescrambled(path.c_str(), nullptr, 1); },
      [&] { return ztStreamOpenDescrambled(nullptr, memorySource, 1); },
  };
  for (const auto& open : openers) {
    int failures = 0;
    // The position check has weight for the second opener, which reads from memorySource; the
    // first opens by name and does not touch it.
    ztStreamD* s = OpenThroughAllocationFailures(open, live, &failures,
                                                 [&] { EXPECT_EQ(ztStreamGetPosition(memorySource), 7); });
    ASSERT_NE(s, nullptr);
    EXPECT_GE(failures, 2) << "the block and the record can both fail";
    EXPECT_EQ(Contents(s), plain);
    EXPECT_EQ(ztStreamClose(s), ZT_OK);
    EXPECT_EQ(orvex::LiveAllocationCount(), live);
  }
  EXPECT_EQ(ztStreamClose(memorySource), ZT_OK);
}

}  // namespace
