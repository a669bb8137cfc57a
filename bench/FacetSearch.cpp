// The next-facet search of an internal path alone: steps per second along
// the recorded paths of random rays inside the default brilliant and inside
// user cuts of n facets (planes tangent to an ellipsoid), by the search and
// by the walk over the table in order that it replaces.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "optics/FacetBounds.h"
#include "optics/FacetSearch.h"
#include "optics/InternalPath.h"
#include "tests/support/ManyFacetStones.h"
#include "tests/support/OpticsFixtures.h"

namespace {

using namespace gem;
using optics_test::PlacedStone;

constexpr int kRays = 2000;
constexpr int kSegments = 30;

// One question of the search: from p on facet `current` along d.
struct Step {
  int current;
  Vec3 p, d;
};

// The steps of the paths of kRays rays that enter through random facets at
// their centroids, heading inwards.
std::vector<Step> RecordedSteps(const PlacedStone& stone) {
  std::mt19937_64 rng(5);
  std::normal_distribution<double> normal;
  std::vector<Step> steps;
  Vec3 directions[kSegments];
  double lengths[kSegments];
  int facets[kSegments];
  for (int r = 0; r < kRays; ++r) {
    const auto f = static_cast<std::uint32_t>(rng() % stone.mesh.facetCount);
    const std::uint32_t* ring = stone.mesh.facets[f].ring;
    Vec3 p{0.0, 0.0, 0.0};
    int corners = 0;
    for (const std::uint32_t* v = ring + 1; *v != ring[0]; ++v, ++corners) p = p + stone.mesh.vertices[*v];
    p = (p + stone.mesh.vertices[ring[0]]) / static_cast<double>(corners + 1);
    Vec3 d{normal(rng), normal(rng), normal(rng)};
    const Vec3& n = stone.mesh.facets[f].plane.normal;
    if (Dot(d, n) > 0.0) d = d - 2.0 * Dot(d, n) * n;
    d.SetLength(1.0);
    const int count =
        TraceInternalPath(static_cast<int>(f), stone.bounds, p, d, kSegments, directions, lengths, facets);
    int current = static_cast<int>(f);
    for (int k = 0; k < count; ++k) {
      steps.push_back({current, p, directions[k]});
      p = p + lengths[k] * directions[k];
      current = facets[k];
    }
  }
  return steps;
}

std::unique_ptr<POLYHEDRON> StoneOf(int facets) {
  if (facets == 0) return optics_test::DefaultBrilliant();
  return EllipsoidStone(facets);
}

template <typename Search>
void RunSteps(benchmark::State& state, Search search) {
  const PlacedStone stone(*StoneOf(static_cast<int>(state.range(0))), Frame());
  const std::vector<Step> steps = RecordedSteps(stone);
  for (auto _ : state)
    for (const Step& s : steps) benchmark::DoNotOptimize(search(stone.bounds, s));
  state.counters["facets"] = stone.mesh.facetCount;
  state.counters["indexed"] = stone.bounds.Search().IndexedCount();
  state.counters["steps/s"] =
      benchmark::Counter(static_cast<double>(steps.size() * state.iterations()), benchmark::Counter::kIsRate);
}

// Arguments: 0 for the default brilliant, else the user cut's facets.
void BM_NextFacetSearch(benchmark::State& state) {
  RunSteps(state, [](const FacetBounds& b, const Step& s) { return b.NextFacet(s.current, s.p, s.d); });
}
BENCHMARK(BM_NextFacetSearch)->Arg(0)->Arg(250)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);

void BM_NextFacetTableOrder(benchmark::State& state) {
  RunSteps(state, [](const FacetBounds& b, const Step& s) {
    return FirstFacetInTableOrder(b.Table(), s.current, s.p, s.d);
  });
}
BENCHMARK(BM_NextFacetTableOrder)
    ->Arg(0)
    ->Arg(250)
    ->Arg(1000)
    ->Arg(4000)
    ->Arg(16000)
    ->Unit(benchmark::kMillisecond);

// Building the search with the facet bounds, once per pass.
void BM_FacetBoundsBuild(benchmark::State& state) {
  const std::unique_ptr<POLYHEDRON> polyhedron = StoneOf(static_cast<int>(state.range(0)));
  StoneMesh mesh;
  mesh.BuildFromPolyhedron(*polyhedron, Frame());
  for (auto _ : state) benchmark::DoNotOptimize(BuildFacetBounds(mesh).FacetCount());
}
BENCHMARK(BM_FacetBoundsBuild)->Arg(0)->Arg(1000)->Arg(16000)->Unit(benchmark::kMicrosecond);

}  // namespace
