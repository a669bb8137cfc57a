// The picture ray pass: on the default brilliant the zones cover the
// stone's outline at every depth and tilt, the zones of one facet cover
// that facet, colours are finite and every run gives the same zones; the
// light a zone shows agrees with what physics says for an ideal mirror, a
// stone that lets all light through and a light behind the viewer; and
// the pass keeps within its pool.

#include <gtest/gtest.h>

#include <cmath>

#include "optics/MaterialTables.h"
#include "optics/Scene1.h"
#include "platform/strings/LightingPresetIds.h"
#include "tests/support/OpticsFixtures.h"
#include "tests/support/SceneFixtures.h"

namespace optics_test {
namespace {

// Projected area of facet f of the mesh, as the zones are projected.
double FacetOutlineArea(const StoneMesh& mesh, std::uint32_t f, const EyeProjection& eye) {
  const std::uint32_t* ring = mesh.facets[f].ring;
  double twice = 0.0;
  for (const std::uint32_t* r = ring; r == ring || *r != ring[0]; ++r) {
    const Vec3 a = PerspectiveView::Project(eye, mesh.vertices[r[0]]);
    const Vec3 b = PerspectiveView::Project(eye, mesh.vertices[r[1]]);
    twice += a.x * b.y - b.x * a.y;
  }
  return 0.5 * twice;
}

Frame Tilted(const Vec3& axis, double degrees) { return Frame(Quat::FromAxisAngle(axis, degrees * kDegree)); }

// The union of the zones is the stone's outline: only pieces below the
// least zone area are lost. Every zone is counter-clockwise on the picture.
TEST(PictureRayPass, ZonesCoverTheOutlineOfTheStoneAtEveryDepthAndTilt) {
  struct Case {
    const char* name;
    Frame view;
  };
  const Case views[] = {{"face up", Frame()},
                        {"15 degrees about x", Tilted({1, 0, 0}, 15)},
                        {"30 degrees about x = y", Tilted({1, 1, 0}, 30)},
                        {"50 degrees about y", Tilted({0, 1, 0}, 50)}};
  PictureScene picture(Preset(kCmdLightingOffice));
  for (int depth : {0, 1, 2, 4}) {
    picture.scene->SetFacetImageDepth(depth);
    for (const Case& c : views) {
      SCOPED_TRACE(std::string(c.name) + " at depth " + std::to_string(depth));
      ZonePool pool;
      ASSERT_EQ(picture.Trace(pool, c.view), TracePassResult::kTraced);
      const double outline = SilhouetteArea(picture.Mesh(c.view), picture.scene->GetEyePosition());
      EXPECT_NEAR(SumZones(pool).area, outline, 0.005 * outline);
      for (std::uint32_t i = 0; i < pool.count; ++i) ASSERT_GT(pool.Find(i)->SignedArea(), 0.0) << i;
    }
  }
}

// The zones seen through one facet cover that facet's outline; leaving out
// facet 0 leaves out its outline.
TEST(PictureRayPass, TheFacetSelectorTracesTheChosenFacets) {
  PictureScene picture(Preset(kCmdLightingOffice));
  const Frame view = Tilted({1, 0.4, 0}, 20);
  const StoneMesh mesh = picture.Mesh(view);
  const EyeProjection eye = picture.scene->GetEyePosition();
  ZonePool pool;
  for (std::uint32_t f : {0u, 1u, 9u, 40u}) {
    SCOPED_TRACE(f);
    ASSERT_EQ(picture.scene->MeshPass(view, static_cast<int>(f), pool), TracePassResult::kTraced);
    const double facet = FacetOutlineArea(mesh, f, eye);
    if (facet <= 0.0) {
      EXPECT_EQ(pool.count, 0u);  // turned away from the eye
      continue;
    }
    EXPECT_NEAR(SumZones(pool).area, facet, 0.005 * facet);
  }
  picture.scene->MeshPass(view, -1, pool);
  const double all = SumZones(pool).area;
  picture.scene->MeshPass(view, -2, pool);
  EXPECT_NEAR(SumZones(pool).area, all - FacetOutlineArea(mesh, 0, eye), 0.005 * all);
}

TEST(PictureRayPass, ColoursAreFiniteAndEveryRunGivesTheSameZones) {
  for (int preset : {kCmdLightingOffice, kCmdLightingDisco}) {
    SCOPED_TRACE(preset);
    PictureScene picture(Preset(preset));
    ZonePool first, second;
    picture.Trace(first);
    picture.Trace(second);
    ASSERT_GT(first.count, 1000u);
    for (std::uint32_t i = 0; i < first.count; ++i)
      for (double c : first.Find(i)->colour) ASSERT_TRUE(std::isfinite(c) && c >= 0.0) << i;
    EXPECT_EQ(first.count, second.count);
    EXPECT_EQ(HashOfZones(first), HashOfZones(second));
    // A scene of its own gives the same picture.
    PictureScene again(Preset(preset));
    ZonePool third;
    again.Trace(third);
    EXPECT_EQ(HashOfZones(first), HashOfZones(third));
  }
}

// A mirror shows the sky it faces: an ideal reflector under a uniform white
// sky is white, and so is its display colour.
TEST(PictureRayPass, AnIdealReflectorUnderAUniformWhiteSkyIsWhite) {
  CIsotropicCrystal mirror;
  mirror.SetIdealReflectorSpectra();
  PictureScene picture(std::make_unique<UniformSky>(1.0), nullptr, mirror);
  ZonePool pool;
  ASSERT_EQ(picture.Trace(pool), TracePassResult::kTraced);
  ASSERT_GT(pool.count, 0u);
  for (std::uint32_t i = 0; i < pool.count; ++i) {
    const double* c = pool.Find(i)->colour;
    ASSERT_NEAR(c[0], 1.0, 1e-3) << i;
    ASSERT_NEAR(c[1], 1.0, 1e-3) << i;
    ASSERT_NEAR(c[2], 1.0, 1e-3) << i;
  }
  const Vec3 shown = picture.scene->ColourToDisplay({1.0, 1.0, 1.0});
  EXPECT_NEAR(shown.x, 1.0, 1e-9);
  EXPECT_NEAR(shown.y, 1.0, 1e-9);
  EXPECT_NEAR(shown.z, 1.0, 1e-9);
}

// A stone of index 1 bends and reflects nothing: all its light leaks out
// the back, and every zone shows the sky straight behind it along its own
// viewing ray.
TEST(PictureRayPass, AStoneThatLetsAllLightThroughShowsTheBackground) {
  PictureScene picture(std::make_unique<SlopedSky>(0.5, 0.25, Vec3{1, 0, 0}), nullptr, MaterialOfIndex(1.0f));
  picture.eyes->distance = 60.0;  // a near eye, so that the viewing rays spread
  ZonePool pool;
  ASSERT_EQ(picture.Trace(pool), TracePassResult::kTraced);
  ASSERT_GT(pool.count, 0u);
  const EyeProjection eye = picture.scene->GetEyePosition();
  for (std::uint32_t i = 0; i < pool.count; ++i) {
    const ImageZone& z = *pool.Find(i);
    // The zone's centroid on the picture plane lies on the viewing ray.
    Vector2d centre;
    for (std::uint32_t k = 0; k < z.pointCount; ++k) centre += z.points[k];
    centre *= 1.0 / z.pointCount;
    Vec3 d{centre.x, centre.y, -eye.D};
    d.SetLength(1.0);
    ASSERT_NEAR(z.colour[1], 0.5 + 0.25 * d.x, 2e-3) << i;
  }
}

// Light from straight behind the viewer reaches the table only along the
// few paths that return it there; a uniform sphere of the same radiance
// lights every path, and then the table returns nearly all of it.
TEST(PictureRayPass, TheTableIsDarkerUnderALightBehindTheViewerThanUnderAUniformSphere) {
  PictureScene sphere(std::make_unique<UniformSky>(1.0));
  PictureScene behind(std::make_unique<SingleDisc>(Vec3{0, 0, 1}, 10000.0, 2000.0, 1.0));
  // Facet 0 of the brilliant is its table.
  ASSERT_NEAR(sphere.Mesh().facets[0].plane.normal.z, 1.0, 1e-12);
  ZonePool lit, dark;
  sphere.scene->MeshPass(Frame(), 0, lit);
  behind.scene->MeshPass(Frame(), 0, dark);
  const double uniform = SumZones(lit).meanY, disc = SumZones(dark).meanY;
  EXPECT_GT(uniform, 0.98);
  EXPECT_LT(disc, 0.9 * uniform);
  EXPECT_GT(disc, 0.0);
}

TEST(PictureRayPass, WithoutALightingThePoolIsLeftAsItWas) {
  PictureScene picture(nullptr);
  ZonePool pool;
  pool.At(4)->pointCount = 0;
  pool.count = 5;
  auto& scene = dynamic_cast<Scene1&>(*picture.scene);
  EXPECT_EQ(scene.RunTracePass(picture.Mesh(), Frame(), pool, 1.0, -1), TracePassResult::kNoLighting);
  EXPECT_EQ(pool.count, 5u);
  EXPECT_TRUE(pool.HasPage(0));
}

// Pieces whose doubled area is below 5e-5 make no zone. A tiny box seen
// from above shows one piece through its top: the bottom, nearly the whole
// top; its doubled area is 8 a^2.
TEST(PictureRayPass, PiecesBelowTheLeastAreaMakeNoZone) {
  struct Case {
    double twiceArea;
    std::uint32_t zones;
  };
  for (const Case& c : {Case{4.9e-5, 0}, Case{5.1e-5, 1}}) {
    SCOPED_TRACE(c.twiceArea);
    const double a = std::sqrt(c.twiceArea / 8.0);
    PictureScene picture(std::make_unique<UniformSky>(1.0), std::make_unique<POLYHEDRON>(Box(a, a, a)));
    picture.body->placement = Frame();
    ZonePool pool;
    picture.Trace(pool);
    EXPECT_EQ(pool.count, c.zones);
  }
}

// A pass that would go past the pool stops at its end, says so, and writes
// nothing beyond it.
TEST(PictureRayPass, APassThatFillsThePoolStopsAtItsEnd) {
  PictureScene picture(Preset(kCmdLightingOffice));
  auto& scene = dynamic_cast<Scene1&>(*picture.scene);
  ZonePool pool;
  pool.count = ZonePool::kCapacity - 3;
  EXPECT_EQ(scene.RunTracePass(picture.Mesh(), Frame(), pool, 1.0, -1), TracePassResult::kZonePoolFull);
  EXPECT_EQ(pool.count, ZonePool::kCapacity);
  EXPECT_EQ(pool.At(ZonePool::kCapacity), nullptr);
  for (std::uint32_t i = ZonePool::kCapacity - 3; i < ZonePool::kCapacity; ++i)
    EXPECT_GT(pool.Find(i)->pointCount, 2u);
}

// A query of the lighting that throws on any thread of the pass, early or
// late in it, fails the whole pass: no part-traced picture is left in the
// pool to be drawn or analysed as whole, and the scene traces on.
TEST(PictureRayPass, APassWhosePieceThrowsFailsWhole) {
  const long wholePass = [] {
    PictureScene picture(std::make_unique<FailingSky>(0));
    ZonePool pool;
    EXPECT_EQ(picture.Trace(pool), TracePassResult::kTraced);
    return static_cast<FailingSky&>(*picture.lighting).queries.load();
  }();
  ASSERT_GT(wholePass, 1000);
  for (const int threads : {1, 2, 8}) {
    for (const long failing : {1L, wholePass / 3, wholePass}) {
      SCOPED_TRACE(testing::Message() << "query " << failing << " of " << wholePass << " fails on " << threads
                                      << " threads");
      PictureScene picture(std::make_unique<FailingSky>(failing));
      auto& sky = static_cast<FailingSky&>(*picture.lighting);
      picture.scene->SetTraceThreads(threads);
      ZonePool pool;
      EXPECT_EQ(picture.Trace(pool), TracePassResult::kFailed);
      EXPECT_EQ(pool.count, 0u);
      sky.Heal();
      EXPECT_EQ(picture.Trace(pool), TracePassResult::kTraced);
      EXPECT_GT(pool.count, 1000u);
    }
  }
}

// In HDR mode the facet-image pass decides what the pool gets; the ray
// pass adds nothing of its own, and fails when it fails.
TEST(PictureRayPass, HdrModeHandsThePassToTheFacetImagePass) {
  struct Spy : FacetImagePass {
    bool ComputeFacetImages(Scene&, const Frame&, ZonePool&, double length, int selector, RayPath& path,
                            std::span<const StoneFacetRecord> records) override {
      ++calls;
      referenceLength = length;
      facetSelector = selector;
      facets = path.mesh->facetCount;
      recordCount = records.size();
      return whole;
    }
    bool whole = true;
    int calls = 0;
    double referenceLength = 0.0;
    int facetSelector = 0;
    std::uint32_t facets = 0;
    std::size_t recordCount = 0;
  } spy;
  PictureScene picture(Preset(kCmdLightingOffice));
  picture.scene->SetTraceMode(kHdrTrace);
  ZonePool pool;
  EXPECT_EQ(picture.scene->MeshPass(Frame(), -2, pool), TracePassResult::kTraced);
  EXPECT_EQ(pool.count, 0u);
  picture.scene->SetFacetImagePass(&spy);
  EXPECT_EQ(picture.scene->MeshPass(Frame(), -2, pool), TracePassResult::kTraced);
  EXPECT_EQ(pool.count, 0u);
  EXPECT_EQ(spy.calls, 1);
  EXPECT_EQ(spy.referenceLength, 1.0);
  EXPECT_EQ(spy.facetSelector, -2);
  EXPECT_EQ(spy.facets, picture.stone->facetCount);
  EXPECT_EQ(spy.recordCount, picture.stone->facetCount);
  // A facet-image pass that failed fails the ray pass.
  spy.whole = false;
  EXPECT_EQ(picture.scene->MeshPass(Frame(), -2, pool), TracePassResult::kFailed);
}

}  // namespace
}  // namespace optics_test
