#pragma once
// The optics of a facet that every tracer uses: the unpolarised Fresnel
// reflectance (the mean of the s and p reflectances at a surface between
// the material, index n, and the outside, index 1) and the refraction of a
// direction in and out. Each is written once over a lane type (see
// optics/Lanes.h), so that a tracer splitting several samples at once in
// vector lanes gets every lane's bits from the same operations as one
// sample at a time; the plain forms below are the one-lane ones. Inline:
// the tracers call them for every sample at every facet a path meets.

#include "geometry/Vec3.h"
#include "optics/Lanes.h"

namespace gem {

// c is the cosine between the ray and the outward surface normal: positive
// when the ray leaves the material, otherwise it enters. Returns the part of
// the energy reflected, in [0, 1]; 1 under total internal reflection.
template <typename L>
[[gnu::always_inline]] inline typename L::Value FresnelReflectanceIn(typename L::Value c, typename L::Value n) {
  using V = typename L::Value;
  const V zero = L::Broadcast(0.0), one = L::Broadcast(1.0);
  const auto leaving = c > zero;
  const V ci = L::Select(leaving, c, -c);
  // x is the squared sine of the refracted angle (Snell's law). Light
  // inside mostly meets the facets it leaves through from inside: the
  // division for light entering is seldom needed.
  V x = n * n * (one - c * c);
  if (!L::All(leaving)) x = L::Select(leaving, x, (one - ci * ci) / (n * n));
  const auto refracts = !(x >= one);
  if (!L::Any(refracts)) return one;
  const V ct = L::Sqrt(L::Select(refracts, one - x, zero));
  // Written for a ray entering the material; for a ray leaving it the two
  // expressions swap their roles, which leaves the mean unchanged.
  const V rs = (ci - n * ct) / (n * ct + ci);
  const V rp = (n * ci - ct) / (ct + n * ci);
  return L::Select(refracts, (rs * rs + rp * rp) * L::Broadcast(0.5), one);
}

// The unit direction of d refracted into the material through a surface of
// outward normal n (d . n = c < 0) at relative index eta; at grazing
// geometry where no refracted ray exists the tangential part is kept.
template <typename L>
[[gnu::always_inline]] inline LaneVec3<L> RefractIntoIn(const LaneVec3<L>& d, const LaneVec3<L>& n,
                                                        typename L::Value c, typename L::Value eta) {
  using V = typename L::Value;
  const V one = L::Broadcast(1.0);
  LaneVec3<L> t{(d.x - c * n.x) / eta, (d.y - c * n.y) / eta, (d.z - c * n.z) / eta};
  const V squared = Dot(t, t);
  const auto inside = squared < one;
  const V root = L::Sqrt(L::Select(inside, one - squared, L::Broadcast(0.0)));
  t = {L::Select(inside, t.x - root * n.x, t.x), L::Select(inside, t.y - root * n.y, t.y),
       L::Select(inside, t.z - root * n.z, t.z)};
  return t;
}

// The direction of d (inside the material of index eta, d . n = c > 0)
// refracted out through a surface of outward normal n, in `out` where the
// mask holds: nowhere under total internal reflection.
template <typename L>
[[gnu::always_inline]] inline auto RefractOutIn(const LaneVec3<L>& d, const LaneVec3<L>& n, typename L::Value c,
                                                typename L::Value eta, LaneVec3<L>& out) {
  using V = typename L::Value;
  const V one = L::Broadcast(1.0);
  out = {eta * (d.x - c * n.x), eta * (d.y - c * n.y), eta * (d.z - c * n.z)};
  const V squared = Dot(out, out);
  const auto leaves = squared <= one;
  const V root = L::Sqrt(L::Select(leaves, one - squared, L::Broadcast(0.0)));
  out = {out.x + root * n.x, out.y + root * n.y, out.z + root * n.z};
  return leaves;
}

inline double FresnelReflectance(double c, double n) { return FresnelReflectanceIn<Lanes<1>>(c, n); }

inline Vec3 RefractInto(const Vec3& d, const Vec3& n, double c, double eta) {
  const LaneVec3<Lanes<1>> t = RefractIntoIn<Lanes<1>>({d.x, d.y, d.z}, {n.x, n.y, n.z}, c, eta);
  return {t.x, t.y, t.z};
}

}  // namespace gem
