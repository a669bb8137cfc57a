// Opening gem files by name, as the program does: what the user is told
// about a file that is no gem file at all, and files with records far
// larger than what is read of them.

#include "tests/document/DocumentTestSupport.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace gem {

using namespace doc_test;

namespace {

// A folder of its own for the files of one test, removed afterwards.
class TestFolder {
public:
  TestFolder() : path_(std::filesystem::temp_directory_path() / "gem-opening") {
    path_ += std::to_string(::getpid());
    path_ += ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::create_directories(path_);
  }
  ~TestFolder() { std::filesystem::remove_all(path_); }
  std::string Write(const std::string& name, const Bytes& bytes) const {
    std::string file = (path_ / name).string();
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return file;
  }
  std::string Path(const std::string& name) const { return (path_ / name).string(); }

private:
  std::filesystem::path path_;
};

Bytes BrilliantRecord() {
  std::unique_ptr<DIAMOND> brilliant = TestRegistry().MakeCutByTypeId(268);
  return gemfile::CutModelVersionedRecord(*brilliant);
}

Bytes Header(std::uint32_t count) {
  Bytes b = gemfile::TextBytes("TITLE 02");
  gemfile::AppendU32(b, count);
  gemfile::AppendU32(b, 0);
  return b;
}

// The first bytes of a JPEG picture (start of image, an APP0 marker).
Bytes JpegStart() {
  Bytes b = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10};
  gemfile::AppendText(b, "JFIF");
  b.resize(64, 0);
  return b;
}

struct RefusedFile {
  const char* name;
  Bytes file;
  const char* says;  // the part of our message that says what is wrong; null: the format's message
  std::vector<int> formatMessages;
};

void PrintTo(const RefusedFile& c, std::ostream* os) { *os << c.name; }

std::vector<RefusedFile> RefusedFileTable() {
  Bytes unknownCut;
  gemfile::AppendU32(unknownCut, 999);
  gemfile::AppendU32(unknownCut, 0);
  Bytes absurdCount = Header(0xFFFFFFF0u);
  absurdCount.resize(absurdCount.size() + 64, 0);
  return {
      {"an empty file", {}, "it is not a gem file", {}},
      {"a text file", gemfile::TextBytes("Dear diary,\nthe stone was lovely.\n"), "it is not a gem file", {}},
      {"a picture renamed", JpegStart(), "it is not a gem file", {}},
      {"another magic",
       [] {
         Bytes b = Container({{kGemRecCutModelVersioned, BrilliantRecord()}});
         b[7] = '3';
         return b;
       }(),
       "it is not a gem file",
       {}},
      {"a file cut short in its header", gemfile::TextBytes("TITLE 02\x01"), "cut short", {}},
      {"a file cut short in its directory",
       [] {
         Bytes b = Container({{kGemRecCutModelVersioned, BrilliantRecord()}});
         b.resize(16 + 9);
         return b;
       }(),
       "cut short",
       {}},
      {"an absurd record count", absurdCount, "cut short", {}},
      {"an unknown cut type",
       Container({{kGemRecCutModel, unknownCut}}),
       "its cut (type 999) is unknown to this program",
       {}},
      // Where the format has a message of its own, that one says it.
      {"no records", Header(0), nullptr, {kUnsupportedFormatText}},
      {"no cut",
       Container({{kGemRecObserver, gemfile::ObserverRecordBytes({1, 1, 1})}}),
       nullptr,
       {kUnsupportedFormatText}},
  };
}

class RefusedFiles : public ::testing::TestWithParam<RefusedFile> {};

TEST_P(RefusedFiles, SayOnceWhatIsWrongWithTheNamedFile) {
  const RefusedFile& c = GetParam();
  TestFolder folder;
  const std::string path = folder.Write("stone.gem", c.file);
  DocumentFixture f;
  const DocumentState before = StateOf(*f.document);
  EXPECT_FALSE(f.document->LoadGemFile(path));
  EXPECT_TRUE(StateOf(*f.document) == before);
  ASSERT_EQ(f.messages.shown.size(), 1u);
  if (c.says) {
    const std::string& text = f.messages.shown[0].text;
    EXPECT_EQ(text.rfind("\"stone.gem\" cannot be opened: ", 0), 0u) << text;
    EXPECT_NE(text.find(c.says), std::string::npos) << text;
    EXPECT_EQ(f.messages.shown[0].icon, MessageIcon::kExclamation);
  } else {
    EXPECT_EQ(f.messages.Ids(), c.formatMessages);
  }
}

INSTANTIATE_TEST_SUITE_P(NotGemFiles, RefusedFiles, ::testing::ValuesIn(RefusedFileTable()));

TEST(GemFileOpening, AGoodFileSaysNothing) {
  TestFolder folder;
  DocumentFixture f;
  EXPECT_TRUE(f.document->LoadGemFile(
      folder.Write("good.gem", Container({{kGemRecCutModelVersioned, BrilliantRecord()}}))));
  EXPECT_TRUE(f.messages.shown.empty());
}

// The peak resident memory of this process so far, in bytes.
std::int64_t PeakMemory() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<std::int64_t>(usage.ru_maxrss) * 1024;
}

// A container whose first record claims `hugeSize` bytes that lie in a
// hole of the file (nothing of them is on the disk), then a brilliant.
std::string WriteSparseFile(const TestFolder& folder, std::uint32_t hugeId, std::uint32_t hugeSize) {
  gemfile::GemContainerWriter writer;
  writer.Add(hugeId, {});
  writer.Last().size = hugeSize;
  writer.Add(kGemRecCutModelVersioned, BrilliantRecord());
  const Bytes framing = writer.Write();  // the directory, then the brilliant (the huge record holds nothing)
  const std::size_t directoryEnd = writer.OffsetOf(0);
  std::string path = folder.Path("sparse.gem");
  std::FILE* out = std::fopen(path.c_str(), "wb");
  std::fwrite(framing.data(), 1, directoryEnd, out);
  fseeko(out, static_cast<off_t>(directoryEnd) + hugeSize, SEEK_SET);
  std::fwrite(framing.data() + directoryEnd, 1, framing.size() - directoryEnd, out);
  std::fclose(out);
  return path;
}

constexpr std::uint32_t kHugeRecordSize = 0xF0000000u;  // 3.75 GiB
constexpr std::int64_t kMemoryAllowance = std::int64_t{64} << 20;

TEST(GemFileOpening, AHugeRecordThatIsSkippedIsNeverReadIntoMemory) {
  TestFolder folder;
  const std::string path = WriteSparseFile(folder, 12345, kHugeRecordSize);
  ASSERT_EQ(std::filesystem::file_size(path), 16 + 2 * 16 + kHugeRecordSize + BrilliantRecord().size());
  DocumentFixture f;
  const std::int64_t before = PeakMemory();
  EXPECT_TRUE(f.document->LoadGemFile(path));
  EXPECT_LT(PeakMemory() - before, kMemoryAllowance);
  EXPECT_TRUE(f.messages.shown.empty());
  ASSERT_TRUE(f.document->GetCutModel());
  EXPECT_EQ(f.document->GetCutModel()->GetTypeId(), 268);
}

TEST(GemFileOpening, OfARecordTheReaderTakesOnlyWhatItsFormatHoldsIsRead) {
  // A version record of eight words and a movie of two frames, each with
  // gigabytes of stored size after them.
  for (const auto& [id, payload] : {std::pair{kGemRecVersionInfo, gemfile::VersionRecord(1, 1, 1)},
                                    std::pair{kGemRecMovie, gemfile::MovieRecord({})}}) {
    SCOPED_TRACE(id);
    TestFolder folder;
    gemfile::GemContainerWriter writer;
    writer.Add(id, payload);
    writer.Last().size = kHugeRecordSize;
    writer.Add(kGemRecCutModelVersioned, BrilliantRecord());
    const Bytes framing = writer.Write();
    const std::size_t recordsStart = writer.OffsetOf(0);
    const std::string path = folder.Path("sparse.gem");
    std::FILE* out = std::fopen(path.c_str(), "wb");
    std::fwrite(framing.data(), 1, recordsStart + payload.size(), out);
    fseeko(out, static_cast<off_t>(recordsStart) + kHugeRecordSize, SEEK_SET);
    std::fwrite(framing.data() + recordsStart + payload.size(), 1, framing.size() - recordsStart - payload.size(),
                out);
    std::fclose(out);

    DocumentFixture f;
    const std::int64_t before = PeakMemory();
    EXPECT_TRUE(f.document->LoadGemFile(path));
    EXPECT_LT(PeakMemory() - before, kMemoryAllowance);
    EXPECT_TRUE(f.messages.shown.empty());
    EXPECT_EQ(f.document->GetCutModel()->GetTypeId(), 268);
    if (id == kGemRecMovie) {
      ASSERT_TRUE(f.document->GetMovie());
      EXPECT_EQ(f.document->GetMovie()->GetFrameCount(), 2u);
    }
  }
}

}  // namespace

}  // namespace gem
