// A record whose reading needs more memory than the program can have: the
// load fails with a message, and the program goes on; a record of a kind
// that cannot sensibly be that large is passed over unread; a user cut of
// more points or facets than a stone can hold is refused before memory is
// taken for them. This program replaces operator new so that a test can
// limit what one allocation may take and count what the allocations take.

#include "tests/document/DocumentTestSupport.h"
#include "tests/support/ManyFacetStones.h"
#include "tests/support/ReplacedOperatorNew.h"
#include "tests/support/UserCutBlockWriter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>

namespace {

// 0: no limit.
std::atomic<std::size_t> g_allocationLimit{0};
// What the allocations took while they are counted.
std::atomic<bool> g_countingAllocations{false};
std::atomic<std::size_t> g_allocatedBytes{0};

}  // namespace

// Every allocation within the limit is taken from malloc; one above it is
// refused.
void* TestAllocation(std::size_t size) {
  const std::size_t limit = g_allocationLimit.load(std::memory_order_relaxed);
  if (limit != 0 && size > limit) return nullptr;
  if (g_countingAllocations.load(std::memory_order_relaxed)) g_allocatedBytes += size;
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

// The bytes all allocations take while it lives (freed or not).
class AllocationCount {
public:
  AllocationCount() {
    g_allocatedBytes = 0;
    g_countingAllocations = true;
  }
  ~AllocationCount() { g_countingAllocations = false; }
  std::size_t Bytes() const { return g_allocatedBytes; }
};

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

// A user cut in its own layout whose model has more points or facets than
// the 16-bit counts of a stone hold: refused with the message of a file
// whose cut cannot be used, as soon as the count is read. What memory it
// takes is the record, read whole before its cut is, and the points that
// come before a count of facets.
TEST(RecordAllocation, AUserCutOfMorePointsOrFacetsThanAStoneHoldsIsRefusedAsItsCountsAreRead) {
  struct Case {
    const char* name;
    ucw::UserCutFields model;
    bool pointsRead;
  };
  std::vector<Case> cases;
  // A closed surface of 100,000 triangles on 50,002 points.
  cases.push_back({"100,000 facets", BumpyUserCutModel(201, 250), true});
  // A closed surface of 24 triangles among 100,000 points.
  cases.push_back({"100,000 points", BumpyUserCutModel(3, 6), false});
  cases.back().model.points.resize(100000, {0.0, 0.0, 0.0});
  // A count of 5,000,000 facets before 24 triangles, with 20 MB after
  // them: the bytes 5,000,000 loop counts would take.
  cases.push_back({"5,000,000 facets declared", BumpyUserCutModel(3, 6), true});
  cases.back().model.counts.loops = 5000000;
  cases.back().model.distance.resize(2500000, 0.0);

  TestRegistry();  // made once, before the documents' message recorders
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes record = gemfile::CutModelRecord(USERDIAMOND::kTypeId, ucw::Cut5(c.model));
    const Bytes file = Container({{kGemRecCutModel, record}});
    DocumentFixture f;
    const DocumentState before = StateOf(*f.document);
    std::size_t allocated = 0;
    {
      AllocationCount count;
      EXPECT_EQ(f.Open(file), 0);
      allocated = count.Bytes();
    }
    const std::size_t points = c.pointsRead ? c.model.points.size() * sizeof(Vector3d) : 0;
    EXPECT_LT(allocated, record.size() + points + (std::size_t{64} << 10));
    EXPECT_EQ(f.messages.Ids(), std::vector<int>{kUnsupportedFormatText});
    EXPECT_EQ(f.document->GetCutModel(), before.cut);
  }
}

}  // namespace

}  // namespace gem
