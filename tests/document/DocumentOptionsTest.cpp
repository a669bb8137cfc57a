/*
 * Checks how a document's options write and read three binary records: observer, monitor and
 * simulation. The write tests capture a record in memory, change the settings or take a fresh
 * document, then read the bytes back; the others craft or alter a record to probe versions, sizes
 * and bad numbers. A read reaches past the options into the document's scene, test light, eyes and
 * stone, so the expectations look there. The last test opens whole files to see which pair of
 * simulation settings a cut gets.
 */
#include "cuts/CutRegistry.h"
#include "tests/document/DocumentTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace gem {

using namespace doc_test;

namespace {

ArchiveReader ReaderOf(const Bytes& bytes) { return ArchiveReader::FromBytes(bytes); }

// Hands the callback a fresh writer and returns what it wrote, so a test can inspect the bytes or
// feed them to a reader. The callback must use the writer before it returns, because the writer is
// local.
Bytes Written(const std::function<void(ArchiveWriter*)>& write) {
  ArchiveWriter out;
  write(&out);
  return out.Bytes();
}

TEST(ObserverRecord, RoundTripKeepsTheObserverDistance) {
  DocumentFixture f;
  CGemDoc& doc = *f.document;
  CDocOpt& options = *doc.GetOptions();
  // The arguments are the disc diameter, the observer's distance and the viewing distance, as the
  // three numbers in the record show.
  options.SetViewDistance(150, 605, 600);
  const Bytes record =
      Written([&](ArchiveWriter* out) { EXPECT_EQ(options.SerializeObserverRecord(out, false), 32); });
  ASSERT_EQ(record.size(), 32u);
  // Diameter 150, the angle of the radius 75 seen from 605, distance 600.
  ArchiveReader fields = ReaderOf(record);
  // Skips the 8-byte tag; three 8-byte doubles follow, which gives the 32 bytes.
  fields.Skip(8);
  EXPECT_EQ(fields.ReadF64(), 150.0);
  EXPECT_NEAR(fields.ReadF64(), 7.0667297164010785, 1e-12);  // atan(75 / 605) in degrees
  EXPECT_EQ(fields.ReadF64(), 600.0);

  // Different values in all three places, so that the old ones can only come back from the record.
  options.SetViewDistance(40, 300, 900);
  ArchiveReader in = ReaderOf(record);
  EXPECT_EQ(options.SerializeObserverRecord(in), 1);
  // The record holds no observer distance. The read derives it from radius and angle, 75 /
  // tan(7.0667 degrees) = 605, hence the tolerance.
  EXPECT_NEAR(doc.GetTestLight()->ObserverDistance(), 605.0, 1e-9);
  EXPECT_NEAR(doc.GetTestLight()->GetObserverSize(), 75.0, 1e-12);
  EXPECT_EQ(options.ObserverValue(), 75.0);  // the radius after a read
  EXPECT_EQ(doc.GetEyes()->distance, 600.0);
}

TEST(ObserverRecord, ChangesTheViewingDistanceButNotTheEyeSeparation) {
  DocumentFixture f;
  CGemDoc& doc = *f.document;
  ASSERT_NEAR(doc.GetEyes()->GetSeparation(), 65.0, 1e-9);
  // Diameter 100 and angle 5 degrees put the observer at 50 / tan(5 degrees), about 571.5. The
  // viewing distance of 2500 goes to the eyes, whose separation must stay at 65.
  ArchiveReader in = ReaderOf(gemfile::ObserverRecordBytes({100.0, 5.0, 2500.0}));
  EXPECT_EQ(doc.GetOptions()->SerializeObserverRecord(in), 1);
  EXPECT_EQ(doc.GetEyes()->distance, 2500.0);
  EXPECT_NEAR(doc.GetEyes()->GetSeparation(), 65.0, 1e-9);
  EXPECT_NEAR(doc.GetTestLight()->ObserverDistance(), 50.0 / std::tan(5.0 * M_PI / 180.0), 1e-9);
}

TEST(ObserverRecord, WithoutADiscTheObserverStandsAt600) {
  DocumentFixture f;
  // With diameter 0 the radius is 0 and the angle gives no distance, so a fixed 600 is used. The
  // 800 here is the viewing distance; it differs from 600 so that the two cannot be confused.
  ArchiveReader in = ReaderOf(gemfile::ObserverRecordBytes({0.0, 7.0, 800.0}));
  EXPECT_EQ(f.document->GetOptions()->SerializeObserverRecord(in), 1);
  EXPECT_EQ(f.document->GetTestLight()->ObserverDistance(), 600.0);
}

// A refused record returns 0 and leaves light and eyes as they were, so the reader has to check
// all its fields before it applies the first one.
TEST(ObserverRecord, RecordsThatWouldBreakTheViewerAreRefused) {
  const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
  const struct {
    const char* name;
    Bytes record;
  } cases[] = {
      {"another tag",
       [] {
         // Spoils the first byte of the tag and leaves the numbers valid.
         Bytes b = gemfile::ObserverRecordBytes({150, 7, 600});
         b[0] = 'X';
         return b;
       }()},
      {"cut short",
       [] {
         Bytes b = gemfile::ObserverRecordBytes({150, 7, 600});
         // Two bytes short of 32: the tag and the first two numbers are whole, and only the last
         // number is cut.
         b.resize(30);
         return b;
       }()},
      {"angle 0 with a disc", gemfile::ObserverRecordBytes({150, 0, 600})},
      {"diameter not a number", gemfile::ObserverRecordBytes({nan, 7, 600})},
      {"infinite distance", gemfile::ObserverRecordBytes({150, 7, inf})},
      {"viewing distance 0", gemfile::ObserverRecordBytes({150, 7, 0})},
      {"negative viewing distance", gemfile::ObserverRecordBytes({150, 7, -600})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new document for each case, so that a value let through by one case cannot affect the
    // next.
    DocumentFixture f;
    const double distance = f.document->GetTestLight()->ObserverDistance();
    const double size = f.document->GetTestLight()->GetObserverSize();
    ArchiveReader in = ReaderOf(c.record);
    EXPECT_EQ(f.document->GetOptions()->SerializeObserverRecord(in), 0);
    EXPECT_EQ(f.document->GetTestLight()->ObserverDistance(), distance);
    EXPECT_EQ(f.document->GetTestLight()->GetObserverSize(), size);
    EXPECT_EQ(f.document->GetEyes()->distance, 600.0);
  }
}

TEST(MonitorRecord, GivesTheGammaToTheScene) {
  DocumentFixture f;
  CDocOpt& options = *f.document->GetOptions();
  // With no writer and the second argument true the call only reports the record's size; the
  // simulation record answers the same way.
  EXPECT_EQ(options.SerializeMonitorRecord(nullptr, true), 16);
  f.document->GetScene()->SetGamma(0.8);
  const Bytes record = Written([&](ArchiveWriter* out) { options.SerializeMonitorRecord(out, false); });
  EXPECT_EQ(record.size(), 16u);
  // Moves the gamma away from 0.8, so that the read has to bring it back.
  f.document->GetScene()->SetGamma(0.3);
  ArchiveReader in = ReaderOf(record);
  EXPECT_EQ(options.SerializeMonitorRecord(in), 1);
  EXPECT_EQ(f.document->GetScene()->GetGamma(), 0.8);

  Bytes other = record;
  // The last byte of the 8-byte tag is the version digit, and an unknown version is refused like a
  // foreign tag.
  other[7] = '1';  // "Monitor1"
  ArchiveReader wrong = ReaderOf(other);
  EXPECT_EQ(options.SerializeMonitorRecord(wrong), 0);
  EXPECT_EQ(f.document->GetScene()->GetGamma(), 0.8);
}

// A document whose settings all differ from the defaults.
void SetEverything(CGemDoc& doc) {
  // The round-trip test below repeats these numbers in its expectations, so change them in both
  // places. Both facet values lie well above the tiny size at which a read ignores them.
  Scene& scene = *doc.GetScene();
  *doc.GetOptions()->GetPerspective() = {{30.0, -3.0, 1.5, 4.0}};
  scene.SetPerspective(doc.GetOptions()->GetPerspective());
  scene.SetAdaptationKind(12);
  doc.GetStoneBody()->SetSideMask(true);
  doc.GetStoneBody()->SetOffSideValue(1.0);
  doc.GetStoneBody()->SetEdgeOnValue(0.5);
  scene.SetSpectralSampling(3);
  scene.SetNoDispersion(true);
}

TEST(SimulationRecord, RoundTripRestoresTheSceneAndTheStone) {
  DocumentFixture source;
  SetEverything(*source.document);
  CDocOpt& options = *source.document->GetOptions();
  EXPECT_EQ(options.SerializeSimulationRecord(nullptr, true), 100);
  const Bytes record = Written([&](ArchiveWriter* out) { options.SerializeSimulationRecord(out, false); });
  ASSERT_EQ(record.size(), 100u);
  EXPECT_EQ(std::string(record.begin(), record.begin() + 8), "Simulat2");

  // The second document starts from the defaults, so the settings found in it come from the
  // record.
  DocumentFixture target;
  ArchiveReader in = ReaderOf(record);
  EXPECT_EQ(target.document->GetOptions()->SerializeSimulationRecord(in, 100), 1);
  const Scene& scene = *target.document->GetScene();
  // The scene returns a null pointer when it has no perspective, so stop here before the next
  // lines dereference it.
  ASSERT_TRUE(scene.GetPerspective());
  EXPECT_EQ(scene.GetPerspective()->P[0], 30.0);
  EXPECT_EQ(scene.GetPerspective()->P[3], 4.0);
  EXPECT_EQ(scene.GetAdaptationKind(), 12);
  EXPECT_EQ(scene.GetSpectralMode(), 3);
  EXPECT_TRUE(scene.GetNoDispersion());
  const StoneBody& stone = *target.document->GetStoneBody();
  EXPECT_EQ(stone.GetSideMask(), 1);
  EXPECT_EQ(stone.GetOffSideValue(), 1.0);
  EXPECT_EQ(stone.GetEdgeOnValue(), 0.5);
}

TEST(SimulationRecord, VersionZeroOfThirtyTwoBytesSetsOnlyThePairs) {
  DocumentFixture f;
  // The 32 bytes are the 8-byte tag and three pairs of 4-byte integers. The adaptation kind and
  // spectral mode set here have no room in version 0, so the scene must still show 0 and 2.
  SimulationRecord r;
  r.pairs = {{{1, 11}, {2, 12}, {3, 13}}};
  r.adaptationKind = 12;
  r.spectralMode = 4;
  const Bytes record = gemfile::SimulationRecordBytes(r, '0');
  ASSERT_EQ(record.size(), 32u);
  ArchiveReader in = ReaderOf(record);
  EXPECT_EQ(f.document->GetOptions()->SerializeSimulationRecord(in, 32), 1);
  EXPECT_EQ(f.document->GetOptions()->CutSettings(), r.pairs);
  EXPECT_EQ(f.document->GetScene()->GetAdaptationKind(), 0);
  EXPECT_EQ(f.document->GetScene()->GetSpectralMode(), 2);
}

TEST(SimulationRecord, ALongerRecordIsReadToItsVersionAndSkippedToItsSize) {
  DocumentFixture f;
  SimulationRecord r;
  r.spectralMode = 4;
  Bytes record = gemfile::SimulationRecordBytes(r);
  // Filler up to 120 bytes. The read returns 0 because the size does not fit the version, yet the
  // fields are applied and the position ends at 120, where a next record would begin. A result of
  // 0 therefore does not mean that nothing changed.
  record.resize(120, 0xEE);
  ArchiveReader in = ReaderOf(record);
  EXPECT_EQ(f.document->GetOptions()->SerializeSimulationRecord(in, 120), 0);
  EXPECT_EQ(in.Position(), 120);
  EXPECT_EQ(f.document->GetScene()->GetSpectralMode(), 4);
}

TEST(SimulationRecord, AVersionBeyondItsSizeReadsOnlyWhatTheRecordHolds) {
  DocumentFixture f;
  SimulationRecord r;
  r.pairs = {{{4, 21}, {4, 22}, {4, 23}}};
  r.spectralMode = 4;
  Bytes record = gemfile::SimulationRecordBytes(r, '2');
  record.resize(32);       // a version 2 record stored in 32 bytes
  record.push_back(0x77);  // the next record's first byte
  ArchiveReader in = ReaderOf(record);
  // Bounds the reader to the record, leaving the 33rd byte outside. The tag and pairs fill the 32
  // bytes exactly, so the pairs arrive and the later fields keep their values.
  in.SetBound(32);
  EXPECT_EQ(f.document->GetOptions()->SerializeSimulationRecord(in, 32), 0);
  EXPECT_EQ(f.document->GetOptions()->CutSettings(), r.pairs);
  EXPECT_EQ(f.document->GetScene()->GetSpectralMode(), 2);  // not in the record
  in.ClearBound();
  EXPECT_EQ(in.ReadU8(), 0x77);  // never read into
}

TEST(SimulationRecord, SmallFacetValuesAreNotSet) {
  DocumentFixture f;
  SimulationRecord r;
  // The two values lie on either side of the cutoff: 5e-7 is ignored and 2e-6 is taken.
  r.offSideValue = 5e-7;
  r.edgeOnValue = 2e-6;
  // A nonzero start value makes the reset visible; without it, 0.0 afterwards could just mean that
  // the read left the value alone.
  f.document->GetStoneBody()->SetOffSideValue(0.25);
  ArchiveReader in = ReaderOf(gemfile::SimulationRecordBytes(r));
  EXPECT_EQ(f.document->GetOptions()->SerializeSimulationRecord(in, 100), 1);
  EXPECT_EQ(f.document->GetStoneBody()->GetOffSideValue(), 0.0);  // reset, then not set
  EXPECT_EQ(f.document->GetStoneBody()->GetEdgeOnValue(), 2e-6);
}

TEST(SimulationRecord, ANumberThatIsNotFiniteEndsTheRecordBeforeIt) {
  DocumentFixture f;
  SimulationRecord r;
  r.adaptationKind = 9;
  r.hasPerspective = true;
  // Only the first perspective number is bad. The adaptation kind comes earlier in the record and
  // stays applied, the perspective is dropped as a whole, and the spectral mode after it is not
  // reached.
  r.perspective = {{std::nan(""), -2.0, 1.0, 1.0}};
  r.spectralMode = 4;
  ArchiveReader in = ReaderOf(gemfile::SimulationRecordBytes(r));
  EXPECT_EQ(f.document->GetOptions()->SerializeSimulationRecord(in, 100), 0);
  EXPECT_EQ(f.document->GetScene()->GetAdaptationKind(), 9);  // read before
  EXPECT_EQ(f.document->GetScene()->GetPerspective(), nullptr);
  EXPECT_EQ(f.document->GetScene()->GetSpectralMode(), 2);
}

TEST(CutSettings, EachCutCategoryHasItsPair) {
  DocumentFixture f;
  CGemDoc& doc = *f.document;
  SimulationRecord r;
  // Three distinct pairs, so that the depth and segment count found in the scene tell which one
  // was chosen: type 268 takes the first, 416 the third and the other types listed the second.
  r.pairs = {{{1, 11}, {2, 12}, {3, 13}}};
  const Bytes simulation = gemfile::SimulationRecordBytes(r, '0');
  const struct {
    int typeId;
    std::pair<int, int> pair;
  } cases[] = {{268, {1, 11}}, {416, {3, 13}}, {417, {2, 12}}, {264, {2, 12}}, {423, {2, 12}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typeId);
    // A file of these options and a cut of the type (the user cut from a
    // stored polyhedron: its prototype has no facets).
    std::unique_ptr<DIAMOND> cut = TestRegistry().MakeCutByTypeId(c.typeId);
    ASSERT_TRUE(cut);
    // The record kind must suit the cut: a polyhedron for 416, otherwise the versioned or plain
    // cut record, as the cut itself reports.
    const std::pair<std::uint32_t, Bytes> cutRecord =
        c.typeId == 416
            ? std::pair{std::uint32_t{kGemRecPolyhedron}, gemfile::PolyhedronRecord(gemfile::UnitCube())}
        : cut->IsVersioned()
            ? std::pair{std::uint32_t{kGemRecCutModelVersioned}, gemfile::CutModelVersionedRecord(*cut)}
            : std::pair{std::uint32_t{kGemRecCutModel}, gemfile::CutModelRecord(*cut)};
    ASSERT_GT(f.Open(Container({{kGemRecSimulation, simulation}, cutRecord})), 0);
    ASSERT_EQ(doc.GetCutModel()->GetTypeId(), c.typeId);
    // Picks the pair for the cut now in the document, so it has to follow the opening. For type
    // 417 that is {2, 12}: facet image depth 2 and at most 12 ray segments.
    doc.GetOptions()->ApplyCutSettings();
    EXPECT_EQ(doc.GetScene()->GetFacetImageDepth(), c.pair.first);
    EXPECT_EQ(doc.GetScene()->GetMaxRaySegments(), c.pair.second);
  }
}

}  // namespace

}  // namespace gem
