/*
 * Writes gem containers record by record in memory, opens them, and checks both what is taken up
 * and what must stay untouched. Most tests go through DocumentFixture and judge by the count Open
 * returns, the messages recorded and StateOf: an opened file gives the number of records counted,
 * a refused one gives 0 and leaves the document as it was. FileParts supplies records that differ
 * from the document's defaults, and ExpectFileOpened looks for each of them afterwards. Since the
 * registry is shared, tests that define cuts compare its count before and after. The last tests
 * call ReadGemFile and ReadGemSettings directly and look at the staged changes.
 */
#include "cuts/ParameterVocabulary.h"
#include "cuts/StorageDiamondParameters.h"
#include "cuts/UserDiamond.h"
#include "document/GemFileContents.h"
#include "cuts/plugins/CutGenDiamond.h"
#include "document/OstravelStream.h"
#include "optics/LightingPresets.h"
#include "platform/strings/LightingPresetIds.h"
#include "tests/document/DocumentTestSupport.h"
#include "tests/support/ParameterBlockWriter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace gem {

using namespace doc_test;

namespace {

constexpr double kStoredDiameter = 7.3;

// The cut of a registry entry, made different from the prototype so that a
// file proves its stored form was read.
std::unique_ptr<DIAMOND> StoredCutOf(int index) {
  // Null means that the entry cannot be made into a cut here; the caller passes over such entries.
  std::unique_ptr<DIAMOND> cut(TestRegistry().CreateCut(index));
  if (!cut) return nullptr;
  // A user cut gets its shape from a polyhedron, so a unit cube is given to it, read through the
  // same function that reads polyhedron records from files.
  if (auto* user = dynamic_cast<USERDIAMOND*>(cut.get())) {
    const gemfile::Bytes payload = gemfile::PolyhedronPayload(gemfile::UnitCube());
    ArchiveReader in = ArchiveReader::FromBytes(payload);
    OstravelStream plain(&in);
    std::unique_ptr<POLYHEDRON> p = ReadPolyhedronRecord(plain);
    if (!p || !user->SetPolyhedron(p.get(), true)) return nullptr;
  }
  double diameter = kStoredDiameter;
  // The parameter is set before Recalculate, so that the record written from this cut and the
  // volume expected of it both come from the changed diameter.
  cut->SetParameter(kParamDiameter, &diameter);
  cut->Recalculate();
  return cut;
}

// The records of a whole file besides its cut: a lighting no preset has,
// natural diamond (index 2.422, not the 2.42 a document starts from), the
// options and a movie.
struct FileParts {
  std::unique_ptr<TestLight> lighting = LoadLightingPresetObject(kDiscoLightingText);
  CIsotropicCrystal material;
  SimulationRecord simulation;
  gemfile::MovieFields movie;

  FileParts() {
    // One changed intensity is enough to make the lighting differ from the preset it was loaded
    // from; the opened document is then expected to report preset 0.
    lighting->SetLightIntensity(2, 0.456);
    simulation.spectralMode = 3;
    simulation.pairs[0] = {2, 20};
    movie.frameCount = 3;
  }
  // Gives six records, hence the count of 6 the tests expect. The cut goes last, which lets a test
  // damage only the cut by shortening the finished file.
  Bytes File(std::uint32_t cutRecord, const Bytes& cutPayload) const {
    return Container({{kGemRecLightingText, gemfile::LightingTextRecord(*lighting)},
                      {kGemRecCrystalText, gemfile::MaterialRecord(material)},
                      {kGemRecSimulation, gemfile::SimulationRecordBytes(simulation)},
                      {kGemRecObserver, gemfile::ObserverRecordBytes({120.0, 6.5, 750.0})},
                      {kGemRecMovie, gemfile::MovieRecord(movie)},
                      {cutRecord, cutPayload}});
  }
};

// Expects a fixture that has opened exactly one file: the numbers of estimators, HDR values and
// renderer updates below are totals since the fixture was made. An ASSERT in here ends this
// helper, not the test that called it.
void ExpectFileOpened(DocumentFixture& f, const FileParts& parts, const DIAMOND& written) {
  CGemDoc& doc = *f.document;
  const DIAMOND* cut = doc.GetCutModel();
  ASSERT_TRUE(cut);
  EXPECT_EQ(cut->GetClassId(), written.GetClassId());
  EXPECT_EQ(cut->GetTypeId(), written.GetTypeId());
  EXPECT_STREQ(cut->GetVisibleName(), written.GetVisibleName());
  // The tolerance is relative to the volume, so that one bound suits cuts of very different sizes.
  EXPECT_NEAR(cut->Volume(), written.Volume(), 1e-9 * std::fabs(written.Volume()));
  EXPECT_EQ(cut->vertexCount, written.vertexCount);
  EXPECT_EQ(cut->facetCount, written.facetCount);
  // The same object, not an equal one: the stone body has to show the cut the document owns.
  EXPECT_EQ(doc.GetStoneBody()->SourcePolyhedron(), cut);

  // The file's lights; its header has the observer of the observer record.
  const auto lights = [](const TestLight& l) {
    const std::string text = FormatLightingText(l);
    // Drops the first two lines by cutting at the second line break: for "a\nb\nc" the breaks are
    // at 1 and 3, and what remains is "\nc". The header would differ even for the right lights.
    return text.substr(text.find('\n', text.find('\n') + 1));
  };
  EXPECT_EQ(lights(*doc.GetTestLight()), lights(*parts.lighting));
  EXPECT_EQ(doc.GetLightingPreset(), 0);
  // The bound of 1e-6 tells the file's 2.422 from the 2.42 the document had before.
  EXPECT_NEAR(doc.GetMaterial()->GetRefractiveIndex(kMeanWavelength, true), 2.422, 1e-6);
  EXPECT_EQ(doc.GetScene()->GetSpectralMode(), 3);
  EXPECT_EQ(doc.GetEyes()->distance, 750.0);
  // The observer record holds a size of 120 and an angle of 6.5 degrees. Half the size over the
  // tangent of the angle gives the distance: 60 / 0.11394, about 526.6.
  EXPECT_NEAR(doc.GetTestLight()->ObserverDistance(), 60.0 / std::tan(6.5 * M_PI / 180.0), 1e-9);
  ASSERT_TRUE(doc.GetMovie());
  EXPECT_EQ(doc.GetMovie()->GetFrameCount(), 3u);

  // The stone is placed upright and estimated anew.
  EXPECT_TRUE(doc.HasSettingsSnapshot());
  // The first estimator was made with the document and the second by the load, so a reused or a
  // doubly made estimator would show here.
  ASSERT_EQ(f.estimators.size(), 2u);
  EXPECT_EQ(f.Estimator(), f.estimators[1].get());
  EXPECT_EQ(f.estimators[1]->attached, 1);
  EXPECT_EQ(f.estimators[1]->starts, 1);
  EXPECT_EQ(f.estimators[1]->subject.stone, doc.GetStoneBody());
  EXPECT_TRUE(doc.IsEstimatePossible());
  EXPECT_EQ(f.hdr.lightingValues, std::vector<int>{-1});  // no HDR settings in the file
  EXPECT_EQ(f.hdr.rendererUpdates, 1);
}

TEST(GemFiles, EveryCutFamilyOpensWithItsCut) {
  const CutRegistry& registry = TestRegistry();
  int families = 0;
  for (int i = 0; i < registry.Count(); ++i) {
    std::unique_ptr<DIAMOND> cut = StoredCutOf(i);
    // A cut of no facets is no stone: such a file does not open.
    if (!cut || cut->facetCount == 0) continue;
    const CutEntry& entry = registry.Entry(i);
    SCOPED_TRACE(entry.listName);
    ++families;
    FileParts parts;
    // Cuts of the plug-in libraries share their type ids: only the class id
    // finds them.
    std::vector<std::pair<std::uint32_t, Bytes>> records;
    // A built-in cut is opened by its type-id record, in the versioned form if it has one, and a
    // versioned cut is opened once more by its class id below. Both ways have to lead to the same
    // cut.
    if (entry.kind == kBuiltInCutKind) {
      if (cut->IsVersioned())
        records.emplace_back(kGemRecCutModelVersioned, gemfile::CutModelVersionedRecord(*cut));
      else records.emplace_back(kGemRecCutModel, gemfile::CutModelRecord(*cut));
    }
    if (cut->IsVersioned()) records.emplace_back(kGemRecClassIdCut, gemfile::ClassIdCutRecord(*cut));
    for (const auto& [id, payload] : records) {
      SCOPED_TRACE(id);
      // A new fixture for each record, so the second form cannot pass on what the first one left
      // in the document.
      DocumentFixture f;
      EXPECT_EQ(f.Open(parts.File(id, payload)), 6);
      EXPECT_TRUE(f.messages.shown.empty());
      ExpectFileOpened(f, parts, *cut);
      // A CutGen cut keeps nothing of itself in files.
      if (!dynamic_cast<const CutGenCut*>(cut.get())) {
        EXPECT_DOUBLE_EQ(f.document->GetCutModel()->Diameter(), cut->Diameter());
      }
    }
  }
  // A lower bound and not an exact number, because another test may already have added a user cut
  // to the shared registry.
  EXPECT_GE(families, 17 + 4);  // the built-in cuts but the fixed one (no facets), the test plug-ins
}

TEST(GemFiles, AStoredPolyhedronBecomesAUserCutTurnedByItsPlacement) {
  DocumentFixture f;
  gemfile::StoredPolyhedron cube = gemfile::UnitCube();
  // The cube reaches from -0.5 to 0.5 on each axis, so the box spans -0.75 to 1.25 in x, -0.5 to
  // 0.5 in y and -1.5 to 1.5 in z: edges of 2, 1 and 3, shifted in x.
  for (auto& v : cube.vertices) v = {v[0] * 2.0 + 0.25, v[1], v[2] * 3.0};  // a box off the axis
  EXPECT_EQ(f.Open(Container({{kGemRecPolyhedron, gemfile::PolyhedronRecord(cube)}})), 1);
  const DIAMOND* cut = f.document->GetCutModel();
  ASSERT_TRUE(cut);
  // With no cut record in the file, the polyhedron itself has to become the stone, as a user cut.
  EXPECT_EQ(cut->GetTypeId(), USERDIAMOND::kTypeId);
  EXPECT_EQ(cut->facetCount, 6);
  EXPECT_EQ(cut->vertexCount, 8);
  // A mesh model is used as it is, scaled to the diameter: the box keeps
  // its proportions and its volume fills its bounds.
  Vector3d lo = cut->vertices[0], hi = cut->vertices[0];
  for (int i = 1; i < cut->vertexCount; ++i) {
    const Vector3d& v = cut->vertices[i];
    lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
    hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
  }
  const double ex = hi.x - lo.x, ey = hi.y - lo.y, ez = hi.z - lo.z;
  // Ratios are compared instead of lengths, because scaling to the diameter multiplies the three
  // edges by one factor that this test need not know.
  EXPECT_NEAR(ex / ey, 2.0, 1e-9);
  EXPECT_NEAR(ez / ey, 3.0, 1e-9);
  // A box fills its bounds, so volume and product of edges agree; a facet lost or bent while
  // reading would break this. The absolute value leaves out the sign that the facets' orientation
  // gives.
  EXPECT_NEAR(std::fabs(cut->Volume()), ex * ey * ez, 1e-9 * ex * ey * ez);
  EXPECT_TRUE(f.messages.shown.empty());
}

TEST(PolyhedronRecord, ReadsTheStoredFacetsAndBuildsTheirEdges) {
  const Bytes payload = gemfile::PolyhedronPayload(gemfile::UnitCube());
  ArchiveReader in = ArchiveReader::FromBytes(payload);
  OstravelStream plain(&in);
  std::unique_ptr<POLYHEDRON> p = ReadPolyhedronRecord(plain);
  ASSERT_TRUE(p);
  // Euler's formula for a closed surface without holes: V - E + F = 2.
  EXPECT_EQ(p->vertexCount, 8);
  EXPECT_EQ(p->facetCount, 6);
  // The record stores no edges, so the 12 are derived from the facet loops: 8 - 12 + 6 = 2. An
  // edge counted once for each facet it borders would give 24.
  EXPECT_EQ(p->edgeCount, 12);
  EXPECT_NEAR(p->Volume(), 1.0, 1e-12);
  for (int i = 0; i < p->facetCount; ++i) {
    // A square facet keeps five entries in its loop, the first corner repeated at the end.
    EXPECT_EQ(p->facets[i].loop[0], p->facets[i].loop[4]);  // closed
    // The cube is centred on the origin, so each face lies 0.5 away; the sign of the offset
    // depends on which way the normal points.
    EXPECT_NEAR(std::fabs(p->facets[i].plane.offset), 0.5, 1e-12);
  }
  // Empty and malformed polyhedra.
  const auto read = [](const Bytes& b) {
    ArchiveReader r = ArchiveReader::FromBytes(b);
    OstravelStream s(&r);
    return ReadPolyhedronRecord(s);
  };
  Bytes empty;
  // The two numbers are the vertex count and then the facet count. Zero of both is a valid, empty
  // polyhedron, so the reader returns an object and not null.
  gemfile::AppendI32(empty, 0);
  gemfile::AppendI32(empty, 0);
  std::unique_ptr<POLYHEDRON> none = read(empty);
  ASSERT_TRUE(none);
  EXPECT_EQ(none->vertexCount, 0);
  Bytes facetsWithoutVertices;
  gemfile::AppendI32(facetsWithoutVertices, 0);
  gemfile::AppendI32(facetsWithoutVertices, 3);
  // Facets that have no vertices to refer to are malformed, and the reader answers with null
  // instead of a partial polyhedron.
  EXPECT_FALSE(read(facetsWithoutVertices));
}

TEST(GemFiles, TheMeasuredParametersGoWithAUserCut) {
  DocumentFixture f;
  pbw::Bytes section;
  pbw::Doubles(section, 0x1, {4.2});       // key 1
  pbw::Doubles(section, 1u << 8, {15.5});  // the crown height, 391
  for (int i = 0; i < 5; ++i) pbw::AppendU32(section, 0);
  const Bytes block = pbw::Block({section});
  // The parameters come before the polyhedron, so at that point there is no user cut to take them;
  // they have to be kept until the polyhedron has become one.
  EXPECT_EQ(f.Open(Container({{kGemRecParameterBlock, gemfile::ScrambledBytes(block)},
                              {kGemRecPolyhedron, gemfile::PolyhedronRecord(gemfile::UnitCube())}})),
            2);
  auto* user = dynamic_cast<USERDIAMOND*>(f.document->GetCutModel());
  ASSERT_TRUE(user);
  const CStorageDiamondParameters stored = user->GetStoredParameters();
  double v = 0.0;
  EXPECT_TRUE(stored.GetDouble(391, v));
  EXPECT_EQ(v, 15.5);
  EXPECT_TRUE(stored.GetDouble(1, v));
  EXPECT_EQ(v, 4.2);
}

// A brilliant and a baguette, to tell the records apart.
struct TwoCuts {
  // Three different type ids, 268, 264 and 273, so the id of the opened cut alone tells which
  // record won.
  std::unique_ptr<DIAMOND> brilliant = TestRegistry().MakeCutByTypeId(268);
  std::unique_ptr<DIAMOND> baguette = TestRegistry().MakeCutByTypeId(264);
  std::unique_ptr<DIAMOND> prince3s = TestRegistry().MakeCutByTypeId(273);
};

TEST(GemFiles, TheClassIdCutBeatsTheVersionedOneWhichBeatsTheTypeIdOne) {
  TwoCuts cuts;
  // The kind of record decides before the order does: a class-id cut beats a versioned one
  // wherever it stands, and a plain polyhedron yields to any cut here. Between two records of the
  // same kind the later one wins, as the last case shows.
  const struct {
    const char* name;
    std::vector<std::pair<std::uint32_t, Bytes>> records;
    int typeId;
  } cases[] = {
      {"9995 then 9999",
       {{kGemRecCutModel, gemfile::CutModelRecord(*cuts.baguette)},
        {kGemRecCutModelVersioned, gemfile::CutModelVersionedRecord(*cuts.brilliant)}},
       268},
      {"9999 then 9995",
       {{kGemRecCutModelVersioned, gemfile::CutModelVersionedRecord(*cuts.brilliant)},
        {kGemRecCutModel, gemfile::CutModelRecord(*cuts.baguette)}},
       268},
      {"10002 then 9999",
       {{kGemRecClassIdCut, gemfile::ClassIdCutRecord(*cuts.prince3s)},
        {kGemRecCutModelVersioned, gemfile::CutModelVersionedRecord(*cuts.brilliant)}},
       273},
      {"polyhedron and a cut",
       {{kGemRecPolyhedron, gemfile::PolyhedronRecord(gemfile::UnitCube())},
        {kGemRecCutModel, gemfile::CutModelRecord(*cuts.baguette)}},
       264},
      {"a later 9995 replaces an earlier",
       {{kGemRecCutModel, gemfile::CutModelRecord(*cuts.baguette)},
        {kGemRecCutModel, gemfile::CutModelRecord(*cuts.brilliant)}},
       268},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DocumentFixture f;
    // The records are in a vector here, which Container cannot take, so the writer is filled by
    // hand.
    gemfile::GemContainerWriter writer;
    for (const auto& [id, payload] : c.records) writer.Add(id, payload);
    // Both records count, including the one whose cut is not used in the end.
    EXPECT_EQ(f.Open(writer.Write()), 2);
    ASSERT_TRUE(f.document->GetCutModel());
    EXPECT_EQ(f.document->GetCutModel()->GetTypeId(), c.typeId);
  }
}

TEST(GemFiles, AStoredFormTheCutRefusesIsDiscarded) {
  TwoCuts cuts;
  // Cut inside the baguette's own block (its "APD1" part of 8 bytes and 5
  // bytes of the block gone).
  Bytes truncated = gemfile::CutModelRecord(*cuts.baguette);
  // The record is shortened before it goes into the container, so the container itself is sound
  // and only the cut's own reading can notice the missing 13 bytes.
  truncated.resize(truncated.size() - 8 - 5);
  DocumentFixture f;
  // The refused cut is still counted, and the polyhedron then provides the stone, as the type id
  // below shows.
  EXPECT_EQ(f.Open(Container({{kGemRecCutModel, truncated},
                              {kGemRecPolyhedron, gemfile::PolyhedronRecord(gemfile::UnitCube())}})),
            2);
  EXPECT_EQ(f.document->GetCutModel()->GetTypeId(), USERDIAMOND::kTypeId);
}

TEST(GemFiles, AnUnknownClassIdNeedsAPolyhedronReadBeforeIt) {
  const ClassId unknown = ClassId::FromText("01234567-89AB-CDEF-0123-456789ABCDEF");
  // The stored name contains "%s" and "%n" on purpose: it has to appear in the message letter by
  // letter, which shows that it is inserted as text and not used as a format. The second argument,
  // 0 here and 1 for the other record, decides which of the two messages appears.
  const Bytes record = gemfile::ClassIdCutRecord(unknown, 0, "Mystery %s %n", nullptr);
  const Bytes external = gemfile::ClassIdCutRecord(unknown, 1, "Plug", nullptr);
  const Bytes cube = gemfile::PolyhedronRecord(gemfile::UnitCube());
  {
    DocumentFixture f;
    // With a polyhedron already read, the unknown cut is passed over in silence. It is not
    // counted, so the result is 1.
    EXPECT_EQ(f.Open(Container({{kGemRecPolyhedron, cube}, {kGemRecClassIdCut, record}})), 1);
    EXPECT_TRUE(f.messages.shown.empty());
    EXPECT_EQ(f.document->GetCutModel()->GetTypeId(), USERDIAMOND::kTypeId);
  }
  const struct {
    const Bytes& record;
    int message;
    std::string text;
  } cases[] = {
      {record, kUnknownCutText,
       "This file contains diamond's shape named \"Mystery %s %n\",\nID: {01234567-89AB-CDEF-0123-456789ABCDEF}."},
      {external, kMissingExternalCutText,
       "This file contains diamond's shape named \"Plug\",\nID: {01234567-89AB-CDEF-0123-456789ABCDEF}."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    DocumentFixture f;
    const DocumentState before = StateOf(*f.document);
    // The same records in the other order: the unknown class id is met before any shape is at
    // hand, so the load fails although a usable polyhedron follows.
    EXPECT_EQ(f.Open(Container({{kGemRecClassIdCut, c.record}, {kGemRecPolyhedron, cube}})), 0);
    EXPECT_EQ(f.messages.Ids(), std::vector<int>{c.message});
    EXPECT_EQ(f.messages.shown[0].icon, MessageIcon::kNone);
    // Only the start is compared, as the template goes on after the name and the id.
    EXPECT_EQ(f.messages.shown[0].text.rfind(c.text, 0), 0u) << f.messages.shown[0].text;
    EXPECT_TRUE(StateOf(*f.document) == before);
  }
}

TEST(GemFiles, AUserCutDefinitionIsRegisteredOnceAndFoundByItsClassId) {
  const gemfile::Bytes definition = gemfile::TextBytes("PYRAMID Needle\n");
  const ClassId placeholder = ClassId::FromText("00000000-0000-0000-0000-000000000001");
  std::unique_ptr<DIAMOND> stored = TestRegistry().MakeCutByTypeId(268);
  DocumentFixture first;
  // New entries go to the end of the registry, so the count before the load is also the index of
  // the cut defined by it. The number itself depends on which tests ran earlier.
  const int before = TestRegistry().Count();
  // The definition, then a cut of the user-cut type: the one just defined
  // is the first user cut of a registry without others... or one defined
  // earlier; its class id is what the next file names.
  ASSERT_EQ(first.Open(Container({{kGemRecUserCutLibrary, gemfile::UserCutLibraryRecord(placeholder, definition)},
                                  {kGemRecCutModelVersioned, gemfile::CutModelVersionedRecord(*stored)}})),
            2);
  ASSERT_EQ(TestRegistry().Count(), before + 1);
  const CutEntry& needle = TestRegistry().Entry(before);
  EXPECT_EQ(needle.listName, "Needle");
  std::unique_ptr<DIAMOND> needleCut(TestRegistry().CreateCut(before));
  ASSERT_TRUE(needleCut);

  // The second file repeats the definition under the registered class id and names that id in its
  // cut record. The definition has to be recognised as known, and the cut has to come from the
  // entry the first file made.
  DocumentFixture second;
  EXPECT_EQ(
      second.Open(Container({{kGemRecUserCutLibrary, gemfile::UserCutLibraryRecord(needle.classId, definition)},
                             {kGemRecClassIdCut, gemfile::ClassIdCutRecord(*needleCut)}})),
      2);
  EXPECT_EQ(TestRegistry().Count(), before + 1);  // known already: not registered again
  ASSERT_TRUE(second.document->GetCutModel());
  EXPECT_EQ(second.document->GetCutModel()->GetClassId(), needle.classId);
  // Equal class ids alone would not show the shape; the volume confirms that the registered
  // definition was used to build it.
  EXPECT_NEAR(second.document->GetCutModel()->Volume(), needleCut->Volume(), 1e-12);
}

TEST(GemFiles, TheMaterialDecidesWhetherTheCutQualityIsEstimated) {
  TwoCuts cuts;
  CIsotropicCrystal coloured;
  // Absorption at a single wavelength is enough to make the diamond count as coloured.
  coloured.SetAbsorption(380, 0.1);
  CIsotropicCrystal glass;
  glass.SetRefraction(kMeanWavelength, 1.5);
  const struct {
    const char* name;
    // The first row binds this reference to a temporary. Because the table is initialised with
    // braces, the temporary lives as long as the table does.
    const CIsotropicCrystal& material;
    std::string reason;
  } cases[] = {
      {"colourless diamond", CIsotropicCrystal(), ""},
      {"coloured diamond", coloured, kReasonNotColourless},
      {"glass", glass, kReasonNotADiamond},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DocumentFixture f;
    EXPECT_EQ(f.Open(Container({{kGemRecCrystalText, gemfile::MaterialRecord(c.material)},
                                {kGemRecCutModelVersioned, gemfile::CutModelVersionedRecord(*cuts.brilliant)}})),
              2);
    EXPECT_EQ(f.document->ReasonNoEstimate(), c.reason);
    EXPECT_EQ(f.document->IsEstimatePossible(), c.reason.empty());
    // A load makes a new estimator whatever the material is; the material decides only whether it
    // is started. The reason, IsEstimatePossible and the number of starts must therefore agree.
    ASSERT_EQ(f.estimators.size(), 2u);
    EXPECT_EQ(f.estimators[1]->starts, c.reason.empty() ? 1 : 0);
  }
}

TEST(GemFiles, VersionGatesCompareWithTheBuildNumber) {
  TwoCuts cuts;
  const Bytes brilliant = gemfile::CutModelVersionedRecord(*cuts.brilliant);
  // The fixture's build number is 55, so 56 is newer and 55 is not. The first number has no effect
  // here, a newer second one opens the file with a recommendation, and a newer third one refuses
  // it. 0xFFFFFFFF as the third number is read as -1, which is below 55, so that file opens. The
  // version record is not counted: a good file gives 1, for its cut.
  const struct {
    const char* name;
    Bytes file;
    int result;
    std::vector<int> messages;
  } cases[] = {
      {"w1 newer: nothing shown",
       Container(
           {{kGemRecVersionInfo, gemfile::VersionRecord(56, 55, 55)}, {kGemRecCutModelVersioned, brilliant}}),
       1,
       {}},
      {"w2 newer: opened with a recommendation",
       Container({{kGemRecVersionInfo, gemfile::VersionRecord(0, 56, 0)}, {kGemRecCutModelVersioned, brilliant}}),
       1,
       {kFileRecommendsNewerProgramText}},
      {"w3 newer after the cut: needs a newer program",
       Container({{kGemRecCutModelVersioned, brilliant}, {kGemRecVersionInfo, gemfile::VersionRecord(0, 56, 56)}}),
       0,
       {kFileNeedsNewerProgramText}},
      {"w3 newer before the cut: the cut is never read",
       Container({{kGemRecVersionInfo, gemfile::VersionRecord(0, 0, 56)}, {kGemRecCutModelVersioned, brilliant}}),
       0,
       {kUnsupportedFormatText}},
      {"w3 is signed",
       Container({{kGemRecVersionInfo, gemfile::VersionRecord(0, 0, 0xFFFFFFFFu)},
                  {kGemRecCutModelVersioned, brilliant}}),
       1,
       {}},
      {"equal builds",
       Container(
           {{kGemRecVersionInfo, gemfile::VersionRecord(55, 55, 55)}, {kGemRecCutModelVersioned, brilliant}}),
       1,
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DocumentFixture f;
    const DocumentState before = StateOf(*f.document);
    EXPECT_EQ(f.Open(c.file), c.result);
    EXPECT_EQ(f.messages.Ids(), c.messages);
    if (!c.messages.empty()) {
      // Only the refusal for a newer program has the stop sign. The place of the version record
      // matters: after the cut it leads to that refusal, before the cut reading ends without a
      // stone and the general message appears instead.
      const MessageIcon icon =
          c.messages[0] == kFileNeedsNewerProgramText ? MessageIcon::kStop : MessageIcon::kExclamation;
      EXPECT_EQ(f.messages.shown[0].icon, icon);
    }
    if (c.result == 0) {
      EXPECT_TRUE(StateOf(*f.document) == before);
      // The one estimator is that of the document's own start; a refused file must not reach the
      // point where another is made.
      EXPECT_EQ(f.estimators.size(), 1u);  // no new estimate
    } else {
      EXPECT_EQ(f.estimators.size(), 2u);
    }
  }
}

TEST(GemFiles, RecordsOutsideTheMaskOrWithoutAConsumerAreSkipped) {
  TwoCuts cuts;
  // Six records with different fates: the monitor lies outside the usual mask, 12345 and the
  // inclusions are not taken up, and the HDR settings find no usable library. That leaves the
  // observer and the cut.
  const Bytes file = Container({{kGemRecMonitor, gemfile::MonitorRecordBytes(0.9)},
                                {12345, Bytes(100, 0xAB)},
                                {kGemRecInclusions, Bytes(20, 0)},
                                {kGemRecHdrSettings, gemfile::TextBytes("<OrvexData/>")},
                                {kGemRecObserver, gemfile::ObserverRecordBytes({100, 5, 1234})},
                                {kGemRecCutModelVersioned, gemfile::CutModelVersionedRecord(*cuts.brilliant)}});
  DocumentFixture f;
  EXPECT_EQ(f.Open(file), 2);                               // the observer and the cut
  EXPECT_EQ(f.document->GetScene()->GetGamma(), 0.454545);  // "Monitor0" is never taken from a file
  EXPECT_EQ(f.document->GetEyes()->distance, 1234.0);
  EXPECT_TRUE(f.hdr.settingsRead.empty());  // HDR not usable

  DocumentFixture withMonitor;
  ArchiveReader archive = ArchiveReader::FromBytes(file);
  // Adding the monitor bit to the mask raises the count from 2 to 3 and lets the file's gamma of
  // 0.9 through, so it was the mask that held it back before.
  EXPECT_EQ(withMonitor.document->ReadFileFrom(archive, kGemReadMask | kGemMaskMonitor), 3);
  EXPECT_EQ(withMonitor.document->GetScene()->GetGamma(), 0.9);

  DocumentFixture withoutObserver;
  ArchiveReader again = ArchiveReader::FromBytes(file);
  // Taking the observer bit away leaves the cut alone to be counted, and the eyes stay at the
  // starting distance of 600.
  EXPECT_EQ(withoutObserver.document->ReadFileFrom(again, kGemReadMask & ~kGemMaskObserver), 1);
  EXPECT_EQ(withoutObserver.document->GetEyes()->distance, 600.0);
}

TEST(GemFiles, HdrSettingsReachTheLibraryWhenItIsUsable) {
  TwoCuts cuts;
  const Bytes settings = gemfile::TextBytes("<OrvexData version=\"1\"/>");
  DocumentFixture f(true);
  FakeView picture(DocumentViewKind::kPicture);
  picture.hdrAvailable = true;
  // The view is attached before the load, so that it receives the calls a finished load makes.
  f.document->SetActiveView(&picture);
  EXPECT_EQ(f.Open(Container({{kGemRecHdrSettings, settings},
                              {kGemRecCutModelVersioned, gemfile::CutModelVersionedRecord(*cuts.brilliant)}})),
            2);
  EXPECT_EQ(f.hdr.settingsRead, std::vector<Bytes>{settings});
  // Empty because the file brought its own settings; a file without them makes the document send
  // -1 instead, as ExpectFileOpened checks.
  EXPECT_TRUE(f.hdr.lightingValues.empty());
  EXPECT_EQ(f.hdr.blocksMade, f.hdr.blocksReleased);
  // The 0 stands for a false argument: the render mode is selected once, without the check of the
  // lighting.
  EXPECT_EQ(picture.renderModes, std::vector<int>{0});
  EXPECT_EQ(picture.fits, 1);
  EXPECT_EQ(picture.resizes, 1);
  EXPECT_EQ(picture.invalidations.back(), kRedrawPicture);
}

TEST(GemFiles, RecordsLargerThanTheirKindCanHoldArePassedOverWithAMessage) {
  TwoCuts cuts;
  constexpr std::size_t kHdrLimit = std::size_t{1} << 20;
  constexpr std::size_t kDefinitionLimit = std::size_t{16} << 20;
  // A text of that many bytes: the start, then blanks.
  const auto textOf = [](std::string_view start, std::size_t size) {
    // The size must be at least that of the start, since the start is copied over the blanks
    // without a check.
    Bytes text(size, ' ');
    std::copy(start.begin(), start.end(), text.begin());
    return text;
  };
  const auto settingsOf = [&](std::size_t size) { return textOf("<OrvexData/>", size); };
  const auto definitionOf = [&](std::size_t size) {
    // The record is longer than the definition by its class id, but the limit applies to the
    // definition: the message below names 16777217 bytes, which is 16 times 1048576 plus 1.
    return gemfile::UserCutLibraryRecord(ClassId::FromText("00000000-0000-0000-0000-0000000000A1"),
                                         textOf("PYRAMID Wide\n", size));
  };
  const struct {
    const char* name;
    std::uint32_t id;
    Bytes record;
    std::string message;  // none: the record is read
  } cases[] = {
      {"HDR settings as large as they can be", kGemRecHdrSettings, settingsOf(kHdrLimit), ""},
      {"HDR settings a byte larger", kGemRecHdrSettings, settingsOf(kHdrLimit + 1),
       "The HDR settings of this file (1048577 bytes) are far larger than such settings can be: they were passed "
       "over."},
      {"a user-cut definition a byte larger than one can be", kGemRecUserCutLibrary,
       definitionOf(kDefinitionLimit + 1),
       "The user-cut definition in this file (16777217 bytes) is far larger than a cut's definition can be: it "
       "was passed over."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DocumentFixture f(true);
    const int cutsBefore = TestRegistry().Count();
    const bool read = c.message.empty();
    // A record passed over for its size is not counted, so the cut alone gives 1; settings of
    // exactly 1048576 bytes are still read and give 2.
    EXPECT_EQ(f.Open(Container({{c.id, c.record},
                                {kGemRecCutModelVersioned, gemfile::CutModelVersionedRecord(*cuts.baguette)}})),
              read ? 2 : 1);
    EXPECT_EQ(f.hdr.settingsRead.size(), c.id == kGemRecHdrSettings && read ? 1u : 0u);
    // The count stays the same in each case: an oversized definition must be dropped before
    // anything is registered from it.
    EXPECT_EQ(TestRegistry().Count(), cutsBefore);
    if (read) {
      EXPECT_TRUE(f.messages.shown.empty());
    } else {
      ASSERT_EQ(f.messages.shown.size(), 1u);
      EXPECT_EQ(f.messages.shown[0].text, c.message);
      EXPECT_EQ(f.messages.shown[0].icon, MessageIcon::kExclamation);
    }
    // The file's stone opens all the same.
    ASSERT_NE(f.document->GetCutModel(), nullptr);
    EXPECT_EQ(f.document->GetCutModel()->GetTypeId(), cuts.baguette->GetTypeId());
  }
}

TEST(GemFiles, ARejectedMaterialWithBytesLeftKeepsTheDefaultAndReadingGoesOn) {
  TwoCuts cuts;
  // A header without the density, then more of the record.
  const Bytes material = gemfile::TextBytes(std::string("CRYST  1\r\nisotropic\r\n") + std::string(40, ' '));
  DocumentFixture f;
  // The count is 2, for the observer and the cut. The rejected material shows its message but does
  // not end the reading, and the eye distance of 1500 below proves that the record after it was
  // still found at its right place.
  EXPECT_EQ(f.Open(Container({{kGemRecCrystalText, material},
                              {kGemRecObserver, gemfile::ObserverRecordBytes({100, 5, 1500})},
                              {kGemRecCutModelVersioned, gemfile::CutModelVersionedRecord(*cuts.brilliant)}})),
            2);
  EXPECT_EQ(f.messages.Ids(), std::vector<int>{kUnsupportedFormatText});
  EXPECT_EQ(f.messages.shown[0].icon, MessageIcon::kExclamation);
  EXPECT_NEAR(f.document->GetMaterial()->GetRefractiveIndex(kMeanWavelength, true), 2.42, 1e-12);
  EXPECT_EQ(f.document->GetEyes()->distance, 1500.0);
}

TEST(GemFiles, AFailedLoadAfterAGoodOneKeepsTheGoodOne) {
  FileParts parts;
  std::unique_ptr<DIAMOND> prince = TestRegistry().MakeCutByTypeId(273);
  DocumentFixture f;
  FakeView picture(DocumentViewKind::kPicture);
  f.document->SetActiveView(&picture);
  ASSERT_EQ(f.Open(parts.File(kGemRecClassIdCut, gemfile::ClassIdCutRecord(*prince))), 6);
  const DocumentState good = StateOf(*f.document);
  // Taken after the good load, which may have redrawn the view itself; only a redraw caused by the
  // failed load would raise the number.
  const std::size_t invalidations = picture.invalidations.size();
  // The same file with its cut record cut short inside the cut's own block
  // (the common part of 16 bytes and one byte more gone).
  Bytes damaged = parts.File(kGemRecClassIdCut, gemfile::ClassIdCutRecord(*prince));
  // The cut is the last record that FileParts writes, so taking 17 bytes off the end of the file
  // damages the cut and leaves the other five records whole. They are read without trouble, yet
  // none of them may reach the document.
  damaged.resize(damaged.size() - 16 - 1);
  EXPECT_EQ(f.Open(damaged), 0);
  EXPECT_TRUE(StateOf(*f.document) == good);
  EXPECT_EQ(picture.invalidations.size(), invalidations);
  // Two is the state after the good load; the failed one must not have made a third.
  EXPECT_EQ(f.estimators.size(), 2u);
  EXPECT_EQ(f.estimators[1]->stops, 0);  // the estimate of the good file goes on
}

TEST(GemFiles, LoadingReleasesTheOldEstimator) {
  TwoCuts cuts;
  DocumentFixture f;
  // Set by hand after the document has made its first estimator, so the load meets one that is
  // still at work.
  f.estimators[0]->running = true;  // still estimating the last stone
  const Bytes file = Container({{kGemRecCutModelVersioned, gemfile::CutModelVersionedRecord(*cuts.brilliant)}});
  ASSERT_EQ(f.Open(file), 1);
  EXPECT_EQ(f.estimators[0]->stops, 1);
  // The load must not wait for the old estimate to finish, so it asks for a stop and goes on.
  EXPECT_FALSE(f.estimators[0]->lastStopWaited);
  // The one owner left is the fixture's own list.
  EXPECT_EQ(f.estimators[0].use_count(), 1);  // the document let go of it
}

TEST(GemFiles, SerializeAndLoadGemFileReadThroughTheProgramsMask) {
  TwoCuts cuts;
  DocumentFixture f;
  const Bytes file = Container({{kGemRecCutModel, gemfile::CutModelRecord(*cuts.baguette)}});
  ArchiveReader archive = ArchiveReader::FromBytes(file);
  // Neither Serialize nor LoadGemFile is given a mask here, so both have to apply the program's
  // own; a baguette in the document shows that this mask lets cuts through.
  EXPECT_TRUE(f.document->Serialize(archive));
  EXPECT_EQ(f.document->GetCutModel()->GetTypeId(), 264);

  const std::string path = ::testing::TempDir() + "/document_test.gem";
  {
    ArchiveWriter out = ArchiveWriter::ToFile(path);
    ASSERT_TRUE(out.Write(file.data(), static_cast<int>(file.size())));
    // The file is closed before the document opens it by name, so that everything written is there
    // to be read.
    ASSERT_TRUE(out.Close());
  }
  DocumentFixture fromFile;
  EXPECT_TRUE(fromFile.document->LoadGemFile(path));
  EXPECT_EQ(fromFile.document->GetCutModel()->GetTypeId(), 264);
  std::remove(path.c_str());
}

}  // namespace

}  // namespace gem

namespace gem {
namespace {

using namespace doc_test;

// The reader alone: what a file holds, read whole, with no document.
TEST(GemFileReading, ReadsAFileWithoutADocument) {
  // The registry, the build number for the version checks, and no source of HDR settings blocks.
  const GemReadSources sources{&TestRegistry(), 55, nullptr};
  int index = -1;
  ASSERT_TRUE(TestRegistry().FindByTypeId(&index, 268));
  std::unique_ptr<DIAMOND> brilliant = StoredCutOf(index);
  ASSERT_TRUE(brilliant);
  FileParts parts;
  MessageRecorder messages;
  ArchiveReader file =
      ArchiveReader::FromBytes(parts.File(kGemRecCutModelVersioned, gemfile::CutModelVersionedRecord(*brilliant)));
  GemFileContents contents = ReadGemFile(file, sources, kGemReadMask);
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_EQ(contents.failure.kind, GemReadFailure::kNone);
  // Six records are counted but five changes are listed below, because the cut is kept in its own
  // field.
  EXPECT_EQ(contents.counted, 6);
  ASSERT_TRUE(contents.cut);
  EXPECT_EQ(contents.cut->GetTypeId(), 268);
  EXPECT_DOUBLE_EQ(contents.cut->Diameter(), kStoredDiameter);
  EXPECT_NEAR(contents.cut->Volume(), brilliant->Volume(), 1e-9 * brilliant->Volume());
  // The records' changes in the order of the file.
  ASSERT_EQ(contents.changes.size(), 5u);
  EXPECT_TRUE(std::holds_alternative<PendingLighting>(contents.changes[0]));
  ASSERT_TRUE(std::holds_alternative<PendingMaterial>(contents.changes[1]));
  EXPECT_NEAR(std::get<PendingMaterial>(contents.changes[1]).material->GetRefractiveIndex(kMeanWavelength, true),
              2.422, 1e-6);
  EXPECT_TRUE(std::holds_alternative<PendingSimulation>(contents.changes[2]));
  ASSERT_TRUE(std::holds_alternative<PendingObserver>(contents.changes[3]));
  ASSERT_TRUE(std::holds_alternative<PendingMovie>(contents.changes[4]));
  EXPECT_EQ(std::get<PendingMovie>(contents.changes[4]).movie->GetFrameCount(), 3u);

  // A file that cannot be opened gives no cut, and says why.
  ArchiveReader text = ArchiveReader::FromBytes(gemfile::TextBytes("not a container"));
  contents = ReadGemFile(text, sources, kGemReadMask);
  EXPECT_FALSE(contents.cut);
  // The reason is returned as a value, so a caller without a document can decide for itself what
  // to show.
  EXPECT_EQ(contents.failure.kind, GemReadFailure::kNotAGemFile);
  // Without a registry nothing is read.
  ArchiveReader again =
      ArchiveReader::FromBytes(parts.File(kGemRecCutModelVersioned, gemfile::CutModelVersionedRecord(*brilliant)));
  // The file is the same good one as at the start, so the empty result comes from the missing
  // registry alone.
  contents = ReadGemFile(again, GemReadSources{}, kGemReadMask);
  EXPECT_FALSE(contents.cut);
  EXPECT_TRUE(contents.changes.empty());
}

// The settings records only, staged, and the HDR block asked for once the
// directory is read.
TEST(GemFileReading, ReadsTheSettingsOfAContainerWithoutADocument) {
  int blocksAsked = 0;
  // Answers with null, which the reader has to accept as no HDR library: reading goes on without a
  // failure. The counter shows that it asks once, although this file has no HDR record.
  const GemReadSources sources{&TestRegistry(), 55, [&blocksAsked]() -> std::unique_ptr<HdrSettingsBlock> {
                                 ++blocksAsked;
                                 return nullptr;
                               }};
  std::unique_ptr<DIAMOND> brilliant = TestRegistry().MakeCutByTypeId(268);
  FileParts parts;
  ArchiveReader memory =
      ArchiveReader::FromBytes(parts.File(kGemRecCutModelVersioned, gemfile::CutModelVersionedRecord(*brilliant)));
  GemFileContents contents = ReadGemSettings(memory, sources, kGemReadMask);
  EXPECT_EQ(contents.failure.kind, GemReadFailure::kNone);
  EXPECT_EQ(blocksAsked, 1);
  EXPECT_FALSE(contents.cut);
  // Of the six records three are staged. The material, the movie and the cut belong to the stone
  // and not to the settings, so they are left out although the mask would admit them.
  ASSERT_EQ(contents.changes.size(), 3u);  // lighting, simulation, observer
  EXPECT_TRUE(std::holds_alternative<PendingLighting>(contents.changes[0]));
  EXPECT_TRUE(std::holds_alternative<PendingSimulation>(contents.changes[1]));
  EXPECT_TRUE(std::holds_alternative<PendingObserver>(contents.changes[2]));
}

}  // namespace
}  // namespace gem
