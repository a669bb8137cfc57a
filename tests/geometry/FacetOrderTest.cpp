#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "geometry/Body.h"
#include "geometry/FacetOrder.h"
#include "geometry/PolyhedronMeasures.h"
#include "geometry/Vec3.h"
#include "tests/support/PainterCheck.h"

namespace gem {

namespace {

std::unique_ptr<POLYHEDRON> CutSolid(const std::vector<Plane>& planes) {
  Body body;
  body.MakeCube(1000);
  for (const Plane& p : planes) {
    const double plane[4] = {p.normal.x, p.normal.y, p.normal.z, p.offset};
    body.CutByPlane(plane, 0);
  }
  std::unique_ptr<POLYHEDRON> poly(BodyToPolyhedron(body));
  poly->ComputePlanes();
  return poly;
}

std::unique_ptr<POLYHEDRON> Cube() {
  return CutSolid(
      {{{1, 0, 0}, -1}, {{-1, 0, 0}, -1}, {{0, 1, 0}, -1}, {{0, -1, 0}, -1}, {{0, 0, 1}, -1}, {{0, 0, -1}, -1}});
}

// A prism over the L hexagon (0,0) (2,0) (2,1) (1,1) (1,2) (0,2), z from 0 to 1.
std::unique_ptr<POLYHEDRON> LPrism() {
  const double xy[6][2] = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
  std::vector<std::uint16_t> loops = {5, 4, 3, 2, 1, 0, 5, 6, 7, 8, 9, 10, 11, 6};
  for (std::uint16_t i = 0; i < 6; ++i) {
    const std::uint16_t j = (i + 1) % 6;
    loops.insert(loops.end(), {i, j, std::uint16_t(j + 6), std::uint16_t(i + 6), i});
  }
  loops.push_back(POLYHEDRON::kTemplateEnd);
  auto poly = std::make_unique<POLYHEDRON>(loops.data());
  for (int i = 0; i < 6; ++i) {
    poly->vertices[i] = {xy[i][0], xy[i][1], 0};
    poly->vertices[i + 6] = {xy[i][0], xy[i][1], 1};
  }
  poly->ComputePlanes();
  return poly;
}

double FacetArea(const POLYHEDRON& p, int f) {
  const std::uint16_t* loop = p.facets[f].loop;
  const int n = FacetLoopLength(loop) - 1;
  Vector3d sum;
  for (int i = 0; i < n; ++i) sum += Cross(p.vertices[loop[i]], p.vertices[loop[i + 1]]);
  return 0.5 * Length(sum);
}

TEST(FacetOrder, CubeFacetsRunFromTheFarSideToTheNearSide) {
  auto cube = Cube();
  ASSERT_TRUE(SortFacetsByDistance(*cube, {0, 0, 1000}));
  ASSERT_EQ(cube->facetCount, 6);
  EXPECT_NEAR(cube->facets[0].plane.normal.z, -1.0, 1e-12);
  EXPECT_NEAR(cube->facets[5].plane.normal.z, 1.0, 1e-12);
  EXPECT_EQ(cube->edgeCount, 12);
  EXPECT_NEAR(cube->Volume(), 8.0, 1e-9);
}

TEST(FacetOrder, NonConvexCapsOfAnLPrismAreSplitIntoConvexPiecesOfTheSamePlane) {
  auto prism = LPrism();
  ASSERT_EQ(prism->facetCount, 8);
  const double volume = prism->Volume();
  EXPECT_NEAR(volume, 3.0, 1e-12);
  ASSERT_TRUE(SortFacetsByDistance(*prism, {0, 0, 50}));
  EXPECT_EQ(prism->facetCount, 10);
  EXPECT_EQ(prism->edgeCount, prism->vertexCount + prism->facetCount - 2);
  double bottom = 0, top = 0;
  for (int f = 0; f < prism->facetCount; ++f) {
    const Vector3d& n = prism->facets[f].plane.normal;
    if (n.z < -0.5) bottom += FacetArea(*prism, f);
    if (n.z > 0.5) top += FacetArea(*prism, f);
    EXPECT_TRUE(IsFacetConvex(*prism, f)) << "facet " << f;
  }
  EXPECT_DOUBLE_EQ(bottom, 3.0);
  EXPECT_DOUBLE_EQ(top, 3.0);
  // The stored planes are the hexagons' own, so the volume is unchanged.
  EXPECT_NEAR(prism->Volume(), volume, 1e-12);
  EXPECT_LT(prism->facets[0].plane.normal.z, -0.5);
  EXPECT_GT(prism->facets[9].plane.normal.z, 0.5);
  for (int i = 0; i < prism->edgeCount; ++i) EXPECT_NE(prism->edges[i].f1, prism->edges[i].f2);
}

TEST(FacetOrder, ConvexFacetSplitDirectlyStartsAtItsSecondVertex) {
  auto cube = Cube();
  std::vector<FacetPiece> out;
  SplitFacetIntoConvexPieces(*cube, 0, out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].loop[0], cube->facets[0].loop[1]);
  EXPECT_EQ(out[0].loop[4], out[0].loop[0]);
  EXPECT_EQ(out[0].plane.normal, cube->facets[0].plane.normal);
}

TEST(FacetOrder, DegenerateFacetsAreDroppedAndEmptyModelsLeftAlone) {
  POLYHEDRON empty;
  EXPECT_FALSE(SortFacetsByDistance(empty, {0, 0, 1}));
  auto cube = Cube();
  // Turn one loop into a two-vertex facet.
  cube->SetFacetLoop(2, std::vector<std::uint16_t>{0, 1, 0});
  ASSERT_TRUE(SortFacetsByDistance(*cube, {0, 0, 1}));
  EXPECT_EQ(cube->facetCount, 5);
}

TEST(FacetOrder, NoHiddenFacetIsPaintedAfterAFacetThatCoversIt) {
  // A convex solid of 40 tangent planes of the unit sphere, seen from
  // several eyes.
  std::vector<Plane> planes;
  for (int i = 0; i < 40; ++i) {
    const double z = 1 - 2 * (i + 0.5) / 40, r = std::sqrt(1 - z * z), phi = i * 2.399963229728653;
    planes.push_back({{r * std::cos(phi), r * std::sin(phi), z}, -1});
  }
  const Vector3d eyes[] = {{0, 0, 100}, {30, -40, 5}, {-7, 2, -60}, {1, 1, 1}};
  for (const Vector3d& eye : eyes) {
    auto solid = CutSolid(planes);
    ASSERT_TRUE(SortFacetsByDistance(*solid, eye));
    EXPECT_EQ(painter::HiddenAfterCovering(*solid, eye), 0);
    // Ordered for the opposite eye, the same check finds the fault.
    ASSERT_TRUE(SortFacetsByDistance(*solid, -eye));
    EXPECT_GT(painter::HiddenAfterCovering(*solid, eye), 0);
  }
}

// Orders the facets by the mean position of their vertices along e alone.
void SortByMeanOnly(POLYHEDRON& p, const Vector3d& e) {
  std::vector<std::pair<double, int>> keys;
  for (int f = 0; f < p.facetCount; ++f) {
    const int n = FacetLoopLength(p.facets[f].loop) - 1;
    Vector3d sum;
    for (int j = 0; j < n; ++j) sum += p.vertices[p.facets[f].loop[j]];
    keys.push_back({Dot(sum, e) / n, f});
  }
  std::stable_sort(keys.begin(), keys.end());
  std::vector<PolyhedronFacet> sorted;
  sorted.reserve(keys.size());
  for (const auto& k : keys) sorted.push_back(p.facets[k.second]);
  std::copy(sorted.begin(), sorted.end(), p.facets);
}

TEST(FacetOrder, FacetsTurnedAwayComeFirstEvenWhenTheirMeanLiesNearer) {
  // A thin 16-sided girdle over an eight-sided pavilion, seen obliquely:
  // long pavilion facets behind the girdle have a larger mean along e than
  // the small girdle facets in front of them.
  constexpr int kGirdleFacets = 16, kPavilionFacets = 8;
  std::vector<Plane> planes;
  planes.reserve(kGirdleFacets + 1 + kPavilionFacets);
  for (int i = 0; i < kGirdleFacets; ++i)
    planes.push_back({{std::cos(i * M_PI / 8), std::sin(i * M_PI / 8), 0}, -1});
  planes.push_back({{0, 0, 1}, -0.03});
  for (int i = 0; i < kPavilionFacets; ++i) {
    const double f = (i + 0.5) * M_PI / 4;
    planes.push_back({{0.43 * std::cos(f), 0.43 * std::sin(f), -1}, -0.43});
  }
  const Vector3d eye(600, 0, 800);
  auto byMean = CutSolid(planes);
  SortByMeanOnly(*byMean, eye);
  EXPECT_GT(painter::HiddenAfterCovering(*byMean, eye), 0);
  auto solid = CutSolid(planes);
  ASSERT_TRUE(SortFacetsByDistance(*solid, eye));
  EXPECT_EQ(painter::HiddenAfterCovering(*solid, eye), 0);
  // Only the direction counts: the same eye given as a short vector, a point
  // inside the solid, gives the same good order.
  auto unit = CutSolid(planes);
  ASSERT_TRUE(SortFacetsByDistance(*unit, eye / 1e5));
  EXPECT_EQ(painter::HiddenAfterCovering(*unit, eye), 0);
}

}  // namespace

}  // namespace gem
