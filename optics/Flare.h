#pragma once
// Flare: a cloud of equal small discs scattered over the sky, the sparkle
// of many small lamps. The discs' directions come from a quasi-random
// sequence spread evenly over the sphere, turned so that the sequence's pole
// lies on the flare's axis; directions within about 5.7 degrees of the great
// circle perpendicular to the axis are skipped. The same axis and count
// always give the same discs.

#include <cstdint>
#include <vector>

#include "optics/LightSpectra.h"
#include "optics/Lighting.h"

namespace gem {

class Flare : public Lighting {
public:
  // Flag bits.
  static constexpr std::uint32_t kOn = 1;
  // The flare's light is weighted by how much of the ray its discs cover;
  // in a lighting environment it also makes the observer's edge soft.
  static constexpr std::uint32_t kCoverageWeighted = 2;
  static constexpr std::uint32_t kOccluding = 4;

  Flare();

  // (radius / distance) x count x intensity x the spectrum's luminance.
  double GetLuminance() const override;
  double GetAmbient() const override { return 0.0; }
  // The first disc that the ray meets decides: intensity x factor x the
  // cosine between the ray and the disc's direction; 0 when none is met.
  double GetRadiance(int mode, std::uint32_t wavelength, const Vec3& p, const Vec3& d) override {
    return Radiance(mode, wavelength, p, d);
  }
  void Transform(const FrameMatrix& m) override;
  void TransformDirections(const FrameMatrix& m) override;
  void RestoreDirections() override;
  bool IsModified() const override { return modified_; }
  void SetModified(bool modified) override { modified_ = modified; }

  double Radiance(int mode, std::uint32_t wavelength, const Vec3& p, const Vec3& d) const;
  // 0 when the direction d lies within the angular radius of a disc, else 1
  // (and 1 when the flare is off).
  double GetTransmission(const Vec3& d) const;

  // Stores the axis angles (degrees) and places `count` discs anew.
  void SetDirection(double azimuth, double elevation);
  // Only a count above the discs placed so far places them all anew; a
  // smaller one uses the first n of them.
  void SetCount(int n);
  void SetSpectrum(int kind, const SpectrumTables& tables);

  void SetFlags(std::uint32_t flags) { flags_ = flags; Touch(); }
  void SetIntensity(double intensity) { intensity_ = intensity; Touch(); }
  void SetDistance(double distance) { distance_ = distance; Touch(); }
  // Keeps radius squared beside the radius.
  void SetRadius(double radius);

  bool IsOn() const { return (flags_ & kOn) != 0; }
  int Kind() const { return kind_; }
  std::uint32_t Flags() const { return flags_; }
  int Count() const { return count_; }
  double Intensity() const { return intensity_; }
  double Azimuth() const { return azimuth_; }
  double Elevation() const { return elevation_; }
  double Radius() const { return radius_; }
  double RadiusSquared() const { return radiusSquared_; }
  double Distance() const { return distance_; }
  const SpectrumTables& Spectrum() const { return spectra_; }
  // The disc directions in use (Count() of them), current and as placed.
  const std::vector<Vec3>& Directions() const { return directions_; }
  const std::vector<Vec3>& InitialDirections() const { return initialDirections_; }

private:
  void Touch() { modified_ = true; }
  void PlaceDiscs();
  // The discs in use: count_, but never more than were placed.
  std::size_t DiscsInUse() const;

  bool modified_ = true;
  int kind_ = kEqualEnergy;
  std::uint32_t flags_ = 0;
  int count_ = 0;
  double intensity_ = 1.0;
  double azimuth_ = 0.0;
  double elevation_ = -90.0;
  std::vector<Vec3> initialDirections_;
  std::vector<Vec3> directions_;
  double radius_ = 875.0;
  double radiusSquared_ = 765625.0;
  double distance_ = 10000.0;
  SpectrumTables spectra_;
};

}  // namespace gem
