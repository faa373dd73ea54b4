// The work hostile files may cause: each file of the hostile set (3DS scenes of many tiny
// chunks, images whose headers or side chunks promise much work) is loaded under the
// allocation counters, and the bytes and blocks the load allocates must stay within a bound in
// proportion to the file's size. Counting allocations rather than timing keeps the test sound
// on a loaded machine; the times are measured by bench/bench_hostile.
#include "io/hostile_files.h"
#include "test_load3ds_fixture.h"

#include <string>
#include <vector>

namespace orvex::test {
namespace {

// Bytes a load may allocate per byte of its file, and beside that whatever the file (for the
// texture files a scene names: one decode of a 256 x 256 picture and its texture).
constexpr long long kBytesPerFileByte = 64;
constexpr long long kBytesBeside = 4 << 20;
// Blocks a load may allocate per byte of its file, and beside that.
constexpr long long kBlocksPerFileByte = 1;
constexpr long long kBlocksBeside = 4096;
// The set's counts divided by this: quick enough for the sanitizer build.
constexpr int kScale = 4;

// The hostile set, generated once, when the first case runs.
const std::vector<HostileFile>& Files() {
  static const std::vector<HostileFile> files = HostileFiles(kScale);
  return files;
}

class HostileBudgetTest : public LoadTest, public ::testing::WithParamInterface<size_t> {
 protected:
  // Loads a file (a scene under the parent from a file stream, an image into a fresh record).
  void LoadHostile(const HostileFile& file) {
    for (const auto& [name, bytes] : file.beside) WriteBytes(name, bytes);
    const std::string path = WriteBytes(file.name, file.bytes);
    if (file.scene) {
      ztStreamD* s = ztStreamOpenFile(ZT_STREAM_READ, path.c_str());
      ASSERT_NE(s, nullptr);
      EXPECT_EQ(ztLoadS(s, parent_, 0), ZT_OK);
      ztStreamClose(s);
    } else {
      ztImageD* image = static_cast<ztImageD*>(ztNew(ZT_TYPE_IMAGE));
      ASSERT_NE(image, nullptr);
      ztLoadImageFile(path.c_str(), image);  // refused or decoded: either way within the bound
      ztDelete(ZT_TYPE_IMAGE, image);
    }
  }
};

TEST_P(HostileBudgetTest, AllocatesInProportionToTheFileSize) {
  ASSERT_EQ(Files().size(), kHostileFileCount);
  const HostileFile& file = Files()[GetParam()];
  const long long size = static_cast<long long>(file.bytes.size());
  const long long bytesBefore = orvex::TotalAllocatedBytes();
  const long blocksBefore = orvex::TotalAllocationCount();
  LoadHostile(file);
  const long long bytes = orvex::TotalAllocatedBytes() - bytesBefore;
  const long long blocks = orvex::TotalAllocationCount() - blocksBefore;
  EXPECT_LE(bytes, kBytesPerFileByte * size + kBytesBeside) << file.name << ": " << size << " bytes of file";
  EXPECT_LE(blocks, kBlocksPerFileByte * size + kBlocksBeside) << file.name << ": " << size << " bytes of file";
}

// The case name is the file name without its point.
std::string CaseName(const ::testing::TestParamInfo<size_t>& info) {
  std::string name = kHostileFileNames[info.param];
  for (char& c : name) {
    if (c == '.') c = '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(HostileSet, HostileBudgetTest, ::testing::Range<size_t>(0, kHostileFileCount), CaseName);

}  // namespace
}  // namespace orvex::test
