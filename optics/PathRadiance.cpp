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
      : lighting_(lighting), ambient_(lighting.GetAmbient()), ambientFraction_(ambientFraction), records_(records) {}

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

// The unit direction of d refracted into the material through a surface
// with outward normal n (d . n = c < 0) at relative index eta. At grazing
// geometry where no refracted ray exists, the tangential part is kept.
Vec3 RefractInto(const Vec3& d, const Vec3& n, double c, double eta) {
  Vec3 t = (d - c * n) / eta;
  const double squared = LengthSquared(t);
  if (squared < 1.0) t = t - std::sqrt(1.0 - squared) * n;
  return t;
}

// The wavelengths of one walk along a recorded path. Samples of the same
// refractive index follow the same directions and meet the same Fresnel
// terms: consecutive ones form a group whose first sample carries the
// group's direction inside; each sample keeps its own energy, absorption
// and radiance. A sample ends where its energy falls below the cutoff.
class SampleWalk {
public:
  SampleWalk(int mode, int count, const std::uint32_t* wavelengths, bool meanIndex,
             const CIsotropicCrystal& material, IOVLighting& lighting, ExitLight& exit)
      : mode_(mode), count_(count), wavelengths_(wavelengths), lighting_(lighting), exit_(exit) {
    for (int j = 0; j < count_; ++j) {
      n_[j] = material.GetRefractiveIndex(wavelengths_[j], meanIndex);
      k_[j] = material.GetAbsorption(wavelengths_[j], mode_);
      first_[j] = j > 0 && n_[j] == n_[j - 1] ? first_[j - 1] : j;
      active_[j] = true;
    }
    remaining_ = count_;
  }

  // The external reflection at the entry facet (outward normal n0, c0 =
  // d . n0), whose direction all samples share, and the refraction in.
  void Enter(int facet, const Vec3& p, const Vec3& d, const Vec3& n0, double c0, double* radiance) {
    double light[kMostSamples];
    lighting_.GetRadiances(mode_, count_, wavelengths_, p, d - 2.0 * c0 * n0, light);
    for (int j = 0; j < count_; ++j) {
      const double r0 = FresnelReflectance(c0, n_[j]);
      inside_[j] = 1.0 - r0;
      radiance[j] = exit_.Through(facet, r0, light[j]);
      if (first_[j] == j) dt_[j] = RefractInto(d, n0, c0, n_[j]);
    }
  }

  // The energy left inside as the next segment starts (`reaches`: the path
  // has it); false once no sample goes on.
  bool Continue(double ambientFraction, bool reaches) {
    for (int j = 0; j < count_; ++j) {
      if (!active_[j]) continue;
      inside_[j] *= 1.0 - ambientFraction;
      if (inside_[j] < kPathEnergyCutoff || !reaches) {
        active_[j] = false;
        --remaining_;
      }
    }
    return remaining_ > 0;
  }

  // Segment of length `length` ends on facet f (outward normal `normal`)
  // at point: each group's part refracts out, the rest reflects on.
  void Bounce(int f, const Vec3& point, const Vec3& normal, double length, double* radiance) {
    for (int g = 0; g < count_;) {
      int end = g + 1;
      while (end < count_ && first_[end] == g) ++end;
      if (AnyActive(g, end)) BounceGroup(g, end, f, point, normal, length, radiance);
      g = end;
    }
  }

private:
  bool AnyActive(int begin, int end) const {
    for (int j = begin; j < end; ++j)
      if (active_[j]) return true;
    return false;
  }

  void BounceGroup(int g, int end, int f, const Vec3& point, const Vec3& normal, double length, double* radiance) {
    const double ci = Dot(normal, dt_[g]);
    for (int j = g; j < end; ++j)
      if (active_[j] && k_[j] != 0.0) inside_[j] *= std::exp(-k_[j] * length);
    const double ri = FresnelReflectance(ci, n_[g]);
    if (ri < 1.0) {
      Vec3 out = n_[g] * (dt_[g] - ci * normal);
      const double squared = LengthSquared(out);
      if (squared <= 1.0) {
        out = out + std::sqrt(1.0 - squared) * normal;
        LeaveGroup(g, end, f, point, out, ri, radiance);
      }
      for (int j = g; j < end; ++j)
        if (active_[j]) inside_[j] *= ri;
    }
    dt_[g] = dt_[g] - 2.0 * ci * normal;
  }

  // The active samples of a group leave through facet f along out with
  // 1 - ri of their energy; the lighting is asked once for all of them.
  void LeaveGroup(int g, int end, int f, const Vec3& point, const Vec3& out, double ri, double* radiance) {
    int which[kMostSamples];
    std::uint32_t wavelengths[kMostSamples];
    double light[kMostSamples] = {};
    int m = 0;
    for (int j = g; j < end; ++j) {
      if (!active_[j]) continue;
      which[m] = j;
      wavelengths[m++] = wavelengths_[j];
    }
    if (exit_.Lit(f)) lighting_.GetRadiances(mode_, m, wavelengths, point, out, light);
    for (int s = 0; s < m; ++s) {
      const int j = which[s];
      radiance[j] += exit_.Through(f, (1.0 - ri) * inside_[j], light[s]);
    }
  }

  int mode_;
  int count_;
  const std::uint32_t* wavelengths_;
  IOVLighting& lighting_;
  ExitLight& exit_;
  int remaining_ = 0;
  double n_[kMostSamples];
  double k_[kMostSamples];
  double inside_[kMostSamples];
  int first_[kMostSamples];
  bool active_[kMostSamples];
  Vec3 dt_[kMostSamples];  // per group, at its first sample
};

// PathRadiance at up to kMostSamples wavelengths of one mode, in one walk
// along the path, into radiance[0..count-1].
void PathRadiances(bool meanIndex, int mode, int count, const std::uint32_t* wavelengths, const FacetBounds& bounds,
                   const StoneFacetRecord* facetRecords, const Vec3& p, int entryFacet, const Vec3& d,
                   const InternalPath& path, const CIsotropicCrystal& material, IOVLighting& lighting,
                   double* radiance) {
  for (int j = 0; j < count; ++j) radiance[j] = 0.0;
  if (!facetRecords[entryFacet].enabled) return;
  const double a = material.AmbientFraction();
  ExitLight exit(lighting, a, facetRecords);
  SampleWalk walk(mode, count, wavelengths, meanIndex, material, lighting, exit);

  // External reflection at the entry facet.
  const Vec3& n0 = bounds.FacetPlane(static_cast<std::uint32_t>(entryFacet)).normal;
  walk.Enter(entryFacet, p, d, n0, Dot(d, n0), radiance);

  // The refracted ray follows the recorded path; at each facet part of it
  // leaves towards the lighting and the rest reflects on.
  Vec3 point = p;
  for (int i = 0; walk.Continue(a, path.Reaches(i)); ++i) {
    point = point + path.lengths[i] * path.directions[i];
    const int f = path.facets[i];
    walk.Bounce(f, point, bounds.FacetPlane(static_cast<std::uint32_t>(f)).normal, path.lengths[i], radiance);
  }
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
    const double v = PathRadiance(meanIndex, sampling.mode, kMeanWavelength, bounds, facetRecords, p, entryFacet, d,
                                  path, material, lighting);
    result[0] = result[1] = result[2] = v;
    return;
  }
  result[0] = result[1] = result[2] = 0.0;
  for (int first = 0; first < sampling.count; first += kMostSamples) {
    const int count = std::min(kMostSamples, sampling.count - first);
    double v[kMostSamples];
    PathRadiances(meanIndex, sampling.mode, count, sampling.wavelengths + first, bounds, facetRecords, p, entryFacet,
                  d, path, material, lighting, v);
    for (int j = 0; j < count; ++j)
      for (int c = 0; c < 3; ++c) result[c] += v[j] * sampling.weights[first + j][c];
  }
  for (int c = 0; c < 3; ++c) result[c] /= sampling.weightSums[c];
}

}  // namespace gem
