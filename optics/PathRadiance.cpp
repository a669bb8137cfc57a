#include "optics/PathRadiance.h"

#include <algorithm>
#include <cmath>

#include "optics/Fresnel.h"
#include "optics/SpectralSampling.h"

namespace gem {
namespace {

// The most samples of any spectral mode; longer lists go in parts.
constexpr int kMostSamples = kSpectralSampleCounts[kSamples77];

// What light leaving the stone through one facet brings to the viewer,
// given the lighting's radiance along the way out.
class ExitLight {
public:
  ExitLight(IOVLighting& lighting, double ambientFraction, const StoneFacetRecord* records)
      : lighting_(lighting),
        ambient_(lighting.GetAmbient()),
        ambientFraction_(ambientFraction),
        records_(records) {}

  // Whether light leaving through facet f comes from the lighting (only
  // then is the lighting asked).
  bool Lit(int f) const { return records_[f].enabled != 0; }

  // Energy e leaves through facet f where the lighting's radiance is
  // `radiance`: that radiance (with the ambient term) when the facet is
  // enabled, and the facet's own light when it has some.
  double Through(int f, double e, double radiance) {
    const StoneFacetRecord& record = records_[f];
    const double kept = e * (1.0 - ambientFraction_);
    double light = 0.0;
    if (record.enabled) light += (radiance + ambient_) * kept + ambient_ * ambientFraction_;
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
  double ambient_;
  double ambientFraction_;
  const StoneFacetRecord* records_;
  double luminance_ = 0.0;
  bool luminanceKnown_ = false;
};

// The samples of one path: per wavelength its refractive index and
// absorption, the energy still inside and the radiance gathered. All share
// the entry point and the recorded path; the directions inside depend on
// the index only.
class PathSamples {
public:
  PathSamples(int mode, int count, const std::uint32_t* wavelengths, bool meanIndex,
              const CIsotropicCrystal& material, double ambientFraction, IOVLighting& lighting, ExitLight& exit)
      : mode_(mode),
        count_(count),
        wavelengths_(wavelengths),
        ambientFraction_(ambientFraction),
        lighting_(lighting),
        exit_(exit) {
    sameIndex_ = true;
    for (int j = 0; j < count_; ++j) {
      n_[j] = material.GetRefractiveIndex(wavelengths_[j], meanIndex);
      k_[j] = material.GetAbsorption(wavelengths_[j], mode_);
      sameIndex_ = sameIndex_ && n_[j] == n_[0];
    }
  }

  // The external reflection at the entry facet (outward normal n0, c0 =
  // d . n0), whose direction every sample shares: one lighting query.
  void Enter(int facet, const Vec3& p, const Vec3& d, const Vec3& n0, double c0, double* radiance) {
    double light[kMostSamples];
    lighting_.GetRadiances(mode_, count_, wavelengths_, p, d - 2.0 * c0 * n0, light);
    for (int j = 0; j < count_; ++j) {
      const double r0 = FresnelReflectance(c0, n_[j]);
      inside_[j] = 1.0 - r0;
      radiance[j] = exit_.Through(facet, r0, light[j]);
    }
  }

  // The refracted ray follows the recorded path; at each facet part of it
  // leaves towards the lighting and the rest reflects on. Samples of one
  // index walk together.
  void Walk(const FacetBounds& bounds, const InternalPath& path, const Vec3& p, const Vec3& d, const Vec3& n0,
            double c0, double* radiance) {
    if (sameIndex_) {
      WalkTogether(bounds, path, p, RefractInto(d, n0, c0, n_[0]), radiance);
      return;
    }
    for (int j = 0; j < count_; ++j) WalkAlone(j, bounds, path, p, RefractInto(d, n0, c0, n_[j]), radiance[j]);
  }

private:
  void WalkAlone(int j, const FacetBounds& bounds, const InternalPath& path, Vec3 point, Vec3 dt,
                 double& radiance) {
    double inside = inside_[j];
    for (int i = 0;; ++i) {
      inside *= 1.0 - ambientFraction_;
      if (inside < kPathEnergyCutoff || !path.Reaches(i)) break;
      point = point + path.lengths[i] * path.directions[i];
      const int f = path.facets[i];
      const Vec3& normal = bounds.FacetPlane(static_cast<std::uint32_t>(f)).normal;
      const double ci = Dot(normal, dt);
      if (k_[j] != 0.0) inside *= std::exp(-k_[j] * path.lengths[i]);
      const double ri = FresnelReflectance(ci, n_[j]);
      if (ri < 1.0) {
        Vec3 out;
        if (RefractOut(dt, normal, ci, n_[j], &out)) {
          const double light = exit_.Lit(f) ? lighting_.GetRadiance(mode_, wavelengths_[j], point, out) : 0.0;
          radiance += exit_.Through(f, (1.0 - ri) * inside, light);
        }
        inside *= ri;
      }
      dt = dt - 2.0 * ci * normal;
    }
  }

  // One direction and one Fresnel term per facet for every sample; each
  // keeps its own energy, and ends when its energy does.
  void WalkTogether(const FacetBounds& bounds, const InternalPath& path, Vec3 point, Vec3 dt, double* radiance) {
    const double n = n_[0];
    int which[kMostSamples];
    int active = 0;
    for (int j = 0; j < count_; ++j) which[active++] = j;
    for (int i = 0;; ++i) {
      const bool reaches = path.Reaches(i);
      int kept = 0;
      for (int s = 0; s < active; ++s) {
        const int j = which[s];
        inside_[j] *= 1.0 - ambientFraction_;
        if (!(inside_[j] < kPathEnergyCutoff) && reaches) which[kept++] = j;
      }
      active = kept;
      if (active == 0) break;
      point = point + path.lengths[i] * path.directions[i];
      const int f = path.facets[i];
      const Vec3& normal = bounds.FacetPlane(static_cast<std::uint32_t>(f)).normal;
      const double ci = Dot(normal, dt);
      for (int s = 0; s < active; ++s) {
        const int j = which[s];
        if (k_[j] != 0.0) inside_[j] *= std::exp(-k_[j] * path.lengths[i]);
      }
      const double ri = FresnelReflectance(ci, n);
      if (ri < 1.0) {
        Vec3 out;
        if (RefractOut(dt, normal, ci, n, &out)) LeaveTogether(which, active, f, point, out, ri, radiance);
        for (int s = 0; s < active; ++s) inside_[which[s]] *= ri;
      }
      dt = dt - 2.0 * ci * normal;
    }
  }

  // The active samples leave through facet f along out with 1 - ri of
  // their energy; the lighting is asked once for all of them.
  void LeaveTogether(const int* which, int active, int f, const Vec3& point, const Vec3& out, double ri,
                     double* radiance) {
    double light[kMostSamples];
    if (exit_.Lit(f)) {
      std::uint32_t wavelengths[kMostSamples];
      for (int s = 0; s < active; ++s) wavelengths[s] = wavelengths_[which[s]];
      lighting_.GetRadiances(mode_, active, wavelengths, point, out, light);
    } else {
      std::fill(light, light + active, 0.0);
    }
    for (int s = 0; s < active; ++s) {
      const int j = which[s];
      radiance[j] += exit_.Through(f, (1.0 - ri) * inside_[j], light[s]);
    }
  }

  // The direction out of the material of dt (c = normal . dt) at index n;
  // false when none exists.
  static bool RefractOut(const Vec3& dt, const Vec3& normal, double c, double n, Vec3* out) {
    *out = n * (dt - c * normal);
    const double squared = LengthSquared(*out);
    if (!(squared <= 1.0)) return false;
    *out = *out + std::sqrt(1.0 - squared) * normal;
    return true;
  }

  int mode_;
  int count_;
  const std::uint32_t* wavelengths_;
  double ambientFraction_;
  IOVLighting& lighting_;
  ExitLight& exit_;
  bool sameIndex_ = true;
  double n_[kMostSamples];
  double k_[kMostSamples];
  double inside_[kMostSamples];
};

// PathRadiance at up to kMostSamples wavelengths of one mode, in one walk
// along the path, into radiance[0..count-1].
void PathRadiances(bool meanIndex, int mode, int count, const std::uint32_t* wavelengths,
                   const FacetBounds& bounds, const StoneFacetRecord* facetRecords, const Vec3& p, int entryFacet,
                   const Vec3& d, const InternalPath& path, const CIsotropicCrystal& material,
                   IOVLighting& lighting, double* radiance) {
  for (int j = 0; j < count; ++j) radiance[j] = 0.0;
  if (!facetRecords[entryFacet].enabled) return;
  const double a = material.AmbientFraction();
  ExitLight exit(lighting, a, facetRecords);
  PathSamples samples(mode, count, wavelengths, meanIndex, material, a, lighting, exit);
  const Vec3& n0 = bounds.FacetPlane(static_cast<std::uint32_t>(entryFacet)).normal;
  const double c0 = Dot(d, n0);
  samples.Enter(entryFacet, p, d, n0, c0, radiance);
  samples.Walk(bounds, path, p, d, n0, c0, radiance);
}

}  // namespace

double PathRadiance(bool meanIndex, int mode, std::uint32_t wavelength, const FacetBounds& bounds,
                    const StoneFacetRecord* facetRecords, const Vec3& p, int entryFacet, const Vec3& d,
                    const InternalPath& path, const CIsotropicCrystal& material, IOVLighting& lighting) {
  double radiance = 0.0;
  PathRadiances(meanIndex, mode, 1, &wavelength, bounds, facetRecords, p, entryFacet, d, path, material, lighting,
                &radiance);
  return radiance;
}

void EvaluatePath(std::uint32_t flags, int entryFacet, const FacetBounds& bounds, const Vec3& p, const Vec3& d,
                  const InternalPath& path, const CIsotropicCrystal& material, IOVLighting& lighting,
                  const StoneFacetRecord* facetRecords, double result[3], const SpectralWeights& sampling,
                  bool meanIndex) {
  if (!(flags & kColourDisplayFlag)) {
    // A grey picture: one value at the material's means.
    const double v = PathRadiance(meanIndex, sampling.mode, kMeanWavelength, bounds, facetRecords, p, entryFacet,
                                  d, path, material, lighting);
    result[0] = result[1] = result[2] = v;
    return;
  }
  result[0] = result[1] = result[2] = 0.0;
  for (int first = 0; first < sampling.count; first += kMostSamples) {
    const int count = std::min(kMostSamples, sampling.count - first);
    double v[kMostSamples];
    PathRadiances(meanIndex, sampling.mode, count, sampling.wavelengths + first, bounds, facetRecords, p,
                  entryFacet, d, path, material, lighting, v);
    for (int j = 0; j < count; ++j)
      for (int c = 0; c < 3; ++c) result[c] += v[j] * sampling.weights[first + j][c];
  }
  for (int c = 0; c < 3; ++c) result[c] /= sampling.weightSums[c];
}

}  // namespace gem
