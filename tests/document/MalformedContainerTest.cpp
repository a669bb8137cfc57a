/*
 * Feeds hand-built container bytes to a document and checks whether they open, which cut and
 * messages result, and that a refused file leaves the document as it was. One container of ten
 * records is the base: tests change its fields, cut it short, or put single records into a small
 * container instead. Three table functions supply files that fail, files that open, and bad
 * records inside a good file to parameterised tests; two plain tests try truncated sizes and wrong
 * record counts. The fixture starts with one estimator and a successful open adds a second, so
 * that number tells whether a load went through.
 */
#include "cuts/AppraiserData.h"
#include "optics/LightingPresets.h"
#include "platform/strings/LightingPresetIds.h"
#include "tests/document/DocumentTestSupport.h"
#include "tests/support/ParameterBlockWriter.h"
#include "tests/support/UserCutBlockWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace gem {

using namespace doc_test;

namespace {

Bytes BrilliantRecord() {
  std::unique_ptr<DIAMOND> brilliant = TestRegistry().MakeCutByTypeId(268);
  return gemfile::CutModelVersionedRecord(*brilliant);
}

// The callback writes the payload in plain form, and scrambling comes once, over the finished
// bytes. Counts can thus be wrong on purpose while the outer encoding stays right, so the reader
// gets as far as the bad value.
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
  // Tests below rely on this order. Numbered from 0, the observer is 3, the polyhedron 7, the
  // inclusions 8 and the versioned cut 9. The polyhedron must come before the brilliant: both give
  // a cut and the later one wins, so a file that ends between them still opens, as a user cut.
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

// GoogleTest calls this to describe a parameter. Without it a failing case would be printed as a
// dump of the struct's bytes and not by its name.
void PrintTo(const FailingFile& c, std::ostream* os) { *os << c.name; }

// Each call starts from a new full container, so a change cannot carry over into another case. The
// callback runs before Write, which lets it override a stored count, size, offset or the magic
// while the payloads stay right.
Bytes Changed(const std::function<void(gemfile::GemContainerWriter&)>& change) {
  gemfile::GemContainerWriter w = WholeFile();
  change(w);
  return w.Write();
}

// Builds the 16 bytes in front of the directory: 8 of magic, the record count and a zero word. The
// count is only announced; the caller appends entries or leaves them out.
Bytes Header(std::uint32_t count, std::string_view magic = "TITLE 02") {
  Bytes b = gemfile::TextBytes(magic);
  gemfile::AppendU32(b, count);
  gemfile::AppendU32(b, 0);
  return b;
}

constexpr int kUserCutType = 416;
constexpr int kFixedCutType = 422;

// The registry's prototype of a cut type as a cut record: for the user cut
// and the fixed cut, a stone of no facets.
Bytes EmptyStone(int typeId, bool versioned) {
  std::unique_ptr<DIAMOND> cut = TestRegistry().MakeCutByTypeId(typeId);
  return versioned ? gemfile::CutModelVersionedRecord(*cut) : gemfile::CutModelRecord(*cut);
}

// A user cut of the 2 x 2 x 1 box model, used as it is, in layout "CUT5"
// as another writer may store it: with lists of zone codes, names and
// offsets that are not one per facet.
Bytes BoxUserCut(const std::function<void(ucw::UserCutFields&)>& change) {
  ucw::UserCutFields box;
  // The arguments are half extents: 1, 1 and 0.5 give 8 vertices, 6 facets and a volume of 2 x 2 x
  // 1 = 4, the numbers in kBoxStone. The callback runs after all fields are set, so it can spoil
  // or drop them.
  ucw::SetBoxModel(&box, 1, 1, 0.5);
  box.values[0] = 2.0;  // the model's scale: its width
  box.diameter = 2.0;
  change(box);
  return Container({{kGemRecCutModel, gemfile::CutModelRecord(kUserCutType, ucw::Cut5(box))}});
}

std::vector<FailingFile> FailingFileTable() {
  const Bytes whole = WholeFile().Write();
  const Bytes onlyCut = Container({{kGemRecCutModelVersioned, BrilliantRecord()}});
  // The header and one 16-byte entry: the directory is whole, but its record has no bytes left.
  // This counts as a file without a cut and gives a message, whereas a file that ends inside its
  // directory is refused silently.
  const Bytes onlyCutBeforeItsRecord(onlyCut.begin(), onlyCut.begin() + 16 + 16);
  Bytes oneEntryOfTwo = Header(2);
  // With one entry the file has 32 bytes, while a directory of two needs 16 + 2 x 16 = 48.
  for (std::uint32_t v : {48u, 1u, std::uint32_t{kGemRecCutModelVersioned}, 10u})
    gemfile::AppendU32(oneEntryOfTwo, v);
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
      {"no cut model", Container({{kGemRecObserver, gemfile::ObserverRecordBytes({1, 1, 1})}}),
       kUnsupportedFormatText},
      {"a cut type the registry does not know",
       Container({{kGemRecCutModel,
                   [] {
                     // The registry has no cut of type 999. This ends the load in silence, even
                     // though the good cube that follows would by itself open as a user cut.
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
      {"a cut whose stored form stops early",
       Container({{kGemRecCutModelVersioned,
                   [] {
                     Bytes b = BrilliantRecord();
                     b.resize(b.size() / 2);
                     return b;
                   }()}}),
       kUnsupportedFormatText},
      {"the file cut before its only cut record", onlyCutBeforeItsRecord, kUnsupportedFormatText},
      {"a user cut of no points and no facets", Container({{kGemRecCutModel, EmptyStone(kUserCutType, false)}}),
       kUnsupportedFormatText},
      {"a fixed cut, which has no facets", Container({{kGemRecCutModel, EmptyStone(kFixedCutType, false)}}),
       kUnsupportedFormatText},
      {"a versioned user cut of no facets",
       Container({{kGemRecCutModelVersioned, EmptyStone(kUserCutType, true)}}), kUnsupportedFormatText},
      {"a versioned fixed cut", Container({{kGemRecCutModelVersioned, EmptyStone(kFixedCutType, true)}}),
       kUnsupportedFormatText},
      {"a class-id cut with a name beyond its record",
       Container({{kGemRecClassIdCut,
                   [] {
                     // 16 bytes of class id, one word, then a name length with no name behind it.
                     // The record ends at 24 bytes; in 32 bits 24 + 0xFFFFFFF0 wraps to 8, so a
                     // bounds check on that sum would let it through.
                     Bytes b(16, 0x11);
                     gemfile::AppendU32(b, 0);
                     gemfile::AppendU32(b, 0xFFFFFFF0u);
                     return b;
                   }()}}),
       kUnsupportedFormatText},
      {"a polyhedron without vertices and faces", Container({{kGemRecPolyhedron, Polyhedron([](Bytes& b) {
                                                                gemfile::AppendI32(b, 0), gemfile::AppendI32(b, 0);
                                                              })}}),
       kUnsupportedFormatText},
      {"a polyhedron of faces without vertices", Container({{kGemRecPolyhedron, Polyhedron([](Bytes& b) {
                                                               gemfile::AppendI32(b, 0), gemfile::AppendI32(b, 3);
                                                             })}}),
       kUnsupportedFormatText},
      {"a negative vertex count",
       Container({{kGemRecPolyhedron, Polyhedron([](Bytes& b) { gemfile::AppendI32(b, -8); })}}),
       kUnsupportedFormatText},
      {"a huge vertex count",
       Container({{kGemRecPolyhedron, Polyhedron([](Bytes& b) { gemfile::AppendI32(b, 0x7FFFFFFF); })}}),
       kUnsupportedFormatText},
      {"more vertices than a facet model holds", Container({{kGemRecPolyhedron, Polyhedron([](Bytes& b) {
                                                               // All 70000 x 3 doubles are really there, 1,680,000
                                                               // bytes, so the case turns on the size of the model
                                                               // and not on a count that outruns its record.
                                                               gemfile::AppendI32(b, 70000);
                                                               for (int i = 0; i < 70000 * 3; ++i)
                                                                 gemfile::AppendF64(b, 0.0);
                                                             })}}),
       kUnsupportedFormatText},
      {"a huge facet count", Container({{kGemRecPolyhedron, Polyhedron([](Bytes& b) {
                                           // Keeps the cube's payload up to the end of its
                                           // vertices: a 4-byte count and 8 vertices of three
                                           // doubles, 4 + 8 x 24 = 196 bytes. The real facet count
                                           // is dropped and 0x7FFFFFFF takes its place, so reading
                                           // fails only at the facets.
                                           gemfile::Bytes vertices =
                                               gemfile::PolyhedronPayload(gemfile::UnitCube());
                                           vertices.resize(4 + 8 * 24);
                                           gemfile::AppendBytes(b, vertices);
                                           gemfile::AppendI32(b, 0x7FFFFFFF);
                                         })}}),
       kUnsupportedFormatText},
      {"a facet of no corners",
       Container({{kGemRecPolyhedron,
                   [] {
                     gemfile::StoredPolyhedron p = gemfile::UnitCube();
                     p.facets[2].clear();
                     return gemfile::PolyhedronRecord(p);
                   }()}}),
       kUnsupportedFormatText},
      {"a corner past the vertices",
       Container({{kGemRecPolyhedron,
                   [] {
                     gemfile::StoredPolyhedron p = gemfile::UnitCube();
                     // The cube's vertices are numbered 0 to 7, so 8 is the first number out of
                     // range and catches a check that is off by one.
                     p.facets[1][2] = 8;
                     return gemfile::PolyhedronRecord(p);
                   }()}}),
       kUnsupportedFormatText},
      {"a vertex that is not a number",
       Container({{kGemRecPolyhedron,
                   [] {
                     gemfile::StoredPolyhedron p = gemfile::UnitCube();
                     p.vertices[3][1] = std::nan("");
                     return gemfile::PolyhedronRecord(p);
                   }()}}),
       kUnsupportedFormatText},
      {"a polyhedron with a hole",
       Container({{kGemRecPolyhedron,
                   [] {
                     gemfile::StoredPolyhedron p = gemfile::UnitCube();
                     p.facets.pop_back();
                     return gemfile::PolyhedronRecord(p);
                   }()}}),
       kUnsupportedFormatText},
      {"a polyhedron with a hole, its facets turned inward",
       Container({{kGemRecPolyhedron,
                   [] {
                     // Inward facets by themselves are accepted, as the opening table shows. Here
                     // the hole must be noticed too: turning the facets round must not make an
                     // open surface pass for a closed one.
                     gemfile::StoredPolyhedron p = gemfile::WithFacetsTurned(gemfile::UnitCube());
                     p.facets.pop_back();
                     return gemfile::PolyhedronRecord(p);
                   }()}}),
       kUnsupportedFormatText},
      {"a user cut of an open model stored inward", BoxUserCut([](ucw::UserCutFields& f) {
         // The loops are turned while all six are present and the last is removed afterwards,
         // which leaves five inward loops.
         ucw::TurnLoops(&f);
         f.loops.pop_back();
       }),
       kUnsupportedFormatText},
      {"a polyhedron cut short",
       Container({{kGemRecPolyhedron,
                   [] {
                     Bytes b = gemfile::PolyhedronRecord(gemfile::UnitCube());
                     b.resize(b.size() - 4);
                     return b;
                   }()}}),
       kUnsupportedFormatText},
  };
}

class FailingFiles : public ::testing::TestWithParam<FailingFile> {};

// A refused file must leave no trace: no redraw, no renderer update, no second estimator. The view
// is made active and the state taken before Open, so the setup itself cannot show up as a change.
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

// The table function runs while GoogleTest registers the tests, outside any test body, so a failed
// assertion in a table builder would belong to no test.
INSTANTIATE_TEST_SUITE_P(Malformed, FailingFiles, ::testing::ValuesIn(FailingFileTable()));

// A file cut anywhere: what it holds whole is read. Cut inside the header
// or directory it is no container; cut before its stored polyhedron is
// whole it has no cut (62000, after the message of a record it cut into);
// after that it opens, with the polyhedron as a user cut until the
// brilliant's own block is whole.
TEST(TruncatedFiles, OpenWithWhatTheyHoldWhole) {
  const gemfile::GemContainerWriter writer = WholeFile();
  const Bytes whole = writer.Write();
  // Record offsets mark the stages. Record 0 starts where the directory ends, at 16 + 10 x 16 =
  // 176, and record 8 starts where the polyhedron ends.
  const std::size_t directoryEnd = writer.OffsetOf(0);
  const std::size_t polyhedronEnd = writer.OffsetOf(8);
  const std::size_t cutStart = writer.OffsetOf(9);
  std::unique_ptr<DIAMOND> brilliant = TestRegistry().MakeCutByTypeId(268);
  // The stored form up to the brilliant's own block: all but the nested
  // common part (its header and the "APD1" part of no records).
  const std::size_t cutBlockEnd = whole.size() - 16;
  DocumentFixture f;
  // Opening the whole file first gives the document contents of its own, so a refused prefix in
  // the loop has something it could damage.
  ASSERT_GT(f.Open(whole), 0);
  for (std::size_t size = 0; size < whole.size(); ++size) {
    SCOPED_TRACE(size);
    f.messages.Clear();
    // Taken anew in each round, since one document serves the whole loop and a prefix that opens
    // replaces its contents.
    const DocumentState before = StateOf(*f.document);
    const int count = f.Open(Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size)));
    if (size < directoryEnd) {
      EXPECT_EQ(count, 0);
      EXPECT_TRUE(f.messages.Ids().empty());
    } else if (size < polyhedronEnd) {
      EXPECT_EQ(count, 0);
      ASSERT_FALSE(f.messages.Ids().empty());
      EXPECT_EQ(f.messages.Ids().back(), kUnsupportedFormatText);
    } else {
      EXPECT_GT(count, 0);
      EXPECT_TRUE(f.messages.Ids().empty());
      // Until the brilliant's block is whole, its record yields nothing and the cut from the
      // polyhedron stays. From cutBlockEnd on, up to 16 bytes of tail may be missing and type 268
      // wins.
      const int expectedType = size >= cutBlockEnd ? 268 : kUserCutType;
      ASSERT_TRUE(f.document->GetCutModel());
      EXPECT_EQ(f.document->GetCutModel()->GetTypeId(), expectedType);
      // With the loop's own increment this moves on by 8. The cap keeps the jump from passing the
      // border: from cutBlockEnd - 3 it goes to cutBlockEnd - 1, and the next round tests
      // cutBlockEnd itself.
      if (size > cutStart && size < cutBlockEnd)
        size = std::min(cutBlockEnd - 1, size + 7);  // the same until then
    }
    if (count == 0) {
      EXPECT_TRUE(StateOf(*f.document) == before);
    }
    if (HasFailure()) break;
  }
}

// Directory and size cases that open: the records are read one after the
// other, each by its stored size; offsets are not used, and a record that
// runs past the end of the file has the bytes that are there.
struct StoneShape {
  int vertices = 0;  // 0: not checked
  int facets = 0;
  double volume = 0.0;
};

// A row that leaves out appraisals still demands a cut with none, while a row that leaves out the
// stone has its vertices, facets and volume unchecked.
struct OpeningFile {
  const char* name;
  Bytes file;
  int cutType;
  int appraisals = 0;  // the records of the cut's "APD1" part that were whole
  StoneShape stone = {};
};

void PrintTo(const OpeningFile& c, std::ostream* os) { *os << c.name; }

constexpr StoneShape kBoxStone{8, 6, 4.0};
constexpr StoneShape kUnitCube{8, 6, 1.0};

// A brilliant with two appraisal records (of two keys: every value is the
// key), in its versioned form; cut inside its second record, the record
// holds only the first.
Bytes BrilliantWithAppraisals(bool cutInTheSecond) {
  std::unique_ptr<DIAMOND> brilliant = TestRegistry().MakeCutByTypeId(268);
  for (std::int32_t key : {1, 2}) {
    const std::int32_t values[5] = {key, key, key, key, key};
    brilliant->AddAppraiserData(new CCF_DATA(values));
  }
  Bytes b = gemfile::CutModelVersionedRecord(*brilliant);
  // 8 bytes in front of five 4-byte values make 28. Taking 14 off the end lands in the middle of
  // the second record and leaves the first whole.
  constexpr std::size_t kRecordBytes = 8 + 5 * 4;
  if (cutInTheSecond) b.resize(b.size() - kRecordBytes / 2);
  return b;
}

std::vector<OpeningFile> OpeningFileTable() {
  const gemfile::GemContainerWriter writer = WholeFile();
  const Bytes whole = writer.Write();
  // Gives one wrong offset to the whole directory while sizes and payloads stay right. A reader
  // that went by offsets would look for all ten records in the same place.
  const auto everyOffset = [](std::uint32_t offset) {
    return Changed([offset](auto& w) {
      for (auto& r : w.Records()) r.offset = offset;
    });
  };
  std::unique_ptr<DIAMOND> brilliant = TestRegistry().MakeCutByTypeId(268);
  Bytes withoutCommonPart = gemfile::CutModelRecord(*brilliant);
  // 8 bytes here but 16 below: the versioned form nests the common part under a header of its own,
  // which has to go as well.
  withoutCommonPart.resize(withoutCommonPart.size() - 8);  // the "APD1" part of no records
  Bytes versionedWithoutCommonPart = BrilliantRecord();
  versionedWithoutCommonPart.resize(versionedWithoutCommonPart.size() - 16);
  return {
      {"the true file", whole, 268},
      {"offsets of zero", everyOffset(0), 268},
      {"offsets past the end of the file", everyOffset(0xFFFFFFF0u), 268},
      {"offsets that overlap", Changed([](auto& w) { w.Records()[3].offset = w.OffsetOf(2) + 4; }), 268},
      {"a gap between the offsets", Changed([](auto& w) { w.Records()[3].offset = w.OffsetOf(3) + 1; }), 268},
      {"the last record running past the end", Changed([](auto& w) { w.Last().size = 0xFFFFFFF0u; }), 268},
      {"the last record one byte longer than the file",
       Changed([](auto& w) { w.Last().size = static_cast<std::uint32_t>(w.Last().payload.size() + 1); }), 268},
      {"the file cut in the cut's common part", Bytes(whole.begin(), whole.end() - 1), 268},
      {"the file cut before its last record", Bytes(whole.begin(), whole.begin() + writer.OffsetOf(9)),
       kUserCutType},
      {"a cut record without its common part", Container({{kGemRecCutModel, withoutCommonPart}}), 268},
      {"a versioned cut record without its common part",
       Container({{kGemRecCutModelVersioned, versionedWithoutCommonPart}}), 268},
      {"a cut with both appraisal records",
       Container({{kGemRecCutModelVersioned, BrilliantWithAppraisals(false)}}), 268, 2},
      {"an appraisal part cut short", Container({{kGemRecCutModelVersioned, BrilliantWithAppraisals(true)}}), 268,
       1},
      {"a user cut with no names, zone codes or offsets", BoxUserCut([](auto&) {}), kUserCutType, 0, kBoxStone},
      {"a user cut with a name for one facet of six", BoxUserCut([](ucw::UserCutFields& f) {
         f.names = {"table"};
         f.zoneCodes.assign(6, 0);
       }),
       kUserCutType, 0, kBoxStone},
      {"a polyhedron with every facet inward",
       Container({{kGemRecPolyhedron, gemfile::PolyhedronRecord(gemfile::WithFacetsTurned(gemfile::UnitCube()))}}),
       kUserCutType, 0, kUnitCube},
      {"a polyhedron with two facets inward",
       Container({{kGemRecPolyhedron,
                   gemfile::PolyhedronRecord(gemfile::WithFacetsTurned(gemfile::UnitCube(), {1, 4}))}}),
       kUserCutType, 0, kUnitCube},
      {"a polyhedron of one facet outward",
       Container({{kGemRecPolyhedron,
                   gemfile::PolyhedronRecord(gemfile::WithFacetsTurned(gemfile::UnitCube(), {1, 2, 3, 4, 5}))}}),
       kUserCutType, 0, kUnitCube},
      {"a user cut whose model loops run inward", BoxUserCut([](ucw::UserCutFields& f) { ucw::TurnLoops(&f); }),
       kUserCutType, 0, kBoxStone},
      {"a user cut whose model loops run each way", BoxUserCut([](ucw::UserCutFields& f) {
         // Three of six loops turned leaves no majority, so counting directions cannot tell
         // outward from inward. The stone must still come out with its volume of 4.
         ucw::TurnLoops(&f, {0, 2, 5});
       }),
       kUserCutType, 0, kBoxStone},
      {"a user cut with offsets for two facets of six", BoxUserCut([](ucw::UserCutFields& f) {
         f.names.assign(6, "");
         f.distance.assign(2, 0.0);
         f.inclination.assign(2, 0.0);
         f.azimuth.assign(2, 0.0);
       }),
       kUserCutType, 0, kBoxStone},
  };
}

class OpeningFiles : public ::testing::TestWithParam<OpeningFile> {};

TEST_P(OpeningFiles, OpenWithTheStoredCut) {
  const OpeningFile& c = GetParam();
  DocumentFixture f;
  EXPECT_GT(f.Open(c.file), 0);
  EXPECT_TRUE(f.messages.Ids().empty());
  const DIAMOND* cut = f.document->GetCutModel();
  ASSERT_TRUE(cut);
  EXPECT_EQ(cut->GetTypeId(), c.cutType);
  EXPECT_EQ(cut->AppraiserDataCount(), c.appraisals);
  // The stone body must have been rebuilt from the new cut; the type check alone would not notice
  // a body still tied to the earlier one.
  EXPECT_EQ(f.document->GetStoneBody()->SourcePolyhedron(), cut);
  EXPECT_EQ(f.estimators.size(), 2u);
  if (c.stone.vertices > 0) {
    EXPECT_EQ(cut->vertexCount, c.stone.vertices);
    EXPECT_EQ(cut->facetCount, c.stone.facets);
    EXPECT_NEAR(cut->Volume(), c.stone.volume, 1e-9 * c.stone.volume);
  }
}

INSTANTIATE_TEST_SUITE_P(DirectoryAndSizes, OpeningFiles, ::testing::ValuesIn(OpeningFileTable()));

// A count that does not match the entries makes the records be read from
// other bytes: whatever that gives, the file opens whole or not at all.
TEST(MisframedFiles, OpenWholeOrLeaveTheDocumentAsItWas) {
  // The full file has 10 entries. With 9 the payloads seem to start at 16 + 9 x 16 = 160, so the
  // tenth entry is read as record data; with 11 they seem to start at 192, and the first 16
  // payload bytes are taken for an entry.
  for (std::uint32_t count : {8u, 9u, 11u, 12u}) {
    SCOPED_TRACE(count);
    DocumentFixture f;
    const DocumentState before = StateOf(*f.document);
    // Either result passes, but not a mixture: a return of 0 goes with the old state and one
    // estimator, any other with a second estimator and a new cut.
    if (f.Open(Changed([count](auto& w) { w.count = count; })) == 0) {
      EXPECT_TRUE(StateOf(*f.document) == before);
      EXPECT_EQ(f.estimators.size(), 1u);
    } else {
      EXPECT_EQ(f.estimators.size(), 2u);
      EXPECT_NE(f.document->GetCutModel(), before.cut);
    }
  }
}

// Here messages is the full list expected, so an empty one demands that the record is passed over
// in silence.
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
  // Edits a copy of the good text, so the cases do not affect each other. It is used only while
  // the table is being built, when the captured local still exists.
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
  // 65536 frames of 256 x 256 x 3 = 196608 bytes come to 0x300000000, which is 0 in 32 bits. Only
  // wider arithmetic shows that the 64 bytes present cannot hold them.
  hugeMovie.frameCount = 0x10000;
  hugeMovie.width = 256;
  hugeMovie.height = 256;
  hugeMovie.frames = Bytes(64, 0);
  Bytes longName(16, 0x22);
  gemfile::AppendU32(longName, 1);
  gemfile::AppendU32(longName, 0xFFFFFFF0u);
  Bytes brokenBlock = gemfile::ScrambledBytes({0x56, 0x32, 0x08, 0x00, 0xFF, 0xFF, 0xFF, 0x7F});
  return {
      {"a lighting text without its last line end",
       kGemRecLightingText,
       lightingWith([](std::string& t) { t.pop_back(); }),
       {}},
      {"a lighting text of version 5", kGemRecLightingText, lightingWith([](std::string& t) { t[9] = '5'; }), {}},
      {"a lighting text of another name",
       kGemRecLightingText,
       lightingWith([](std::string& t) { t[7] = 'X'; }),
       {}},
      {"a lighting text with too few lights",
       kGemRecLightingText,
       lightingWith([](std::string& t) { t.resize(t.find('\n', t.find('\n', t.find('\n') + 1) + 1)); }),
       {}},
      {"a lighting text whose first line is long",
       kGemRecLightingText,
       lightingWith([](std::string& t) { t.insert(10, "               "); }),
       {}},
      {"simulation options of version 2 in 32 bytes", kGemRecSimulation, simulation32, {}},
      {"simulation options of 120 bytes", kGemRecSimulation, simulation120, {}},
      {"a movie of another tag", kGemRecMovie, gemfile::MovieRecord(otherTag), {kMovieCorruptedText}},
      {"a movie of frames beyond the record",
       kGemRecMovie,
       gemfile::MovieRecord(hugeMovie),
       {kMovieCorruptedText}},
      {"a version record of two words", kGemRecVersionInfo, Bytes(8, 0), {}},
      {"a user-cut record shorter than its class id", kGemRecUserCutLibrary, Bytes(10, 0x33), {}},
      {"a class-id cut with a name beyond its record", kGemRecClassIdCut, longName, {}},
      {"HDR settings without the HDR library", kGemRecHdrSettings, gemfile::TextBytes("<OrvexData/>"), {}},
      {"a record of no known kind", 12345, Bytes(100, 0x44), {}},
      {"an inclusions record", kGemRecInclusions, Bytes(20, 0x55), {}},
      {"a parameter block of a huge section", kGemRecParameterBlock, brokenBlock, {}},
      {"a polyhedron with a huge count",
       kGemRecPolyhedron,
       Polyhedron([](Bytes& b) { gemfile::AppendI32(b, 0x7FFFFFFF); }),
       {}},
  };
}

class LoneBadRecords : public ::testing::TestWithParam<LoneBadRecord> {};

// The bad record comes first, with an observer and a good cut behind it. The reader has to step
// over it by its stored size; going on from where parsing stopped would read the observer from the
// wrong bytes.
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
  // Matters for the bad movies: a refused record must not leave a partly filled movie in the
  // document.
  EXPECT_EQ(f.document->GetMovie(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Malformed, LoneBadRecords, ::testing::ValuesIn(LoneBadRecordTable()));

}  // namespace

}  // namespace gem
