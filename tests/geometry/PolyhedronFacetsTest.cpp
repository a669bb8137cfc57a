#include "geometry/Polyhedron.h"
#include "platform/Dcheck.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace gem {
namespace {

using Loop = std::vector<std::uint16_t>;

// The corner tetrahedron 0, e1, e2, e3 with outward loops; volume 1/6.
void MakeCornerTetrahedron(POLYHEDRON& p) {
  p.ReplaceFacets(4, 6);
  p.SetFacetLoop(0, Loop{0, 2, 1, 0});
  p.SetFacetLoop(1, Loop{0, 1, 3, 0});
  p.SetFacetLoop(2, Loop{0, 3, 2, 0});
  p.SetFacetLoop(3, Loop{1, 2, 3, 1});
}

TEST(PolyhedronFacets, ReplacedFacetsKeepTheVerticesAndBuildAClosedSolid) {
  POLYHEDRON p(4, 1, 1);
  p.vertices[0] = {0, 0, 0};
  p.vertices[1] = {1, 0, 0};
  p.vertices[2] = {0, 1, 0};
  p.vertices[3] = {0, 0, 1};
  p.SetFacetLoop(0, Loop{0, 1, 0});
  MakeCornerTetrahedron(p);
  ASSERT_EQ(p.facetCount, 4);
  EXPECT_EQ(p.vertexCount, 4);
  EXPECT_EQ(p.vertices[3], Vector3d(0, 0, 1));
  // Euler: V - E + F = 2.
  EXPECT_EQ(p.BuildEdges(), 6);
  p.ComputePlanes();
  EXPECT_NEAR(p.Volume(), 1.0 / 6.0, 1e-15);
  // A loop set again replaces the one the facet had.
  p.SetFacetLoop(3, Loop{3, 1, 2, 3});
  EXPECT_EQ(FacetLoopLength(p.facets[3].loop), 4);
  EXPECT_EQ(p.facets[3].loop[0], 3);
}

// Only where the facet model's own code has its internal checks (the debug
// and sanitizer builds): in a release build there is no check to fail.
#if defined(GEM_DCHECKS) || !defined(NDEBUG)
TEST(PolyhedronFacetsDeathTest, ALoopForAFacetBeyondTheCountIsAnInternalFault) {
  POLYHEDRON p(3, 0, 1);
  EXPECT_DEATH(p.SetFacetLoop(1, Loop{0, 1, 2, 0}), "internal check failed");
  EXPECT_DEATH(p.SetFacetLoop(0, Loop{0, 1, 2}), "internal check failed");
}
#endif

}  // namespace
}  // namespace gem
