// A facet model copied or built while memory runs out: the allocation that
// fails is refused in turn at every point of the copy or build. The model
// copied onto is then as it was, and nothing made before the failure stays
// allocated (the address-sanitizer build reports any block left over). This
// program replaces operator new.

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "tests/geometry/Solids.h"
#include "tests/support/ReplacedOperatorNew.h"

namespace {
// Allocations until the one refused (-1: none refused).
thread_local long t_allocationsLeft = -1;
}  // namespace

void* TestAllocation(std::size_t size) {
  if (t_allocationsLeft >= 0 && t_allocationsLeft-- == 0) return nullptr;
  return std::malloc(size ? size : 1);
}

namespace gem {
namespace {

void ExpectTetrahedron(const POLYHEDRON& p) {
  const POLYHEDRON expected = MakeTetrahedron();
  ASSERT_EQ(p.vertexCount, expected.vertexCount);
  ASSERT_EQ(p.facetCount, expected.facetCount);
  EXPECT_EQ(p.edgeCount, expected.edgeCount);
  for (int i = 0; i < p.vertexCount; ++i) EXPECT_EQ(p.vertices[i], expected.vertices[i]);
  for (int f = 0; f < p.facetCount; ++f) {
    const int n = FacetLoopLength(expected.facets[f].loop);
    ASSERT_EQ(FacetLoopLength(p.facets[f].loop), n);
    for (int i = 0; i < n; ++i) EXPECT_EQ(p.facets[f].loop[i], expected.facets[f].loop[i]);
  }
  EXPECT_NEAR(p.Volume(), 8.0 / 3.0, 1e-12);
}

// Runs `attempt` with the first, second, ... allocation refused until one
// run needs no refusal; the number of runs that failed.
template <typename Attempt, typename AfterFailure>
int RefuseEachAllocationInTurn(const Attempt& attempt, const AfterFailure& afterFailure) {
  for (long refused = 0;; ++refused) {
    SCOPED_TRACE(testing::Message() << "allocation " << refused << " refused");
    bool failed = false;
    t_allocationsLeft = refused;
    try {
      attempt();
    } catch (const std::bad_alloc&) {
      failed = true;
    }
    t_allocationsLeft = -1;
    if (!failed) return static_cast<int>(refused);
    afterFailure();
  }
}

TEST(PolyhedronWithoutMemory, ACopyThatFailsLeavesItsTargetAsItWas) {
  const POLYHEDRON cube = MakeCube(1.0);
  POLYHEDRON target = MakeTetrahedron();
  // The vertices, edges and facets, and a loop per facet.
  const int failures =
      RefuseEachAllocationInTurn([&] { cube.CopyTo(target); }, [&] { ExpectTetrahedron(target); });
  EXPECT_GE(failures, 3 + cube.facetCount);
  EXPECT_EQ(target.facetCount, cube.facetCount);
  EXPECT_NEAR(target.Volume(), 8.0, 1e-12);
}

TEST(PolyhedronWithoutMemory, AConstructionThatFailsFreesWhatItMade) {
  const POLYHEDRON cube = MakeCube(1.0);
  const auto nothing = [] {};
  EXPECT_GE(RefuseEachAllocationInTurn([&] { EXPECT_NEAR(POLYHEDRON(cube).Volume(), 8.0, 1e-12); }, nothing),
            3 + cube.facetCount);
  EXPECT_GE(RefuseEachAllocationInTurn([] { EXPECT_NEAR(MakeTetrahedron().Volume(), 8.0 / 3.0, 1e-12); }, nothing),
            3 + 4);
  EXPECT_GE(RefuseEachAllocationInTurn([] { EXPECT_EQ(POLYHEDRON(8, 12, 6).facetCount, 6); }, nothing), 3);
  const std::uint16_t square[] = {0, 1, 2, 3, 0, 0, 3, 2, 1, 0};
  EXPECT_GE(RefuseEachAllocationInTurn([&] { EXPECT_EQ(POLYHEDRON(square, 4, 4, 2).edgeCount, 4); }, nothing),
            3 + 2);
}

}  // namespace
}  // namespace gem
