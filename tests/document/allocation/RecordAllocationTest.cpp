// A record whose reading needs more memory than the program can have: the
// load fails with a message, and the program goes on; a record of a kind
// that cannot sensibly be that large is passed over unread. This program
// replaces operator new so that a test can limit what one allocation may
// take.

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

constexpr std::size_t kLimit = std::size_t{256} << 20;

// A gem file whose first record (of that kind) starts with the payload and
// is of size bytes, the rest a hole of the file; then a cut that would open.
std::filesystem::path FileWithAHugeRecord(const char* name, std::uint32_t id, const Bytes& payload,
                                          std::uint32_t size) {
  std::filesystem::path path = std::filesystem::temp_directory_path() /
                               ("gem-allocation-" + std::to_string(::getpid()) + "-" + name + ".gem");
  std::unique_ptr<DIAMOND> brilliant = TestRegistry().MakeCutByTypeId(268);
  gemfile::GemContainerWriter writer;
  writer.Add(id, payload);
  writer.Last().size = size;
  writer.Add(kGemRecCutModelVersioned, gemfile::CutModelVersionedRecord(*brilliant));
  const Bytes framing = writer.Write();
  const std::size_t firstRecordEnd = writer.OffsetOf(0) + payload.size();
  std::FILE* out = std::fopen(path.c_str(), "wb");
  std::fwrite(framing.data(), 1, firstRecordEnd, out);
  fseeko(out, static_cast<off_t>(writer.OffsetOf(0)) + size, SEEK_SET);
  std::fwrite(framing.data() + firstRecordEnd, 1, framing.size() - firstRecordEnd, out);
  std::fclose(out);
  return path;
}

TEST(RecordAllocation, ARecordTooLargeForMemoryIsAFailedLoadWithAMessage) {
  // A user-cut definition as large as one may be (16 MiB), which its
  // consumer takes whole, read where one allocation may take only 8 MiB.
  constexpr std::uint32_t kDefinitionSize = std::uint32_t{16} << 20;
  const std::filesystem::path path =
      FileWithAHugeRecord("user-cut", kGemRecUserCutLibrary, Bytes(16, 0x5A), 16 + kDefinitionSize);
  DocumentFixture f;
  const DocumentState before = StateOf(*f.document);
  {
    AllocationLimit limit(kDefinitionSize / 2);
    EXPECT_FALSE(f.document->LoadGemFile(path.string()));
  }
  EXPECT_TRUE(StateOf(*f.document) == before);
  ASSERT_EQ(f.messages.shown.size(), 1u);
  std::string expected = "\"";
  expected += path.filename().string();
  expected +=
      "\" cannot be opened: one of its records (16777232 bytes) does not fit in the memory of this computer.";
  EXPECT_EQ(f.messages.shown[0].text, expected);
  // The program goes on: the next file opens.
  f.messages.Clear();
  std::unique_ptr<DIAMOND> brilliant = TestRegistry().MakeCutByTypeId(268);
  EXPECT_GT(f.Open(Container({{kGemRecCutModelVersioned, gemfile::CutModelVersionedRecord(*brilliant)}})), 0);
  std::filesystem::remove(path);
}

TEST(RecordAllocation, AUserCutDefinitionOfGigabytesIsPassedOverAndTheFileOpens) {
  // Its class id, then 3.75 GiB of a "definition".
  const std::filesystem::path path =
      FileWithAHugeRecord("huge-user-cut", kGemRecUserCutLibrary, Bytes(16, 0x5A), 0xF0000000u);
  DocumentFixture f;
  const int cutsBefore = TestRegistry().Count();
  {
    // Nothing of it is read into memory.
    AllocationLimit limit(kLimit);
    EXPECT_TRUE(f.document->LoadGemFile(path.string()));
  }
  EXPECT_EQ(TestRegistry().Count(), cutsBefore);
  // One message, which names the file that opened.
  ASSERT_EQ(f.messages.shown.size(), 1u);
  std::string expected = "\"";
  expected += path.filename().string();
  expected +=
      "\" was opened.\n\nThe user-cut definition in this file (4026531824 bytes) is far larger than a cut's "
      "definition can be: it was passed over.";
  EXPECT_EQ(f.messages.shown[0].text, expected);
  std::filesystem::remove(path);
}

}  // namespace

}  // namespace gem
