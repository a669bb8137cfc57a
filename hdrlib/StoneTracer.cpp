#include "hdrlib/StoneTracer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "hdrlib/TracerKernelsAvx2.h"
#include "optics/Fresnel.h"
#include "optics/IsotropicCrystal.h"

namespace gem::hdr {
namespace {

using kernels::kInfinity;
using kernels::kParallel;
// Points this far outside a facet's edges still lie on it (rounding along
// a path).
constexpr double kEdgeTolerance = 1e-7;
// A hinted facet is taken only for points this far inside all its edges
// (mm): no other plane can then be nearer, whatever the rounding.
constexpr double kHintMargin = 1e-9;
// A point this far outside a plane lies on it (rounding along a path);
// further out, the plane is behind the ray.
constexpr double kBehindTolerance = 1e-7;

// The distance along the ray from p to a plane it runs towards (dn > 0) at
// the given height of p above it; infinitely far for a plane beside the
// ray or behind p (beyond rounding).
double DistanceAhead(double height, double dn) {
  // NOLINTNEXTLINE(bugprone-narrowing-conversions): both are double
  return dn > kParallel && height <= kBehindTolerance ? std::max(-height / dn, 0.0) : kInfinity;
}

// The flat searches take the planes in batches of this many.
constexpr int kBatch = 64;

using OneLane = Lanes<1>;

}  // namespace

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
  searchLanes_ = avx2::Avx2KernelsRun() && settings_.searchLanes;
  splitLanes_ = avx2::Avx2KernelsRun() && settings_.splitLanes;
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
  const PlaneArrays planes{nx_.data(), ny_.data(), nz_.data(), offset_.data(), PaddedFacetCount()};
  if (searchLanes_) return avx2::NearestPlaneAhead(planes, p, t, from, distance);
  return hdr::NearestPlaneAhead<OneLane>(planes, p, t, from, distance);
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
  const LaneVec3<OneLane> m = MapDirectionIn<OneLane>(settings_.environmentRadius, p, {d.x, d.y, d.z});
  return {m.x, m.y, m.z};
}

inline float StoneTracer::Environment(const Vec3& p, const Vec3& d, int s) const {
  return environment_.Seen(p, d, EnvironmentDirection(p, d), parallax_, s);
}

SplitScene StoneTracer::Scene() const {
  SplitScene scene;
  scene.environment = &environment_;
  scene.environmentRadius = settings_.environmentRadius;
  scene.parallax = parallax_;
  scene.energyCutoff = settings_.energyCutoff;
  scene.indices = indices_.data();
  scene.sampleCount = SampleCount();
  scene.absorption = absorbing_ ? settings_.absorption.data() : nullptr;
  return scene;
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

  const SplitScene scene = Scene();
  LaneSamples lanes;
  if (splitLanes_) avx2::EnterSamples(scene, v, n0, c0, traced, radiance, lanes);
  else EnterSamples<OneLane>(scene, v, n0, c0, traced, radiance, lanes);
  Vec3 t = RefractInto(v, n0, c0, indices_[samples]);  // the shared path, at the mean index
  Vec3 p = hit.point;
  int facet = hit.facet;
  for (int i = 0; i <= settings_.bounces; ++i) {
    double distance = 0.0;
    const int next = NextFacet(p, t, facet, distance, hint, i);
    if (next < 0) break;
    p = p + distance * t;
    const Vec3& normal = planes_[next].normal;
    const bool alive = splitLanes_ ? avx2::SplitSamples(scene, p, normal, distance, lanes, radiance)
                                   : SplitSamples<OneLane>(scene, p, normal, distance, lanes, radiance);
    if (!alive) break;
    t = t - 2.0 * Dot(normal, t) * normal;
    facet = next;
  }
  return true;
}

float StoneTracer::FollowOwn(const StoneHit& hit, const Vec3& v, int s, PathHint* hint) const {
  const double n = indices_[s];
  const Vec3& n0 = planes_[hit.facet].normal;
  const double c0 = Dot(v, n0);
  const double r0 = FresnelReflectance(c0, n);
  double radiance = r0 * static_cast<double>(Environment(hit.point, v - 2.0 * c0 * n0, s));
  double weight = 1.0 - r0;
  const Vec3 t0 = RefractInto(v, n0, c0, n);
  LaneVec3<OneLane> t{t0.x, t0.y, t0.z};
  const SplitScene scene = Scene();
  Vec3 p = hit.point;
  int facet = hit.facet;
  for (int i = 0; i <= settings_.bounces && weight >= settings_.energyCutoff; ++i) {
    double distance = 0.0;
    const int next = NextFacet(p, {t.x, t.y, t.z}, facet, distance, hint, i);
    if (next < 0) break;
    p = p + distance * Vec3{t.x, t.y, t.z};
    if (absorbing_) weight *= std::exp(-settings_.absorption[s] * distance);
    radiance += SplitLanes<OneLane>(scene, p, planes_[next].normal, true, n, weight, t, &s);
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
