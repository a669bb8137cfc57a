// The inner loop of every picture and estimate on the stone a new document
// shows (the default brilliant in its default placement): the walk of a
// viewing ray from facet to facet, the Fresnel split at a facet, and the
// light summed along a recorded path over the 20 sample wavelengths.

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "cuts/Brilliant.h"
#include "geometry/FacetRing.h"
#include "geometry/SceneConverters.h"
#include "optics/FacetBounds.h"
#include "optics/IOVLighting.h"
#include "optics/InternalPath.h"
#include "optics/IsotropicCrystal.h"
#include "optics/PathRadiance.h"
#include "optics/SpectralSampling.h"
#include "optics/StoneMesh.h"

namespace {

using namespace gem;

constexpr int kMaxSegments = 8;  // the scene's default path capacity

struct ViewingRay {
  int facet;
  Vec3 entry;
  Vec3 direction;  // from the eye, into the stone
  Vec3 refracted;  // inside, at the mean index
};

// The stone as the picture sees it, and rays from an eye straight above
// through random points of every facet that faces the eye.
struct Scene {
  BRILLIANT cut{BRILLIANT::kDefaultBlock};
  CIsotropicCrystal diamond;
  StoneMesh mesh;
  FacetBounds bounds;
  std::vector<StoneFacetRecord> records;
  std::vector<ViewingRay> rays;

  Scene() {
    cut.Recalculate();
    mesh.BuildFromPolyhedron(cut, ToFrame(cut.GetPlacement()));
    bounds = BuildFacetBounds(mesh);
    records.resize(mesh.facetCount);
    const Vec3 down{0.0, 0.0, -1.0};
    const double n = diamond.GetRefractiveIndex(kMeanWavelength, false);
    std::mt19937 random(268);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    while (rays.size() < 4096) {
      const auto f = static_cast<std::uint32_t>(random() % mesh.facetCount);
      const Plane3& plane = bounds.FacetPlane(f);
      const double c = Dot(down, plane.normal);
      if (!(c < -0.05)) continue;
      // A random point of the facet: a mixture of a corner pair and the centre.
      const std::uint32_t* ring = mesh.facets[f].ring;
      const int corners = FacetRingLength(ring) - 1;
      Vec3 centre{0.0, 0.0, 0.0};
      for (int k = 0; k < corners; ++k) centre = centre + mesh.vertices[ring[k]];
      centre = centre / corners;
      const int k = static_cast<int>(random() % corners);
      const double a = 0.9 * u(random), b = (0.9 - a) * u(random);
      const Vec3 p = centre + a * (mesh.vertices[ring[k]] - centre) + b * (mesh.vertices[ring[k + 1]] - centre);
      Vec3 t = (down - c * plane.normal) / n;
      t = t - std::sqrt(1.0 - LengthSquared(t)) * plane.normal;
      rays.push_back({static_cast<int>(f), p, down, t});
    }
  }
};

const Scene& TheScene() {
  static const Scene scene;
  return scene;
}

// Ray-facet steps: one segment of an internal path is one step (the search
// of the next facet and the mirror turn there).
void BM_InternalPathSteps(benchmark::State& state) {
  const Scene& scene = TheScene();
  const int maxSegments = static_cast<int>(state.range(0));
  std::vector<Vec3> directions(maxSegments);
  std::vector<double> lengths(maxSegments);
  std::vector<int> facets(maxSegments);
  std::size_t i = 0;
  std::int64_t steps = 0;
  for (auto _ : state) {
    const ViewingRay& r = scene.rays[i++ % scene.rays.size()];
    steps += TraceInternalPath(r.facet, scene.bounds, r.entry, r.refracted, maxSegments, directions.data(),
                               lengths.data(), facets.data());
    benchmark::DoNotOptimize(lengths.data());
  }
  state.counters["steps/s"] = benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kIsRate);
  state.counters["steps/ray"] = static_cast<double>(steps) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_InternalPathSteps)->Arg(kMaxSegments)->Arg(30);

// The Fresnel split of a ray at a facet (the material's lookup included).
void BM_FresnelSplit(benchmark::State& state) {
  const Scene& scene = TheScene();
  CRay outer = CRay::Inert(), inner = CRay::Inert(), extra = CRay::Inert();
  std::size_t i = 0;
  for (auto _ : state) {
    const ViewingRay& r = scene.rays[i++ % scene.rays.size()];
    const CRay ray(560, 1.0, r.direction, kDefaultRayKind);
    scene.diamond.Interact(ray, outer, inner, extra, scene.bounds.FacetPlane(r.facet).normal, false);
    benchmark::DoNotOptimize(inner.energy);
  }
  state.counters["splits/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FresnelSplit);

// A walk that splits at every facet: the refracted part leaves, the
// reflected part goes on to the next facet, as a single-ray tracer does.
void BM_SplitAndStep(benchmark::State& state) {
  const Scene& scene = TheScene();
  Vec3 directions[1];
  double lengths[1];
  int facets[1];
  std::size_t i = 0;
  std::int64_t steps = 0;
  for (auto _ : state) {
    const ViewingRay& r = scene.rays[i++ % scene.rays.size()];
    CRay inside(560, 1.0, r.refracted, kDefaultRayKind), outer = CRay::Inert(), extra = CRay::Inert();
    Vec3 p = r.entry;
    int facet = r.facet;
    for (int k = 0; k < kMaxSegments && inside.energy > 0.01; ++k) {
      if (TraceInternalPath(facet, scene.bounds, p, inside.direction, 1, directions, lengths, facets) == 0) break;
      p = p + lengths[0] * directions[0];
      facet = facets[0];
      scene.diamond.Interact(inside, outer, inside, extra, scene.bounds.FacetPlane(facet).normal, false);
      ++steps;
    }
    benchmark::DoNotOptimize(inside.energy);
  }
  state.counters["steps/s"] = benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SplitAndStep);

// A lighting of constant radiance: the cost of the lighting itself is
// left out.
class ConstantSky final : public IOVLighting {
public:
  int GetVersion() const override { return 2; }
  void RenderLatLong(float**, int, int, const NonLinTrans3d*) override {}
  double GetLuminance() const override { return 1.0; }
  double GetAmbient() const override { return 0.0; }
  double GetRadiance(int, std::uint32_t, const Vec3&, const Vec3& d) override { return 0.5 + 0.5 * d.z; }
  void Transform(const FrameMatrix&) override {}
  void TransformDirections(const FrameMatrix&) override {}
  void RestoreDirections() override {}
  bool IsModified() const override { return false; }
  void SetModified(bool) override {}
};

// One zone's colour: the recorded path summed over the 20 sample wavelengths.
void BM_EvaluatePath20(benchmark::State& state) {
  const Scene& scene = TheScene();
  ConstantSky sky;
  double weights[20][3];
  double sums[3] = {0.0, 0.0, 0.0};
  for (int j = 0; j < 20; ++j)
    for (int c = 0; c < 3; ++c) {
      weights[j][c] = 1.0 + 0.1 * j + c;
      sums[c] += weights[j][c];
    }
  const SpectralWeights sampling{kSamples20, 20, kWavelengths20.data(), weights, sums};
  Vec3 directions[kMaxSegments];
  double lengths[kMaxSegments];
  int facets[kMaxSegments];
  std::size_t i = 0;
  double xyz[3];
  for (auto _ : state) {
    const ViewingRay& r = scene.rays[i++ % scene.rays.size()];
    InternalPath path;
    path.segmentCount =
        TraceInternalPath(r.facet, scene.bounds, r.entry, r.refracted, kMaxSegments, directions, lengths, facets);
    path.directions = directions;
    path.lengths = lengths;
    path.facets = facets;
    EvaluatePath(0x23, r.facet, scene.bounds, r.entry, r.direction, path, scene.diamond, sky, scene.records.data(),
                 xyz, sampling, false);
    benchmark::DoNotOptimize(xyz);
  }
  state.counters["zones/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EvaluatePath20);

}  // namespace
