#pragma once
// CRay: one ray as the tracers hand it to the material: a unit direction,
// whether it still carries light, what kind of ray it is, its wavelength
// and its energy with the square root of it (the amplitude).

#include <cstdint>

#include "geometry/Vec3.h"

namespace gem {

enum RayState : std::uint32_t {
  kRayAlive = 0,
  kRayDead = 5,  // no energy left, or no such ray
};

constexpr std::uint32_t kDefaultRayKind = 3;
constexpr std::uint32_t kDefaultRayWavelength = 560;

class CRay {
public:
  Vec3 direction{1.0, 0.0, 0.0};        // unit, unless it was set to the zero vector
  Vec3 auxiliaryVector{0.0, 0.0, 0.0};  // carried and copied with the ray, read by no optics
  std::uint32_t state = kRayAlive;
  std::uint32_t kind = kDefaultRayKind;
  // Nanometres; 0 asks the material for its mean values. The picture passes
  // also keep a colour-band index here.
  std::uint32_t wavelength = kDefaultRayWavelength;
  double energy = 0.0;     // never negative
  double amplitude = 0.0;  // sqrt(energy) while the ray is alive

  // A negative energy is taken as 0.
  CRay(double energy, const Vec3& direction);
  CRay(std::uint32_t wavelength, double energy, const Vec3& direction, std::uint32_t kind);

  // The placeholder ray of the tracers' bookkeeping: direction (1, 0, 0),
  // dead, no energy.
  static CRay Inert();

  // Copies and normalises; a vector of squared length exactly 0 stays as it is.
  void SetDirection(const Vec3& d);

  bool IsAlive() const { return state == kRayAlive; }
  // energy = e (0 when not positive or not a number), amplitude = its root.
  void SetEnergy(double e);
  // No energy and dead.
  void Kill();
};

}  // namespace gem
