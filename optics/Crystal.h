#pragma once
// CCrystal: the optical material as the tracers see it. They ask it for the
// refractive index and the absorption at a wavelength, for the split of a
// ray at a facet and for the loss of energy along a path inside the stone.
//
// Wavelengths are nanometres; 0 (kMeanWavelength) asks for the material's
// mean values. Sampling modes of the absorption lookups: 1 the three colour
// bands, 2, 3 and 4 the 20-, 39- and 77-point grids (optics/SpectralSampling.h);
// any other mode is answered as mode 2.

#include <cstdint>
#include <memory>
#include <span>

#include "geometry/Vec3.h"
#include "optics/Ray.h"

namespace gem {

class CCrystal {
public:
  virtual int GetKind() const = 0;
  virtual std::unique_ptr<CCrystal> Clone() const = 0;
  // True for a colourless material (no absorption samples).
  virtual bool IsAbsorptionEmpty() const = 0;
  // g/cm3.
  virtual double GetDensity() const = 0;

  // The split into three rays of a birefringent material; a material that
  // has none marks all three output rays dead and returns kRayDead.
  virtual int InteractThreeWay(const CRay& ray, CRay& outer, CRay& inner, CRay& extra, const Vec3& normal,
                               std::int32_t option1, std::int32_t option2) const = 0;
  // The unpolarised Fresnel split of a ray at a surface with the outward unit
  // normal: `outer` is the ray on the outside of the surface, `inner` the one
  // inside the material (one of them reflected, the other refracted, by the
  // side the ray comes from); `extra` is always dead. An output may be the
  // input ray itself.
  virtual void Interact(const CRay& ray, CRay& outer, CRay& inner, CRay& extra, const Vec3& normal,
                        bool meanIndex) const = 0;
  // Moves p along the direction d so that its distances to the reference
  // points are scaled by the refractive index (divided by it when p lies
  // behind the first point along d): where a point inside the stone appears
  // from outside. False, p unchanged, for no points or no real solution.
  virtual bool ShiftPoint(std::span<const Vec3> points, const Vec3& d, Vec3& p, std::uint32_t wavelength,
                          bool meanIndex) const = 0;
  // The loss of energy along a path of this length inside the material.
  virtual void Attenuate(CRay& ray, double length, int mode) const = 0;

  virtual ~CCrystal() = default;

  virtual double GetAbsorption(std::uint32_t wavelength, int mode) const = 0;
  // The mean index when meanIndex is set or the wavelength is 0.
  virtual double GetRefractiveIndex(std::uint32_t wavelength, bool meanIndex) const = 0;
  // The index at the sodium line as the tables give it.
  virtual double GetIndexAt589() const { return GetRefractiveIndex(589, false); }
  // The red index minus the blue one: negative for a normally dispersive
  // material.
  virtual double GetDispersion() const { return GetRefractiveIndex(687, false) - GetRefractiveIndex(431, false); }

  // Wavelength 0 rescales (absorption) or shifts (index) the whole spectrum
  // to the given mean; any other wavelength, clamped into 360 to 780 nm,
  // sets or adds that one sample.
  virtual void SetAbsorption(int wavelength, double value) = 0;
  virtual void SetRefraction(int wavelength, double value) = 0;

protected:
  CCrystal() = default;
  CCrystal(const CCrystal&) = default;
  CCrystal& operator=(const CCrystal&) = default;
};

}  // namespace gem
