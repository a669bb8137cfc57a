// Opening gem files by name, as the program does: what the user is told
// about a file that is no gem file at all, and files with records far
// larger than what is read of them.

#include "cuts/Flanders.h"
#include "cuts/Radiant.h"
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

// The one message of an open: its head, then each of the texts as a
// paragraph of its own.
std::string OneMessage(const std::string& head, std::initializer_list<std::string_view> texts) {
  std::string message = head;
  for (std::string_view text : texts) message.append("\n\n").append(text);
  return message;
}

std::string FormatText(int id) { return std::string(ResourceString(id)); }

struct RefusedFile {
  const char* name;
  Bytes file;
  const char* says;                 // what the message says after the file's name and "cannot be opened"
  std::vector<int> formatMessages;  // the format's own messages that follow
};

void PrintTo(const RefusedFile& c, std::ostream* os) { *os << c.name; }

std::vector<RefusedFile> RefusedFileTable() {
  Bytes unknownCut;
  gemfile::AppendU32(unknownCut, 999);
  gemfile::AppendU32(unknownCut, 0);
  Bytes absurdCount = Header(0xFFFFFFF0u);
  absurdCount.resize(absurdCount.size() + 64, 0);
  constexpr const char* kNotAGemFile = ": it is not a gem file.";
  constexpr const char* kCutShortInItsList = ": the file is cut short (it ends inside its list of records).";
  return {
      {"an empty file", {}, kNotAGemFile, {}},
      {"a text file", gemfile::TextBytes("Dear diary,\nthe stone was lovely.\n"), kNotAGemFile, {}},
      {"a picture renamed", JpegStart(), kNotAGemFile, {}},
      {"another magic",
       [] {
         Bytes b = Container({{kGemRecCutModelVersioned, BrilliantRecord()}});
         b[7] = '3';
         return b;
       }(),
       kNotAGemFile,
       {}},
      {"a file cut short in its header", gemfile::TextBytes("TITLE 02\x01"), kCutShortInItsList, {}},
      {"a file cut short in its directory",
       [] {
         Bytes b = Container({{kGemRecCutModelVersioned, BrilliantRecord()}});
         b.resize(16 + 9);
         return b;
       }(),
       kCutShortInItsList,
       {}},
      {"an absurd record count", absurdCount, kCutShortInItsList, {}},
      {"an unknown cut type",
       Container({{kGemRecCutModel, unknownCut}}),
       ": its cut (type 999) is unknown to this program.",
       {}},
      // Where the format has a message of its own, that one says why.
      {"no records", Header(0), ".", {kUnsupportedFormatText}},
      {"no cut",
       Container({{kGemRecObserver, gemfile::ObserverRecordBytes({1, 1, 1})}}),
       ".",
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
  std::string expected = std::string("\"stone.gem\" cannot be opened") + c.says;
  for (int id : c.formatMessages) expected = OneMessage(expected, {FormatText(id)});
  EXPECT_EQ(f.messages.shown[0].text, expected);
  EXPECT_EQ(f.messages.shown[0].icon, MessageIcon::kExclamation);
}

INSTANTIATE_TEST_SUITE_P(NotGemFiles, RefusedFiles, ::testing::ValuesIn(RefusedFileTable()));

TEST(GemFileOpening, AGoodFileSaysNothing) {
  TestFolder folder;
  DocumentFixture f;
  EXPECT_TRUE(f.document->LoadGemFile(
      folder.Write("good.gem", Container({{kGemRecCutModelVersioned, BrilliantRecord()}}))));
  EXPECT_TRUE(f.messages.shown.empty());
}

// A material, a movie and a brilliant, each record whole.
gemfile::GemContainerWriter MaterialMovieAndBrilliant() {
  gemfile::GemContainerWriter writer;
  writer.Add(kGemRecCrystalText, gemfile::MaterialRecord(CIsotropicCrystal()))
      .Add(kGemRecMovie, gemfile::MovieRecord({}))
      .Add(kGemRecCutModelVersioned, BrilliantRecord());
  return writer;
}

// A material text the reader rejects, with bytes of its record left after it.
Bytes RejectedMaterial() {
  return gemfile::TextBytes(std::string("CRYST  1\r\nisotropic\r\n") + std::string(40, ' '));
}

Bytes CorruptedMovie() {
  gemfile::MovieFields movie;
  movie.tag = "MOVE";
  return gemfile::MovieRecord(movie);
}

// The file cut inside its material record: the material is rejected, the
// movie and the cut after it are missing. That the file is cut short comes
// first, then each record's message once, however often it was given.
TEST(GemFileOpening, AFileCutShortInsideARecordSaysSoInOneMessage) {
  const gemfile::GemContainerWriter writer = MaterialMovieAndBrilliant();
  Bytes file = writer.Write();
  file.resize(writer.OffsetOf(0) + 20);
  TestFolder folder;
  DocumentFixture f;
  const DocumentState before = StateOf(*f.document);
  EXPECT_FALSE(f.document->LoadGemFile(folder.Write("stone.gem", file)));
  EXPECT_TRUE(StateOf(*f.document) == before);
  ASSERT_EQ(f.messages.shown.size(), 1u);
  EXPECT_EQ(f.messages.shown[0].text,
            OneMessage("\"stone.gem\" cannot be opened: the file is cut short (it is shorter than its list of "
                       "records says).",
                       {FormatText(kUnsupportedFormatText), FormatText(kMovieCorruptedText)}));
  // The movie's message is a stop.
  EXPECT_EQ(f.messages.shown[0].icon, MessageIcon::kStop);
}

TEST(GemFileOpening, TwoBadRecordsOfAFileThatCannotBeOpenedComeInOneMessage) {
  gemfile::MovieFields newerMovie;
  newerMovie.version = "0009";
  const Bytes file = Container({{kGemRecCrystalText, RejectedMaterial()},
                                {kGemRecMovie, gemfile::MovieRecord(newerMovie)},
                                {kGemRecObserver, gemfile::ObserverRecordBytes({1, 1, 1})}});
  TestFolder folder;
  DocumentFixture f;
  EXPECT_FALSE(f.document->LoadGemFile(folder.Write("stone.gem", file)));
  ASSERT_EQ(f.messages.shown.size(), 1u);
  // The material's 62000 and the reader's own for the missing cut show once.
  EXPECT_EQ(f.messages.shown[0].text,
            OneMessage("\"stone.gem\" cannot be opened.",
                       {FormatText(kUnsupportedFormatText), FormatText(kMovieVersionUnsupportedText)}));
  EXPECT_EQ(f.messages.shown[0].icon, MessageIcon::kStop);
}

TEST(GemFileOpening, AFileThatOpensPastABadRecordNamesItInOneMessage) {
  TestFolder folder;
  DocumentFixture f;
  EXPECT_TRUE(f.document->LoadGemFile(folder.Write(
      "stone.gem", Container({{kGemRecMovie, CorruptedMovie()}, {kGemRecCutModelVersioned, BrilliantRecord()}}))));
  ASSERT_TRUE(f.document->GetCutModel());
  EXPECT_EQ(f.document->GetCutModel()->GetTypeId(), 268);
  EXPECT_FALSE(f.document->GetMovie());
  ASSERT_EQ(f.messages.shown.size(), 1u);
  EXPECT_EQ(f.messages.shown[0].text, OneMessage("\"stone.gem\" was opened.", {FormatText(kMovieCorruptedText)}));
  EXPECT_EQ(f.messages.shown[0].icon, MessageIcon::kStop);
}

// Cut inside its brilliant, the file opens with its stored polyhedron.
TEST(GemFileOpening, AFileThatOpensCutShortSaysSo) {
  gemfile::GemContainerWriter writer;
  writer.Add(kGemRecPolyhedron, gemfile::PolyhedronRecord(gemfile::UnitCube()))
      .Add(kGemRecCutModelVersioned, BrilliantRecord());
  Bytes file = writer.Write();
  file.resize(writer.OffsetOf(1) + 30);
  TestFolder folder;
  DocumentFixture f;
  EXPECT_TRUE(f.document->LoadGemFile(folder.Write("stone.gem", file)));
  ASSERT_TRUE(f.document->GetCutModel());
  EXPECT_EQ(f.document->GetCutModel()->GetTypeId(), 416);
  ASSERT_EQ(f.messages.shown.size(), 1u);
  EXPECT_EQ(f.messages.shown[0].text,
            "\"stone.gem\" was opened, but the file is cut short (it is shorter than its list of records says).");
  EXPECT_EQ(f.messages.shown[0].icon, MessageIcon::kExclamation);
}

constexpr double kDegree = 0.017453292519943295;
constexpr const char* kProportionsText = "The stone's proportions stored in this file cannot be built.";

// Stored blocks that another writer may make and that the cuts' own rules
// refuse because the stones would fold: a Flanders of girdle ratio 0.9,
// whose corner-edge peaks rise above the facets beside them, and a radiant
// of pavilion 40 degrees, kites 0.7 long and a step of 52 degrees, whose
// kite points stand above the side-middle triangles.
struct FoldedStone {
  const char* name;
  Bytes file;
};

void PrintTo(const FoldedStone& c, std::ostream* os) { *os << c.name; }

std::vector<FoldedStone> FoldedStoneTable() {
  FLANDERS::Block flanders = FLANDERS::kDefaultBlock;
  flanders.shape.q = 0.9;
  RADIANT::Block radiant = RADIANT::kDefaultBlock;
  radiant.P = 40 * kDegree;
  radiant.m = 0.7;
  radiant.Pw = 52 * kDegree;
  return {
      {"a Flanders of girdle ratio 0.9",
       Container({{kGemRecCutModel, gemfile::CutModelRecord(FLANDERS(flanders))}})},
      {"a radiant whose kites fold", Container({{kGemRecCutModel, gemfile::CutModelRecord(RADIANT(radiant))}})},
  };
}

class FoldedStones : public ::testing::TestWithParam<FoldedStone> {};

TEST_P(FoldedStones, SayThatTheirProportionsCannotBeBuilt) {
  DocumentFixture f;
  EXPECT_EQ(f.Open(GetParam().file), 0);
  ASSERT_EQ(f.messages.shown.size(), 1u);
  EXPECT_EQ(f.messages.shown[0].text, kProportionsText);
  EXPECT_EQ(f.messages.shown[0].icon, MessageIcon::kExclamation);

  f.messages.Clear();
  TestFolder folder;
  EXPECT_FALSE(f.document->LoadGemFile(folder.Write("stone.gem", GetParam().file)));
  ASSERT_EQ(f.messages.shown.size(), 1u);
  EXPECT_EQ(f.messages.shown[0].text, OneMessage("\"stone.gem\" cannot be opened.", {kProportionsText}));
}

INSTANTIATE_TEST_SUITE_P(StoredBlocks, FoldedStones, ::testing::ValuesIn(FoldedStoneTable()));

// A block of a layout the cut does not know may be a newer program's.
TEST(GemFileOpening, ABlockOfAnotherLayoutIsNotSupported) {
  Bytes storedForm = gemfile::TextBytes("CUT2");
  for (int i = 0; i < 19; ++i) gemfile::AppendF64(storedForm, 0.5);
  DocumentFixture f;
  EXPECT_EQ(f.Open(Container({{kGemRecCutModel, gemfile::CutModelRecord(RADIANT::kTypeId, storedForm)}})), 0);
  EXPECT_EQ(f.messages.Ids(), std::vector<int>{kUnsupportedFormatText});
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
