// Every registry cut swept over its parameters, starting from the
// prototype's block: each parameter over a span of values about its
// default, and every pair of them. A value set the cut's own validity rule
// accepts must build a sound stone, unless it is one of the stones the
// cut's construction cannot build without a fold (the table of known folds
// below names them and the geometry that gives way) or one of the few per
// cut whose refusal is counted but not yet accounted for.

#include "cuts/CutRegistry.h"
#include "cuts/Emerald.h"
#include "cuts/Flanders.h"
#include "cuts/GirdleOutlines.h"
#include "cuts/Heart.h"
#include "cuts/Marquis.h"
#include "cuts/Pear.h"
#include "cuts/Radiant.h"
#include "tests/cuts/CutParameterAccess.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace gem {

namespace {

// The cuts and the parameter ids swept: each id the cut gives a meaning of
// its own and stores (ids that only read or write another's value in other
// units, and the diameter, are left out). unexplained counts the value sets
// the rule accepts and the build refuses that no known fold below accounts
// for yet: a change in what these cuts build changes the count.
struct SweptCut {
  int typeId;
  std::vector<int> ids;
  int unexplained = 0;
};

const SweptCut kSweptCuts[] = {
    {264, {2, 3, 4, 7, 10, 18, 21, 23, 24, 25, 26, 29}},                          // Baguette
    {268, {2, 3, 4, 7, 10, 18, 40, 60, 83, 84, 85, 86}},                          // Brilliant
    {260, {2, 3, 4, 7, 10, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 33, 34}},  // Emerald
    {261, {2, 3, 4, 7, 10, 18, 24, 26, 29, 30, 33, 50}},                          // Flanders
    {262, {2, 3, 4, 7, 10, 18, 26, 29, 33, 50}},                                  // Happy8
    {267, {2, 3, 4, 7, 10, 18, 40, 57, 70, 71, 73, 74}},                          // Heart
    {257, {2, 3, 4, 7, 10, 18}},                                                  // Marquise
    {266, {2, 3, 4, 7, 10, 18}},                                                  // Oval
    {258, {2, 3, 4, 7, 10, 18}},                                                  // Pear
    {263, {2, 3, 4, 7, 10, 21, 23, 24, 26, 29, 30, 31, 33}},                      // Princess 2-chevron
    {273, {2, 3, 4, 7, 10, 21, 23, 24, 26, 29, 30, 33, 88, 89}},                  // Princess 3-chevron
    {271, {2, 3, 4, 7, 10, 18, 21, 23, 24, 26, 29, 30, 33, 34, 67, 68, 69}},      // Radiant
    {418, {6, 10}},                                                               // Cuboid
    {417, {4, 6}},                                                                // Prism
};

double Parameter(const DIAMOND& cut, int id) { return cut_parameters::Get(cut, id); }

// Values of one parameter: its default scaled across a span, or small
// values for a default of 0.
std::vector<double> SweepValues(double value) {
  if (value == 0.0) return {0.005, 0.02, 0.05, 0.1, 0.2, 0.4};
  std::vector<double> values;
  for (double factor : {0.3, 0.5, 0.7, 0.85, 0.95, 1.05, 1.15, 1.3, 1.5, 2.0, 3.0})
    values.push_back(value * factor);
  return values;
}

// The pairs go a step each way from the defaults.
constexpr double kPairFactors[] = {0.8, 1.25};

// Where the Flanders construction folds although its rule accepts the
// block. The girdle peaks sit at the middles of the corner edges (the crown
// peak p Hp above the girdle, the pavilion corner peak as far below it),
// between the bezels and the mains through the two tangent lines N0 and N7
// next to them; the rule measures their room at the point where the ray to
// the tangent corner X meets the corner edge, which is the middle only for
// a symmetric outline. A peak above a facet's plane folds the stone there.
bool FlandersCornerPeakRisesAboveAFacet(const FLANDERS& cut) {
  const OctagonProportions& p = cut.Parameters().shape;
  const OctagonFrame u = MakeOctagonFrame(p, 1.0);
  const Vector2d middle = (u.O[7] + u.O[0]) / 2.0;
  // How far inside each tangent line the peak stands.
  const double inside0 = u.r1 - Dot(middle, u.O[0] / u.r1);
  const double inside7 = u.r2 - Dot(middle, u.O[7] / u.r2);
  const double peak = p.p * u.Hp;
  // The bezel through N7 rises at tan(A) r1 / r2, the main through N7 falls
  // to the culet over r2.
  const double crownRoom = std::tan(p.A) * std::min(inside0, inside7 * u.r1 / u.r2);
  const double pavilionRoom = std::min(std::tan(p.P) * inside0, u.Hp / u.r2 * inside7);
  return peak > crownRoom || peak > pavilionRoom;
}

// Where the emerald's rows run past their ends. The crown's girdle and
// middle rows run in a1 = 2 s / tan c1 and a2 = 2 s rs / tan c2 of R, and
// the table row takes the rest to the table's edge, a3 = 1 - w - a1 - a2;
// the pavilion's two rows run in b1 + b2 of R and the keel row takes the
// rest to the keel, b3 = 1 - b1 - b2. The rule tests neither. With a3 <= 0
// the middle row's ring stands inside the table's edge and -a3 R tan c3
// above the table's plane; with b3 <= 0 the lowest pavilion ring reaches
// across the keel line and the keel stands -b3 R tan p3 above that ring.
// Either folds the stone onto itself.
bool EmeraldRowsRunPastTheTableOrTheKeel(const IZUMRUD& cut) {
  const auto b = [&cut](int i) { return cut.BlockValue(i); };
  const double s = b(IZUMRUD::kCrownRowHeight), v = b(IZUMRUD::kPavilionRowHeight);
  const double a3 = 1.0 - b(IZUMRUD::kTable) - 2.0 * s / std::tan(b(IZUMRUD::kCrownGirdleRow)) -
                    2.0 * s * b(IZUMRUD::kCrownRowRatio) / std::tan(b(IZUMRUD::kCrownMiddleRow));
  const double b3 = 1.0 - 2.0 * v / std::tan(b(IZUMRUD::kPavilionGirdleRow)) -
                    2.0 * v * b(IZUMRUD::kPavilionRowRatio) / std::tan(b(IZUMRUD::kPavilionMiddleRow));
  return !(a3 > 0.0) || !(b3 > 0.0);
}

// Where the marquise and the pear fold at their point on +x. There two
// circular arcs meet, drawn for a lens B7 D long and D wide (the pear's
// lower arc mirrors its upper one) and sampled every eighth of the arc from
// the point. A lens shorter than it is wide (B7 < 1) has arcs of more than
// half a circle, which bulge out past the point before they come back to
// it: the outline turns inward there. Once the first sample after the
// point (and its mirror, the last sample) stands farther out along the
// axis than the point itself, that sample rises outside the plane of the
// girdle facet from the point to its mirror, and the facets above and
// below fold with it. A stored ratio that is not positive is no lens at
// all (the arcs read only B7 squared and would draw another ratio's).
bool LensPointTurnsInward(const ROUND_DIAMOND& cut) {
  const double ratio = cut.BlockValue(ROUND_DIAMOND::kGirdleRatio);
  if (!(ratio > 0.0)) return true;
  double block[ROUND_DIAMOND::kBlockSize];
  for (int i = 0; i < ROUND_DIAMOND::kBlockSize; ++i) block[i] = cut.BlockValue(i);
  block[ROUND_DIAMOND::kDiameterCopy] = cut.Diameter();
  const DIAMOND_MARQUIS_TAB outline(block);
  Vector2d point, first;
  outline.GetCrownPoint(point, 0);
  outline.GetCrownPoint(first, 1);
  return first.x > point.x;
}

// The heart as its construction places it, before the build rule looks
// at it: the stone of a block the build refuses.
class HeartAsConstructed {
public:
  explicit HeartAsConstructed(const HEART& cut) : v_(HEART::kVertexCount) {
    placed_ = HEART::PlaceVertices(cut.Parameters(), cut.Diameter(), v_.data());
  }
  bool Placed() const { return placed_; }
  const Vector3d& T(int i) const { return v_[HEART::kFirstTableCorner + i]; }
  const Vector3d& S(int i) const { return v_[HEART::kFirstStar + i]; }
  const Vector3d& U(int i) const { return v_[HEART::kFirstCrownRing + i % 100]; }
  const Vector3d& L(int i) const { return v_[HEART::kFirstPavilionRing + i % 100]; }
  const Vector3d& J(int i) const { return v_[HEART::kFirstJunction + i]; }
  const std::vector<Vector3d>& Vertices() const { return v_; }

private:
  std::vector<Vector3d> v_;
  bool placed_ = false;
};

// How far q stands out of the plane through a, b and c, toward the side
// from which a, b, c run counter-clockwise (outward for three corners of a
// facet in their loop's order).
double HeightAbove(const Vector3d& a, const Vector3d& b, const Vector3d& c, const Vector3d& q) {
  return Dot(Cross(b - a, c - a).WithLength(1.0), q - a);
}

// Which side of the line from a to b the point p lies on, seen along z.
double SideOf(const Vector3d& a, const Vector3d& b, const Vector3d& p) {
  return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

// The table's corner at the cleft is raised until its projection from the
// table centre reaches the tops of the lobes. A large table (or one shifted
// toward the cleft, or a shallow cleft) carries it past the bottom of the
// cleft U0: the cleft main's halves (T0, U0 .. U6, S0 and its mirror image)
// turn over, and U0 stands above the planes of the stars beside the cleft.
bool HeartTableCornerPassesTheCleftBottom(const HeartAsConstructed& h) { return h.T(0).y > h.U(0).y; }

// With a small table the star point S0 beside the cleft falls inside the
// table edge T0 T1: the star turns over onto the table.
bool HeartStarBesideTheCleftTurnsOntoTheTable(const HeartAsConstructed& h) {
  return SideOf(h.T(0), h.T(1), h.S(0)) * SideOf(h.T(0), h.T(1), h.T(2)) > 0.0;
}

// The upper girdle facets with both ends on the untrimmed girdle ring: the
// star and the ring indices of the two ends.
constexpr int kUpperGirdleFacetEnds[][3] = {{0, 12, 18}, {1, 18, 26}, {1, 26, 34}, {2, 34, 38}, {2, 38, 42},
                                            {3, 42, 46}, {3, 46, 50}, {4, 50, 54}, {4, 54, 58}, {5, 58, 62},
                                            {5, 62, 66}, {6, 66, 74}, {6, 74, 82}, {7, 82, 88}};

// A star point that stands outside the chord between the two girdle ends
// of one of its upper girdle facets (away from the girdle's centre, the
// origin): the facet leans out past the vertical, and the girdle below it
// stands outside its plane.
bool HeartUpperGirdleFacetOverhangs(const HeartAsConstructed& h) {
  const Vector3d centre;
  for (const auto& [star, from, to] : kUpperGirdleFacetEnds)
    if (SideOf(h.U(from), h.U(to), h.S(star)) * SideOf(h.U(from), h.U(to), centre) < 0.0) return true;
  return false;
}

// The girdle points beside the cleft are pulled in onto the cleft main (U6)
// and onto the cleft's pavilion plane (L0), which tilts the first upper
// girdle facet (S0, U6 .. U12) and the first lower half (J0, L12 .. L0)
// away from their neighbours; far enough, the neighbours' far ends U18 and
// L18 stand above them (and the mirror images on the other side).
bool HeartFacetsBesideTheCleftFoldOverTheNext(const HeartAsConstructed& h) {
  return HeightAbove(h.S(0), h.U(6), h.U(12), h.U(18)) > 0.0 ||
         HeightAbove(h.S(7), h.U(88), h.U(94), h.U(82)) > 0.0 ||
         HeightAbove(h.J(0), h.L(12), h.L(0), h.L(18)) > 0.0 ||
         HeightAbove(h.J(0), h.L(0), h.L(88), h.L(82)) > 0.0;
}

// Where the planes of a lower half and the crown facet above it meet
// outside a girdle point between them, the girdle trimming leaves that
// point where it was, on the ring and off both planes: a facet corner off
// the plane through its facet's first, second and last corners.
bool HeartTrimmingLeavesAGirdlePointOffItsFacets(const HEART& cut, const HeartAsConstructed& h) {
  const std::vector<Vector3d>& v = h.Vertices();
  for (int f = 0; f < cut.facetCount; ++f) {
    const std::uint16_t* loop = cut.facets[f].loop;
    const int k = FacetLoopLength(loop) - 1;
    const Vector3d& a = v[loop[0]];
    for (int i = 0; i < k; ++i)
      if (std::fabs(HeightAbove(a, v[loop[1]], v[loop[k - 1]], v[loop[i]])) > kFlatTolerance * cut.Diameter())
        return true;
  }
  return false;
}

bool HeartFacetsCross(const HEART& cut) {
  const HeartAsConstructed h(cut);
  return h.Placed() && (HeartTableCornerPassesTheCleftBottom(h) || HeartStarBesideTheCleftTurnsOntoTheTable(h) ||
                        HeartUpperGirdleFacetOverhangs(h) || HeartFacetsBesideTheCleftFoldOverTheNext(h) ||
                        HeartTrimmingLeavesAGirdlePointOffItsFacets(cut, h));
}

// A value set the rule accepts whose stone the construction folds.
struct KnownFold {
  int typeId;
  std::function<bool(const DIAMOND&)> applies;
};

const KnownFold kKnownFolds[] = {
    {FLANDERS::kTypeId,
     [](const DIAMOND& cut) { return FlandersCornerPeakRisesAboveAFacet(static_cast<const FLANDERS&>(cut)); }},
    {IZUMRUD::kTypeId,
     [](const DIAMOND& cut) { return EmeraldRowsRunPastTheTableOrTheKeel(static_cast<const IZUMRUD&>(cut)); }},
    {MARQUIS::kTypeId,
     [](const DIAMOND& cut) { return LensPointTurnsInward(static_cast<const ROUND_DIAMOND&>(cut)); }},
    {PEAR::kTypeId,
     [](const DIAMOND& cut) { return LensPointTurnsInward(static_cast<const ROUND_DIAMOND&>(cut)); }},
    {HEART::kTypeId, [](const DIAMOND& cut) { return HeartFacetsCross(static_cast<const HEART&>(cut)); }},
};

struct Figures {
  int tried = 0, accepted = 0, built = 0, knownFolds = 0, unexplained = 0;
};

const KnownFold* KnownFoldOf(const DIAMOND& cut) {
  for (const KnownFold& fold : kKnownFolds)
    if (fold.typeId == cut.GetTypeId() && fold.applies(cut)) return &fold;
  return nullptr;
}

// The cut with one value set: built when the rule accepts it; a refusal
// that no known fold explains fails the test.
void Judge(const DIAMOND& prototype, const std::vector<std::pair<int, double>>& values, Figures* figures) {
  std::unique_ptr<DIAMOND> cut(prototype.Clone());
  for (const auto& [id, value] : values) {
    double v = value;
    if (!cut->SetParameter(id, &v)) return;
  }
  ++figures->tried;
  if (!cut->IsCorrect()) return;
  ++figures->accepted;
  cut->Recalculate();
  ::testing::Message what;
  for (const auto& [id, value] : values) what << " id " << id << " = " << value;
  const KnownFold* fold = KnownFoldOf(*cut);
  if (cut->LastBuildSucceeded()) {
    ++figures->built;
    EXPECT_EQ(cut->CheckBuiltStone(), StoneFault::kSound);
    // The known folds say exactly where the construction gives way.
    EXPECT_EQ(fold, nullptr) << "built, although a known fold applies:" << what;
    return;
  }
  if (fold) {
    ++figures->knownFolds;
    return;
  }
  ++figures->unexplained;
}

void SweepEachParameter(const DIAMOND& prototype, const std::vector<int>& ids, Figures* figures) {
  for (int id : ids)
    for (double value : SweepValues(Parameter(prototype, id))) Judge(prototype, {{id, value}}, figures);
}

// A step each way from the default; from 0 to a small value.
double PairValue(double value, double factor) { return value == 0.0 ? 0.05 * factor : value * factor; }

void SweepPairs(const DIAMOND& prototype, const std::vector<int>& ids, Figures* figures) {
  for (std::size_t i = 0; i < ids.size(); ++i)
    for (std::size_t j = i + 1; j < ids.size(); ++j)
      for (double fi : kPairFactors)
        for (double fj : kPairFactors)
          Judge(prototype,
                {{ids[i], PairValue(Parameter(prototype, ids[i]), fi)},
                 {ids[j], PairValue(Parameter(prototype, ids[j]), fj)}},
                figures);
}

TEST(ParameterSweepProperty, EveryValueSetTheRuleAcceptsBuildsASoundStone) {
  CutRegistry registry;
  registry.RegisterCutTypes();
  for (const SweptCut& swept : kSweptCuts) {
    std::unique_ptr<DIAMOND> prototype(registry.CreateCutByTypeId(swept.typeId));
    ASSERT_TRUE(prototype) << swept.typeId;
    prototype->Recalculate();
    SCOPED_TRACE(prototype->GetVisibleName());
    ASSERT_TRUE(prototype->IsCorrect());
    Figures figures;
    SweepEachParameter(*prototype, swept.ids, &figures);
    SweepPairs(*prototype, swept.ids, &figures);
    EXPECT_GT(figures.built, 0);
    EXPECT_EQ(figures.unexplained, swept.unexplained);
    std::printf("%-12s tried %4d accepted %4d built %4d known folds %3d unexplained %3d\n",
                prototype->GetVisibleName(), figures.tried, figures.accepted, figures.built, figures.knownFolds,
                figures.unexplained);
  }
}

// The girdle ratios of one stored Flanders block, all else the prototype's:
// 1.05 and 1.1 build; the rule accepts 0.9 and the corner-edge peaks fold
// the stone; the rule itself refuses 1.2 and 1.5 (the side-facet apexes on
// the y axis reach beyond the mains, and at 1.5 the straight-side peaks
// beyond the bezels too).
TEST(ParameterSweepProperty, FlandersGirdleRatiosBuildFoldOrAreRefusedByTheRule) {
  struct Case {
    double q;
    bool accepted, built;
  };
  for (const Case& c : {Case{1.05, true, true}, Case{1.1, true, true}, Case{0.9, true, false},
                        Case{1.2, false, false}, Case{1.5, false, false}}) {
    SCOPED_TRACE(c.q);
    FLANDERS::Block block = FLANDERS::kDefaultBlock;
    block.shape.q = c.q;
    FLANDERS cut(block);
    cut.Recalculate();
    EXPECT_EQ(cut.IsCorrect(), c.accepted);
    EXPECT_EQ(cut.LastBuildSucceeded(), c.built);
    if (c.accepted) {
      EXPECT_EQ(FlandersCornerPeakRisesAboveAFacet(cut), !c.built);
    }
  }
}

// The emerald's rows at the heights where the table row's or the keel
// row's run comes to nothing, all else the default block: a crown girdle
// row s* = (1 - w) / (2 / tan c1 + 2 rs / tan c2) of D high, a pavilion
// girdle row v* = 1 / (2 / tan p1 + 2 rv / tan p2). A little lower, the
// stone builds; a little higher, the rows run past their ends and fold it.
TEST(ParameterSweepProperty, EmeraldRowsThatRunPastTheirEndsFold) {
  const IZUMRUD::Block d = IZUMRUD::kDefaultBlock;
  const double crownRows = 2.0 / std::tan(d[IZUMRUD::kCrownGirdleRow]) +
                           2.0 * d[IZUMRUD::kCrownRowRatio] / std::tan(d[IZUMRUD::kCrownMiddleRow]);
  const double pavilionRows = 2.0 / std::tan(d[IZUMRUD::kPavilionGirdleRow]) +
                              2.0 * d[IZUMRUD::kPavilionRowRatio] / std::tan(d[IZUMRUD::kPavilionMiddleRow]);
  const double sStar = (1.0 - d[IZUMRUD::kTable]) / crownRows;
  const double vStar = 1.0 / pavilionRows;
  struct Case {
    int row;
    double height;
    bool builds;
  };
  for (const Case& c :
       {Case{IZUMRUD::kCrownRowHeight, sStar * 0.999, true}, Case{IZUMRUD::kCrownRowHeight, sStar * 1.001, false},
        Case{IZUMRUD::kPavilionRowHeight, vStar * 0.999, true},
        Case{IZUMRUD::kPavilionRowHeight, vStar * 1.001, false}}) {
    SCOPED_TRACE(::testing::Message() << "row " << c.row << " height " << c.height);
    IZUMRUD::Block block = d;
    block[c.row] = c.height;
    IZUMRUD cut(block);
    cut.Recalculate();
    EXPECT_TRUE(cut.IsCorrect());
    EXPECT_EQ(cut.LastBuildSucceeded(), c.builds);
    EXPECT_EQ(EmeraldRowsRunPastTheTableOrTheKeel(cut), !c.builds);
  }
}

// The lens outline of the marquise and the pear turns inward at its point
// once the first sample after it stands as far out as the point: with the
// arc angle a (cos a = (q^2 - 1) / (q^2 + 1)) sampled in eighths from
// pi/2 - a, that is when the half step past the point lies on the axis,
// 15 a / 16 = pi/2, at q = cot(4 pi / 15) = 0.9004. A little longer, both
// build; a little shorter, both fold.
TEST(ParameterSweepProperty, LensCutsFoldWhereTheirPointTurnsInward) {
  const double threshold = 1.0 / std::tan(4.0 * std::numbers::pi / 15.0);
  for (double q : {threshold * 1.001, threshold * 0.999, 0.66}) {
    SCOPED_TRACE(q);
    ROUND_DIAMOND::Block block = ROUND_DIAMOND::kDefaultBlock;
    block[ROUND_DIAMOND::kGirdleRatio] = q;
    const bool builds = q > threshold;
    MARQUIS marquise(block);
    PEAR pear(block);
    for (ROUND_DIAMOND* cut : {static_cast<ROUND_DIAMOND*>(&marquise), static_cast<ROUND_DIAMOND*>(&pear)}) {
      SCOPED_TRACE(cut->GetVisibleName());
      cut->Recalculate();
      EXPECT_TRUE(cut->IsCorrect());
      EXPECT_EQ(cut->LastBuildSucceeded(), builds);
      EXPECT_EQ(LensPointTurnsInward(*cut), !builds);
    }
  }
}

// One block of each way the heart's construction folds although the rule
// accepts it, all else the prototype's: the build refuses it, and the
// geometry named gives way. The prototype itself builds and none applies.
TEST(ParameterSweepProperty, HeartBlocksThatFoldAndWhere) {
  constexpr double kDegree = 0.017453292519943295;
  const HEART::Block d = HEART::kDefaultBlock;
  const auto with = [&d](void (*change)(HEART::Block&)) {
    HEART::Block block = d;
    change(block);
    return block;
  };
  using Predicate = bool (*)(const HEART&, const HeartAsConstructed&);
  struct Case {
    const char* what;
    HEART::Block block;
    Predicate folds;
  };
  const Case cases[] = {
      {"a table of 0.845: T0 passes the cleft bottom", with([](HEART::Block& b) { b.w = 0.845; }),
       [](const HEART&, const HeartAsConstructed& h) { return HeartTableCornerPassesTheCleftBottom(h); }},
      {"a table of 0.195: the star beside the cleft turns onto the table",
       with([](HEART::Block& b) { b.w = 0.195; }),
       [](const HEART&, const HeartAsConstructed& h) { return HeartStarBesideTheCleftTurnsOntoTheTable(h); }},
      {"a table of 0.8125 on a longer outline: an upper girdle facet overhangs", with([](HEART::Block& b) {
         b.w = 0.8125;
         b.q = 1.1875;
       }),
       [](const HEART&, const HeartAsConstructed& h) { return HeartUpperGirdleFacetOverhangs(h); }},
      {"an outline 1.425 long: the upper girdle facets beside the cleft fold",
       with([](HEART::Block& b) { b.q = 1.425; }),
       [](const HEART&, const HeartAsConstructed& h) { return HeartFacetsBesideTheCleftFoldOverTheNext(h); }},
      {"a shoulder of 42 degrees: the lower halves beside the cleft fold",
       with([](HEART::Block& b) { b.f = 42 * kDegree; }),
       [](const HEART&, const HeartAsConstructed& h) { return HeartFacetsBesideTheCleftFoldOverTheNext(h); }},
      {"lower halves of 0.45: girdle points left off their facets", with([](HEART::Block& b) { b.h = 0.45; }),
       [](const HEART& cut, const HeartAsConstructed& h) {
         return HeartTrimmingLeavesAGirdlePointOffItsFacets(cut, h);
       }},
  };
  HEART prototype(d);
  prototype.Recalculate();
  ASSERT_TRUE(prototype.LastBuildSucceeded());
  EXPECT_FALSE(HeartFacetsCross(prototype));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HEART cut(c.block);
    cut.Recalculate();
    EXPECT_TRUE(cut.IsCorrect());
    EXPECT_FALSE(cut.LastBuildSucceeded());
    const HeartAsConstructed h(cut);
    ASSERT_TRUE(h.Placed());
    EXPECT_TRUE(c.folds(cut, h));
    EXPECT_FALSE(c.folds(prototype, HeartAsConstructed(prototype)));
  }
}

// A radiant pavilion 40 degrees steep with longer kites (m = 0.7) and a
// flatter step (Pw = 52 degrees): each value alone builds, together the
// side-middle points sit so high that the kite points stand above the
// side-middle triangles, and the rule's convexity tests refuse the block
// as the build does.
TEST(ParameterSweepProperty, RadiantPavilionValuesThatFoldOnlyTogether) {
  constexpr double kDegree = 0.017453292519943295;
  const auto with = [](double P, double m, double Pw) {
    RADIANT::Block block = RADIANT::kDefaultBlock;
    block.P = P;
    block.m = m;
    block.Pw = Pw;
    return block;
  };
  const RADIANT::Block d = RADIANT::kDefaultBlock;
  struct Case {
    const char* what;
    RADIANT::Block block;
    bool builds;
  };
  const Case cases[] = {
      {"P alone", with(40 * kDegree, d.m, d.Pw), true},
      {"m alone", with(d.P, 0.7, d.Pw), true},
      {"Pw alone", with(d.P, d.m, 52 * kDegree), true},
      {"all three", with(40 * kDegree, 0.7, 52 * kDegree), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RADIANT cut(c.block);
    cut.Recalculate();
    EXPECT_EQ(cut.IsCorrect(), c.builds);
    EXPECT_EQ(cut.LastBuildSucceeded(), c.builds);
  }
}

}  // namespace

}  // namespace gem
