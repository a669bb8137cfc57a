// The two octagonal brilliants: the regular octagon of the default blocks,
// heights the built stones really have, the parameter relations and the
// stored layouts of each cut.

#include "CutParameterAccess.h"
#include "CutTestSupport.h"
#include "FacetModelChecks.h"
#include "cuts/Flanders.h"
#include "cuts/Happy8.h"
#include "geometry/CutConstructions.h"
#include "platform/MemoryStream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace gem {

namespace {

using cut_parameters::Get;
using cut_parameters::Set;

constexpr double kPi = 3.141592653589793;
constexpr double kDeg = kPi / 180.0;

std::unique_ptr<FLANDERS> BuiltFlanders() { return cut_test::Built<FLANDERS>(); }

TEST(FlandersCut, DefaultOutlineAndTableAreRegularOctagons) {
  FLANDERS cut(FLANDERS::kDefaultBlock);
  cut.Recalculate();
  const double R = cut.Diameter() / 2.0;
  for (int m = 0; m < 8; ++m) {
    const Vector3d& corner = cut.vertices[octagon::kUpper + m];
    // Corners (+-R, +-0.6 R) and (+-0.6 R, +-R).
    const double big = std::max(std::fabs(corner.x), std::fabs(corner.y));
    const double small = std::min(std::fabs(corner.x), std::fabs(corner.y));
    EXPECT_NEAR(big, R, 1e-12);
    EXPECT_NEAR(small, 0.6 * R, 1e-12);

    // Table corners at 22.5 - 45 m degrees (clockwise from +z), 0.6 R out.
    const Vector3d& t = cut.vertices[octagon::kTable + m];
    EXPECT_NEAR(std::hypot(t.x, t.y), 0.6 * R, 1e-12);
    const double expected = std::remainder((22.5 - 45.0 * m) * kDeg, 2.0 * kPi);
    EXPECT_NEAR(std::atan2(t.y, t.x), expected, 1e-12) << m;
  }
}

TEST(FlandersCut, BuiltHeightsAreTheReportedOnes) {
  FLANDERS cut(FLANDERS::kDefaultBlock);
  cut.Recalculate();
  const double D = cut.Diameter();
  const double tableZ = cut.vertices[octagon::kTable].z;
  const double culetZ = cut.vertices[octagon::kCulet].z;
  const double girdle = Get(cut, 37) * D;
  EXPECT_NEAR(-tableZ / D, Get(cut, 5), 1e-12);
  EXPECT_NEAR((culetZ - girdle) / D, Get(cut, 6), 1e-12);
  EXPECT_NEAR((culetZ - tableZ) / D, Get(cut, 19), 1e-12);
  // With a symmetric outline every bezel rises at the crown angle and every
  // main at the pavilion angle.
  for (int m = 0; m < 8; ++m) {
    EXPECT_NEAR(FacetInclination(cut.facets[45 + 2 * m]), Get(cut, 3), 1e-12);
    EXPECT_NEAR(FacetInclination(cut.facets[46 + 2 * m]), Get(cut, 4), 1e-12);
  }
}

TEST(FlandersCut, LongOutlineTiltsTheFacetsOverTheCornerTangents) {
  // With q != 1 the tangent lines through O0 and O7 lie at different
  // distances r1 and r2 from the axis: the bezels and mains over N0 rise at
  // A and P, those over N7 at atan(tan(angle) r1 / r2). The side facets rise
  // at beta whatever the outline.
  FLANDERS::Block block = FLANDERS::kDefaultBlock;
  block.shape.q = 1.15;
  block.shape.k = 0.7;
  block.shape.gamma = 0.9;  // corner edges off 45 degrees as well
  FLANDERS cut(block);
  ASSERT_TRUE(cut.IsCorrect());
  cut.Recalculate();
  ASSERT_TRUE(cut.LastBuildSucceeded());
  EXPECT_LT(facet_checks::LargestPlaneDistance(cut), 1e-9 * cut.Diameter());
  const double q = block.shape.q, k = block.shape.k;
  const double e = 1.0 - std::tan(block.shape.gamma) * (q - k);
  const double ratio = std::hypot(1.0, k) / std::hypot(e, q);  // r1 / r2
  const double A = block.shape.A, P = block.shape.P;
  for (int m = 0; m < 8; ++m) {
    const bool overN0 = m == 0 || m == 1 || m == 4 || m == 5;
    const double bezel = overN0 ? A : std::atan(std::tan(A) * ratio);
    const double main = overN0 ? P : std::atan(std::tan(P) * ratio);
    EXPECT_NEAR(FacetInclination(cut.facets[45 + 2 * m]), bezel, 1e-12) << m;
    EXPECT_NEAR(FacetInclination(cut.facets[46 + 2 * m]), main, 1e-12) << m;
  }
  for (int j = 0; j < 4; ++j) EXPECT_NEAR(FacetInclination(cut.facets[25 + 3 * j]), block.beta, 1e-12) << j;
}

TEST(FlandersCut, HeightSettersInvertTheGetters) {
  auto built = BuiltFlanders();
  FLANDERS& cut = *built;
  Set(cut, 5, 0.15);
  EXPECT_NEAR(Get(cut, 5), 0.15, 1e-12);
  const double w = Get(cut, 7);
  Set(cut, 43, 36 * kDeg);
  EXPECT_NEAR(Get(cut, 5), 0.15, 1e-12);
  EXPECT_NEAR(Get(cut, 3), 36 * kDeg, 0.0);
  EXPECT_NE(Get(cut, 7), w);
  Set(cut, 6, 0.45);
  EXPECT_NEAR(Get(cut, 6), 0.45, 1e-12);
  Set(cut, 32, 6.6);
  EXPECT_NEAR(Get(cut, 10), 1.1, 1e-12);
  double culet = 0;
  EXPECT_FALSE(cut.GetParameter(52, &culet));  // no culet id 40
  EXPECT_FALSE(cut.GetParameter(43, &culet));  // 43 only writes
  Set(cut, 24, 50 * kDeg);
  Set(cut, 30, 0.25);
  EXPECT_EQ(Get(cut, 24), 50 * kDeg);
  EXPECT_EQ(Get(cut, 30), 0.25);
}

TEST(FlandersCut, ValidityTestRejectsEachRule) {
  struct Row {
    int id;
    double value;
  };
  const Row rejected[] = {{33, 0.0},       {10, 0.5},        {26, 1.0}, {7, 1.0},  {24, 0.0}, {30, 1.0},
                          {3, 0.5 * kDeg}, {4, 89.5 * kDeg}, {1, 0.0},  {29, 0.3},  // peaks beyond the bezels
                          {10, 1.3}};  // a stone the peaks would make concave
  for (const Row& row : rejected) {
    auto built = BuiltFlanders();
    FLANDERS& cut = *built;
    ASSERT_TRUE(cut.IsCorrect());
    Set(cut, row.id, row.value);
    EXPECT_FALSE(cut.IsCorrect()) << "id " << row.id << " = " << row.value;
  }
}

std::vector<std::uint8_t> Block(std::uint32_t tag, const std::vector<double>& doubles, bool appraisals) {
  MemoryStream s;
  WriteU32(&s, tag);
  for (double d : doubles) WriteF64(&s, d);
  if (appraisals) {
    WriteU32(&s, FourCC("APD1"));
    WriteU32(&s, 0);
  }
  return s.Bytes();
}

TEST(FlandersCut, OldestLayoutHasNoAppraisalsAndAnyTagIsRead) {
  // Distinct values in every place, of a stone that builds.
  std::vector<double> doubles = {0.55, 0.03, 1.05, 0.5, 0.4, 0.01, 0.3, 0.25, 0.9, 0.6, 0.7, 0.8, 7.0};
  {
    FLANDERS cut;
    MemoryStream in(Block(FourCC("CUT1"), doubles, false));
    cut.Load(&in);
    EXPECT_FALSE(in.Failed());
    EXPECT_EQ(in.Remaining(), 0);
    EXPECT_EQ(cut.Diameter(), 7.0);
    EXPECT_EQ(Get(cut, 7), 0.55);
    EXPECT_EQ(Get(cut, 30), 0.3);   // v, the seventh
    EXPECT_EQ(Get(cut, 18), 0.25);  // h, the eighth
    EXPECT_EQ(Get(cut, 24), 0.9);   // beta, the ninth
    EXPECT_EQ(Get(cut, 33), 0.8);   // gamma, the last
    EXPECT_EQ(cut.GetLoadStatus(), DIAMOND::kLoadedAsStored);
  }
  {
    FLANDERS cut;
    MemoryStream in(Block(FourCC("ZZZZ"), doubles, true));
    cut.Load(&in);
    EXPECT_FALSE(in.Failed());
    EXPECT_EQ(in.Remaining(), 0);
    EXPECT_EQ(Get(cut, 10), 1.05);
  }
}

TEST(Happy8Cut, HeightsAndOwnIds) {
  HAPPY_8 cut(HAPPY_8::kDefaultBlock);
  cut.Recalculate();
  const double D = cut.Diameter();
  EXPECT_NEAR(-cut.vertices[octagon::kTable].z / D, Get(cut, 5), 1e-12);
  EXPECT_NEAR((cut.vertices[octagon::kCulet].z - Get(cut, 37) * D) / D, Get(cut, 6), 1e-12);
  double v = 0;
  EXPECT_FALSE(cut.GetParameter(24, &v));
  EXPECT_FALSE(cut.GetParameter(30, &v));
  EXPECT_FALSE(cut.SetParameter(24, &v));
  // Id 18 is h (the sixth value) and 29 is p (the seventh).
  Set(cut, 18, 0.3);
  Set(cut, 29, 0.01);
  EXPECT_EQ(cut.Parameters().h, 0.3);
  EXPECT_EQ(cut.Parameters().p, 0.01);
  // Every pavilion peak sits at the middle of its girdle edge, below it.
  for (int m = 0; m < 8; ++m) {
    const Vector3d& a = cut.vertices[octagon::kUpper + m];
    const Vector3d& b = cut.vertices[octagon::kUpper + (m + 1) % 8];
    const Vector3d& k = cut.vertices[40 + m];
    EXPECT_NEAR(k.x, (a.x + b.x) / 2, 1e-12);
    EXPECT_NEAR(k.y, (a.y + b.y) / 2, 1e-12);
    EXPECT_GT(k.z, cut.vertices[octagon::kLower + m].z);
  }
}

TEST(Happy8Cut, BezelsAndMainsRiseAtTheCrownAndPavilionAngles) {
  // Its own facet order: bezels at 4 + 4 m, mains at 43 + 3 m.
  HAPPY_8 cut(HAPPY_8::kDefaultBlock);
  cut.Recalculate();
  for (int m = 0; m < 8; ++m) {
    EXPECT_NEAR(FacetInclination(cut.facets[4 + 4 * m]), Get(cut, 3), 1e-12) << m;
    EXPECT_NEAR(FacetInclination(cut.facets[43 + 3 * m]), Get(cut, 4), 1e-12) << m;
  }
}

TEST(Happy8Cut, PavilionPeakAboveItsMainIsRejectedWhereTheCrownAllowsIt) {
  HAPPY_8 cut(HAPPY_8::kDefaultBlock);
  Set(cut, 3, 60 * kDeg);  // a steep crown leaves room on the crown side
  Set(cut, 29, 0.1);
  EXPECT_TRUE(cut.IsCorrect());
  Set(cut, 29, 0.15);
  EXPECT_FALSE(cut.IsCorrect());
}

TEST(Happy8Cut, OlderLayoutsKeepOnlyTheirFiveValues) {
  // Distinct values in every place, of a stone that builds.
  const std::vector<double> doubles = {0.55, 0.03, 1.05, 0.5, 0.3, 0.35, 0.05, 0.6, 0.7, 0.9, 6.5};
  struct Row {
    const char* tag;
    bool appraisals;
    bool converted;
  };
  const Row rows[] = {{"CUT1", false, true}, {"CUT2", true, true}, {"CUT3", true, false}};
  for (const Row& row : rows) {
    HAPPY_8 cut;
    const char* t = row.tag;
    const std::uint32_t tag =
        std::uint32_t(t[0]) | std::uint32_t(t[1]) << 8 | std::uint32_t(t[2]) << 16 | std::uint32_t(t[3]) << 24;
    MemoryStream in(Block(tag, doubles, row.appraisals));
    cut.Load(&in);
    EXPECT_FALSE(in.Failed()) << row.tag;
    EXPECT_EQ(in.Remaining(), 0) << row.tag;
    const HAPPY_8::Block& b = cut.Parameters();
    EXPECT_EQ(b.w, 0.55);
    EXPECT_EQ(b.g, 0.03);
    EXPECT_EQ(b.h, 0.35);
    EXPECT_EQ(b.A, 0.6);
    EXPECT_EQ(b.P, 0.7);
    EXPECT_EQ(cut.Diameter(), 6.5);
    if (row.converted) {
      EXPECT_EQ(b.q, 1.0);
      EXPECT_EQ(b.k, 0.4);
      EXPECT_EQ(b.u, 0.5);
      EXPECT_EQ(b.p, 0.02);
      EXPECT_EQ(b.gamma, 0.7853981633973);
    } else {
      EXPECT_EQ(b.q, 1.05);
      EXPECT_EQ(b.k, 0.5);
      EXPECT_EQ(b.u, 0.3);
      EXPECT_EQ(b.p, 0.05);
      EXPECT_EQ(b.gamma, 0.9);
    }
  }
}

}  // namespace

}  // namespace gem
