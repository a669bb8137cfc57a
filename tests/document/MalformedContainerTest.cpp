#include "optics/LightingPresets.h"
#include "platform/strings/LightingPresetIds.h"
#include "tests/document/DocumentTestSupport.h"
#include "tests/support/ParameterBlockWriter.h"

#include <gtest/gtest.h>

#include <functional>

namespace gem {

using namespace doc_test;

namespace {

Bytes BrilliantRecord() {
  std::unique_ptr<DIAMOND> brilliant(TestRegistry().CreateCutByTypeId(268));
  return gemfile::CutModelVersionedRecord(*brilliant);
}

Bytes Polyhedron(const std::function<void(Bytes&)>& write) {
  Bytes plain;
  write(plain);
  return gemfile::ScrambledBytes(plain);
}

// A file with a record of every kind the reader takes.
gemfile::GemContainerWriter WholeFile() {
  std::unique_ptr<TestLight> lighting = LoadLightingPresetObject(kDiscoLightingText);
  pbw::Bytes section;
  pbw::Doubles(section, 0x1, {4.2});
  for (int i = 0; i < 6; ++i) pbw::AppendU32(section, 0);
  gemfile::GemContainerWriter w;
  w.Add(kGemRecLightingText, gemfile::LightingTextRecord(*lighting))
      .Add(kGemRecCrystalText, gemfile::MaterialRecord(CIsotropicCrystal()))
      .Add(kGemRecSimulation, gemfile::SimulationRecordBytes(SimulationRecord()))
      .Add(kGemRecObserver, gemfile::ObserverRecordBytes({100, 5, 1234}))
      .Add(kGemRecMovie, gemfile::MovieRecord({}))
      .Add(kGemRecVersionInfo, gemfile::VersionRecord(55, 55, 55))
      .Add(kGemRecParameterBlock, gemfile::ScrambledBytes(pbw::Block({section})))
      .Add(kGemRecPolyhedron, gemfile::PolyhedronRecord(gemfile::UnitCube()))
      .Add(kGemRecInclusions, Bytes(20, 0))
      .Add(kGemRecCutModelVersioned, BrilliantRecord());
  return w;
}

struct FailingFile {
  const char* name;
  Bytes file;
  int message;  // 0: silent
};

void PrintTo(const FailingFile& c, std::ostream* os) { *os << c.name; }

Bytes Changed(const std::function<void(gemfile::GemContainerWriter&)>& change) {
  gemfile::GemContainerWriter w = WholeFile();
  change(w);
  return w.Write();
}

Bytes Header(std::uint32_t count, std::string_view magic = "TITLE 02") {
  Bytes b = gemfile::TextBytes(magic);
  gemfile::AppendU32(b, count);
  gemfile::AppendU32(b, 0);
  return b;
}

std::vector<FailingFile> FailingFileTable() {
  const Bytes whole = WholeFile().Write();
  Bytes oneEntryOfTwo = Header(2);
  for (std::uint32_t v : {48u, 1u, std::uint32_t{kGemRecCutModelVersioned}, 10u}) gemfile::AppendU32(oneEntryOfTwo, v);
  const Bytes cube = gemfile::PolyhedronRecord(gemfile::UnitCube());
  return {
      {"an empty file", {}, 0},
      {"seven bytes", gemfile::TextBytes("TITLE 0"), 0},
      {"another magic", Changed([](auto& w) { w.magic = "TITLE 01"; }), 0},
      {"only the magic", gemfile::TextBytes("TITLE 02"), 0},
      {"a directory of two with one entry", oneEntryOfTwo, 0},
      {"no records", Header(0), kUnsupportedFormatText},
      // 16 N wraps to 0 in 32 bits.
      {"a count whose directory wraps", Changed([](auto& w) { w.count = 0x10000000u; }), 0},
      {"the largest count", Changed([](auto& w) { w.count = 0xFFFFFFFFu; }), 0},
      {"the directory past the end", Bytes(whole.begin(), whole.begin() + 16 + 16 * 5), 0},
      {"a count larger than the entries", Changed([](auto& w) { w.count = 11; }), kUnsupportedFormatText},
      {"a count smaller than the entries", Changed([](auto& w) { w.count = 9; }), kUnsupportedFormatText},
      {"overlapping records",
       Changed([](auto& w) { w.Records()[3].offset = w.OffsetOf(2) + 4; }), kUnsupportedFormatText},
      {"a gap between records", Changed([](auto& w) { w.Records()[3].offset = w.OffsetOf(3) + 1; }),
       kUnsupportedFormatText},
      {"a size that is too small",
       Changed([](auto& w) { w.Records()[0].size = static_cast<std::uint32_t>(w.Records()[0].payload.size() - 3); }),
       kUnsupportedFormatText},
      {"a size that is too large",
       Changed([](auto& w) { w.Records()[4].size = static_cast<std::uint32_t>(w.Records()[4].payload.size() + 3); }),
       kUnsupportedFormatText},
      {"the last record past the end", Changed([](auto& w) { w.Last().size = 0xFFFFFFF0u; }), kUnsupportedFormatText},
      {"the last record cut short", Bytes(whole.begin(), whole.end() - 1), kUnsupportedFormatText},
      {"no cut model", Container({{kGemRecObserver, gemfile::ObserverRecordBytes({1, 1, 1})}}),
       kUnsupportedFormatText},
      {"a cut type the registry does not know",
       Container({{kGemRecCutModel, [] {
                     Bytes b;
                     gemfile::AppendU32(b, 999);
                     gemfile::AppendU32(b, 0);
                     return b;
                   }()},
                  {kGemRecPolyhedron, cube}}),
       0},
      {"a material rejected with nothing left of it",
       Container({{kGemRecCrystalText, gemfile::TextBytes("CRYST  1\r\nisotropic x\r\n")},
                  {kGemRecCutModelVersioned, BrilliantRecord()}}),
       kUnsupportedFormatText},
      {"a cut whose stored form stops early", Container({{kGemRecCutModelVersioned, [] {
                                                            Bytes b = BrilliantRecord();
                                                            b.resize(b.size() / 2);
                                                            return b;
                                                          }()}}),
       kUnsupportedFormatText},
      {"a class-id cut with a name beyond its record",
       Container({{kGemRecClassIdCut, [] {
                     Bytes b(16, 0x11);
                     gemfile::AppendU32(b, 0);
                     gemfile::AppendU32(b, 0xFFFFFFF0u);
                     return b;
                   }()}}),
       kUnsupportedFormatText},
      {"a polyhedron without vertices and faces",
       Container({{kGemRecPolyhedron, Polyhedron([](Bytes& b) { gemfile::AppendI32(b, 0), gemfile::AppendI32(b, 0); })}}),
       kUnsupportedFormatText},
      {"a polyhedron of faces without vertices",
       Container({{kGemRecPolyhedron, Polyhedron([](Bytes& b) { gemfile::AppendI32(b, 0), gemfile::AppendI32(b, 3); })}}),
       kUnsupportedFormatText},
      {"a negative vertex count",
       Container({{kGemRecPolyhedron, Polyhedron([](Bytes& b) { gemfile::AppendI32(b, -8); })}}), kUnsupportedFormatText},
      {"a huge vertex count",
       Container({{kGemRecPolyhedron, Polyhedron([](Bytes& b) { gemfile::AppendI32(b, 0x7FFFFFFF); })}}),
       kUnsupportedFormatText},
      {"more vertices than a facet model holds",
       Container({{kGemRecPolyhedron, Polyhedron([](Bytes& b) {
                     gemfile::AppendI32(b, 70000);
                     for (int i = 0; i < 70000 * 3; ++i) gemfile::AppendF64(b, 0.0);
                   })}}),
       kUnsupportedFormatText},
      {"a huge facet count", Container({{kGemRecPolyhedron, Polyhedron([](Bytes& b) {
                                           gemfile::Bytes vertices = gemfile::PolyhedronPayload(gemfile::UnitCube());
                                           vertices.resize(4 + 8 * 24);
                                           gemfile::AppendBytes(b, vertices);
                                           gemfile::AppendI32(b, 0x7FFFFFFF);
                                         })}}),
       kUnsupportedFormatText},
      {"a facet of no corners", Container({{kGemRecPolyhedron, [] {
                                              gemfile::StoredPolyhedron p = gemfile::UnitCube();
                                              p.facets[2].clear();
                                              return gemfile::PolyhedronRecord(p);
                                            }()}}),
       kUnsupportedFormatText},
      {"a corner past the vertices", Container({{kGemRecPolyhedron, [] {
                                                   gemfile::StoredPolyhedron p = gemfile::UnitCube();
                                                   p.facets[1][2] = 8;
                                                   return gemfile::PolyhedronRecord(p);
                                                 }()}}),
       kUnsupportedFormatText},
      {"a vertex that is not a number", Container({{kGemRecPolyhedron, [] {
                                                      gemfile::StoredPolyhedron p = gemfile::UnitCube();
                                                      p.vertices[3][1] = std::nan("");
                                                      return gemfile::PolyhedronRecord(p);
                                                    }()}}),
       kUnsupportedFormatText},
      {"a polyhedron with a hole", Container({{kGemRecPolyhedron, [] {
                                                 gemfile::StoredPolyhedron p = gemfile::UnitCube();
                                                 p.facets.pop_back();
                                                 return gemfile::PolyhedronRecord(p);
                                               }()}}),
       kUnsupportedFormatText},
      {"a polyhedron cut short", Container({{kGemRecPolyhedron, [] {
                                               Bytes b = gemfile::PolyhedronRecord(gemfile::UnitCube());
                                               b.resize(b.size() - 4);
                                               return b;
                                             }()}}),
       kUnsupportedFormatText},
  };
}

class FailingFiles : public ::testing::TestWithParam<FailingFile> {};

TEST_P(FailingFiles, GiveTheirMessageAndLeaveTheDocumentAsItWas) {
  const FailingFile& c = GetParam();
  DocumentFixture f;
  FakeView picture(DocumentViewKind::kPicture);
  f.document->SetActiveView(&picture);
  const DocumentState before = StateOf(*f.document);
  EXPECT_EQ(f.Open(c.file), 0);
  EXPECT_EQ(f.messages.Ids(), c.message ? std::vector<int>{c.message} : std::vector<int>{});
  EXPECT_TRUE(StateOf(*f.document) == before);
  EXPECT_TRUE(picture.invalidations.empty());
  EXPECT_EQ(f.estimators.size(), 1u);
  EXPECT_EQ(f.hdr.rendererUpdates, 0);
}

INSTANTIATE_TEST_SUITE_P(Malformed, FailingFiles, ::testing::ValuesIn(FailingFileTable()));

TEST(TruncatedFiles, EveryCutGivesNoDocumentAndTheRightMessage) {
  const Bytes whole = WholeFile().Write();
  const std::size_t directoryEnd = 16 + 16 * 10;
  DocumentFixture f;
  ASSERT_GT(f.Open(whole), 0);
  const DocumentState opened = StateOf(*f.document);
  for (std::size_t size = 0; size < whole.size(); ++size) {
    SCOPED_TRACE(size);
    f.messages.Clear();
    EXPECT_EQ(f.Open(Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size))), 0);
    // Cut inside the header or directory: not a container; after it: records missing.
    const std::vector<int> expected =
        size < directoryEnd ? std::vector<int>{} : std::vector<int>{kUnsupportedFormatText};
    EXPECT_EQ(f.messages.Ids(), expected);
    if (HasFailure()) break;
  }
  EXPECT_TRUE(StateOf(*f.document) == opened);
}

struct LoneBadRecord {
  const char* name;
  std::uint32_t id;
  Bytes payload;
  std::vector<int> messages;
};

void PrintTo(const LoneBadRecord& c, std::ostream* os) { *os << c.name; }

std::vector<LoneBadRecord> LoneBadRecordTable() {
  std::unique_ptr<TestLight> disco = LoadLightingPresetObject(kDiscoLightingText);
  const Bytes lighting = gemfile::LightingTextRecord(*disco);
  const auto lightingWith = [&](const std::function<void(std::string&)>& change) {
    std::string text(lighting.begin(), lighting.end());
    change(text);
    return gemfile::TextBytes(text);
  };
  SimulationRecord shortRecord;
  shortRecord.spectralMode = 4;
  Bytes simulation32 = gemfile::SimulationRecordBytes(shortRecord, '2');
  simulation32.resize(32);
  Bytes simulation120 = gemfile::SimulationRecordBytes(shortRecord, '2');
  simulation120.resize(120, 0);
  gemfile::MovieFields otherTag;
  otherTag.tag = "MOVE";
  gemfile::MovieFields hugeMovie;
  hugeMovie.frameCount = 0x10000;
  hugeMovie.width = 256;
  hugeMovie.height = 256;
  hugeMovie.frames = Bytes(64, 0);
  Bytes longName(16, 0x22);
  gemfile::AppendU32(longName, 1);
  gemfile::AppendU32(longName, 0xFFFFFFF0u);
  Bytes brokenBlock = gemfile::ScrambledBytes({0x56, 0x32, 0x08, 0x00, 0xFF, 0xFF, 0xFF, 0x7F});
  return {
      {"a lighting text without its last line end", kGemRecLightingText,
       lightingWith([](std::string& t) { t.pop_back(); }), {}},
      {"a lighting text of version 5", kGemRecLightingText,
       lightingWith([](std::string& t) { t[9] = '5'; }), {}},
      {"a lighting text of another name", kGemRecLightingText,
       lightingWith([](std::string& t) { t[7] = 'X'; }), {}},
      {"a lighting text with too few lights", kGemRecLightingText,
       lightingWith([](std::string& t) { t.resize(t.find('\n', t.find('\n', t.find('\n') + 1) + 1)); }), {}},
      {"a lighting text whose first line is long", kGemRecLightingText,
       lightingWith([](std::string& t) { t.insert(10, "               "); }), {}},
      {"simulation options of version 2 in 32 bytes", kGemRecSimulation, simulation32, {}},
      {"simulation options of 120 bytes", kGemRecSimulation, simulation120, {}},
      {"a movie of another tag", kGemRecMovie, gemfile::MovieRecord(otherTag), {kMovieCorruptedText}},
      {"a movie of frames beyond the record", kGemRecMovie, gemfile::MovieRecord(hugeMovie), {kMovieCorruptedText}},
      {"a version record of two words", kGemRecVersionInfo, Bytes(8, 0), {}},
      {"a user-cut record shorter than its class id", kGemRecUserCutLibrary, Bytes(10, 0x33), {}},
      {"a class-id cut with a name beyond its record", kGemRecClassIdCut, longName, {}},
      {"HDR settings without the HDR library", kGemRecHdrSettings, gemfile::TextBytes("<OrvexData/>"), {}},
      {"a record of no known kind", 12345, Bytes(100, 0x44), {}},
      {"an inclusions record", kGemRecInclusions, Bytes(20, 0x55), {}},
      {"a parameter block of a huge section", kGemRecParameterBlock, brokenBlock, {}},
      {"a polyhedron with a huge count", kGemRecPolyhedron,
       Polyhedron([](Bytes& b) { gemfile::AppendI32(b, 0x7FFFFFFF); }), {}},
  };
}

class LoneBadRecords : public ::testing::TestWithParam<LoneBadRecord> {};

TEST_P(LoneBadRecords, FailAloneAndTheNextRecordIsRead) {
  const LoneBadRecord& c = GetParam();
  DocumentFixture f;
  EXPECT_GT(f.Open(Container({{c.id, c.payload},
                              {kGemRecObserver, gemfile::ObserverRecordBytes({100, 5, 1234})},
                              {kGemRecCutModelVersioned, BrilliantRecord()}})),
            0);
  EXPECT_EQ(f.messages.Ids(), c.messages);
  EXPECT_EQ(f.document->GetEyes()->distance, 1234.0);  // the record after it
  ASSERT_TRUE(f.document->GetCutModel());
  EXPECT_EQ(f.document->GetCutModel()->GetTypeId(), 268);
  EXPECT_EQ(f.document->GetMovie(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Malformed, LoneBadRecords, ::testing::ValuesIn(LoneBadRecordTable()));

}  // namespace

}  // namespace gem
