// The radiant: each facet group rises at the angle that builds it, also when
// the pavilion is stretched, and the setters that work through the
// construction keep what they promise.

#include "CutParameterAccess.h"
#include "CutTestSupport.h"
#include "FacetModelChecks.h"
#include "cuts/Radiant.h"
#include "geometry/CutConstructions.h"
#include "platform/MemoryStream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace gem {

namespace {

using cut_parameters::Get;
using cut_parameters::Set;

constexpr double kDeg = 3.141592653589793 / 180.0;

std::unique_ptr<RADIANT> Built(double r = 1.0) {
  RADIANT::Block block = RADIANT::kDefaultBlock;
  block.r = r;
  return cut_test::Built<RADIANT>(block);
}

void ExpectInclination(const RADIANT& cut, int first, int last, double angle) {
  for (int f = first; f <= last; ++f) EXPECT_NEAR(FacetInclination(cut.facets[f]), angle, 1e-9) << "facet " << f;
}

TEST(RadiantCut, FacetGroupsRiseAtTheirAngles) {
  auto cut = Built();
  const RADIANT::Block& p = cut->Parameters();
  ExpectInclination(*cut, 9, 12, p.A2);   // upper tier sides
  ExpectInclination(*cut, 13, 16, p.C2);  // upper tier corners
  ExpectInclination(*cut, 17, 20, p.A1);  // lower tier sides
  ExpectInclination(*cut, 21, 24, p.C1);  // lower tier corners
  ExpectInclination(*cut, 33, 36, p.Pc);  // pavilion corners
  ExpectInclination(*cut, 37, 40, p.P);   // kites
  ExpectInclination(*cut, 41, 44, p.Ps);  // pavilion sides
  EXPECT_NEAR(Get(*cut, 4), p.P, 1e-15);  // r = 1: id 4 is P itself
  // The girdle is a vertical band of the stored thickness.
  ExpectInclination(*cut, 25, 32, 90 * kDeg);
  EXPECT_NEAR(cut->vertices[24].z - cut->vertices[16].z, Get(*cut, 37) * cut->Diameter(), 1e-12);
}

TEST(RadiantCut, StretchedPavilionFlattensOnlyTheLongSides) {
  auto cut = Built(1.3);
  EXPECT_TRUE(cut->IsCorrect());
  EXPECT_LT(facet_checks::LargestPlaneDistance(*cut), 1e-9 * cut->Diameter());
  const double Ps = cut->Parameters().Ps;
  // Sides on x = +-X (41, 43) are stretched with the pavilion; those on
  // y = +-R (42, 44) keep Ps.
  const double stretched = std::atan(std::tan(Ps) / 1.3);  // about 48.75 degrees
  EXPECT_NEAR(FacetInclination(cut->facets[41]), stretched, 1e-9);
  EXPECT_NEAR(FacetInclination(cut->facets[43]), stretched, 1e-9);
  EXPECT_NEAR(FacetInclination(cut->facets[42]), Ps, 1e-9);
  EXPECT_NEAR(FacetInclination(cut->facets[44]), Ps, 1e-9);
  // The kites lie on the stretched main plane, inclined at id 4.
  ExpectInclination(*cut, 37, 40, Get(*cut, 4));
  EXPECT_NEAR(Get(*cut, 4), 34.876 * kDeg, 1e-3 * kDeg);
}

TEST(RadiantCut, SettersKeepWhatTheyPromise) {
  auto cut = Built(1.3);
  Set(*cut, 4, 40 * kDeg);
  EXPECT_NEAR(Get(*cut, 4), 40 * kDeg, 1e-12);
  Set(*cut, 5, 0.12);
  EXPECT_NEAR(Get(*cut, 5), 0.12, 1e-12);
  const RADIANT::Block before = cut->Parameters();
  Set(*cut, 6, 0.5);
  EXPECT_NEAR(Get(*cut, 6), 0.5, 1e-12);
  const RADIANT::Block& after = cut->Parameters();
  EXPECT_NE(after.P, before.P);
  EXPECT_NE(after.Pc, before.Pc);
  EXPECT_NE(after.Ps, before.Ps);
  EXPECT_NE(after.Pw, before.Pw);
  EXPECT_EQ(after.m, before.m);
  EXPECT_EQ(after.n, before.n);
  EXPECT_EQ(after.f, before.f);

  const double crown = Get(*cut, 5);
  const RADIANT::Block old = cut->Parameters();
  Set(*cut, 43, 45 * kDeg);
  const RADIANT::Block& now = cut->Parameters();
  EXPECT_NEAR(Get(*cut, 5), crown, 1e-12);
  EXPECT_EQ(now.s, old.s);
  EXPECT_NE(now.w, old.w);
  EXPECT_NE(now.A2, old.A2);
  EXPECT_NEAR(now.C1, old.C1 * 45 * kDeg / old.A1, 1e-15);
  EXPECT_NEAR(now.C2, old.C2 * 45 * kDeg / old.A1, 1e-15);

  Set(*cut, 18, 0.3);
  EXPECT_NEAR(cut->Parameters().m, 0.7, 1e-15);
  EXPECT_NEAR(Get(*cut, 18), 0.3, 1e-15);
  double zero = 0.0;
  EXPECT_FALSE(cut->SetParameter(43, &zero));  // guarded: nothing changes
  // With a flat lower tier the corner facets have no ratio to follow.
  Set(*cut, 3, 0.0);
  const RADIANT::Block flat = cut->Parameters();
  double angle = 30 * kDeg;
  EXPECT_FALSE(cut->SetParameter(43, &angle));
  EXPECT_EQ(cut->Parameters().C1, flat.C1);
  EXPECT_EQ(cut->Parameters().w, flat.w);
  double culet = 0;
  EXPECT_FALSE(cut->GetParameter(52, &culet));
}

TEST(RadiantCut, ValidityTestRejectsEachRule) {
  struct Row {
    int id;
    double value;
  };
  const Row rejected[] = {{10, 0.99}, {21, 45 * kDeg}, {68, 45 * kDeg}, {24, 60 * kDeg}, {7, 1.0}, {26, 1.0}};
  for (const Row& row : rejected) {
    auto cut = Built();
    ASSERT_TRUE(cut->IsCorrect());
    Set(*cut, row.id, row.value);
    EXPECT_FALSE(cut->IsCorrect()) << "id " << row.id;
  }
}

TEST(RadiantCut, ZeroGirdleIsValidButCannotBeBuilt) {
  // g = 0 passes the validity test, but the girdle facets collapse into
  // lines: the cut reports the failure and keeps its stone.
  auto cut = Built();
  const Vector3d before = cut->vertices[0];
  Set(*cut, 37, 0.0);
  ASSERT_TRUE(cut->IsCorrect());
  cut->Recalculate();
  EXPECT_FALSE(cut->LastBuildSucceeded());
  EXPECT_EQ(cut->GetLoadStatus(), DIAMOND::kLoadFailed);
  EXPECT_TRUE(cut->HasFiniteModel());
  EXPECT_EQ(cut->vertices[0], before);
}

TEST(RadiantCut, UnknownTagRestoresTheDefaultsAfterFourBytes) {
  RADIANT cut;
  double w = 0.5, d = 7.0;
  cut.SetParameter(7, &w);
  cut.SetParameter(1, &d);
  MemoryStream in;
  WriteU32(&in, FourCC("CUT2"));
  for (int i = 0; i < 19; ++i) WriteF64(&in, 0.25);
  in.Rewind();
  cut.Load(&in);
  EXPECT_EQ(cut.GetLoadStatus(), DIAMOND::kLoadFailed);
  // A form of another layout, not a block the cut refuses.
  EXPECT_FALSE(cut.StoredBlockRefused());
  EXPECT_EQ(in.Position(), 4u);
  EXPECT_EQ(Get(cut, 7), RADIANT::kDefaultBlock.w);
  EXPECT_EQ(cut.Diameter(), 7.0);
}

}  // namespace

}  // namespace gem
