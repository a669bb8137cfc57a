/*
 * Checks the geometry that tracing light inside a stone rests on. A polyhedron and a frame give a
 * StoneMesh, its facets become blocks of bounding planes, FacetHoldsPoint tests a point against
 * one block, and TraceInternalPath uses the blocks to walk a ray from facet to facet. The Halton
 * sampler is tested on its own. Each test builds its own data, and the random engines have fixed
 * seeds. Facets whose plane is not finite are passed over, so two tests end with a minimum count
 * that keeps them from passing on too little work.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "geometry/FacetRing.h"
#include "geometry/SceneConverters.h"
#include "optics/HaltonSequence.h"
#include "optics/InternalPath.h"
#include "tests/support/OpticsFixtures.h"

namespace {

using namespace optics_test;
using gem::FacetHoldsPoint;
using gem::IsFacetBoundsEnd;

// The scale is 0.5 plus up to 3, so it stays between 0.5 and 3.5: a placed stone is neither
// collapsed nor mirrored. The turn is at most 3 radians either way and each shift at most 5.
Frame RandomFrame(std::mt19937& random) {
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  const Vec3 axis{u(random), u(random), u(random)};
  return Frame(Quat::FromAxisAngle(axis, 3.0 * u(random)), Vec3{5 * u(random), 5 * u(random), 5 * u(random)},
               0.5 + std::abs(u(random)) * 3.0);
}

// One NaN or infinity among the four numbers is enough to reject the plane, since any comparison
// made with it would be meaningless.
bool IsFinite(const Plane3& p) {
  return std::isfinite(p.normal.x) && std::isfinite(p.normal.y) && std::isfinite(p.normal.z) &&
         std::isfinite(p.offset);
}

TEST(StoneMesh, PlacedPlanesHoldThePlacedFacets) {
  const auto cut = DefaultBrilliant();
  const POLYHEDRON& p = *cut;
  std::mt19937 random(4112);
  for (int trial = 0; trial < 20; ++trial) {
    SCOPED_TRACE(trial);
    // The first trial uses the default frame, so a failure there does not depend on a random
    // placement.
    const Frame frame = trial == 0 ? Frame() : RandomFrame(random);
    StoneMesh mesh;
    mesh.BuildFromPolyhedron(p, frame);
    ASSERT_EQ(mesh.vertexCount, p.vertexCount);
    ASSERT_EQ(mesh.edgeCount, p.edgeCount);
    ASSERT_EQ(mesh.facetCount, p.facetCount);
    for (std::uint32_t e = 0; e < mesh.edgeCount; ++e) {
      EXPECT_EQ(mesh.edges[e].v1, p.edges[e].v1);
      EXPECT_EQ(mesh.edges[e].f2, p.edges[e].f2);
    }
    int checked = 0;
    for (std::uint32_t f = 0; f < mesh.facetCount; ++f) {
      const std::uint16_t* loop = p.facets[f].loop;
      const MeshFacet& facet = mesh.facets[f];
      // Both lengths count the repeated first corner that closes the loop, hence the k + 1 below.
      // This must be an ASSERT: the inner loop indexes the ring by the loop's length.
      ASSERT_EQ(FacetRingLength(facet.ring), FacetLoopLength(loop));
      if (!IsFinite(facet.plane)) continue;  // a facet without area has no plane
      ++checked;
      EXPECT_NEAR(Length(facet.plane.normal), 1.0, 1e-12);
      for (int k = 0; k + 1 < FacetLoopLength(loop); ++k) {
        EXPECT_EQ(facet.ring[k], loop[k]);
        const Vec3& v = mesh.vertices[facet.ring[k]];
        // Rounding errors in a distance grow with the size of the stone, so the tolerance grows
        // with the scale.
        EXPECT_NEAR(Dot(facet.plane.normal, v) + facet.plane.offset, 0.0, 1e-9 * frame.scale);
        // The vertex is where the frame puts it.
        EXPECT_NEAR(Length(v - frame.Apply(ToVec3(p.vertices[loop[k]]))), 0.0, 1e-12 * (10 + frame.scale));
      }
    }
    // Without this floor the test would still pass if every facet were skipped for want of a
    // finite plane.
    EXPECT_GT(checked, 100);
  }
  StoneMesh moved;
  {
    // The inner scope destroys the moved-from mesh before the target is read, so the target must
    // own its arrays and not share them.
    StoneMesh built;
    built.BuildFromPolyhedron(p, Frame());
    moved = std::move(built);
    // NOLINTNEXTLINE(bugprone-use-after-move): what a move leaves behind is what this test checks
    EXPECT_EQ(built.facetCount, 0u);
    EXPECT_EQ(built.facets, nullptr);
  }
  ASSERT_EQ(moved.facetCount, p.facetCount);
  EXPECT_EQ(moved.facets[5].ring[0], p.facets[5].loop[0]);
  moved.Free();
  EXPECT_EQ(moved.vertexCount, 0u);
  EXPECT_EQ(moved.vertices, nullptr);
}

TEST(FacetBounds, EdgePlanesTellInsideFromOutside) {
  const auto cut = DefaultBrilliant();
  std::mt19937 random(1);
  const PlacedStone stone(*cut, RandomFrame(random));
  const StoneMesh& mesh = stone.mesh;
  ASSERT_EQ(stone.bounds.FacetCount(), mesh.facetCount);
  // The table has one entry more than there are facets, and that last entry is null.
  EXPECT_EQ(stone.bounds.Table()[mesh.facetCount], nullptr);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  for (std::uint32_t f = 0; f < mesh.facetCount; ++f) {
    SCOPED_TRACE(f);
    // A block starts with the facet's own plane; the edge planes follow it up to an end marker.
    const Plane3* block = stone.bounds.Facet(f);
    EXPECT_EQ(block[0].normal, mesh.facets[f].plane.normal);
    if (!IsFinite(block[0])) continue;
    const int corners = FacetRingLength(mesh.facets[f].ring) - 1;
    // Every edge plane is perpendicular to the facet and has a unit normal.
    int planes = 0;
    for (const Plane3* e = block + 1; !IsFacetBoundsEnd(*e); ++e, ++planes) {
      EXPECT_NEAR(Length(e->normal), 1.0, 1e-12);
      EXPECT_NEAR(Dot(e->normal, block[0].normal), 0.0, 1e-9);
    }
    EXPECT_GE(planes, 2);
    // An edge gives at most one plane, and short edges may give none, so there can be fewer planes
    // than corners.
    EXPECT_LE(planes, corners);
    Vec3 centre{0.0, 0.0, 0.0};
    for (int k = 0; k < corners; ++k) centre = centre + mesh.vertices[mesh.facets[f].ring[k]];
    centre = centre / corners;
    // Every facet of the brilliant is convex: mixtures of its corners lie
    // in it, a point a little beyond a corner (seen from the centre) not.
    for (int k = 0; k < corners; ++k) {
      const Vec3& corner = mesh.vertices[mesh.facets[f].ring[k]];
      const Vec3& next = mesh.vertices[mesh.facets[f].ring[k + 1]];
      // Because b is at most 1 - a, the weights never sum to more than 1 and the point stays in
      // the triangle of centre, corner and next. With both draws 0.5, a is 0.5 and b is 0.25. The
      // factor 0.98 then keeps it off the edges, while 1.02 steps 2% past the corner.
      const double a = u(random), b = (1.0 - a) * u(random);
      EXPECT_TRUE(FacetHoldsPoint(block, centre + 0.98 * (a * (corner - centre) + b * (next - centre))));
      EXPECT_FALSE(FacetHoldsPoint(block, centre + 1.02 * (corner - centre)));
    }
  }
}

TEST(FacetBounds, ShortEdgesAreSkippedUnlessTooFewWouldRemain) {
  // A square with a doubled corner (a zero edge), and a triangle whose
  // edges are all shorter than 1e-4, closing a tetrahedron-like fixture.
  POLYHEDRON p(9, 0, 2);
  // The legs are 5e-5 long and the hypotenuse about 7.1e-5, so all three edges fall under the 1e-4
  // limit.
  const double s = 5e-5;
  const Vector3d corners[9] = {{0, 0, 0}, {1, 0, 0},     {1, 0, 0},     {1, 1, 0}, {0, 1, 0},
                               {2, 2, 0}, {2 + s, 2, 0}, {2, 2 + s, 0}, {0, 0, 0}};
  for (int i = 0; i < 9; ++i) p.vertices[i] = corners[i];
  p.SetFacetLoop(0, std::vector<std::uint16_t>{0, 1, 2, 3, 4, 0});
  p.SetFacetLoop(1, std::vector<std::uint16_t>{5, 6, 7, 5});
  p.ComputePlanes();
  StoneMesh mesh;
  mesh.BuildFromPolyhedron(p, Frame());
  const gem::FacetBounds bounds = gem::BuildFacetBounds(mesh);
  const auto planeCount = [&](std::uint32_t f) {
    int n = 0;
    for (const Plane3* e = bounds.Facet(f) + 1; !IsFacetBoundsEnd(*e); ++e) ++n;
    return n;
  };
  EXPECT_EQ(planeCount(0), 4);  // the zero edge has no plane
  EXPECT_TRUE(FacetHoldsPoint(bounds.Facet(0), Vec3{0.5, 0.5, 0.0}));
  EXPECT_FALSE(FacetHoldsPoint(bounds.Facet(0), Vec3{1.5, 0.5, 0.0}));
  // The tiny triangle keeps all three of its planes.
  ASSERT_EQ(planeCount(1), 3);
  // Offsets of s/4 sum to s/2, short of the hypotenuse where they sum to s. Offsets of s sum to
  // 2s, about 3.5e-5 beyond it, so the test needs planes that are still exact at this size.
  EXPECT_TRUE(FacetHoldsPoint(bounds.Facet(1), Vec3{2 + s / 4, 2 + s / 4, 0.0}));
  EXPECT_FALSE(FacetHoldsPoint(bounds.Facet(1), Vec3{2 + s, 2 + s, 0.0}));
}

TEST(Halton, RadicalInversesAndSphereDirections) {
  // The n-th value, counted from 1, mirrors the digits of n about the point. In base 2, n = 6 is
  // 110 and gives 0.011, which is 0.375; in base 3, n = 5 is 12 and gives 0.21, which is 7/9.
  gem::HaltonCounter two(2), three(3);
  for (double v : {0.5, 0.25, 0.75, 0.125, 0.625, 0.375}) EXPECT_DOUBLE_EQ(two.Next(), v);
  for (double v : {1.0 / 3, 2.0 / 3, 1.0 / 9, 4.0 / 9, 7.0 / 9, 2.0 / 9}) EXPECT_DOUBLE_EQ(three.Next(), v);
  // After base^20 values the counter starts over at 1.
  gem::HaltonCounter wrap(2);
  // These calls use up the indices 1 to 2^20 - 1. Without the wrap the next value would be 2^-21,
  // not 0.5.
  for (int i = 0; i < (1 << 20) - 1; ++i) wrap.Next();
  EXPECT_DOUBLE_EQ(wrap.Next(), 0.5);

  gem::HaltonSphereSampler sampler;
  const Vec3 first = sampler.NextDirection();
  EXPECT_NEAR(first.x, std::cos(2 * std::numbers::pi / 3), 1e-15);
  EXPECT_NEAR(first.y, std::sin(2 * std::numbers::pi / 3), 1e-15);
  EXPECT_EQ(first.z, 0.0);
  // Uniform on the sphere: the mean direction vanishes, each squared
  // component averages 1/3, and a cap holds its share of the area.
  Vec3 sum{0.0, 0.0, 0.0};
  double zz = 0.0, xx = 0.0;
  int cap = 0;
  const int count = 10000;
  for (int i = 0; i < count; ++i) {
    const Vec3 d = sampler.NextDirection();
    EXPECT_NEAR(Length(d), 1.0, 1e-12);
    sum = sum + d;
    zz += d.z * d.z;
    xx += d.x * d.x;
    // The axis has unit length, so the dot product is the cosine of the angle to it. The cap of
    // half-angle 0.5 radians covers about 6.1% of the sphere, some 612 of the 10000 directions.
    if (Dot(d, Vec3{0.6, 0.0, 0.8}) > std::cos(0.5)) ++cap;
  }
  EXPECT_LT(Length(sum) / count, 0.005);
  EXPECT_NEAR(zz / count, 1.0 / 3, 0.005);
  EXPECT_NEAR(xx / count, 1.0 / 3, 0.005);
  EXPECT_NEAR(cap / double(count), (1 - std::cos(0.5)) / 2, 0.003);
}

TEST(TraceInternalPath, MirrorWalkInACube) {
  const PlacedStone cube(Box(0.5, 0.5, 0.5), Frame());
  Vec3 directions[8];
  double lengths[8];
  int facets[8];
  const Vec3 p{0.0, 0.0, 0.5};
  const Vec3 d = Vec3{1.0, 0.0, -1.0} / std::sqrt(2.0);
  EXPECT_EQ(TraceInternalPath(kPlusZ, cube.bounds, p, d, 0, directions, lengths, facets), 0);

  // Down to the +x face, the floor, the -x face, the top, and round again.
  ASSERT_EQ(TraceInternalPath(kPlusZ, cube.bounds, p, d, 6, directions, lengths, facets), 6);
  // The path is a closed diamond in the xz plane: (0, 0, 0.5), (0.5, 0, 0), (0, 0, -0.5), (-0.5,
  // 0, 0) and back. It repeats after four segments, hence k % 4 below, and each segment is
  // sqrt(0.5) long. The direction stored with a facet is the one before the reflection there.
  const int expected[6] = {kPlusX, kMinusZ, kMinusX, kPlusZ, kPlusX, kMinusZ};
  const Vec3 before[4] = {d, Vec3{-1.0, 0.0, -1.0} / std::sqrt(2.0), Vec3{-1.0, 0.0, 1.0} / std::sqrt(2.0),
                          Vec3{1.0, 0.0, 1.0} / std::sqrt(2.0)};
  for (int k = 0; k < 6; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(facets[k], expected[k]);
    EXPECT_NEAR(lengths[k], std::sqrt(0.5), 1e-15);
    EXPECT_NEAR(Length(directions[k] - before[k % 4]), 0.0, 1e-15);
  }

  // A ray whose line meets no facet stops at once.
  EXPECT_EQ(
      TraceInternalPath(-1, cube.bounds, Vec3{5.0, 0.0, 0.0}, Vec3{0.0, 0.0, 1.0}, 8, directions, lengths, facets),
      0);
}

TEST(TraceInternalPath, EverySegmentEndsOnTheFacetItNames) {
  const auto cut = DefaultBrilliant();
  std::mt19937 random(102);
  const PlacedStone stone(*cut, RandomFrame(random));
  const StoneMesh& mesh = stone.mesh;
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  constexpr int kMax = 40;
  Vec3 directions[kMax];
  double lengths[kMax];
  int facets[kMax];
  int recorded = 0;
  for (int trial = 0; trial < 300; ++trial) {
    // From the middle of a random facet into the stone.
    const int start = std::uniform_int_distribution<int>(0, static_cast<int>(mesh.facetCount) - 1)(random);
    const Plane3& plane = stone.bounds.FacetPlane(start);
    if (!IsFinite(plane)) continue;
    const int corners = FacetRingLength(mesh.facets[start].ring) - 1;
    Vec3 p{0.0, 0.0, 0.0};
    for (int k = 0; k < corners; ++k) p = p + mesh.vertices[mesh.facets[start].ring[k]];
    p = p / corners;
    Vec3 d{u(random), u(random), u(random)};
    d.SetLength(1.0);
    // Normals point out of the stone, so a direction along the normal is turned round to start
    // inwards.
    if (Dot(d, plane.normal) > 0.0) d = -1.0 * d;
    const int k = TraceInternalPath(start, stone.bounds, p, d, kMax, directions, lengths, facets);
    recorded += k;
    for (int i = 0; i < k; ++i) {
      const Plane3& hit = stone.bounds.FacetPlane(facets[i]);
      // The end point is rebuilt from the recorded lengths and directions alone, so an error in
      // one segment carries into the checks of all later ones.
      p = p + lengths[i] * directions[i];
      EXPECT_GT(lengths[i], 0.0);
      EXPECT_NEAR(Dot(hit.normal, p) + hit.offset, 0.0, 1e-9);
      EXPECT_TRUE(FacetHoldsPoint(stone.bounds.Facet(facets[i]), p));
      EXPECT_GT(Dot(directions[i], hit.normal), 0.0);
      EXPECT_NEAR(Length(directions[i]), 1.0, 1e-9);
      if (i > 0) {
        // A straight segment cannot return to the flat facet it has just left; a repeat would mean
        // that rounding had made the ray hit its own starting point.
        EXPECT_NE(facets[i], facets[i - 1]);
      }
    }
  }
  // A path may end before kMax segments, but on average more than 20 of the 40 must be recorded,
  // with skipped trials counting as 0.
  EXPECT_GT(recorded, 300 * kMax / 2);
}

}  // namespace
