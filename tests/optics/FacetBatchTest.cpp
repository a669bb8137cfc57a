// The facet batch tested in vector registers against the same batch tested
// lane by lane, on random rays through every cut of the registry and through
// stones of a thousand facets, convex and not: the same facet and the same
// length to it, bit for bit, from corners, edges and points inside.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "optics/FacetBatch.h"
#include "optics/FacetBounds.h"
#include "tests/support/ManyFacetStones.h"
#include "tests/support/OpticsFixtures.h"
#include "tests/support/RegistryStones.h"

namespace {

using namespace gem;
using optics_test::PlacedStone;

// Every facet of the stone in one batch, tested as `vectorLanes` says.
FacetBatch BatchOf(const FacetBounds& bounds, bool vectorLanes) {
  FacetBatch batch;
  batch.SetVectorLanes(vectorLanes);
  for (std::uint32_t f = 0; f < bounds.FacetCount(); ++f) batch.Add(static_cast<int>(f), bounds.Facet(f));
  return batch;
}

struct Holding {
  int first = -1;
  int nearest = -1;
  std::uint64_t alongBits = 0;
};

Holding Ask(const FacetBatch& batch, const Plane3* const* table, int facets, int current, const Vec3& p,
            const Vec3& d) {
  Holding h;
  h.first = batch.FirstHolding(table, current, p, d, facets);
  double along = std::numeric_limits<double>::infinity();
  batch.NearestHolding(table, current, p, d, h.nearest, along);
  h.alongBits = std::bit_cast<std::uint64_t>(along);
  return h;
}

// Asks both batches about `rays` random rays; returns how many rays found a
// facet. Every difference is a failure.
int CompareOnRandomRays(const PlacedStone& stone, int rays, std::uint64_t seed) {
  const FacetBounds& bounds = stone.bounds;
  const int facets = static_cast<int>(bounds.FacetCount());
  const FacetBatch inPairs = BatchOf(bounds, true), oneByOne = BatchOf(bounds, false);
  std::mt19937_64 rng(seed);
  auto pick = [&](std::uint32_t n) { return std::uniform_int_distribution<std::uint32_t>(0, n - 1)(rng); };
  auto vertex = [&]() -> const Vec3& { return stone.mesh.vertices[pick(stone.mesh.vertexCount)]; };
  std::normal_distribution<double> normal;
  int found = 0, differences = 0;
  for (int r = 0; r < rays; ++r) {
    // A corner, a point between two corners (on an edge, inside or
    // outside), with or without a facet it starts on.
    const Vec3& a = vertex();
    const Vec3 p = pick(3) == 0 ? a : a + std::uniform_real_distribution<double>(0.0, 1.0)(rng) * (vertex() - a);
    const int current = pick(2) == 0 ? -1 : static_cast<int>(pick(static_cast<std::uint32_t>(facets)));
    Vec3 d{normal(rng), normal(rng), normal(rng)};
    if (pick(2) == 0) d = vertex() - p;
    const Holding expected = Ask(oneByOne, bounds.Table(), facets, current, p, d);
    const Holding got = Ask(inPairs, bounds.Table(), facets, current, p, d);
    if ((got.first != expected.first || got.nearest != expected.nearest || got.alongBits != expected.alongBits) &&
        ++differences <= 5)
      ADD_FAILURE() << "ray " << r << ": first " << got.first << " for " << expected.first << ", nearest "
                    << got.nearest << " for " << expected.nearest;
    if (expected.nearest >= 0) ++found;
  }
  EXPECT_EQ(differences, 0);
  return found;
}

TEST(FacetBatch, VectorLanesGiveTheBitsOfLaneByLaneForEveryRegistryCut) {
  const std::vector<NamedStone> cuts = RegistryStones();
  ASSERT_GE(cuts.size(), 15u);
  std::uint64_t seed = 1;
  for (const NamedStone& cut : cuts) {
    SCOPED_TRACE(cut.name);
    const PlacedStone stone(*cut.cut, Frame());
    EXPECT_GT(CompareOnRandomRays(stone, 2000, seed++), 500);
  }
}

TEST(FacetBatch, VectorLanesGiveTheBitsOfLaneByLaneOnStonesOfAThousandFacets) {
  const std::unique_ptr<POLYHEDRON> convex = EllipsoidStone(1000);
  const POLYHEDRON concave = MeshToPolyhedron(BumpyStoneMesh(21, 25));
  for (const POLYHEDRON* stone : {static_cast<const POLYHEDRON*>(convex.get()), &concave}) {
    SCOPED_TRACE(std::to_string(stone->facetCount) + " facets");
    EXPECT_GT(CompareOnRandomRays(PlacedStone(*stone, Frame()), 2000, 7), 500);
  }
}

}  // namespace
