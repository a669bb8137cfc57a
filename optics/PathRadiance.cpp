#include "optics/PathRadiance.h"

#include <cmath>

#include "optics/Fresnel.h"
#include "optics/SpectralSampling.h"

namespace gem {
namespace {

// What light leaving the stone through one facet brings to the viewer.
class ExitLight {
public:
  ExitLight(IOVLighting& lighting, int mode, std::uint32_t wavelength, double ambientFraction,
            const StoneFacetRecord* records)
      : lighting_(lighting),
        mode_(mode),
        wavelength_(wavelength),
        ambient_(lighting.GetAmbient()),
        ambientFraction_(ambientFraction),
        records_(records) {}

  // Energy e leaves through facet f at the point in direction dir: the
  // lighting's radiance there (with the ambient term) when the facet is
  // enabled, and the facet's own light when it has some.
  double Through(int f, double e, const Vec3& point, const Vec3& dir) {
    const StoneFacetRecord& record = records_[f];
    const double kept = e * (1.0 - ambientFraction_);
    double light = 0.0;
    if (record.enabled)
      light += (lighting_.GetRadiance(mode_, wavelength_, point, dir) + ambient_) * kept + ambient_ * ambientFraction_;
    if (record.value > kFacetValueThreshold) light += Luminance() * kept * record.value;
    return light;
  }

private:
  // Asked only when some facet sheds light of its own.
  double Luminance() {
    if (!luminanceKnown_) {
      luminance_ = lighting_.GetLuminance();
      luminanceKnown_ = true;
    }
    return luminance_;
  }

  IOVLighting& lighting_;
  int mode_;
  std::uint32_t wavelength_;
  double ambient_;
  double ambientFraction_;
  const StoneFacetRecord* records_;
  double luminance_ = 0.0;
  bool luminanceKnown_ = false;
};

// The unit direction of d refracted into the material through a surface
// with outward normal n (d . n = c < 0) at relative index eta. At grazing
// geometry where no refracted ray exists, the tangential part is kept.
Vec3 RefractInto(const Vec3& d, const Vec3& n, double c, double eta) {
  Vec3 t = (d - c * n) / eta;
  const double squared = LengthSquared(t);
  if (squared < 1.0) t = t - std::sqrt(1.0 - squared) * n;
  return t;
}

}  // namespace

double PathRadiance(bool meanIndex, int mode, std::uint32_t wavelength, const FacetBounds& bounds,
                    const StoneFacetRecord* facetRecords, const Vec3& p, int entryFacet, const Vec3& d,
                    const InternalPath& path, const CIsotropicCrystal& material, IOVLighting& lighting) {
  if (!facetRecords[entryFacet].enabled) return 0.0;
  const double n = material.GetRefractiveIndex(wavelength, meanIndex);
  const double k = material.GetAbsorption(wavelength, mode);
  const double a = material.AmbientFraction();
  ExitLight exit(lighting, mode, wavelength, a, facetRecords);

  // External reflection at the entry facet.
  const Vec3& n0 = bounds.FacetPlane(static_cast<std::uint32_t>(entryFacet)).normal;
  const double c0 = Dot(d, n0);
  const double r0 = FresnelReflectance(c0, n);
  double inside = 1.0 - r0;
  double radiance = exit.Through(entryFacet, r0, p, d - 2.0 * c0 * n0);

  // The refracted ray follows the recorded path; at each facet part of it
  // leaves towards the lighting and the rest reflects on.
  Vec3 dt = RefractInto(d, n0, c0, n);
  Vec3 point = p;
  for (int i = 0;; ++i) {
    inside *= 1.0 - a;
    if (inside < kPathEnergyCutoff || !path.Reaches(i)) break;
    point = point + path.lengths[i] * path.directions[i];
    const int f = path.facets[i];
    const Vec3& normal = bounds.FacetPlane(static_cast<std::uint32_t>(f)).normal;
    const double ci = Dot(normal, dt);
    if (k != 0.0) inside *= std::exp(-k * path.lengths[i]);
    const double ri = FresnelReflectance(ci, n);
    if (ri < 1.0) {
      Vec3 out = n * (dt - ci * normal);
      const double squared = LengthSquared(out);
      if (squared <= 1.0) {
        out = out + std::sqrt(1.0 - squared) * normal;
        radiance += exit.Through(f, (1.0 - ri) * inside, point, out);
      }
      inside *= ri;
    }
    dt = dt - 2.0 * ci * normal;
  }
  return radiance;
}

void EvaluatePath(std::uint32_t flags, int entryFacet, const FacetBounds& bounds, const Vec3& p, const Vec3& d,
                  const InternalPath& path, const CIsotropicCrystal& material, IOVLighting& lighting,
                  const StoneFacetRecord* facetRecords, double result[3], const SpectralWeights& sampling,
                  bool meanIndex) {
  if (!(flags & kColourDisplayFlag)) {
    // A grey picture: one value at the material's means.
    const double v = PathRadiance(meanIndex, sampling.mode, kMeanWavelength, bounds, facetRecords, p, entryFacet, d,
                                  path, material, lighting);
    result[0] = result[1] = result[2] = v;
    return;
  }
  result[0] = result[1] = result[2] = 0.0;
  for (int j = 0; j < sampling.count; ++j) {
    const double v = PathRadiance(meanIndex, sampling.mode, sampling.wavelengths[j], bounds, facetRecords, p,
                                  entryFacet, d, path, material, lighting);
    for (int c = 0; c < 3; ++c) result[c] += v * sampling.weights[j][c];
  }
  for (int c = 0; c < 3; ++c) result[c] /= sampling.weightSums[c];
}

}  // namespace gem
