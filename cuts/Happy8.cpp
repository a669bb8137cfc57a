#include "cuts/Happy8.h"

#include "cuts/BuildCheck.h"
#include "platform/Stream.h"

#include <cmath>
#include <vector>

namespace gem {

const HAPPY_8::Block HAPPY_8::kDefaultBlock = {
    0.6,               // w
    0.02,              // g
    1.0,               // q
    0.4,               // k
    0.5,               // u
    0.02,              // p
    0.25,              // h
    0.57595865315802,  // A, 33 degrees
    0.71558499331754,  // P, 41 degrees
    0.7853981633973,   // gamma, 45 degrees
};

namespace {

constexpr std::uint32_t kLayoutTag = FourCC("CUT3");
constexpr std::int32_t kOldestTag = static_cast<std::int32_t>(FourCC("CUT1"));
constexpr std::int32_t kLastOlderTag = static_cast<std::int32_t>(FourCC("CUT2"));

// The pavilion peaks K0..K7 at the middles of the eight girdle edges.
constexpr int kPavilionPeak = 40;

int Wrap8(int m) { return ((m % 8) + 8) % 8; }
int K(int m) { return kPavilionPeak + Wrap8(m); }
int L(int m) { return octagon::kLower + Wrap8(m); }
int F(int m) { return octagon::kLowerFacet + Wrap8(m); }
int U(int m) { return octagon::kUpper + Wrap8(m); }
int G(int m) { return octagon::kCrownPeak + Wrap8(m); }

const std::uint16_t* Happy8Template() {
  static const std::vector<std::uint16_t> loops = [] {
    std::vector<std::uint16_t> t;
    AppendTableLoop(t);
    for (int m = 0; m < 8; ++m) {
      AppendStarLoop(t, m);
      AppendUpperGirdleLoops(t, m);
      AppendBezelLoop(t, m);
    }
    for (int m = 0; m < 8; ++m) AppendClosedLoop(t, {U(m), L(m), K(m), L(m + 1), U(m + 1), G(m)});
    for (int m = 0; m < 8; ++m) {
      AppendClosedLoop(t, {L(m), F(m), K(m)});
      AppendClosedLoop(t, {L(m + 1), K(m), F(m)});
      AppendPavilionMainLoop(t, m);
    }
    EndLoops(t);
    return t;
  }();
  return loops.data();
}

bool BuildHappy8(const OctagonProportions& p, double D, Vector3d* vertices) {
  const OctagonFrame f = MakeOctagonFrame(p, D / 2.0);
  std::vector<Vector3d> v(octagon::kVertexCount);
  PlaceOctagonVertices(p, f, D, v);
  const double peakZ = p.g * D + p.p * f.Hp;
  for (int m = 0; m < 8; ++m) {
    const Vector2d mid = (f.O[m] + f.O[Wrap8(m + 1)]) / 2.0;
    v[K(m)] = {mid.x, mid.y, peakZ};
  }
  std::copy(v.begin(), v.end(), vertices);
  return true;
}

void WriteBlock(STREAM* s, const OctagonProportions& p) {
  for (double x : {p.w, p.g, p.q, p.k, p.u, p.h, p.p, p.A, p.P, p.gamma}) WriteF64(s, x);
}

OctagonProportions ReadBlock(STREAM* s) {
  OctagonProportions p;
  for (double* x : {&p.w, &p.g, &p.q, &p.k, &p.u, &p.h, &p.p, &p.A, &p.P, &p.gamma}) *x = ReadF64(s);
  return p;
}

}  // namespace

HAPPY_8::HAPPY_8() : CutClass(kDefaultBlock) {}

HAPPY_8::HAPPY_8(const Block& block) : CutClass(block, Happy8Template()) {}

void HAPPY_8::InitVertex() {
  if (vertexCount != octagon::kVertexCount) return;
  BuildOrMarkFailed(kDefaultBlock, [&](const Block& b, Vector3d* v) { return BuildHappy8(b, diameter_, v); });
}

void HAPPY_8::Save(STREAM* s) const { SaveTaggedBlock(s, kLayoutTag, WriteBlock); }

void HAPPY_8::Load(STREAM* s) {
  // Any tag is accepted and the ten doubles are always there.
  const std::int32_t tag = static_cast<std::int32_t>(ReadU32(s));
  Block block = ReadBlock(s);
  const double diameter = ReadF64(s);
  if (!LoadSucceeded(s)) return;
  if (tag <= kLastOlderTag) {
    // Older blocks knew only the regular octagon: its outline, star and peak
    // shares are fixed.
    block.q = 1.0;
    block.k = 0.4;
    block.u = 0.5;
    block.p = 0.02;
    block.gamma = 0.7853981633973;
  }
  if (tag > kOldestTag) DIAMOND::Load(s);
  // A stored block is untrusted: it is taken only when it builds a stone.
  AcceptStoredBlock<HAPPY_8>(s, block, diameter);
}

bool HAPPY_8::DoGetParameter(int id, double* value) const {
  if (GetOctagonParameter(block_, diameter_, id, value)) return true;
  return DIAMOND::DoGetParameter(id, value);
}

bool HAPPY_8::DoSetParameter(int id, double* value) {
  if (SetOctagonParameter(block_, diameter_, id, *value)) return true;
  return DIAMOND::DoSetParameter(id, value);
}

bool HAPPY_8::IsCorrect() const {
  const OctagonProportions& p = block_;
  if (!OctagonRangesAreCorrect(p)) return false;
  if (!DIAMOND::IsCorrect()) return false;
  if (!AllFinite({p.g})) return false;  // the girdle has no limits of its own
  const OctagonFrame u = MakeOctagonFrame(p, 1.0);
  if (!OctagonCrownIsCorrect(p, u)) return false;
  // The girdle peaks, on both sides, stay within the smaller of the bezel and
  // main heights at their places.
  const double pk = p.p * std::tan(p.P) * u.r1;
  const double room = std::min(std::tan(p.A) * u.r1, std::tan(p.P) * u.r1);
  return pk <= room * (u.x1 - 1.0) / u.x1 && pk <= room * (u.y2 - p.q) / u.y2 &&
         pk <= room * OctagonCornerPeakRoom(u);
}

}  // namespace gem
