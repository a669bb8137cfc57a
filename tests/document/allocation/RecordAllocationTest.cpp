// A record whose reading needs more memory than the program can have: the
// load fails with a message, and the program goes on. This program replaces
// operator new so that a test can limit what one allocation may take.

#include "tests/document/DocumentTestSupport.h"
#include "tests/support/ReplacedOperatorNew.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>

namespace {

// 0: no limit.
std::atomic<std::size_t> g_allocationLimit{0};

}  // namespace

// Every allocation within the limit is taken from malloc; one above it is
// refused.
void* TestAllocation(std::size_t size) {
  const std::size_t limit = g_allocationLimit.load(std::memory_order_relaxed);
  if (limit != 0 && size > limit) return nullptr;
  return std::malloc(size ? size : 1);
}

namespace gem {

using namespace doc_test;

namespace {

// No allocation above the limit while it lives.
struct AllocationLimit {
  explicit AllocationLimit(std::size_t bytes) { g_allocationLimit = bytes; }
  ~AllocationLimit() { g_allocationLimit = 0; }
};

constexpr std::uint32_t kHugeRecordSize = 0xF0000000u;  // 3.75 GiB, in a hole of the file
constexpr std::size_t kLimit = std::size_t{256} << 20;

TEST(RecordAllocation, ARecordTooLargeForMemoryIsAFailedLoadWithAMessage) {
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("gem-allocation-" + std::to_string(::getpid()) + ".gem");
  std::unique_ptr<DIAMOND> brilliant = TestRegistry().MakeCutByTypeId(268);
  // A user-cut definition, which its consumer takes whole, of gigabytes;
  // then a cut that would open.
  gemfile::GemContainerWriter writer;
  writer.Add(kGemRecUserCutLibrary, Bytes(16, 0x5A));
  writer.Last().size = kHugeRecordSize;
  writer.Add(kGemRecCutModelVersioned, gemfile::CutModelVersionedRecord(*brilliant));
  const Bytes framing = writer.Write();
  const std::size_t firstRecordEnd = writer.OffsetOf(0) + 16;
  std::FILE* out = std::fopen(path.c_str(), "wb");
  std::fwrite(framing.data(), 1, firstRecordEnd, out);
  fseeko(out, static_cast<off_t>(writer.OffsetOf(0)) + kHugeRecordSize, SEEK_SET);
  std::fwrite(framing.data() + firstRecordEnd, 1, framing.size() - firstRecordEnd, out);
  std::fclose(out);

  DocumentFixture f;
  const DocumentState before = StateOf(*f.document);
  {
    AllocationLimit limit(kLimit);
    EXPECT_FALSE(f.document->LoadGemFile(path.string()));
  }
  EXPECT_TRUE(StateOf(*f.document) == before);
  ASSERT_EQ(f.messages.shown.size(), 1u);
  std::string expected = "\"";
  expected += path.filename().string();
  expected +=
      "\" cannot be opened: one of its records (4026531840 bytes) does not fit in the memory of this computer.";
  EXPECT_EQ(f.messages.shown[0].text, expected);
  // The program goes on: the next file opens.
  f.messages.Clear();
  EXPECT_GT(f.Open(Container({{kGemRecCutModelVersioned, gemfile::CutModelVersionedRecord(*brilliant)}})), 0);
  std::filesystem::remove(path);
}

}  // namespace

}  // namespace gem
