#include "optics/Light.h"

#include <algorithm>
#include <cmath>

#include "geometry/Numeric.h"
#include "optics/SpectralMatching.h"

namespace gem {
namespace {

constexpr double kDefaultRadius = 10000.0;
constexpr double kDefaultDistance = 1000.0;

}  // namespace

Light::Light() : LightSource(kDefaultRadius, kDefaultDistance) {}

double Light::GetLuminance() const { return Intensity() * SpectrumLuminance(Spectrum()); }

void Light::TransformDirections(const FrameMatrix& m) {
  direction_ = m.Apply(direction_);
  Touch();
}

void Light::RestoreDirections() {
  direction_ = initialDirection_;
  Touch();
}

double Light::Radiance(int mode, std::uint32_t wavelength, const Vec3& p, const Vec3& d) const {
  if (!IsOn()) return 0.0;
  const double factor = SpectralFactor(Spectrum(), mode, wavelength);
  double c = Dot(direction_, d);
  if ((Flags() & kHemisphere) == 0) {
    if (c <= 0.0) return 0.0;
    if (exponent_ == 0.0) return Intensity() * factor;
    return SafePow(c, exponent_) * Intensity() * factor;
  }
  // Hemisphere model: light from the whole half-space in front of the
  // light, falling off as cos^4 of half the angle from its direction.
  if (Dot(p, direction_) <= 0.0) return 0.0;
  c = std::clamp(c, -1.0, 1.0);
  const double halfAngleCos = std::cos(std::acos(c) / 2.0);
  const double squared = halfAngleCos * halfAngleCos;
  return squared * squared * factor * Intensity();
}

double Light::GetTransmission(const Vec3& p, const Vec3& d, double sharpness) const {
  if (!IsOn()) return 1.0;
  if ((Flags() & kHemisphere) != 0) return p.z < 0.0 ? 0.0 : 1.0;
  const double c = Dot(direction_, d);
  if (c <= 0.0) return 1.0;
  // The ray's hit on the disc's plane, relative to the disc's centre.
  const double t = (Distance() - Dot(direction_, p)) / c;
  const Vec3 q = p + t * d - Distance() * direction_;
  if ((Flags() & kSoftEdge) == 0) return LengthSquared(q) < RadiusSquared() ? 0.0 : 1.0;
  const double rimAngle = std::atan2(Radius(), Distance());
  const double hitAngle = std::atan2(Length(q), Distance());
  return 1.0 / (std::exp((rimAngle - hitAngle) * kDegreesPerRadian * sharpness) + 1.0);
}

void Light::GetXYZ(double& x, double& y, double& z) const {
  const Vec3 white = SpectrumWhite(Spectrum().table[kSamples20], kSamples20);
  x = Intensity() * white.x;
  y = Intensity() * white.y;
  z = Intensity() * white.z;
}

void Light::SetDirection(double azimuth, double elevation) {
  azimuth_ = azimuth;
  elevation_ = elevation;
  initialDirection_ = DirectionFromAngles(azimuth, elevation);
  direction_ = initialDirection_;
  Touch();
}

}  // namespace gem
