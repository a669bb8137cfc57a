// Whether a mesh bounds a convex body, against the definition (no corner
// above the plane of any facet) on every cut of the registry, face up and
// tilted and moved, and on small and many-facet stones whose shape is
// known.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "geometry/FacetRing.h"
#include "optics/MeshConvexity.h"
#include "tests/support/ManyFacetStones.h"
#include "tests/support/OpticsFixtures.h"
#include "tests/support/RegistryStones.h"

namespace {

using namespace gem;
using optics_test::kDegree;

// Corners of a convex stone lie within this of every facet plane, as a
// fraction of the stone's size; a notch rises above some plane by more than
// the other bound. No stone here lies in between, where the answer would
// rest on rounding.
constexpr double kOnThePlane = 1e-8;
constexpr double kClearlyAbove = 1e-5;

std::vector<Frame> Placements() {
  const Quat tilt = Quat::FromAxisAngle(Vec3{1.0, 0.3, 0.0}, 35.0 * kDegree);
  return {Frame(), Frame(tilt, Vec3{40.0, -25.0, 7.0}, 2.5)};
}

// The greatest height of any facet's corner above any facet plane, over the
// stone's scale.
double HighestCornerAboveAPlane(const StoneMesh& mesh, double scale) {
  double highest = -HUGE_VAL;
  for (std::uint32_t f = 0; f < mesh.facetCount; ++f) {
    const Plane3& plane = mesh.facets[f].plane;
    for (std::uint32_t g = 0; g < mesh.facetCount; ++g) {
      const std::uint32_t* ring = mesh.facets[g].ring;
      for (int k = 0; k < FacetRingLength(ring); ++k)
        highest = std::max(highest, Dot(plane.normal, mesh.vertices[ring[k]]) + plane.offset);
    }
  }
  return highest / scale;
}

TEST(MeshConvexity, AgreesWithTheDefinitionOnEveryRegistryCut) {
  const std::vector<NamedStone> cuts = RegistryStones();
  ASSERT_GE(cuts.size(), 15u);
  int concave = 0;
  for (const NamedStone& cut : cuts) {
    ASSERT_GT(cut.cut->Diameter(), 0.0) << cut.name;
    for (const Frame& placement : Placements()) {
      StoneMesh mesh;
      mesh.BuildFromPolyhedron(*cut.cut, placement);
      const double highest = HighestCornerAboveAPlane(mesh, placement.scale * cut.cut->Diameter());
      ASSERT_TRUE(highest < kOnThePlane || highest > kClearlyAbove) << cut.name << " " << highest;
      EXPECT_EQ(MeshIsConvex(mesh), highest < kOnThePlane) << cut.name;
      concave += highest < kOnThePlane ? 0 : 1;
    }
  }
  // The Heart's cleft at least, in both placements.
  EXPECT_GE(concave, 2);
}

bool PlacedMeshIsConvex(const POLYHEDRON& polyhedron, const Frame& placement) {
  StoneMesh mesh;
  mesh.BuildFromPolyhedron(polyhedron, placement);
  return MeshIsConvex(mesh);
}

// Two boxes side by side, apart: every edge is convex, the body is not.
ucw::Mesh TwoBoxesApart() {
  ucw::Mesh mesh = ucw::BoxMesh(0.5, 0.5, 0.5);
  const ucw::Mesh second = ucw::BoxMesh(0.5, 0.5, 0.5);
  const auto shift = static_cast<std::uint16_t>(mesh.vertices.size());
  for (auto v : second.vertices) {
    v[0] += 3.0;
    mesh.vertices.push_back(v);
  }
  for (auto loop : second.loops) {
    for (std::uint16_t& index : loop) index = static_cast<std::uint16_t>(index + shift);
    mesh.loops.push_back(loop);
  }
  return mesh;
}

struct KnownShape {
  std::string name;
  POLYHEDRON polyhedron;
  bool convex;
};

std::vector<KnownShape> KnownShapes() {
  std::vector<KnownShape> shapes;
  shapes.push_back({"box", optics_test::Box(1.0, 2.0, 0.5), true});
  // Its girdle's corners stray from their planes by some 1e-8 of its size.
  shapes.push_back({"default brilliant", *optics_test::DefaultBrilliant(), true});
  shapes.push_back({"square stone", MeshToPolyhedron(ucw::SquareStoneMesh()), true});
  shapes.push_back({"ellipsoid", *EllipsoidStone(1000), true});
  shapes.push_back({"L prism", MeshToPolyhedron(ucw::LPrismMesh()), false});
  shapes.push_back({"two boxes apart", MeshToPolyhedron(TwoBoxesApart()), false});
  shapes.push_back({"bumpy stone", MeshToPolyhedron(BumpyStoneMesh(9, 11)), false});
  return shapes;
}

TEST(MeshConvexity, TellsStonesOfKnownShape) {
  for (const KnownShape& shape : KnownShapes())
    for (const Frame& placement : Placements())
      EXPECT_EQ(PlacedMeshIsConvex(shape.polyhedron, placement), shape.convex) << shape.name;
}

}  // namespace
