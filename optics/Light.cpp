#include "optics/Light.h"

#include <algorithm>
#include <cmath>
#include <limits>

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
  return OnRay(p, d).At(FactorAt(mode, wavelength));
}

RayRadiance Light::OnRay(const Vec3& p, const Vec3& d) const {
  RayRadiance r{};
  if (!IsOn()) return r;
  double c = Dot(direction_, d);
  if ((Flags() & kHemisphere) == 0) {
    if (c <= 0.0) return r;
    r.lit = true;
    r.value = exponent_ == 0.0 ? Intensity() : SafePow(c, exponent_) * Intensity();
    r.then = 1.0;
    return r;
  }
  // Hemisphere model: light from the whole half-space in front of the
  // light, falling off as cos^4 of half the angle from its direction.
  if (Dot(p, direction_) <= 0.0) return r;
  c = std::clamp(c, -1.0, 1.0);
  const double halfAngleCos = std::cos(std::acos(c) / 2.0);
  const double squared = halfAngleCos * halfAngleCos;
  r.lit = true;
  r.value = squared * squared;
  r.then = Intensity();
  return r;
}

bool Light::HasFiniteRadiance() const {
  const bool boundedShape = (Flags() & kHemisphere) != 0 || exponent_ >= 0.0;
  return boundedShape && std::isfinite(Intensity()) && IsFiniteSpectrum(Spectrum());
}

double Light::GetTransmission(const Vec3& p, const Vec3& d, double sharpness) const {
  return GetTransmission(p, d, SoftRim{sharpness, std::numeric_limits<double>::infinity()});
}

// 1 / (e^x + 1) is exactly 1 in doubles once e^x is below half the spacing
// of doubles at 1 (2^-53, x below -36.7); rims are taken as clear from an
// x of -40 on, with the hit's distance rounded up by far more than the
// rounding of the tangent and the arc tangent.
Light::SoftRim Light::SoftRimOf(double sharpness) const {
  constexpr double kClearLogit = 40.0;
  constexpr double kHalfPi = 1.5707963267948966;
  constexpr double kRoundingMargin = 1e-9;
  SoftRim rim{sharpness, std::numeric_limits<double>::infinity()};
  if (!(sharpness > 0.0) || !(Distance() > 0.0)) return rim;
  const double clearAngle = RimAngle() + kClearLogit / (kDegreesPerRadian * sharpness);
  if (!(clearAngle < kHalfPi)) return rim;
  const double clear = Distance() * std::tan(clearAngle);
  rim.clearBeyondSquared = clear * clear * (1.0 + kRoundingMargin);
  return rim;
}

double Light::GetTransmission(const Vec3& p, const Vec3& d, const SoftRim& rim) const {
  if (!IsOn()) return 1.0;
  if ((Flags() & kHemisphere) != 0) return p.z < 0.0 ? 0.0 : 1.0;
  const double c = Dot(direction_, d);
  if (c <= 0.0) return 1.0;
  // The ray's hit on the disc's plane, relative to the disc's centre.
  const double t = (Distance() - Dot(direction_, p)) / c;
  const Vec3 q = p + t * d - Distance() * direction_;
  const double squared = LengthSquared(q);
  if ((Flags() & kSoftEdge) == 0) return squared < RadiusSquared() ? 0.0 : 1.0;
  if (squared > rim.clearBeyondSquared) return 1.0;
  const double hitAngle = std::atan2(std::sqrt(squared), Distance());
  return 1.0 / (std::exp((RimAngle() - hitAngle) * kDegreesPerRadian * rim.sharpness) + 1.0);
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
