// The traced pictures stay what they are while the tracer is made faster:
// every built-in cut of the registry, face up and tilted, under every
// lighting preset, gives zones whose coordinates and colours hash to the
// values recorded from the tracer before its speed-ups. A change of any bit
// of any zone of any of these pictures shows here.
//
// To record the table anew (only for a change that is meant to alter the
// pictures), run the suite with GEM_PRINT_ZONE_HASHES=1 and copy the rows
// it prints. "Fixed" and "User" are cuts with no stone until one is given:
// their pictures are empty.

#include <gtest/gtest.h>

#include <cctype>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>

#include "cuts/CutRegistry.h"
#include "geometry/Quat.h"
#include "platform/strings/LightingPresetIds.h"
#include "tests/support/SceneFixtures.h"

namespace optics_test {
namespace {

constexpr int kPresets[] = {
    kOfficeLightingText,     kTolvaneWhiteLightingText, kHeartsAndArrowsLightingText, kDiscoLightingText,
    kTolvaneLightingText,    kWhiteOnCyanLightingText,  kPerspectiveLeakageLightingText, kLeakageLightingText,
    kLightReturnLightingText, kIdealScopeLightingText,  kDarkZoneLightingText,        kAngularSpectrumLightingText,
    kHdrDefaultLightingText, kHdrDiscoLightingText};

// Tilted off every symmetry axis of the cuts, so that the paths meet facets
// at no special angle.
constexpr double kTiltDegrees = 20.0;
const Vec3 kTiltAxis{1.0, 0.4, 0.0};

struct RecordedHashes {
  const char* cut;  // its list name in the registry
  std::uint64_t faceUp;
  std::uint64_t tilted;
};

// Per cut: the hash of the zones of all presets in the order above, face up
// and tilted.
constexpr RecordedHashes kRecorded[] = {
    {"Baguette", 0x82031be942ae2354ull, 0x43b5ac39a675e55dull},
    {"Brilliant", 0x050084c815e7e94dull, 0xedebcfc1362e25c8ull},
    {"Cuboid", 0x787c7cf6b9b96fa1ull, 0x301b6b68428a8642ull},
    {"Emerald", 0x06471068d7e69db8ull, 0x86dba280e8093984ull},
    {"Flanders", 0xf1e640a00966beb9ull, 0x45ec8999cca9c8b0ull},
    {"Happy8", 0x8aec2254eb377ae4ull, 0xec09f3422664f533ull},
    {"Heart", 0xa270a85aae552871ull, 0xa173cb0d0fbd2cc4ull},
    {"Marquise", 0x60c6fe7ca92583e3ull, 0x70671e9bd222fb2cull},
    {"Oval", 0x1dd6cea2fabf6d3dull, 0x498babfe309af8d2ull},
    {"Pear", 0xeff34097d4bd1466ull, 0x9d64e04fd7cb7715ull},
    {"Princess 2-chevron", 0xf5a65b36bf4d65bdull, 0xd7a584055042b16bull},
    {"Princess 3-chevron", 0xf250a1db71fe0442ull, 0xaf132e8474f45897ull},
    {"Prism", 0x104ba07530594276ull, 0xff36918a29413680ull},
    {"Radiant", 0x58318f759037cd1eull, 0x5a51fded2c71707bull},
    {"Demo0", 0x050084c815e7e94dull, 0xedebcfc1362e25c8ull},
    {"Demo1", 0x2f7b039d9426f07full, 0x8be7050f40e4f764ull},
    {"Fixed", 0x14650fb0739d0383ull, 0x14650fb0739d0383ull},
    {"User", 0x14650fb0739d0383ull, 0x14650fb0739d0383ull},
};

void PrintTo(const RecordedHashes& r, std::ostream* out) { *out << r.cut; }

// The zones of every preset, hashed one after the other.
std::uint64_t HashOfAllPresets(const DIAMOND& cut, const Frame& view) {
  std::uint64_t h = HashOfZones(ZonePool());
  for (int preset : kPresets) {
    std::unique_ptr<DIAMOND> stone(cut.Clone());
    const Frame placement = ToFrame(stone->GetPlacement());
    PictureScene picture(Preset(preset), std::move(stone), DocumentMaterial(), placement);
    ZonePool pool;
    EXPECT_EQ(picture.Trace(pool, view), TracePassResult::kTraced) << preset;
    h = HashOfZones(pool, h);
  }
  return h;
}

// The creatable cuts of a registry of the built-in cuts, by list name.
std::map<std::string, std::unique_ptr<DIAMOND>> RegistryCuts() {
  CutRegistry registry;
  registry.RegisterCutTypes();
  std::map<std::string, std::unique_ptr<DIAMOND>> cuts;
  for (int i = 0; i < registry.Count(); ++i) {
    std::unique_ptr<DIAMOND> cut(registry.CreateCut(i));
    if (!cut) continue;
    cut->Recalculate();
    cuts.emplace(registry.Entry(i).listName, std::move(cut));
  }
  return cuts;
}

TEST(ZoneHash, TheTableHasEveryCutOfTheRegistry) {
  std::set<std::string> recorded;
  for (const RecordedHashes& r : kRecorded) recorded.insert(r.cut);
  std::set<std::string> registered;
  for (const auto& [name, cut] : RegistryCuts()) registered.insert(name);
  EXPECT_EQ(recorded, registered);
}

class ZoneHashOfCut : public testing::TestWithParam<RecordedHashes> {};

TEST_P(ZoneHashOfCut, EveryPresetFaceUpAndTiltedGivesTheRecordedZones) {
  const auto cuts = RegistryCuts();
  const auto cut = cuts.find(GetParam().cut);
  ASSERT_NE(cut, cuts.end());
  const Frame tilted(Quat::FromAxisAngle(kTiltAxis, kTiltDegrees * kDegree));
  const std::uint64_t faceUp = HashOfAllPresets(*cut->second, Frame());
  const std::uint64_t turned = HashOfAllPresets(*cut->second, tilted);
  if (std::getenv("GEM_PRINT_ZONE_HASHES") != nullptr)
    std::printf("    {\"%s\", 0x%016" PRIx64 "ull, 0x%016" PRIx64 "ull},\n", GetParam().cut, faceUp, turned);
  EXPECT_EQ(faceUp, GetParam().faceUp);
  EXPECT_EQ(turned, GetParam().tilted);
}

INSTANTIATE_TEST_SUITE_P(RegistryCuts, ZoneHashOfCut, testing::ValuesIn(kRecorded),
                         [](const testing::TestParamInfo<RecordedHashes>& info) {
                           std::string name;
                           for (const char* c = info.param.cut; *c; ++c)
                             if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                           return name;
                         });

}  // namespace
}  // namespace optics_test
