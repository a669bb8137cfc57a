#include "cuts/Heart.h"

#include "cuts/BuildCheck.h"
#include "cuts/FacetLoops.h"
#include "cuts/HeartOutline.h"
#include "cuts/RoundFormulas.h"
#include "geometry/CutConstructions.h"
#include "geometry/Line2d.h"
#include "platform/Stream.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace gem {

const HEART::Block HEART::kDefaultBlock = {
    0.028,             // t
    0.65,              // w
    0.59341194567796,  // A, 34 degrees
    0.68067840827766,  // P, 39 degrees
    0.08,              // m
    0.95,              // q
    -0.14,             // u
    0.15,              // h
    0.0,               // b
    1.8,               // a
    0.36651914291874,  // f, 21 degrees
    1e-5,              // c
    0.0,               // cx
    -0.096,            // cy
};

namespace {

constexpr std::uint32_t kCut1 = FourCC("CUT1"), kCut2 = FourCC("CUT2"), kCut3 = FourCC("CUT3"),
                        kCut4 = FourCC("CUT4");
constexpr int kOlderBlockDoubles = 9;

// Vertex indices of the groups; ring indices run modulo 100, the table and
// star groups modulo 8, the junctions and culet corners modulo 6.
int Wrap(int i, int n) { return ((i % n) + n) % n; }
int T(int i) { return HEART::kFirstTableCorner + Wrap(i, 8); }
int S(int i) { return HEART::kFirstStar + Wrap(i, 8); }
int U(int i) { return HEART::kFirstCrownRing + Wrap(i, 100); }
int L(int i) { return HEART::kFirstPavilionRing + Wrap(i, 100); }
int J(int i) { return HEART::kFirstJunction + Wrap(i, 6); }
int C(int i) { return HEART::kFirstCuletCorner + Wrap(i, 6); }

// Ring indices of the crown main points G1..G7 and of the pavilion main
// points.
constexpr int kMainPoint[8] = {0, 18, 34, 42, 50, 58, 66, 82};
constexpr int kPavilionMainPoint[6] = {18, 34, 42, 58, 66, 82};

using Loop = std::vector<int>;

void AddRun(Loop& loop, int from, int to, int (*group)(int)) {
  const int step = to >= from ? 1 : -1;
  for (int i = from; i != to + step; i += step) loop.push_back(group(i));
}

// The 157 facet loops in facet order, each without its closing repeat.
const std::vector<Loop>& HeartLoops() {
  static const std::vector<Loop> loops = [] {
    std::vector<Loop> f;
    f.push_back({T(0), T(1), T(2), T(3), T(4), T(5), T(6), T(7)});
    for (int k = 0; k < 8; ++k) f.push_back({T(k), S(k), T(k + 1)});
    Loop cleft = {T(0), S(7)};
    AddRun(cleft, 94, 100, U);
    f.push_back(cleft);
    for (int j = 1; j <= 7; ++j) f.push_back({T(j), S(j - 1), U(kMainPoint[j]), S(j)});
    static const int upper[16][3] = {{0, 6, 12},  {0, 12, 18}, {1, 18, 26}, {1, 26, 34}, {2, 34, 38}, {2, 38, 42},
                                     {3, 42, 46}, {3, 46, 50}, {4, 50, 54}, {4, 54, 58}, {5, 58, 62}, {5, 62, 66},
                                     {6, 66, 74}, {6, 74, 82}, {7, 82, 88}, {7, 88, 94}};
    for (const auto& run : upper) {
      Loop loop = {S(run[0])};
      AddRun(loop, run[1], run[2], U);
      f.push_back(loop);
    }
    for (int j = 0; j < 100; ++j) f.push_back({U(j), L(j), L(j + 1), U(j + 1)});
    static const int lower[16][3] = {{0, 12, 0},  {0, 18, 12}, {1, 26, 18}, {1, 34, 26}, {2, 38, 34}, {2, 42, 38},
                                     {3, 46, 42}, {3, 50, 46}, {3, 54, 50}, {3, 58, 54}, {4, 62, 58}, {4, 66, 62},
                                     {5, 74, 66}, {5, 82, 74}, {0, 88, 82}, {0, 100, 88}};
    for (const auto& run : lower) {
      Loop loop = {J(run[0])};
      AddRun(loop, run[1], run[2], L);
      f.push_back(loop);
    }
    for (int k = 0; k < 6; ++k) f.push_back({C(k), C(k + 1), J(k + 1), L(kPavilionMainPoint[k]), J(k)});
    f.push_back({C(5), C(4), C(3), C(2), C(1), C(0)});
    Loop cleftSecond = {T(0)};
    AddRun(cleftSecond, 0, 6, U);
    cleftSecond.push_back(S(0));
    f.push_back(cleftSecond);
    return f;
  }();
  return loops;
}

const std::uint16_t* HeartTemplate() {
  static const std::vector<std::uint16_t> loops = [] {
    std::vector<std::uint16_t> t;
    for (const Loop& loop : HeartLoops()) AppendClosedLoop(t, loop);
    EndLoops(t);
    return t;
  }();
  return loops.data();
}

Vector2d Flat(const Vector3d& p) { return {p.x, p.y}; }

// Moves T along d until T - G is perpendicular to d.
void SlideOntoGirdleNormal(const Vector3d& G, const Vector3d& d, Vector3d& T) {
  T += (Dot(G - T, d) / Dot(d, d)) * d;
}

void ScalePair(int a0, int a1, int a2, int a3, int b0, int b1, int b2, int b3, Vector3d* V) {
  const std::uint16_t r1[4] = {std::uint16_t(a0), std::uint16_t(a1), std::uint16_t(a2), std::uint16_t(a3)};
  const std::uint16_t r2[4] = {std::uint16_t(b0), std::uint16_t(b1), std::uint16_t(b2), std::uint16_t(b3)};
  ScaleVerticesOntoFacetPlanes(r1, r2, V);
}

// Pulls the inner points of a pavilion loop A and a crown loop B (listed
// without the closing repeat, the same length) toward the axis where the
// planes of the two loops meet. A runs the ring backwards and B forwards, so
// A's k-th inner point pairs with B's k-th from the end: the two points of
// one girdle place.
void TrimGirdleStrip(const Loop& A, const Loop& B, Vector3d* V) {
  const int m = static_cast<int>(A.size());
  for (int i = 0; i + 4 <= m; ++i)
    ScalePair(A[0], A[1], A[2 + i], A[m - 1], B[0], B[1], B[m - 2 - i], B[m - 1], V);
}

// The lengths every step of the build uses: the radius, the crown height,
// the pavilion depth, the girdle's half-thickness and the outline's scale.
struct HeartScale {
  double R, Hc, Hp, tR, k;
};

// Girdle rings: one half from the outline, the other its mirror image.
void PlaceGirdleRings(const HeartOutlinePoints& O, const HeartScale& s, Vector3d* V) {
  for (int i = 0; i <= 50; ++i) {
    V[U(i)] = {s.k * O[i].x, s.k * O[i].y, -s.tR};
    V[L(i)] = {s.k * O[i].x, s.k * O[i].y, s.tR};
  }
  for (int j = 1; j <= 49; ++j) {
    V[U(100 - j)] = {-V[U(j)].x, V[U(j)].y, V[U(j)].z};
    V[L(100 - j)] = {-V[L(j)].x, V[L(j)].y, V[L(j)].z};
  }
}

// Table: the crown mains all pass through the apex CT above the girdle.
// Returns the point where the cleft main meets the lobes' edge.
Vector3d PlaceTable(const HEART::Block& p, const HeartOutlinePoints& O, const HeartScale& s, const Vector3d& CT,
                    Vector3d* V) {
  for (int j = 1; j <= 7; ++j) V[T(j)] = CT + p.w * (V[U(kMainPoint[j])] - CT);
  Vector3d T0 = (V[T(1)] + V[T(7)]) / 2.0;
  T0.y += (V[U(0)].y - T0.y) / 3.0;
  Vector3d lobeEdge = CT + (T0 - CT) / p.w;
  if (s.k * O[53].y > lobeEdge.y) {
    lobeEdge.y = s.k * O[53].y;
    T0 = CT + p.w * (lobeEdge - CT);
  }
  V[T(0)] = T0;
  return lobeEdge;
}

// Guide lines at girdle level: the cleft main's and the tangents at the
// main points; their corners carry the stars and the pavilion corners.
struct HeartGuides {
  Line2d line[8];
  Vector2d corner[8];
};

HeartGuides GuideLines(double cleftY, const Vector3d* V) {
  HeartGuides g;
  g.line[0] = Line2d(Vector2d(0.0, 1.0), -cleftY);
  for (int j = 1; j <= 7; ++j) {
    const int r = kMainPoint[j];
    const Vector3d chord = V[U(r + 1)] - V[U(r - 1)];
    const Vector2d normal = Vector2d(-chord.y, chord.x).WithLength(1.0);
    g.line[j] = Line2d(normal, -Dot(normal, Flat(V[U(r)])));
  }
  for (int j = 0; j < 8; ++j) g.corner[j] = Intersect(g.line[j], g.line[(j + 1) % 8]);
  return g;
}

// Pavilion: the mains pass through the culet centre Cc below the girdle
// and through the guide line of their main point. Returns the corner of the
// pavilion on the cleft.
Vector2d PlacePavilion(const HEART::Block& p, double D, const HeartScale& s, const HeartGuides& g, Vector3d* V) {
  const Vector2d* I = g.corner;
  const Vector2d K[6] = {Intersect(g.line[7], g.line[1]), I[1], I[2], Intersect(g.line[3], g.line[5]), I[5], I[6]};
  const Vector3d Cc(p.cx * D, p.cy * D, s.tR + s.Hp);
  const double dL = (Flat(V[L(26)]) - Flat(Cc)).Length();
  const double reach = dL > 1e-6 ? p.h * (K[1] - Flat(Cc)).Length() / dL : p.h;
  const double rL = reach * s.R;
  for (int i = 0; i < 6; ++i) {
    const Vector3d Di = Vector3d(K[i].x, K[i].y, s.tR) - Cc;
    V[C(i)] = Cc + p.c * Di;
    V[J(i)] = Cc + Di * (rL / std::hypot(Di.x, Di.y));
  }
  return K[0];
}

// The cleft girdle point: the pavilion there is the plane through J0 and
// the line y = y1 at girdle level. Two points of that line borrow the
// slots of U51 and U52, which get their places back afterwards.
void TrimCleft(double y1, double tR, Vector3d* V) {
  const Vector3d saved51 = V[U(51)], saved52 = V[U(52)];
  V[U(51)] = {1.0, y1, tR};
  V[U(52)] = {-1.0, y1, tR};
  ScalePair(J(0), U(51), L(0), U(52), T(0), S(7), U(0), S(0), V);
  V[U(51)] = saved51;
  V[U(52)] = saved52;
}

// The girdle points between the crown and pavilion facets that meet there.
void TrimGirdle(Vector3d* V) {
  const std::vector<Loop>& f = HeartLoops();
  TrimGirdleStrip({J(0), L(12), L(6), L(5), L(4), L(3), L(2), L(1), L(0)},
                  {T(0), S(7), U(1), U(2), U(3), U(4), U(5), U(6), S(0)}, V);
  TrimGirdleStrip({J(0), L(0), L(99), L(98), L(97), L(96), L(95), L(94), L(88)},
                  {T(0), S(7), U(94), U(95), U(96), U(97), U(98), U(99), S(0)}, V);
  TrimGirdleStrip({J(0), L(12), L(11), L(10), L(9), L(8), L(7), L(0)},
                  {S(0), U(6), U(7), U(8), U(9), U(10), U(11), U(12)}, V);
  TrimGirdleStrip({J(0), L(94), L(93), L(92), L(91), L(90), L(89), L(88)},
                  {S(7), U(88), U(89), U(90), U(91), U(92), U(93), U(94)}, V);
  for (int facet = 134; facet <= 147; ++facet) TrimGirdleStrip(f[facet], f[facet - 116], V);
}

bool BuildHeart(const HEART::Block& p, double D, Vector3d* V) {
  double alpha = 0.0;
  if (!HeartLobeTilt(p.q, p.a, &alpha)) return false;
  HeartOutlinePoints O;
  if (HeartOutline(p.a, p.b, 1.0 / (2.0 * p.a), 0.0, alpha, p.f, &O) != 0) return false;

  const double R = D / 2.0;
  const HeartScale s{R, R * std::tan(p.A), R * std::tan(p.P), p.t * R, R / O[52].x};
  PlaceGirdleRings(O, s, V);
  const Vector3d CT(0.0, s.k * (O[50].y + O[53].y) / 2.0 + 2.0 * p.m * R, -s.tR - s.Hc);
  const Vector3d lobeEdge = PlaceTable(p, O, s, CT, V);
  const HeartGuides guides = GuideLines(lobeEdge.y, V);
  const double star = StarRadius(p.w, p.u);
  for (int j = 0; j < 8; ++j) V[S(j)] = CT + star * (Vector3d(guides.corner[j].x, guides.corner[j].y, -s.tR) - CT);
  const Vector2d cleftCorner = PlacePavilion(p, D, s, guides, V);
  for (int j = 1; j <= 7; ++j) {
    const int r = kMainPoint[j];
    SlideOntoGirdleNormal(V[U(r)], V[U(r + 1)] - V[U(r - 1)], V[T(j)]);
  }
  TrimCleft(0.55 * (cleftCorner.y - s.k * O[52].y), s.tR, V);
  TrimGirdle(V);
  return true;
}

void WriteBlock(STREAM* s, const HEART::Block& b) {
  for (double v : {b.t, b.w, b.A, b.P, b.m, b.q, b.u, b.h, b.b, b.a, b.f, b.c, b.cx, b.cy}) WriteF64(s, v);
}

HEART::Block ReadBlock(STREAM* s) {
  HEART::Block b;
  for (double* v : {&b.t, &b.w, &b.A, &b.P, &b.m, &b.q, &b.u, &b.h, &b.b, &b.a, &b.f, &b.c, &b.cx, &b.cy})
    *v = ReadF64(s);
  return b;
}

}  // namespace

HEART::HEART() : CutClass(kDefaultBlock) {}

HEART::HEART(const Block& block) : CutClass(block, HeartTemplate()) {}

bool HEART::PlaceVertices(const Block& block, double diameter, Vector3d* vertices) {
  return BuildHeart(block, diameter, vertices);
}

void HEART::InitVertex() {
  if (!HasTopology()) return;
  BuildOrMarkFailed(kDefaultBlock, [&](const Block& b, Vector3d* v) { return PlaceVertices(b, diameter_, v); });
}

void HEART::GetAllowedFolds(FoldAllowance* folds) const {
  folds->edges = {{U(0), L(0)}, {T(0), U(0)}, {J(0), L(0)}};
}

void HEART::Save(STREAM* s) const { SaveTaggedBlock(s, kCut4, WriteBlock); }

void HEART::Load(STREAM* s) {
  const std::uint32_t tag = ReadU32(s);
  if (!LoadSucceeded(s)) return;
  Block block = kDefaultBlock;
  double diameter = diameter_;
  int status = kLoadedAsStored;
  bool readAppraisals = true;
  if (tag == kCut4) {
    block = ReadBlock(s);
  } else if (tag == kCut3) {
    // The older layout of fourteen doubles: only the girdle, table, the two
    // angles and the lower halves mean the same today.
    const Block stored = ReadBlock(s);
    block.t = stored.t;
    block.w = stored.w;
    block.A = stored.A;
    block.P = stored.P;
    block.h = stored.h;
    status = kLoadedConverted;
  } else if (tag == kCut2 || tag == kCut1) {
    for (int i = 0; i < kOlderBlockDoubles; ++i) ReadF64(s);
    readAppraisals = tag == kCut2;
  } else {
    block_ = kDefaultBlock;
    SetLoadStatus(kLoadFailed);
    return;
  }
  diameter = ReadF64(s);
  if (!LoadSucceeded(s)) return;
  SetLoadStatus(status);
  if (readAppraisals) DIAMOND::Load(s);
  // A stored block is untrusted: it is taken only when it builds a stone.
  AcceptStoredBlock<HEART>(s, block, diameter);
}

Placement HEART::GetPlacement() const {
  const Placement turn(Quaternion(Vector3d(0.0, 0.0, 1.0), kRoundedPi), ZeroVector3d, 1.0, 0);
  return turn * DIAMOND::GetPlacement();
}

double HEART::InclinationRange(int firstFacet, int lastFacet, bool maximum, double fallback) const {
  if (facetCount == 0) return fallback;
  double result = maximum ? -kRoundedTwoPi : kRoundedTwoPi;
  for (int i = firstFacet; i <= lastFacet && i < facetCount; ++i) {
    const double inclination = FacetInclination(facets[i]);
    result = maximum ? std::max(result, inclination) : std::min(result, inclination);
  }
  return result;
}

bool HEART::DoGetParameter(int id, double* value) const {
  const Block& p = block_;
  switch (id) {
    case kParamGirdleAtValleys:
    case kParamGirdleThickness: *value = p.t; return true;
    case kParamCrownAngle:
    case kParamCrownAngleAlias: *value = p.A; return true;
    case kParamPavilionAngle: *value = p.P; return true;
    case kParamCrownHeightAtValleys:
    case kParamCrownHeight: *value = 0.5 * std::tan(p.A) * (1.0 - p.w); return true;
    case kParamPavilionDepthAtValleys:
    case kParamPavilionDepthAlias:
    case kParamPavilionDepth: *value = 0.5 * std::tan(p.P) * (1.0 - p.c); return true;
    case kParamTable: *value = p.w; return true;
    case kParamGirdleRatio: *value = p.q; return true;
    case kParamLowerFacets: *value = p.h; return true;
    case kParamTotalDepth:
      *value = p.t + 0.5 * std::tan(p.A) * (1.0 - p.w) + 0.5 * std::tan(p.P) * (1.0 - p.c);
      return true;
    case kParamGirdleLength: *value = p.q * diameter_; return true;
    case kParamCulet: *value = p.c; return true;
    case kParamCuletX: *value = p.cx; return true;
    case kParamCuletY: *value = p.cy; return true;
    case kParamBezelInclinationMinimum: *value = InclinationRange(10, 16, false, p.A); return true;
    case kParamBezelInclinationMaximum: *value = InclinationRange(10, 16, true, p.A); return true;
    case kParamPavilionMainInclinationMinimum: *value = InclinationRange(149, 154, false, p.P); return true;
    case kParamPavilionMainInclinationMaximum: *value = InclinationRange(149, 154, true, p.P); return true;
    case kParamTableShift: *value = p.m; return true;
    case kParamStarOffset: *value = p.u; return true;
    case kParamLobeAngleOffset: *value = p.b; return true;
    case kParamLobeProportion: *value = p.a; return true;
    case kParamShoulderAngle: *value = p.f; return true;
    default: return DIAMOND::DoGetParameter(id, value);
  }
}

bool HEART::DoSetParameter(int id, double* value) {
  Block& p = block_;
  const double v = *value;
  switch (id) {
    case kParamGirdleAtValleys:
    case kParamGirdleThickness: p.t = v; return true;
    case kParamCrownAngle: p.A = v; return true;
    case kParamCrownAngleAlias:
      // A new crown angle that keeps the crown height: the table follows.
      if (v > 1e-6) {
        p.w = 1.0 - (1.0 - p.w) * std::tan(p.A) / std::tan(v);
        p.A = v;
      }
      return true;
    case kParamPavilionAngle: p.P = v; return true;
    case kParamCrownHeightAtValleys:
    case kParamCrownHeight:
      if (std::tan(p.A) > 1e-6) p.w = 1.0 - 2.0 * v / std::tan(p.A);
      return true;
    case kParamPavilionDepthAtValleys:
    case kParamPavilionDepthAlias:
    case kParamPavilionDepth: p.P = std::atan2(v, 0.5 * (1.0 - p.c)); return true;
    case kParamTable: p.w = v; return true;
    case kParamGirdleRatio: p.q = v; return true;
    case kParamLowerFacets: p.h = v; return true;
    case kParamGirdleLength: p.q = v / diameter_; return true;
    case kParamCulet: p.c = v; return true;
    case kParamCuletX: p.cx = v; return true;
    case kParamCuletY: p.cy = v; return true;
    case kParamTableShift: p.m = v; return true;
    case kParamStarOffset: p.u = v; return true;
    case kParamLobeAngleOffset: p.b = v; return true;
    case kParamLobeProportion: p.a = v; return true;
    case kParamShoulderAngle: p.f = v; return true;
    default: return DIAMOND::DoSetParameter(id, value);
  }
}

bool HEART::GetParameterPacket(ParameterPacket* packet) const {
  if (packet->id != kParamGirdlePlanesAtQuarter && packet->id != kParamGirdlePlanesAtMain)
    return DIAMOND::GetParameterPacket(packet);
  // Two planes of the table's normal through a pair of crown girdle points;
  // they need the built facet model.
  if (packet->size < 64 || !HasTopology()) return false;
  const Vector3d n = facets[0].plane.normal;
  const Vector3d& first = vertices[packet->id == kParamGirdlePlanesAtMain ? U(3) : U(49)];
  const Vector3d& second = vertices[packet->id == kParamGirdlePlanesAtMain ? U(21) : U(67)];
  double planes[8];
  int i = 0;
  for (const Vector3d* p : {&first, &second}) {
    planes[i++] = n.x;
    planes[i++] = n.y;
    planes[i++] = n.z;
    planes[i++] = -Dot(n, *p);
  }
  // The caller hands a buffer of 8 + size bytes whose head is the packet.
  std::memcpy(reinterpret_cast<unsigned char*>(packet) + 8, planes, sizeof planes);
  return true;
}

bool HEART::IsCorrect() const {
  const Block& p = block_;
  double alpha = 0.0;
  if (!HeartLobeTilt(p.q, p.a, &alpha)) return false;
  if (!DIAMOND::IsCorrect()) return false;
  if (!(0.0 < p.A && p.A < kRoundedHalfPi && 0.0 < p.P && p.P < kRoundedHalfPi)) return false;
  if (!(0.0 < p.w && p.w < 1.0)) return false;
  if (!(p.h < 0.999999 && p.t > 5e-06 && p.q > 1e-6 && p.a > 0.0 && p.c > 1e-6)) return false;
  if (!(StarRadius(p.w, p.u) > p.w)) return false;
  // The table shift, the lobe offset, the shoulder and the culet offsets have
  // no limits; a NaN among them would still let the outline report success.
  if (!AllFinite({p.m, p.b, p.f, p.cx, p.cy})) return false;
  HeartOutlinePoints O;
  return HeartOutline(p.a, p.b, 1.0 / (2.0 * p.a), 0.0, alpha, p.f, &O) == 0;
}

}  // namespace gem
