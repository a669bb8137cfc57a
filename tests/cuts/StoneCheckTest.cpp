// The build rule on small facet models: each way a stone can be broken,
// the folds a cut may name, and that the rule means the same at every size.

#include "cuts/CutRegistry.h"
#include "cuts/StoneCheck.h"
#include "tests/cuts/CutTestSupport.h"
#include "tests/support/MeshPolyhedron.h"
#include "tests/support/UserCutBlockWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <numbers>

namespace gem {

namespace {

POLYHEDRON FromMesh(const ucw::Mesh& m) { return MeshToPolyhedron(m); }

POLYHEDRON Box() { return FromMesh(ucw::BoxMesh(1.0, 0.75, 0.5)); }

ucw::Mesh Scaled(ucw::Mesh m, double s) {
  for (auto& p : m.vertices)
    for (double& c : p) c *= s;
  return m;
}

// The box with its top face (z = +0.5) replaced by four triangles to a
// point above (a roof, convex) or below (a dent) the face's centre.
POLYHEDRON BoxWithCentre(double z) {
  ucw::Mesh m = ucw::BoxMesh(1.0, 0.75, 0.5);
  m.vertices.push_back({0.0, 0.0, z});
  for (std::size_t f = 0; f < m.loops.size(); ++f) {
    bool top = true;
    for (std::uint16_t i : m.loops[f]) top = top && m.vertices[i][2] > 0;
    if (!top) continue;
    const std::vector<std::uint16_t> face = m.loops[f];
    m.loops.erase(m.loops.begin() + static_cast<long>(f));
    for (std::size_t i = 0; i + 1 < face.size(); ++i) m.loops.push_back({face[i], face[i + 1], 8, face[i]});
    break;
  }
  return FromMesh(m);
}

// A closed solid whose apex has five facets that wind round it twice (a
// pentagram cone over a pentagram base): every edge turns outward, yet the
// apex is no convex corner.
POLYHEDRON StarPyramid() {
  ucw::Mesh m;
  for (int i = 0; i < 5; ++i) {
    const double a = 2.0 * std::numbers::pi * (2 * i) / 5.0;
    m.vertices.push_back({std::cos(a), std::sin(a), 0.0});
  }
  m.vertices.push_back({0.0, 0.0, 0.3});
  for (std::uint16_t i = 0; i < 5; ++i) m.loops.push_back({i, static_cast<std::uint16_t>((i + 1) % 5), 5, i});
  m.loops.push_back({4, 3, 2, 1, 0, 4});
  return FromMesh(m);
}

TEST(StoneCheck, EveryWayAStoneCanBeBroken) {
  struct Case {
    const char* what;
    std::function<void(POLYHEDRON&)> change;
    StoneFault fault;
  } const cases[] = {
      {"a sound box", [](POLYHEDRON&) {}, StoneFault::kSound},
      {"a vertex that is not a number", [](POLYHEDRON& p) { p.vertices[3].y = std::nan(""); },
       StoneFault::kNotFinite},
      {"a plane offset that is infinite",
       [](POLYHEDRON& p) { p.facets[2].plane.offset = std::numeric_limits<double>::infinity(); },
       StoneFault::kNotFinite},
      {"a loop naming a vertex that does not exist", [](POLYHEDRON& p) { p.facets[1].loop[2] = 8; },
       StoneFault::kBadLoop},
      {"a facet pressed flat, with a plane that looks sound",
       [](POLYHEDRON& p) {
         const Plane kept = p.facets[0].plane;
         const std::uint16_t* l = p.facets[0].loop;
         p.vertices[l[2]] = p.vertices[l[1]];
         p.vertices[l[3]] = p.vertices[l[0]];
         p.ComputePlanes();
         p.facets[0].plane = kept;
       },
       StoneFault::kNoArea},
      {"a normal of length 0 (an area that overflowed)", [](POLYHEDRON& p) { p.facets[4].plane.normal *= 0.0; },
       StoneFault::kNotUnitNormal},
      {"a normal twice as long", [](POLYHEDRON& p) { p.facets[4].plane.normal *= 2.0; },
       StoneFault::kNotUnitNormal},
      {"a corner 1e-6 of the size off its facet's plane",
       [](POLYHEDRON& p) {
         p.vertices[7].x += 2e-6;
         p.ComputePlanes();
       },
       StoneFault::kNotFlat},
      {"a corner 1e-12 of the size off its facet's plane",
       [](POLYHEDRON& p) {
         p.vertices[7].x += 2e-12;
         p.ComputePlanes();
       },
       StoneFault::kSound},
      {"a facet missing",
       [](POLYHEDRON& p) {
         delete[] p.facets[5].loop;
         p.facets[5].loop = nullptr;
         p.facetCount = 5;
       },
       StoneFault::kOpen},
      {"an edge record naming the wrong facet", [](POLYHEDRON& p) { p.edges[0].f2 = p.edges[0].f1; },
       StoneFault::kOpen},
      {"a facet turned the other way round",
       [](POLYHEDRON& p) {
         std::uint16_t* l = p.facets[3].loop;
         std::swap(l[1], l[3]);
         p.ComputePlanes();
       },
       StoneFault::kOpen},
      {"every facet turned the other way round (inside out)",
       [](POLYHEDRON& p) {
         for (int f = 0; f < p.facetCount; ++f) std::swap(p.facets[f].loop[1], p.facets[f].loop[3]);
         p.ComputePlanes();
       },
       StoneFault::kFolded},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    POLYHEDRON p = Box();
    c.change(p);
    EXPECT_STREQ(StoneFaultText(CheckStone(p)), StoneFaultText(c.fault));
  }
}

// A prism 1 high over the square from (-1, -1) to (1, 1) with one more
// outline point M halfway along its front side, moved inward (toward the
// prism's axis) by dent: the front is two quads meeting at M, and the top
// and bottom run straight on through M, or nearly. At M the top's corner
// is bent in by dent, and the two front quads fold by as much.
POLYHEDRON PrismWithSidePoint(double dent) {
  const double outline[5][2] = {{-1.0, -1.0}, {0.0, -1.0 + dent}, {1.0, -1.0}, {1.0, 1.0}, {-1.0, 1.0}};
  ucw::Mesh m;
  for (double z : {0.5, -0.5})
    for (const auto& p : outline) m.vertices.push_back({p[0], p[1], z});
  m.loops.push_back({0, 1, 2, 3, 4, 0});
  m.loops.push_back({5, 9, 8, 7, 6, 5});
  for (std::uint16_t i = 0; i < 5; ++i) {
    const auto next = static_cast<std::uint16_t>((i + 1) % 5);
    m.loops.push_back({static_cast<std::uint16_t>(i + 5), static_cast<std::uint16_t>(next + 5), next, i,
                       static_cast<std::uint16_t>(i + 5)});
  }
  return FromMesh(m);
}

TEST(StoneCheck, ClosedConvexSolidsOfOneSurfaceOnly) {
  // Two boxes in one model: closed, every edge convex, but two surfaces
  // (V - E + F = 4).
  ucw::Mesh two = ucw::BoxMesh(1, 1, 1);
  const ucw::Mesh second = ucw::BoxMesh(0.5, 0.5, 0.5);
  for (const auto& p : second.vertices) two.vertices.push_back({p[0] + 5.0, p[1], p[2]});
  for (auto loop : second.loops) {
    for (std::uint16_t& i : loop) i += 8;
    two.loops.push_back(loop);
  }
  EXPECT_EQ(CheckStone(FromMesh(two)), StoneFault::kOpen);

  EXPECT_EQ(CheckStone(BoxWithCentre(0.8)), StoneFault::kSound);   // a roof
  EXPECT_EQ(CheckStone(BoxWithCentre(0.2)), StoneFault::kFolded);  // a dent
  EXPECT_EQ(CheckStone(BoxWithCentre(0.5 + 1e-9)), StoneFault::kSound);
  EXPECT_EQ(CheckStone(BoxWithCentre(0.5 - 1e-9)), StoneFault::kSound);  // a fold below the tolerance

  // Every edge of the star pyramid turns outward; its apex does not.
  const POLYHEDRON star = StarPyramid();
  EXPECT_EQ(CheckStone(star), StoneFault::kFolded);
  EXPECT_EQ(CheckStone(star, FoldAllowance{false, {{5, 0}}}), StoneFault::kSound);
}

TEST(StoneCheck, AFacetRunningStraightOnThroughACornerBendsItByItsDeviationOnly) {
  // Whether a facet that runs straight on bends in or out by less than the
  // tolerance is rounding; bent in by more, it folds the stone. The prism
  // is 2 wide: the tolerance is 2e-6.
  struct Case {
    double dent;
    StoneFault fault;
  } const cases[] = {{0.0, StoneFault::kSound},   {-1e-9, StoneFault::kSound}, {1e-9, StoneFault::kSound},
                     {1e-12, StoneFault::kSound}, {1e-7, StoneFault::kSound},  {1e-5, StoneFault::kFolded},
                     {1e-3, StoneFault::kFolded}, {0.1, StoneFault::kFolded},  {-0.1, StoneFault::kSound}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dent);
    EXPECT_STREQ(StoneFaultText(CheckStone(PrismWithSidePoint(c.dent))), StoneFaultText(c.fault));
  }
}

TEST(StoneCheck, ManyFacetsMeetingInOnePointAreJudgedAsAny) {
  // A cone of 3000 facets with its apex above a 3000-gon base; with the
  // apex pushed below the base it is inside out there.
  for (double apex : {1.0, -1.0}) {
    const int n = 3000;
    ucw::Mesh m;
    for (int i = 0; i < n; ++i) {
      const double a = 2.0 * std::numbers::pi * i / n;
      m.vertices.push_back({std::cos(a), std::sin(a), 0.0});
    }
    m.vertices.push_back({0.0, 0.0, apex});
    std::vector<std::uint16_t> base;
    for (int i = n - 1; i >= 0; --i) base.push_back(static_cast<std::uint16_t>(i));
    base.push_back(static_cast<std::uint16_t>(n - 1));
    m.loops.push_back(base);
    for (int i = 0; i < n; ++i)
      m.loops.push_back({static_cast<std::uint16_t>(i), static_cast<std::uint16_t>((i + 1) % n),
                         static_cast<std::uint16_t>(n), static_cast<std::uint16_t>(i)});
    EXPECT_EQ(CheckStone(FromMesh(m)), apex > 0 ? StoneFault::kSound : StoneFault::kFolded) << apex;
  }
}

TEST(StoneCheck, OnlyTheFoldsACutNamesAreAllowed) {
  // The dented box folds along the four edges from the top corners to the
  // dent (vertex 8).
  const POLYHEDRON dent = BoxWithCentre(0.2);
  std::vector<std::pair<int, int>> spokes;
  for (int v = 0; v < 8; ++v)
    if (dent.vertices[v].z > 0) spokes.emplace_back(v, 8);
  ASSERT_EQ(spokes.size(), 4u);
  EXPECT_EQ(CheckStone(dent, FoldAllowance{false, spokes}), StoneFault::kSound);
  spokes.pop_back();
  EXPECT_EQ(CheckStone(dent, FoldAllowance{false, spokes}), StoneFault::kFolded);
  // The L-shaped prism folds along the edge at its inner corner (outline
  // point (1, 1): vertices 3 and 9), but its L-shaped facets are concave
  // themselves and rise above their neighbours' planes: naming that edge
  // is not enough. A mesh taken as it is may fold anywhere.
  const POLYHEDRON l = FromMesh(ucw::LPrismMesh());
  EXPECT_EQ(CheckStone(l), StoneFault::kFolded);
  EXPECT_EQ(CheckStone(l, FoldAllowance{false, {{9, 3}}}), StoneFault::kFolded);
  EXPECT_EQ(CheckStone(l, FoldAllowance{true, {}}), StoneFault::kSound);
  // Folds allowed anywhere still need a volume.
  POLYHEDRON inside = Box();
  for (int f = 0; f < inside.facetCount; ++f) std::swap(inside.facets[f].loop[1], inside.facets[f].loop[3]);
  inside.ComputePlanes();
  EXPECT_EQ(CheckStone(inside, FoldAllowance{true, {}}), StoneFault::kNoVolume);
  // No facets: no stone, nothing to refuse.
  EXPECT_EQ(CheckStone(POLYHEDRON()), StoneFault::kSound);
}

TEST(StoneCheck, TheRuleIsTheSameAtEverySize) {
  // Flatness and folds are judged relative to the stone's size. Only where
  // a facet's area or its square leaves the doubles does the stone fail:
  // below a size of about 1e-77 the square underflows and the normals
  // become infinite, above about 1e77 it overflows, the normals become
  // (0, 0, 0) and the area has no finite length.
  struct Case {
    double scale;
    StoneFault fault;
  } const cases[] = {{1e-70, StoneFault::kSound}, {1e-3, StoneFault::kSound}, {1.0, StoneFault::kSound},
                     {1e3, StoneFault::kSound},   {1e70, StoneFault::kSound}, {1e-100, StoneFault::kNotFinite},
                     {1e100, StoneFault::kNoArea}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scale);
    EXPECT_EQ(CheckStone(FromMesh(Scaled(ucw::BoxMesh(1.0, 0.75, 0.5), c.scale))), c.fault);
    EXPECT_EQ(CheckStone(FromMesh(Scaled(ucw::LPrismMesh(), c.scale))),
              c.fault == StoneFault::kSound ? StoneFault::kFolded : c.fault);
  }
}

TEST(StoneCheck, EveryRegistryStoneAtItsDefaultsIsSound) {
  // The heart folds at its cleft, and only there.
  CutRegistry registry;
  registry.RegisterCutTypes();
  for (int i = 0; i < registry.Count(); ++i) {
    SCOPED_TRACE(registry.Entry(i).listName);
    std::unique_ptr<DIAMOND> cut(registry.CreateCut(i));
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->CheckBuiltStone(), StoneFault::kSound);
    const bool heart = cut->GetTypeId() == 267;
    EXPECT_EQ(CheckStone(*cut), heart ? StoneFault::kFolded : StoneFault::kSound);
  }
}

}  // namespace

}  // namespace gem
