#pragma once
// CIsotropicCrystal: the one material kind of the program, an isotropic
// medium such as diamond. It keeps the source spectra of its refractive
// index and its absorption as given, and their resampling onto the grids the
// lookups read; every change to a source spectrum rebuilds its derived
// arrays at once, so the two never disagree. A new material is natural
// diamond.

#include <array>
#include <memory>
#include <string>

#include "optics/Crystal.h"
#include "optics/Spectrum.h"

namespace gem {

inline constexpr double kNaturalDiamondDensity = 3.522;
inline constexpr const char* kNaturalDiamondName = "Natural diamond";
// Setters clamp wavelengths into this range.
inline constexpr int kShortestSettableWavelength = 360;
inline constexpr int kLongestSettableWavelength = 780;

class CIsotropicCrystal final : public CCrystal {
public:
  static constexpr int kKind = 0;

  // Natural diamond: its name and density and the spectra of its table.
  CIsotropicCrystal();
  // Copies the sources, name, density and ambient fraction and rebuilds the
  // derived arrays from them.
  CIsotropicCrystal(const CIsotropicCrystal& other);
  CIsotropicCrystal& operator=(const CIsotropicCrystal& other) = default;

  int GetKind() const override { return kKind; }
  std::unique_ptr<CCrystal> Clone() const override;
  bool IsAbsorptionEmpty() const override { return absorption_.Empty(); }
  double GetDensity() const override { return density_; }

  int InteractThreeWay(const CRay& ray, CRay& outer, CRay& inner, CRay& extra, const Vec3& normal,
                       std::int32_t option1, std::int32_t option2) const override;
  void Interact(const CRay& ray, CRay& outer, CRay& inner, CRay& extra, const Vec3& normal,
                bool meanIndex) const override;
  bool ShiftPoint(std::span<const Vec3> points, const Vec3& d, Vec3& p, std::uint32_t wavelength,
                  bool meanIndex) const override;
  void Attenuate(CRay& ray, double length, int mode) const override;

  double GetAbsorption(std::uint32_t wavelength, int mode) const override;
  double GetRefractiveIndex(std::uint32_t wavelength, bool meanIndex) const override;
  void SetAbsorption(int wavelength, double value) override;
  void SetRefraction(int wavelength, double value) override;

  const std::string& GetName() const { return name_; }
  // A null name is ignored.
  void SetName(const char* name);
  // Only positive densities are taken.
  void SetDensity(double density);

  // Rebuild the derived arrays and means from the source spectra.
  void UpdateAbsorption();
  void UpdateRefraction();

  // Replace the index spectrum by the table's and remove all absorption.
  void SetNaturalDiamondSpectra();
  void SetIdealReflectorSpectra();

  // The part of the energy at each surface event that single-ray estimators
  // replace by ambient light; 0 for every material the program makes.
  double AmbientFraction() const { return ambientFraction_; }
  double MeanAbsorption() const { return meanAbsorption_; }
  double MeanRefractiveIndex() const { return meanRefractiveIndex_; }
  // The sources, sorted by wavelength since their last update. Changing
  // them goes through the setters, which keep the derived arrays in step.
  const Spectrum& Refraction() const { return refraction_; }
  const Spectrum& Absorption() const { return absorption_; }
  // Replace a whole source spectrum (a material read from its text).
  void SetRefractionSpectrum(Spectrum s);
  void SetAbsorptionSpectrum(Spectrum s);

private:
  void SetSpectraFromTable(std::span<const SpectrumSample> table);
  static int ClampSettable(int wavelength);

  double ambientFraction_ = 0.0;
  std::string name_ = kNaturalDiamondName;
  double density_ = kNaturalDiamondDensity;
  double meanAbsorption_ = 0.0;
  double meanRefractiveIndex_ = 0.0;
  Spectrum refraction_;
  Spectrum absorption_;
  std::array<float, 77> refraction77_{};
  std::array<float, 3> absorptionRgb_{};
  std::array<float, 20> absorption20_{};
  std::array<float, 39> absorption39_{};
  std::array<float, 77> absorption77_{};
};

// True when the material's index is within the relative tolerance of the
// natural-diamond (or ideal-reflector) table at every row of the table;
// false for no material.
bool IsDiamondRefraction(const CCrystal* material, double tolerance);
bool IsIdealReflector(const CCrystal* material, double tolerance);

}  // namespace gem
