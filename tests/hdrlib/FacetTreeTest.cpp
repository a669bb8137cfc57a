// The tracer's tree of facet boxes against its walk over every facet: on
// random rays from outside and the paths they start inside, for every cut
// of the registry and for user cuts of a thousand facets, convex and not,
// the same entry facet and point, the same next facets at the same
// distances, and the same light at every sample.

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <random>
#include <string>

#include "geometry/SceneConverters.h"
#include "hdrlib/EnvironmentMap.h"
#include "hdrlib/StoneTracer.h"
#include "tests/hdrlib/HdrTestSupport.h"
#include "tests/support/ManyFacetStones.h"
#include "tests/support/MeshPolyhedron.h"
#include "tests/support/RegistryStones.h"

namespace hdr_test {
namespace {

using namespace gem::hdr;

constexpr int kSamples = 3;
constexpr int kSegments = 24;

Vec3 Unit(Vec3 v) { return v.SetLength(1.0); }

struct Comparison {
  int entered = 0, segments = 0, differing = 0;
};

// Rays from a sphere about the stone towards points of its box, then along
// the path of reflections inside; counts what the two tracers tell apart.
Comparison Compare(const StoneTracer& walk, const StoneTracer& tree, int rays, std::uint64_t seed) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  Comparison result;
  for (int r = 0; r < rays; ++r) {
    const Vec3 o = 20.0 * Unit({uniform(rng), uniform(rng), uniform(rng)});
    const Vec3 v = Unit(Vec3{3.5 * uniform(rng), 3.5 * uniform(rng), 3.0 * uniform(rng)} - o);
    StoneHit a, b;
    const bool inA = walk.Enter(o, v, a), inB = tree.Enter(o, v, b);
    if (inA != inB || (inA && (a.facet != b.facet || !(a.point == b.point)))) {
      ++result.differing;
      continue;
    }
    float lightA[kSamples], lightB[kSamples];
    walk.TraceShared(o, v, lightA);
    tree.TraceShared(o, v, lightB);
    result.differing += !std::equal(lightA, lightA + kSamples, lightB);
    if (!inA) continue;
    ++result.entered;
    // Inside, along a direction of its own (not the refracted one), so that
    // grazing and steep segments both come.
    Vec3 p = a.point, t = Unit({uniform(rng), uniform(rng), uniform(rng)});
    // Into the stone through the facet it entered.
    if (Dot(t, walk.FacetNormal(a.facet)) > 0.0) t = -1.0 * t;
    int facet = a.facet;
    for (int s = 0; s < kSegments; ++s) {
      double da = 0.0, db = 0.0;
      const int na = walk.NextFacet(p, t, facet, da), nb = tree.NextFacet(p, t, facet, db);
      ++result.segments;
      if (na != nb || !(da == db)) {
        ++result.differing;
        break;
      }
      if (na < 0) break;
      p = p + da * t;
      // The facet plane's normal through a ray that reflects there.
      const Vec3 normal = Unit(walk.FacetNormal(na));
      t = t - 2.0 * Dot(normal, t) * normal;
      facet = na;
    }
  }
  return result;
}

struct Tracers {
  EnvironmentMap map;
  // Over every plane (in vector lanes where the processor has them), over
  // every plane a batch at a time, through the tree.
  std::unique_ptr<StoneTracer> walk, batches, tree;
  Tracers(const POLYHEDRON& stone, const Frame& placement) {
    DirectionalSky sky([](const Vec3& d) { return 0.6 + 0.4 * d.z + 0.3 * d.x * d.y; });
    EnvironmentRequest request;
    request.sampleCount = kSamples;
    request.faceSize = 8;
    EXPECT_TRUE(map.Build(sky, request));
    TracerSettings settings;
    settings.treeFromFacets = INT_MAX;
    walk = std::make_unique<StoneTracer>(stone, placement, std::vector<double>{2.40, 2.42, 2.45, 2.42}, map,
                                         settings);
    settings.searchLanes = false;
    batches = std::make_unique<StoneTracer>(stone, placement, std::vector<double>{2.40, 2.42, 2.45, 2.42}, map,
                                            settings);
    settings.treeFromFacets = 1;
    tree = std::make_unique<StoneTracer>(stone, placement, std::vector<double>{2.40, 2.42, 2.45, 2.42}, map,
                                         settings);
    EXPECT_FALSE(walk->SearchesTree());
    EXPECT_FALSE(batches->SearchesTree() || batches->SearchesLanes());
    EXPECT_TRUE(tree->SearchesTree());
  }
};

TEST(HdrFacetTree, FindsTheWalksFacetsForEveryRegistryCut) {
  const std::vector<NamedStone> cuts = RegistryStones();
  ASSERT_GE(cuts.size(), 15u);
  std::uint64_t seed = 1;
  for (const NamedStone& cut : cuts) {
    SCOPED_TRACE(cut.name);
    const Tracers tracers(*cut.cut, ToFrame(cut.cut->GetPlacement()));
    EXPECT_EQ(tracers.walk->IsConvex(), tracers.tree->IsConvex());  // the heart is not
    const Comparison c = Compare(*tracers.walk, *tracers.tree, 600, seed++);
    EXPECT_GT(c.entered, 100);
    EXPECT_EQ(c.differing, 0);
  }
}

// The flat search in vector lanes finds the facet and the distance the
// batches find, to the last bit, on every registry cut and on a stone of a
// thousand facets (the lanes run only where the processor has them; where
// not, both tracers search in batches).
TEST(HdrFacetTree, TheLanesFindTheBatchesFacets) {
  std::vector<NamedStone> cuts = RegistryStones();
  const std::unique_ptr<DIAMOND> ellipsoid = EllipsoidUserCut(1000);
  std::uint64_t seed = 200;
  const auto compare = [&](const POLYHEDRON& stone, const Frame& placement) {
    const Tracers tracers(stone, placement);
    if (!tracers.walk->IsConvex()) return;  // the lanes serve convex stones
    const Comparison c = Compare(*tracers.walk, *tracers.batches, 600, seed++);
    EXPECT_GT(c.entered, 100);
    EXPECT_EQ(c.differing, 0);
  };
  for (const NamedStone& cut : cuts) {
    SCOPED_TRACE(cut.name);
    compare(*cut.cut, ToFrame(cut.cut->GetPlacement()));
  }
  SCOPED_TRACE("ellipsoid");
  compare(*ellipsoid, ToFrame(ellipsoid->GetPlacement()));
}

TEST(HdrFacetTree, FindsTheWalksFacetsOnUserCutsOfAThousandFacets) {
  const std::unique_ptr<DIAMOND> convex = EllipsoidUserCut(1000);
  const POLYHEDRON concave = MeshToPolyhedron(BumpyStoneMesh(21, 25));
  struct Case {
    const char* name;
    const POLYHEDRON* stone;
    Frame placement;
    bool convex;
  };
  const Case cases[] = {{"ellipsoid", convex.get(), ToFrame(convex->GetPlacement()), true},
                        {"bumpy", &concave, Frame(), false}};
  std::uint64_t seed = 100;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Tracers tracers(*c.stone, c.placement);
    EXPECT_EQ(tracers.walk->IsConvex(), c.convex);
    EXPECT_EQ(tracers.tree->IsConvex(), c.convex);
    const Comparison result = Compare(*tracers.walk, *tracers.tree, 3000, seed++);
    EXPECT_GT(result.entered, 1000);
    EXPECT_GT(result.segments, 10000);
    EXPECT_EQ(result.differing, 0);
  }
}

}  // namespace
}  // namespace hdr_test
