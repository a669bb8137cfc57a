#pragma once
// Flare: a cloud of equal small discs scattered over the sky, the sparkle
// of many small lamps. The discs' directions come from a quasi-random
// sequence spread evenly over the sphere, turned so that the sequence's pole
// lies on the flare's axis; directions within about 5.7 degrees of the great
// circle perpendicular to the axis are skipped. The same axis and count
// always give the same discs.

#include <cstdint>
#include <vector>

#include "optics/LightSource.h"

namespace gem {

class Flare final : public LightSource {
public:
  // Flag bits besides kOn. The flare's light is weighted by how much of
  // the ray its discs cover; in a lighting environment this bit also makes
  // the observer's edge soft.
  static constexpr std::uint32_t kCoverageWeighted = 2;
  static constexpr std::uint32_t kOccluding = 4;

  // Radius 875 at distance 10000, axis straight down, no discs, off.
  Flare();

  // (radius / distance) x count x intensity x the spectrum's luminance.
  double GetLuminance() const override;
  // The first disc that the ray meets decides: intensity x factor x the
  // cosine between the ray and the disc's direction; 0 when none is met.
  double Radiance(int mode, std::uint32_t wavelength, const Vec3& p, const Vec3& d) const override;
  // The radiance along the ray from p in direction d before the spectrum.
  RayRadiance OnRay(const Vec3& p, const Vec3& d) const;
  void TransformDirections(const FrameMatrix& m) override;
  void RestoreDirections() override;

  // 0 when the direction d lies within the angular radius of a disc, else 1
  // (and 1 when the flare is off).
  double GetTransmission(const Vec3& d) const;
  // GetTransmission(d) and OnRay(p, d) in one pass over the discs.
  void Along(const Vec3& p, const Vec3& d, double* transmission, RayRadiance* radiance) const;

  // Stores the axis angles (degrees) and places `count` discs anew.
  void SetDirection(double azimuth, double elevation);
  // Only a count above the discs placed so far places them all anew; a
  // smaller one uses the first n of them.
  void SetCount(int n);

  int Count() const { return count_; }
  double Azimuth() const { return azimuth_; }
  double Elevation() const { return elevation_; }
  // The disc directions placed, as the transforms left them; the first
  // Count() of them are in use.
  const std::vector<Vec3>& Directions() const { return directions_; }

private:
  void DiscsResized() override;
  void PlaceDiscs();
  // The least cosine between d and the direction of a disc that the ray
  // from p along d can meet (0 where no bound is known).
  double LeastHitCosine(const Vec3& p, const Vec3& d) const;
  void NoteDiscLengths();
  // The discs in use: count_, but never more than were placed.
  std::size_t DiscsInUse() const;

  int count_ = 0;
  double azimuth_ = 0.0;
  double elevation_ = -90.0;
  std::vector<Vec3> initialDirections_;
  std::vector<Vec3> directions_;
  bool unitDiscs_ = true;  // every disc direction of unit length (within rounding)
  // The cosine of a disc's angular radius, kept from the last change of
  // radius or distance. A radius beyond the distance has no arcsine: the
  // comparisons with it all fail and the flare blocks nothing.
  double coverCosine_;
};

}  // namespace gem
