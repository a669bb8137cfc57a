// The colour-grade regions and their classifiers.

#include "colour/GradeRegion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace gem {

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(GradeRegion, InsideIsRightOfEverySegment) {
  // One segment from (0, 0) to (1, 0): right of it is y <= 0.
  const double segment[] = {0, 0, 1, 0};
  const GradeRegion below(2, segment, 1, 1);
  const double on[2] = {5, 0}, under[2] = {0.5, -1}, over[2] = {0.5, 1};
  EXPECT_TRUE(below.Contains(on));  // on the edge line counts as inside
  EXPECT_TRUE(below.Contains(under));
  EXPECT_FALSE(below.Contains(over));
  // Scaled vertices: the segment (0, 0.5) -> (1, 0.5) at sy 100 is y = 50.
  const double raised[] = {0, 0.5, 1, 0.5};
  const GradeRegion scaled(2, raised, 1, 100);
  const double p49[2] = {0, 49}, p51[2] = {0, 51};
  EXPECT_TRUE(scaled.Contains(p49));
  EXPECT_FALSE(scaled.Contains(p51));
  const GradeRegion empty(1, raised, 1, 1);
  EXPECT_EQ(empty.EdgeCount(), 0);
  EXPECT_TRUE(empty.Contains(p51));
}

TEST(GradeRegion, TwentySixRegionsFromStartUp) {
  const auto& regions = GradeRegions();
  const int edges[kGradeRegionCount] = {10, 13, 19, 20, 6, 3, 4, 5, 5, 2, 2, 3, 3,
                                        3,  4,  5,  2,  2, 3, 3, 3, 4, 7, 2, 2, 3};
  for (int i = 0; i < kGradeRegionCount; ++i) EXPECT_EQ(regions[i].EdgeCount(), edges[i]) << i;
}

struct Case {
  double l, s;
  int expected;
};

TEST(GradeRegion, DefaultSet) {
  const Case cases[] = {
      {90, 1.2, 0},
      {90, 0.9, 1},
      {90, 0.5, 2},  // in regions 2 and 4
      {60, 0.9, 3},  // in region 2, not 4
      {85, 0.3, 4},
      {50, 0.5, 6},
      {70, 0.3, 7},
      {20, 1.0, 7},
      {25.4, 1.3, 7},         // left of L* = 25.4505663
      {100, 1.029508391, 0},  // on region 0's lowest edge
      {0, 0, 7},
  };
  for (const Case& c : cases) {
    const double p[2] = {c.l, c.s};
    EXPECT_EQ(ClassifyGradeDefault(p), c.expected) << c.l << " " << c.s;
  }
}

TEST(GradeRegion, ChromaSets) {
  const Case set1[] = {
      {90, 95, 0}, {70, 50, 2},                      // in regions 7, 8 and 10: the first tested decides
      {40, 50, 6}, {60, 14, 7}, {100, 17.71875, 4},  // on the shared vertex of regions 9 and 11: 9 is first
  };
  for (const Case& c : set1) {
    const double p[2] = {c.l, c.s};
    EXPECT_EQ(ClassifyGradeSet1(p), c.expected) << c.l << " " << c.s;
  }
  const double bright[2] = {95, 99};
  EXPECT_EQ(ClassifyGradeSet2(bright), 0);
  EXPECT_EQ(ClassifyGradeSet3(bright), 0);
  const double grey[2] = {60, 5};
  EXPECT_EQ(ClassifyGradeSet2(grey), 7);
  EXPECT_EQ(ClassifyGradeSet3(grey), 7);
}

// Every class of every set at a point well inside its area, and pairs of
// points on and just outside the vertical borders (an edge line counts as
// inside). Border abscissae are written as the scaled vertex is computed.
TEST(GradeRegion, EveryClassOfEverySetAndTheBorders) {
  using Classifier = int (*)(const double*);
  const struct {
    Classifier classify;
    const char* name;
    std::vector<Case> cases;
  } sets[] = {
      {ClassifyGradeDefault,
       "default",
       {{90, 1.14, 0},
        {85, 1.01, 1},
        {82, 0.77, 2},
        {48, 0.94, 3},
        {77, 0.4, 4},
        {38, 0.65, 6},
        {18, 1.12, 7},
        {0.254505663 * 100, 1.32, 6},  // on region 3's left border
        {25.44, 1.32, 7},
        {100, 0.752549797, 1},  // on region 1's lowest edge
        {100, 0.344576316, 2},  // on region 2's lowest edge
        {100, 0.240731642, 4},  // on region 3's lowest edge
        {100, 0.2407, 7}}},
      {ClassifyGradeSet1,
       "set 1",
       {{84, 119, 0},
        {73, 111, 1},
        {76, 65, 2},
        {46, 47, 3},
        {84, 36, 4},
        {60, 28, 5},
        {16, 13, 6},
        {43, 6, 7},
        {0.76 * 100, 110, 0},
        {75.9, 110, 1},
        {0.66 * 100, 110, 1},
        {65.9, 110, 3},
        {0.33 * 100, 110, 3},
        {32.9, 110, 6},
        {0.76 * 100, 20, 4},
        {75.9, 20, 5},
        {0.51576 * 100, 20, 5},
        {51.5, 20, 6}}},
      {ClassifyGradeSet2,
       "set 2",
       {{88, 93, 0},
        {77, 114, 1},
        {68, 113, 2},
        {44, 93, 3},
        {88, 23, 4},
        {62, 21, 5},
        {16, 13, 6},
        {43, 6, 7},
        {0.81347 * 100, 110, 0},
        {81.3, 110, 1},
        {0.71596 * 100, 110, 1},
        {71.5, 110, 2},
        {0.61697 * 100, 110, 2},
        {61.6, 110, 3},
        {0.33 * 100, 110, 3},
        {32.9, 110, 6},
        {0.81347 * 100, 20, 4},
        {81.3, 20, 5},
        {0.51576 * 100, 20, 5},
        {51.5, 20, 6}}},
      {ClassifyGradeSet3, "set 3", {{91, 99, 0},          {78, 79, 1},    {64, 131, 2},           {42, 121, 3},
                                    {91, 18, 4},          {62, 28, 5},    {15, 119, 6},           {43, 6, 7},
                                    {0.85 * 100, 110, 0}, {84.9, 110, 1}, {0.7 * 100, 110, 1},    {69.9, 110, 2},
                                    {0.55 * 100, 110, 2}, {54.9, 110, 3}, {0.33 * 100, 110, 3},   {32.9, 110, 6},
                                    {0.85 * 100, 20, 4},  {84.9, 20, 5},  {0.51576 * 100, 20, 5}, {51.5, 20, 6}}},
  };
  for (const auto& set : sets) {
    for (const Case& c : set.cases) {
      const double p[2] = {c.l, c.s};
      EXPECT_EQ(set.classify(p), c.expected) << set.name << ": " << c.l << " " << c.s;
    }
  }
}

TEST(GradeRegion, ClassifyByFormAndSet) {
  // Form 1 passes saturation: the chroma sets get L* times it.
  EXPECT_EQ(ClassifyGradeRegion(1, 1, 90, 95.0 / 90), 0);
  EXPECT_EQ(ClassifyGradeRegion(1, 6, 90, 95), 0);
  // Form 6 passes chroma: the default set gets it divided by L*.
  EXPECT_EQ(ClassifyGradeRegion(0, 6, 90, 90 * 1.2), 0);
  EXPECT_EQ(ClassifyGradeRegion(42, 1, 90, 0.9), 1);
  for (int set : {0, 1, 2, 3, 9})
    for (int form : {0, 2, 5, 7}) EXPECT_EQ(ClassifyGradeRegion(set, form, 90, 1.2), 7);
}

TEST(GradeRegion, BlackAndNotANumberAreNeverTheBestClass) {
  for (int set : {0, 1, 2, 3}) {
    for (int form : {1, 6}) {
      EXPECT_EQ(ClassifyGradeRegion(set, form, 0, 0), kWorstGradeClass) << set << " " << form;
      EXPECT_EQ(ClassifyGradeRegion(set, form, kNaN, 0.5), kWorstGradeClass);
      EXPECT_EQ(ClassifyGradeRegion(set, form, 90, kNaN), kWorstGradeClass);
    }
  }
  // Black with chroma in the default set would divide by L* = 0.
  EXPECT_EQ(ClassifyGradeRegion(0, 6, 0, 5), kWorstGradeClass);
  const double infinite[2] = {0, std::numeric_limits<double>::infinity()};
  EXPECT_EQ(ClassifyGradeDefault(infinite), kWorstGradeClass);
}

}  // namespace

}  // namespace gem
