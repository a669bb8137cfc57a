// The round brilliant: its build against worked vertex positions, the
// parameter ids, validity, the standard stones against the trade's weight
// rule, the stored forms and the demonstration brilliant.

#include "cuts/Brilliant.h"
#include "cuts/ParameterVocabulary.h"
#include "platform/MemoryStream.h"
#include "tests/cuts/CutParameterAccess.h"
#include "tests/cuts/CutTestSupport.h"
#include "tests/cuts/StandardStones.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace gem {

namespace {

// The block keeps its angles in radians, so the tests write degrees times this factor: 34.5 *
// kDegree is 0.602139, the crown angle of the default block.
constexpr double kDegree = std::numbers::pi / 180.0;

// The caller owns the returned cut and can read its vertices, facets and mass at once, with no
// Recalculate of its own.
std::unique_ptr<BRILLIANT> Built(const BrilliantBlock& block = BRILLIANT::kDefaultBlock) {
  return cut_test::Built<BRILLIANT>(block);
}

using cut_parameters::Get;
using cut_parameters::Set;
using cut_parameters::SetPastTheGuard;
using cut_test::ExpectNear;

using cut_test::StandardBrilliant;

// The comparison is exact, without a tolerance, because stored and copied blocks must come back
// bit for bit. A NaN in either block makes the two unequal, even a block compared with itself. A
// field added to the block has to be added here too, or the round-trip tests would not notice its
// loss.
bool SameBlock(const BrilliantBlock& a, const BrilliantBlock& b) {
  return a.t == b.t && a.A == b.A && a.P == b.P && a.q == b.q && a.c == b.c && a.w == b.w && a.h == b.h &&
         a.u == b.u && a.e == b.e && a.o == b.o && a.phi == b.phi && a.tauL == b.tauL && a.tauU == b.tauU;
}

// The parameters are taken as DIAMOND so that the function can be handed to the truncation helper,
// which works with cuts of that type. The casts are unchecked, so both arguments must really be
// BRILLIANT objects or derive from it, as the demonstration cut does.
bool SameParameters(const DIAMOND& a, const DIAMOND& b) {
  return SameBlock(static_cast<const BRILLIANT&>(a).Block(), static_cast<const BRILLIANT&>(b).Block()) &&
         a.Diameter() == b.Diameter();
}

// A block away from every default, inside the validity limits.
BrilliantBlock UnusualBlock() {
  BrilliantBlock b = BRILLIANT::kDefaultBlock;
  b.t = 0.03;
  b.A = 33.0 * kDegree;
  b.P = 41.5 * kDegree;
  b.q = 0.9;
  b.c = 0.02;
  b.w = 0.55;
  b.h = 0.78;
  b.u = 0.05;
  b.e = 0.1;
  b.o = 0.01;
  b.phi = 0.4;
  b.tauL = 0.2;
  b.tauU = 0.19;
  return b;
}

}  // namespace

// The expected positions follow from the default block with a radius of 3 (diameter 6), table
// 0.57, crown angle 34.5 degrees and girdle 0.01. Crown points have negative z, pavilion points
// positive z, and the girdle edges lie at -0.03 and +0.03.
TEST(Brilliant, DefaultBuildMatchesTheWorkedVertices) {
  auto cut = Built();
  const Vector3d* v = cut->vertices;
  // A table corner lies at 0.57 * 3 = 1.71 from the axis. Its height is the girdle edge plus the
  // rise of the bezel: 0.03 + (3 - 1.71) * tan 34.5 = 0.916592, negative on the crown side.
  ExpectNear(v[BRILLIANT::kTable + 0], 1.71, 0.0, -0.916592, 5e-7, "T0");
  // The star point lies on the same bezel plane. Its x is 1.71 * (1 + sqrt 2) / 2 = 2.064153, its
  // y is that times tan 22.5 degrees, and its height is 0.03 + (3 - 2.064153) * tan 34.5 =
  // 0.67319.
  ExpectNear(v[BRILLIANT::kStars + 0], 2.064153, -0.855, -0.67319, 5e-7, "S0");
  ExpectNear(v[BRILLIANT::kUpperRing + 0], 3.0, 0.0, -0.03, 5e-7, "U0");
  // The ring has 64 points, 8 to a sector, so index 4 is the middle of the first sector: 22.5
  // degrees, giving 3 cos 22.5 = 2.771639 and 3 sin 22.5 = 1.14805.
  ExpectNear(v[BRILLIANT::kUpperRing + 4], 2.771639, -1.14805, -0.03, 5e-7, "U4");
  ExpectNear(v[BRILLIANT::kLowerRing + 0], 3.0, 0.0, 0.03, 5e-7, "L0");
  // The lower halves reach 0.82 of the way to the axis, so the tip's x is 0.18 * 3 = 0.54. Its
  // height is about 0.03 + 2.46 * tan 40.75 = 2.1497.
  ExpectNear(v[BRILLIANT::kTips + 0], 0.54, -0.223675, 2.149672, 5e-7, "H0");
  for (int k = 0; k < 8; ++k) EXPECT_NEAR(v[BRILLIANT::kCulet + k].z, 2.61494, 5e-6);
  // The girdle is thinner than the halves need, so the trimming moves the
  // points between a main point and a mid-sector point inward.
  ExpectNear(v[BRILLIANT::kUpperRing + 1], 2.976617, -0.293171, -0.000659, 5e-7, "U1");
  // The two trimmed rings nearly meet here: -0.000654 against -0.000659 leaves a girdle about
  // 0.000005 thick, with both points at a radius of about 2.991 instead of 3.
  ExpectNear(v[BRILLIANT::kLowerRing + 1], 2.976617, -0.293171, -0.000654, 5e-7, "L1");
}

// Several of these ids check one another. Crown height 0.147765 (38), pavilion depth 0.430827 (39)
// and girdle 0.01 (83) add up to the total depth 0.588593 (19), within rounding. Taking 5 and 6
// from that total leaves -0.006823, the value of id 2, so the girdle at the valleys is negative
// for this block. A tolerance of 0 asks for exact equality.
TEST(Brilliant, DefaultParametersMatchTheWorkedValues) {
  auto cut = Built();
  struct Case {
    int id;
    double value;
    double tol;
  } cases[] = {{2, -0.006823, 5e-7},
               {5, 0.155993, 5e-7},
               {6, 0.439423, 5e-7},
               {19, 0.588593, 5e-7},
               {38, 0.147765, 5e-7},
               {39, 0.430827, 5e-7},
               {46, 0.22853, 5e-6},
               {47, 0.865619, 5e-7},
               {50, 0.460783, 5e-7},
               {54, 0.142201, 5e-7},
               {60, 0.805169, 5e-7},
               {83, 0.01, 1e-12},
               {84, 0.01, 1e-12},
               {18, 0.18, 1e-15},
               {3, 0.60213859193793, 0},
               {43, 0.60213859193793, 0},
               {49, 0.60213859193793, 0},
               {4, 0.711221670187555, 0},
               {7, 0.57, 0},
               {37, 0.01, 0},
               {48, 0.430827, 5e-7},
               {4097, 360.0, 0},
               {1, 6.0, 0}};
  for (const auto& c : cases) EXPECT_NEAR(Get(*cut, c.id), c.value, c.tol) << c.id;
}

TEST(Brilliant, FacetsFollowTheTopologyTable) {
  // The loops as the topology table lists them, group by group (vertex
  // groups T 0-7, S 8-15, U 16-79, L 80-143, H 144-151, C 152-159).
  const auto T = [](int k) { return (k + 8) % 8; };
  // Adding the group size before the remainder lets the loops below use k - 1 and k + 1 freely:
  // S(-1) becomes the last star, index 15, and T(8) becomes T(0).
  const auto S = [](int k) { return 8 + (k + 8) % 8; };
  const auto U = [](int j) { return 16 + (j + 64) % 64; };
  const auto L = [](int j) { return 80 + (j + 64) % 64; };
  const auto H = [](int k) { return 144 + (k + 8) % 8; };
  const auto C = [](int k) { return 152 + (k + 8) % 8; };
  std::vector<std::vector<int>> loops;
  loops.push_back({T(0), T(1), T(2), T(3), T(4), T(5), T(6), T(7)});
  // The order in which the groups are pushed fixes the facet numbers: table 0, stars 1-8, bezels
  // 9-16, upper halves 17-32, girdle 33-96, lower halves 97-112, pavilion mains 113-120, culet
  // 121.
  for (int k = 0; k < 8; ++k) loops.push_back({T(k), S(k), T(k + 1)});
  for (int k = 0; k < 8; ++k) loops.push_back({T(k), S(k - 1), U(8 * k), S(k)});
  // Each upper half spans four girdle steps, so its loop takes five ring points and one star. Half
  // m uses star m / 2, which means two neighbouring halves share each star.
  for (int m = 0; m < 16; ++m)
    loops.push_back({S(m / 2), U(4 * m), U(4 * m + 1), U(4 * m + 2), U(4 * m + 3), U(4 * m + 4)});
  for (int j = 0; j < 64; ++j) loops.push_back({U(j), L(j), L(j + 1), U(j + 1)});
  for (int m = 0; m < 16; ++m)
    loops.push_back({H(m / 2), L(4 * m + 4), L(4 * m + 3), L(4 * m + 2), L(4 * m + 1), L(4 * m)});
  for (int k = 0; k < 8; ++k) loops.push_back({L(8 * k), H(k - 1), C(k - 1), C(k), H(k)});
  // The culet runs through its vertices in falling order, opposite to the table, because the two
  // faces look in opposite directions along z.
  loops.push_back({C(7), C(6), C(5), C(4), C(3), C(2), C(1), C(0)});
  ASSERT_EQ(loops.size(), 122u);
  auto cut = Built();
  ASSERT_EQ(cut->facetCount, 122);
  for (int f = 0; f < 122; ++f) {
    const std::uint16_t* loop = cut->facets[f].loop;
    // A stored loop is one entry longer than its facet has corners, hence the subtraction. The
    // check asserts rather than expects, so that the comparison below does not run along a loop of
    // another length.
    ASSERT_EQ(FacetLoopLength(loop) - 1, static_cast<int>(loops[f].size())) << f;
    for (std::size_t i = 0; i < loops[f].size(); ++i) EXPECT_EQ(loop[i], loops[f][i]) << f << " " << i;
  }
  // Crown toward -z, pavilion toward +z: the table faces -z, the culet +z,
  // the girdle facets stand upright.
  EXPECT_NEAR(cut->facets[0].plane.normal.z, -1.0, 1e-12);
  EXPECT_NEAR(cut->facets[121].plane.normal.z, 1.0, 1e-9);
  // Facets 33 to 96 are the 64 girdle facets, after 1 table, 8 stars, 8 bezels and 16 upper
  // halves.
  for (int f = 33; f < 97; ++f) EXPECT_NEAR(cut->facets[f].plane.normal.z, 0.0, 1e-9) << f;
}

TEST(Brilliant, TheStandardStonesAreClosedAndPlanar) {
  for (double table : {0.57, 0.53}) {
    auto cut = StandardBrilliant(table);
    EXPECT_EQ(cut->vertexCount, 160);
    // Every edge belongs to two loops. The loops have 8 + 24 + 32 + 96 + 256 + 96 + 40 + 8 = 560
    // corners in all, which gives 280 edges, and 160 - 280 + 122 is the 2 expected of a closed
    // body.
    EXPECT_EQ(cut->edgeCount, 280);
    EXPECT_EQ(cut->facetCount, 122);
    EXPECT_EQ(cut_test::EulerCharacteristic(*cut), 2);
    EXPECT_TRUE(facet_checks::EveryEdgeJoinsTwoFacets(*cut));
    EXPECT_LE(facet_checks::LargestPlaneDistance(*cut), 1e-9);
    EXPECT_TRUE(facet_checks::IsConvex(*cut, 1e-9));
    EXPECT_TRUE(cut->HasFiniteModel());
    EXPECT_TRUE(cut->IsCorrect());
  }
}

TEST(Brilliant, TheStandardStonesMeasureAsTheirIdsSay) {
  // (Their weight against the trade's rule: TradeRuleTest.cpp.)
  for (double table : {0.57, 0.53}) {
    SCOPED_TRACE(table);
    auto cut = StandardBrilliant(table);
    // The total-depth id agrees with the depth measured on the model, table
    // to culet (its culet is 1e-6, the build's 1e-5).
    EXPECT_NEAR(Get(*cut, kParamTotalDepth) * cut->Diameter(), cut_test::ModelDepth(*cut), 1e-4);
    // The stored volume is compared with one summed afresh from the facet loops, so a facet wound
    // the wrong way or a stale volume would show up as a difference.
    EXPECT_NEAR(cut->Volume(), cut_test::LoopVolume(*cut), 1e-9);
    EXPECT_EQ(cut->Price(), -1.0);
  }
}

TEST(Brilliant, TheStandardStonesKeepTheirWriteOrder) {
  // The table written last overrides what the crown height set: the
  // reference stone (table 0.53) keeps the valley girdle of 0.01, the
  // document's (0.57) does not.
  auto reference = StandardBrilliant(0.53);
  EXPECT_NEAR(Get(*reference, kParamGirdleAtValleys), 0.01, 1e-6);
  // With table 0.53 the crown height is (1 - 0.53) * tan 34.5 / 2 = 0.1615 of the diameter.
  EXPECT_NEAR(Get(*reference, kParamCrownHeight), 0.1615, 1e-4);
  auto document = StandardBrilliant(0.57);
  EXPECT_NEAR(Get(*document, kParamGirdleAtValleys), 0.009659, 1e-6);
  // Volumes recomputed independently from the construction's formulas.
  EXPECT_NEAR(reference->Volume(), 45.3441, 1e-4);
  EXPECT_NEAR(reference->RoundedMass(), 0.80, 1e-12);
  EXPECT_NEAR(document->Volume(), 44.6520, 1e-4);
  EXPECT_NEAR(document->RoundedMass(), 0.78, 1e-12);
  EXPECT_NEAR(Get(*document, kParamVolumeRatio), 1.000002, 1e-6);
  EXPECT_NEAR(Built()->Volume(), 41.8620, 1e-4);
}

TEST(Brilliant, CircularOutlineKeepsTheMidSectorGirdleLevel) {
  auto cut = Built();
  // The girdle proportion is measured against the radius: 0.01 * 3 = 0.03 on each side of z = 0.
  const double tR = 0.01 * 3.0;
  for (int k = 0; k < 8; ++k) {
    // Index 8 * k + 4 is the middle of sector k. These points are not moved by the trimming, so
    // they still show the girdle level that was asked for.
    EXPECT_NEAR(cut->vertices[BRILLIANT::kUpperRing + 8 * k + 4].z, -tR, 1e-12);
    EXPECT_NEAR(cut->vertices[BRILLIANT::kLowerRing + 8 * k + 4].z, tR, 1e-12);
  }
}

TEST(Brilliant, TwistOfAnOvalMovesTheMidSectorGirdle) {
  BrilliantBlock b = BRILLIANT::kDefaultBlock;
  b.q = 0.8;
  b.tauL = 0.3;
  b.t = 0.03;
  auto cut = Built(b);
  // Without twist on a round outline this point would lie at 0.03 * 3 = 0.09. The test asks only
  // that it has moved, then checks that the stone is still finite and its volume still agrees with
  // its loops.
  EXPECT_GT(std::fabs(cut->vertices[BRILLIANT::kLowerRing + 4].z - 0.09), 1e-6);
  EXPECT_TRUE(cut->HasFiniteModel());
  EXPECT_NEAR(cut->Volume(), cut_test::LoopVolume(*cut), 1e-9);
}

// A crown 69 degrees steep: its upper halves meet the lower halves inside
// the girdle, and the trimming pulls the valley points onto the line where
// they meet, so the girdle runs out there and the halves' edges along it
// are straight. The stone is sound and builds.
TEST(Brilliant, ASteepCrownRunsTheGirdleOutAtTheValleys) {
  BrilliantBlock b = BRILLIANT::kDefaultBlock;
  b.t = 0.027;
  b.A = 69 * kDegree;
  auto cut = Built(b);
  EXPECT_TRUE(cut->LastBuildSucceeded());
  EXPECT_EQ(cut->CheckBuiltStone(), StoneFault::kSound);
  EXPECT_LT(Get(*cut, 86), 1e-5);  // the thinnest girdle at the valleys, over D
  EXPECT_NEAR(cut->Volume(), cut_test::LoopVolume(*cut), 1e-9);
}

// All writes go to one cut in turn, so each later step starts from the values the earlier ones
// left.
TEST(Brilliant, SettersAndGettersAgree) {
  auto cut = Built();
  Set(*cut, kParamLowerFacets, 0.25);
  EXPECT_DOUBLE_EQ(cut->Block().h, 0.75);
  EXPECT_DOUBLE_EQ(Get(*cut, kParamLowerFacets), 0.25);

  const double crownHeight = Get(*cut, kParamCrownHeight);
  Set(*cut, kParamCrownAngleAlias, 30.0 * kDegree);
  // At a flatter crown angle the same height needs a smaller table. With height (1 - w) tan A / 2,
  // going from 34.5 to 30 degrees takes w from 0.57 to about 0.488.
  EXPECT_NEAR(Get(*cut, kParamCrownHeight), crownHeight, 1e-12) << "43 keeps the crown height";

  for (int id : {42, 51, 5, 6, 39}) {
    // The target is one percent above the current value, not a fixed number, because the earlier
    // writes in this loop have already changed what this id answers.
    const double value = Get(*cut, id) * 1.01;
    Set(*cut, id, value);
    EXPECT_NEAR(Get(*cut, id), value, 1e-9) << id;
  }
  // These three ids all write the girdle at the valleys, so the result is read back through one
  // common id.
  for (int id : {2, 85, 86}) {
    Set(*cut, id, 0.012);
    EXPECT_NEAR(Get(*cut, kParamGirdleAtValleys), 0.012, 1e-12) << id;
  }
  Set(*cut, 32, 4.5);
  // Id 32 is a length, kept in the block as a ratio to the diameter: 4.5 / 6 = 0.75.
  EXPECT_DOUBLE_EQ(cut->Block().q, 0.75);
  for (int id : {79, 80, 81, 82, 40, 41, 37}) {
    Set(*cut, id, 0.0123);
    EXPECT_EQ(Get(*cut, id), 0.0123) << id;
  }
}

TEST(Brilliant, CrownHeightThenValleyGirdle) {
  auto cut = Built();
  Set(*cut, kParamCrownAngle, 34.5 * kDegree);
  Set(*cut, kParamCrownHeight, 0.1615);
  // Solving the crown height for the table gives 1 - 2 * 0.1615 / tan 34.5 = 0.53003.
  EXPECT_NEAR(cut->Block().w, 0.53, 0.001);
  Set(*cut, kParamGirdleAtValleys, 0.01);
  EXPECT_NEAR(Get(*cut, kParamGirdleAtValleys), 0.01, 1e-15);
}

TEST(Brilliant, ImpossibleWritesAreSkippedOrRejectedByIsCorrect) {
  auto cut = Built();
  double huge = 0.1;  // between the branches of the valley equation: no root
  EXPECT_TRUE(cut->SetParameter(5, &huge)) << "handled, though no root exists";
  EXPECT_EQ(CrownSpanFromValleyHeight(cut->Block().A, 0.1), -1.0);
  // The span is 1 - w. The solver answers -1 when there is no root, and the setter stores 1 - (-1)
  // = 2. That lies outside the open range 0 to 1 for a table, so IsCorrect turns the cut down.
  EXPECT_EQ(cut->Block().w, 2.0);
  EXPECT_FALSE(cut->IsCorrect());

  auto flat = Built();
  Set(*flat, kParamCrownAngle, 0.0);
  const double table = flat->Block().w;
  // At a crown angle of 0 the tangent is 0 and no table gives a height of 0.2, so the write has to
  // leave the table as it was.
  Set(*flat, kParamCrownHeight, 0.2);
  EXPECT_EQ(flat->Block().w, table) << "38 needs a crown angle";
  const double exponent = flat->Block().e;
  Set(*flat, 42, -1.0);
  Set(*flat, 51, 0.0);
  EXPECT_EQ(flat->Block().e, exponent);
}

TEST(Brilliant, CuletBelowTheFloorIsBuiltAtItButFailsValidity) {
  BrilliantBlock b = BRILLIANT::kDefaultBlock;
  b.c = 0.0;
  // A culet of 0 and one of 1e-5 must give identical culet vertices, with a tolerance of 0,
  // because the build raises smaller values to 1e-5. Validity judges the stored value instead: 0
  // fails, while 1e-6 passes although it is below that floor.
  auto zero = Built(b);
  EXPECT_FALSE(zero->IsCorrect());
  EXPECT_TRUE(zero->HasFiniteModel());
  b.c = 1e-5;
  auto floor = Built(b);
  for (int k = 0; k < 8; ++k)
    ExpectNear(zero->vertices[BRILLIANT::kCulet + k], floor->vertices[BRILLIANT::kCulet + k].x,
               floor->vertices[BRILLIANT::kCulet + k].y, floor->vertices[BRILLIANT::kCulet + k].z, 0.0, "culet");
  b.c = 1e-6;
  EXPECT_TRUE(Built(b)->IsCorrect());
}

TEST(Brilliant, ValidityLimits) {
  struct Case {
    // A pointer to member lets one table cover every field of the block.
    double BrilliantBlock::*field;
    double value;
    bool correct;
  } cases[] = {
      {&BrilliantBlock::u, -0.25, true},
      {&BrilliantBlock::u, -0.26, false},
      {&BrilliantBlock::u, 0.46, false},
      {&BrilliantBlock::t, 1e-6, true},
      {&BrilliantBlock::t, 0.9e-6, false},
      {&BrilliantBlock::q, 0.0, false},
      {&BrilliantBlock::h, 0.09, false},
      {&BrilliantBlock::h, 1.0, false},
      {&BrilliantBlock::w, 0.0, false},
      {&BrilliantBlock::w, 1.0, false},
      {&BrilliantBlock::A, 9.9 * kDegree, false},
      {&BrilliantBlock::A, 70.1 * kDegree, false},
      {&BrilliantBlock::P, 9.9 * kDegree, false},
      {&BrilliantBlock::P, 70.1 * kDegree, false},
      {&BrilliantBlock::e, 0.996, false},
      {&BrilliantBlock::e, -0.996, false},
      {&BrilliantBlock::o, -0.01, false},
      {&BrilliantBlock::tauL, -0.01, false},
      {&BrilliantBlock::tauU, -0.01, false},
      // A negative star offset inside its range, and a strong twist that
      // inverts the mid-sector girdle.
      {&BrilliantBlock::u, -0.2, true},
      {&BrilliantBlock::tauU, 0.6, false},
  };
  for (const auto& c : cases) {
    // Each case starts again from the default block, so the field under test is the only one that
    // can decide the answer.
    BrilliantBlock b = BRILLIANT::kDefaultBlock;
    b.*c.field = c.value;
    BRILLIANT cut(b);
    EXPECT_EQ(cut.IsCorrect(), c.correct) << c.value;
  }
  EXPECT_TRUE(BRILLIANT().IsCorrect());
  EXPECT_TRUE(BRILLIANT_DEMO().IsCorrect());
  BRILLIANT small;
  Set(small, kParamDiameter, 1e-7);
  EXPECT_FALSE(small.IsCorrect());
}

TEST(Brilliant, StarsMustNotLieInsideTheTable) {
  // s = w (1 + sqrt 2) / 2 + u (w (3 + sqrt 2) / 2 - 1) reaches w, for
  // u = -0.25, at w = 0.25 / (0.25 (3 + sqrt 2) / 2 - (sqrt 2 - 1) / 2)
  // = 0.725332; without the offset the same tables pass.
  struct Case {
    double w, u;
    bool correct;
  } cases[] = {{0.725, -0.25, true}, {0.7256, -0.25, false}, {0.7256, 0.0, true}};
  // For w = 0.725 and u = -0.25, s is 0.875153 - 0.150038 = 0.725115, just outside the table. For
  // w = 0.7256 it is 0.875877 - 0.150369 = 0.725508, just inside. With u = 0 the second table
  // keeps s at 0.8759.
  for (const auto& c : cases) {
    BrilliantBlock b = BRILLIANT::kDefaultBlock;
    b.w = c.w;
    b.u = c.u;
    EXPECT_EQ(BRILLIANT(b).IsCorrect(), c.correct) << c.w << " " << c.u;
  }
}

TEST(Brilliant, LowerHalfTipsMustStayInsideTheOutline) {
  // With h = 0.1 a tip lies at 0.9 X + 0.1 O1 (O1 = 2 o in the unit
  // outline). Toward a corner of the circumscribed octagon, |X| = 1 /
  // cos(pi/8), so the tip reaches the circle at o = (1 - 0.9 / cos(pi/8)) /
  // 0.2 = 0.129235.
  struct Case {
    double o;
    bool correct;
  } cases[] = {{0.0, true}, {0.129, true}, {0.1295, false}};
  for (const auto& c : cases) {
    BrilliantBlock b = BRILLIANT::kDefaultBlock;
    b.h = 0.1;
    b.o = c.o;
    // The direction matters for the limit. Toward a corner the tip reaches 0.974153 + 0.2 * o,
    // which is 0.999953 for o = 0.129 and 1.000053 for 0.1295. Toward the middle of a side it
    // would start from only 0.9.
    b.phi = std::numbers::pi / 8.0;  // toward a corner
    EXPECT_EQ(BRILLIANT(b).IsCorrect(), c.correct) << c.o;
  }
}

TEST(Brilliant, CopiesFollowTheCloneConventions) {
  auto cut = Built(UnusualBlock());
  // MakeClone gives a full copy with its model. CloneParameters, further down, gives a holder that
  // has the same parameters but no vertices or facets.
  std::unique_ptr<DIAMOND> clone = cut->MakeClone();
  EXPECT_EQ(clone->vertexCount, 160);
  EXPECT_EQ(clone->Volume(), cut->Volume());
  std::unique_ptr<DIAMOND> holder(cut->CloneParameters());
  EXPECT_EQ(holder->vertexCount, 0);
  EXPECT_TRUE(SameParameters(*holder, *cut));
  // A holder answers the vertex-based ids with their fallbacks.
  EXPECT_EQ(Get(*holder, 50), 1.0);
  EXPECT_EQ(Get(*holder, 83), cut->Block().t);
  EXPECT_EQ(Get(*holder, 85), Get(*cut, kParamGirdleAtValleys));
  EXPECT_EQ(Get(*holder, 61), cut->Block().A);
  EXPECT_EQ(Get(*holder, 64), cut->Block().P);
  holder->Recalculate();
  EXPECT_EQ(holder->vertexCount, 0) << "a holder is never rebuilt";

  BRILLIANT target;
  EXPECT_TRUE(cut->CopyParametersTo(&target));
  EXPECT_TRUE(SameParameters(target, *cut));
  BRILLIANT_DEMO demo;
  // A demonstration cut is not accepted as a target, although it derives from BRILLIANT.
  EXPECT_FALSE(cut->CopyParametersTo(&demo));
}

TEST(Brilliant, FacetBasedIdsMeasureTheModel) {
  auto cut = Built();
  // The angles measured on the facets have to agree with the angles in the block from which those
  // facets were built.
  EXPECT_NEAR(Get(*cut, 63), cut->Block().A, 1e-9) << "mean bezel inclination";
  EXPECT_NEAR(Get(*cut, 66), cut->Block().P, 1e-9) << "mean pavilion-main inclination";
  EXPECT_LE(Get(*cut, 61), Get(*cut, 62));
  // Mass grows with the cube of the diameter, so the factor, about 1.2539, scales this 6 mm stone
  // to 6.47 mm. The id answers how far that scaled mass falls short of 1.
  EXPECT_NEAR(Get(*cut, 87), 1.0 - cut->Mass() * std::pow(6.47 / 6.0, 3.0), 1e-15);
}

// --- stored forms -------------------------------------------------------

TEST(Brilliant, StoredSizesOfAFreshCut) {
  BRILLIANT cut;
  MemoryStream s;
  // A 4-byte tag, ten doubles, a second tag and a 4-byte record count: 4 + 80 + 4 + 4 = 92.
  EXPECT_EQ(cut.GetStoredSize(&s), 92);
  // A 4-byte header, two 4-byte part sizes, 32 bytes for the first part and 96 for the second: 4 +
  // 8 + 32 + 96 = 140.
  EXPECT_EQ(cut.GetVersionedSize(&s), 140);
  EXPECT_EQ(cut_test::Saved(cut).size(), 92u);
  EXPECT_EQ(cut_test::SavedVersioned(cut).size(), 140u);
}

TEST(Brilliant, BothStoredFormsRoundTrip) {
  auto cut = Built(UnusualBlock());
  Set(*cut, kParamDiameter, 7.25);
  cut->Recalculate();
  for (bool versioned : {false, true}) {
    const cut_test::Bytes bytes = versioned ? cut_test::SavedVersioned(*cut) : cut_test::Saved(*cut);
    BRILLIANT read(BRILLIANT::kDefaultBlock);
    MemoryStream s(bytes);
    if (versioned) read.LoadVersioned(&s);
    else read.Load(&s);
    EXPECT_FALSE(s.Failed());
    EXPECT_EQ(s.Remaining(), 0);
    EXPECT_EQ(read.GetLoadStatus(), 0);
    read.Recalculate();
    if (versioned) {
      EXPECT_TRUE(SameParameters(read, *cut));
      // Equal doubles going into the build must give equal doubles coming out, so the vertices are
      // compared without a tolerance.
      for (int i = 0; i < 160; ++i) ASSERT_EQ(read.vertices[i], cut->vertices[i]) << i;
      EXPECT_EQ(read.Mass(), cut->Mass());
    } else {
      // The unversioned layout has no place for the offset and twists.
      BrilliantBlock expected = cut->Block();
      // These four fields are taken from the cut that was read, which leaves SameBlock to compare
      // the nine stored proportions. One of them is then checked against the value the reader
      // started with.
      expected.o = read.Block().o;
      expected.phi = read.Block().phi;
      expected.tauL = read.Block().tauL;
      expected.tauU = read.Block().tauU;
      EXPECT_TRUE(SameBlock(read.Block(), expected));
      EXPECT_EQ(read.Block().tauL, BRILLIANT::kDefaultBlock.tauL);
    }
  }
}

TEST(Brilliant, UnversionedLayoutFieldByField) {
  // "CUT1", t, A, P, q, c, w, h, u, e, the diameter, then "APD1" with no
  // records; reading the hand-made bytes gives the nine proportions and
  // keeps the offset and twists.
  const BrilliantBlock b = UnusualBlock();
  cut_test::Bytes expected;
  cut_test::PutTag(expected, "CUT1");
  for (double v : {b.t, b.A, b.P, b.q, b.c, b.w, b.h, b.u, b.e, 7.25}) cut_test::PutF64(expected, v);
  cut_test::PutTag(expected, "APD1");
  cut_test::PutU32(expected, 0);
  auto cut = Built(b);
  Set(*cut, kParamDiameter, 7.25);
  EXPECT_EQ(cut_test::Saved(*cut), expected);

  BrilliantBlock start = BRILLIANT::kDefaultBlock;
  // A start value of its own shows that the field is kept as it was, not reset while the block is
  // read.
  start.phi = 1.25;
  BRILLIANT read(start);
  MemoryStream s(expected);
  read.Load(&s);
  EXPECT_EQ(s.Remaining(), 0);
  BrilliantBlock want = b;
  want.o = start.o;
  want.phi = start.phi;
  want.tauL = start.tauL;
  want.tauU = start.tauU;
  EXPECT_TRUE(SameBlock(read.Block(), want));
  EXPECT_EQ(read.Diameter(), 7.25);
}

TEST(Brilliant, VersionedPartsInTheirOrder) {
  const BrilliantBlock b = UnusualBlock();
  auto cut = Built(b);
  const cut_test::Bytes bytes = cut_test::SavedVersioned(*cut);
  cut_test::Bytes expected;
  // The upper 16 bits hold the version, 2 here, and the lower 16 the marker: 0x00023256. Version 2
  // is followed by two part sizes, version 1 by one.
  cut_test::PutU32(expected, 2u << 16 | 0x3256);
  cut_test::PutU32(expected, 32);       // part 1 first
  cut_test::PutU32(expected, 80 + 16);  // part 0: ten doubles and DIAMOND's 16 bytes
  for (double v : {0.01, 0.4, 0.2, 0.19}) cut_test::PutF64(expected, v);  // o, phi, tauL, tauU
  for (double v : {b.t, b.A, b.P, b.q, b.c, b.w, b.h, b.u, b.e, 6.0}) cut_test::PutF64(expected, v);
  cut_test::PutU32(expected, 1u << 16 | 0x3256);  // DIAMOND's own frame: one part of 8 bytes
  cut_test::PutU32(expected, 8);
  cut_test::PutTag(expected, "APD1");
  cut_test::PutU32(expected, 0);
  EXPECT_EQ(bytes, expected);
}

TEST(Brilliant, AFirstVersionBlockKeepsTheTwists) {
  const BrilliantBlock source = UnusualBlock();
  cut_test::Bytes b;
  // A version 1 block has a single part, with no place for the offset and twists, so the reader
  // must keep the values it already has.
  cut_test::PutU32(b, 1u << 16 | 0x3256);
  cut_test::PutU32(b, 80 + 16);
  for (double v : {source.t, source.A, source.P, source.q, source.c, source.w, source.h, source.u, source.e, 6.5})
    cut_test::PutF64(b, v);
  cut_test::PutU32(b, 1u << 16 | 0x3256);
  cut_test::PutU32(b, 8);
  cut_test::PutTag(b, "APD1");
  cut_test::PutU32(b, 0);
  BrilliantBlock start = BRILLIANT::kDefaultBlock;
  start.tauU = 0.1;
  BRILLIANT cut(start);
  MemoryStream s(b);
  cut.LoadVersioned(&s);
  EXPECT_FALSE(s.Failed());
  EXPECT_EQ(cut.Block().tauU, 0.1);
  EXPECT_EQ(cut.Block().w, source.w);
  EXPECT_EQ(cut.Diameter(), 6.5);
}

TEST(Brilliant, TheLayoutTagIsNotChecked) {
  cut_test::Bytes bytes = cut_test::Saved(*Built(UnusualBlock()));
  // The tag changes from "CUT1" to "CUT9", and the block is still read as before.
  bytes[3] = '9';
  BRILLIANT cut(BRILLIANT::kDefaultBlock);
  MemoryStream s(bytes);
  cut.Load(&s);
  EXPECT_EQ(cut.GetLoadStatus(), 0);
  EXPECT_EQ(cut.Block().w, UnusualBlock().w);
}

TEST(Brilliant, EveryTruncationFailsCleanly) {
  const auto cut = Built(UnusualBlock());
  const auto make = [] { return new BRILLIANT(BRILLIANT::kDefaultBlock); };
  // A result of -1 means that no shortened copy of the bytes broke the rule. SameParameters is
  // passed in because only this test knows how to compare two blocks.
  EXPECT_EQ(cut_test::FirstTruncationNotFailingCleanly(cut_test::Saved(*cut), make, false, SameParameters), -1);
  EXPECT_EQ(cut_test::FirstTruncationNotFailingCleanly(cut_test::SavedVersioned(*cut), make, true, SameParameters),
            -1);
}

TEST(Brilliant, ABlockThatCannotBeBuiltIsRefused) {
  // An outline exponent outside the sampler's range, a NaN and a zero
  // diameter would leave rings unplaced or planes undefined.
  struct Case {
    int index;  // double index in the unversioned block (after the tag)
    double value;
  } cases[] = {{8, 2.0}, {1, std::nan("")}, {9, 0.0}, {9, -6.0}, {3, 0.0}};
  for (const auto& c : cases) {
    cut_test::Bytes bytes = cut_test::Saved(*Built());
    cut_test::Bytes value;
    cut_test::PutF64(value, c.value);
    // The offset skips the 4-byte tag and then the doubles before the chosen one. Index 9, the
    // diameter, starts at byte 4 + 72 = 76.
    std::copy(value.begin(), value.end(), bytes.begin() + 4 + 8 * c.index);
    BRILLIANT cut(BRILLIANT::kDefaultBlock);
    MemoryStream s(bytes);
    cut.Load(&s);
    EXPECT_EQ(cut.GetLoadStatus(), DIAMOND::kLoadFailed) << c.index;
    // A refused block must leave the cut with the parameters it had, so that the Recalculate below
    // still gives a finite model.
    EXPECT_TRUE(SameBlock(cut.Block(), BRILLIANT::kDefaultBlock));
    cut.Recalculate();
    EXPECT_TRUE(cut.HasFiniteModel());
  }
}

// --- the demonstration brilliant ---------------------------------------

TEST(BrilliantDemo, RefusesEveryWrite) {
  BRILLIANT_DEMO demo;
  for (int id : {1, 3, 4, 7, 37, 52}) {
    double v = 0.5;
    // The refusal shows in the return value as well as in the fields checked afterwards. The
    // demonstration block has a girdle of 0.027 where the default has 0.01.
    EXPECT_FALSE(demo.SetParameter(id, &v)) << id;
  }
  EXPECT_EQ(demo.Diameter(), 6.0);
  EXPECT_EQ(demo.Block().t, 0.027);
  EXPECT_EQ(demo.GetTypeId(), 423);
  EXPECT_STREQ(demo.GetVisibleName(), "Brilliant");
}

TEST(BrilliantDemo, StoredFormsRoundTripAndFailCleanlyWhenTruncated) {
  // The demo's writes are refused, but a stored block is read like the
  // brilliant's.
  BrilliantBlock b = UnusualBlock();
  // Only writes through SetParameter are refused. A block handed to the constructor is taken,
  // which gives the test a demonstration cut with unusual values to store.
  BRILLIANT_DEMO source(b);
  source.Recalculate();
  const auto make = [] { return new BRILLIANT_DEMO(BRILLIANT_DEMO::kDemoBlock); };
  for (bool versioned : {false, true}) {
    const cut_test::Bytes bytes = versioned ? cut_test::SavedVersioned(source) : cut_test::Saved(source);
    std::unique_ptr<DIAMOND> read(make());
    MemoryStream s(bytes);
    if (versioned) read->LoadVersioned(&s);
    else read->Load(&s);
    EXPECT_EQ(read->GetLoadStatus(), 0);
    EXPECT_EQ(s.Remaining(), 0);
    if (versioned) {
      EXPECT_TRUE(SameParameters(*read, source));
      read->Recalculate();
      EXPECT_EQ(read->Volume(), source.Volume());
    }
    EXPECT_EQ(cut_test::FirstTruncationNotFailingCleanly(bytes, make, versioned, SameParameters), -1) << versioned;
  }
}

TEST(BrilliantDemo, ClonesAreDemos) {
  BRILLIANT_DEMO demo;
  std::unique_ptr<DIAMOND> clone = demo.MakeClone();
  std::unique_ptr<DIAMOND> holder(demo.CloneParameters());
  EXPECT_EQ(clone->GetTypeId(), 423);
  EXPECT_EQ(holder->GetTypeId(), 423);
  EXPECT_EQ(clone->facetCount, 122);
  EXPECT_EQ(holder->facetCount, 0);
  EXPECT_TRUE(clone->GetClassId() == demo.GetClassId());
  // The class id tells the two cuts apart, and a clone must carry that of the cut it was made
  // from.
  EXPECT_FALSE(clone->GetClassId() == BRILLIANT().GetClassId());
  EXPECT_GT(clone->Mass(), BRILLIANT(BRILLIANT::kDefaultBlock).Mass()) << "thicker girdle, heavier stone";
}

// --- helpers ------------------------------------------------------------

TEST(Brilliant, CrownSpanSolvesTheValleyHeightEquation) {
  const double A = 34.5 * kDegree;
  for (double v : {0.05, 0.155993, 0.17, 1.0}) {
    const double s = CrownSpanFromValleyHeight(A, v);
    ASSERT_GT(s, 0.0);
    // This puts the root back into the equation; the constants are 1 + sqrt 2 and sqrt 2 - 1. For
    // v = 0.155993 the right side is 0.453942 and the root is 0.43, the span of the default table
    // of 0.57.
    const double lhs = s + GirdleValleyFactor((s * 2.414213562373 - 0.414213562373) * 0.5);
    EXPECT_NEAR(lhs, 2.0 * v / std::tan(A), 1e-9) << v;
  }
  EXPECT_EQ(CrownSpanFromValleyHeight(A, 0.1), -1.0);
}

TEST(Brilliant, FacetNormalAzimuthIsInOneTurn) {
  // Triangles in the plane x = 1 facing +x, +y and -y.
  EXPECT_NEAR(FacetNormalAzimuth({1, 0, 0}, {1, 1, 0}, {1, 0, 1}), 0.0, 1e-15);
  EXPECT_NEAR(FacetNormalAzimuth({0, 1, 0}, {0, 1, 1}, {1, 1, 0}), std::numbers::pi / 2, 1e-12);
  // Swapping the last two points turns the normal round, to -y. The azimuth must then be three
  // quarters of a turn, not minus a quarter. The constant is 2 pi rounded, near enough for the
  // tolerance of 1e-12.
  EXPECT_NEAR(FacetNormalAzimuth({0, 1, 0}, {1, 1, 0}, {0, 1, 1}), 6.28318530718 - std::numbers::pi / 2, 1e-12);
}

TEST(Brilliant, ABuildThatWouldNotBeFiniteKeepsThePreviousStone) {
  auto cut = Built(UnusualBlock());
  const Vector3d table = cut->vertices[0];
  const double volume = cut->Volume();
  for (auto [id, value] : {std::pair{10, 0.0}, std::pair{42, 30.0}, std::pair{3, std::nan("")}}) {
    // Each value gets a cut of its own that already holds a good stone, so there is something to
    // fall back on and one failure does not affect the next case.
    auto copy = Built(UnusualBlock());
    if (std::isfinite(value)) Set(*copy, id, value);
    else SetPastTheGuard(*copy, id, value);
    copy->Recalculate();
    EXPECT_TRUE(copy->HasFiniteModel()) << id;
    // The model is finite in both situations, so only this flag tells a caller that the stone does
    // not match the parameters.
    EXPECT_FALSE(copy->LastBuildSucceeded()) << id;
    EXPECT_EQ(copy->vertices[0], table) << id;
    EXPECT_EQ(copy->Volume(), volume) << id;
  }
  // A stone never built gets the default one instead.
  BrilliantBlock b = BRILLIANT::kDefaultBlock;
  // The exponent is outside the limit of validity, and this cut has no earlier stone to keep.
  b.e = 0.999;
  auto fresh = Built(b);
  EXPECT_TRUE(fresh->HasFiniteModel());
  EXPECT_NEAR(fresh->Volume(), Built()->Volume(), 1e-12);
  EXPECT_FALSE(fresh->LastBuildSucceeded());
  EXPECT_TRUE(cut->LastBuildSucceeded());
}

}  // namespace gem
