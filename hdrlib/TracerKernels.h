#pragma once
// The tracer's inner kernels, each written once over a lane type (see
// optics/Lanes.h): the split of the samples where light enters the stone
// and at every facet it meets inside (Fresnel, refraction out, the
// environment met), where light leaving meets the map, and the nearest
// plane ahead of a path inside a convex stone. StoneTracer runs them at
// one lane (Lanes<1>, on every processor) or, where the processor has
// AVX2, at four (TracerKernelsAvx2.h); both give every sample the same
// bits.

#include <cstdint>
#include <limits>

#include "geometry/Vec3.h"
#include "hdrlib/EnvironmentMap.h"
#include "optics/Fresnel.h"
#include "optics/Lanes.h"
#include "platform/Dcheck.h"

namespace gem::hdr {

// Samples a tracer follows at once at most (the 77-sample mode).
constexpr int kMaxSamples = 77;
// The widest lane type the kernels run at: the samples and the planes are
// padded to a whole number of its lanes.
constexpr int kWidestLanes = 4;

// The samples that carry light along a path, one lane each; the lanes
// beyond them carry nothing (weight 0).
struct LaneSamples {
  static constexpr int kMost = (kMaxSamples + kWidestLanes - 1) / kWidestLanes * kWidestLanes;
  alignas(32) double dx[kMost], dy[kMost], dz[kMost], weight[kMost], index[kMost];
  int sample[kMost];
  int count = 0;  // a whole number of the widest lanes

  void Add(int s, double w, const Vec3& d, double n) {
    // Compared in place: bound to a reference, kMost would be emitted by the
    // AVX2 kernels' object too (tools/check_isa_symbols.py).
    GEM_DCHECK(count < kMost);
    sample[count] = s, weight[count] = w, index[count] = n;
    dx[count] = d.x, dy[count] = d.y, dz[count] = d.z;
    ++count;
  }
  void FillTheLastLanes() {
    while (count % kWidestLanes != 0) Add(-1, 0.0, Vec3{0.0, 0.0, 1.0}, 1.0);
  }
};

// What the splits read besides the samples: the tracer's environment, its
// settings, and the samples' indices and absorption.
struct SplitScene {
  const EnvironmentMap* environment = nullptr;
  double environmentRadius = 0.0;  // 0: infinitely far
  double parallax = -1.0;          // see EnvironmentMap::SeenAt
  double energyCutoff = 0.0;
  const double* indices = nullptr;  // one per sample
  int sampleCount = 0;
  const double* absorption = nullptr;  // per mm, one per sample; none: nothing absorbs
};

// The planes of the facets, one array per component, padded to a whole
// number of the widest lanes with planes of zero normal.
struct PlaneArrays {
  const double *nx, *ny, *nz, *offset;
  int count;
  // Each plane's facet, where the arrays hold some of the planes (none:
  // all of them, in facet order).
  const double* facet = nullptr;
};

// The edge planes of every facet of a convex stone, one array per
// component, each facet's padded to a whole number of the widest lanes
// with planes that every point lies inside of; and per edge, the facet
// across it.
struct FacetEdges {
  PlaneArrays planes;  // the facet planes, in facet order
  const double *nx, *ny, *nz, *offset;
  const int* first;   // per facet, where its edges begin
  const int* count;   // per facet, its edges with the padding
  const int* across;  // per edge, the facet across it (-1: none found)
};

namespace kernels {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
// A ray direction this close to parallel with a plane never meets it.
constexpr double kParallel = 1e-15;
// A hinted facet is taken only for points this far inside all its edges
// (mm): no other plane can then be nearer, whatever the rounding.
constexpr double kHintMargin = 1e-9;
// Points this far outside a facet's edges still lie on it (rounding along
// a path).
constexpr double kEdgeTolerance = 1e-7;
// The most facets a walk from a hinted facet (WalkToExit) goes over.
constexpr int kWalkSteps = 16;

template <typename L>
LaneVec3<L> Broadcast(const Vec3& v) {
  return {L::Broadcast(v.x), L::Broadcast(v.y), L::Broadcast(v.z)};
}

}  // namespace kernels

// Where light leaving at p in direction d meets the environment's sphere,
// as seen from its centre (not made unit: the map is looked up by the
// direction alone); d itself when the environment is infinitely far or p
// lies outside the sphere.
template <typename L>
[[gnu::always_inline]] inline LaneVec3<L> MapDirectionIn(double radius, const Vec3& p, const LaneVec3<L>& d) {
  const double c = LengthSquared(p) - radius * radius;
  if (!(radius > 0.0) || c >= 0.0) return d;
  const LaneVec3<L> o = kernels::Broadcast<L>(p);
  const typename L::Value b = o.x * d.x + o.y * d.y + o.z * d.z;
  const typename L::Value along = -b + L::Sqrt(b * b - L::Broadcast(c));
  return {o.x + along * d.x, o.y + along * d.y, o.z + along * d.z};
}

// The split of the lanes' light inside at a facet of outward normal
// `normal` met at p: in the lanes where `active` holds, the part that
// refracts out brings the environment's light in its direction (returned;
// 0 in the other lanes, under total internal reflection and where no
// refracted direction exists); the rest reflects on, its weight w
// lowered by the part that left and its direction d mirrored. sample: each
// lane's sample.
template <typename L>
[[gnu::always_inline]] inline typename L::Value SplitLanes(const SplitScene& scene, const Vec3& p,
                                                           const Vec3& facetNormal, typename L::Mask active,
                                                           typename L::Value n, typename L::Value& w,
                                                           LaneVec3<L>& d, const int* sample) {
  using V = typename L::Value;
  const V one = L::Broadcast(1.0);
  const LaneVec3<L> normal = kernels::Broadcast<L>(facetNormal);
  const V c = Dot(normal, d);
  const V r = FresnelReflectanceIn<L>(c, n);
  const auto splits = active && r < one;
  LaneVec3<L> out;
  const auto leaves = splits && RefractOutIn<L>(d, normal, c, n, out);
  const V part = (one - r) * w;
  alignas(32) double light[L::kWidth] = {};
  if (L::Any(leaves)) {
    const auto places = EnvironmentMap::OnFaceIn<L>(MapDirectionIn<L>(scene.environmentRadius, p, out));
    for (int k = 0; k < L::kWidth; ++k) {
      if (!L::Lane(leaves, k)) continue;
      const EnvironmentMap::FacePoint place{places.face[k], L::Lane(places.u, k), L::Lane(places.v, k)};
      const Vec3 direction{L::Lane(out.x, k), L::Lane(out.y, k), L::Lane(out.z, k)};
      const float seen = scene.environment->SeenAt(p, direction, place, scene.parallax, sample[k]);
      light[k] = L::Lane(part, k) * static_cast<double>(seen);
    }
  }
  w = L::Select(splits, w * r, w);
  const V twice = L::Broadcast(2.0) * c;
  d = {L::Select(active, d.x - twice * normal.x, d.x), L::Select(active, d.y - twice * normal.y, d.y),
       L::Select(active, d.z - twice * normal.z, d.z)};
  return L::Load(light);
}

// The entry of every sample through the facet of outward normal `normal`
// (c0 = v . normal < 0): each sample's radiance, the light the facet
// reflects, is weakened to its Fresnel part, and the samples that carry
// light inside (those traced, above the cut-off) are set out refracted.
template <typename L>
void EnterSamples(const SplitScene& scene, const Vec3& v, const Vec3& normal, double c0,
                  const std::uint8_t* traced, float* radiance, LaneSamples& samples) {
  using V = typename L::Value;
  const int count = scene.sampleCount;
  const V c = L::Broadcast(c0);
  const LaneVec3<L> d = kernels::Broadcast<L>(v), facet = kernels::Broadcast<L>(normal);
  samples.count = 0;
  for (int first = 0; first < count; first += L::kWidth) {
    alignas(32) double indices[L::kWidth];
    for (int k = 0; k < L::kWidth; ++k) indices[k] = first + k < count ? scene.indices[first + k] : 1.0;
    const V n = L::Load(indices);
    const V r = FresnelReflectanceIn<L>(c, n);
    const LaneVec3<L> t = RefractIntoIn<L>(d, facet, c, n);
    for (int k = 0; k < L::kWidth && first + k < count; ++k) {
      const int s = first + k;
      radiance[s] *= static_cast<float>(L::Lane(r, k));
      // A sample left out carries nothing inside.
      const double weight = !traced || traced[s] ? 1.0 - L::Lane(r, k) : 0.0;
      if (weight >= scene.energyCutoff)
        samples.Add(s, weight, {L::Lane(t.x, k), L::Lane(t.y, k), L::Lane(t.z, k)}, indices[k]);
    }
  }
  samples.FillTheLastLanes();
}

// The split of every sample still carrying light at a facet reached after
// `distance` (absorbed along it): the light leaving is added to the
// samples' radiance. True while one of them still carries light.
template <typename L>
bool SplitSamples(const SplitScene& scene, const Vec3& p, const Vec3& normal, double distance,
                  LaneSamples& samples, float* radiance) {
  using V = typename L::Value;
  const V cutoff = L::Broadcast(scene.energyCutoff);
  bool alive = false;
  for (int first = 0; first < samples.count; first += L::kWidth) {
    V w = L::Load(samples.weight + first);
    const auto active = w >= cutoff;
    if (!L::Any(active)) continue;
    if (scene.absorption) {
      for (int k = 0; k < L::kWidth; ++k) {
        if (!L::Lane(active, k)) continue;
        // The lanes filled in carry nothing, below any cut-off: an active
        // lane is a sample's.
        GEM_DCHECK(samples.sample[first + k] >= 0 && samples.sample[first + k] < scene.sampleCount);
        samples.weight[first + k] *= std::exp(-scene.absorption[samples.sample[first + k]] * distance);
      }
      w = L::Load(samples.weight + first);
    }
    LaneVec3<L> d{L::Load(samples.dx + first), L::Load(samples.dy + first), L::Load(samples.dz + first)};
    const V light =
        SplitLanes<L>(scene, p, normal, active, L::Load(samples.index + first), w, d, samples.sample + first);
    for (int k = 0; k < L::kWidth; ++k) {
      if (L::Lane(light, k) == 0.0) continue;
      GEM_DCHECK(samples.sample[first + k] >= 0 && samples.sample[first + k] < scene.sampleCount);
      radiance[samples.sample[first + k]] += static_cast<float>(L::Lane(light, k));
    }
    L::Store(samples.weight + first, w);
    L::Store(samples.dx + first, d.x), L::Store(samples.dy + first, d.y), L::Store(samples.dz + first, d.z);
    alive = alive || L::Any(active && w >= cutoff);
  }
  return alive;
}

// The first edge of the facet that q (on its plane) lies clearly outside
// of, -1 when none; nearEdge: q lies near one of them, not well inside.
template <typename L>
[[gnu::always_inline]] inline int EdgeCrossed(const FacetEdges& edges, int facet, const LaneVec3<L>& q,
                                              bool& nearEdge) {
  using V = typename L::Value;
  const V margin = L::Broadcast(-kernels::kHintMargin), tolerance = L::Broadcast(kernels::kEdgeTolerance);
  nearEdge = false;
  const int first = edges.first[facet], end = first + edges.count[facet];
  for (int e = first; e < end; e += L::kWidth) {
    const LaneVec3<L> normal{L::Load(edges.nx + e), L::Load(edges.ny + e), L::Load(edges.nz + e)};
    const V height = Dot(normal, q) + L::Load(edges.offset + e);
    if (L::All(height < margin)) continue;
    const auto outside = height > tolerance;
    nearEdge = true;
    for (int k = 0; k < L::kWidth; ++k)
      if (L::Lane(outside, k)) return e + k;
  }
  return -1;
}

// From a guess of the facet the path from p (on plane `from`) along t
// leaves a convex stone through, to the facet across an edge that the
// point met on the guess's plane lies clearly outside of: each step meets
// a plane nearer along the path (that point lies outside the facet across,
// p inside the stone). The facet reached where that point lies well inside
// its edges, whose plane no other is nearer than, and the distance to it;
// -1 when the walk comes to no such facet within kWalkSteps (or comes near
// an edge, where rounding decides).
template <typename L>
int WalkToExit(const FacetEdges& edges, int guess, const Vec3& p, const Vec3& t, int from, double& distance) {
  const PlaneArrays& planes = edges.planes;
  int facet = guess;
  for (int step = 0; step < kernels::kWalkSteps && facet >= 0 && facet != from; ++step) {
    const double dn = planes.nx[facet] * t.x + planes.ny[facet] * t.y + planes.nz[facet] * t.z;
    if (!(dn > kernels::kParallel)) return -1;
    const double s =
        -(planes.nx[facet] * p.x + planes.ny[facet] * p.y + planes.nz[facet] * p.z + planes.offset[facet]) / dn;
    if (!(s > 0.0)) return -1;
    bool nearEdge = false;
    const int crossed = EdgeCrossed<L>(
        edges, facet, kernels::Broadcast<L>(Vec3{p.x + s * t.x, p.y + s * t.y, p.z + s * t.z}), nearEdge);
    if (crossed < 0) {
      if (nearEdge) return -1;
      distance = s;
      return facet;
    }
    facet = edges.across[crossed];
  }
  return -1;
}

// Inside a convex stone the path from p (on plane `from`) along t leaves
// through the nearest plane ahead. Every lane keeps the nearest among its
// planes, the first of equal ones; the lanes' nearest is then the plane
// found, the first of equal ones again: the facet a walk over every plane
// in turn finds. A point rounded just outside a plane leaves at once.
template <typename L>
int NearestPlaneAhead(const PlaneArrays& planes, const Vec3& p, const Vec3& t, int from, double& distance) {
  using V = typename L::Value;
  const V infinity = L::Broadcast(kernels::kInfinity), zero = L::Broadcast(0.0), one = L::Broadcast(1.0);
  const V parallel = L::Broadcast(kernels::kParallel), excluded = L::Broadcast(from);
  const LaneVec3<L> o = kernels::Broadcast<L>(p), d = kernels::Broadcast<L>(t);
  const V width = L::Broadcast(L::kWidth);
  V index = L::Indices();
  V best = infinity, bestIndex = L::Broadcast(-1.0);
  for (int first = 0; first < planes.count; first += L::kWidth) {
    if (planes.facet) index = L::Load(planes.facet + first);
    const LaneVec3<L> normal{L::Load(planes.nx + first), L::Load(planes.ny + first), L::Load(planes.nz + first)};
    const V dn = Dot(normal, d);
    const V height = Dot(normal, o) + L::Load(planes.offset + first);
    const auto towards = dn > parallel && index != excluded;
    // Planes behind divide by 1, so that no lane divides by zero.
    const V rise = -height;
    const V s = L::Select(towards, L::Select(rise < zero, zero, rise) / L::Select(towards, dn, one), infinity);
    const auto nearer = s < best;
    best = L::Select(nearer, s, best);
    bestIndex = L::Select(nearer, index, bestIndex);
    index = index + width;
  }
  int next = -1;
  distance = kernels::kInfinity;
  for (int k = 0; k < L::kWidth; ++k) {
    const double b = L::Lane(best, k);
    const int i = static_cast<int>(L::Lane(bestIndex, k));
    if (b < distance || (b == distance && b < kernels::kInfinity && i < next)) distance = b, next = i;
  }
  return next;
}

}  // namespace gem::hdr
