// Facets that are not convex, as the tracers see them: the snapshot of a
// stone brings such a facet in as convex pieces with the facet's plane, so
// that a path through any part of an L-shaped face goes on; the stone's own
// facet model is left as it was; and the picture of the stone is that of
// the same stone stored with the face already cut into those pieces.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "geometry/FacetRing.h"
#include "optics/InternalPath.h"
#include "platform/strings/LightingPresetIds.h"
#include "tests/support/OpticsFixtures.h"
#include "tests/support/SceneFixtures.h"

namespace optics_test {
namespace {

// The facets of ucw::LPrismMesh: the two L-shaped ends, then the six sides.
constexpr std::uint32_t kBottom = 0, kTop = 1, kLPrismFacets = 8;
// Rounding allowed between the pictures of the two stones: their planes
// are computed from different rings.
constexpr double kSameLight = 1e-9;

// The L prism with each L-shaped end stored as the two convex
// quadrilaterals the snapshot cuts it into, in its place and in the order
// the snapshot gives them (rings as the snapshot starts them).
ucw::Mesh LPrismStoredInPieces() {
  ucw::Mesh mesh = ucw::LPrismMesh();
  std::vector<std::vector<std::uint16_t>> loops = {
      {3, 2, 1, 0, 3}, {0, 5, 4, 3, 0}, {9, 10, 11, 6, 9}, {6, 7, 8, 9, 6}};
  loops.insert(loops.end(), mesh.loops.begin() + 2, mesh.loops.end());
  mesh.loops = loops;
  return mesh;
}

// Twice the signed area of a ring about a normal (positive when it runs
// counter-clockwise about it), and whether every corner turns left.
double TwiceAreaAbout(const StoneMesh& mesh, std::uint32_t f, const Vec3& normal) {
  const std::uint32_t* ring = mesh.facets[f].ring;
  const int corners = FacetRingLength(ring) - 1;
  Vec3 sum{0.0, 0.0, 0.0};
  for (int k = 0; k < corners; ++k) sum = sum + Cross(mesh.vertices[ring[k]], mesh.vertices[ring[k + 1]]);
  return Dot(sum, normal);
}

bool TurnsLeftAtEveryCorner(const StoneMesh& mesh, std::uint32_t f) {
  const std::uint32_t* ring = mesh.facets[f].ring;
  const int corners = FacetRingLength(ring) - 1;
  const Vec3& n = mesh.facets[f].plane.normal;
  for (int k = 0; k < corners; ++k) {
    const Vec3& a = mesh.vertices[ring[k]];
    const Vec3& b = mesh.vertices[ring[(k + 1) % corners]];
    const Vec3& c = mesh.vertices[ring[(k + 2) % corners]];
    if (Dot(Cross(b - a, c - b), n) < 0.0) return false;
  }
  return true;
}

TEST(NonConvexFacet, TheSnapshotHoldsItsConvexPiecesInItsPlaceAndLeavesTheModelAsStored) {
  const POLYHEDRON prism = MeshToPolyhedron(ucw::LPrismMesh());
  const Frame placement(Quat::FromAxisAngle(Vec3{1.0, 0.3, 0.0}, 35.0 * kDegree), Vec3{4.0, -2.5, 0.7}, 2.5);
  const PlacedStone stone(prism, placement);
  const StoneMesh& mesh = stone.mesh;

  ASSERT_TRUE(mesh.SplitsFacets());
  EXPECT_EQ(mesh.SourceFacetCount(), kLPrismFacets);
  ASSERT_EQ(mesh.facetCount, kLPrismFacets + 2);
  const std::uint32_t expected[] = {kBottom, kBottom, kTop, kTop, 2, 3, 4, 5, 6, 7};
  double endArea[2] = {0.0, 0.0};
  for (std::uint32_t f = 0; f < mesh.facetCount; ++f) {
    SCOPED_TRACE("mesh facet " + std::to_string(f));
    const std::uint32_t source = mesh.SourceFacet(f);
    EXPECT_EQ(source, expected[f]);
    EXPECT_TRUE(TurnsLeftAtEveryCorner(mesh, f));
    // Each piece lies in the facet's own plane, moved with the stone.
    const Plane3& plane = mesh.facets[f].plane;
    const Vector3d& n = prism.facets[source].plane.normal;
    const Vec3 turned = placement.rotation.Rotate(Vec3{n.x, n.y, n.z});
    EXPECT_NEAR(Length(plane.normal - turned), 0.0, 1e-12);
    const std::uint32_t* ring = mesh.facets[f].ring;
    for (int k = 0; k + 1 < FacetRingLength(ring); ++k)
      EXPECT_NEAR(Dot(plane.normal, mesh.vertices[ring[k]]) + plane.offset, 0.0, 1e-12);
    if (source <= kTop) endArea[source] += TwiceAreaAbout(mesh, f, plane.normal);
  }
  // The pieces cover each L (area 3, scaled by 2.5 squared) and no more.
  for (double twice : endArea) EXPECT_NEAR(0.5 * twice, 3.0 * 2.5 * 2.5, 1e-9);

  // The model keeps its own two L-shaped facets.
  EXPECT_EQ(stone.polyhedron.facetCount, static_cast<int>(kLPrismFacets));
  EXPECT_EQ(FacetLoopLength(stone.polyhedron.facets[kTop].loop), 7);
  EXPECT_FALSE(PlacedStone(*DefaultBrilliant(), placement).mesh.SplitsFacets());
}

TEST(NonConvexFacet, APathGoesOnThroughTheArmsOfAnLShapedFace) {
  // Straight down from under the top in the arm x > 1, y < 1, which lies
  // outside the edge plane along x = 1 of the whole L: the ray meets the
  // bottom 0.9 below, goes back up and meets the top 1.0 above.
  const PlacedStone stone(MeshToPolyhedron(ucw::LPrismMesh()), Frame());
  Vec3 dirs[4];
  double lengths[4];
  int facets[4];
  const int count =
      TraceInternalPath(-1, stone.bounds, {1.5, 0.5, 0.4}, {0.0, 0.0, -1.0}, 4, dirs, lengths, facets);
  ASSERT_EQ(count, 4);
  const std::uint32_t ends[] = {kBottom, kTop, kBottom, kTop};
  for (int i = 0; i < count; ++i) {
    SCOPED_TRACE("segment " + std::to_string(i));
    EXPECT_EQ(stone.mesh.SourceFacet(static_cast<std::uint32_t>(facets[i])), ends[i]);
    EXPECT_NEAR(lengths[i], i == 0 ? 0.9 : 1.0, 1e-12);
  }
}

TEST(NonConvexFacet, TheStoneLooksAsWithTheFaceStoredInConvexPieces) {
  const POLYHEDRON whole = MeshToPolyhedron(ucw::LPrismMesh());
  const POLYHEDRON pieces = MeshToPolyhedron(LPrismStoredInPieces());
  const Frame views[] = {Frame(), Frame(Quat::FromAxisAngle(Vec3{1.0, 0.4, 0.0}, 25.0 * kDegree)),
                         Frame(Quat::FromAxisAngle(Vec3{0.2, 1.0, 0.0}, 150.0 * kDegree))};
  for (int preset : {kOfficeLightingText, kDiscoLightingText, kLightReturnLightingText}) {
    PictureScene a(PresetLighting(preset), std::make_unique<POLYHEDRON>(whole));
    PictureScene b(PresetLighting(preset), std::make_unique<POLYHEDRON>(pieces));
    double light = 0.0;
    for (const Frame& view : views) {
      SCOPED_TRACE(testing::Message() << "preset " << preset << ", view " << &view - views);
      ZonePool za, zb;
      ASSERT_EQ(a.Trace(za, view), TracePassResult::kTraced);
      ASSERT_EQ(b.Trace(zb, view), TracePassResult::kTraced);
      ASSERT_GT(za.count, 20u);
      ASSERT_EQ(za.count, zb.count);
      for (std::uint32_t i = 0; i < za.count; ++i) {
        const ImageZone& x = *za.Find(i);
        const ImageZone& y = *zb.Find(i);
        ASSERT_EQ(x.pointCount, y.pointCount) << "zone " << i;
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(x.colour[c], y.colour[c], kSameLight) << "zone " << i;
        for (std::uint32_t k = 0; k < x.pointCount; ++k) {
          EXPECT_NEAR(x.points[k].x, y.points[k].x, kSameLight) << "zone " << i;
          EXPECT_NEAR(x.points[k].y, y.points[k].y, kSameLight) << "zone " << i;
        }
        // The zone names the facet of the stone as stored.
        EXPECT_LT(x.facet, static_cast<int>(kLPrismFacets));
        light += x.colour[1];
      }
    }
    // Face up the stone may send no light back; turned, it does.
    EXPECT_GT(light, 1.0) << "preset " << preset;
  }
}

}  // namespace
}  // namespace optics_test
