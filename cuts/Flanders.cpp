#include "cuts/Flanders.h"

#include "cuts/BuildCheck.h"
#include "geometry/RoundedConstants.h"
#include "platform/Stream.h"

#include <cmath>
#include <vector>

namespace gem {

const FLANDERS::Block FLANDERS::kDefaultBlock = {
    {
        0.6,               // w
        0.02,              // g
        1.0,               // q
        0.6,               // k
        0.5,               // u
        0.02,              // p
        0.2,               // h
        0.57595865315802,  // A, 33 degrees
        0.71558499331754,  // P, 41 degrees
        0.7853981633973,   // gamma, 45 degrees
    },
    0.2,              // v
    1.0471975511964,  // beta, 60 degrees
};

namespace {

constexpr std::uint32_t kLayoutTag = FourCC("CUT2");
constexpr std::int32_t kOldestTag = static_cast<std::int32_t>(FourCC("CUT1"));

// The pavilion band: corner peaks K0..K3 and side-facet apexes E0..E3.
constexpr int kCornerPeak = 40, kSideApex = 44;

int K(int j) { return kCornerPeak + ((j % 4) + 4) % 4; }
int E(int j) { return kSideApex + ((j % 4) + 4) % 4; }
int L(int m) { return octagon::kLower + ((m % 8) + 8) % 8; }
int F(int m) { return octagon::kLowerFacet + ((m % 8) + 8) % 8; }
int U(int m) { return octagon::kUpper + ((m % 8) + 8) % 8; }
int G(int m) { return octagon::kCrownPeak + ((m % 8) + 8) % 8; }

const std::uint16_t* FlandersTemplate() {
  static const std::vector<std::uint16_t> loops = [] {
    std::vector<std::uint16_t> t;
    AppendTableLoop(t);
    for (int m = 0; m < 8; ++m) {
      AppendStarLoop(t, m);
      AppendUpperGirdleLoops(t, m);
    }
    for (int j = 0; j < 4; ++j) {
      AppendClosedLoop(t, {L(2 * j), E(j), L(2 * j + 1)});
      AppendClosedLoop(t, {L(2 * j + 1), F(2 * j + 1), K(j + 1)});
      AppendClosedLoop(t, {L(2 * j), K(j), F(2 * j - 1)});
    }
    for (int j = 0; j < 4; ++j) {
      AppendClosedLoop(t, {L(2 * j), F(2 * j), E(j)});
      AppendClosedLoop(t, {L(2 * j + 1), E(j), F(2 * j)});
    }
    for (int m = 0; m < 8; ++m) {
      AppendBezelLoop(t, m);
      AppendPavilionMainLoop(t, m);
    }
    for (int m = 0; m < 8; ++m) {
      if (m % 2 == 0) {
        AppendClosedLoop(t, {U(m), L(m), L(m + 1), U(m + 1), G(m)});
      } else {
        AppendClosedLoop(t, {U(m), L(m), K((m + 1) / 2), L(m + 1), U(m + 1), G(m)});
      }
    }
    EndLoops(t);
    return t;
  }();
  return loops.data();
}

bool BuildFlanders(const FLANDERS::Block& block, double D, Vector3d* vertices) {
  const OctagonProportions& p = block.shape;
  const OctagonFrame f = MakeOctagonFrame(p, D / 2.0);
  std::vector<Vector3d> v(octagon::kVertexCount);
  PlaceOctagonVertices(p, f, D, v);

  const double girdle = p.g * D;
  // The corner peaks sit at the middles of the corner edges O7-O0, O1-O2,
  // O3-O4 and O5-O6.
  for (int j = 0; j < 4; ++j) {
    const Vector2d mid = (f.O[(2 * j + 7) % 8] + f.O[2 * j % 8]) / 2.0;
    v[K(j)] = {mid.x, mid.y, girdle + p.p * f.Hp};
  }
  const double d = block.v * f.Hp / std::tan(block.beta);
  const double apexZ = girdle + block.v * f.Hp;
  v[E(0)] = {f.a - d, 0.0, apexZ};
  v[E(1)] = {0.0, -(f.b - d), apexZ};
  v[E(2)] = {-(f.a - d), 0.0, apexZ};
  v[E(3)] = {0.0, f.b - d, apexZ};
  std::copy(v.begin(), v.end(), vertices);
  return true;
}

void WriteBlock(STREAM* s, const FLANDERS::Block& b) {
  const OctagonProportions& p = b.shape;
  for (double x : {p.w, p.g, p.q, p.k, p.u, p.p, b.v, p.h, b.beta, p.A, p.P, p.gamma}) WriteF64(s, x);
}

FLANDERS::Block ReadBlock(STREAM* s) {
  FLANDERS::Block b;
  OctagonProportions& p = b.shape;
  for (double* x : {&p.w, &p.g, &p.q, &p.k, &p.u, &p.p, &b.v, &p.h, &b.beta, &p.A, &p.P, &p.gamma})
    *x = ReadF64(s);
  return b;
}

}  // namespace

FLANDERS::FLANDERS() : CutClass(kDefaultBlock) {}

FLANDERS::FLANDERS(const Block& block) : CutClass(block, FlandersTemplate()) {}

void FLANDERS::InitVertex() {
  if (vertexCount != octagon::kVertexCount) return;
  BuildOrMarkFailed(kDefaultBlock, [&](const Block& b, Vector3d* v) { return BuildFlanders(b, diameter_, v); });
}

void FLANDERS::Save(STREAM* s) const { SaveTaggedBlock(s, kLayoutTag, WriteBlock); }

void FLANDERS::Load(STREAM* s) {
  // Any tag is accepted; only blocks newer than the oldest carry appraisals.
  const std::int32_t tag = static_cast<std::int32_t>(ReadU32(s));
  const Block block = ReadBlock(s);
  const double diameter = ReadF64(s);
  if (!LoadSucceeded(s)) return;
  if (tag > kOldestTag) DIAMOND::Load(s);
  // A stored block is untrusted: it is taken only when it builds a stone.
  AcceptStoredBlock<FLANDERS>(s, block, diameter);
}

bool FLANDERS::DoGetParameter(int id, double* value) const {
  // clang-format off
  if (id == kParamSideFacetAngle) { *value = block_.beta; return true; }
  if (id == kParamSideFacetApex) { *value = block_.v; return true; }
  // clang-format on
  if (GetOctagonParameter(block_.shape, diameter_, id, value)) return true;
  return DIAMOND::DoGetParameter(id, value);
}

bool FLANDERS::DoSetParameter(int id, double* value) {
  // clang-format off
  if (id == kParamSideFacetAngle) { block_.beta = *value; return true; }
  if (id == kParamSideFacetApex) { block_.v = *value; return true; }
  // clang-format on
  if (SetOctagonParameter(block_.shape, diameter_, id, *value)) return true;
  return DIAMOND::DoSetParameter(id, value);
}

bool FLANDERS::IsCorrect() const {
  const OctagonProportions& p = block_.shape;
  if (!OctagonRangesAreCorrect(p)) return false;
  if (!(0.0 < block_.beta && block_.beta < kRoundedPi)) return false;
  if (!(0.0 < block_.v && block_.v < 1.0)) return false;
  if (!DIAMOND::IsCorrect()) return false;
  if (!AllFinite({p.g})) return false;  // the girdle has no limits of its own
  const OctagonFrame u = MakeOctagonFrame(p, 1.0);
  if (!OctagonCrownIsCorrect(p, u)) return false;

  const double Hc = std::tan(p.A) * u.r1, Hp = std::tan(p.P) * u.r1;
  const double pk = p.p * Hp, dv = block_.v * Hp, tb = std::tan(block_.beta);
  // Crown-side peaks at the middles of the straight sides stay under the
  // bezel planes.
  if (!(pk <= Hc * (u.x1 - 1.0) / u.x1 && pk <= Hc * (u.y2 - p.q) / u.y2)) return false;
  // The side-facet apexes stay under the mains.
  if (!(dv <= Hp * (u.x1 - 1.0 + dv / tb) / u.x1 && dv <= Hp * (dv / tb + u.y2 - p.q) / u.y2)) return false;
  // The peaks at the middles of the corner edges stay within bezels and mains.
  if (!(pk <= std::min(Hc, Hp) * OctagonCornerPeakRoom(u))) return false;
  // The lower-facet points stay inside the side facets.
  const double lowerDepth = Hp * (1.0 - p.h);
  return lowerDepth <= (1.0 - u.x1 * p.h) * tb && lowerDepth <= tb * (p.q - p.h * u.y2);
}

}  // namespace gem
