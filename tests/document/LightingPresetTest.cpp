/*
 * Checks how a document changes its lighting on command, using a fake HDR library and fake views
 * that record what they are told. A preset command goes through OnCommand, which replaces the
 * document's test light, moves the viewer, sets the scene's modes and then notifies the HDR
 * renderer and the active picture view. The menu state is read back through
 * OnUpdateLightingPreset. Further tests cover lighting texts that are refused, the return to an
 * opened file's own lighting by command 32785, and the built-in container that command 32799
 * reads.
 */
#include "document/GemContainer.h"
#include "document/LightingPresetTable.h"
#include "optics/LightingPresets.h"
#include "platform/strings/LightingPresetIds.h"
#include "tests/document/DocumentTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>

namespace gem {

using namespace doc_test;

namespace {

// One expected outcome per command. Commands 32785 and 32799 have no row here because they restore
// a snapshot and read a container, and have tests of their own below.
struct PresetCase {
  int command;
  int stringId;
  double a, b, v;
  std::uint32_t colour;
  int mode;
};

// GoogleTest finds this by its name and argument types, so a failing case is shown by its command
// number instead of as raw bytes.
void PrintTo(const PresetCase& c, std::ostream* os) { *os << c.command; }

// The preset rows that load a text: command, string, observer diameter,
// observer distance, viewing distance, auxiliary colour, spectral mode.
const PresetCase kPresets[] = {
    {32786, 62114, 150, 605, 600, 0x808080, 2}, {32787, 62117, 150, 605, 600, 0, 2},
    {32788, 62154, 8, 15, 10000, 0, 2},         {32789, 62155, 150, 600, 10000, 0, 2},
    {32790, 62156, 11.5, 23, 10000, 0, 1},      {32791, 62116, 14, 85, 453, 0, 1},
    {32792, 62107, 25, 200, 230, 0, 1},         {32793, 62106, 150, 290, 600, 0, 1},
    {32794, 62115, 22, 90, 600, 0, 1},          {32795, 62108, 8, 15, 900, 0xFFFFFF, 1},
    {32796, 62154, 8, 15, 10000, 0, 2},         {32797, 62163, 0, 250, 10000, 0, 1},
    {32798, 62525, 150, 605, 600, 0x808080, 2},
};

class PresetRows : public ::testing::TestWithParam<PresetCase> {};

// Runs once for each row with a fresh document, so no row depends on the lighting a previous one
// left behind.
TEST_P(PresetRows, EachPresetSetsItsLightingAndViewer) {
  const PresetCase& c = GetParam();
  DocumentFixture f(true);
  CGemDoc& doc = *f.document;
  FakeView picture(DocumentViewKind::kPicture);
  doc.SetActiveView(&picture);
  // Set before the command so that the later check shows a preset moving the viewing distance
  // without touching the eye separation.
  doc.GetEyes()->SetSeparation(66.0);
  // Setting up the document and its view may already have caused updates, so only the difference
  // from this count is tested.
  const int updates = f.hdr.rendererUpdates;
  ASSERT_TRUE(doc.OnCommand(c.command));

  EXPECT_EQ(doc.GetLightingPreset(), c.stringId);
  const TestLight& light = *doc.GetTestLight();
  // The table holds a diameter and the light a radius: 150 in the row must read back as 75.
  EXPECT_NEAR(light.GetObserverSize(), c.a / 2, 1e-12);
  EXPECT_NEAR(light.ObserverDistance(), c.b, 1e-12);
  EXPECT_EQ(doc.GetEyes()->distance, c.v);
  EXPECT_NEAR(doc.GetEyes()->GetSeparation(), 66.0, 1e-9);
  // The auxiliary light is the last but one in the list. The light after it must stay switched
  // off, which the flags check below confirms.
  const int aux = light.LightCount() - 2;
  // Starts at a value no row expects, so a call that writes nothing cannot pass for the rows whose
  // colour is 0.
  double intensity = -1.0;
  light.GetLightIntensity(aux, intensity);
  // One byte is enough because every colour in the table is a grey: 0x808080 gives 128 / 255,
  // about 0.502.
  EXPECT_DOUBLE_EQ(intensity, (c.colour & 0xFF) / 255.0);
  EXPECT_EQ(light.GetLightFlags(aux), c.colour != 0 ? 1u : 0u);
  EXPECT_EQ(light.GetLightFlags(aux + 1), 0u);
  EXPECT_EQ(doc.GetScene()->GetSpectralMode(), c.mode);
  EXPECT_EQ(doc.GetScene()->GetAdaptationKind(), 0);

  // The extras of four rows.
  const StoneBody& stone = *doc.GetStoneBody();
  // These extras hang on the command and not on the text: 32788 and 32796 load the same string,
  // yet the first sets the side mask and the off-side value and the second only the edge-on value.
  EXPECT_EQ(stone.GetSideMask(), c.command == 32788 || c.command == 32789 ? 1 : 0);
  EXPECT_EQ(stone.GetOffSideValue(), c.command == 32788 ? 1.0 : 0.0);
  EXPECT_EQ(stone.GetEdgeOnValue(), c.command == 32796 ? 1.0 : 0.0);
  if (c.command == 32795) {
    ASSERT_TRUE(doc.GetScene()->GetPerspective());
    const PerspectiveView& p = *doc.GetScene()->GetPerspective();
    EXPECT_EQ(p.P[0], 25.0);
    EXPECT_EQ(p.P[1], -2.5);
    EXPECT_EQ(p.P[2], 2.0);
    EXPECT_EQ(p.P[3], 4.5);
  } else {
    EXPECT_EQ(doc.GetScene()->GetPerspective(), nullptr);
  }

  // The HDR renderer hears of it; the picture view chooses its mode again.
  if (c.command == 32798) {
    // This command makes the renderer reload its observer in place of sending a lighting value;
    // the other rows send their own command number exactly once.
    EXPECT_EQ(f.hdr.observerReloads, 1);
    EXPECT_TRUE(f.hdr.lightingValues.empty());
  } else {
    EXPECT_EQ(f.hdr.lightingValues, std::vector<int>{c.command});
  }
  EXPECT_EQ(f.hdr.rendererUpdates, updates + 1);
  EXPECT_EQ(picture.renderModes, std::vector<int>{1});
  EXPECT_EQ(picture.invalidations.back(), kRedrawPicture);
}

INSTANTIATE_TEST_SUITE_P(Presets, PresetRows, ::testing::ValuesIn(kPresets));

// The commands with a check mark in a state.
std::vector<int> Checked(const CGemDoc& doc) {
  // Asks about the whole command range with a new CommandUi each time, so a mark cannot carry over
  // from one command to the next. The result is in ascending order.
  std::vector<int> checked;
  for (int c = kCmdLightingFirst; c <= kCmdLightingLast; ++c) {
    CommandUi ui;
    doc.OnUpdateLightingPreset(c, ui);
    if (ui.checked) checked.push_back(c);
  }
  return checked;
}

TEST(PresetMarks, TheMarkFollowsThePresetAndTheLeakageTextIsMarkedOnce) {
  DocumentFixture f;
  CGemDoc& doc = *f.document;
  EXPECT_EQ(Checked(doc), std::vector<int>{32786});  // the default lighting
  // The steps run in order on one document. 32796 follows 32788 directly to show that the mark
  // goes away though the string stays the same, and the last step brings a mark back after presets
  // that have none.
  const struct {
    int command;
    std::vector<int> checked;
  } steps[] = {
      {32787, {32787}}, {32788, {32788}}, {32796, {}},  // the same text, marked only as 32788
      {32789, {32789}}, {32790, {32790}}, {32791, {32791}}, {32792, {}},      {32793, {}},
      {32794, {}},      {32795, {}},      {32797, {}},      {32786, {32786}},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.command);
    doc.OnCommand(s.command);
    EXPECT_EQ(Checked(doc), s.checked);
  }
}

// The two HDR commands need an active picture view whose HDR rendering is available and not
// disabled. The conditions are met one after another, then the last is broken again; 32786 stays
// enabled regardless.
TEST(PresetMarks, TheHdrLightingsNeedThePictureViewsHdrRendering) {
  DocumentFixture f(true);
  CGemDoc& doc = *f.document;
  FakeView picture(DocumentViewKind::kPicture), report(DocumentViewKind::kReport);
  const auto enabled = [&](int command) {
    CommandUi ui;
    doc.OnUpdateLightingPreset(command, ui);
    return ui.enabled;
  };
  EXPECT_FALSE(enabled(32798));  // no picture view
  doc.SetActiveView(&report);
  EXPECT_FALSE(enabled(32799));
  doc.SetActiveView(&picture);
  EXPECT_FALSE(enabled(32798));
  picture.hdrAvailable = true;
  EXPECT_TRUE(enabled(32798));
  EXPECT_TRUE(enabled(32799));
  picture.hdrDisabled = true;
  EXPECT_FALSE(enabled(32799));
  EXPECT_TRUE(enabled(32786));
  EXPECT_FALSE(enabled(32785));  // no snapshot yet
}

TEST(PresetLoading, ATextThatCannotBeLoadedChangesNothingButThePreset) {
  DocumentFixture f;
  CGemDoc& doc = *f.document;
  doc.OnCommand(32787);
  const TestLight* before = doc.GetTestLight();
  const double distance = doc.GetEyes()->distance;
  EXPECT_FALSE(doc.LoadLightingPreset(62000));  // a message, not a lighting
  // Compared by address: a failed load must leave the very same light object in place.
  EXPECT_EQ(doc.GetTestLight(), before);
  EXPECT_EQ(doc.GetEyes()->distance, distance);
  // The preset is cleared even though the lighting of 32787 is still in use.
  EXPECT_EQ(doc.GetLightingPreset(), 0);
}

// A whole lighting text, first line included, replaces the scene's
// lighting; a text whose first line does not name a lighting format, or
// whose lines cannot be read, leaves the lighting as it was.
TEST(LightingText, ADocumentTakesAWholeTextOrKeepsItsLighting) {
  DocumentFixture f;
  CGemDoc& doc = *f.document;
  std::unique_ptr<TestLight> disco = LoadLightingPresetObject(kDiscoLightingText);
  disco->SetLightIntensity(0, 0.123);  // a lighting no preset has
  const Bytes text = gemfile::LightingTextRecord(*disco);
  const std::string whole(text.begin(), text.end());

  // Kept only for comparing addresses. A successful read replaces the light, so this pointer must
  // not be followed afterwards.
  const TestLight* before = doc.GetTestLight();
  ArchiveReader good = ArchiveReader::FromBytes(text);
  ASSERT_TRUE(doc.ReadLightingText(good));
  ASSERT_NE(doc.GetTestLight(), before);
  // The scene holds a pointer to the light, so it has to be switched together with the document's.
  EXPECT_EQ(doc.GetScene()->GetLighting(), doc.GetTestLight());
  double intensity = 0.0;
  doc.GetTestLight()->GetLightIntensity(0, intensity);
  // Exact equality is meant: the number must survive being written as text and read again.
  EXPECT_EQ(intensity, 0.123);

  // Starts with the line break itself, so a different first line can be put in front and remains
  // the only thing wrong with the text.
  const std::string firstLineEnd = whole.substr(whole.find('\n'));
  const std::vector<std::pair<const char*, std::string>> refused = {
      {"empty", ""},
      {"another format's name", "lightning 4" + firstLineEnd},
      {"no version number", "lighting x" + firstLineEnd},
      {"only the first line", "lighting 4\n"},
  };
  for (const auto& [name, bad] : refused) {
    SCOPED_TRACE(name);
    // Taken anew for each text, and checked in both the document and the scene after the refusal.
    const TestLight* kept = doc.GetTestLight();
    ArchiveReader in = ArchiveReader::FromString(bad);
    EXPECT_FALSE(doc.ReadLightingText(in));
    EXPECT_EQ(doc.GetTestLight(), kept);
    EXPECT_EQ(doc.GetScene()->GetLighting(), kept);
  }
}

// A file with its own lighting (the disco text) and a brilliant.
Bytes FileWithOwnLighting() {
  std::unique_ptr<TestLight> disco = LoadLightingPresetObject(kDiscoLightingText);
  disco->SetLightIntensity(0, 0.123);  // a lighting no preset has
  // This document only lends its default cut model to the file.
  CGemDoc doc(RegistryOnly());
  return Container({{kGemRecLightingText, gemfile::LightingTextRecord(*disco)},
                    {kGemRecObserver, gemfile::ObserverRecordBytes({100.0, 6.0, 700.0})},
                    {kGemRecCutModelVersioned, gemfile::CutModelVersionedRecord(*doc.GetCutModel())}});
}

TEST(SettingsSnapshot, OriginalBringsTheFilesLightingBack) {
  DocumentFixture f;
  CGemDoc& doc = *f.document;
  ASSERT_GT(f.Open(FileWithOwnLighting()), 0);
  // Lightings are compared as text because the restored one may be a different object with the
  // same contents.
  const std::string fileLighting = FormatLightingText(*doc.GetTestLight());
  const double fileDistance = doc.GetEyes()->distance;
  // The 700 comes from the file's observer record and is in no row of the preset table, so finding
  // it again later proves a real restore.
  EXPECT_EQ(fileDistance, 700.0);
  CommandUi original;
  doc.OnUpdateLightingPreset(32785, original);
  EXPECT_TRUE(original.enabled);
  EXPECT_EQ(Checked(doc), std::vector<int>{32785});

  doc.OnCommand(32786);
  EXPECT_EQ(Checked(doc), std::vector<int>{32786});
  EXPECT_NE(FormatLightingText(*doc.GetTestLight()), fileLighting);

  doc.OnCommand(32785);
  EXPECT_EQ(Checked(doc), std::vector<int>{32785});
  EXPECT_EQ(FormatLightingText(*doc.GetTestLight()), fileLighting);
  EXPECT_EQ(doc.GetEyes()->distance, fileDistance);
  // The file has no material record, so the refractive index must still be 2.42 after both
  // commands.
  EXPECT_NEAR(doc.GetMaterial()->GetRefractiveIndex(kMeanWavelength, true), 2.42, 1e-12);
}

TEST(SettingsSnapshot, HdrSettingsTravelWithItOnlyWhenHdrIsUsable) {
  const Bytes settings = gemfile::TextBytes("<OrvexData/>");
  DocumentFixture f(true, settings);
  ASSERT_GT(f.Open(FileWithOwnLighting()), 0);
  // Forgets whatever was read while the file was opened, leaving only what the command itself
  // hands over.
  f.hdr.settingsRead.clear();
  f.document->OnCommand(32785);
  EXPECT_EQ(f.hdr.settingsRead, std::vector<Bytes>{settings});

  DocumentFixture without(false, settings);
  ASSERT_GT(without.Open(FileWithOwnLighting()), 0);
  without.document->OnCommand(32785);
  EXPECT_TRUE(without.hdr.settingsRead.empty());
  // Without HDR no settings block is even requested, yet the command still works and gets its
  // mark.
  EXPECT_EQ(without.hdr.blocksMade, 0);
  EXPECT_EQ(Checked(*without.document), std::vector<int>{32785});
}

TEST(BuiltInContainer, HoldsTheDocumentedRecords) {
  const std::span<const std::uint8_t> container = BuiltInLightingContainer();
  EXPECT_EQ(container.size(), 5113u);
  ArchiveReader archive = ArchiveReader::OverMemory(container.data(), container.size());
  std::vector<GemDirectoryEntry> entries;
  ASSERT_EQ(ReadGemDirectory(archive, entries), GemDirectoryStatus::kGood);
  const std::pair<std::uint32_t, std::uint32_t> expected[] = {{9987, 652}, {9990, 32},    {9993, 375},
                                                              {9988, 100}, {10003, 3822}, {10005, 20}};
  ASSERT_EQ(entries.size(), 6u);
  // Records follow the 16-byte header and six directory entries of 16 bytes, so the first starts
  // at 112. They lie end to end in directory order: the sizes add up to 5001, and 112 + 5001 is
  // the 5113 checked above.
  std::uint32_t offset = 16 + 6 * 16;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(entries[i].id, expected[i].first);
    EXPECT_EQ(entries[i].size, expected[i].second);
    EXPECT_EQ(entries[i].index, i + 1);
    EXPECT_EQ(entries[i].offset, offset);
    offset += entries[i].size;
  }
}

TEST(BuiltInContainer, HdrDiscoTwoSetsItsLightingAndLeavesTheMaterial) {
  DocumentFixture f(true);
  CGemDoc& doc = *f.document;
  FakeView picture(DocumentViewKind::kPicture);
  picture.hdrAvailable = true;
  doc.SetActiveView(&picture);
  CIsotropicCrystal* material = doc.GetMaterial();
  // Drops values sent during setup, so that the empty list expected below speaks for command 32799
  // alone.
  f.hdr.lightingValues.clear();
  doc.OnCommand(32799);

  EXPECT_EQ(doc.GetLightingPreset(), kHdrDiscoLightingText);
  EXPECT_EQ(Checked(doc), std::vector<int>{32799});
  EXPECT_EQ(doc.GetMaterial(), material);
  // The observer record's angle gives 75 / tan(7.121101917038246 degrees).
  const double distance = 75.0 / std::tan(7.121101917038246 * std::numbers::pi / 180.0);
  EXPECT_NEAR(distance, 600.3332407921, 1e-9);
  EXPECT_NEAR(doc.GetTestLight()->ObserverDistance(), distance, 1e-9);
  // The viewing distance is a round 600 and is separate from the observer distance of about 600.33
  // derived from the angle.
  EXPECT_EQ(doc.GetEyes()->distance, 600.0);
  double intensity = 0.0;
  doc.GetTestLight()->GetLightIntensity(1, intensity);
  EXPECT_EQ(intensity, 0.7);  // the container's own lighting
  // Its HDR settings went to the library, so no lighting value was sent.
  ASSERT_EQ(f.hdr.settingsRead.size(), 1u);
  // The same size as record 10003 in the directory test above, so the whole record was passed on.
  EXPECT_EQ(f.hdr.settingsRead[0].size(), 3822u);
  EXPECT_EQ(std::string(f.hdr.settingsRead[0].begin(), f.hdr.settingsRead[0].begin() + 5), "<?xml");
  EXPECT_TRUE(f.hdr.lightingValues.empty());
  EXPECT_EQ(picture.renderModes, (std::vector<int>{0, 1}));
}

TEST(BuiltInContainer, WithoutHdrItsSettingsAreSkippedAndWithoutTheContainerNothingHappens) {
  DocumentFixture f(false);
  CGemDoc& doc = *f.document;
  const std::span<const std::uint8_t> container = BuiltInLightingContainer();
  ArchiveReader archive = ArchiveReader::OverMemory(container.data(), container.size());
  EXPECT_EQ(doc.ReadSettingsFrom(archive, kGemReadMask), 3);  // lighting, observer, simulation
  // With no HDR settings read, a single lighting value of -1 is sent instead.
  EXPECT_EQ(f.hdr.lightingValues, std::vector<int>{-1});
  EXPECT_TRUE(f.hdr.settingsRead.empty());

  f.document->OnCommand(32786);
  f.services.builtInLightingContainer = {};
  CGemDoc missing(f.services);
  missing.OnCommand(32799);
  // Unlike a text that fails to load, which clears the preset to 0, an empty container leaves the
  // starting preset as it was.
  EXPECT_EQ(missing.GetLightingPreset(), kOfficeLightingText);  // no mark on a lighting not loaded
}

// Every row of the preset table is a lighting command of its own whose
// lighting text loads, and every lighting command but Original has a row.
TEST(PresetTable, EveryRowHasItsOwnCommandAndItsString) {
  // Inserting reports a repeated command in the first loop; the filled set then shows in the
  // second loop which commands have no row.
  std::set<int> commands;
  for (const LightingPresetRow& row : LightingPresetRows()) {
    SCOPED_TRACE(row.command);
    EXPECT_TRUE(commands.insert(row.command).second) << "one row per command";
    EXPECT_NE(LoadLightingPresetObject(row.stringId), nullptr);
  }
  for (int command = kCmdLightingFirst; command <= kCmdLightingLast; ++command)
    EXPECT_EQ(commands.count(command), command == kCmdLightingOriginal ? 0u : 1u) << command;
}

}  // namespace

}  // namespace gem
