#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ZoneFixtures.h"
#include "quality/AnalysisParams.h"
#include "quality/AreaBorders.h"
#include "quality/AreaClustering.h"
#include "quality/DarkZone.h"

namespace gem {
namespace {

using fixtures::FillPool;
using fixtures::Rect;
using fixtures::ZoneSpec;

// The clusters of a hand-made view, with the default step and size ratio.
struct Clustering {
  ColorAreaList areas;
  ColorAreaBorderList borders;
  ColorAreaClusterList clusters;

  explicit Clustering(const std::vector<ZoneSpec>& zones, double lightnessStep = 0.13) {
    ZonePool pool;
    FillPool(pool, zones);
    const AnalysisParams params;
    BuildAreaBorders(pool, areas, borders);
    SetAreaLightness(areas, params);
    ClusterAreas(borders, areas, lightnessStep, params.clusterSizeRatio, clusters);
    clusters.SortBy(CompareClustersByArea);
  }
};

struct ClusterSummary {
  double area;
  double lightness;
};

struct ClusterCase {
  const char* name;
  std::vector<ZoneSpec> zones;
  // Largest first; clusters of equal area keep their making order, the
  // last zone's first.
  std::vector<ClusterSummary> clusters;
};

// A 10 x 10 square with an extra vertex on its right side at (10, 9.5),
// and a neighbour that touches it only along (10, 9.5) .. (10, 10).
std::vector<ZoneSpec> ShortContact(double l1, double l2) {
  ZoneSpec a{{{0, 0}, {10, 0}, {10, 9.5}, {10, 10}, {0, 10}}, fixtures::YForLightness(l1)};
  ZoneSpec b{{{10, 9.5}, {20, 9.5}, {20, 19.5}, {10, 19.5}, {10, 10}}, fixtures::YForLightness(l2)};
  return {a, b};
}

TEST(AreaClustering, AdjoiningAreasOfSimilarLightnessMergeInThreePasses) {
  const std::vector<ClusterCase> cases = {
      {"0.30 beside 0.40 (difference 0.10) merge in the first pass",
       {Rect(0, 0, 1, 1, 0.30), Rect(1, 0, 2, 1, 0.40)},
       {{2.0, 0.35}}},
      {"0.45 beside 0.30 (difference 0.15) stay apart, also in the second pass",
       {Rect(0, 0, 1, 1, 0.45), Rect(1, 0, 2, 1, 0.30)},
       {{1.0, 0.30}, {1.0, 0.45}}},
      // The first pass compares the areas' own lightness, never refreshed
      // after a merge: after A and B merge (0.35), C is still 0.10 from B.
      {"a chain 0.30, 0.40, 0.50 becomes one cluster in the first pass",
       {Rect(0, 0, 1, 1, 0.30), Rect(1, 0, 2, 1, 0.40), Rect(2, 0, 3, 1, 0.50)},
       {{3.0, 0.4}}},
      {"a sliver 0.05 wide along a large area joins it in the second pass",
       {Rect(0, 0, 10, 10, 0.3), Rect(0, 10, 10, 10.05, 0.7)},
       {{100.5, (100 * 0.3 + 0.5 * 0.7) / 100.5}}},
      {"a strip 1 wide is no sliver",
       {Rect(0, 0, 10, 10, 0.3), Rect(0, 10, 10, 11, 0.7)},
       {{100.0, 0.3}, {10.0, 0.7}}},
      // B and A merge first (0.475); then C, 0.18 from B but 0.105 from the
      // cluster's mean, joins in the third pass.
      {"a merged cluster's mean brings a third area within the step",
       {Rect(0, 0, 1, 1, 0.58), Rect(1, 0, 2, 1, 0.40), Rect(2, 0, 5, 1, 0.50)},
       {{5.0, (4 * 0.475 + 0.58) / 5}}},
      {"the same third area 0.145 from the mean stays apart",
       {Rect(0, 0, 1, 1, 0.62), Rect(1, 0, 2, 1, 0.40), Rect(2, 0, 5, 1, 0.50)},
       {{4.0, 0.475}, {1.0, 0.62}}},
      {"a border short against both areas joins nothing",
       ShortContact(0.30, 0.35),
       {{100.0, 0.35}, {100.0, 0.30}}},
  };
  for (const ClusterCase& c : cases) {
    SCOPED_TRACE(c.name);
    Clustering result(c.zones);
    EXPECT_EQ(result.areas.Count(), 0u);
    ASSERT_EQ(result.clusters.Count(), c.clusters.size());
    const ColorAreaList* cluster = result.clusters.First();
    std::uint32_t members = 0;
    for (const ClusterSummary& want : c.clusters) {
      EXPECT_NEAR(cluster->area, want.area, 1e-12);
      EXPECT_NEAR(cluster->lightness, want.lightness, 1e-12);
      for (const ColorArea* a = cluster->First(); a; a = ColorAreaList::NextOf(a)) {
        EXPECT_EQ(a->cluster, cluster);
        ++members;
      }
      cluster = ColorAreaClusterList::NextOf(cluster);
    }
    EXPECT_EQ(members, c.zones.size());
  }
}

TEST(AreaClustering, NoMergesWithoutALightnessStep) {
  Clustering result({Rect(0, 0, 1, 1, 0.30), Rect(1, 0, 2, 1, 0.31)}, 0.0);
  EXPECT_EQ(result.clusters.Count(), 2u);
  EXPECT_EQ(result.borders.First()->difference, 0.0);  // the passes never ran
}

// Three clusters in a list: c1 and c2 with the given member counts, and a
// last one behind them that no merge touches.
struct ThreeClusters {
  ColorAreaClusterList clusters;
  ColorAreaList* c1 = new ColorAreaList;
  ColorAreaList* c2 = new ColorAreaList;
  ColorAreaList* last = new ColorAreaList;

  ThreeClusters(double area1, double l1, int members1, double area2, double l2, int members2) {
    Fill(c1, area1, l1, members1);
    Fill(c2, area2, l2, members2);
    Fill(last, 1.0, 0.1, 1);
    c1->diameter = 11.0;
    c2->diameter = 22.0;
  }

  void Fill(ColorAreaList* c, double area, double lightness, int members) {
    c->area = area;
    c->lightness = lightness;
    for (int i = 0; i < members; ++i) {
      auto* a = new ColorArea;
      a->cluster = c;
      c->AddLast(a);
    }
    clusters.AddLast(c);
  }
};

TEST(AreaClustering, MergingWeighsLightnessByAreaAndKeepsTheFirstClustersPlace) {
  // c2 after c1 in the list, or before it: the merged cluster stands where
  // c1 stood, whichever list object carries on.
  const struct {
    const char* name;
    int members1, members2;
    bool c2First;
  } cases[] = {
      {"c1 has more members", 3, 1, false},
      {"c2 has more members", 1, 3, false},
      {"c2 has more members and stands before c1", 1, 3, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ThreeClusters t(3.0, 0.5, c.members1, 1.0, 0.9, c.members2);
    if (c.c2First) {
      t.clusters.SetCurrent(t.c1);
      t.clusters.Remove(t.c2);
      t.clusters.InsertBefore(t.c2);
    }
    ColorAreaList* merged = MergeClusters(t.c1, t.c2, t.clusters);
    ASSERT_EQ(t.clusters.Count(), 2u);
    EXPECT_EQ(t.clusters.First(), merged);
    EXPECT_EQ(t.clusters.Last(), t.last);
    EXPECT_DOUBLE_EQ(merged->area, 4.0);
    EXPECT_DOUBLE_EQ(merged->lightness, 0.6);
    EXPECT_EQ(merged->diameter, 11.0);
    ASSERT_EQ(merged->Count(), static_cast<std::uint32_t>(c.members1 + c.members2));
    for (const ColorArea* a = merged->First(); a; a = ColorAreaList::NextOf(a)) EXPECT_EQ(a->cluster, merged);
  }
}

TEST(AreaClustering, MergingTwoClustersWithoutAreaTakesThePlainMean) {
  ThreeClusters t(0.0, 0.2, 1, 0.0, 0.6, 1);
  const ColorAreaList* merged = MergeClusters(t.c1, t.c2, t.clusters);
  EXPECT_EQ(merged->area, 0.0);
  EXPECT_DOUBLE_EQ(merged->lightness, 0.4);
}

TEST(AreaClustering, OutlinesTakeTheBorderPointsOnEachClustersEdge) {
  // Two unit squares in clusters of their own, then in one cluster.
  Clustering apart({Rect(0, 0, 1, 1, 0.2), Rect(1, 0, 2, 1, 0.8)});
  ASSERT_EQ(apart.clusters.Count(), 2u);
  for (const ColorAreaList* c = apart.clusters.First(); c; c = ColorAreaClusterList::NextOf(c)) {
    EXPECT_EQ(c->outlinePoints.Count(), 4u);  // three outer starts, one end of the shared border
    EXPECT_DOUBLE_EQ(c->diameter, std::sqrt(2.0));
  }
  Clustering merged({Rect(0, 0, 1, 1, 0.3), Rect(1, 0, 2, 1, 0.35)});
  ASSERT_EQ(merged.clusters.Count(), 1u);
  const ColorAreaList& one = *merged.clusters.First();
  EXPECT_EQ(one.outlinePoints.Count(), 6u);  // the inner border adds nothing
  EXPECT_DOUBLE_EQ(one.diameter, std::sqrt(5.0));

  ColorAreaList lonely;
  EXPECT_EQ(lonely.ComputeDiameter(), 0.0);
  const Vector2d p{3.0, 4.0};
  auto* item = new DovrelItem;
  item->SetInfoPointer(&p);
  lonely.outlinePoints.AddLast(item);
  EXPECT_EQ(lonely.ComputeDiameter(), 0.0);
}

TEST(AreaClustering, BorderOrdersAreStableAndCountAnOuterSideAsZero) {
  ColorAreaList small, large;
  small.area = 1.0;
  large.area = 5.0;
  ColorArea inSmall, inLarge;
  inSmall.cluster = &small;
  inLarge.cluster = &large;
  ColorAreaBorder outerOfLarge, between, outerOfSmall;
  outerOfLarge.area1 = &inLarge;
  between.area1 = &inSmall;
  between.area2 = &inLarge;
  outerOfSmall.area1 = &inSmall;
  // Equal keys may stay in their order (a stable sort keeps them).
  EXPECT_TRUE(CompareBordersByLargerCluster(&outerOfLarge, &between));
  EXPECT_TRUE(CompareBordersByLargerCluster(&between, &outerOfLarge));
  EXPECT_FALSE(CompareBordersByLargerCluster(&outerOfSmall, &between));
  between.difference = 0.1;
  outerOfSmall.difference = 0.1;
  EXPECT_TRUE(CompareBordersByDifference(&between, &outerOfSmall));
  EXPECT_TRUE(CompareBordersByDifference(&outerOfSmall, &between));
  EXPECT_TRUE(CompareClustersByArea(&large, &small));
  EXPECT_FALSE(CompareClustersByArea(&small, &large));
}

}  // namespace
}  // namespace gem
