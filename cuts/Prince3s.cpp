#include "cuts/Prince3s.h"

#include "cuts/Princess.h"
#include "geometry/Line2d.h"
#include "geometry/RoundedConstants.h"
#include "platform/Stream.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace gem {

namespace {

// Groups: table T 0-7 and crown break C 8-15 as in PRINCE, girdle corners
// U 16-19 and L 20-23 ((+x, +y), (-x, +y), (-x, -y), (+x, -y)), the
// pavilion rows on the axes A 24-27, B 28-31, E 32-35, F 36-39 (each +x, +y,
// -x, -y), culet 40.
// The first index of each group, under its letter.
constexpr int T = 0, C = 8, U = 16, L = 20, A = 24, B = 28, E = 32, F = 36, kCulet = 40;
constexpr int kVertices = 41;
constexpr int kTwistDoubles = 2;
// The diameter and the block less its two twists, then DIAMOND's versioned
// form; the newer part holds the two twists.
constexpr int kPart0Size = (1 + Prince3s::kBlockSize - kTwistDoubles) * 8;
constexpr int kPart1Size = kTwistDoubles * 8;
static_assert(kPart0Size == 96);

std::vector<std::uint16_t> MakeLoops() {
  std::vector<std::uint16_t> loops;
  // clang-format off
  const std::initializer_list<int> crown[25] = {
      {T + 0, T + 1, T + 2, T + 3, T + 4, T + 5, T + 6, T + 7},
      {T + 0, C + 7, C + 0}, {T + 7, C + 7, T + 0}, {T + 0, C + 0, T + 1}, {C + 7, U + 3, U + 0, C + 0},
      {T + 1, C + 0, U + 0, C + 1}, {U + 3, L + 3, L + 0, U + 0},
      {T + 2, C + 1, C + 2}, {T + 1, C + 1, T + 2}, {T + 2, C + 2, T + 3}, {C + 1, U + 0, U + 1, C + 2},
      {T + 3, C + 2, U + 1, C + 3}, {U + 0, L + 0, L + 1, U + 1},
      {T + 4, C + 3, C + 4}, {T + 3, C + 3, T + 4}, {T + 4, C + 4, T + 5}, {C + 3, U + 1, U + 2, C + 4},
      {T + 5, C + 4, U + 2, C + 5}, {U + 1, L + 1, L + 2, U + 2},
      {T + 6, C + 5, C + 6}, {T + 5, C + 5, T + 6}, {T + 6, C + 6, T + 7}, {C + 5, U + 2, U + 3, C + 6},
      {T + 7, C + 6, U + 3, C + 7}, {U + 2, L + 2, L + 3, U + 3}};
  // clang-format on
  for (const auto& f : crown) AppendClosedLoop(loops, f);
  AppendClosedLoop(loops, {L + 3, A + 0, L + 0});
  // Around each bottom corner a fan from the first row of one axis through
  // the culet to the first row of the next; the last fan closes on facet 25.
  for (int j = 0; j < 4; ++j) {
    const int k = j, n = (j + 1) % 4, corner = L + j;
    AppendClosedLoop(loops, {corner, A + k, B + k});
    AppendClosedLoop(loops, {corner, B + k, E + k});
    AppendClosedLoop(loops, {corner, E + k, F + k});
    AppendClosedLoop(loops, {corner, F + k, kCulet, F + n});
    AppendClosedLoop(loops, {corner, F + n, E + n});
    AppendClosedLoop(loops, {corner, E + n, B + n});
    AppendClosedLoop(loops, {corner, B + n, A + n});
    if (j < 3) AppendClosedLoop(loops, {corner, A + n, L + n});
  }
  loops.push_back(POLYHEDRON::kTemplateEnd);
  return loops;
}

const std::uint16_t* Loops() {
  static const std::vector<std::uint16_t> loops = MakeLoops();
  return loops.data();
}

double GirdleTierAngle(const Prince3s::Block& b) {
  return std::atan2(b[Prince3s::kBreakShare] * b[Prince3s::kCrownHeight],
                    0.5 * (1.0 - b[Prince3s::kTable]) * b[Prince3s::kRunShare]);
}

double TableTierAngle(const Prince3s::Block& b) {
  return std::atan2((1.0 - b[Prince3s::kBreakShare]) * b[Prince3s::kCrownHeight],
                    0.5 * (1.0 - b[Prince3s::kTable]) * (1.0 - b[Prince3s::kRunShare]));
}

double CentralInclination(const Prince3s::Block& b) {
  return std::atan(b[Prince3s::kPavilionDepth] * std::hypot(1.0, 1.0 / b[Prince3s::kRatio]));
}

// The values of part 0 of the stored block in their order: the diameter,
// then the block with the bend before the run share, without the twists.
constexpr int kPart0Order[11] = {Prince3s::kCrownHeight,   Prince3s::kBreakShare, Prince3s::kBend,
                                 Prince3s::kRunShare,      Prince3s::kTable,      Prince3s::kPavilionAngle,
                                 Prince3s::kPavilionDepth, Prince3s::kFirstRow,   Prince3s::kInnerRow,
                                 Prince3s::kGirdle,        Prince3s::kRatio};

}  // namespace

void BendChevronThirds(const Vector2d& p0, const Vector2d& p1, const Vector2d& p2, const Vector2d& p3,
                       Vector2d* m1, Vector2d* m2) {
  Line2d la, lb;
  la.SetThroughPoints(p0, p1);
  lb.SetThroughPoints(p2, p3);
  const Vector2d d = (p2 - p1) / 3.0;
  *m1 = p1 + d;
  *m2 = p1 + 2.0 * d;
  const Vector2d across(d.y, -d.x);
  const double s1 = (Dot(la.normal, *m1) + la.c) / Dot(la.normal, across);
  const double s2 = (Dot(lb.normal, *m2) + lb.c) / Dot(lb.normal, across);
  const double h = 0.5 * std::min(s1, s2);
  const Vector2d push = h * Vector2d(-d.y, d.x);
  *m1 += push;
  *m2 += push;
}

const Prince3s::Block Prince3s::kDefaultBlock = {0.0838013558785,
                                                 0.551871347479,
                                                 0.5,
                                                 0.10471975511964,
                                                 0.75,
                                                 0.9599310885967,
                                                 0.59333303929659,
                                                 0.75,
                                                 0.25,
                                                 0.0,
                                                 0.0,
                                                 0.02,
                                                 1.0};

Prince3s::Prince3s() : CutClass(kDefaultBlock) {}

Prince3s::Prince3s(const Block& block) : CutClass(block, Loops()) {}

void Prince3s::InitVertex() { BuildBlock(kVertices, kDefaultBlock, Build); }

bool Prince3s::Build(const Block& b, double D, Vector3d* v) {
  if (!IsBuildable(b, D)) return false;
  const double R = D / 2.0, q = b[kRatio];
  const double lx = q * R, zg = b[kGirdle] * R, tw = b[kTable] * R;
  const double a = (1.0 - b[kTable]) * b[kRunShare] * R;
  const double c = R - tw - a;
  const double zA = zg + b[kBreakShare] * b[kCrownHeight] * D;
  const double zT = zg + b[kCrownHeight] * D;
  const double zC = -zg - b[kPavilionDepth] * D;
  const double hd = b[kPavilionDepth] * D;
  PrincessCrown{lx, R, q, tw, a, c, b[kBend], zg, zA, zT}.Place(v);

  const double corners[4][2] = {{lx, R}, {-lx, R}, {-lx, -R}, {lx, -R}};
  for (int i = 0; i < 4; ++i) {
    v[U + i] = Vector3d(corners[i][0], corners[i][1], zg);
    v[L + i] = Vector3d(corners[i][0], corners[i][1], -zg);
  }

  // Each axis direction in its own vertical section: u from the axis, z.
  const double tilts[4] = {b[kTwistX], b[kTwistY], -b[kTwistX], -b[kTwistY]};
  for (int k = 0; k < 4; ++k) {
    const bool alongX = k % 2 == 0;
    const double edge = alongX ? lx : R;
    // The central plane rises from the culet by hd over reach along each
    // axis: z = zC + hd (x / reach(x) + y / reach(y)). It holds the bottom
    // corner (q R, R, -zg) when q R / reach(x) + R / reach(y) = 1, which
    // these two reaches give for every outline ratio, so the central quads
    // are flat. (Exchanged, they agree only at q = 1.)
    const double reach = alongX ? (q * q + 1.0) * R / q : (q * q + 1.0) * R;
    const double slope = std::tan(b[kPavilionAngle] + tilts[k]);
    // The girdle row falls from the edge; the central plane rises from the
    // culet; they meet at x1.
    const double x1 = (slope * edge - hd) * reach / (slope * reach - hd);
    const Vector2d girdle(edge, -zg), culet(0.0, zC);
    const double x2 = edge + b[kFirstRow] * (x1 - edge);
    const Vector2d first(x2, -zg - slope * (edge - x2));
    const double x3 = b[kInnerRow] * x1;
    const Vector2d inner(x3, zC + hd * x3 / reach);
    Vector2d m1, m2;
    BendChevronThirds(girdle, first, inner, culet, &m1, &m2);
    const auto place = [&](int group, const Vector2d& p) {
      const double dirs[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
      v[group + k] = Vector3d(dirs[k][0] * p.x, dirs[k][1] * p.x, p.y);
    };
    place(A, first);
    place(B, m1);
    place(E, m2);
    place(F, inner);
  }
  v[kCulet] = Vector3d(0.0, 0.0, zC);
  return PrincessCrownIsUnfolded(v);
}

// --- parameters ------------------------------------------------------------

bool Prince3s::DoGetParameter(int id, double* value) const {
  const Block& b = block_;
  // clang-format off
  switch (id) {
    case kParamGirdleAtValleys: case kParamGirdleThickness: case kParamMainGirdleMaximum:
    case kParamMainGirdleMinimum: *value = b[kGirdle]; return true;
    case kParamCrownAngle: case kParamCrownFirstRowAngle: case kParamCrownAngleAlias:
    case kParamCrownAngleKeepingGirdle: *value = GirdleTierAngle(b); return true;
    case kParamCrownSecondRowAngle:     *value = TableTierAngle(b); return true;
    case kParamPavilionAngle: case kParamPavilionSecondRowAngle: *value = CentralInclination(b); return true;
    case kParamCrownHeightAtValleys: case kParamCrownHeight:     *value = b[kCrownHeight]; return true;
    case kParamPavilionDepthAtValleys: case kParamPavilionDepthAlias:
    case kParamPavilionDepth:         *value = b[kPavilionDepth]; return true;
    case kParamTable:                 *value = b[kTable]; return true;
    case kParamGirdleRatio:           *value = b[kRatio]; return true;
    case kParamTotalDepth:            *value = b[kGirdle] + b[kCrownHeight] + b[kPavilionDepth]; return true;
    case kParamPavilionFirstRowAngle: *value = b[kPavilionAngle]; return true;
    case kParamRunShare:              *value = b[kRunShare]; return true;
    case kParamFirstRow:              *value = b[kFirstRow]; return true;
    case kParamInnerRow:              *value = b[kInnerRow]; return true;
    case kParamGirdleLength:          *value = b[kRatio] * diameter_; return true;
    case kParamBend:                  *value = b[kBend]; return true;
    case kParamMassShortfall:         return PrincessMassShortfall(Mass(), diameter_, value);
    case kParamTwistX:                *value = b[kTwistX]; return true;
    case kParamTwistY:                *value = b[kTwistY]; return true;
    default: return DIAMOND::DoGetParameter(id, value);
  }
  // clang-format on
}

bool Prince3s::DoSetParameter(int id, double* value) {
  Block& b = block_;
  const double x = *value;
  // Only an exact zero takes the branch that marks the block invalid.
  // clang-format off
  switch (id) {
    case kParamGirdleAtValleys: case kParamGirdleThickness: case kParamMainGirdleMaximum:
    case kParamMainGirdleMinimum: b[kGirdle] = x; return true;
    case kParamCrownAngle: case kParamCrownFirstRowAngle: case kParamGirdleTierAngle:
      // The crown height that gives the girdle tier this angle.
      b[kCrownHeight] =
          b[kBreakShare] != 0.0 ? std::tan(x) * 0.5 * (1.0 - b[kTable]) * b[kRunShare] / b[kBreakShare] : -1.0;
      return true;
    case kParamCrownAngleAlias: case kParamCrownAngleKeepingGirdle: {
      // The table that gives the girdle tier this angle at the same heights.
      const double g = std::tan(x) * b[kRunShare];
      b[kTable] = g != 0.0 ? 1.0 - 2.0 * b[kBreakShare] * b[kCrownHeight] / g : -1.0;
      return true;
    }
    case kParamCrownSecondRowAngle: {
      const double g = std::tan(x) * 0.5 * (1.0 - b[kRunShare]);
      b[kTable] = g != 0.0 ? 1.0 - (1.0 - b[kBreakShare]) * b[kCrownHeight] / g : -1.0;
      return true;
    }
    case kParamPavilionAngle: {
      const double m = (std::tan(x) / std::hypot(1.0, 1.0 / b[kRatio])) / b[kPavilionDepth];
      b[kPavilionDepth] = m * b[kPavilionDepth];
      b[kPavilionAngle] = std::atan2(m * std::tan(b[kPavilionAngle]), 1.0);
      return true;
    }
    case kParamPavilionSecondRowAngle:
      b[kPavilionDepth] = std::tan(x) / std::hypot(1.0, 1.0 / b[kRatio]);
      return true;
    case kParamCrownHeightAtValleys: case kParamCrownHeight:
      // Keeps the crown angles.
      b[kTable] = 1.0 - (1.0 - b[kTable]) * x / b[kCrownHeight];
      b[kCrownHeight] = x;
      return true;
    case kParamPavilionDepthAtValleys: case kParamPavilionDepthAlias:
    case kParamPavilionDepth: b[kPavilionDepth] = x; return true;
    case kParamTable:
      // Keeps the crown angles.
      b[kCrownHeight] = b[kCrownHeight] * (1.0 - x) / (1.0 - b[kTable]);
      b[kTable] = x;
      return true;
    case kParamGirdleRatio:           b[kRatio] = x; return true;
    case kParamPavilionFirstRowAngle: b[kPavilionAngle] = x; return true;
    case kParamRunShare:              b[kRunShare] = x; return true;
    case kParamFirstRow:              b[kFirstRow] = x; return true;
    case kParamInnerRow:              b[kInnerRow] = x; return true;
    case kParamGirdleLength:          b[kRatio] = x / diameter_; return true;
    case kParamBend:                  b[kBend] = x; return true;
    case kParamTwistX:                b[kTwistX] = x; return true;
    case kParamTwistY:                b[kTwistY] = x; return true;
    default: return DIAMOND::DoSetParameter(id, value);
  }
  // clang-format on
}

bool Prince3s::BlockIsCorrect(const Block& b, double diameter) {
  const auto open01 = [](double x) { return x > 0.0 && x < 1.0; };
  const double w = b[kTable], bend = b[kBend];
  if (!(b[kCrownHeight] >= 1e-6 && open01(b[kBreakShare]) && open01(b[kRunShare]) && bend > 0.0 &&
        bend < kRoundedQuarterPi && w > 0.0 && w + 1e-6 <= 1.0))
    return false;
  const double pA = b[kPavilionAngle];
  const double tx = std::abs(b[kTwistX]), ty = std::abs(b[kTwistY]);
  if (!(pA - tx > 0.0 && pA - ty > 0.0 && pA + tx < kRoundedHalfPi && pA + ty < kRoundedHalfPi)) return false;
  const double hp = b[kPavilionDepth];
  if (!(hp > 0.0 && hp < 0.5 * std::tan(pA - tx) && hp < 0.5 * std::tan(pA - ty))) return false;
  if (!(open01(b[kFirstRow]) && open01(b[kInnerRow]) && b[kGirdle] > 0.0 && b[kRatio] >= 1.0)) return false;
  if (!(diameter > 1e-6)) return false;
  return TableTierAngle(b) < GirdleTierAngle(b);
}

bool Prince3s::IsCorrect() const { return BlockIsCorrect(block_, diameter_) && DIAMOND::IsCorrect(); }

bool Prince3s::IsBuildable(const Block& b, double diameter) {
  return BlockIsCorrect(b, diameter) && std::isfinite(diameter) && std::isfinite(b[kRatio]) &&
         std::isfinite(b[kGirdle]) && std::isfinite(b[kCrownHeight]);
}

// --- stored form ---------------------------------------------------

int Prince3s::GetVersionedSize(STREAM* s) const {
  return kPart1Size + VersionHeaderSize(2) + kPart0Size + DIAMOND::GetVersionedSize(s);
}

void Prince3s::SaveVersioned(STREAM* s) const {
  const std::int32_t sizes[2] = {kPart0Size + DIAMOND::GetVersionedSize(s), kPart1Size};
  WriteVersionHeader(s, 2, sizes);
  WriteF64(s, block_[kTwistX]);
  WriteF64(s, block_[kTwistY]);
  WriteF64(s, diameter_);
  for (int i : kPart0Order) WriteF64(s, block_[i]);
  DIAMOND::SaveVersioned(s);
}

void Prince3s::LoadVersioned(STREAM* s) {
  int count = 0;
  ReadVersionHeader(s, &count, 2);
  if (!LoadSucceeded(s) || count == 0) return;
  // The newer part comes first; a block of one part keeps the twists.
  Block read = block_;
  if (count >= 2) {
    read[kTwistX] = ReadF64(s);
    read[kTwistY] = ReadF64(s);
  }
  const double diameter = ReadF64(s);
  for (int i : kPart0Order) read[i] = ReadF64(s);
  TakeStoredBlock(s, read, diameter, IsBuildable(read, diameter), AppraisalPart::kVersioned);
}

}  // namespace gem
