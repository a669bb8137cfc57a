#pragma once
// LightSource: what a light disc and the flare share. On/off and behaviour
// flags, a spectrum (a kind code and its five tables), an intensity, and
// discs of one radius at one distance from the stone's centre. Neither
// sheds ambient light, neither moves when the stone turns (the lighting
// environment turns the ones bound to the observer), and each keeps its own
// modified flag.

#include <cstdint>

#include "optics/LightSpectra.h"
#include "optics/Lighting.h"

namespace gem {

// What a source sheds along one ray, before its spectrum: the radiance at a
// wavelength is value x the spectral factor there x then (in that order), or
// 0 along a ray that the source does not light (RayRadiance{}). Trivial, so
// that arrays of it cost nothing to make.
struct RayRadiance {
  bool lit;
  double value;
  double then;  // 1 where nothing follows the factor: x 1 changes no bit

  double At(double spectralFactor) const { return lit ? value * spectralFactor * then : 0.0; }
};

class LightSource : public virtual Lighting {
public:
  static constexpr std::uint32_t kOn = 1;  // flag bit 0; the others are the source's own

  double GetAmbient() const override { return 0.0; }
  double GetRadiance(int mode, std::uint32_t wavelength, const Vec3& p, const Vec3& d) override {
    return Radiance(mode, wavelength, p, d);
  }
  // The radiance query itself: a source needs no preparation, so it can be
  // asked through a const reference (the lighting environment does).
  virtual double Radiance(int mode, std::uint32_t wavelength, const Vec3& p, const Vec3& d) const = 0;
  void Transform(const FrameMatrix&) override { Touch(); }
  bool IsModified() const override { return modified_; }
  void SetModified(bool modified) override { modified_ = modified; }

  void SetSpectrum(int kind, const SpectrumTables& tables);
  void SetFlags(std::uint32_t flags) {
    flags_ = flags;
    Touch();
  }
  void SetIntensity(double intensity) {
    intensity_ = intensity;
    Touch();
  }
  void SetDistance(double distance);
  // Keeps radius squared beside the radius.
  void SetRadius(double radius);
  // The spectral factor of the source's spectrum (LightSpectra.h).
  double FactorAt(int mode, std::uint32_t wavelength) const { return SpectralFactor(spectra_, mode, wavelength); }

  bool IsOn() const { return (flags_ & kOn) != 0; }
  int Kind() const { return kind_; }
  std::uint32_t Flags() const { return flags_; }
  double Intensity() const { return intensity_; }
  double Radius() const { return radius_; }
  double RadiusSquared() const { return radiusSquared_; }
  double Distance() const { return distance_; }
  // The angle of the discs' rim seen from the stone's centre, atan2(radius,
  // distance), kept beside the two.
  double RimAngle() const { return rimAngle_; }
  const SpectrumTables& Spectrum() const { return spectra_; }

protected:
  LightSource(double radius, double distance);
  void Touch() { modified_ = true; }
  // After a change of the radius or the distance.
  virtual void DiscsResized() {}

private:
  bool modified_ = true;
  int kind_ = kEqualEnergy;
  std::uint32_t flags_ = 0;
  double intensity_ = 1.0;
  double radius_;
  double radiusSquared_;
  double distance_;
  double rimAngle_;
  SpectrumTables spectra_;
};

}  // namespace gem
