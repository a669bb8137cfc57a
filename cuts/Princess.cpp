#include "cuts/Princess.h"

#include "geometry/RoundedConstants.h"
#include "platform/Stream.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace gem {

namespace {

// Groups: table T 0-7, crown break C 8-15, girdle corners U 16-19 and L
// 20-23 ((+x, +y), (-x, +y), (-x, -y), (+x, -y)), pavilion points on the
// axes P 24-27, middle points M 28-31, inner points N 32-35 (each +x, +y,
// -x, -y), culet 36.
// The first index of each group, under its letter.
constexpr int T = 0, C = 8, U = 16, L = 20, P = 24, M = 28, N = 32, kCulet = 36;
constexpr int kVertices = 37, kEdges = 84, kFacets = 49;

std::vector<std::uint16_t> MakeLoops() {
  // clang-format off
  const std::initializer_list<int> facets[kFacets] = {
      {T + 0, T + 1, T + 2, T + 3, T + 4, T + 5, T + 6, T + 7},
      {T + 0, C + 0, T + 1}, {C + 7, U + 3, U + 0, C + 0}, {T + 1, C + 1, T + 2}, {C + 1, U + 0, U + 1, C + 2},
      {T + 2, C + 2, T + 3}, {C + 3, U + 1, U + 2, C + 4}, {T + 3, C + 3, T + 4}, {C + 5, U + 2, U + 3, C + 6},
      {T + 4, C + 4, T + 5}, {T + 5, C + 5, T + 6}, {T + 1, C + 0, U + 0, C + 1}, {T + 6, C + 6, T + 7},
      {T + 3, C + 2, U + 1, C + 3}, {T + 7, C + 7, T + 0}, {T + 5, C + 4, U + 2, C + 5},
      {T + 7, C + 6, U + 3, C + 7}, {T + 0, C + 7, C + 0}, {U + 3, L + 3, L + 0, U + 0}, {T + 2, C + 1, C + 2},
      {U + 0, L + 0, L + 1, U + 1}, {T + 4, C + 3, C + 4}, {U + 1, L + 1, L + 2, U + 2}, {T + 6, C + 5, C + 6},
      {U + 2, L + 2, L + 3, U + 3},
      {L + 3, P + 0, L + 0}, {L + 0, N + 0, kCulet, N + 1}, {L + 0, P + 1, L + 1}, {L + 1, N + 1, kCulet, N + 2},
      {L + 1, P + 2, L + 2}, {L + 2, N + 2, kCulet, N + 3}, {L + 2, P + 3, L + 3}, {L + 3, N + 3, kCulet, N + 0},
      {L + 3, M + 0, P + 0}, {L + 0, M + 1, P + 1}, {L + 1, M + 2, P + 2}, {L + 2, M + 3, P + 3},
      {L + 3, P + 3, M + 3}, {L + 0, P + 0, M + 0}, {L + 1, P + 1, M + 1}, {L + 2, P + 2, M + 2},
      {L + 3, N + 0, M + 0}, {L + 0, N + 1, M + 1}, {L + 1, N + 2, M + 2}, {L + 2, N + 3, M + 3},
      {L + 3, M + 3, N + 3}, {L + 0, M + 0, N + 0}, {L + 1, M + 1, N + 1}, {L + 2, M + 2, N + 2}};
  // clang-format on
  std::vector<std::uint16_t> loops;
  for (const auto& f : facets) AppendClosedLoop(loops, f);
  return loops;
}

const std::uint16_t* Loops() {
  static const std::vector<std::uint16_t> loops = MakeLoops();
  return loops.data();
}

// The atan of a positive product, as the setters take it.
double Atan(double x) { return std::atan2(x, 1.0); }

}  // namespace

void PrincessCrown::Place(Vector3d* v) const {
  const double x0 = lx - a - c;
  const double t1 = tw / (q * std::tan(bend) + 1.0);
  const double table[8][2] = {{x0, 0.0},  {q * t1, t1},   {0.0, tw},  {-q * t1, t1},
                              {-x0, 0.0}, {-q * t1, -t1}, {0.0, -tw}, {q * t1, -t1}};
  for (int i = 0; i < 8; ++i) v[i] = Vector3d(table[i][0], table[i][1], zT);
  // The break lies on the corner line between the girdle corner and the
  // table corner, at its own height.
  const double f = (zA - zg) / (zT - zg);
  const double yc = r - f * (r - t1);
  const Vector3d c0(lx - a, (2.0 * q * yc - (lx - a)) / q, zA);
  const Vector3d c1(q * (2.0 * yc - (r - a)), r - a, zA);
  v[8] = c0;
  v[9] = c1;
  v[10] = Vector3d(-c1.x, c1.y, zA);
  v[11] = Vector3d(-c0.x, c0.y, zA);
  v[12] = Vector3d(-c0.x, -c0.y, zA);
  v[13] = Vector3d(-c1.x, -c1.y, zA);
  v[14] = Vector3d(c1.x, -c1.y, zA);
  v[15] = Vector3d(c0.x, -c0.y, zA);
}

namespace {

// The crown facets of both princess cuts, each in the winding of the table
// seen from above; triangles repeat their first corner.
const int kCrownFacets[20][4] = {
    {T + 0, C + 0, T + 1, T + 0}, {T + 1, C + 1, T + 2, T + 1}, {T + 2, C + 2, T + 3, T + 2},
    {T + 3, C + 3, T + 4, T + 3}, {T + 4, C + 4, T + 5, T + 4}, {T + 5, C + 5, T + 6, T + 5},
    {T + 6, C + 6, T + 7, T + 6}, {T + 7, C + 7, T + 0, T + 7}, {T + 0, C + 7, C + 0, T + 0},
    {T + 2, C + 1, C + 2, T + 2}, {T + 4, C + 3, C + 4, T + 4}, {T + 6, C + 5, C + 6, T + 6},
    {T + 1, C + 0, U + 0, C + 1}, {T + 3, C + 2, U + 1, C + 3}, {T + 5, C + 4, U + 2, C + 5},
    {T + 7, C + 6, U + 3, C + 7}, {C + 7, U + 3, U + 0, C + 0}, {C + 1, U + 0, U + 1, C + 2},
    {C + 3, U + 1, U + 2, C + 4}, {C + 5, U + 2, U + 3, C + 6}};

// Twice the area of a loop of four corners projected onto the girdle plane,
// positive when it winds counter-clockwise seen from +z.
double ProjectedArea(const Vector3d* v, const int (&loop)[4]) {
  double area = 0.0;
  for (int i = 0; i < 4; ++i) {
    const Vector3d& p = v[loop[i]];
    const Vector3d& n = v[loop[(i + 1) % 4]];
    area += p.x * n.y - p.y * n.x;
  }
  return area;
}

}  // namespace

bool PrincessCrownIsUnfolded(const Vector3d* v) {
  // C0 above the x axis, C1 right of the y axis, and C0 before C1 along the
  // corner line; the other corners mirror these.
  const Vector3d& c0 = v[C + 0];
  const Vector3d& c1 = v[C + 1];
  if (!(c0.y > 0.0 && c1.x > 0.0 && c0.x > c1.x)) return false;
  for (const auto& loop : kCrownFacets)
    if (!(ProjectedArea(v, loop) > 0.0)) return false;
  return true;
}

const PRINCE::Block PRINCE::kDefaultBlock = {0.6370451769778099,
                                             0.9599310885967,
                                             0.54105206811814,
                                             -1.0,
                                             0.10471975511964,
                                             -1.0,
                                             1.0,
                                             0.75,
                                             0.02,
                                             0.5,
                                             0.5,
                                             0.9,
                                             0.5,
                                             -1.0,
                                             -1.0,
                                             0.59333333,
                                             0.0};

PRINCE::PRINCE() : CutClass(kDefaultBlock) {}

PRINCE::PRINCE(const Block& block) : CutClass(block, Loops(), kVertices, kEdges, kFacets) {}

void PRINCE::InitVertex() {
  if (!BuildBlock(kVertices, kDefaultBlock, Build)) return;
  const Vector3d* v = vertices;
  block_[kTotalDepth] = (v[T].z - v[kCulet].z) / diameter_;
  block_[kCrownHeight] = (v[T].z - v[U].z) / diameter_;
  block_[kLength] = block_[kRatio] * diameter_;
}

bool PRINCE::Build(const Block& b, double D, Vector3d* v) {
  if (!IsBuildable(b, D)) return false;
  const double R = D / 2.0, q = b[kRatio];
  const double lx = q * R, zg = b[kGirdle] * R, tw = b[kTable] * R;
  const double a = (1.0 - b[kTable]) * b[kCrownShare] * R;
  const double c = R - tw - a;
  const double rb = b[kPavilionRun] * R, ri = (1.0 - b[kInnerPoints]) * R;
  const double hp = b[kPavilionDepth], tanP = std::tan(b[kPavilionAngle]);

  const double zA = zg + a * std::tan(b[kCrownAngle]);
  const double zT = zA + c * std::tan(b[kTableTierAngle]);
  const double zP = -zg - rb * tanP;
  const double zC = -zg - hp * D;
  PrincessCrown{lx, R, q, tw, a, c, b[kBend], zg, zA, zT}.Place(v);

  const double corners[4][2] = {{lx, R}, {-lx, R}, {-lx, -R}, {lx, -R}};
  for (int i = 0; i < 4; ++i) {
    v[U + i] = Vector3d(corners[i][0], corners[i][1], zg);
    v[L + i] = Vector3d(corners[i][0], corners[i][1], -zg);
  }
  // Points on the axes, in the order +x, +y, -x, -y.
  const auto onAxes = [&](int first, double x, double y, double z) {
    v[first + 0] = Vector3d(x, 0.0, z);
    v[first + 1] = Vector3d(0.0, y, z);
    v[first + 2] = Vector3d(-x, 0.0, z);
    v[first + 3] = Vector3d(0.0, -y, z);
  };
  onAxes(P, lx - rb, R - rb, zP);
  // The inner points lie on the central planes from the girdle corners to
  // the culet, z = zC + hp (|x| / q + |y|).
  const double zN = zC + hp * ri;
  onAxes(N, q * ri, ri, zN);
  // The middle points rise from halfway between their neighbours toward the
  // highest of the lines through the inner points and of the girdle row.
  const double xm = (q * ri + lx - rb) / 2.0, ym = (ri + R - rb) / 2.0;
  const double zmid = (zP + zN) / 2.0, dz = zC - zN;
  const double a1 = zN - (xm - q * ri) * dz / (q * ri);
  const double b1 = zN - (ym - ri) * dz / ri;
  const double a2 = zP - (lx - rb - xm) * tanP;
  const double b2 = zP - (R - rb - ym) * tanP;
  const double top = std::max(std::max(a1, b1), std::max(a2, b2));
  onAxes(M, xm, ym, zmid + b[kMiddleHeight] * (top - zmid));
  v[kCulet] = Vector3d(0.0, 0.0, zC);
  return PrincessCrownIsUnfolded(v);
}

// --- parameters ------------------------------------------------------------

namespace {

// The inclination of the central pavilion planes (ids 4 and 24).
double CentralInclination(const PRINCE::Block& b) {
  return std::atan(b[PRINCE::kPavilionDepth] * std::hypot(1.0, 1.0 / b[PRINCE::kRatio]));
}

}  // namespace

bool PRINCE::DoGetParameter(int id, double* value) const {
  const Block& b = block_;
  // clang-format off
  switch (id) {
    case kParamGirdleAtValleys: case kParamGirdleThickness: *value = b[kGirdle]; return true;
    case kParamCrownAngle: case kParamCrownFirstRowAngle: case kParamCrownAngleAlias:
    case kParamCrownAngleKeepingGirdle: *value = b[kCrownAngle]; return true;
    case kParamPavilionAngle: case kParamPavilionSecondRowAngle:      *value = CentralInclination(b); return true;
    case kParamCrownHeightAtValleys: case kParamCrownHeight:          *value = b[kCrownHeight]; return true;
    case kParamPavilionDepthAtValleys: case kParamPavilionDepthAlias: *value = b[kPavilionDepth]; return true;
    case kParamTable:                 *value = b[kTable]; return true;
    case kParamGirdleRatio:           *value = b[kRatio]; return true;
    case kParamLowerFacets:           return false;  // refused, not passed on
    case kParamTotalDepth:            *value = b[kTotalDepth]; return true;
    case kParamCrownSecondRowAngle:   *value = b[kTableTierAngle]; return true;
    case kParamPavilionFirstRowAngle: *value = b[kPavilionAngle]; return true;
    case kParamCrownShare:            *value = b[kCrownShare]; return true;
    case kParamPavilionRun:           *value = b[kPavilionRun]; return true;
    case kParamInnerPoints:           *value = b[kInnerPoints]; return true;
    case kParamMiddleHeight:          *value = b[kMiddleHeight]; return true;
    case kParamGirdleLength:          *value = b[kRatio] * diameter_; return true;
    case kParamBend:                  *value = b[kBend]; return true;
    case kParamMassShortfall:         return PrincessMassShortfall(Mass(), diameter_, value);
    default: return DIAMOND::DoGetParameter(id, value);
  }
  // clang-format on
}

bool PRINCE::DoSetParameter(int id, double* value) {
  Block& b = block_;
  const double x = *value;
  // clang-format off
  switch (id) {
    case kParamGirdleAtValleys: case kParamGirdleThickness: b[kGirdle] = x; return true;
    case kParamCrownAngle: case kParamCrownFirstRowAngle:   b[kCrownAngle] = x; return true;
    case kParamCrownAngleAlias:
      // Keeps the crown height; an angle that cannot is marked invalid, in
      // the caller's variable too.
      if (x > 1e-6) {
        const double m = std::tan(b[kCrownAngle]) / std::tan(x);
        b[kTableTierAngle] = std::atan2(std::tan(b[kTableTierAngle]), m);
        b[kTable] = 1.0 - (1.0 - b[kTable]) * m;
        b[kCrownAngle] = x;
      } else {
        *value = -1.0;
        b[kCrownAngle] = -1.0;
      }
      return true;
    case kParamPavilionAngle: {
      const double m = (std::tan(x) / std::hypot(1.0, 1.0 / b[kRatio])) / b[kPavilionDepth];
      b[kPavilionDepth] = m * b[kPavilionDepth];
      b[kPavilionAngle] = Atan(m * std::tan(b[kPavilionAngle]));
      return true;
    }
    case kParamPavilionSecondRowAngle:
      b[kPavilionDepth] = std::tan(x) / std::hypot(1.0, 1.0 / b[kRatio]);
      return true;
    case kParamCrownHeightAtValleys: case kParamCrownHeight: {
      const double m = std::abs(b[kCrownHeight]) > 1e-6 ? x / b[kCrownHeight] : -1.0;
      b[kTable] = 1.0 - m * (1.0 - b[kTable]);
      b[kCrownHeight] = x;
      return true;
    }
    case kParamPavilionDepthAtValleys: case kParamPavilionDepthAlias: b[kPavilionDepth] = x; return true;
    case kParamTable:                 b[kTable] = x; return true;
    case kParamGirdleRatio:           b[kRatio] = x; return true;
    case kParamLowerFacets:           return false;  // refused, not passed on
    case kParamCrownSecondRowAngle:   b[kTableTierAngle] = x; return true;
    case kParamPavilionFirstRowAngle: b[kPavilionAngle] = x; return true;
    case kParamCrownShare:            b[kCrownShare] = x; return true;
    case kParamPavilionRun:           b[kPavilionRun] = x; return true;
    case kParamInnerPoints:           b[kInnerPoints] = x; return true;
    case kParamMiddleHeight:          b[kMiddleHeight] = x; return true;
    case kParamGirdleLength:          b[kRatio] = x / diameter_; return true;
    case kParamBend:                  b[kBend] = x; return true;
    default: return DIAMOND::DoSetParameter(id, value);
  }
  // clang-format on
}

bool PrincessMassShortfall(double mass, double diameter, double* value) {
  if (diameter < 1e-6) return false;
  *value = (1.38 - mass * std::pow(6.0 / diameter, 3)) / 1.38;
  return true;
}

bool PRINCE::BlockIsCorrect(const Block& b, double diameter) {
  const auto open01 = [](double x) { return x > 0.0 && x < 1.0; };
  if (!(open01(b[kCrownShare]) && open01(b[kPavilionRun]) && open01(b[kInnerPoints]) && open01(b[kMiddleHeight]) &&
        open01(b[kTable])))
    return false;
  const double cA = b[kCrownAngle], cB = b[kTableTierAngle], pA = b[kPavilionAngle];
  if (!(cA > 0.0 && cA < kRoundedHalfPi && cB > 0.0 && cB <= cA && pA > 0.0 && pA < kRoundedHalfPi)) return false;
  const double q = b[kRatio], hp = b[kPavilionDepth], e = b[kInnerPoints], run = b[kPavilionRun];
  if (!(q >= 1.0 && hp > 0.0 && b[kGirdle] > 0.0)) return false;
  if (!(diameter > 1e-6)) return false;
  const double tanP = std::tan(pA);
  if (!(hp <= 0.5 * tanP && hp <= tanP * e / (e + 1.0))) return false;
  // The girdle row's inner edge must not stand above the central planes.
  const Vector3d n = Vector3d(hp * q, hp, q).WithLength(1.0);
  const double limit = Dot(n, Vector3d(1.0, 0.0, 0.0));
  const Vector3d onX(0.5 - 0.5 * run, 0.0, 0.5 * run * tanP);
  const Vector3d onY(0.0, 0.5 * q - 0.5 * run, 0.5 * run * tanP);
  return Dot(n, onX) <= limit && Dot(n, onY) <= limit;
}

bool PRINCE::IsCorrect() const { return BlockIsCorrect(block_, diameter_) && DIAMOND::IsCorrect(); }

bool PRINCE::IsBuildable(const Block& b, double diameter) {
  // The test leaves the bend open; the table corners divide by q tan(bend) + 1.
  return BlockIsCorrect(b, diameter) && std::isfinite(diameter) && std::isfinite(b[kRatio]) &&
         std::isfinite(b[kGirdle]) && b[kRatio] * std::tan(b[kBend]) + 1.0 > 0.0 &&
         std::abs(b[kBend]) < kRoundedHalfPi;
}

// --- stored form ---------------------------------------------------

void PRINCE::Save(STREAM* s) const { SaveTagged(s); }

void PRINCE::Load(STREAM* s) { LoadTagged(s, IsBuildable); }

}  // namespace gem
