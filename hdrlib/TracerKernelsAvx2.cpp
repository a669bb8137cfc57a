/*
 * Runs the tracer's kernel templates at the lane type `Wide`, four lanes when built with AVX2 and
 * one otherwise, behind plain functions that callers may use once Avx2KernelsRun() has returned
 * true.
 */
#include "hdrlib/TracerKernelsAvx2.h"

#if defined(__AVX2__)
#include "optics/LanesAvx2.h"
#endif

namespace gem::hdr::avx2 {

#if defined(__AVX2__)
using Wide = Lanes<4>;
static_assert(Wide::kWidth == kWidestLanes);

// Asked at run time: that this file was built with AVX2 says nothing about the processor it runs
// on.
bool Avx2KernelsRun() { return __builtin_cpu_supports("avx2"); }
#else
// Built without AVX2 (not x86-64): the one-lane kernels stand in, and no
// tracer asks for these.
using Wide = Lanes<1>;

bool Avx2KernelsRun() { return false; }
#endif

// The hdr:: is needed: in this namespace the plain name finds this function, not the template.
void EnterSamples(const SplitScene& scene, const Vec3& v, const Vec3& normal, double c0,
                  const std::uint8_t* traced, float* radiance, LaneSamples& samples) {
  hdr::EnterSamples<Wide>(scene, v, normal, c0, traced, radiance, samples);
}

bool SplitSamples(const SplitScene& scene, const Vec3& p, const Vec3& normal, double distance,
                  LaneSamples& samples, float* radiance) {
  return hdr::SplitSamples<Wide>(scene, p, normal, distance, samples, radiance);
}

int NearestPlaneAhead(const PlaneArrays& planes, const Vec3& p, const Vec3& t, int from, double& distance) {
  return hdr::NearestPlaneAhead<Wide>(planes, p, t, from, distance);
}

int WalkToExit(const FacetEdges& edges, int guess, const Vec3& p, const Vec3& t, int from, double& distance) {
  return hdr::WalkToExit<Wide>(edges, guess, p, t, from, distance);
}

}  // namespace gem::hdr::avx2
