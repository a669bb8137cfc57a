// The facet search against the walk over the table by the stone's rule (the
// first facet in table order for convex stones, the nearest ahead for the
// others), on random rays and the paths they start, for every cut of the
// registry (face up, tilted, moved far from the origin) and for stones of a
// thousand facets, convex and not: the same facet every time, ties at edges
// and corners, grazing rays and rays from points off the stone included.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "cuts/UserDiamond.h"
#include "geometry/FacetRing.h"
#include "optics/FacetBounds.h"
#include "optics/FacetSearch.h"
#include "optics/InternalPath.h"
#include "tests/support/ManyFacetStones.h"
#include "tests/support/OpticsFixtures.h"
#include "tests/support/RegistryStones.h"

namespace {

using namespace gem;
using optics_test::kDegree;
using optics_test::PlacedStone;

// Segments followed from each random start.
constexpr int kSegments = 30;

// The stone's placements: as it lies, tilted and turned, and far from the
// origin at another scale.
std::vector<Frame> Placements() {
  const Quat tilt = Quat::FromAxisAngle(Vec3{1.0, 0.3, 0.0}, 35.0 * kDegree);
  return {Frame(), Frame(tilt), Frame(tilt, Vec3{40.0, -25.0, 7.0}, 2.5)};
}

Vec3 Unit(Vec3 v) { return v.SetLength(1.0); }

class RayMaker {
public:
  RayMaker(const StoneMesh& mesh, std::uint64_t seed) : mesh_(mesh), rng_(seed) {}

  // A start point and its facet (-1 when it lies on none): inside a facet,
  // on an edge, at a corner, or anywhere in the stone's box.
  void Start(Vec3& p, int& facet) {
    facet = static_cast<int>(Pick(mesh_.facetCount));
    const std::uint32_t* ring = mesh_.facets[facet].ring;
    const int length = FacetRingLength(ring);
    const int k = static_cast<int>(Pick(static_cast<std::uint32_t>(length - 1)));
    const Vec3& a = mesh_.vertices[ring[k]];
    const Vec3& b = mesh_.vertices[ring[k + 1]];
    switch (Pick(4)) {
      case 0: p = a; break;
      case 1: p = a + Uniform() * (b - a); break;
      case 2: {
        const Vec3& c = mesh_.vertices[ring[(k + 2) % (length - 1)]];
        const double s = Uniform(), t = Uniform() * (1.0 - s);
        p = a + s * (b - a) + t * (c - a);
        break;
      }
      default: p = Vertex() + Uniform() * (Vertex() - Vertex()); facet = -1;
    }
  }

  // A direction from p: at random, towards a corner or an edge point of the
  // stone, or along the facet's plane.
  Vec3 Direction(const Vec3& p, int facet) {
    for (;;) {
      Vec3 d{};
      switch (Pick(4)) {
        case 0: d = Vertex() - p; break;
        case 1: d = Vertex() + 0.5 * (Vertex() - Vertex()) - p; break;
        case 2:
          if (facet >= 0) {
            const Vec3& n = mesh_.facets[facet].plane.normal;
            d = Random();
            d = d - Dot(d, n) * n;
            break;
          }
          [[fallthrough]];
        default: d = Random();
      }
      if (LengthSquared(d) > 1e-12) return Unit(d);
    }
  }

private:
  std::uint32_t Pick(std::uint32_t n) { return std::uniform_int_distribution<std::uint32_t>(0, n - 1)(rng_); }
  double Uniform() { return std::uniform_real_distribution<double>(0.0, 1.0)(rng_); }
  const Vec3& Vertex() { return mesh_.vertices[Pick(mesh_.vertexCount)]; }
  Vec3 Random() {
    std::normal_distribution<double> normal;
    return {normal(rng_), normal(rng_), normal(rng_)};
  }

  const StoneMesh& mesh_;
  std::mt19937_64 rng_;
};

// Follows `rays` random rays for up to kSegments mirror steps, asking the
// walk by the stone's rule, the stone's own search and a search with the
// tree (for stones of few facets the stone's own takes the walk) at every
// step; returns how many steps were compared. Every difference is a
// failure.
int CompareOnRandomPaths(const PlacedStone& stone, int rays, std::uint64_t seed) {
  const FacetBounds& bounds = stone.bounds;
  const Plane3* const* table = bounds.Table();
  const NextFacetRule rule = bounds.Search().Rule();
  FacetSearch tree;
  tree.BuildTree(table, bounds.FacetCount(), rule);
  RayMaker maker(stone.mesh, seed);
  int steps = 0, differences = 0;
  for (int r = 0; r < rays; ++r) {
    Vec3 p{};
    int current = -1;
    maker.Start(p, current);
    Vec3 d = maker.Direction(p, current);
    for (int k = 0; k < kSegments; ++k, ++steps) {
      const int expected = WalkFacetTable(table, rule, current, p, d);
      const int found = bounds.NextFacet(current, p, d);
      const int inTree = tree.Next(table, current, p, d);
      if ((found != expected || inTree != expected) && ++differences <= 5)
        ADD_FAILURE() << "ray " << r << " step " << k << " from facet " << current << ": " << found << " and "
                      << inTree << " for " << expected;
      if (expected < 0) break;
      double c = 0.0, t = 0.0;
      Vec3 q{};
      StepReachesFacet(bounds.Facet(static_cast<std::uint32_t>(expected)), p, d, c, t, q);
      d = d - 2.0 * c * bounds.FacetPlane(static_cast<std::uint32_t>(expected)).normal;
      p = q;
      current = expected;
    }
  }
  EXPECT_EQ(differences, 0);
  return steps;
}

TEST(FacetSearch, FindsTheWalksFacetForEveryRegistryCut) {
  const std::vector<NamedStone> cuts = RegistryStones();
  ASSERT_GE(cuts.size(), 15u);
  std::uint64_t seed = 1;
  for (const NamedStone& cut : cuts) {
    for (const Frame& placement : Placements()) {
      SCOPED_TRACE(cut.name + " placed at x = " + std::to_string(placement.translation.x));
      const PlacedStone stone(*cut.cut, placement);
      EXPECT_GT(CompareOnRandomPaths(stone, 1500, seed++), 5000);
    }
  }
}

TEST(FacetSearch, FindsTheWalksFacetOnStonesOfAThousandFacets) {
  const std::unique_ptr<POLYHEDRON> convex = EllipsoidStone(1000);
  const POLYHEDRON concave = MeshToPolyhedron(BumpyStoneMesh(21, 25));
  ASSERT_EQ(concave.facetCount, 1000);
  ASSERT_TRUE(USERDIAMOND::IsClosedConvexPolyhedron(convex.get()));
  ASSERT_FALSE(USERDIAMOND::IsClosedConvexPolyhedron(&concave));
  std::uint64_t seed = 100;
  const POLYHEDRON* stones[] = {convex.get(), &concave};
  for (const POLYHEDRON* polyhedron : stones) {
    for (const Frame& placement : Placements()) {
      const PlacedStone stone(*polyhedron, placement);
      SCOPED_TRACE(stone.mesh.facetCount);
      // Nearly every facet is in the tree: the comparison tests the search,
      // not the walk against itself.
      EXPECT_GE(stone.bounds.Search().IndexedCount(), 0.99 * stone.mesh.facetCount);
      EXPECT_TRUE(stone.bounds.Search().HasTree());
      CompareOnRandomPaths(stone, 1000, seed++);
    }
  }
}

// The small stones of the optics tests: a box (rays along its edges and
// through its corners tie three facets) and an L-shaped prism whose top and
// bottom are not convex.
TEST(FacetSearch, FindsTheWalksFacetOnSmallStones) {
  const POLYHEDRON box = optics_test::Box(1.0, 2.0, 0.5);
  const POLYHEDRON prism = MeshToPolyhedron(ucw::LPrismMesh());
  std::uint64_t seed = 200;
  const POLYHEDRON* stones[] = {&box, &prism};
  for (const POLYHEDRON* polyhedron : stones)
    for (const Frame& placement : Placements())
      CompareOnRandomPaths(PlacedStone(*polyhedron, placement), 3000, seed++);
}

// Points far outside the stone and directions that are not numbers take the
// plain walk, which the search then equals by construction; a start on no
// facet may end on any.
TEST(FacetSearch, FarPointsAndUndefinedDirectionsGiveTheWalksAnswer) {
  const PlacedStone stone(*optics_test::DefaultBrilliant(), Frame());
  const Plane3* const* table = stone.bounds.Table();
  const Vec3 far{1e6, 0.0, 0.0};
  const Vec3 back{-1.0, 0.0, 0.0};
  EXPECT_EQ(stone.bounds.NextFacet(-1, far, back), FirstFacetInTableOrder(table, -1, far, back));
  const Vec3 undefined{std::nan(""), 0.0, 0.0};
  EXPECT_EQ(stone.bounds.NextFacet(-1, Vec3{0.0, 0.0, 0.0}, undefined), -1);
  EXPECT_EQ(FirstFacetInTableOrder(table, -1, Vec3{0.0, 0.0, 0.0}, undefined), -1);
  EXPECT_EQ(stone.bounds.NextFacet(-1, undefined, back), FirstFacetInTableOrder(table, -1, undefined, back));
}

// A whole internal path through the search is the path of the table-order
// walk, segment for segment.
TEST(FacetSearch, InternalPathsFollowTheTableOrderWalk) {
  const PlacedStone stone(*EllipsoidStone(300), Frame());
  const Plane3* const* table = stone.bounds.Table();
  RayMaker maker(stone.mesh, 7);
  for (int r = 0; r < 200; ++r) {
    Vec3 p{};
    int facet = -1;
    maker.Start(p, facet);
    const Vec3 d0 = maker.Direction(p, facet);
    Vec3 directions[kSegments];
    double lengths[kSegments];
    int facets[kSegments];
    const int count = TraceInternalPath(facet, stone.bounds, p, d0, kSegments, directions, lengths, facets);
    Vec3 d = d0;
    int current = facet, k = 0;
    for (; k < kSegments; ++k) {
      const int next = FirstFacetInTableOrder(table, current, p, d);
      if (next < 0) break;
      double c = 0.0, t = 0.0;
      Vec3 q{};
      StepReachesFacet(table[next], p, d, c, t, q);
      ASSERT_LT(k, count);
      ASSERT_EQ(facets[k], next);
      ASSERT_EQ(lengths[k], t);
      ASSERT_EQ(directions[k].x, d.x);
      d = d - 2.0 * c * table[next][0].normal;
      p = q;
      current = next;
    }
    EXPECT_EQ(count, k);
  }
}

}  // namespace
