#include "optics/Light.h"

#include <algorithm>
#include <cmath>

#include "geometry/Numeric.h"
#include "optics/SpectralMatching.h"

namespace gem {

double SpectrumLuminance(const SpectrumTables& spectrum) {
  return SpectrumWhite(spectrum.table[kSamples20], kSamples20).y;
}

Light::Light() : spectra_(EqualEnergySpectrum()) {}

double Light::GetLuminance() const { return intensity_ * SpectrumLuminance(spectra_); }

void Light::Transform(const FrameMatrix&) { Touch(); }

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
  const double factor = SpectralFactor(spectra_, mode, wavelength);
  double c = Dot(direction_, d);
  if ((flags_ & kHemisphere) == 0) {
    if (c <= 0.0) return 0.0;
    if (exponent_ == 0.0) return intensity_ * factor;
    return SafePow(c, exponent_) * intensity_ * factor;
  }
  // Hemisphere model: light from the whole half-space in front of the
  // light, falling off as cos^4 of half the angle from its direction.
  if (Dot(p, direction_) <= 0.0) return 0.0;
  c = std::clamp(c, -1.0, 1.0);
  const double halfAngleCos = std::cos(std::acos(c) / 2.0);
  const double squared = halfAngleCos * halfAngleCos;
  return squared * squared * factor * intensity_;
}

double Light::GetTransmission(const Vec3& p, const Vec3& d, double sharpness) const {
  if (!IsOn()) return 1.0;
  if ((flags_ & kHemisphere) != 0) return p.z < 0.0 ? 0.0 : 1.0;
  const double c = Dot(direction_, d);
  if (c <= 0.0) return 1.0;
  // The ray's hit on the disc's plane, relative to the disc's centre.
  const double t = (distance_ - Dot(direction_, p)) / c;
  const Vec3 q = p + t * d - distance_ * direction_;
  if ((flags_ & kSoftEdge) == 0) return LengthSquared(q) < radiusSquared_ ? 0.0 : 1.0;
  const double rimAngle = std::atan2(radius_, distance_);
  const double hitAngle = std::atan2(Length(q), distance_);
  return 1.0 / (std::exp((rimAngle - hitAngle) * kDegreesPerRadian * sharpness) + 1.0);
}

void Light::GetXYZ(double& x, double& y, double& z) const {
  const Vec3 white = SpectrumWhite(spectra_.table[kSamples20], kSamples20);
  x = intensity_ * white.x;
  y = intensity_ * white.y;
  z = intensity_ * white.z;
}

void Light::SetDirection(double azimuth, double elevation) {
  azimuth_ = azimuth;
  elevation_ = elevation;
  initialDirection_ = DirectionFromAngles(azimuth, elevation);
  direction_ = initialDirection_;
  Touch();
}

void Light::SetSpectrum(int kind, const SpectrumTables& tables) {
  kind_ = kind;
  spectra_ = tables;
  Touch();
}

void Light::SetRadius(double radius) {
  radius_ = radius;
  radiusSquared_ = radius * radius;
  Touch();
}

}  // namespace gem
