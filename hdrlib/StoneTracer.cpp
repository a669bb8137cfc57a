#include "hdrlib/StoneTracer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "hdrlib/TracerKernelsAvx2.h"
#include "optics/Fresnel.h"
#include "optics/IsotropicCrystal.h"
#include "platform/Dcheck.h"

namespace gem::hdr {
namespace {

using kernels::kInfinity;
using kernels::kParallel;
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
  search_.Build(mesh_, settings_.treeFromFacets, settings_.searchLanes);
  splitLanes_ = avx2::Avx2KernelsRun() && settings_.splitLanes;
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
  if (!search_.Enter(o, v, hit, hint)) {
    Background(v, radiance);
    return false;
  }
  const int samples = SampleCount();
  const Vec3& n0 = search_.FacetNormal(hit.facet);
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
    const int next = search_.NextFacet(p, t, facet, distance, hint, i);
    if (next < 0) break;
    p = p + distance * t;
    const Vec3& normal = search_.FacetNormal(next);
    const bool alive = splitLanes_ ? avx2::SplitSamples(scene, p, normal, distance, lanes, radiance)
                                   : SplitSamples<OneLane>(scene, p, normal, distance, lanes, radiance);
    if (!alive) break;
    t = t - 2.0 * Dot(normal, t) * normal;
    facet = next;
  }
  return true;
}

float StoneTracer::FollowOwn(const StoneHit& hit, const Vec3& v, int s, PathHint* hint) const {
  GEM_DCHECK(s >= 0 && s < SampleCount());
  const double n = indices_[s];
  const Vec3& n0 = search_.FacetNormal(hit.facet);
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
    const int next = search_.NextFacet(p, {t.x, t.y, t.z}, facet, distance, hint, i);
    if (next < 0) break;
    p = p + distance * Vec3{t.x, t.y, t.z};
    if (absorbing_) weight *= std::exp(-settings_.absorption[s] * distance);
    radiance += SplitLanes<OneLane>(scene, p, search_.FacetNormal(next), true, n, weight, t, &s);
    facet = next;
  }
  return static_cast<float>(radiance);
}

bool StoneTracer::TraceOwn(const Vec3& o, const Vec3& v, const std::uint8_t* traced, float* radiance,
                           PathHint* hint) const {
  StoneHit hit;
  if (!search_.Enter(o, v, hit, hint)) {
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
