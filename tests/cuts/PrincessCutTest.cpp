// The two princess cuts: two chevron rows (PRINCE) and three (Prince3s).

#include "cuts/Prince3s.h"
#include "cuts/Princess.h"
#include "geometry/CutConstructions.h"
#include "platform/MemoryStream.h"
#include "tests/cuts/BlockCutChecks.h"
#include "tests/cuts/CutParameterAccess.h"
#include "tests/cuts/CutTestSupport.h"
#include "tests/cuts/FacetModelChecks.h"
#include "tests/cuts/StandardStones.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <memory>

namespace gem {

namespace {

using facet_checks::EveryEdgeJoinsTwoFacets;
using facet_checks::LargestPlaneDistance;

constexpr double kDegree = 3.14159265359 / 180.0;

using block_cut_checks::Built;
using block_cut_checks::ExpectStoredFormRoundTrips;
using block_cut_checks::ExpectUprightClosedStone;
using cut_parameters::Get;
using cut_parameters::Set;

template <class Cut>
std::unique_ptr<DIAMOND> Prototype() {
  return cut_test::PrincessPrototype<Cut>();
}

// --- two chevron rows ---------------------------------------------------------

TEST(Prince, ClassDefaults) {
  const auto cut = Built<PRINCE>();
  ASSERT_TRUE(cut->IsCorrect());
  ExpectUprightClosedStone(*cut, 37, 84, 49);
  EXPECT_NEAR(cut->Volume(), 66.5492, 1e-3);
  EXPECT_NEAR(Get(*cut, 5), 0.083801, 1e-6);
  EXPECT_NEAR(Get(*cut, 19), 0.697135, 1e-6);
  EXPECT_EQ(Get(*cut, 32), cut->BlockValue(PRINCE::kLength));
}

TEST(Prince, RegistryPrototype) {
  const auto cut = Prototype<PRINCE>();
  ASSERT_TRUE(cut->IsCorrect());
  ExpectUprightClosedStone(*cut, 37, 84, 49);
  // Id 24 = 39 degrees on a square outline: hp = tan 39 degrees / sqrt 2.
  EXPECT_NEAR(Get(*cut, 6), std::tan(0.6806784082778333) / std::sqrt(2.0), 1e-15);
  EXPECT_NEAR(Get(*cut, 6), 0.572604, 1e-6);
  EXPECT_NEAR(Get(*cut, 5), 0.133043, 1e-6);
  EXPECT_NEAR(cut->Volume(), 75.4891, 1e-3);
  // Id 4 is the inclination of the central pavilion plane, facet 26.
  EXPECT_NEAR(FacetInclination(cut->facets[26]), Get(*cut, 4), 1e-12);
  EXPECT_NEAR(Get(*cut, 4) / kDegree, 39.0, 1e-9);
}

TEST(Prince, LongerOutlineStaysFlat) {
  PRINCE::Block b = PRINCE::kDefaultBlock;
  b[PRINCE::kRatio] = 1.3;
  const auto cut = Built<PRINCE>(b);
  ASSERT_TRUE(cut->IsCorrect());
  ExpectUprightClosedStone(*cut, 37, 84, 49);
  EXPECT_NEAR(FacetInclination(cut->facets[26]), Get(*cut, 4), 1e-12);
  EXPECT_NEAR(cut->vertices[16].x, 1.3 * 3.0, 1e-12);
  b[PRINCE::kRatio] = 0.99;
  EXPECT_FALSE(PRINCE(b).IsCorrect());
}

TEST(Prince, Parameters) {
  const auto cut = Built<PRINCE>();
  // 5 and a rebuild: the crown angles stay, the table changes.
  const double cA = Get(*cut, 3), cB = Get(*cut, 21), w = Get(*cut, 7);
  Set(*cut, 5, 0.1);
  EXPECT_EQ(Get(*cut, 5), 0.1);  // stored at once
  cut->Recalculate();
  EXPECT_NEAR(Get(*cut, 5), 0.1, 1e-12);
  EXPECT_EQ(Get(*cut, 3), cA);
  EXPECT_EQ(Get(*cut, 21), cB);
  EXPECT_LT(Get(*cut, 7), w);

  // 43 keeps the crown height; 1e-6 or less is refused into the caller's
  // variable too.
  const double crown = Get(*cut, 5);
  Set(*cut, 43, 0.6);
  cut->Recalculate();
  EXPECT_NEAR(Get(*cut, 5), crown, 1e-12);
  for (double x : {0.0, 1e-6}) {
    double v = x;
    EXPECT_TRUE(cut->SetParameter(43, &v));
    EXPECT_EQ(v, -1.0);
    EXPECT_EQ(Get(*cut, 3), -1.0);
    EXPECT_FALSE(cut->IsCorrect());
  }
  double v = 1.1e-6;
  EXPECT_TRUE(cut->SetParameter(43, &v));
  EXPECT_EQ(v, 1.1e-6);

  // 18 is refused and not passed on.
  EXPECT_FALSE(cut->GetParameter(18, &v));
  EXPECT_FALSE(cut->SetParameter(18, &v));
  // 4 scales the pavilion to the central inclination asked.
  PRINCE p;
  Set(p, 4, 0.7);
  EXPECT_NEAR(Get(p, 4), 0.7, 1e-12);
  // 87 needs a diameter.
  Set(p, 1, 1e-7);
  EXPECT_FALSE(p.GetParameter(87, &v));
}

TEST(Prince, StoredForm) {
  PRINCE::Block b;
  for (int i = 0; i < PRINCE::kBlockSize; ++i) b[i] = PRINCE::kDefaultBlock[i] + 0.001 * (i + 1);
  PRINCE cut(b);
  Set(cut, 1, 6.25);
  const std::vector<std::uint8_t> saved = ExpectStoredFormRoundTrips(cut, 8 + 148);
  block_cut_checks::ExpectTaggedLayout(saved, cut, 8);

  // Under the oldest tag the block ends the form.
  const auto fromOld = block_cut_checks::ExpectOldestTagReads<PRINCE>(saved, 8);
  EXPECT_EQ(fromOld->BlockValue(PRINCE::kRatio), b[PRINCE::kRatio]);

  const auto target = block_cut_checks::LoadedFrom<PRINCE>({saved.begin(), saved.begin() + 100});
  EXPECT_EQ(target->GetLoadStatus(), DIAMOND::kLoadFailed);
  EXPECT_FALSE(target->StoredBlockRefused());  // it did not come whole
  EXPECT_EQ(target->BlockValue(PRINCE::kRatio), 1.0);

  // A block the test refuses is not taken.
  PRINCE::Block bad = b;
  bad[PRINCE::kRatio] = 0.5;
  const auto refused = block_cut_checks::LoadedFrom<PRINCE>(cut_test::Saved(PRINCE(bad)));
  EXPECT_EQ(refused->GetLoadStatus(), DIAMOND::kLoadFailed);
  EXPECT_TRUE(refused->StoredBlockRefused());
  EXPECT_EQ(refused->BlockValue(PRINCE::kRatio), 1.0);
}

TEST(Prince, BendThatCannotPlaceTheTableIsNotBuilt) {
  // The test leaves the bend open; q tan(bend) <= -1 puts the table corners
  // at or beyond infinity.
  PRINCE::Block b = PRINCE::kDefaultBlock;
  b[PRINCE::kBend] = -0.8;
  EXPECT_TRUE(PRINCE(b).IsCorrect());
  EXPECT_FALSE(PRINCE::IsBuildable(b, 6.0));
  const auto cut = Built<PRINCE>(b);
  EXPECT_FALSE(cut->LastBuildSucceeded());
  EXPECT_TRUE(cut->HasFiniteModel());
}

// Every facet of the crown (all but the four girdle facets) faces up.
bool CrownFacesUp(const DIAMOND& cut, std::initializer_list<int> girdleFacets, int crownFacets) {
  for (int f = 0; f < crownFacets; ++f) {
    if (std::find(girdleFacets.begin(), girdleFacets.end(), f) != girdleFacets.end()) continue;
    if (!(cut.facets[f].plane.normal.z > 0.0)) return false;
  }
  return true;
}

TEST(Prince, FoldedCrownIsNotBuilt) {
  // The bend is not tested. Turned the other way (negative) it pushes the
  // table corners out until the crown break points C0 and C1 pass each other
  // on the corner line: the corner facets then face down. On the class
  // defaults that happens just below a bend of 0.
  PRINCE::Block b = PRINCE::kDefaultBlock;
  b[PRINCE::kBend] = -0.05;
  ASSERT_TRUE(PRINCE(b).IsCorrect());
  const double R = 3.0, a = 0.25 * 0.5 * R, c = R - 0.75 * R - a;
  const double zg = 0.02 * R, zA = zg + a * std::tan(b[0]), zT = zA + c * std::tan(b[2]);
  Vector3d v[20];
  PrincessCrown{R, R, 1.0, 0.75 * R, a, c, b[PRINCE::kBend], zg, zA, zT}.Place(v);
  EXPECT_LT(v[8].x, v[9].x);  // C0 has passed C1
  const auto folded = Built<PRINCE>(b);
  EXPECT_FALSE(folded->LastBuildSucceeded());
  EXPECT_EQ(folded->GetLoadStatus(), DIAMOND::kLoadFailed);

  // Every bend the build takes gives a crown that faces up. Steep bends,
  // from about 0.8 on, fold the table's corner facets over the table's
  // edges (by 0.1 % of the stone's size at 0.8, 4 % at 1.15): those are
  // refused as folded stones.
  int built = 0;
  for (double bend = -0.3; bend < 1.5; bend += 0.05) {
    b[PRINCE::kBend] = bend;
    const auto cut = Built<PRINCE>(b);
    if (!cut->LastBuildSucceeded()) continue;
    ++built;
    EXPECT_TRUE(CrownFacesUp(*cut, {18, 20, 22, 24}, 25)) << bend;
    EXPECT_EQ(cut->CheckBuiltStone(), StoneFault::kSound) << bend;
  }
  EXPECT_EQ(built, 16);  // from a bend of 0 to 0.75
}

// --- three chevron rows -------------------------------------------------------

TEST(Prince3s, ClassDefaults) {
  const auto cut = Built<Prince3s>();
  ASSERT_TRUE(cut->IsCorrect());
  ExpectUprightClosedStone(*cut, 41, 96, 57);
  EXPECT_NEAR(cut->Volume(), 66.4857, 1e-3);
  // The class defaults reproduce PRINCE's crown.
  EXPECT_NEAR(Get(*cut, 3) / kDegree, 36.5, 1e-6);
  EXPECT_NEAR(Get(*cut, 21) / kDegree, 31.0, 1e-6);
}

TEST(Prince3s, RegistryPrototype) {
  const auto cut = Prototype<Prince3s>();
  ASSERT_TRUE(cut->IsCorrect());
  ExpectUprightClosedStone(*cut, 41, 96, 57);
  EXPECT_NEAR(Get(*cut, 5), 0.133040, 1e-6);
  EXPECT_NEAR(Get(*cut, 21) / kDegree, 34.269, 1e-3);
  EXPECT_NEAR(cut->Volume(), 74.9262, 1e-3);
}

TEST(Prince3s, SymmetryAndTwist) {
  const auto cut = Built<Prince3s>();
  const Vector3d* v = cut->vertices;
  // Fourfold symmetry of a square stone without twist.
  for (int group : {24, 28, 32, 36}) {
    EXPECT_NEAR(v[group].x, v[group + 1].y, 1e-12);
    EXPECT_NEAR(v[group].z, v[group + 2].z, 1e-12);
    EXPECT_NEAR(v[group].z, v[group + 3].z, 1e-12);
  }
  // A twist along x tilts the girdle rows of the two ends apart by 2 twx.
  Prince3s::Block b = Prince3s::kDefaultBlock;
  b[Prince3s::kTwistX] = 0.05;
  const auto twisted = Built<Prince3s>(b);
  ASSERT_TRUE(twisted->LastBuildSucceeded());
  const double plus = FacetInclination(twisted->facets[25]);   // L3, A0, L0: the +x end
  const double minus = FacetInclination(twisted->facets[41]);  // L1, A2, L2: the -x end
  EXPECT_NEAR(plus - minus, 0.1, 1e-12);
  EXPECT_NEAR(plus, Get(*twisted, 23) + 0.05, 1e-12);
  EXPECT_LT(LargestPlaneDistance(*twisted), 1e-9);
}

TEST(Prince3s, LongerOutlineKeepsTheCentralQuadsFlat) {
  // The central plane of a quad rises from the culet through both inner
  // points; the bottom corner (q R, R, -zg) lies on it when the inner
  // points are placed over (q^2 + 1) R / q along x and (q^2 + 1) R along y.
  for (double q : {1.0, 1.3, 2.0}) {
    Prince3s::Block b = Prince3s::kDefaultBlock;
    b[Prince3s::kRatio] = q;
    const auto cut = Built<Prince3s>(b);
    ASSERT_TRUE(cut->IsCorrect()) << q;
    ASSERT_TRUE(cut->LastBuildSucceeded()) << q;
    ExpectUprightClosedStone(*cut, 41, 96, 57);
    // The bottom corner L0 on the plane through F0, the culet and F1.
    const Vector3d* v = cut->vertices;
    const Vector3d n = Cross(v[36] - v[40], v[37] - v[40]).WithLength(1.0);
    EXPECT_NEAR(Dot(n, v[20] - v[40]), 0.0, 1e-12) << q;
    for (int f : {29, 37, 45, 53}) EXPECT_LT(LargestPlaneDistance(*cut, f), 1e-12) << q << " " << f;
  }
  // At q = 1 the two reaches are one: the stone the outline ratio leaves
  // square is the one it always was.
  EXPECT_NEAR(Built<Prince3s>()->Volume(), 66.4857, 1e-3);
}

TEST(Prince3s, FoldedCrownIsNotBuilt) {
  // A valid block whose crown break lies so far in (a high break share, a
  // steep bend, a long outline) that the corner line meets the end side
  // below the x axis: C0 and its mirror C7 change places.
  Prince3s::Block b = Prince3s::kDefaultBlock;
  b[Prince3s::kRatio] = 1.563;
  b[Prince3s::kBreakShare] = 0.82;
  b[Prince3s::kRunShare] = 0.617;
  b[Prince3s::kBend] = 0.699;
  b[Prince3s::kTable] = 0.71;
  ASSERT_TRUE(Prince3s(b).IsCorrect());
  // C0 = (Lx - a, 2 yc - (Lx - a) / q) with yc = R - sh (R - t1).
  const double R = 3.0, q = 1.563, a = (1.0 - 0.71) * 0.617 * R;
  const double t1 = 0.71 * R / (q * std::tan(0.699) + 1.0), yc = R - 0.82 * (R - t1);
  EXPECT_LT(2.0 * yc - (q * R - a) / q, 0.0);
  const auto cut = Built<Prince3s>(b);
  EXPECT_FALSE(cut->LastBuildSucceeded());
  EXPECT_TRUE(cut->HasFiniteModel());

  // A lower break keeps the order; with the steep bend the table's corner
  // facets still fold over its edge (by 4 % of the size), a gentler bend
  // leaves a sound crown.
  b[Prince3s::kBreakShare] = 0.7;
  ASSERT_TRUE(Prince3s(b).IsCorrect());
  EXPECT_FALSE(Built<Prince3s>(b)->LastBuildSucceeded());
  b[Prince3s::kBend] = 0.4;
  ASSERT_TRUE(Prince3s(b).IsCorrect());
  const auto sound = Built<Prince3s>(b);
  ASSERT_TRUE(sound->LastBuildSucceeded());
  EXPECT_GT(sound->vertices[8].y, 0.0);
  EXPECT_TRUE(CrownFacesUp(*sound, {6, 12, 18, 24}, 25));
}

TEST(Prince3s, Parameters) {
  Prince3s cut;
  const double a3 = Get(cut, 3), a21 = Get(cut, 21);
  Set(cut, 5, 0.1);
  EXPECT_EQ(Get(cut, 5), 0.1);
  EXPECT_NEAR(Get(cut, 3), a3, 1e-12);
  EXPECT_NEAR(Get(cut, 21), a21, 1e-12);
  Set(cut, 7, 0.7);
  EXPECT_NEAR(Get(cut, 3), a3, 1e-12);
  EXPECT_NEAR(Get(cut, 21), a21, 1e-12);
  for (int id : {20, 43, 21}) {
    Set(cut, id, 0.55);
    EXPECT_NEAR(Get(cut, id), 0.55, 1e-12) << id;
  }
  Set(cut, 4, 0.7);
  EXPECT_NEAR(Get(cut, 4), 0.7, 1e-12);
  EXPECT_EQ(Get(cut, 48), Get(cut, 6));
  // A zero share marks the crown height invalid.
  Prince3s flat;
  Set(flat, 26, 0.0);
  Set(flat, 43, 0.6);
  EXPECT_EQ(Get(flat, 7), -1.0);
  EXPECT_FALSE(flat.IsCorrect());

  Prince3s::Block b = Prince3s::kDefaultBlock;
  b[Prince3s::kBend] = 0.0;
  EXPECT_FALSE(Prince3s(b).IsCorrect());
}

Prince3s::Block DistinctBlock() {
  return {0.09, 0.55, 0.49, 0.11, 0.74, 0.96, 0.58, 0.7, 0.3, 0.012, -0.021, 0.022, 1.1};
}

TEST(Prince3s, VersionedStoredForm) {
  const Prince3s::Block b = DistinctBlock();
  Prince3s cut(b);
  Set(cut, 1, 6.75);
  ASSERT_TRUE(cut.IsCorrect());
  EXPECT_TRUE(cut.IsVersioned());
  const std::vector<std::uint8_t> saved = ExpectStoredFormRoundTrips(cut, 140);
  MemoryStream sizer;
  EXPECT_EQ(cut.GetVersionedSize(&sizer), 140);
  // The header: two parts, the newer one's size first; then the twists.
  MemoryStream peek(saved);
  EXPECT_EQ(ReadU32(&peek), 0x00023256u);
  EXPECT_EQ(ReadU32(&peek), 16u);
  EXPECT_EQ(ReadU32(&peek), 96u + 16u);
  EXPECT_EQ(ReadF64(&peek), 0.012);
  EXPECT_EQ(ReadF64(&peek), -0.021);
  EXPECT_EQ(ReadF64(&peek), 6.75);  // part 0 starts with the diameter
  EXPECT_EQ(ReadF64(&peek), 0.09);
  EXPECT_EQ(ReadF64(&peek), 0.55);
  EXPECT_EQ(ReadF64(&peek), 0.11);  // the bend before the run share
  EXPECT_EQ(ReadF64(&peek), 0.49);
  for (double value : {0.74, 0.96, 0.58, 0.7, 0.3, 0.022, 1.1}) EXPECT_EQ(ReadF64(&peek), value);
  // Then the common part in its versioned form.
  EXPECT_EQ(peek.Remaining(), 16);
}

TEST(Prince3s, OlderAndNewerVersions) {
  const Prince3s::Block b = DistinctBlock();
  Prince3s cut(b);
  MemoryStream full;
  cut.SaveVersioned(&full);
  const std::vector<std::uint8_t>& bytes = full.Bytes();

  // Version 1: one part, no twists; the cut keeps its own.
  MemoryStream one;
  const std::int32_t size0[1] = {96 + 16};
  WriteVersionHeader(&one, 1, size0);
  for (std::size_t i = 12 + 16; i < bytes.size(); ++i) WriteU8(&one, bytes[i]);
  Prince3s fromOne;
  Set(fromOne, 88, 0.03);
  MemoryStream oneIn(one.Bytes());
  fromOne.LoadVersioned(&oneIn);
  EXPECT_EQ(oneIn.Remaining(), 0);
  EXPECT_EQ(fromOne.GetLoadStatus(), 0);
  EXPECT_EQ(Get(fromOne, 88), 0.03);
  EXPECT_EQ(Get(fromOne, 89), 0.0);
  EXPECT_EQ(fromOne.BlockValue(Prince3s::kRatio), 1.1);

  // A newer writer's third part comes first and is skipped.
  MemoryStream three;
  const std::int32_t sizes[3] = {96 + 16, 16, 5};
  WriteVersionHeader(&three, 3, sizes);
  for (int i = 0; i < 5; ++i) WriteU8(&three, 0xEE);
  for (std::size_t i = 12; i < bytes.size(); ++i) WriteU8(&three, bytes[i]);
  Prince3s fromThree;
  MemoryStream threeIn(three.Bytes());
  fromThree.LoadVersioned(&threeIn);
  EXPECT_EQ(threeIn.Remaining(), 0);
  EXPECT_EQ(fromThree.GetLoadStatus(), 0);
  EXPECT_EQ(Get(fromThree, 89), -0.021);

  // No mark: nothing more is read and the cut stays as it was.
  MemoryStream none(std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6});
  Prince3s unchanged;
  unchanged.LoadVersioned(&none);
  EXPECT_EQ(none.Remaining(), 2);
  EXPECT_EQ(unchanged.GetLoadStatus(), 0);
  EXPECT_EQ(unchanged.BlockValue(Prince3s::kRatio), 1.0);
}

TEST(Prince3s, TruncatedOrInvalidBlockFails) {
  const Prince3s::Block b = DistinctBlock();
  MemoryStream full;
  Prince3s(b).SaveVersioned(&full);
  // Cut inside the block (before the nested common part of 16 bytes).
  const std::size_t blockEnd = full.Bytes().size() - 16;
  for (std::size_t keep : {std::size_t(3), std::size_t(11), std::size_t(40), std::size_t(123), blockEnd - 1}) {
    MemoryStream in(std::vector<std::uint8_t>(full.Bytes().begin(), full.Bytes().begin() + keep));
    Prince3s target;
    target.LoadVersioned(&in);
    EXPECT_EQ(target.GetLoadStatus(), DIAMOND::kLoadFailed) << keep;
    EXPECT_EQ(target.BlockValue(Prince3s::kRatio), 1.0) << keep;
  }
  Prince3s::Block bad = b;
  bad[Prince3s::kPavilionDepth] = 2.0;  // deeper than the girdle row allows
  MemoryStream badOut;
  Prince3s(bad).SaveVersioned(&badOut);
  MemoryStream badIn(badOut.Bytes());
  Prince3s refused;
  refused.LoadVersioned(&badIn);
  EXPECT_EQ(refused.GetLoadStatus(), DIAMOND::kLoadFailed);
  EXPECT_EQ(refused.BlockValue(Prince3s::kPavilionDepth), Prince3s::kDefaultBlock[Prince3s::kPavilionDepth]);
}

TEST(Prince3s, BendChevronThirds) {
  // Between two lines meeting the segment's ends at equal angles the thirds
  // move halfway to the lines, along the segment's left normal.
  Vector2d m1, m2;
  BendChevronThirds(Vector2d(3, 0), Vector2d(2, 0), Vector2d(-1, 0), Vector2d(-2, 0), &m1, &m2);
  // Collinear: the lines contain the thirds, nothing moves.
  EXPECT_NEAR(m1.x, 1.0, 1e-15);
  EXPECT_NEAR(m1.y, 0.0, 1e-15);
  EXPECT_NEAR(m2.x, 0.0, 1e-15);
  BendChevronThirds(Vector2d(3, -1), Vector2d(2, 0), Vector2d(-1, 0), Vector2d(-2, -1), &m1, &m2);
  // Both lines at 45 degrees: at the first third the line through p0 p1 lies
  // 1 above the segment, so both points rise by 0.5.
  EXPECT_NEAR(m1.x, 1.0, 1e-12);
  EXPECT_NEAR(m1.y, 0.5, 1e-12);
  EXPECT_NEAR(m2.x, 0.0, 1e-12);
  EXPECT_NEAR(m2.y, 0.5, 1e-12);
}

TEST(PrincessCuts, CopiesFollowTheConventions) {
  const auto cut = Prototype<Prince3s>();
  std::unique_ptr<DIAMOND> holder(cut->CloneParameters());
  EXPECT_EQ(holder->vertexCount, 0);
  EXPECT_EQ(Get(*holder, 7), Get(*cut, 7));
  PRINCE other;
  EXPECT_FALSE(cut->CopyParametersTo(&other));
  Prince3s target;
  EXPECT_TRUE(cut->CopyParametersTo(&target));
  EXPECT_EQ(Get(target, 5), Get(*cut, 5));
  EXPECT_EQ(target.Diameter(), cut->Diameter());
}

TEST(PrincessCuts, EveryTruncationOfTheBlockFailsCleanly) {
  const auto same = [](const DIAMOND& a, const DIAMOND& b) { return cut_test::Saved(a) == cut_test::Saved(b); };
  const auto prince = Prototype<PRINCE>();
  EXPECT_EQ(cut_test::FirstTruncationNotFailingCleanly(
                cut_test::Saved(*prince), [] { return new PRINCE(PRINCE::kDefaultBlock); }, false, same),
            -1);
  const auto three = Prototype<Prince3s>();
  for (bool versioned : {false, true}) {
    const cut_test::Bytes bytes = versioned ? cut_test::SavedVersioned(*three) : cut_test::Saved(*three);
    // Both forms of this cut are the versioned one.
    EXPECT_EQ(cut_test::FirstTruncationNotFailingCleanly(
                  bytes, [] { return new Prince3s(Prince3s::kDefaultBlock); }, versioned, same,
                  cut_test::CommonPartBytes(true)),
              -1);
  }
}

}  // namespace

}  // namespace gem
