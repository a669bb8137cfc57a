/*
 * Wherever energy is set here, negatives become 0 first, so that the amplitude, its square root,
 * stays real.
 */
#include "optics/Ray.h"

#include <cmath>

namespace gem {

CRay::CRay(double e, const Vec3& d) {
  SetDirection(d);
  energy = e < 0.0 ? 0.0 : e;
  amplitude = std::sqrt(energy);
}

CRay::CRay(std::uint32_t w, double e, const Vec3& d, std::uint32_t k) : CRay(e, d) {
  wavelength = w;
  kind = k;
}

CRay CRay::Inert() {
  CRay ray(0.0, Vec3{1.0, 0.0, 0.0});
  ray.state = kRayDead;
  return ray;
}

void CRay::SetDirection(const Vec3& d) {
  direction = d;
  direction.SetLength(1.0);
}

// Leaves state alone: a ray brought to 0 here still counts as alive until Kill.
void CRay::SetEnergy(double e) {
  energy = e > 0.0 ? e : 0.0;
  amplitude = std::sqrt(energy);
}

void CRay::Kill() {
  SetEnergy(0.0);
  state = kRayDead;
}

}  // namespace gem
