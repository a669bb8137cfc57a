#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "optics/StoneBody.h"
#include "tests/support/OpticsFixtures.h"

namespace {

using namespace optics_test;
using gem::StoneBody;

// An n-sided prism: n side facets, then the bottom and the top (n + 2 facets).
POLYHEDRON Prism(int n) {
  ucw::Mesh m;
  for (double z : {-0.5, 0.5})
    for (int i = 0; i < n; ++i) {
      const double a = 2 * std::numbers::pi * i / n;
      m.vertices.push_back({std::cos(a), std::sin(a), z});
    }
  for (int i = 0; i < n; ++i) {
    const auto j = static_cast<std::uint16_t>((i + 1) % n);
    const auto k = static_cast<std::uint16_t>(i);
    m.loops.push_back({k, j, static_cast<std::uint16_t>(j + n), static_cast<std::uint16_t>(k + n), k});
  }
  std::vector<std::uint16_t> bottom, top;
  for (int i = n - 1; i >= 0; --i) bottom.push_back(static_cast<std::uint16_t>(i));
  for (int i = 0; i < n; ++i) top.push_back(static_cast<std::uint16_t>(i + n));
  bottom.push_back(bottom.front());
  top.push_back(top.front());
  m.loops.push_back(bottom);
  m.loops.push_back(top);
  return MeshToPolyhedron(m);
}

POLYHEDRON Tetrahedron() {
  ucw::Mesh m;
  m.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  m.loops = {{0, 2, 1, 0}, {0, 1, 3, 0}, {0, 3, 2, 0}, {1, 2, 3, 1}};
  return MeshToPolyhedron(m);
}

// The facet records as text: per facet "1" or "0", then each value.
std::string Enabled(const StoneBody& body) {
  std::string s;
  for (const auto& r : body.FacetRecords()) s += r.enabled ? '1' : '0';
  return s;
}
std::vector<double> Values(const StoneBody& body) {
  std::vector<double> v;
  for (const auto& r : body.FacetRecords()) v.push_back(r.value);
  return v;
}

// The box's facets seen from facet 0 (-x): itself 1, +x -1, the rest 0.
TEST(StoneBodyMasks, SideOffSideAndEdgeOnOnABox) {
  POLYHEDRON box = Box(1, 1, 1);
  gem::CIsotropicCrystal material;
  StoneBody body(&box, &material, Frame(), StoneBody::kDocumentCutKind);
  EXPECT_EQ(Enabled(body), "111111");
  EXPECT_EQ(body.EdgeRecords().size(), box.edgeCount);
  EXPECT_EQ(body.EdgeRecords()[0].colour[1], 1.0f);

  body.SetSideMask(true);
  EXPECT_EQ(Enabled(body), "100000");
  EXPECT_EQ(body.GetSideMask(), 1);
  body.SetSideMask(false);
  EXPECT_EQ(Enabled(body), "111111");

  body.SetOffSideValue(0.7);
  EXPECT_EQ(Values(body), (std::vector<double>{0, 0.7, 0.7, 0.7, 0.7, 0.7}));
  // The edge-on rule writes the same field and decides every facet.
  body.SetEdgeOnValue(1.0);
  EXPECT_EQ(Values(body), (std::vector<double>{0, 1, 1, 0, 1, 1}));
  EXPECT_EQ(body.GetOffSideValue(), 0.7);
  EXPECT_EQ(body.GetEdgeOnValue(), 1.0);

  // Rebuilding applies the off-side value, then the edge-on value.
  body.RebuildRecords();
  EXPECT_EQ(Values(body), (std::vector<double>{0, 1, 1, 0, 1, 1}));
  // An edge-on value of 1e-6 or less is not applied again; the off-side
  // value always is, 0.0 included.
  body.SetEdgeOnValue(1e-6);
  body.RebuildRecords();
  EXPECT_EQ(Values(body), (std::vector<double>{0, 0.7, 0.7, 0.7, 0.7, 0.7}));
  body.SetOffSideValue(0.0);
  body.SetEdgeOnValue(0.5);
  body.SetEdgeOnValue(0.0);
  body.RebuildRecords();
  EXPECT_EQ(Values(body), (std::vector<double>(6, 0.0)));

  body.SetSideMask(true);
  body.ResetFacetRecords();
  EXPECT_EQ(Enabled(body), "111111");
  EXPECT_EQ(body.GetSideMask(), 0);
  EXPECT_EQ(body.GetEdgeOnValue(), 0.0);
}

TEST(StoneBodyMasks, CheckerboardWalksTheFacetsInOrder) {
  struct Case {
    const char* name;
    POLYHEDRON polyhedron;
    const char* enabled;
  };
  Case cases[] = {
      // F = 4: nothing changes but the mode.
      {"tetrahedron", Tetrahedron(), "1111"},
      // F = 6: k = 1, one dark square.
      {"box", Box(1, 1, 1), "011111"},
      // F = 16: k = 3, so the walk covers facets 0..8; 9..11 and the last
      // four stay enabled.
      {"14-sided prism", Prism(14), "0101010101111111"},
      // F = 9: k = 2, a board of 4 facets; facet 4 is walked by nothing.
      {"7-sided prism", Prism(7), "011011111"},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    StoneBody body(&c.polyhedron, nullptr, Frame(), 1);
    body.SetCheckerboard(true);
    EXPECT_EQ(body.GetCheckerboard(), 1);
    EXPECT_EQ(Enabled(body), c.enabled);
    body.SetCheckerboard(false);
    EXPECT_EQ(Enabled(body), std::string(c.polyhedron.facetCount, '1'));
  }
}

TEST(StoneBodyMasks, CombinedMasksLetTheSideMaskDecide) {
  POLYHEDRON prism = Prism(14);
  StoneBody body(&prism, nullptr, Frame(), 1);
  // Facet 0's normal points to the azimuth of the first side (pi / 14).
  std::string side;
  for (int f = 0; f < prism.facetCount; ++f)
    side += Dot(prism.facets[f].plane.normal, prism.facets[0].plane.normal) > 0.01 ? '1' : '0';
  EXPECT_EQ(side, "1111000000011100");
  body.SetFacetMasks(true, true);
  EXPECT_EQ(Enabled(body), side);
  EXPECT_EQ(body.GetSideMask(), 1);
  EXPECT_EQ(body.GetCheckerboard(), 1);
  body.SetFacetMasks(false, true);
  EXPECT_EQ(Enabled(body), "0101010101111111");
  body.SetFacetMasks(true, false);
  EXPECT_EQ(Enabled(body), side);
  EXPECT_EQ(body.GetCheckerboard(), 0);
  body.SetFacetMasks(false, false);
  EXPECT_EQ(Enabled(body), std::string(16, '1'));
}

TEST(StoneBodyPolyhedra, SortingAndReturningKeepTheMasks) {
  const auto cut = DefaultBrilliant();
  POLYHEDRON& source = *cut;
  StoneBody body(&source, nullptr, Frame(), 1);
  // Right after construction, returning to the source changes nothing.
  body.EdgeRecords()[0].colour[0] = 0.5f;
  body.UseSourcePolyhedron();
  EXPECT_EQ(body.EdgeRecords()[0].colour[0], 0.5f);
  EXPECT_EQ(body.CurrentPolyhedron(), &source);

  body.SetSideMask(true);
  body.SortFacetsFrom(Vec3{0.0, 0.3, -1.0});
  const POLYHEDRON* sorted = body.CurrentPolyhedron();
  ASSERT_NE(sorted, &source);
  ASSERT_EQ(body.FacetRecords().size(), sorted->facetCount);
  EXPECT_EQ(body.EdgeRecords().size(), sorted->edgeCount);
  EXPECT_EQ(body.EdgeRecords()[0].colour[0], 0.0f);  // fresh records
  // The mask now refers to the sorted copy's facet 0.
  int dark = 0;
  for (int f = 0; f < sorted->facetCount; ++f) {
    const bool facing = Dot(sorted->facets[f].plane.normal, sorted->facets[0].plane.normal) > 0.01;
    EXPECT_EQ(body.FacetRecords()[f].enabled, facing ? 1 : 0) << f;
    dark += facing ? 0 : 1;
  }
  EXPECT_GT(dark, 0);
  body.UseSourcePolyhedron();
  EXPECT_EQ(body.CurrentPolyhedron(), &source);
  ASSERT_EQ(body.FacetRecords().size(), source.facetCount);
  for (int f = 0; f < source.facetCount; ++f)
    EXPECT_EQ(body.FacetRecords()[f].enabled,
              Dot(source.facets[f].plane.normal, source.facets[0].plane.normal) > 0.01 ? 1 : 0);

  // A body without a polyhedron has no records; the masks keep their modes.
  StoneBody empty(nullptr, nullptr, Frame(), 1);
  empty.SetFacetMasks(true, true);
  empty.SortFacetsFrom(Vec3{0.0, 0.0, 1.0});
  empty.UseSourcePolyhedron();
  EXPECT_TRUE(empty.FacetRecords().empty());
  EXPECT_EQ(empty.GetSideMask(), 1);
}

TEST(StoneBodyCopies, CopyOwnsItsPartsAndDropsTheSideMask) {
  const auto cut = DefaultBrilliant();
  gem::CIsotropicCrystal material;
  material.SetName("Original");
  StoneBody body(cut.get(), &material, Frame(Quat::FromAxisAngle(Vec3{1, 0, 0}, 1.0)), 1);
  body.SetCheckerboard(true);
  body.SetFacetMasks(true, true);
  body.SetOffSideValue(1.0);
  const std::string checker = [&] {
    StoneBody probe(cut.get(), nullptr, Frame(), 1);
    probe.SetCheckerboard(true);
    return Enabled(probe);
  }();

  for (bool owns : {true, false}) {
    SCOPED_TRACE(owns);
    auto copy = std::make_unique<StoneBody>(body, owns);
    EXPECT_EQ(copy->OwnsParts(), owns);
    ASSERT_NE(copy->Material(), &material);
    EXPECT_EQ(copy->Material()->GetName(), "Original");
    ASSERT_NE(copy->SourcePolyhedron(), cut.get());
    EXPECT_EQ(copy->SourcePolyhedron()->facetCount, cut->facetCount);
    EXPECT_NEAR(copy->SourcePolyhedron()->Volume(), cut->Volume(), 1e-12);
    EXPECT_EQ(copy->placement.rotation.x, body.placement.rotation.x);
    // Not carried over: the side mask and both values; the checkerboard is.
    EXPECT_EQ(copy->GetSideMask(), 0);
    EXPECT_EQ(copy->GetOffSideValue(), 0.0);
    EXPECT_EQ(copy->GetCheckerboard(), 1);
    EXPECT_EQ(Enabled(*copy), checker);
    for (const auto& r : copy->FacetRecords()) EXPECT_EQ(r.value, 0.0);

    // The estimator's use: another stone for a while, then the copy goes.
    // What the copy made is freed with it; the stone it was lent is not.
    POLYHEDRON reference = Box(1, 1, 1);
    copy->SetPolyhedron(&reference);
    EXPECT_EQ(copy->FacetRecords().size(), 6u);
    copy.reset();
    EXPECT_EQ(reference.facetCount, 6);
  }
}

}  // namespace
