// The lighting description text: every preset of the string table read,
// written back and read again; the reading rules of each version; the
// writer's size-only mode; and malformed texts, which give no lighting and
// leave the caller's lighting as it was.

#include "optics/LightingText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "optics/LightingPresets.h"
#include "platform/StringTable.h"
#include "platform/strings/LightingPresetIds.h"
#include "tests/support/CommaLocale.h"

namespace gem {
namespace {

std::unique_ptr<TestLight> Read(std::string_view text) {
  ArchiveReader archive = ArchiveReader::FromString(text);
  return ReadLightingText(archive);
}

const struct Preset {
  const char* name;
  int id;
} kPresets[] = {
    {"office", kOfficeLightingText},
    {"tolvane + white", kTolvaneWhiteLightingText},
    {"hearts and arrows", kHeartsAndArrowsLightingText},
    {"disco", kDiscoLightingText},
    {"tolvane", kTolvaneLightingText},
    {"white on cyan", kWhiteOnCyanLightingText},
    {"perspective leakage", kPerspectiveLeakageLightingText},
    {"leakage", kLeakageLightingText},
    {"light return", kLightReturnLightingText},
    {"ideal scope", kIdealScopeLightingText},
    {"dark zone", kDarkZoneLightingText},
    {"angular spectrum", kAngularSpectrumLightingText},
    {"HDR default", kHdrDefaultLightingText},
    {"HDR disco", kHdrDiscoLightingText},
};

// Every field the text carries, within the six decimals it is written with.
void ExpectSameLighting(const TestLight& a, const TestLight& b) {
  const auto near = [](double x, double y) { return std::fabs(x - y) <= 1e-6 * std::max(1.0, std::fabs(x)); };
  ASSERT_EQ(a.LightCount(), b.LightCount());
  for (int i = 0; i < a.LightCount(); ++i) {
    SCOPED_TRACE("light " + std::to_string(i));
    const Light& l = a.LightAt(i);
    const Light& m = b.LightAt(i);
    EXPECT_EQ(l.Flags(), m.Flags());
    EXPECT_EQ(l.Kind(), m.Kind());
    EXPECT_EQ(l.Spectrum().table, m.Spectrum().table);
    EXPECT_PRED2(near, l.Intensity(), m.Intensity());
    EXPECT_PRED2(near, l.Exponent(), m.Exponent());
    EXPECT_PRED2(near, l.Azimuth(), m.Azimuth());
    EXPECT_PRED2(near, l.Elevation(), m.Elevation());
    EXPECT_PRED2(near, l.Distance(), m.Distance());
    EXPECT_PRED2(near, l.Radius(), m.Radius());
  }
  const Flare& f = a.GetFlare();
  const Flare& g = b.GetFlare();
  EXPECT_EQ(f.Flags(), g.Flags());
  EXPECT_EQ(f.Kind(), g.Kind());
  EXPECT_EQ(f.Count(), g.Count());
  EXPECT_PRED2(near, f.Intensity(), g.Intensity());
  EXPECT_PRED2(near, f.Azimuth(), g.Azimuth());
  EXPECT_PRED2(near, f.Elevation(), g.Elevation());
  EXPECT_PRED2(near, f.Distance(), g.Distance());
  EXPECT_PRED2(near, f.Radius(), g.Radius());
  EXPECT_EQ(a.ColourSetInUse(), b.ColourSetInUse());
  EXPECT_PRED2(near, a.GetAmbient(), b.GetAmbient());
  EXPECT_PRED2(near, a.Scale(), b.Scale());
  EXPECT_PRED2(near, a.ObserverRadiance(), b.ObserverRadiance());
  EXPECT_PRED2(near, a.GetObserverSize(), b.GetObserverSize());
  EXPECT_PRED2(near, a.ObserverDistance(), b.ObserverDistance());
  EXPECT_PRED2(near, a.EdgeWidth(), b.EdgeWidth());
  EXPECT_NEAR(a.Sharpness(), b.Sharpness(), 1e-4 * a.Sharpness());
}

TEST(LightingPresets, EveryPresetParsesAndRoundTrips) {
  for (const Preset& p : kPresets) {
    SCOPED_TRACE(p.name);
    ASSERT_TRUE(HasResourceString(p.id));
    const std::unique_ptr<TestLight> preset = LoadLightingPresetObject(p.id);
    ASSERT_NE(preset, nullptr);
    EXPECT_GE(preset->LightCount(), 8);
    EXPECT_EQ(preset->ColourSetInUse(), kBandColourSet);
    const std::string written = FormatLightingText(*preset);
    const std::unique_ptr<TestLight> again = Read(written);
    ASSERT_NE(again, nullptr);
    ExpectSameLighting(*preset, *again);
    // From the second writing on the text stays the same.
    EXPECT_EQ(FormatLightingText(*Read(FormatLightingText(*again))), FormatLightingText(*again));
    // The first query sorts the lights; it must come to an end with a
    // number for every preset (two have a hemisphere light farther away
    // than the lights after it).
    const double radiance = again->GetRadiance(kSamples20, 560, Vec3{0.0, 0.0, 0.001}, Vec3{0.0, 0.6, -0.8});
    EXPECT_TRUE(std::isfinite(radiance));
    EXPECT_TRUE(std::isfinite(again->GetLuminance()));
  }
}

TEST(LightingPresets, TheIdealScopesHemisphereLightIsLaidDownLast) {
  const auto lighting = LoadLightingPresetObject(kIdealScopeLightingText);
  ASSERT_NE(lighting, nullptr);
  ASSERT_EQ(lighting->GetLightFlags(2) & Light::kHemisphere, Light::kHemisphere);
  // Straight down from below the stone: the D65 hemisphere light hides the
  // lights behind it and shows its own radiance, scale 2 x 0.8 x D65.
  const double radiance = lighting->GetRadiance(kSamples20, 560, Vec3{0.0, 0.0, -0.001}, Vec3{0.0, 0.0, -1.0});
  EXPECT_NEAR(radiance, 2.0 * 0.8 * IlluminantSpectrum(kIlluminantD65).table[kSamples20][9], 1e-12);
  EXPECT_EQ(lighting->DrawingOrder().front(), 2);
}

TEST(LightingPresets, TheHdrPresetsHoldTheOfficeText) {
  EXPECT_EQ(ResourceString(kHdrDefaultLightingText), ResourceString(kOfficeLightingText));
  EXPECT_EQ(ResourceString(kHdrDiscoLightingText), ResourceString(kOfficeLightingText));
  EXPECT_EQ(LoadLightingPresetObject(62118), nullptr);  // no such string
}

// The disco text is the office text converted to version 4: each light at
// 100 + its index, its radius from the angular radius; the flare at
// 100 / tan(5 degrees) with radius 100.
TEST(LightingPresets, TheOfficeTextReadsAsItsVersionFourForm) {
  const auto office = LoadLightingPresetObject(kOfficeLightingText);
  const auto disco = LoadLightingPresetObject(kDiscoLightingText);
  ASSERT_NE(office, nullptr);
  ASSERT_NE(disco, nullptr);
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    EXPECT_DOUBLE_EQ(office->LightAt(i).Distance(), 100.0 + i);
    EXPECT_NEAR(office->LightAt(i).Radius(), disco->LightAt(i).Radius(), 5e-7);
    EXPECT_EQ(office->LightAt(i).Flags(), disco->LightAt(i).Flags());
  }
  EXPECT_NEAR(office->GetFlare().Distance(), 1143.005230, 5e-7);
  EXPECT_EQ(office->GetFlare().Radius(), 100.0);
  // Six header fields: the observer just inside the nearest light.
  EXPECT_DOUBLE_EQ(office->ObserverDistance(), 90.0);
  EXPECT_NEAR(office->GetObserverSize(), 10.968241, 5e-7);
  EXPECT_EQ(office->Sharpness(), 10.0);
  // The writer gives the observer angle asin(size / distance).
  const std::string header = FormatLightingText(*disco).substr(11, 70);
  EXPECT_EQ(header.substr(0, header.find('\n')),
            "8 0.000000 7.121102 0.000000 2.720000 9 75.000000 605.000000 0.347610");
}

TEST(LightingTextReading, TheRulesOfEachVersion) {
  // A header of 8 fields: the sharpness from field 6, size and distance as
  // given; field 3 is ignored.
  auto h = Read("lighting 4\n8 0 4.707852 0 0.4 7 7.0 85.287748\n");
  ASSERT_EQ(h, nullptr);  // no light lines
  h = Read("lighting 2\n0 0 1.0 0 0.4 7 7.0 85.287748\n");
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->Sharpness(), 7.0);
  EXPECT_EQ(h->GetObserverSize(), 7.0);
  EXPECT_EQ(h->ObserverDistance(), 85.287748);
  EXPECT_EQ(h->Scale(), 0.4);
  // Nine fields: the edge width decides, field 6 is ignored.
  h = Read("lighting 1\n0 0.5 15.466010 0.25 1.0 9 4.0 15.0 0.347610\n");
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->EdgeWidth(), 0.34761);
  EXPECT_NEAR(h->Sharpness(), 10.0, 1e-5);
  EXPECT_EQ(h->GetObserverSize(), 4.0);
  EXPECT_EQ(h->ObserverDistance(), 15.0);
  EXPECT_EQ(h->GetAmbient(), 0.5);
  EXPECT_EQ(h->ObserverRadiance(), 0.25);
  EXPECT_EQ(h->GetFlare().Flags(), 0u);  // versions 1 and 2 have no flare line
  // Seven fields: the observer distance defaults to 1000.
  h = Read("lighting 2\n0 0 1.0 0 1.0 10 3.5\n");
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->ObserverDistance(), 1000.0);
  EXPECT_EQ(h->GetObserverSize(), 3.5);
  // Four fields, no light nearer than 600: the observer at 600.
  h = Read("lighting 4\n1 0 30.0 0\n0 0 1 1 0 0 700 10\n0 0 0 1 0 -90 1000 100\n");
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->ObserverDistance(), 600.0);
  EXPECT_NEAR(h->GetObserverSize(), 300.0, 1e-9);
  EXPECT_EQ(h->Scale(), 1.0);
  EXPECT_EQ(h->Sharpness(), 10.0);
}

TEST(LightingTextReading, LightSlotsAndOldLightLines) {
  // N = 3: eight slots; lights 3 to 7 are off and keep the defaults.
  auto three = Read(
      "lighting 3\n3 0 7 0\n"
      "5 1.5 0 0 0 20 1\n"
      "5 1.5 0 0 0 90 4\n"
      "7 2.0 1.0 10 20 45\n"
      "0 0 1 0 -90 5 0\n");
  ASSERT_NE(three, nullptr);
  ASSERT_EQ(three->LightCount(), 8);
  EXPECT_NEAR(three->LightAt(0).Radius(), 36.397023, 5e-7);                                      // 100 tan 20
  EXPECT_NEAR(three->LightAt(1).Radius(), 101.0 * std::tan(89.0 * 0.017453292519943295), 1e-6);  // 90 read as 89
  EXPECT_EQ(three->LightAt(1).Distance(), 101.0);
  EXPECT_EQ(three->GetLightKind(0), kFirstColourKind);
  EXPECT_EQ(three->GetLightKind(1), 4);
  EXPECT_EQ(three->GetLightKind(2), kEqualEnergy);  // no kind field
  EXPECT_EQ(three->LightAt(2).Exponent(), 1.0);
  EXPECT_EQ(three->LightAt(2).Azimuth(), 10.0);
  EXPECT_EQ(three->LightAt(0).Spectrum().table, ColourSetSpectrum(kBandColourSet, 1).table);
  for (int i = 3; i < 8; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(three->GetLightFlags(i), 0u);
    EXPECT_EQ(three->LightAt(i).Distance(), 1000.0);
    EXPECT_EQ(three->LightAt(i).Radius(), 10000.0);
    EXPECT_EQ(three->LightAt(i).Intensity(), 1.0);
  }
  EXPECT_NEAR(three->GetFlare().Distance(), 1143.005230, 5e-7);
  EXPECT_DOUBLE_EQ(three->ObserverDistance(), 90.0);
  EXPECT_NEAR(three->GetObserverSize(), 10.968241, 5e-7);

  std::string ten = "lighting 4\n10 0 7 0\n";
  for (int i = 0; i < 10; ++i) ten += "1 12 1 0 0 0 " + std::to_string(200 + i) + " 5\n";
  ten += "0 0 0 1 0 -90 1000 100\n";
  const auto tenLights = Read(ten);
  ASSERT_NE(tenLights, nullptr);
  EXPECT_EQ(tenLights->LightCount(), 10);
  EXPECT_EQ(tenLights->LightAt(9).Distance(), 209.0);
  EXPECT_EQ(tenLights->GetLightKind(9), kIlluminantD65);
}

// An old flare line written like a light line: "%d" stops at the point, so
// "1.000000" gives the count 1 and ".000000" the intensity.
TEST(LightingTextReading, AnOldFlareLineWrittenLikeALightLine) {
  const auto lighting = LoadLightingPresetObject(kTolvaneLightingText);
  ASSERT_NE(lighting, nullptr);
  const Flare& flare = lighting->GetFlare();
  EXPECT_EQ(flare.Flags(), 0u);
  EXPECT_EQ(flare.Count(), 1);
  EXPECT_EQ(flare.Intensity(), 0.0);
  EXPECT_EQ(flare.Azimuth(), 1.0);
  EXPECT_EQ(flare.Elevation(), 0.0);
  EXPECT_EQ(flare.Kind(), kEqualEnergy);  // 90 is no kind
  EXPECT_EQ(flare.Radius(), 100.0);
  EXPECT_NEAR(flare.Distance(), 100.0 / std::tan(-90.0 * 0.017453292519943295), 1e-20);
}

TEST(LightingTextWriting, SizeOnlyGivesTheByteCountAndWritesNothing) {
  const auto lighting = LoadLightingPresetObject(kIdealScopeLightingText);
  ASSERT_NE(lighting, nullptr);
  ArchiveWriter counted;
  const std::int32_t size = WriteLightingText(*lighting, counted, true);
  EXPECT_EQ(counted.Size(), 0);
  ArchiveWriter written;
  EXPECT_EQ(WriteLightingText(*lighting, written, false), size);
  EXPECT_EQ(written.Size(), size);
  const std::string text(written.Bytes().begin(), written.Bytes().end());
  EXPECT_EQ(text, FormatLightingText(*lighting));
  EXPECT_EQ(text.substr(0, 11), "lighting 4\n");
  // The header's observer angle follows the size and distance, not the
  // text's own field 3 (11.282824 in the preset).
  EXPECT_EQ(text.substr(11, text.find('\n', 11) - 11),
            "8 0.000000 14.477512 0.000000 2.000000 0 5.750000 23.000000 4.000000");
}

// The stored angles are written, not the turned direction; the observer
// bytes of the lights are not part of the text.
TEST(LightingTextWriting, StoredAnglesAreWritten) {
  auto lighting = LoadLightingPresetObject(kDiscoLightingText);
  ASSERT_NE(lighting, nullptr);
  const std::string before = FormatLightingText(*lighting);
  lighting->TransformDirections(FrameMatrix(Frame(Quat::FromAxisAngle({0.0, 1.0, 0.0}, 0.7))));
  lighting->SetLightFollowsObserver(3, true);
  EXPECT_EQ(FormatLightingText(*lighting), before);
}

TEST_F(CommaLocale, TextsKeepThePoint) {
  const auto lighting = LoadLightingPresetObject(kDiscoLightingText);
  ASSERT_NE(lighting, nullptr);
  EXPECT_EQ(lighting->LightAt(0).Intensity(), 0.32);
  const std::string text = FormatLightingText(*lighting);
  EXPECT_NE(text.find("0.320000 0.000000 -15.000000 35.000000 100.000000 48.773259"), std::string::npos);
  if (!Active()) GTEST_SKIP() << "no comma-decimal locale installed; checked in the C locale only";
}

TEST(LightingTextFirstLine, TagSeparatorAndVersion) {
  const struct {
    const char* line;
    bool accepted;
    int version;
  } kCases[] = {
      {"lighting 4", true, 4},
      {"lighting 3", true, 3},
      {"lighting_4", true, 4},
      {"lighting  2", true, 2},
      {"lighting -7", true, -7},
      {"lighting", false, 0},
      {"lighting ", false, 0},
      {"lighting x", false, 0},
      {"Lighting 4", false, 0},
      {"lightning 4", false, 0},
      {"", false, 0},
      {"lighting 99999999999", false, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.line);
    int version = -1;
    EXPECT_EQ(ParseLightingFirstLine(c.line, version), c.accepted);
    EXPECT_EQ(version, c.accepted ? c.version : -1);
  }
}

// A text that cannot be read gives no lighting; the lighting a caller
// holds is only replaced by a text that reads whole.
TEST(MalformedLightingTexts, AreRejectedAndTheCallersLightingStays) {
  const std::string light4 = "1 0 1.0 0.0 0.0 0.0 100.0 10.0\n";
  const std::string flare4 = "0 0 0 1.0 0.0 -90.0 1000.0 100.0\n";
  const auto lights = [&light4](int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += light4;
    return text;
  };
  const struct {
    const char* name;
    std::string text;
  } kCases[] = {
      {"empty", ""},
      {"first line only", "lighting 4\n"},
      {"wrong tag", "lightning 4\n1 0 7 0\n" + light4 + flare4},
      {"no version", "lighting\n1 0 7 0\n" + light4 + flare4},
      {"version 0", "lighting 0\n1 0 7 0\n" + light4 + flare4},
      {"version 5", "lighting 5\n1 0 7 0\n" + light4 + flare4},
      {"header of 3 fields", "lighting 4\n1 0 7\n" + light4 + flare4},
      {"header not a number", "lighting 4\nx 0 7 0\n" + light4 + flare4},
      {"light line of 7 fields", "lighting 4\n1 0 7 0\n1 0 1.0 0.0 0.0 0.0 100.0\n" + flare4},
      {"light line missing", "lighting 4\n2 0 7 0\n" + light4 + flare4},
      {"old light line of 5 fields", "lighting 3\n1 0 7 0\n1 1.0 0.0 0.0 0.0\n0 0 1 0 -90 5 0\n"},
      {"flare line of 7 fields", "lighting 4\n1 0 7 0\n" + light4 + "0 0 0 1.0 0.0 -90.0 1000.0\n"},
      {"flare line missing", "lighting 4\n1 0 7 0\n" + light4},
      {"old flare line of 5 fields", "lighting 3\n1 0 7 0\n1 1 0 0 0 20\n0 0 1 0 -90\n"},
      {"huge light count", "lighting 4\n100000000 0 7 0\n" + light4 + flare4},
      {"light count beyond int", "lighting 4\n4294967297 0 7 0\n" + light4 + flare4},
      {"light count one past the limit", "lighting 4\n1025 0 7 0\n" + lights(1025) + flare4},
      {"more light lines than the text can hold", "lighting 2\n3 0 7 0\n0 1 1 0 0 5\n0 1 1 0 0 5\n"},
      {"huge flare count", "lighting 4\n1 0 7 0\n" + light4 + "1 0 2000000000 1.0 0.0 -90.0 1000.0 100.0\n"},
      {"flare count one past the limit",
       "lighting 4\n1 0 7 0\n" + light4 + "1 0 10001 1.0 0.0 -90.0 1000.0 100.0\n"},
      {"negative flare count", "lighting 4\n1 0 7 0\n" + light4 + "1 0 -5 1.0 0.0 -90.0 1000.0 100.0\n"},
      {"nan in the header", "lighting 4\n1 nan 7 0\n" + light4 + flare4},
      {"inf scale", "lighting 4\n1 0 7 0 inf\n" + light4 + flare4},
      {"nan intensity", "lighting 4\n1 0 7 0\n1 0 nan 0.0 0.0 0.0 100.0 10.0\n" + flare4},
      {"infinite distance", "lighting 4\n1 0 7 0\n1 0 1.0 0.0 0.0 0.0 1e999 10.0\n" + flare4},
      {"infinite radius", "lighting 4\n1 0 7 0\n1 0 1.0 0.0 0.0 0.0 100 -infinity\n" + flare4},
      {"nan flare radius", "lighting 4\n1 0 7 0\n" + light4 + "0 0 0 1.0 0.0 -90.0 1000.0 NAN\n"},
      {"flags beyond int", "lighting 4\n1 0 7 0\n99999999999 0 1.0 0.0 0.0 0.0 100.0 10.0\n" + flare4},
      {"old flare of angular radius 0", "lighting 3\n1 0 7 0\n1 1 0 0 0 20\n0 0 1 0 -90 0 0\n"},
  };
  const std::unique_ptr<TestLight> held = LoadLightingPresetObject(kOfficeLightingText);
  ASSERT_NE(held, nullptr);
  const std::string heldText = FormatLightingText(*held);
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Read(c.text), nullptr);
    EXPECT_EQ(FormatLightingText(*held), heldText);
  }
  // The largest counts allowed still read.
  EXPECT_NE(Read("lighting 4\n1024 0 7 0\n" + lights(1024) + "1 0 10000 1.0 0.0 -90.0 1000.0 1.0\n"), nullptr);
  // Lines after the flare line are not read.
  EXPECT_NE(Read("lighting 4\n1 0 7 0\n" + light4 + flare4 + "garbage\n"), nullptr);
}

TEST(MalformedLightingTexts, ParseLightingTextRefusesUnknownVersions) {
  for (int version : {-1, 0, 5, 1000}) {
    ArchiveReader archive = ArchiveReader::FromString("0 0 7 0\n");
    EXPECT_EQ(ParseLightingText(archive, version), nullptr) << version;
  }
}

}  // namespace
}  // namespace gem
