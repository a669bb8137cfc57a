#include "hdrlib/StoneTracer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "optics/Fresnel.h"
#include "optics/IsotropicCrystal.h"

namespace gem::hdr {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
// A ray direction this close to parallel with a plane never meets it.
constexpr double kParallel = 1e-15;
// Points this far outside a facet's edges still lie on it (rounding along
// a path).
constexpr double kEdgeTolerance = 1e-7;
// Samples a tracer follows at once at most (the 77-sample mode).
constexpr int kMaxSamples = 77;
// A hinted facet is taken only for points this far inside all its edges
// (mm): no other plane can then be nearer, whatever the rounding.
constexpr double kHintMargin = 1e-9;
// A point this far outside a plane lies on it (rounding along a path);
// further out, the plane is behind the ray.
constexpr double kBehindTolerance = 1e-7;

// The unit direction of d refracted into the material through a surface of
// outward normal n (d . n = c < 0); at grazing geometry where no refracted
// ray exists the tangential part is kept (as the traced picture does).
Vec3 RefractInto(const Vec3& d, const Vec3& n, double c, double eta) {
  Vec3 t = (d - c * n) / eta;
  const double squared = LengthSquared(t);
  if (squared < 1.0) t = t - std::sqrt(1.0 - squared) * n;
  return t;
}

// The distance along the ray from p to a plane it runs towards (dn > 0) at
// the given height of p above it; infinitely far for a plane beside the
// ray or behind p (beyond rounding).
double DistanceAhead(double height, double dn) {
  // NOLINTNEXTLINE(bugprone-narrowing-conversions): both are double
  return dn > kParallel && height <= kBehindTolerance ? std::max(-height / dn, 0.0) : kInfinity;
}

// The flat searches take the planes in batches of this many.
constexpr int kBatch = 64;

// The convex flat search in vector lanes (GCC's and Clang's vector types),
// made for processors with AVX2, where four doubles fit a register: on
// x86-64 without it, four-double vectors go through memory and are slower
// than the batches below. No FMA is asked for, so each distance is rounded
// as in the batches and both find the same facet.
#if defined(__x86_64__)
constexpr bool kLanesBuilt = true;
constexpr int kLanes = StoneTracer::kSearchLanes;
using Lanes = double __attribute__((vector_size(kLanes * sizeof(double))));

[[gnu::always_inline, gnu::target("avx2")]] inline Lanes LoadLanes(const double* values) {
  Lanes lanes;
  std::memcpy(&lanes, values, sizeof lanes);
  return lanes;
}

[[gnu::always_inline, gnu::target("avx2")]] inline Lanes Broadcast(double value) { return Lanes{} + value; }

[[gnu::always_inline, gnu::target("avx2")]] inline Lanes SquareRoot(Lanes value) { return _mm256_sqrt_pd(value); }

template <typename Mask>
[[gnu::always_inline, gnu::target("avx2")]] inline bool AnyLane(Mask mask) {
  bool any = false;
  for (int k = 0; k < kLanes; ++k) any = any || mask[k] != 0;
  return any;
}

template <typename Mask>
[[gnu::always_inline, gnu::target("avx2")]] inline bool AllLanes(Mask mask) {
  bool all = true;
  for (int k = 0; k < kLanes; ++k) all = all && mask[k] != 0;
  return all;
}

// FresnelReflectance in every lane: the same operations, without a branch
// on total internal reflection (1 there).
[[gnu::always_inline, gnu::target("avx2")]] inline Lanes FresnelInLanes(Lanes c, Lanes n) {
  const Lanes zero = Broadcast(0.0), one = Broadcast(1.0);
  const auto leaving = c > zero;
  const Lanes ci = leaving ? c : -c;
  Lanes x = n * n * (one - c * c);
  // Light inside mostly meets the facets it leaves through from inside:
  // the division for light entering is seldom needed.
  if (!AllLanes(leaving)) x = leaving ? x : (one - ci * ci) / (n * n);
  const auto refracts = x < one;
  const Lanes ct = SquareRoot(refracts ? one - x : zero);
  const Lanes rs = (ci - n * ct) / (n * ct + ci);
  const Lanes rp = (n * ci - ct) / (ct + n * ci);
  return refracts ? (rs * rs + rp * rp) * Broadcast(0.5) : one;
}

bool LanesRunHere() { return __builtin_cpu_supports("avx2"); }

// Every lane keeps the nearest plane ahead among its planes, the first of
// equal ones; the lanes' nearest is then the plane found, the first of
// equal ones again: the facet the walk over every plane in turn finds.
[[gnu::target("avx2")]] int NearestPlaneAheadInLanes(const StoneTracer::PlaneArrays& planes, const Vec3& p,
                                                     const Vec3& t, int from, double& distance) {
  const Lanes infinity = Broadcast(kInfinity), zero = Broadcast(0.0), one = Broadcast(1.0);
  const Lanes parallel = Broadcast(kParallel), excluded = Broadcast(from);
  const Lanes px = Broadcast(p.x), py = Broadcast(p.y), pz = Broadcast(p.z);
  const Lanes tx = Broadcast(t.x), ty = Broadcast(t.y), tz = Broadcast(t.z);
  Lanes index{};
  for (int k = 0; k < kLanes; ++k) index[k] = k;
  Lanes best = infinity, bestIndex = Broadcast(-1.0);
  for (int first = 0; first < planes.count; first += kLanes) {
    const Lanes nx = LoadLanes(planes.nx + first), ny = LoadLanes(planes.ny + first);
    const Lanes nz = LoadLanes(planes.nz + first), offset = LoadLanes(planes.offset + first);
    const Lanes dn = nx * tx + ny * ty + nz * tz;
    const Lanes height = nx * px + ny * py + nz * pz + offset;
    const auto towards = dn > parallel && index != excluded;
    // As in the batches: a point rounded just outside the plane leaves at
    // once, and planes behind divide by 1.
    const Lanes rise = -height;
    const Lanes s = towards ? (rise < zero ? zero : rise) / (towards ? dn : one) : infinity;
    const auto nearer = s < best;
    best = nearer ? s : best;
    bestIndex = nearer ? index : bestIndex;
    index += kLanes;
  }
  int next = -1;
  distance = kInfinity;
  for (int k = 0; k < kLanes; ++k) {
    if (best[k] < distance || (best[k] == distance && best[k] < kInfinity && bestIndex[k] < next)) {
      distance = best[k];
      next = static_cast<int>(bestIndex[k]);
    }
  }
  return next;
}
#else
constexpr bool kLanesBuilt = false;
bool LanesRunHere() { return false; }
int NearestPlaneAheadInLanes(const StoneTracer::PlaneArrays&, const Vec3&, const Vec3&, int, double& distance) {
  distance = kInfinity;
  return -1;
}
#endif

}  // namespace

// The samples that carry light along a shared path, one lane each; the
// lanes beyond them carry nothing (weight 0).
struct StoneTracer::LaneSamples {
  static constexpr int kMost = (kMaxSamples + kSearchLanes - 1) / kSearchLanes * kSearchLanes;
  alignas(32) double dx[kMost], dy[kMost], dz[kMost], weight[kMost], index[kMost];
  int sample[kMost];
  int count = 0;  // a whole number of lanes

  void Add(int s, double w, const Vec3& d, double n) {
    sample[count] = s, weight[count] = w, index[count] = n;
    dx[count] = d.x, dy[count] = d.y, dz[count] = d.z;
    ++count;
  }
  void FillTheLastLanes() {
    while (count % kSearchLanes != 0) Add(-1, 0.0, Vec3{0.0, 0.0, 1.0}, 1.0);
  }
};

#if defined(__x86_64__)
// Where light leaving at p in the lanes' directions meets the map
// (EnvironmentDirection), and that direction's place on the cube
// (EnvironmentMap::OnFace): the same operations, kLanes directions at once.
// NOLINTNEXTLINE(readability-function-cognitive-complexity)
[[gnu::target("avx2")]] StoneTracer::LanePlaces StoneTracer::PlacesOnTheMap(const Vec3& p, Lanes dx, Lanes dy,
                                                                            Lanes dz) const {
  const double radius = settings_.environmentRadius;
  const double c = LengthSquared(p) - radius * radius;
  if (radius > 0.0 && !(c >= 0.0)) {
    const Lanes b = Broadcast(p.x) * dx + Broadcast(p.y) * dy + Broadcast(p.z) * dz;
    const Lanes along = -b + SquareRoot(b * b - Broadcast(c));
    dx = Broadcast(p.x) + along * dx, dy = Broadcast(p.y) + along * dy, dz = Broadcast(p.z) + along * dz;
  }
  const Lanes zero = Broadcast(0.0), one = Broadcast(1.0);
  const Lanes ax = dx < zero ? -dx : dx, ay = dy < zero ? -dy : dy, az = dz < zero ? -dz : dz;
  const auto onX = ax >= ay && ax >= az;
  const auto onY = !onX && ay >= az;
  const Lanes inverse = one / (onX ? ax : onY ? ay : az);
  const Lanes u = onX ? (dx >= zero ? -dz : dz) : onY ? dx : (dz >= zero ? dx : -dx);
  const Lanes v = onX ? -dy : onY ? (dy >= zero ? dz : -dz) : -dy;
  LanePlaces places;
  places.u = u * inverse, places.v = v * inverse;
  for (int k = 0; k < kLanes; ++k) {
    const bool positive = onX[k] ? dx[k] >= 0.0 : onY[k] ? dy[k] >= 0.0 : dz[k] >= 0.0;
    places.face[k] = (onX[k] ? 0 : onY[k] ? 2 : 4) + (positive ? 0 : 1);
  }
  return places;
}

// The entry of every sample, kLanes at once, as TraceShared makes it one by
// one (the same operations: FresnelReflectance, RefractInto): the light
// the facet reflects, and the samples that carry light inside.
// NOLINTNEXTLINE(readability-function-cognitive-complexity)
[[gnu::target("avx2")]] void StoneTracer::EnterInLanes(const Vec3& v, const Vec3& normal, double c0,
                                                       const std::uint8_t* traced, float* radiance,
                                                       LaneSamples& samples) const {
  const int count = SampleCount();
  const Lanes zero = Broadcast(0.0), one = Broadcast(1.0);
  const Lanes c = Broadcast(c0);
  const Lanes nx = Broadcast(normal.x), ny = Broadcast(normal.y), nz = Broadcast(normal.z);
  const Vec3 along = v - c0 * normal;
  samples.count = 0;
  for (int first = 0; first < count; first += kLanes) {
    Lanes n = one;
    for (int k = 0; k < kLanes && first + k < count; ++k) n[k] = indices_[first + k];
    const Lanes r = FresnelInLanes(c, n);
    Lanes tx = Broadcast(along.x) / n, ty = Broadcast(along.y) / n, tz = Broadcast(along.z) / n;
    const Lanes squared = tx * tx + ty * ty + tz * tz;
    const auto inside = squared < one;
    const Lanes root = SquareRoot(inside ? one - squared : zero);
    tx = inside ? tx - root * nx : tx, ty = inside ? ty - root * ny : ty, tz = inside ? tz - root * nz : tz;
    for (int k = 0; k < kLanes && first + k < count; ++k) {
      const int s = first + k;
      radiance[s] *= static_cast<float>(r[k]);
      // A sample left out carries nothing inside.
      const double weight = !traced || traced[s] ? 1.0 - r[k] : 0.0;
      if (weight >= settings_.energyCutoff) samples.Add(s, weight, {tx[k], ty[k], tz[k]}, n[k]);
    }
  }
  samples.FillTheLastLanes();
}

// SplitAtFacet for kLanes samples at once: the same operations in the same
// order (no FMA), so the same values to the last bit, without a branch on
// total internal reflection; the environment is asked lane by lane where
// light leaves.
// NOLINTNEXTLINE(readability-function-cognitive-complexity,readability-function-size)
[[gnu::target("avx2")]] bool StoneTracer::SplitInLanes(const Vec3& p, const Vec3& normal, double distance,
                                                       LaneSamples& samples, float* radiance) const {
  const Lanes cutoff = Broadcast(settings_.energyCutoff), zero = Broadcast(0.0), one = Broadcast(1.0);
  const Lanes two = Broadcast(2.0);
  const Lanes nx = Broadcast(normal.x), ny = Broadcast(normal.y), nz = Broadcast(normal.z);
  bool alive = false;
  for (int first = 0; first < samples.count; first += kLanes) {
    Lanes w = LoadLanes(samples.weight + first);
    const auto active = w >= cutoff;
    if (!AnyLane(active)) continue;
    if (absorbing_) {
      for (int k = 0; k < kLanes; ++k)
        if (active[k]) w[k] *= Transmittance(samples.sample[first + k], distance);
    }
    Lanes dx = LoadLanes(samples.dx + first), dy = LoadLanes(samples.dy + first),
          dz = LoadLanes(samples.dz + first);
    const Lanes n = LoadLanes(samples.index + first);
    const Lanes c = nx * dx + ny * dy + nz * dz;
    const Lanes r = FresnelInLanes(c, n);
    const auto splits = active && r < one;
    // The direction out, where one exists.
    Lanes ox = n * (dx - c * nx), oy = n * (dy - c * ny), oz = n * (dz - c * nz);
    const Lanes squared = ox * ox + oy * oy + oz * oz;
    const auto out = splits && squared <= one;
    const Lanes root = SquareRoot(out ? one - squared : zero);
    ox = ox + root * nx, oy = oy + root * ny, oz = oz + root * nz;
    const Lanes part = (one - r) * w;
    if (AnyLane(out)) {
      const LanePlaces places = PlacesOnTheMap(p, ox, oy, oz);
      for (int k = 0; k < kLanes; ++k) {
        if (!out[k]) continue;
        const int s = samples.sample[first + k];
        const EnvironmentMap::FacePoint place{places.face[k], places.u[k], places.v[k]};
        const float seen = environment_.SeenAt(p, {ox[k], oy[k], oz[k]}, place, parallax_, s);
        radiance[s] += static_cast<float>(part[k] * static_cast<double>(seen));
      }
    }
    w = splits ? w * r : w;
    const Lanes twice = two * c;
    dx = active ? dx - twice * nx : dx, dy = active ? dy - twice * ny : dy, dz = active ? dz - twice * nz : dz;
    std::memcpy(samples.weight + first, &w, sizeof w);
    std::memcpy(samples.dx + first, &dx, sizeof dx);
    std::memcpy(samples.dy + first, &dy, sizeof dy);
    std::memcpy(samples.dz + first, &dz, sizeof dz);
    alive = alive || AnyLane(active && w >= cutoff);
  }
  return alive;
}
#else
// Where the lanes are not built no tracer splits in them (splitLanes_ is
// false): these are never called.
void StoneTracer::EnterInLanes(const Vec3&, const Vec3&, double, const std::uint8_t*, float*, LaneSamples&) const {
}
bool StoneTracer::SplitInLanes(const Vec3&, const Vec3&, double, LaneSamples&, float*) const { return false; }
#endif

std::vector<double> ShiftedDiamondIndices(double indexAt589, const std::uint32_t* wavelengths, int count) {
  const CIsotropicCrystal diamond;
  // Without a material the stone is natural diamond.
  const double shift = indexAt589 > 1.0 ? indexAt589 - diamond.GetIndexAt589() : 0.0;
  std::vector<double> indices;
  for (int s = 0; s < count; ++s) {
    const std::uint32_t w = wavelengths ? wavelengths[s] : 0u;
    indices.push_back(diamond.GetRefractiveIndex(w, w == 0) + shift);
  }
  indices.push_back(diamond.GetRefractiveIndex(0, true) + shift);
  return indices;
}

StoneTracer::StoneTracer(const POLYHEDRON& polyhedron, const Frame& placement, std::vector<double> indices,
                         const EnvironmentMap& environment, const TracerSettings& settings)
    : indices_(std::move(indices)), environment_(environment), settings_(settings) {
  mesh_.BuildFromPolyhedron(polyhedron, placement);
  bounds_ = BuildFacetBounds(mesh_);
  for (std::uint32_t f = 0; f < mesh_.facetCount; ++f) {
    const Plane3& plane = bounds_.FacetPlane(f);
    planes_.push_back(plane);
    nx_.push_back(plane.normal.x), ny_.push_back(plane.normal.y), nz_.push_back(plane.normal.z);
    offset_.push_back(plane.offset);
  }
  for (int f = FacetCount(); f < PaddedFacetCount(); ++f)
    nx_.push_back(0.0), ny_.push_back(0.0), nz_.push_back(0.0), offset_.push_back(0.0);
  searchLanes_ = kLanesBuilt && LanesRunHere() && settings_.searchLanes;
  splitLanes_ = kLanesBuilt && LanesRunHere() && settings_.splitLanes;
  tree_.Build(mesh_);
  convex_ = bounds_.StoneIsConvex();
  searchTree_ = FacetCount() >= std::max(settings_.treeFromFacets, 1);
  for (std::uint32_t v = 0; v < mesh_.vertexCount; ++v) centre_ = centre_ + mesh_.vertices[v];
  if (mesh_.vertexCount) centre_ = centre_ / static_cast<double>(mesh_.vertexCount);
  for (std::uint32_t v = 0; v < mesh_.vertexCount; ++v)
    radiusSquared_ = std::max(radiusSquared_, LengthSquared(mesh_.vertices[v] - centre_));
  radiusSquared_ *= 1.0 + 1e-9;
  if (indices_.size() > static_cast<std::size_t>(kMaxSamples) + 1) {
    const double mean = indices_.back();
    indices_.resize(kMaxSamples);
    indices_.push_back(mean);
  }
  // Absorption only when every sample has its coefficient.
  std::vector<double>& absorption = settings_.absorption;
  absorption.resize(absorption.size() >= indices_.size() - 1 ? indices_.size() - 1 : 0);
  absorbing_ = std::any_of(absorption.begin(), absorption.end(), [](double k) { return k > 0.0; });
  parallax_ = environment_.AnswersExactly() ? ParallaxOfStone() : -1.0;
}

// A rim at distance D seen from a point r off the centre moves by up to
// r / D; the map, on its sphere of radius R, moves it by r / R: the map's
// direction is off by r |1 / D - 1 / R|, at most r |1 / kNearestLight -
// 1 / R| for lights from kNearestLight out to the sphere (those a little
// beyond it move by less than a texel).
double StoneTracer::ParallaxOfStone() const {
  double reach = 0.0;  // from the centre of the lighting: the frame's origin
  for (std::uint32_t v = 0; v < mesh_.vertexCount; ++v) reach = std::max(reach, Length(mesh_.vertices[v]));
  const double radius = settings_.environmentRadius;
  return reach * std::fabs(1.0 / kNearestLight - (radius > 0.0 ? 1.0 / radius : 0.0));
}

bool StoneTracer::Holds(int facet, const Vec3& q) const {
  for (const Plane3* edge = bounds_.Facet(static_cast<std::uint32_t>(facet)) + 1; !IsFacetBoundsEnd(*edge); ++edge)
    if (Dot(edge->normal, q) + edge->offset > kEdgeTolerance) return false;
  return true;
}

bool StoneTracer::HintHolds(int facet, const Vec3& o, const Vec3& v, bool entering, double& distance) const {
  if (facet < 0 || facet >= FacetCount()) return false;
  const Plane3& plane = planes_[facet];
  const double dn = Dot(plane.normal, v);
  if (entering ? !(dn < -kParallel) : !(dn > kParallel)) return false;
  const double s = -(Dot(plane.normal, o) + plane.offset) / dn;
  if (!(s > 0.0)) return false;
  if (!WellInside(facet, o + s * v)) return false;
  distance = s;
  return true;
}

bool StoneTracer::WellInside(int facet, const Vec3& q) const {
  for (const Plane3* edge = bounds_.Facet(static_cast<std::uint32_t>(facet)) + 1; !IsFacetBoundsEnd(*edge); ++edge)
    if (!(Dot(edge->normal, q) + edge->offset < -kHintMargin)) return false;
  return true;
}

// The tracer's entry search, kept in one piece for its inner loop's speed.
// NOLINTNEXTLINE(readability-function-cognitive-complexity)
bool StoneTracer::Enter(const Vec3& o, const Vec3& v, StoneHit& hit, PathHint* hint) const {
  const Vec3 toCentre = centre_ - o;
  const double along = Dot(toCentre, v);
  if (LengthSquared(toCentre) - along * along > radiusSquared_) return false;
  double hinted = 0.0;
  if (convex_ && hint && HintHolds(hint->entry, o, v, true, hinted)) {
    // Seen from outside, a convex stone is entered where the ray meets the
    // inside of a facet that faces it.
    hit = {hint->entry, o + hinted * v};
    hint->clear = true;
    return true;
  }
  if (!convex_) return searchTree_ ? EnterAnyInTree(o, v, hit) : EnterAny(o, v, hit);
  if (!(searchTree_ ? EnterConvexInTree(o, v, hit) : EnterConvex(o, v, hit))) return false;
  if (hint) {
    hint->entry = hit.facet;
    hint->clear = WellInside(hit.facet, hit.point);
  }
  return true;
}

// A convex stone is the meet of its facets' half-spaces: the ray is inside
// between the last plane it enters and the first it leaves.
bool StoneTracer::EnterConvex(const Vec3& o, const Vec3& v, StoneHit& hit) const {
  double enter = -kInfinity, leave = kInfinity;
  int facet = -1;
  for (int j = 0; j < FacetCount(); ++j) {
    const double dn = Dot(planes_[j].normal, v);
    const double height = Dot(planes_[j].normal, o) + planes_[j].offset;
    if (std::fabs(dn) < kParallel) {
      if (height > 0.0) return false;
      continue;
    }
    const double s = -height / dn;
    if (dn < 0.0) {
      if (s > enter) enter = s, facet = j;
    } else if (s < leave) {
      leave = s;
    }
  }
  if (facet < 0 || !(enter <= leave) || !(enter > 0.0)) return false;
  hit = {facet, o + enter * v};
  return true;
}

// The same over the planes of the facets near the ray's line: the plane it
// enters last and the one it leaves first are among them (their facets
// hold the points), so a ray that meets the stone gets the same answer. A
// ray that misses it may seem to meet it when only near planes count: the
// point found must then lie on its facet, or every plane decides.
bool StoneTracer::EnterConvexInTree(const Vec3& o, const Vec3& v, StoneHit& hit) const {
  double enter = -kInfinity, leave = kInfinity;
  int facet = -1;
  bool outside = false;
  tree_.Along(o, v, -kInfinity, kInfinity, [&](const FacetTree::Entry* e, int count, double&) {
    for (int k = 0; k < count; ++k) {
      const double dn = e[k].nx * v.x + e[k].ny * v.y + e[k].nz * v.z;
      const double height = e[k].nx * o.x + e[k].ny * o.y + e[k].nz * o.z + e[k].offset;
      if (std::fabs(dn) < kParallel) {
        outside = outside || height > 0.0;
        continue;
      }
      const double s = -height / dn;
      if (dn < 0.0) {
        if (s > enter || (s == enter && e[k].facet < facet)) enter = s, facet = e[k].facet;
      } else if (s < leave) {
        leave = s;
      }
    }
  });
  if (outside || facet < 0 || !(enter <= leave) || !(enter > 0.0)) return false;
  const Vec3 point = o + enter * v;
  if (!Holds(facet, point)) return EnterConvex(o, v, hit);
  hit = {facet, point};
  return true;
}

// Any stone is entered at the nearest facet facing the ray that holds the
// point where the ray meets its plane.
bool StoneTracer::EnterAny(const Vec3& o, const Vec3& v, StoneHit& hit) const {
  double best = kInfinity;
  for (int j = 0; j < FacetCount(); ++j) {
    const double dn = Dot(planes_[j].normal, v);
    if (!(dn < -kParallel)) continue;
    const double s = -(Dot(planes_[j].normal, o) + planes_[j].offset) / dn;
    if (s > 0.0 && s < best && Holds(j, o + s * v)) best = s, hit.facet = j;
  }
  if (best == kInfinity) return false;
  hit.point = o + best * v;
  return true;
}

bool StoneTracer::EnterAnyInTree(const Vec3& o, const Vec3& v, StoneHit& hit) const {
  double best = kInfinity;
  tree_.Along(o, v, 0.0, kInfinity, [&](const FacetTree::Entry* e, int count, double& limit) {
    for (int k = 0; k < count; ++k) {
      const double dn = e[k].nx * v.x + e[k].ny * v.y + e[k].nz * v.z;
      if (!(dn < -kParallel)) continue;
      const double s = -(e[k].nx * o.x + e[k].ny * o.y + e[k].nz * o.z + e[k].offset) / dn;
      const int j = e[k].facet;
      if (s > 0.0 && (s < best || (s == best && j < hit.facet)) && Holds(j, o + s * v)) best = s, hit.facet = j;
    }
    limit = best;
  });
  if (best == kInfinity) return false;
  hit.point = o + best * v;
  return true;
}

// The flat searches take the planes a batch at a time: each batch's
// distances along the ray are made without a branch (so that the compiler
// makes several at once), the plane the ray starts on left out; then the
// nearest one `takes` accepts wins, the first of equal ones.
template <typename DistanceTo, typename Takes>
int StoneTracer::NearestInBatches(const Vec3& p, const Vec3& t, int from, DistanceTo distanceTo, Takes takes,
                                  double& distance) const {
  const int n = FacetCount();
  double best = kInfinity;
  int next = -1;
  for (int first = 0; first < n; first += kBatch) {
    const int count = std::min(kBatch, n - first);
    double s[kBatch];
    const double* nx = nx_.data() + first;
    const double* ny = ny_.data() + first;
    const double* nz = nz_.data() + first;
    const double* off = offset_.data() + first;
    for (int j = 0; j < count; ++j) {
      const double dn = nx[j] * t.x + ny[j] * t.y + nz[j] * t.z;
      s[j] = distanceTo(nx[j] * p.x + ny[j] * p.y + nz[j] * p.z + off[j], dn);
    }
    if (from >= first && from < first + count) s[from - first] = kInfinity;
    for (int j = 0; j < count; ++j)
      if (s[j] < best && takes(first + j, s[j])) best = s[j], next = first + j;
  }
  distance = best;
  return next;
}

// Inside a convex stone the ray leaves through the nearest plane ahead.
int StoneTracer::NearestPlaneAhead(const Vec3& p, const Vec3& t, int from, double& distance) const {
  if (searchLanes_)
    return NearestPlaneAheadInLanes({nx_.data(), ny_.data(), nz_.data(), offset_.data(), PaddedFacetCount()}, p, t,
                                    from, distance);
  const auto ahead = [](double height, double dn) {
    const bool towards = dn > kParallel;
    // A point rounded just outside the plane leaves at once; planes behind
    // divide by 1, so that no lane divides by zero.
    const double s = std::max(-height, 0.0) / (towards ? dn : 1.0);
    // NOLINTNEXTLINE(bugprone-narrowing-conversions): both are double
    return towards ? s : kInfinity;
  };
  return NearestInBatches(
      p, t, from, ahead, [](int, double) { return true; }, distance);
}

// The same over the facets near the ray: the nearest plane ahead is that of
// the facet that holds the point where the ray leaves. Equal fractions go
// to the lower facet, as in the walk over every plane.
int StoneTracer::NearestPlaneAheadInTree(const Vec3& p, const Vec3& t, int from, double& distance) const {
  double bestAlong = 1.0, bestDn = 0.0;
  int next = -1;
  tree_.Along(p, t, 0.0, kInfinity, [&](const FacetTree::Entry* e, int count, double& limit) {
    for (int k = 0; k < count; ++k) {
      const double dn = e[k].nx * t.x + e[k].ny * t.y + e[k].nz * t.z;
      const int j = e[k].facet;
      if (!(dn > kParallel) || j == from) continue;
      const double along = std::max(-(e[k].nx * p.x + e[k].ny * p.y + e[k].nz * p.z + e[k].offset), 0.0);
      const double a = along * bestDn, b = bestAlong * dn;
      if (a < b || (a == b && j < next)) bestAlong = along, bestDn = dn, next = j;
    }
    if (next >= 0) limit = bestAlong / bestDn;
  });
  distance = next >= 0 ? bestAlong / bestDn : kInfinity;
  return next;
}

// In a stone that is not convex the ray goes on to the nearest facet ahead
// that holds the point where it meets its plane; planes behind or beside
// the ray are infinitely far.
int StoneTracer::NearestHoldingFacet(const Vec3& p, const Vec3& t, int from, double& distance) const {
  return NearestInBatches(
      p, t, from, DistanceAhead, [&](int j, double s) { return Holds(j, p + s * t); }, distance);
}

int StoneTracer::NearestHoldingFacetInTree(const Vec3& p, const Vec3& t, int from, double& distance) const {
  double best = kInfinity;
  int next = -1;
  tree_.Along(p, t, 0.0, kInfinity, [&](const FacetTree::Entry* e, int count, double& limit) {
    for (int k = 0; k < count; ++k) {
      const int j = e[k].facet;
      if (j == from) continue;
      const double dn = e[k].nx * t.x + e[k].ny * t.y + e[k].nz * t.z;
      const double s = DistanceAhead(e[k].nx * p.x + e[k].ny * p.y + e[k].nz * p.z + e[k].offset, dn);
      if ((s < best || (s == best && s < kInfinity && j < next)) && Holds(j, p + s * t)) best = s, next = j;
    }
    limit = best;
  });
  distance = best;
  return next;
}

int StoneTracer::NextFacet(const Vec3& p, const Vec3& t, int from, double& distance) const {
  if (convex_)
    return searchTree_ ? NearestPlaneAheadInTree(p, t, from, distance) : NearestPlaneAhead(p, t, from, distance);
  return searchTree_ ? NearestHoldingFacetInTree(p, t, from, distance) : NearestHoldingFacet(p, t, from, distance);
}

int StoneTracer::NextFacet(const Vec3& p, const Vec3& t, int from, double& distance, PathHint* hint,
                           int bounce) const {
  if (!hint || !convex_ || bounce > PathHint::kBounces) return NextFacet(p, t, from, distance);
  // Inside a convex stone the ray leaves where it meets the inside of a
  // facet it runs towards.
  const int guess = hint->facets[bounce];
  if (hint->clear && guess != from && HintHolds(guess, p, t, false, distance)) return guess;
  const std::uint32_t key = PathHint::TurnKey(from, t);
  PathHint::Turn& turn = hint->TurnAt(key);
  if (hint->clear && turn.key == key && turn.facet != guess && turn.facet != from &&
      HintHolds(turn.facet, p, t, false, distance))
    return hint->facets[bounce] = turn.facet;
  const int next = NextFacet(p, t, from, distance);
  turn = {key, next};
  hint->facets[bounce] = next;
  hint->clear = next >= 0 && WellInside(next, p + distance * t);
  return next;
}

inline Vec3 StoneTracer::EnvironmentDirection(const Vec3& p, const Vec3& d) const {
  const double radius = settings_.environmentRadius;
  if (radius <= 0.0) return d;
  // Where the ray meets the sphere of the environment, seen from its centre.
  const double b = Dot(p, d), c = LengthSquared(p) - radius * radius;
  if (c >= 0.0) return d;
  // Not made unit: the environment is looked up by the direction alone.
  return p + (-b + std::sqrt(b * b - c)) * d;
}

inline float StoneTracer::Environment(const Vec3& p, const Vec3& d, int s) const {
  return environment_.Seen(p, d, EnvironmentDirection(p, d), parallax_, s);
}

// The Fresnel split where light of sample s inside meets a facet at p: the
// part that refracts out brings the environment's light in its direction
// (nothing leaves under total internal reflection, nor where no refracted
// direction exists); the rest reflects on with the weight that is left.
inline double StoneTracer::SplitAtFacet(const Vec3& p, const Vec3& normal, int s, Vec3& direction,
                                        double& weight) const {
  const double n = indices_[s];
  const double c = Dot(normal, direction);
  const double r = FresnelReflectance(c, n);
  double light = 0.0;
  if (r < 1.0) {
    Vec3 out = n * (direction - c * normal);
    const double squared = LengthSquared(out);
    if (squared <= 1.0) {
      out = out + std::sqrt(1.0 - squared) * normal;
      light = (1.0 - r) * weight * static_cast<double>(Environment(p, out, s));
    }
    weight *= r;
  }
  direction = direction - 2.0 * c * normal;
  return light;
}

bool StoneTracer::TraceShared(const Vec3& o, const Vec3& v, float* radiance, PathHint* hint,
                              const std::uint8_t* traced) const {
  StoneHit hit;
  if (!Enter(o, v, hit, hint)) {
    Background(v, radiance);
    return false;
  }
  const int samples = SampleCount();
  const Vec3& n0 = planes_[hit.facet].normal;
  const double c0 = Dot(v, n0);
  const Vec3 reflected = v - 2.0 * c0 * n0;
  environment_.SeenAll(hit.point, reflected, EnvironmentDirection(hit.point, reflected), parallax_, radiance);

  double weight[kMaxSamples];
  Vec3 direction[kMaxSamples];
  LaneSamples lanes;
  if (splitLanes_) {
    EnterInLanes(v, n0, c0, traced, radiance, lanes);
  } else {
    for (int s = 0; s < samples; ++s) {
      const double r0 = FresnelReflectance(c0, indices_[s]);
      radiance[s] *= static_cast<float>(r0);
      // A sample left out carries nothing inside: the cut-off passes it over.
      weight[s] = !traced || traced[s] ? 1.0 - r0 : 0.0;
      direction[s] = RefractInto(v, n0, c0, indices_[s]);
    }
  }
  Vec3 t = RefractInto(v, n0, c0, indices_[samples]);  // the shared path, at the mean index
  Vec3 p = hit.point;
  int facet = hit.facet;
  for (int i = 0; i <= settings_.bounces; ++i) {
    double distance = 0.0;
    const int next = NextFacet(p, t, facet, distance, hint, i);
    if (next < 0) break;
    p = p + distance * t;
    const Vec3& normal = planes_[next].normal;
    const bool alive = splitLanes_ ? SplitInLanes(p, normal, distance, lanes, radiance)
                                   : SplitEach(p, normal, distance, weight, direction, radiance);
    if (!alive) break;
    t = t - 2.0 * Dot(normal, t) * normal;
    facet = next;
  }
  return true;
}

bool StoneTracer::SplitEach(const Vec3& p, const Vec3& normal, double distance, double* weight, Vec3* direction,
                            float* radiance) const {
  bool alive = false;
  for (int s = 0; s < SampleCount(); ++s) {
    if (weight[s] < settings_.energyCutoff) continue;
    weight[s] *= Transmittance(s, distance);
    radiance[s] += static_cast<float>(SplitAtFacet(p, normal, s, direction[s], weight[s]));
    alive = alive || weight[s] >= settings_.energyCutoff;
  }
  return alive;
}

float StoneTracer::FollowOwn(const StoneHit& hit, const Vec3& v, int s, PathHint* hint) const {
  const double n = indices_[s];
  const Vec3& n0 = planes_[hit.facet].normal;
  const double c0 = Dot(v, n0);
  const double r0 = FresnelReflectance(c0, n);
  double radiance = r0 * static_cast<double>(Environment(hit.point, v - 2.0 * c0 * n0, s));
  double weight = 1.0 - r0;
  Vec3 t = RefractInto(v, n0, c0, n);
  Vec3 p = hit.point;
  int facet = hit.facet;
  for (int i = 0; i <= settings_.bounces && weight >= settings_.energyCutoff; ++i) {
    double distance = 0.0;
    const int next = NextFacet(p, t, facet, distance, hint, i);
    if (next < 0) break;
    p = p + distance * t;
    const Vec3& normal = planes_[next].normal;
    weight *= Transmittance(s, distance);
    radiance += SplitAtFacet(p, normal, s, t, weight);
    facet = next;
  }
  return static_cast<float>(radiance);
}

bool StoneTracer::TraceOwn(const Vec3& o, const Vec3& v, const std::uint8_t* traced, float* radiance,
                           PathHint* hint) const {
  StoneHit hit;
  if (!Enter(o, v, hit, hint)) {
    Background(v, radiance);
    return false;
  }
  // Every sample's path starts where the ray entered, and mostly meets the
  // facets the path of the sample before it met: one hint serves them all.
  const bool clear = hint && hint->clear;
  for (int s = 0; s < SampleCount(); ++s) {
    if (!traced[s]) continue;
    if (hint) hint->clear = clear;
    radiance[s] = FollowOwn(hit, v, s, hint);
  }
  return true;
}

}  // namespace gem::hdr
