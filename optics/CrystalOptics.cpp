// The ray operations of the isotropic material: the Fresnel split at a
// surface, the loss along a path, and the apparent position of a point seen
// through the surface.

#include <cmath>

#include "optics/Fresnel.h"
#include "optics/IsotropicCrystal.h"
#include "optics/SpectralSampling.h"

namespace gem {
namespace {

// Output rays take the input's wavelength only when it is the mean (0) or
// a real wavelength of light; a colour-band index stored in its place by a
// picture pass (or anything else) leaves theirs alone.
bool IsCopiedWavelength(std::uint32_t w) {
  return w == kMeanWavelength || (w >= static_cast<std::uint32_t>(kShortestSettableWavelength) &&
                                  w <= static_cast<std::uint32_t>(kLongestSettableWavelength));
}

}  // namespace

int CIsotropicCrystal::InteractThreeWay(const CRay&, CRay& outer, CRay& inner, CRay& extra, const Vec3&,
                                        std::int32_t, std::int32_t) const {
  // An isotropic material has no birefringence to split three ways.
  outer.state = kRayDead;
  inner.state = kRayDead;
  extra.state = kRayDead;
  return kRayDead;
}

void CIsotropicCrystal::Interact(const CRay& ray, CRay& outer, CRay& inner, CRay& extra, const Vec3& normal,
                                 bool meanIndex) const {
  // Everything is read from the input first: an output may be the input.
  Vec3 d = ray.direction;
  d.SetLength(1.0);
  const double energy = ray.energy;
  const std::uint32_t wavelength = ray.wavelength;
  const double c = Dot(d, normal);
  const double n = GetRefractiveIndex(wavelength, meanIndex);
  const double transmittance = 1.0 - FresnelReflectance(c, n);
  const bool leaving = c > 0.0;
  const Vec3 tangential = d - c * normal;

  CRay& transmitted = leaving ? outer : inner;
  CRay& reflected = leaving ? inner : outer;

  // Snell's law: the tangential part scales by the ratio of the indices,
  // the normal part makes the direction whole again; q <= 0 means no
  // refracted ray (total internal reflection, or an index below 1).
  const double q = leaving ? 1.0 - n * n * (1.0 - c * c) : n * n - 1.0 + c * c;
  transmitted.state = kRayAlive;
  if (q > 0.0) {
    transmitted.SetDirection(leaving ? n * tangential + std::sqrt(q) * normal
                                     : tangential - std::sqrt(q) * normal);
    transmitted.SetEnergy(energy * transmittance);
  } else {
    transmitted.Kill();
  }

  // The mirror image of d in the surface: -d turned by pi about the normal.
  reflected.SetDirection(d - 2.0 * c * normal);
  reflected.SetEnergy(energy * (1.0 - transmittance));
  reflected.state = kRayAlive;

  if (IsCopiedWavelength(wavelength)) {
    outer.wavelength = wavelength;
    inner.wavelength = wavelength;
  }
  extra.Kill();
}

void CIsotropicCrystal::Attenuate(CRay& ray, double length, int mode) const {
  if (IsAbsorptionEmpty()) return;
  const double k = GetAbsorption(ray.wavelength, mode);
  const double energy = ray.energy * std::exp(-k * length);
  ray.energy = energy > 0.0 ? energy : 0.0;  // a non-number gives 0 too
  if (ray.IsAlive()) ray.amplitude = std::sqrt(ray.energy);
}

bool CIsotropicCrystal::ShiftPoint(std::span<const Vec3> points, const Vec3& d, Vec3& p, std::uint32_t wavelength,
                                   bool meanIndex) const {
  if (points.empty()) return false;
  const double n = GetRefractiveIndex(wavelength, meanIndex);
  // Seen from in front of the first point the distances grow by n, from
  // behind it they shrink by n: |v + t d| = n |v| or |v| / n.
  const bool behind = Dot(d, p - points.front()) < 0.0;
  const double k = behind ? 1.0 / (n * n) - 1.0 : n * n - 1.0;
  double sum = 0.0;
  for (const Vec3& q : points) {
    const Vec3 v = p - q;
    const double dv = Dot(d, v);
    const double discriminant = dv * dv + k * LengthSquared(v);
    if (discriminant < 0.0) return false;
    const double root = behind ? -std::sqrt(discriminant) : std::sqrt(discriminant);
    sum += root - dv;
  }
  const double t = sum / static_cast<double>(points.size());
  // An index of 0 (or a non-number) has no apparent position.
  if (!std::isfinite(t)) return false;
  p = p + t * d;
  return true;
}

}  // namespace gem
