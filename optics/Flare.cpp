#include "optics/Flare.h"

#include <algorithm>
#include <cmath>

#include "geometry/Quat.h"
#include "optics/HaltonSequence.h"
#include "optics/SpectralMatching.h"

namespace gem {
namespace {

// Directions closer than this (as |z| about the sequence's pole) to the
// great circle perpendicular to the flare's axis get no disc.
constexpr double kMinimumPoleHeight = 0.1;
constexpr double kDefaultRadius = 875.0;
constexpr double kDefaultDistance = 10000.0;

}  // namespace

Flare::Flare() : LightSource(kDefaultRadius, kDefaultDistance) { DiscsResized(); }

void Flare::DiscsResized() { coverCosine_ = Distance() == 0.0 ? 0.0 : std::cos(std::asin(Radius() / Distance())); }

double Flare::GetLuminance() const {
  const double coverage = Distance() == 0.0 ? 1.0 : Radius() / Distance();
  return coverage * count_ * Intensity() * SpectrumLuminance(Spectrum());
}

void Flare::TransformDirections(const FrameMatrix& m) {
  for (Vec3& d : directions_) d = m.Apply(d);
  NoteDiscLengths();
  Touch();
}

void Flare::RestoreDirections() {
  directions_ = initialDirections_;
  NoteDiscLengths();
  Touch();
}

std::size_t Flare::DiscsInUse() const {
  return count_ <= 0 ? 0 : std::min(static_cast<std::size_t>(count_), directions_.size());
}

// A disc at distance D of radius R seen from p along the unit d: the hit
// point X lies in the disc's plane within R of its centre, so the part of
// X - p across the disc's direction is at most R + |p| while X - p is at
// least D - |p| long; the sine of the angle between d and the disc's
// direction is at most (R + |p|) / (D - |p|). A disc whose cosine with d is
// below the cosine of that angle (less a margin for rounding and for
// directions a little off unit length) cannot be met: the radiance passes
// over it with one dot product, and the discs met are the same.
double Flare::LeastHitCosine(const Vec3& p, const Vec3& d) const {
  constexpr double kUnitTolerance = 1e-9;
  constexpr double kCosineMargin = 1e-5;
  if (!unitDiscs_ || std::fabs(LengthSquared(d) - 1.0) > kUnitTolerance) return 0.0;
  const double r = Length(p);
  if (!(Distance() - r > 0.0)) return 0.0;
  const double sine = (Radius() + r) / (Distance() - r);
  if (!(sine < 1.0)) return 0.0;
  return std::sqrt(1.0 - sine * sine) - kCosineMargin;
}

void Flare::NoteDiscLengths() {
  constexpr double kUnitTolerance = 1e-9;
  unitDiscs_ = std::all_of(directions_.begin(), directions_.end(),
                           [](const Vec3& d) { return std::fabs(LengthSquared(d) - 1.0) <= kUnitTolerance; });
}

double Flare::Radiance(int mode, std::uint32_t wavelength, const Vec3& p, const Vec3& d) const {
  return OnRay(p, d).At(FactorAt(mode, wavelength));
}

RayRadiance Flare::OnRay(const Vec3& p, const Vec3& d) const {
  RayRadiance r{};
  if (!IsOn()) return r;
  const std::size_t discs = DiscsInUse();
  const double least = LeastHitCosine(p, d);
  for (std::size_t i = 0; i < discs; ++i) {
    const Vec3& di = directions_[i];
    const double c = Dot(di, d);
    if (c <= 0.0 || c < least) continue;
    const double t = (Distance() - Dot(di, p)) / c;
    const Vec3 q = p + t * d - Distance() * di;
    if (LengthSquared(q) <= RadiusSquared()) {
      r.lit = true;
      r.value = Intensity();
      r.then = c;
      return r;
    }
  }
  return r;
}

double Flare::GetTransmission(const Vec3& d) const {
  if (!IsOn()) return 1.0;
  const std::size_t discs = DiscsInUse();
  for (std::size_t i = 0; i < discs; ++i) {
    if (Dot(directions_[i], d) > coverCosine_) return 0.0;
  }
  return 1.0;
}

// A disc that covers d has a cosine above coverCosine_ (never below 0), and
// one that the ray meets a cosine of at least LeastHitCosine: a disc below
// both can be passed over with one dot product.
void Flare::Along(const Vec3& p, const Vec3& d, double* transmission, RayRadiance* radiance) const {
  *transmission = 1.0;
  *radiance = RayRadiance{};
  if (!IsOn()) return;
  const std::size_t discs = DiscsInUse();
  const double least = LeastHitCosine(p, d);
  const double below = std::isnan(coverCosine_) ? least : std::min(least, coverCosine_);
  bool covered = false, met = false;
  for (std::size_t i = 0; i < discs && !(covered && met); ++i) {
    const Vec3& di = directions_[i];
    const double c = Dot(di, d);
    if (c <= 0.0 || c < below) continue;
    if (!covered && c > coverCosine_) {
      *transmission = 0.0;
      covered = true;
    }
    if (met || c < least) continue;
    const double t = (Distance() - Dot(di, p)) / c;
    const Vec3 q = p + t * d - Distance() * di;
    if (LengthSquared(q) <= RadiusSquared()) {
      *radiance = {true, Intensity(), c};
      met = true;
    }
  }
}

void Flare::SetDirection(double azimuth, double elevation) {
  azimuth_ = azimuth;
  elevation_ = elevation;
  PlaceDiscs();
  Touch();
}

void Flare::PlaceDiscs() {
  const Quat turn = Quat::FromTwoVectors({0.0, 0.0, 1.0}, DirectionFromAngles(azimuth_, elevation_));
  Vec3 rows[3];
  turn.GetRotationRows(&rows[0], &rows[1], &rows[2]);
  const std::size_t discs = count_ <= 0 ? 0 : static_cast<std::size_t>(count_);
  if (directions_.size() < discs) {
    directions_.resize(discs);
    initialDirections_.resize(discs);
  }
  HaltonSphereSampler sampler;
  for (std::size_t i = 0; i < discs; ++i) {
    Vec3 p = sampler.NextDirection();
    while (std::fabs(p.z) < kMinimumPoleHeight) p = sampler.NextDirection();
    initialDirections_[i] = directions_[i] = Vec3{Dot(rows[0], p), Dot(rows[1], p), Dot(rows[2], p)};
  }
  NoteDiscLengths();
}

void Flare::SetCount(int n) {
  const int old = count_;
  count_ = n;
  if (n > old) {
    SetDirection(azimuth_, elevation_);
  }
}

}  // namespace gem
