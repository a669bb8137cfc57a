/*
 * Builds an eight-sided stone whose facets lie in rows: three crown rows up to a flat table, a
 * girdle band, and three pavilion rows down to a keel line rather than a point. The block holds
 * the first two row heights of each side through a height and a ratio; the last row takes whatever
 * run the others leave. Setters solve for the dependent entries without testing the result, and
 * IsBuildable judges the block before Build places a vertex. RunsOf, Build and the closed formulas
 * behind the getters and setters describe one geometry, so they must change together.
 */
#include "cuts/Emerald.h"

#include "geometry/RoundedConstants.h"
#include "platform/Stream.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace gem {

namespace {

using B = IZUMRUD;

constexpr std::uint32_t kTagCut1 = FourCC("CUT1");
constexpr std::uint32_t kTagCut2 = FourCC("CUT2");

// Rings of eight: table T, crown rings B and A, girdle top G and bottom H,
// pavilion rings P and Q; then the two keel ends.
constexpr int kT = 0, kB = 8, kA = 16, kG = 24, kH = 32, kP = 40, kQ = 48, kK0 = 56, kK1 = 57;
// Seven rings of eight and two keel ends give 58 vertices. One table, four crown and girdle bands
// of eight, two pavilion rows of eight and eight keel facets give 1 + 32 + 16 + 8 = 57 facets.
// Euler's formula then fixes the edges at 58 + 57 - 2 = 113. A change to MakeLoops must keep all
// three in step.
constexpr int kVertices = 58, kEdges = 113, kFacets = 57;

// Ring points run counterclockwise seen from +z, and every loop here runs counterclockwise seen
// from outside the stone. A new facet must keep that sense or it faces the opposite way to its
// neighbours.
std::vector<std::uint16_t> MakeLoops() {
  std::vector<std::uint16_t> loops;
  AppendClosedLoop(loops, {0, 1, 2, 3, 4, 5, 6, 7});
  const int crownOrder[8] = {0, 4, 1, 5, 2, 6, 3, 7};
  // Each pass joins a ring to the one above it: three crown rows, then, for kH, the upright girdle
  // band.
  for (int outer : {kB, kA, kG, kH}) {
    const int inner = outer == kB ? kT : outer - 8;
    for (int k : crownOrder) {
      // The last side wraps to point 0; without the remainder it would take the first point of the
      // next ring.
      const int n = (k + 1) % 8;
      AppendClosedLoop(loops, {inner + k, outer + k, outer + n, inner + n});
    }
  }
  const int pavilionOrder[8] = {0, 5, 4, 7, 3, 6, 1, 2};
  // The inner ring now lies below the outer one, so the corners are listed in the reverse order to
  // the crown's, which keeps the same sense from outside.
  for (int inner : {kP, kQ}) {
    const int outer = inner == kP ? kH : kP;
    for (int k : pavilionOrder) {
      const int n = (k + 1) % 8;
      AppendClosedLoop(loops, {inner + n, outer + n, outer + k, inner + k});
    }
  }
  // The keel closes the pavilion. Sides 1 and 5, the long ones, reach both keel ends and have four
  // corners; the other six sides meet a single end and are triangles.
  AppendClosedLoop(loops, {kK0, kQ + 1, kQ + 0});
  AppendClosedLoop(loops, {kK0, kQ + 6, kQ + 5, kK1});
  AppendClosedLoop(loops, {kK1, kQ + 3, kQ + 2});
  AppendClosedLoop(loops, {kK0, kQ + 0, kQ + 7});
  AppendClosedLoop(loops, {kK1, kQ + 4, kQ + 3});
  AppendClosedLoop(loops, {kK0, kQ + 7, kQ + 6});
  AppendClosedLoop(loops, {kK1, kQ + 2, kQ + 1, kK0});
  AppendClosedLoop(loops, {kK1, kQ + 5, kQ + 4});
  return loops;
}

const std::uint16_t* Loops() {
  // Built on the first call and left unchanged until exit, so the returned pointer stays valid for
  // later cuts.
  static const std::vector<std::uint16_t> loops = MakeLoops();
  return loops.data();
}

// The runs of the rows, as fractions of R.
struct Runs {
  // The a runs belong to the crown and the b runs to the pavilion, both numbered from the girdle
  // inward.
  double a1, a2, a3, b1, b2, b3;
};

// Heights are fractions of D but runs are fractions of R, hence the factor 2: a height of 0.08 at
// 45 degrees runs 0.08 D, which is 0.16 R. The third run is the remainder up to the table or the
// keel, and is zero or negative when the first two rows use up the room. The row angles must have
// a nonzero tangent.
Runs RunsOf(const B::Block& b) {
  Runs r;
  r.a1 = 2.0 * b[B::kCrownRowHeight] / std::tan(b[B::kCrownGirdleRow]);
  r.a2 = 2.0 * b[B::kCrownRowHeight] * b[B::kCrownRowRatio] / std::tan(b[B::kCrownMiddleRow]);
  r.a3 = 1.0 - b[B::kTable] - r.a1 - r.a2;
  r.b1 = 2.0 * b[B::kPavilionRowHeight] / std::tan(b[B::kPavilionGirdleRow]);
  r.b2 = 2.0 * b[B::kPavilionRowHeight] * b[B::kPavilionRowRatio] / std::tan(b[B::kPavilionMiddleRow]);
  r.b3 = 1.0 - r.b1 - r.b2;
  return r;
}

// The octagon at inset fraction f: every side moves in by f R, and the corner
// points close in on the keel ends.
struct Outline {
  // Half the width, half the length, the corner's extent along y, the x where a corner meets the
  // long side at the girdle, and half the keel length.
  double R, L, K, Xg, E;

  // At f = 0 this is the girdle outline; at f = 1 every point falls on (E, 0) or (-E, 0). In
  // between, each corner side shrinks by 1 - f and keeps its direction, so the corner facets of a
  // row stay flat like the others.
  void Ring(Vector3d* v, int first, double f, double z) const {
    const double X = L - f * R, Y = R - f * R;
    const double Yc = (R - K) * (1.0 - f), Xc = Xg - f * (Xg - E);
    const double xy[8][2] = {{X, Yc}, {Xc, Y}, {-Xc, Y}, {-X, Yc}, {-X, -Yc}, {-Xc, -Y}, {Xc, -Y}, {X, -Yc}};
    for (int i = 0; i < 8; ++i) v[first + i] = Vector3d(xy[i][0], xy[i][1], z);
  }
};

// The crown height and pavilion depth over D as the build makes them.
double CrownHeight(const B::Block& b) {
  // The bracket is half of the run a3, since R is half of D; its tangent product is the table
  // row's height, and the other two rows add s and rs * s.
  const double s = b[B::kCrownRowHeight], rs = b[B::kCrownRowRatio];
  return std::tan(b[B::kCrownTableRow]) * (0.5 - s / std::tan(b[B::kCrownGirdleRow]) -
                                           rs * s / std::tan(b[B::kCrownMiddleRow]) - 0.5 * b[B::kTable]) +
         (rs + 1.0) * s;
}

double PavilionDepth(const B::Block& b) {
  const double v = b[B::kPavilionRowHeight], rv = b[B::kPavilionRowRatio];
  return std::tan(b[B::kPavilionKeelRow]) *
             (0.5 - v / std::tan(b[B::kPavilionGirdleRow]) - v * rv / std::tan(b[B::kPavilionMiddleRow])) +
         (rv + 1.0) * v;
}

bool CrownAnglesUsable(const B::Block& b) {
  // Only the two angles that are divided by are tested; the table row's angle enters as a factor.
  return std::tan(b[B::kCrownGirdleRow]) > 1e-6 && std::tan(b[B::kCrownMiddleRow]) > 1e-6;
}

bool PavilionAnglesUsable(const B::Block& b) {
  return std::tan(b[B::kPavilionGirdleRow]) > 1e-6 && std::tan(b[B::kPavilionMiddleRow]) > 1e-6;
}

// The table row's height over the middle row's (id 28).
double CrownRowRatio(const B::Block& b) {
  // The bracket is the table row's run divided by the middle row's height, so multiplying by the
  // row's tangent gives the ratio of heights.
  return std::tan(b[B::kCrownTableRow]) *
         (((1.0 - b[B::kTable]) * 0.5 / b[B::kCrownRowHeight] - 1.0 / std::tan(b[B::kCrownGirdleRow])) /
              b[B::kCrownRowRatio] -
          1.0 / std::tan(b[B::kCrownMiddleRow]));
}

// The keel row's height over the middle row's (id 31).
double PavilionRowRatio(const B::Block& b) {
  const double v = b[B::kPavilionRowHeight], rv = b[B::kPavilionRowRatio];
  return std::tan(b[B::kPavilionKeelRow]) *
         (1.0 - 2.0 * v / std::tan(b[B::kPavilionGirdleRow]) - 2.0 * v * rv / std::tan(b[B::kPavilionMiddleRow])) /
         (2.0 * v * rv);
}

// The atan of a positive product, as the setters take it.
double Atan(double x) { return std::atan2(x, 1.0); }

// The crown's ids: its row angles, heights and ratios, and the table; false
// for any other id. Every right-hand side reads old, the block before the
// call.
bool SetCrownParameter(int id, double x, const B::Block& old, B::Block& b) {
  // Nothing here checks the new proportions: an unusable value is stored and still gives true, and
  // IsBuildable refuses it at the next build.
  const double w = old[B::kTable], s = old[B::kCrownRowHeight], rs = old[B::kCrownRowRatio];
  const double tc1 = std::tan(old[B::kCrownGirdleRow]), tc2 = std::tan(old[B::kCrownMiddleRow]);
  const double tc3 = std::tan(old[B::kCrownTableRow]);
  switch (id) {
    case kParamCrownAngle:
    case kParamCrownFirstRowAngle: {
      // Keeps h / s - 1 / tan c1, the table row's run.
      const double h = (1.0 - w) * 0.5;
      // The table and both row ratios stay, and the row height absorbs the change. With h = 0.2, s
      // = 0.08 and tan c1 = 1, a new tangent of 2 gives 0.2 / (0.5 - 1 + 2.5) = 0.1, and h / s - 1
      // / tan c1 is 1.5 before and after.
      b[B::kCrownRowHeight] = h / ((1.0 / std::tan(x) - 1.0 / tc1) + h / s);
      b[B::kCrownGirdleRow] = x;
      return true;
    }
    case kParamCrownAngleAlias:
      if (x > 0.0) {
        // Keeps every height and scales every run by m, so the other tangents are divided by m and
        // the table moves. With a table of 0.6, doubling the girdle row's tangent gives m = 0.5
        // and a table of 1 - 0.4 * 0.5 = 0.8.
        const double m = tc1 / std::tan(x);
        b[B::kCrownMiddleRow] = std::atan2(tc2, m);
        b[B::kCrownTableRow] = std::atan2(tc3, m);
        b[B::kTable] = 1.0 - (1.0 - w) * m;
        b[B::kCrownGirdleRow] = x;
      } else {
        b[B::kCrownGirdleRow] = -1.0;  // marks the block invalid
      }
      return true;
    case kParamCrownSecondRowAngle: {
      // The row ratio X must come from the old block: it is held fixed while the row height is
      // solved so that the three runs again fill the space between girdle and table.
      const double X = CrownRowRatio(old);
      b[B::kCrownRowHeight] = (1.0 - w) * 0.5 / (1.0 / tc1 + rs * (X / tc3 + 1.0 / std::tan(x)));
      b[B::kCrownMiddleRow] = x;
      return true;
    }
    case kParamCrownThirdRowAngle: {
      const double X = CrownRowRatio(old);
      b[B::kCrownRowHeight] = (1.0 - w) * 0.5 / (1.0 / tc1 + rs * (X / std::tan(x) + 1.0 / tc2));
      b[B::kCrownTableRow] = x;
      return true;
    }
    case kParamCrownHeightAtValleys:
    case kParamCrownHeight: {
      // Scales the crown to height x; the angles stay, the table follows.
      const double Z = ((1.0 - w) * 0.5 / s - 1.0 / tc1) / rs - 1.0 / tc2;
      // The divisor is the present crown height, so m is the scale factor. Doubling the height
      // with a table of 0.6 leaves 1 - 2 * 0.4 = 0.2; tripling gives -0.2, which BlockIsCorrect
      // refuses.
      const double m = x / (((tc3 * Z + 1.0) * rs + 1.0) * s);
      b[B::kCrownRowHeight] = m * s;
      b[B::kTable] = 1.0 - m * (1.0 - w);
      return true;
    }
    case kParamTable:
      // The crown scales with the space beside the table, at fixed angles and ratios: going from
      // 0.6 to 0.7 multiplies the row height by 0.3 / 0.4 = 0.75.
      b[B::kCrownRowHeight] = s * (1.0 - x) / (1.0 - w);
      b[B::kTable] = x;
      return true;
    case B::kParamCrownRowHeight: b[B::kCrownRowHeight] = x; return true;
    case B::kParamCrownRowRatio: b[B::kCrownRowRatio] = x; return true;
    case B::kParamCrownTableRowRatio:
      // Here the row height stays and the table gives way, being what remains after the three
      // runs.
      b[B::kTable] = 1.0 - (1.0 / tc1 + (1.0 / tc2 + x / tc3) * rs) * 2.0 * s;
      return true;
    default: return false;
  }
}

// The pavilion's ids: its row angles, heights and ratios and its depth;
// false for any other id.
bool SetPavilionParameter(int id, double x, const B::Block& old, B::Block& b) {
  const double v = old[B::kPavilionRowHeight], rv = old[B::kPavilionRowRatio];
  const double tp1 = std::tan(old[B::kPavilionGirdleRow]), tp2 = std::tan(old[B::kPavilionMiddleRow]);
  const double tp3 = std::tan(old[B::kPavilionKeelRow]);
  switch (id) {
    case kParamPavilionAngle: {
      // All pavilion heights scale by m.
      const double m = std::tan(x) / tp1;
      b[B::kPavilionGirdleRow] = x;
      b[B::kPavilionRowHeight] = m * v;
      b[B::kPavilionMiddleRow] = Atan(m * tp2);
      b[B::kPavilionKeelRow] = Atan(m * tp3);
      return true;
    }
    case kParamPavilionFirstRowAngle:
      // Keeps 1 / (2 v) - 1 / tan p1.
      b[B::kPavilionRowHeight] = 1.0 / (2.0 * (1.0 / std::tan(x) - 1.0 / tp1) + 1.0 / v);
      b[B::kPavilionGirdleRow] = x;
      return true;
    case kParamPavilionSecondRowAngle: {
      const double Y = PavilionRowRatio(old);
      // The crown's solution with no table: the three runs fill the whole half width down to the
      // keel, at an unchanged keel row ratio.
      b[B::kPavilionRowHeight] = 0.5 / ((1.0 / std::tan(x) + Y / tp3) * rv + 1.0 / tp1);
      b[B::kPavilionMiddleRow] = x;
      return true;
    }
    case kParamPavilionThirdRowAngle: {
      const double Y = PavilionRowRatio(old);
      b[B::kPavilionRowHeight] = 0.5 / ((Y / std::tan(x) + 1.0 / tp2) * rv + 1.0 / tp1);
      b[B::kPavilionKeelRow] = x;
      return true;
    }
    case kParamPavilionDepthAtValleys:
    case kParamPavilionDepthAlias: {
      // The divisor is the present depth over D. Scaling the tangents along with the row height
      // stretches the pavilion in z alone.
      const double m = x / ((rv * v + v) + tp3 * (0.5 - v / tp1 - rv * v / tp2));
      b[B::kPavilionRowHeight] = m * v;
      b[B::kPavilionGirdleRow] = Atan(m * tp1);
      b[B::kPavilionMiddleRow] = Atan(m * tp2);
      b[B::kPavilionKeelRow] = Atan(m * tp3);
      b[B::kPavilionDepth] = x;
      return true;
    }
    case B::kParamPavilionRowHeight: b[B::kPavilionRowHeight] = x; return true;
    case B::kParamPavilionRowRatio: b[B::kPavilionRowRatio] = x; return true;
    case B::kParamPavilionKeelRowRatio:
      b[B::kPavilionRowHeight] = 0.5 / (1.0 / tp1 + (1.0 / tp2 + x / tp3) * rv);
      return true;
    default: return false;
  }
}

}  // namespace

// Positional: the values must follow the order of the block's index constants. Angles are in
// radians.
const IZUMRUD::Block IZUMRUD::kDefaultBlock = {1.5,
                                               0.6,
                                               0.225,
                                               0.02,
                                               0.7853981633973,
                                               0.6981317007976,
                                               0.6108652381979,
                                               0.41887902047856,
                                               0.872664625997,
                                               0.71558499331754,
                                               0.62831853071784,
                                               0.08,
                                               0.5,
                                               0.2525,
                                               0.8,
                                               0.0,
                                               0.0};

IZUMRUD::IZUMRUD() : CutClass(kDefaultBlock) {}

IZUMRUD::IZUMRUD(const Block& block) : CutClass(block, Loops(), kVertices, kEdges, kFacets) {}

void IZUMRUD::InitVertex() {
  // When the build is refused, the block keeps the heights it had; they are measured from the
  // vertices only after a successful one.
  if (!BuildBlock(kVertices, kDefaultBlock, Build)) return;
  const Vector3d* v = vertices;
  block_[kCrownHeight] = (v[kT].z - v[kG].z) / diameter_;
  block_[kPavilionDepth] = (v[kH].z - v[kK0].z) / diameter_;
}

bool IZUMRUD::Build(const Block& b, double D, Vector3d* v) {
  // Must come first: the tangents below are divided by, and a refusal leaves v untouched.
  if (!IsBuildable(b, D)) return false;
  const double R = D / 2.0;
  const Runs r = RunsOf(b);
  Outline o;
  o.R = R;
  // With D = 6 and a ratio of 1.5, R = 3 and L = 4.5, so the keel runs from x = -1.5 to 1.5. A
  // ratio of at least 1 keeps E from going negative.
  o.L = b[kRatio] * R;
  o.K = b[kCorner] * D;
  o.Xg = o.L - o.K / std::tan(b[kCornerAngle]);
  o.E = o.L - R;

  // The plane z = 0 halves the girdle, so its full thickness is the block's fraction times D. The
  // crown points toward +z.
  const double zG = b[kGirdle] * R;
  const double zA = zG + b[kCrownRowHeight] * D;
  const double zB = zA + b[kCrownRowHeight] * b[kCrownRowRatio] * D;
  const double zT = zB + r.a3 * R * std::tan(b[kCrownTableRow]);
  const double zH = -b[kGirdle] * R;
  const double zP = zH - b[kPavilionRowHeight] * D;
  const double zQ = zP - b[kPavilionRowHeight] * b[kPavilionRowRatio] * D;
  const double zK = zQ - r.b3 * R * std::tan(b[kPavilionKeelRow]);

  o.Ring(v, kG, 0.0, zG);
  o.Ring(v, kA, r.a1, zA);
  o.Ring(v, kB, r.a1 + r.a2, zB);
  // The table's inset is 1 - table, the sum of the three crown runs, so this ring agrees with the
  // height zT derived from a3.
  o.Ring(v, kT, 1.0 - b[kTable], zT);
  o.Ring(v, kH, 0.0, zH);
  o.Ring(v, kP, r.b1, zP);
  o.Ring(v, kQ, r.b1 + r.b2, zQ);
  v[kK0] = Vector3d(o.E, 0.0, zK);
  v[kK1] = Vector3d(-o.E, 0.0, zK);
  return true;
}

// --- parameters ------------------------------------------------------------

bool IZUMRUD::DoGetParameter(int id, double* value) const {
  // Heights and depths are computed from the current entries rather than read from the block,
  // whose stored ones may date from the last build.
  const Block& b = block_;
  switch (id) {
    case kParamGirdleAtValleys:
    case kParamGirdleThickness: *value = b[kGirdle]; return true;
    case kParamCrownAngle:
    case kParamCrownFirstRowAngle: *value = b[kCrownGirdleRow]; return true;
    case kParamPavilionAngle:
    case kParamPavilionFirstRowAngle: *value = b[kPavilionGirdleRow]; return true;
    // -1.0 stands for a height the row angles cannot give.
    case kParamCrownHeightAtValleys:
    case kParamCrownHeight: *value = CrownAnglesUsable(b) ? CrownHeight(b) : -1.0; return true;
    case kParamPavilionDepthAtValleys:
    case kParamPavilionDepthAlias: *value = PavilionAnglesUsable(b) ? PavilionDepth(b) : -1.0; return true;
    case kParamTable: *value = b[kTable]; return true;
    case kParamGirdleRatio: *value = b[kRatio]; return true;
    case kParamTotalDepth:
      *value =
          CrownAnglesUsable(b) && PavilionAnglesUsable(b) ? CrownHeight(b) + PavilionDepth(b) + b[kGirdle] : -1.0;
      return true;
    case kParamCrownSecondRowAngle: *value = b[kCrownMiddleRow]; return true;
    case kParamCrownThirdRowAngle: *value = b[kCrownTableRow]; return true;
    case kParamPavilionSecondRowAngle: *value = b[kPavilionMiddleRow]; return true;
    case kParamPavilionThirdRowAngle: *value = b[kPavilionKeelRow]; return true;
    case kParamCrownRowHeight: *value = b[kCrownRowHeight]; return true;
    case kParamCrownRowRatio: *value = b[kCrownRowRatio]; return true;
    case kParamCrownTableRowRatio: *value = CrownRowRatio(b); return true;
    case kParamPavilionRowHeight: *value = b[kPavilionRowHeight]; return true;
    case kParamPavilionRowRatio: *value = b[kPavilionRowRatio]; return true;
    case kParamPavilionKeelRowRatio: *value = PavilionRowRatio(b); return true;
    case kParamGirdleLength: *value = b[kRatio] * diameter_; return true;
    case kParamCornerAngle: *value = b[kCornerAngle]; return true;
    case kParamCornerCut: *value = b[kCorner]; return true;
    default: return DIAMOND::DoGetParameter(id, value);
  }
}

bool IZUMRUD::DoSetParameter(int id, double* value) {
  // A full copy, because the solvers read several old entries while they overwrite the live block.
  const Block old = block_;
  const double x = *value;
  Block& b = block_;
  if (SetCrownParameter(id, x, old, b) || SetPavilionParameter(id, x, old, b)) return true;
  switch (id) {
    case kParamGirdleAtValleys:
    case kParamGirdleThickness: b[kGirdle] = x; return true;
    case kParamGirdleRatio: b[kRatio] = x; return true;
    // A length of 9 at a diameter of 6 gives a ratio of 1.5.
    case kParamGirdleLength: b[kRatio] = x / diameter_; return true;
    case kParamCornerAngle: b[kCornerAngle] = x; return true;
    case kParamCornerCut: b[kCorner] = x; return true;
    default: return DIAMOND::DoSetParameter(id, value);
  }
}

bool IZUMRUD::BlockIsCorrect(const Block& b, double diameter) {
  const auto open01 = [](double x) { return x > 0.0 && x < 1.0; };
  // Conditions are written as a negated "holds", so a NaN, which fails every comparison, is
  // refused.
  if (!(open01(b[kCrownRowHeight]) && open01(b[kCrownRowRatio]) && open01(b[kTable]) &&
        open01(b[kPavilionRowHeight]) && open01(b[kPavilionRowRatio])))
    return false;
  const double c1 = b[kCrownGirdleRow], c2 = b[kCrownMiddleRow], c3 = b[kCrownTableRow];
  // Rows may not get steeper toward the table, which would fold the crown inward. The chain also
  // carries the lower limit to c1 and c2 and the upper one to c2 and c3.
  if (!(c3 > kRoundedDegree && c2 >= c3 && c1 >= c2 && c1 < kRoundedEightyNineDegrees)) return false;
  const double p1 = b[kPavilionGirdleRow], p2 = b[kPavilionMiddleRow], p3 = b[kPavilionKeelRow];
  if (!(p3 > kRoundedDegree && p2 >= p3 && p1 >= p2 && p1 < kRoundedEightyNineDegrees)) return false;
  const double k = b[kCorner], g = b[kCornerAngle];
  if (!(k > 0.0 && k < 0.5 && g > kRoundedDegree && g < kRoundedEightyNineDegrees)) return false;
  if (!(b[kRatio] >= 1.0)) return false;
  // The long sides keep a positive length.
  if (!(0.5 * b[kRatio] > k / std::tan(g))) return false;
  return diameter > 1e-6;
}

bool IZUMRUD::IsCorrect() const { return BlockIsCorrect(block_, diameter_) && DIAMOND::IsCorrect(); }

bool IZUMRUD::IsBuildable(const Block& b, double diameter) {
  // Infinity passes the lower bounds in BlockIsCorrect, so it is caught here.
  if (!BlockIsCorrect(b, diameter) || !std::isfinite(diameter) || !std::isfinite(b[kRatio])) return false;
  const Runs r = RunsOf(b);
  // Stricter than IsCorrect: the girdle needs thickness and the last rows need room. Runs of 0.3
  // and 0.2 beside a table of 0.6 leave a3 = -0.1, a block that can be correct yet is not
  // buildable.
  return std::isfinite(b[kGirdle]) && b[kGirdle] > 0.0 && r.a3 > 0.0 && r.b3 > 0.0;
}

// --- stored form ---------------------------------------------------

void IZUMRUD::Save(STREAM* s) const {
  // Load reads in this order: tag, block, diameter. Appraisal records are not written.
  WriteU32(s, kTagCut2);
  for (double d : block_) WriteF64(s, d);
  WriteF64(s, diameter_);
}

void IZUMRUD::Load(STREAM* s) {
  // The oldest layout has no pavilion depth; every other tag is read as the
  // current one. Neither carries an appraisal part.
  const bool oldest = ReadU32(s) == kTagCut1;
  // Starting from the current block gives the one entry that the oldest layout lacks, the last, a
  // value; a later build replaces it.
  Block read = block_;
  const int count = oldest ? kBlockSize - 1 : kBlockSize;
  for (int i = 0; i < count; ++i) read[i] = ReadF64(s);
  const double diameter = ReadF64(s);
  // The cut itself is still unchanged here; the stream state and the verdict on the scratch block
  // go to TakeStoredBlock together.
  TakeStoredBlock(s, read, diameter, IsBuildable(read, diameter), AppraisalPart::kNone);
}

}  // namespace gem
