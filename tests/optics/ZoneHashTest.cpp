// Every traced picture stays what it was: for each cut of the registry, face
// up and tilted, under each of the fourteen lighting presets, the hash of
// every zone's corners and colours, traced on one thread and on fifteen
// (the zones are shared among the threads, and come out the same). The hashes were recorded from the
// program before its tracers were made faster; a change that moves one bit
// of one zone fails here. The Heart's was recorded again when the paths
// through stones that are not convex came to end on the nearest facet
// ahead (ConcavePathTest checks them against every facet). (On a failure the message lists the hash of each
// picture, to find which one moved.)

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "document/LightingPresetTable.h"
#include "platform/strings/LightingPresetIds.h"
#include "tests/support/OpticsFixtures.h"
#include "tests/support/RegistryStones.h"
#include "tests/support/SceneFixtures.h"

namespace optics_test {
namespace {

constexpr int kPresets[] = {kOfficeLightingText,
                            kTolvaneWhiteLightingText,
                            kHeartsAndArrowsLightingText,
                            kDiscoLightingText,
                            kTolvaneLightingText,
                            kWhiteOnCyanLightingText,
                            kPerspectiveLeakageLightingText,
                            kLeakageLightingText,
                            kLightReturnLightingText,
                            kIdealScopeLightingText,
                            kDarkZoneLightingText,
                            kAngularSpectrumLightingText,
                            kHdrDefaultLightingText,
                            kHdrDiscoLightingText};

struct RecordedPictures {
  const char* cut;
  std::uint64_t hash;  // of the pictures' hashes and zone counts, presets in order, face up then tilted
};

constexpr RecordedPictures kRecorded[] = {
#include "ZoneHashTable.inc"
};

// Threads the zone trace shares its work among: one, and as many as this
// machine's cores.
constexpr int kThreadCounts[] = {1, 15};

class ZoneHash : public ::testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(ZoneHash, EveryPictureOfTheCutIsAsRecorded) {
  std::vector<NamedStone> stones = RegistryStones();
  const auto index = static_cast<std::size_t>(std::get<0>(GetParam()));
  const int threads = std::get<1>(GetParam());
  ASSERT_LT(index, stones.size());
  NamedStone& stone = stones[index];
  const RecordedPictures& recorded = kRecorded[index];
  ASSERT_EQ(stone.name, recorded.cut);
  const Frame placement = ToFrame(stone.cut->GetPlacement());
  std::unique_ptr<POLYHEDRON> polyhedron = std::move(stone.cut);

  std::uint64_t all = 1469598103934665603ull;
  std::ostringstream pictures;
  const Frame views[] = {Frame(), Frame(Quat::FromAxisAngle(Vec3{1.0, 0.4, 0.0}, 25.0 * kDegree))};
  ZonePool pool;
  for (int preset : kPresets) {
    PictureScene picture(PresetLighting(preset), std::make_unique<POLYHEDRON>(*polyhedron));
    picture.body->placement = placement;
    picture.scene->SetTraceThreads(threads);
    for (int v = 0; v < 2; ++v) {
      picture.Trace(pool, views[v]);
      const std::uint64_t h = HashOfZones(pool);
      all = (all ^ h) * 1099511628211ull;
      all = (all ^ pool.count) * 1099511628211ull;
      pictures << preset << (v ? " tilted " : " face up ") << pool.count << " zones " << h << "\n";
    }
  }
  EXPECT_EQ(all, recorded.hash) << stone.name << "\n" << pictures.str();
}

INSTANTIATE_TEST_SUITE_P(RegistryCuts, ZoneHash,
                         ::testing::Combine(::testing::Range(0, static_cast<int>(std::size(kRecorded))),
                                            ::testing::ValuesIn(kThreadCounts)));

// The pictures are those of every lighting text of the preset table and of
// the dark-zone lighting of the estimate, each once.
TEST(ZoneHashPresets, TheListFollowsThePresetTable) {
  std::set<int> expected = {kDarkZoneLightingText};
  for (const gem::LightingPresetRow& row : gem::LightingPresetRows()) expected.insert(row.stringId);
  const std::set<int> listed(std::begin(kPresets), std::end(kPresets));
  EXPECT_EQ(listed.size(), std::size(kPresets)) << "each once";
  EXPECT_EQ(listed, expected);
}

}  // namespace
}  // namespace optics_test
