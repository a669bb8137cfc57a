#pragma once
// The light that reaches the viewer along one viewing ray that enters the
// stone through a facet: what the entry facet reflects, and then, at every
// bounce of the recorded internal path, what refracts out towards the
// lighting. Fresnel reflectance splits the energy at each facet, the
// material's absorption weakens it along each segment, and the walk stops
// once less than 1 % of the energy is left inside.
//
// These run for every image zone of a picture and every view of an
// estimate: they allocate nothing and work on the caller's arrays.

#include <cstdint>

#include "geometry/Vec3.h"
#include "optics/FacetBounds.h"
#include "optics/IOVLighting.h"
#include "optics/InternalPath.h"
#include "optics/IsotropicCrystal.h"
#include "optics/StoneBody.h"

namespace gem {

// The scene's colour-display flag: with it the path is summed over the
// sample wavelengths; without it the material's means give one grey value.
inline constexpr std::uint32_t kColourDisplayFlag = 0x20;

// Below this part of the entering energy a path adds nothing more.
inline constexpr double kPathEnergyCutoff = 0.01;

// The radiance along the viewing ray at one wavelength (0: the material's
// means). p is the entry point on entryFacet, d the unit viewing direction
// into the stone; `facetRecords` has one record per facet of the bounds.
// A disabled entry facet gives 0.
double PathRadiance(bool meanIndex, int mode, std::uint32_t wavelength, const FacetBounds& bounds,
                    const StoneFacetRecord* facetRecords, const Vec3& p, int entryFacet, const Vec3& d,
                    const InternalPath& path, const CIsotropicCrystal& material, IOVLighting& lighting);

// The scene's spectral sampling: per sample wavelength its colour-matching
// weights (x, y, z), and the sums of each weight over the samples.
struct SpectralWeights {
  int mode = 0;
  int count = 0;
  const std::uint32_t* wavelengths = nullptr;
  const double (*weights)[3] = nullptr;
  const double* weightSums = nullptr;
};

// The CIE XYZ colour of the light along the viewing ray: PathRadiance at
// every sample wavelength weighted by its matching values and divided by
// their sums. Without kColourDisplayFlag in `flags`, one PathRadiance at
// the material's means gives all three components.
void EvaluatePath(std::uint32_t flags, int entryFacet, const FacetBounds& bounds, const Vec3& p, const Vec3& d,
                  const InternalPath& path, const CIsotropicCrystal& material, IOVLighting& lighting,
                  const StoneFacetRecord* facetRecords, double result[3], const SpectralWeights& sampling,
                  bool meanIndex);

}  // namespace gem
