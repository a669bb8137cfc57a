/*
 * Builds the baguette from its block of proportions and translates parameter ids to and from that
 * block. The facet loops are fixed and only the vertex positions depend on the block, so the
 * corner order in PlaceRing and the loops in MakeLoops must agree. InitVertex hands Build to
 * BuildBlock, which tries the cut's own block first. The parameter cases handled here change only
 * the block and check nothing; validity is tested when Build or LoadTagged asks IsBuildable.
 */
#include "cuts/Baguette.h"

#include "geometry/RoundedConstants.h"
#include "platform/Stream.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace gem {

namespace {

// Rings of four, each (+x, -y), (+x, +y), (-x, +y), (-x, -y).
constexpr int kTable = 0, kCrown = 4, kUpper = 8, kLower = 12, kPavilion1 = 16, kPavilion2 = 20;
constexpr int kKeelPlusX = 24, kKeelMinusX = 25;
// Six rings of four and two keel ends make 26 vertices; the table and six bands of four make 25
// facets; Euler's formula then gives 26 + 25 - 2 = 49 edges.
constexpr int kVertices = 26, kEdges = 49, kFacets = 25;

// Sides: 0 the +x end, 1 the +y long side, 2 the -x end, 3 the -y long side.
std::vector<std::uint16_t> MakeLoops() {
  std::vector<std::uint16_t> loops;
  // Loops run counterclockwise seen from outside the stone; a loop in the other sense would turn
  // its normal inward.
  AppendClosedLoop(loops, {kTable, kTable + 1, kTable + 2, kTable + 3});
  for (int s = 0; s < 4; ++s) {
    const int n = (s + 1) % 4;
    AppendClosedLoop(loops, {kTable + s, kCrown + s, kCrown + n, kTable + n});
    AppendClosedLoop(loops, {kCrown + s, kUpper + s, kUpper + n, kCrown + n});
    AppendClosedLoop(loops, {kUpper + s, kLower + s, kLower + n, kUpper + n});
  }
  for (int s = 0; s < 4; ++s) {
    const int n = (s + 1) % 4;
    AppendClosedLoop(loops, {kLower + s, kPavilion1 + s, kPavilion1 + n, kLower + n});
    AppendClosedLoop(loops, {kPavilion1 + s, kPavilion2 + s, kPavilion2 + n, kPavilion1 + n});
    // The keel has only two points, so the ends close in triangles and the long sides in
    // quadrilaterals.
    switch (s) {
      case 0: AppendClosedLoop(loops, {kPavilion2 + 0, kKeelPlusX, kPavilion2 + 1}); break;
      case 1: AppendClosedLoop(loops, {kPavilion2 + 1, kKeelPlusX, kKeelMinusX, kPavilion2 + 2}); break;
      case 2: AppendClosedLoop(loops, {kPavilion2 + 2, kKeelMinusX, kPavilion2 + 3}); break;
      default: AppendClosedLoop(loops, {kPavilion2 + 3, kKeelMinusX, kKeelPlusX, kPavilion2 + 0}); break;
    }
  }
  return loops;
}

const std::uint16_t* Loops() {
  // Built on the first call and not changed afterwards, so the pointer given to the constructor
  // stays valid.
  static const std::vector<std::uint16_t> loops = MakeLoops();
  return loops.data();
}

// Corners s and (s + 1) % 4 bound side s: corners 0 and 1 share x = +a, which makes side 0 the +x
// end.
void PlaceRing(Vector3d* v, int first, double a, double b, double z) {
  v[first + 0] = Vector3d(a, -b, z);
  v[first + 1] = Vector3d(a, b, z);
  v[first + 2] = Vector3d(-a, b, z);
  v[first + 3] = Vector3d(-a, -b, z);
}

}  // namespace

// In enum order, angles in radians: 40 and 24 degrees for the crown, 50, 41 and 36 for the
// pavilion. The widths leave a table of 1 - 2 * (0.1 + 0.1) = 0.6 and a middle step of 0.3.
const BAGET::Block BAGET::kDefaultBlock = {0.6981317007976,
                                           0.41887902047856,
                                           0.872664625997,
                                           0.71558499331754,
                                           0.62831853071784,
                                           1.6,
                                           0.02,
                                           0.1,
                                           0.1,
                                           0.1,
                                           0.1,
                                           0.0,
                                           0.0};

BAGET::BAGET() : CutClass(kDefaultBlock) {}

BAGET::BAGET(const Block& block) : CutClass(block, Loops(), kVertices, kEdges, kFacets) {}

void BAGET::InitVertex() {
  // False also when the default block was built instead, so kDepth is only written from the cut's
  // own stone.
  if (!BuildBlock(kVertices, kDefaultBlock, Build)) return;
  block_[kDepth] = (vertices[kTable].z - vertices[kKeelPlusX].z) / diameter_;
}

bool BAGET::Build(const Block& b, double D, Vector3d* v) {
  // Refuses before the first write to v, so a refusal leaves the vertices as they were.
  if (!IsBuildable(b, D)) return false;
  const double W = D, L = b[kRatio] * D;
  const double c1 = b[kCrownOuterWidth] * D, c2 = b[kCrownInnerWidth] * D;
  const double p1 = b[kPavilionOuterWidth] * D;
  const double p2 = (0.5 - b[kPavilionOuterWidth] - b[kKeelWidth]) * D;
  // z = 0 lies halfway up the girdle band.
  const double zU = b[kGirdle] * D / 2.0;
  const double zK = zU + std::tan(b[kCrownOuter]) * c1;
  const double zT = zK + std::tan(b[kCrownInner]) * c2;
  const double zL = -b[kGirdle] * D / 2.0;
  const double zQ = zL - std::tan(b[kPavilionOuter]) * p1;
  const double zR = zQ - std::tan(b[kPavilionMiddle]) * p2;
  // The last run, D / 2 - p1 - p2, is the keel width times D.
  const double zE = zR - std::tan(b[kPavilionKeel]) * (D / 2.0 - p1 - p2);
  // Each ring is inset equally along x and y, which gives the end facets the same slope as the
  // long sides.
  PlaceRing(v, kTable, L / 2.0 - c1 - c2, W / 2.0 - c1 - c2, zT);
  PlaceRing(v, kCrown, L / 2.0 - c1, W / 2.0 - c1, zK);
  PlaceRing(v, kUpper, L / 2.0, W / 2.0, zU);
  PlaceRing(v, kLower, L / 2.0, W / 2.0, zL);
  PlaceRing(v, kPavilion1, L / 2.0 - p1, W / 2.0 - p1, zQ);
  PlaceRing(v, kPavilion2, L / 2.0 - p1 - p2, W / 2.0 - p1 - p2, zR);
  // The keel stops half a width short of each end: with D = 6 and r = 1.6, L is 9.6 and the keel
  // ends at x = 1.8 and -1.8.
  v[kKeelPlusX] = Vector3d((L - W) / 2.0, 0.0, zE);
  v[kKeelMinusX] = Vector3d((W - L) / 2.0, 0.0, zE);
  return true;
}

// --- parameters ------------------------------------------------------------

namespace {

struct Heights {
  double crown, pavilion;  // over D
};

// The same step sums as in Build, without the girdle; the default block gives about 0.128 and
// 0.453.
Heights HeightsOf(const BAGET::Block& b) {
  const double middle = 0.5 - b[BAGET::kPavilionOuterWidth] - b[BAGET::kKeelWidth];
  return {std::tan(b[BAGET::kCrownOuter]) * b[BAGET::kCrownOuterWidth] +
              std::tan(b[BAGET::kCrownInner]) * b[BAGET::kCrownInnerWidth],
          std::tan(b[BAGET::kPavilionOuter]) * b[BAGET::kPavilionOuterWidth] +
              std::tan(b[BAGET::kPavilionMiddle]) * middle +
              std::tan(b[BAGET::kPavilionKeel]) * b[BAGET::kKeelWidth]};
}

}  // namespace

bool BAGET::DoGetParameter(int id, double* value) const {
  const Block& b = block_;
  const Heights h = HeightsOf(b);
  // clang-format off
  switch (id) {
    case kParamGirdleAtValleys: case kParamGirdleThickness: *value = b[kGirdle]; return true;
    case kParamCrownAngle: case kParamCrownFirstRowAngle:   *value = b[kCrownOuter]; return true;
    case kParamCrownSecondRowAngle: *value = b[kCrownInner]; return true;
    case kParamPavilionAngle: case kParamPavilionFirstRowAngle: *value = b[kPavilionOuter]; return true;
    case kParamPavilionSecondRowAngle: *value = b[kPavilionMiddle]; return true;
    case kParamPavilionThirdRowAngle:  *value = b[kPavilionKeel]; return true;
    case kParamCrownHeightAtValleys: case kParamCrownHeight:          *value = h.crown; return true;
    case kParamPavilionDepthAtValleys: case kParamPavilionDepthAlias: *value = h.pavilion; return true;
    case kParamTable:       *value = 1.0 - 2.0 * (b[kCrownOuterWidth] + b[kCrownInnerWidth]); return true;
    case kParamGirdleRatio: *value = b[kRatio]; return true;
    // The keel step's share of the pavilion depth, by default 0.0727 / 0.4526, about 0.16.
    case kParamLowerFacets: *value = std::tan(b[kPavilionKeel]) * b[kKeelWidth] / h.pavilion; return true;
    // Computed from the current block, not read from kDepth, which is only refreshed by a build.
    case kParamTotalDepth:  *value = h.pavilion + b[kGirdle] + h.crown; return true;
    case kParamCrownOuterHeightShare:
      *value = std::tan(b[kCrownOuter]) * b[kCrownOuterWidth] / h.crown;
      return true;
    case kParamPavilionOuterDepthShare:
      *value = std::tan(b[kPavilionOuter]) * b[kPavilionOuterWidth] / h.pavilion;
      return true;
    case kParamGirdleLength: *value = b[kRatio] * diameter_; return true;
    default:                 return DIAMOND::DoGetParameter(id, value);
  }
  // clang-format on
}

bool BAGET::DoSetParameter(int id, double* value) {
  // Every right-hand side reads the block as it was before the call.
  const Block old = block_;
  const Heights h = HeightsOf(old);
  const double x = *value;
  const double tA1 = std::tan(old[kCrownOuter]), tA2 = std::tan(old[kCrownInner]);
  const double tP1 = std::tan(old[kPavilionOuter]), tP2 = std::tan(old[kPavilionMiddle]);
  const double tP3 = std::tan(old[kPavilionKeel]);
  const double c1 = old[kCrownOuterWidth], c2 = old[kCrownInnerWidth];
  const double p1 = old[kPavilionOuterWidth], p3 = old[kKeelWidth];
  Block& b = block_;
  // clang-format off
  switch (id) {
    case kParamGirdleAtValleys: case kParamGirdleThickness: b[kGirdle] = x; return true;
    case kParamCrownAngle: case kParamCrownFirstRowAngle:   b[kCrownOuter] = x; return true;
    case kParamCrownAngleAlias: {
      // Keeps both step heights.
      const double k = tA1 / std::tan(x);
      b[kCrownOuterWidth] = c1 * k;
      b[kCrownInnerWidth] = c2 * k;
      b[kCrownInner] = std::atan2(tA2, k);
      b[kCrownOuter] = x;
      return true;
    }
    case kParamCrownSecondRowAngle:   b[kCrownInner] = x; return true;
    case kParamPavilionFirstRowAngle: b[kPavilionOuter] = x; return true;
    case kParamPavilionAngle: {
      // Scales the three pavilion tangents alike.
      const double k = tP1 / std::tan(x);
      b[kPavilionMiddle] = std::atan2(tP2, k);
      b[kPavilionKeel] = std::atan2(tP3, k);
      b[kPavilionOuter] = x;
      return true;
    }
    case kParamPavilionSecondRowAngle: b[kPavilionMiddle] = x; return true;
    case kParamPavilionThirdRowAngle:  b[kPavilionKeel] = x; return true;
    case kParamCrownHeightAtValleys: case kParamCrownHeight:
      // The crown height, keeping c2 / c1.
      b[kCrownOuterWidth] = x / (tA1 + tA2 * c2 / c1);
      // Uses the outer width just written, with the old ratio c2 / c1.
      b[kCrownInnerWidth] = b[kCrownOuterWidth] * c2 / c1;
      return true;
    case kParamPavilionDepthAtValleys: case kParamPavilionDepthAlias: {
      // The pavilion depth, keeping the widths.
      const double k = h.pavilion / x;
      b[kPavilionMiddle] = std::atan2(tP2, k);
      b[kPavilionKeel] = std::atan2(tP3, k);
      b[kPavilionOuter] = std::atan2(tP1, k);
      return true;
    }
    case kParamTable: {
      // s is the crown width on one side, split in the old proportion: a table of 0.5 gives s =
      // 0.25, or 0.125 for each default step. The angles stay, so the crown height changes.
      const double s = (1.0 - x) * 0.5;
      b[kCrownOuterWidth] = s * c1 / (c1 + c2);
      b[kCrownInnerWidth] = s - b[kCrownOuterWidth];
      return true;
    }
    case kParamGirdleRatio: b[kRatio] = x; return true;
    case kParamLowerFacets:
      // Solves share = keel depth / pavilion depth for the keel width, with the angles and p1
      // fixed and the middle step taking up the difference. For x = 0.2 the default block gives
      // 0.0934 / 0.7551, about 0.124.
      b[kKeelWidth] = x * ((0.5 - p1) * tP2 + tP1 * p1) / (tP3 - (tP3 - tP2) * x);
      return true;
    case kParamCrownOuterHeightShare:
      // Keeps the crown height.
      b[kCrownInnerWidth] = (1.0 - x) * h.crown / tA2;
      b[kCrownOuterWidth] = x * h.crown / tA1;
      return true;
    case kParamPavilionOuterDepthShare:
      // The same solution for the outer step, with p3 fixed: x = 0.3 gives a width of about 0.115
      // from the default block.
      b[kPavilionOuterWidth] = x * ((0.5 - p3) * tP2 + tP3 * p3) / (tP1 - (tP1 - tP2) * x);
      return true;
    case kParamGirdleLength: b[kRatio] = x / diameter_; return true;
    default:                 return DIAMOND::DoSetParameter(id, value);
  }
  // clang-format on
}

// Positive widths summing below 0.5 leave room for the table and the middle step. Angles may not
// grow steeper away from the girdle, which keeps the profile convex. A NaN among the tested values
// fails its comparison and is refused.
bool BAGET::BlockIsCorrect(const Block& b, double diameter) {
  const double c1 = b[kCrownOuterWidth], c2 = b[kCrownInnerWidth];
  const double p1 = b[kPavilionOuterWidth], p3 = b[kKeelWidth];
  const double A1 = b[kCrownOuter], A2 = b[kCrownInner];
  const double P1 = b[kPavilionOuter], P2 = b[kPavilionMiddle], P3 = b[kPavilionKeel];
  return c1 > 0.0 && c1 < 0.5 && c2 > 0.0 && c2 < 0.5 && c1 + c2 < 0.5 && A1 > kRoundedDegree &&
         A1 < kRoundedEightyNineDegrees && A2 > kRoundedDegree && A2 <= A1 && P1 > kRoundedDegree &&
         P1 < kRoundedEightyNineDegrees && P2 > kRoundedDegree && P2 <= P1 && P3 > kRoundedDegree && P3 <= P2 &&
         p1 > 0.0 && p3 > 0.0 && p1 + p3 < 0.5 && b[kRatio] >= 1.0 && diameter > 1e-6;
}

// Accepts a girdle of zero height, which IsBuildable refuses.
bool BAGET::IsCorrect() const { return BlockIsCorrect(block_, diameter_) && DIAMOND::IsCorrect(); }

bool BAGET::IsBuildable(const Block& b, double diameter) {
  // The test leaves the girdle open; a band of no height has facets of no area.
  return BlockIsCorrect(b, diameter) && std::isfinite(diameter) && std::isfinite(b[kRatio]) &&
         std::isfinite(b[kGirdle]) && b[kGirdle] > 0.0;
}

// --- stored form ---------------------------------------------------

void BAGET::Save(STREAM* s) const { SaveTagged(s); }

// IsBuildable screens the stored block before a trial copy is built from it, so a refused block
// does not replace the current one.
void BAGET::Load(STREAM* s) { LoadTagged(s, IsBuildable); }

}  // namespace gem
