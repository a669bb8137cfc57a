#pragma once
// Light: one light disc. The disc of radius `radius` lies in the plane
// perpendicular to its direction at `distance` from the stone's centre,
// centred on distance x direction. Its radiance along a ray depends only on
// the angle between the ray and the light's direction (an angular fall-off
// with an exponent, or the hemisphere model); whether the ray meets the disc
// is the transmission's business, which the lighting environment combines
// with the radiance.

#include <cstdint>

#include "optics/LightSource.h"

namespace gem {

class Light final : public LightSource {
public:
  // Flag bits besides kOn.
  static constexpr std::uint32_t kSoftEdge = 2;    // logistic rim in place of a hard one
  static constexpr std::uint32_t kOccluding = 4;   // hides what lies behind the disc
  static constexpr std::uint32_t kHemisphere = 8;  // lights the half-space in front of it

  // Radius 10000 at distance 1000, towards +z, off.
  Light();

  // Intensity x the luminance of its spectrum (equal energy gives 1).
  double GetLuminance() const override;
  void TransformDirections(const FrameMatrix& m) override;
  void RestoreDirections() override;

  double Radiance(int mode, std::uint32_t wavelength, const Vec3& p, const Vec3& d) const override;
  // The radiance along the ray from p in direction d before the spectrum.
  RayRadiance OnRay(const Vec3& p, const Vec3& d) const;
  // Whether every radiance of the light is a finite number (a finite
  // intensity and spectrum, and no negative exponent of a cosine that may
  // be 0): 0 x its radiance is then 0.
  bool HasFiniteRadiance() const;
  // How much of what lies behind the disc still shows along the ray from p
  // in direction d: 1 when the ray misses the disc, 0 inside a hard disc, a
  // logistic step in the angle from the rim (degrees x sharpness) for a
  // soft one, 0.5 on the rim.
  double GetTransmission(const Vec3& p, const Vec3& d, double sharpness) const;

  // A soft rim of one sharpness: beyond `clearBeyondSquared` (the squared
  // distance of a hit on the disc's plane from its centre) the logistic
  // step is exactly 1 in doubles, so it need not be worked out.
  struct SoftRim {
    double sharpness = 0.0;
    double clearBeyondSquared = 0.0;
  };
  SoftRim SoftRimOf(double sharpness) const;
  // GetTransmission with that rim's sharpness.
  double GetTransmission(const Vec3& p, const Vec3& d, const SoftRim& rim) const;
  // The light's colour; equal energy of intensity 1 gives (1, 1, 1).
  void GetXYZ(double& x, double& y, double& z) const;

  // Stores the angles (degrees) and points the initial and the current
  // direction there.
  void SetDirection(double azimuth, double elevation);
  void SetExponent(double exponent) {
    exponent_ = exponent;
    Touch();
  }
  void SetFollowsObserver(bool follows) { followsObserver_ = follows; }
  void SetIsObserver(bool isObserver) { isObserver_ = isObserver; }

  double Exponent() const { return exponent_; }
  double Azimuth() const { return azimuth_; }
  double Elevation() const { return elevation_; }
  const Vec3& InitialDirection() const { return initialDirection_; }
  const Vec3& Direction() const { return direction_; }
  // The light moves with the observer distance and with turns of the
  // observer (the lighting environment's SetObserverDistance and Transform).
  bool FollowsObserver() const { return followsObserver_; }
  // The light is the observer's own disc.
  bool IsObserver() const { return isObserver_; }

private:
  double exponent_ = 1.0;
  double azimuth_ = 0.0;
  double elevation_ = 0.0;
  Vec3 initialDirection_{0.0, 0.0, 1.0};
  Vec3 direction_{0.0, 0.0, 1.0};
  bool followsObserver_ = false;
  bool isObserver_ = false;
};

}  // namespace gem
