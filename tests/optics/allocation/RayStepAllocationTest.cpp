// The ray step (the split at a facet, the walk to the next facet) and the
// light along a recorded path run for every zone of every picture and
// estimate: none of them may allocate. This program replaces operator new
// to count the allocations while they run.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <random>
#include <vector>

#include "geometry/FacetRing.h"
#include "geometry/SceneConverters.h"
#include "optics/InternalPath.h"
#include "optics/PathRadiance.h"
#include "tests/support/OpticsFixtures.h"
#include "tests/support/ReplacedOperatorNew.h"

namespace {
std::atomic<long> g_allocations{0};
}  // namespace

// Every allocation is counted and taken from malloc.
void* TestAllocation(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size ? size : 1);
}

namespace {

using namespace optics_test;

TEST(RayStep, AllocatesNothingPerRay) {
  const auto cut = DefaultBrilliant();
  const PlacedStone stone(*cut, ToFrame(cut->GetPlacement()));
  const std::vector<gem::StoneFacetRecord> records(stone.mesh.facetCount);
  gem::CIsotropicCrystal diamond;
  diamond.SetAbsorption(500, 0.1);
  UniformSky sky(1.0);
  double weights[20][3];
  double sums[3] = {20.0, 20.0, 20.0};
  std::uint32_t wavelengths[20];
  for (int j = 0; j < 20; ++j) {
    weights[j][0] = weights[j][1] = weights[j][2] = 1.0;
    wavelengths[j] = static_cast<std::uint32_t>(380 + 20 * j);
  }
  const gem::SpectralWeights sampling{2, 20, wavelengths, weights, sums};
  constexpr int kSegments = 30;
  Vec3 directions[kSegments];
  double lengths[kSegments];
  int facets[kSegments];
  const Vec3 down{0.0, 0.0, -1.0};

  // The counter sees an allocation.
  const long probe = g_allocations.load();
  std::vector<int>* volatile seen = new std::vector<int>(8);
  delete seen;
  ASSERT_GT(g_allocations.load(), probe);

  const long before = g_allocations.load();
  int steps = 0;
  for (std::uint32_t f = 0; f < stone.mesh.facetCount; ++f) {
    const Plane3& plane = stone.bounds.FacetPlane(f);
    const double c = Dot(down, plane.normal);
    if (!(c < -0.05)) continue;
    Vec3 p{0.0, 0.0, 0.0};
    const int corners = FacetRingLength(stone.mesh.facets[f].ring) - 1;
    for (int k = 0; k < corners; ++k) p = p + stone.mesh.vertices[stone.mesh.facets[f].ring[k]];
    p = p / corners;
    // The split at the entry facet, then the walk and the light along it.
    gem::CRay outer = gem::CRay::Inert(), inner = gem::CRay::Inert(), extra = gem::CRay::Inert();
    diamond.Interact(gem::CRay(0, 1.0, down, gem::kDefaultRayKind), outer, inner, extra, plane.normal, true);
    diamond.Attenuate(inner, 1.0, 2);
    gem::InternalPath path;
    path.segmentCount = gem::TraceInternalPath(static_cast<int>(f), stone.bounds, p, inner.direction, kSegments,
                                               directions, lengths, facets);
    path.directions = directions;
    path.lengths = lengths;
    path.facets = facets;
    steps += path.segmentCount;
    double xyz[3];
    gem::EvaluatePath(0x23, static_cast<int>(f), stone.bounds, p, down, path, diamond, sky, records.data(), xyz,
                      sampling, false);
  }
  const long during = g_allocations.load() - before;
  EXPECT_EQ(during, 0);
  EXPECT_GT(steps, 100);
}

}  // namespace
