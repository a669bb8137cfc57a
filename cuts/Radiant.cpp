/*
 * Turns a block of proportions and angles in radians into a rectangular stone with cut corners,
 * and reads, sets, checks and stores that block. MakeDimensions derives the lengths; MakeCrown and
 * MakePavilion then solve one quadrant, each measuring heights or depths from its own edge of the
 * girdle, and BuildRadiant mirrors the result into 53 vertices, crown toward -z and pavilion
 * toward +z. IsCorrect runs the same constructions as the build, so a change to them changes which
 * blocks are accepted. The setters here work on block_ and diameter_; the vertices follow through
 * InitVertex.
 */
#include "cuts/Radiant.h"

#include "cuts/BuildCheck.h"
#include "cuts/FacetLoops.h"
#include "geometry/CutConstructions.h"
#include "platform/Stream.h"

#include <cmath>
#include <vector>

namespace gem {

// Values are matched to the members of Block by position, so the order here must follow their
// declaration. Besides starting a default stone, this block is handed to BuildOrMarkFailed and
// replaces block_ when Load meets a wrong tag.
const RADIANT::Block RADIANT::kDefaultBlock = {
    1.0,                 // r
    0.648,               // w
    0.6981317007976,     // A1, 40 degrees
    0.6241297405130544,  // A2, 35.76 degrees
    0.6,                 // s
    0.3,                 // kc
    0.7853981633973,     // gc, 45 degrees
    0.6981317007976,     // C1, 40 degrees
    0.59341194567796,    // C2, 34 degrees
    0.023,               // g
    0.66322511575772,    // P, 38 degrees
    0.76,                // m
    0.90757121103688,    // Pc, 52 degrees
    0.9773843811166399,  // Ps, 56 degrees
    0.2,                 // n
    0.94247779607676,    // Pw, 54 degrees
    0.3,                 // f
    0.0,                 // rsv
};

namespace {

constexpr std::uint32_t kLayoutTag = FourCC("CUT1");

// A plane a x + b y + c z + d = 0 as the constructions take it.
struct PlaneCoefficients {
  // One array, because IntersectThreePlanes takes each plane whole while the other constructions
  // fill the coefficients one by one through pointers.
  double v[4];
  double a() const { return v[0]; }
  double b() const { return v[1]; }
  double c() const { return v[2]; }
  double d() const { return v[3]; }
};

// Uses only x and y of the edge points; the height of the edge is the separate argument z,
// whatever z the points carry.
PlaneCoefficients FacetPlane(const Vector3d& e1, const Vector3d& e2, double z, double angle) {
  PlaneCoefficients p;
  FacetPlaneThroughEdge(&p.v[0], &p.v[1], &p.v[2], &p.v[3], e1.x, e1.y, e2.x, e2.y, z, angle);
  return p;
}

PlaneCoefficients PlaneThrough(const Vector3d& p0, const Vector3d& p1, const Vector3d& p2) {
  PlaneCoefficients p;
  PlaneThrough3Points(&p.v[0], &p.v[1], &p.v[2], &p.v[3], p0, p1, p2);
  return p;
}

// Where the three planes meet; *met turns false when they do not meet in a
// single point (the constructions then carry on with the origin).
Vector3d Meet(const PlaneCoefficients& p1, const PlaneCoefficients& p2, const PlaneCoefficients& p3, bool* met) {
  Vector3d point;
  // The flag is cleared here and never set back, so one flag can pass through a chain of
  // constructions and be tested once at the end, as BuildRadiant does with Pavilion::met.
  if (!IntersectThreePlanes(&point, p1.v, p2.v, p3.v)) *met = false;
  return point;
}

// Moves p along x and p2 along y onto the plane through the edge e1-e2 at
// height 0 inclined at angle.
void SnapPointsToFacet(Vector3d& p, Vector3d& p2, const Vector3d& e1, const Vector3d& e2, double angle) {
  // The edge must be slanted to both axes: a and b of its plane are divisors below, and an edge
  // parallel to x or y makes one of them zero.
  const PlaneCoefficients pl = FacetPlane(e1, e2, 0.0, angle);
  p.x = (-pl.b() * p.y - pl.c() * p.z - pl.d()) / pl.a();
  p2.y = (-pl.a() * p2.x - pl.c() * p2.z - pl.d()) / pl.b();
}

// The tip, at height z1, of the facet rising at angle from the edge p1-p2 at
// height z0: on the line from the edge's middle toward the point where the
// lines p3-p1 and p4-p2 cross.
Vector3d FacetTipAtHeight(const Vector3d& p1, const Vector3d& p2, const Vector3d& p3, const Vector3d& p4,
                          double angle, double z0, double z1) {
  // The tip needs no three-plane intersection: cutting this plane at z1 leaves a line in x and y,
  // which is then crossed with the centre line of the facet.
  const PlaneCoefficients pl = FacetPlane(p1, p2, z0, angle);
  double a1, b1, c1, a2, b2, c2;
  LineThrough2Points(&a1, &b1, &c1, p3.x, p3.y, p1.x, p1.y);
  LineThrough2Points(&a2, &b2, &c2, p4.x, p4.y, p2.x, p2.y);
  double kx, ky;
  IntersectLines2d(&kx, &ky, a1, b1, c1, a2, b2, c2);
  double am, bm, cm;
  LineThrough2Points(&am, &bm, &cm, (p1.x + p2.x) / 2.0, (p1.y + p2.y) / 2.0, kx, ky);
  Vector3d tip(0.0, 0.0, z1);
  // With z fixed at z1 the plane reads a x + b y + (c z1 + d) = 0, hence the combined constant
  // term.
  IntersectLines2d(&tip.x, &tip.y, pl.a(), pl.b(), pl.c() * z1 + pl.d(), am, bm, cm);
  return tip;
}

// The plane holds the z axis and the direction (dx, dy): dy x - dx y is zero for every multiple of
// (dx, dy), and z does not enter.
PlaneCoefficients VerticalPlane(double dx, double dy) { return {{dy, -dx, 0.0, 0.0}}; }

// The edge e1-e2 is taken at depth 0, the girdle's edge, so the outline's corner points can be
// passed as they are.
Vector3d PointOnFacetAtAzimuth(const PlaneCoefficients& plane, const Vector3d& e1, const Vector3d& e2, double dx,
                               double dy, double angle, bool* met) {
  return Meet(plane, FacetPlane(e1, e2, 0.0, angle), VerticalPlane(dx, dy), met);
}

// On the facet through the line x = x0 inclined at angle, at x = x1, on the
// plane through p, q and t.
Vector3d PointOnXSideFacet(double x0, double angle, double x1, const Vector3d& p, const Vector3d& q,
                           const Vector3d& t, bool* met) {
  // The 10 only gives the line x = x0 two distinct points; the plane is the same for any length.
  // The second plane fixes x at x1, so the facet alone settles the depth and p, q, t settle only
  // y.
  return Meet(FacetPlane({x0, 10.0, 0.0}, {x0, -10.0, 0.0}, 0.0, angle), {{1.0, 0.0, 0.0, -x1}},
              PlaneThrough(p, q, t), met);
}

Vector3d PointOnYSideFacet(double y0, double angle, double y1, const Vector3d& p, const Vector3d& q,
                           const Vector3d& t, bool* met) {
  return Meet(FacetPlane({-10.0, y0, 0.0}, {10.0, y0, 0.0}, 0.0, angle), {{0.0, 1.0, 0.0, -y1}},
              PlaneThrough(p, q, t), met);
}

// Goes the share t of the way from p to q in x, but takes the depth from angle instead of from q.
// With the default block, sx at 0.8 R and mx at 0.24 R give x = 0.8 R - 0.3 * 0.56 R = 0.632 R.
// The result is put on the axis, y = 0.
Vector3d StepTowardAlongX(const Vector3d& p, const Vector3d& q, double angle, double t) {
  return {p.x - (p.x - q.x) * t, 0.0, p.z + std::tan(angle) * (p.x - q.x) * t};
}

Vector3d StepTowardAlongY(const Vector3d& p, const Vector3d& q, double angle, double t) {
  return {0.0, p.y - (p.y - q.y) * t, p.z + std::tan(angle) * (p.y - q.y) * t};
}

// The sizes every step of the construction uses.
struct Dimensions {
  // R and X are half the width and half the length, gh half the girdle thickness. cw is the run of
  // the whole crown, wl and hl the run and height of its lower tier, Hc its full height. tx and ty
  // are the table's half-sizes, x10 and y8 the coordinates where the corner cut starts on the long
  // and the short sides. Hc and Hp do not include the girdle.
  double R, X, gh, cw, tx, ty, wl, hl, Hc, y8, x10, Hp;
};

// With the default block cw = 0.352 R, of which the lower tier takes wl = 0.4 * 0.352 R = 0.141 R
// and rises hl = 0.118 R at 40 degrees; the upper tier adds 0.152 R, so Hc is about 0.270 R.
Dimensions MakeDimensions(const RADIANT::Block& p, double D) {
  Dimensions d;
  d.R = D / 2.0;
  d.X = p.r * d.R;
  d.gh = p.g * D / 2.0;
  d.cw = (1.0 - p.w) * d.R;
  d.tx = d.X - d.cw;
  d.ty = p.w * d.R;
  d.wl = (1.0 - p.s) * d.cw;
  d.hl = std::tan(p.A1) * d.wl;
  d.Hc = d.hl + std::tan(p.A2) * p.s * d.cw;
  d.y8 = d.R * (1.0 - p.kc);
  // The corner cut takes kc R off the side in y and tan(gc) times that in x; at 45 degrees both
  // are equal, 0.3 R by default.
  d.x10 = d.X - std::tan(p.gc) * p.kc * d.R;
  // P is the inclination of the main plane in the square frame. That plane meets depth 0 along x +
  // y = 2 R, at a distance of R times the square root of 2 from the axis, which is the run used
  // here.
  d.Hp = std::tan(p.P) * std::hypot(d.R, d.R);
  return d;
}

// The crown in the quadrant x, y >= 0, heights as z.
struct Crown {
  Vector3d b6, b7, tc;
};

Crown MakeCrown(const RADIANT::Block& p, const Dimensions& d) {
  Crown c;
  // The zeros in b6.x and b7.y are placeholders that SnapPointsToFacet fills. With the default
  // block b6 becomes about (0.642 R, 0.859 R) and b7 its mirror image in the diagonal.
  c.b6 = {0.0, d.R - d.wl, d.hl};
  c.b7 = {d.X - d.wl, 0.0, d.hl};
  const Vector3d cornerStart(d.x10, d.R, 0.0), cornerEnd(d.X, d.y8, 0.0);
  SnapPointsToFacet(c.b6, c.b7, cornerStart, cornerEnd, p.C1);
  // Runs after the snap because the upper corner facet rises from the finished edge b7-b6, and the
  // sides of the lower corner facet, extended, steer its tip.
  c.tc = FacetTipAtHeight(c.b7, c.b6, cornerEnd, cornerStart, p.C2, d.hl, d.Hc);
  return c;
}

// The pavilion of step 4 in the quadrant x, y >= 0, depths as z: first in
// the square frame of half-size R, then stretched along x.
struct Pavilion {
  Vector3d culet, mx, my, qc, sx, sy0, wx, wy;  // square frame
  Vector3d sy;                                  // after the stretch
  bool met = true;                              // every plane triple met
};

// The corner edge of the square frame keeps the outline's corner size.
Vector3d SquareCornerStart(const Dimensions& d) { return {d.R - (d.X - d.x10), d.R, 0.0}; }
// The corner keeps its absolute size, not its share of the length: at r = 1.5 the default corner
// starts at x = 1.2 R on the outline and at 0.7 R here.
Vector3d SquareCornerEnd(const Dimensions& d) { return {d.R, d.y8, 0.0}; }

Pavilion MakeSquarePavilion(const RADIANT::Block& p, const Dimensions& d) {
  Pavilion v;
  const double R = d.R, Hp = d.Hp;
  // The main plane: through the culet and the line x + y = 2 R at depth 0.
  const PlaneCoefficients main = {{-Hp * R, -Hp * R, -2.0 * R * R, 2.0 * Hp * R * R}};
  // The culet, mx and my all satisfy the equation of the main plane: at x = R (1 - m) it gives the
  // depth Hp (1 + m) / 2. With m = 0.76, mx lies at x = 0.24 R and depth 0.88 Hp.
  v.culet = {0.0, 0.0, Hp};
  v.mx = {R * (1.0 - p.m), 0.0, Hp * (1.0 + p.m) / 2.0};
  v.my = {0.0, R * (1.0 - p.m), Hp * (1.0 + p.m) / 2.0};
  // The azimuth (R, R) is the diagonal, so qc has x = y in this frame, about 0.615 R each with the
  // default block. It must come before the side points, whose planes pass through it.
  v.qc = PointOnFacetAtAzimuth(main, SquareCornerStart(d), SquareCornerEnd(d), R, R, p.Pc, &v.met);
  v.sx = PointOnXSideFacet(R, p.Ps, R * (1.0 - p.n), {R, d.y8, 0.0}, v.qc, v.mx, &v.met);
  v.sy0 = PointOnYSideFacet(R, p.Ps, R * (1.0 - p.n), SquareCornerStart(d), v.qc, v.my, &v.met);
  // Only y and z of sy0 are read, and these do not depend on the corner's place along x, so wy
  // stays valid when MakePavilion replaces sy0 by sy.
  v.wy = StepTowardAlongY(v.sy0, v.my, p.Pw, p.f);
  v.wx = StepTowardAlongX(v.sx, v.mx, p.Pw, p.f);
  return v;
}

Pavilion MakePavilion(const RADIANT::Block& p, const Dimensions& d) {
  Pavilion v = MakeSquarePavilion(p, d);
  // Stretching along x keeps flat facets flat, and the corner end at x = R lands exactly on X. The
  // corner start does not: at r = 1.5 its 0.7 R would go to 1.05 R instead of 1.2 R, which is why
  // the y-side point is solved anew. qc must be stretched before that.
  for (Vector3d* point : {&v.mx, &v.qc, &v.wx, &v.sx}) point->x *= p.r;
  // The y-side points again, now against the outline's true corner.
  v.sy = PointOnYSideFacet(d.R, p.Ps, d.R * (1.0 - p.n), {d.x10, d.R, 0.0}, v.qc, v.my, &v.met);
  return v;
}

// The three mirrors carry the solved quadrant to the others; z is untouched, so they serve heights
// and depths alike.
Vector3d MirrorY(const Vector3d& p) { return {p.x, -p.y, p.z}; }
Vector3d MirrorX(const Vector3d& p) { return {-p.x, p.y, p.z}; }
Vector3d MirrorXY(const Vector3d& p) { return {-p.x, -p.y, p.z}; }

// Vertex groups.
constexpr int kT = 0, kB = 8, kU = 16, kL = 24, kQ = 32, kN = 36, kW = 44, kM = 48, kCu = 52;

// Writes V[0] to V[52] and needs room for all of them. Failure is decided before the first write,
// so a false return leaves V as it was.
bool BuildRadiant(const RADIANT::Block& p, double D, Vector3d* V) {
  const Dimensions d = MakeDimensions(p, D);
  const Crown c = MakeCrown(p, d);
  const Pavilion v = MakePavilion(p, d);
  if (!v.met) return false;

  const Vector3d u7(d.X, d.y8, 0.0), u6(d.x10, d.R, 0.0);
  // Starts at (X, -y8) and goes by way of -y, the same turn as the table and break rings below, so
  // equal indices of T, B and U belong together.
  const Vector3d ring[8] = {MirrorY(u7), MirrorY(u6), MirrorXY(u6), MirrorXY(u7),
                            MirrorX(u7), MirrorX(u6), u6,           u7};
  for (int i = 0; i < 8; ++i) {
    V[kU + i] = {ring[i].x, ring[i].y, -d.gh};
    // The pavilion ring runs the other way round, starting on the side x = X.
    const Vector3d& lower = ring[(8 - i + 7) % 8];
    // The index 15 - i modulo 8 puts L0 under U7, L1 under U6 and L7 under U0; the girdle facets
    // in RadiantTemplate rely on these pairs.
    V[kL + i] = {lower.x, lower.y, d.gh};
  }

  const Vector3d b7 = c.b7, b6 = c.b6;
  const Vector3d breaks[8] = {MirrorY(b7), MirrorY(b6), MirrorXY(b6), MirrorXY(b7),
                              MirrorX(b7), MirrorX(b6), b6,           b7};
  const Vector3d tc = c.tc;
  const Vector3d table[8] = {{d.tx, 0.0, 0.0},  MirrorY(tc), {0.0, -d.ty, 0.0}, MirrorXY(tc),
                             {-d.tx, 0.0, 0.0}, MirrorX(tc), {0.0, d.ty, 0.0},  tc};
  for (int i = 0; i < 8; ++i) {
    // Crown heights are positive from the girdle's upper edge, so they are shifted by gh and
    // negated. The z of the table points is ignored; all eight take the same height, which keeps
    // the table flat.
    V[kT + i] = {table[i].x, table[i].y, -(d.Hc + d.gh)};
    V[kB + i] = {breaks[i].x, breaks[i].y, -(d.hl + d.gh)};
  }

  // Depths were measured from the girdle's lower edge at z = +gh and already point toward +z, so a
  // shift is enough.
  const auto pavilion = [&](const Vector3d& point) { return Vector3d(point.x, point.y, point.z + d.gh); };
  const Vector3d corners[4] = {v.qc, MirrorX(v.qc), MirrorXY(v.qc), MirrorY(v.qc)};
  const Vector3d sides[8] = {v.sx,           v.sy,           MirrorX(v.sy), MirrorX(v.sx),
                             MirrorXY(v.sx), MirrorXY(v.sy), MirrorY(v.sy), MirrorY(v.sx)};
  const Vector3d wx(v.wx.x, 0.0, v.wx.z), wy(0.0, v.wy.y, v.wy.z);
  const Vector3d middles[4] = {wx, wy, MirrorX(wx), MirrorY(wy)};
  const Vector3d mx(v.mx.x, 0.0, v.mx.z), my(0.0, v.my.y, v.my.z);
  const Vector3d kites[4] = {mx, my, MirrorX(mx), MirrorY(my)};
  for (int i = 0; i < 4; ++i) {
    V[kQ + i] = pavilion(corners[i]);
    V[kW + i] = pavilion(middles[i]);
    V[kM + i] = pavilion(kites[i]);
  }
  for (int i = 0; i < 8; ++i) V[kN + i] = pavilion(sides[i]);
  V[kCu] = {0.0, 0.0, d.Hp + d.gh};
  return true;
}

// Built once and shared by all stones; the returned pointer stays valid because the vector is
// static and never changed afterwards.
const std::uint16_t* RadiantTemplate() {
  // T 0-7, B 8-15, U 16-23, L 24-31, Q 32-35, N 36-43, W 44-47, M 48-51, Cu 52.
  static const std::vector<std::uint16_t> loops = [] {
    constexpr int T0 = 0, T1 = 1, T2 = 2, T3 = 3, T4 = 4, T5 = 5, T6 = 6, T7 = 7;
    constexpr int B0 = 8, B1 = 9, B2 = 10, B3 = 11, B4 = 12, B5 = 13, B6 = 14, B7 = 15;
    constexpr int U0 = 16, U1 = 17, U2 = 18, U3 = 19, U4 = 20, U5 = 21, U6 = 22, U7 = 23;
    constexpr int L0 = 24, L1 = 25, L2 = 26, L3 = 27, L4 = 28, L5 = 29, L6 = 30, L7 = 31;
    constexpr int Q0 = 32, Q1 = 33, Q2 = 34, Q3 = 35;
    constexpr int N0 = 36, N1 = 37, N2 = 38, N3 = 39, N4 = 40, N5 = 41, N6 = 42, N7 = 43;
    constexpr int W0 = 44, W1 = 45, W2 = 46, W3 = 47;
    constexpr int M0 = 48, M1 = 49, M2 = 50, M3 = 51, Cu = 52;
    // Loops run counter-clockwise seen from outside, so two facets walk their shared edge in
    // opposite directions: the table goes T0 to T1, its neighbour T1 to T0. Keep this when
    // changing a loop, and keep the indices in step with the groups BuildRadiant fills.
    const std::vector<std::vector<int>> facets = {
        {T0, T1, T2, T3, T4, T5, T6, T7},
        // clang-format off
        {T0, B0, T1}, {T1, B1, T2}, {T2, B2, T3}, {T3, B3, T4},
        {T4, B4, T5}, {T5, B5, T6}, {T6, B6, T7}, {T0, T7, B7},
        {T0, B7, B0}, {T2, B1, B2}, {T4, B3, B4}, {T6, B5, B6},
        {T1, B0, B1}, {T3, B2, B3}, {T5, B4, B5}, {T7, B6, B7},
        {B0, B7, U7, U0}, {B1, U1, U2, B2}, {B3, U3, U4, B4}, {B5, U5, U6, B6},
        {B0, U0, U1, B1}, {B2, U2, U3, B3}, {B4, U4, U5, B5}, {B6, U6, U7, B7},
        {U0, U7, L0, L7}, {U6, L1, L0, U7}, {U5, L2, L1, U6}, {U4, L3, L2, U5},
        {U3, L4, L3, U4}, {U2, L5, L4, U3}, {U1, L6, L5, U2}, {U0, L7, L6, U1},
        {L0, L1, Q0}, {L2, L3, Q1}, {L4, L5, Q2}, {L6, L7, Q3},
        {Q0, M1, Cu, M0}, {Q1, M2, Cu, M1}, {Q2, M3, Cu, M2}, {Q3, M0, Cu, M3},
        {L0, N0, N7, L7}, {L1, L2, N2, N1}, {L3, L4, N4, N3}, {L5, L6, N6, N5},
        {L0, Q0, M0, N0}, {L1, N1, M1, Q0}, {L2, Q1, M1, N2}, {L3, N3, M2, Q1},
        {L4, Q2, M2, N4}, {L5, N5, M3, Q2}, {L6, Q3, M3, N6}, {L7, N7, M0, Q3},
        {N0, W0, N7}, {N0, M0, W0}, {N7, W0, M0}, {N1, N2, W1}, {N2, M1, W1}, {N1, W1, M1},
        {N3, W2, M2}, {N3, N4, W2}, {N4, M2, W2}, {N5, W3, M3}, {N5, N6, W3}, {N6, M3, W3},
        // clang-format on
    };
    std::vector<std::uint16_t> t;
    for (const auto& loop : facets) AppendClosedLoop(t, loop);
    EndLoops(t);
    return t;
  }();
  return loops.data();
}

// The order of the values is the stored layout and must match ReadBlock exactly; rsv is stored
// although the construction does not use it.
void WriteBlock(STREAM* s, const RADIANT::Block& b) {
  for (double x :
       {b.r, b.w, b.A1, b.A2, b.s, b.kc, b.gc, b.C1, b.C2, b.g, b.P, b.m, b.Pc, b.Ps, b.n, b.Pw, b.f, b.rsv})
    WriteF64(s, x);
}

RADIANT::Block ReadBlock(STREAM* s) {
  RADIANT::Block b;
  for (double* x : {&b.r, &b.w, &b.A1, &b.A2, &b.s, &b.kc, &b.gc, &b.C1, &b.C2, &b.g, &b.P, &b.m, &b.Pc, &b.Ps,
                    &b.n, &b.Pw, &b.f, &b.rsv})
    *x = ReadF64(s);
  return b;
}

Vector3d Flat(const Vector3d& p) { return {p.x, p.y, 0.0}; }

// Tolerates rounding down to -1e-10. The negated comparison also refuses NaN, which a plain x <
// -1e-10 would let through.
bool NotBelow(std::initializer_list<double> values) {
  for (double x : values)
    if (!(x >= -1e-10)) return false;
  return true;
}

}  // namespace

RADIANT::RADIANT() : CutClass(kDefaultBlock) {}

RADIANT::RADIANT(const Block& block) : CutClass(block, RadiantTemplate()) {}

void RADIANT::InitVertex() {
  // BuildRadiant writes 53 vertices without checking, so a model of another size is left alone.
  if (vertexCount != kVertexCount) return;
  BuildOrMarkFailed(kDefaultBlock, [&](const Block& b, Vector3d* v) { return BuildRadiant(b, diameter_, v); });
}

void RADIANT::Save(STREAM* s) const { SaveTaggedBlock(s, kLayoutTag, WriteBlock); }

// Reads the tag, the block and the diameter, then the base part, in that fixed order. A stream
// that fails in the first three ends the load with block_ unchanged; a wrong tag resets it to the
// default and reports failure.
void RADIANT::Load(STREAM* s) {
  const std::uint32_t tag = ReadU32(s);
  if (!LoadSucceeded(s)) return;
  if (tag != kLayoutTag) {
    block_ = kDefaultBlock;
    SetLoadStatus(kLoadFailed);
    return;
  }
  // Held in locals so that block_ is not touched before the whole record has been read.
  const Block block = ReadBlock(s);
  const double diameter = ReadF64(s);
  if (!LoadSucceeded(s)) return;
  SetLoadStatus(kLoadedAsStored);
  DIAMOND::Load(s);
  // A stored block is untrusted: it is taken only when it builds a stone.
  AcceptStoredBlock<RADIANT>(s, block, diameter);
}

bool RADIANT::DoGetParameter(int id, double* value) const {
  const Block& p = block_;
  const double cw = (1.0 - p.w) * diameter_ / 2.0;
  // clang-format off
  switch (id) {
    case kParamGirdleAtValleys: case kParamGirdleThickness: *value = p.g; return true;
    case kParamCrownAngle: case kParamCrownFirstRowAngle:   *value = p.A1; return true;
    case kParamCrownSecondRowAngle: *value = p.A2; return true;
    // The stretch flattens the main plane along x, so for r > 1 this angle is smaller than P; at r
    // = 1 the two are equal.
    case kParamPavilionAngle:
      *value = std::atan2(std::tan(p.P) * std::hypot(1.0, p.r), std::sqrt(2.0) * p.r);
      return true;
    case kParamCrownHeightAtValleys: case kParamCrownHeight:
      *value = (std::tan(p.A2) * p.s * cw + std::tan(p.A1) * (1.0 - p.s) * cw) / diameter_;
      return true;
    // Hp over D: tan(P) times R times the square root of 2, divided by 2 R. The default 38 degrees
    // gives about 0.552.
    case kParamPavilionDepthAtValleys:
    case kParamPavilionDepthAlias: *value = std::tan(p.P) / std::sqrt(2.0); return true;
    case kParamTable:              *value = p.w; return true;
    case kParamGirdleRatio:        *value = p.r; return true;
    case kParamLowerFacets:        *value = 1.0 - p.m; return true;
    // Adds the two depths and the full girdle, g D, since BuildRadiant puts half of it on each
    // side of z = 0.
    case kParamTotalDepth: {
      double crown = 0.0, pavilion = 0.0;
      GetParameter(kParamPavilionDepthAtValleys, &pavilion);
      GetParameter(kParamCrownHeightAtValleys, &crown);
      *value = pavilion + crown + p.g;
      return true;
    }
    case kParamPavilionFirstRowAngle:     *value = p.Ps; return true;
    case kParamPavilionSecondRowAngle:    *value = p.Pw; return true;
    case kParamUpperTierShare:            *value = p.s; return true;
    case kParamSidePoints:                *value = p.n; return true;
    case kParamStepFraction:              *value = p.f; return true;
    case kParamGirdleLength:              *value = p.r * diameter_; return true;
    case kParamCornerDirection:           *value = p.gc; return true;
    case kParamCornerCut:                 *value = p.kc; return true;
    case kParamLowerCornerInclination:    *value = p.C1; return true;
    case kParamUpperCornerInclination:    *value = p.C2; return true;
    case kParamPavilionCornerInclination: *value = p.Pc; return true;
    default: return DIAMOND::DoGetParameter(id, value);
  }
  // clang-format on
}

// Scales every depth of the square pavilion by one factor and reads the four inclinations back
// from the moved points. Positions in x and y stay, so each tangent grows by the factor: from
// 0.552 to 0.6 it is about 1.086. Working before the stretch matters, because the block's angles
// belong to the square frame.
bool RADIANT::SetPavilionDepth(double depth) {
  Block& p = block_;
  const Dimensions d = MakeDimensions(p, diameter_);
  Pavilion v = MakeSquarePavilion(p, d);
  const double F = std::fabs(d.Hp) < 1e-10 ? 2.0 : depth * diameter_ / d.Hp;
  // The points on the x side are enough, since Ps and Pw serve the y side as well.
  for (Vector3d* point : {&v.culet, &v.mx, &v.qc, &v.sx, &v.wx}) point->z *= F;
  const Vector3d sxMirror = MirrorY(v.sx);
  // The corner edge lies at depth 0 and does not move with the scaling, so it still defines the
  // corner and side facets.
  const Vector3d cornerEnd = SquareCornerEnd(d);
  p.P = PlaneInclination(v.culet, v.mx, v.qc);
  p.Pc = PlaneInclination(v.qc, SquareCornerStart(d), cornerEnd);
  p.Ps = PlaneInclination(cornerEnd, v.sx, sxMirror);
  p.Pw = PlaneInclination(v.wx, v.sx, sxMirror);
  return true;
}

bool RADIANT::DoSetParameter(int id, double* value) {
  Block& p = block_;
  const double v = *value;
  const double D = diameter_;
  // clang-format off
  switch (id) {
    case kParamGirdleAtValleys: case kParamGirdleThickness: p.g = v; return true;
    case kParamCrownAngle: case kParamCrownFirstRowAngle:   p.A1 = v; return true;
    case kParamCrownSecondRowAngle: p.A2 = v; return true;
    // The inverse of the getter: the angle asked for is that of the stretched plane, and P is the
    // one in the square frame that leads to it.
    case kParamPavilionAngle:
      p.P = std::atan2(std::sqrt(2.0) * std::tan(v) * p.r, std::hypot(1.0, p.r));
      return true;
    // With the default block the height is about 0.135 D; asking for 0.12 gives F = 0.888, the
    // crown run shrinks from 0.352 R to 0.313 R and the table opens from 0.648 to about 0.687.
    case kParamCrownHeightAtValleys: case kParamCrownHeight: {
      // A new table for this crown height at the current angles: both tiers
      // scale by one factor.
      const Dimensions d = MakeDimensions(p, D);
      const double H = v * D;
      const double h0 = std::tan(p.A2) * p.s * d.cw + d.hl;
      const double F = std::fabs(h0) >= 1e-10 ? H / h0 : 0.5;
      // Both tangents are divisors below. The refusal comes before the block is changed.
      if (std::fabs(p.A1) < 1e-10 || std::fabs(p.A2) < 1e-10) return false;
      const double hl = d.hl * F;
      p.w = (D - 2.0 * ((H - hl) / std::tan(p.A2) + hl / std::tan(p.A1))) / D;
      return true;
    }
    case kParamPavilionDepthAtValleys: case kParamPavilionDepthAlias: return SetPavilionDepth(v);
    case kParamTable:                  p.w = v; return true;
    case kParamGirdleRatio:            p.r = v; return true;
    case kParamLowerFacets:            p.m = 1.0 - v; return true;
    case kParamPavilionFirstRowAngle:  p.Ps = v; return true;
    case kParamPavilionSecondRowAngle: p.Pw = v; return true;
    case kParamUpperTierShare:         p.s = v; return true;
    case kParamSidePoints:             p.n = v; return true;
    case kParamStepFraction:           p.f = v; return true;
    // Stored as a ratio, so a later change of diameter changes the length too.
    case kParamGirdleLength:           p.r = v / D; return true;
    case kParamCornerDirection:        p.gc = v; return true;
    case kParamCornerCut:              p.kc = v; return true;
    // With the default block, 45 degrees shortens the lower run to 0.118 R and the upper to 0.177
    // R: w becomes about 0.705, A2 about 40.6 degrees, C1 45 and C2 38.25.
    case kParamCrownAngleAlias: {
      // A new lower-tier angle that keeps both tier heights; the corner
      // facets follow in proportion.
      if (std::fabs(v) < 1e-10 || std::fabs(1.0 - p.s) < 1e-10) return false;
      // The corner facets scale by value / A1: a zero A1 has no such ratio.
      if (std::fabs(p.A1) < 1e-10) return false;
      // A copy, because A1 is overwritten before the old value is needed for the corner facets.
      const Block old = p;
      const Dimensions d = MakeDimensions(old, D);
      const double wl = d.hl / std::tan(v);
      // Keeps the upper tier's share of the run at s, so s itself needs no change.
      const double wu = old.s * wl / (1.0 - old.s);
      p.w = (D - 2.0 * (wl + wu)) / D;
      p.A1 = v;
      p.A2 = std::atan2(std::tan(old.A2) * old.s * d.cw, wu);
      p.C1 = old.C1 * v / old.A1;
      p.C2 = old.C2 * v / old.A1;
      return true;
    }
    case kParamLowerCornerInclination:    p.C1 = v; return true;
    case kParamUpperCornerInclination:    p.C2 = v; return true;
    case kParamPavilionCornerInclination: p.Pc = v; return true;
    default: return DIAMOND::DoSetParameter(id, value);
  }
  // clang-format on
}

// Tests the plain ranges first, then constructs the quadrant and tests its outlines and edges; the
// ranges keep the constructions away from zero divisors such as a corner edge parallel to an axis.
bool RADIANT::IsCorrect() const {
  const Block& p = block_;
  // The limits keep every angle off zero and off the right angle, so its tangent is positive and
  // finite.
  const double lo = 0.001745329251994, hi = 1.5690509975426061;
  const auto angle = [&](double a) { return lo <= a && a <= hi; };
  const auto unit = [](double x) { return 0.0 <= x && x <= 1.0; };
  // Stated as what must hold and then negated, so a NaN in any tested field fails. The last three
  // terms keep each inner or upper facet no steeper than its outer neighbour.
  if (!(p.r >= 1.0 && 0.0 < p.w && p.w < 1.0 && angle(p.A1) && angle(p.A2) && 0.0 < p.s && p.s < 1.0 &&
        0.0 < p.kc && p.kc < 1.0 && angle(p.gc) && angle(p.C1) && angle(p.C2) && p.g >= 0.0 && angle(p.P) &&
        unit(p.m) && angle(p.Pc) && angle(p.Ps) && angle(p.Pw) && unit(p.n) && unit(p.f) && unit(p.rsv) &&
        p.A2 <= p.A1 && p.C2 <= p.C1 && p.Pw <= p.Ps))
    return false;

  const Dimensions d = MakeDimensions(p, diameter_);
  const Crown c = MakeCrown(p, d);
  // The table corner lies within the table's box and the table is convex.
  if (!(c.tc.x <= d.tx && c.tc.y <= d.ty)) return false;
  // Flattened to z = 0, since convexity is judged in the outline seen from above; the origin
  // closes the quarter.
  const Vector3d tableQuarter[4] = {{0, 0, 0}, {d.tx, 0, 0}, Flat(c.tc), {0, d.ty, 0}};
  if (!IsConvexOutline(tableQuarter, 4)) return false;
  if (!NotBelow({d.tx, d.ty, c.tc.x, c.tc.y})) return false;
  // The break points lie within the outline corner and the lower corner
  // facet is convex.
  if (!NotBelow({c.b7.x, c.b7.y, c.b6.x, c.b6.y, d.X, d.y8, d.x10, d.R})) return false;
  if (!(c.b6.x <= c.b7.x && c.b7.y <= c.b6.y && d.x10 <= d.X && d.y8 <= d.R)) return false;
  const Vector3d lowerCorner[4] = {{d.X, d.y8, 0}, {d.x10, d.R, 0}, Flat(c.b6), Flat(c.b7)};
  if (!IsConvexOutline(lowerCorner, 4)) return false;

  // The pavilion quarter after the stretch, depths as z.
  const Pavilion v = MakePavilion(p, d);
  // Named as in RadiantTemplate, but with depths measured from the girdle edge: the shift by gh
  // moves all points alike and cannot change convexity.
  const Vector3d Q0 = v.qc, M0(v.mx.x, 0.0, v.mx.z), M1(0.0, v.my.y, v.my.z);
  const Vector3d N0 = v.sx, N1 = v.sy, N2 = MirrorX(v.sy), N7 = MirrorY(v.sx);
  const Vector3d W0(v.wx.x, 0.0, v.wx.z), W1(0.0, v.wy.y, v.wy.z);
  const Vector3d L0(d.X, d.y8, 0.0), L1(d.x10, d.R, 0.0), L2(-d.x10, d.R, 0.0), L7(d.X, -d.y8, 0.0);
  const Vector3d kite[4] = {Flat(Q0), Flat(M1), {0, 0, 0}, Flat(M0)};
  const Vector3d mainY[4] = {Flat(L1), Flat(N1), Flat(M1), Flat(Q0)};
  const Vector3d mainX[4] = {Flat(L0), Flat(Q0), Flat(M0), Flat(N0)};
  if (!IsConvexOutline(kite, 4) || !IsConvexOutline(mainY, 4) || !IsConvexOutline(mainX, 4)) return false;
  if (!NotBelow({d.X, d.y8, d.x10, d.R, Q0.x, Q0.y, N1.x, N1.y, N0.x, N0.y, M1.y, M0.x})) return false;

  // The first six tests take the edges toward the y side, the last six their counterparts toward
  // x. N2, L2, N7 and L7 are mirror images, needed because the side facets cross the axes.
  const bool convex =
      IsConvexAtEdge(W1, N1, N2, M1) && IsConvexAtEdge(W1, M1, N1, N2) && IsConvexAtEdge(N1, M1, W1, Q0) &&
      IsConvexAtEdge(L1, N1, Q0, L2) && IsConvexAtEdge(Q0, M1, N1, M0) && IsConvexAtEdge(L1, Q0, L0, N1) &&
      IsConvexAtEdge(W0, N0, M0, N7) && IsConvexAtEdge(W0, M0, N0, N7) && IsConvexAtEdge(N0, M0, W0, Q0) &&
      IsConvexAtEdge(L0, N0, Q0, L7) && IsConvexAtEdge(Q0, M0, N0, M1) && IsConvexAtEdge(L0, Q0, L1, N0);
  if (!convex) return false;
  return W0.x >= -1e-10 && W1.y >= -1e-10;
}

}  // namespace gem
