// The facet-image pass and its worker pool: the orders and their segments,
// the central ray against a slab's closed form, the pool delivering the
// same grids as the inline pass (as a set: the pool delivers in the order
// the facets finish), always on the pass's thread, and a facet or a grid's
// delivery that throws failing the sweep and the ray pass.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "facetimages/FacetImagePass.h"
#include "facetimages/RegionRays.h"
#include "facetimages/ReflectionWorkerPool.h"
#include "platform/strings/LightingPresetIds.h"
#include "tests/support/SceneFixtures.h"

namespace facetimages_test {
namespace {

using namespace gem;

// Every delivery as a line of text (rounded, so that the same region traced
// on another thread reads the same), and the thread it came on.
class RecordingReceiver final : public SampleReceiver {
public:
  void ReceiveSamples(SampleGrid& g, int mode, std::uint32_t sampleIndex) override {
    if (std::this_thread::get_id() != passThread) offThread = true;
    if (throwAt >= 0 && static_cast<int>(lines.size()) == throwAt) {
      lines.push_back("thrown");
      throw std::runtime_error("receiver failure");
    }
    std::string line = Format("%d %u %u |", mode, sampleIndex, g.vertexCount);
    for (std::uint32_t v = 0; v < g.vertexCount; ++v) line += Point(g.vertices[v]);
    line += Format("| %u", g.exitCount);
    for (std::uint32_t i = 0; i < g.exitCount; ++i) {
      line += Format(" [%d %d %.9f", g.exitFlags[i], g.oddFlags[i], g.exitFlags[i] ? g.exitWeights[i] : 0.0);
      if (g.exitFlags[i]) line += Point(g.exitPoints[i]) + Point(g.directionRows[i][0]);
      line += "]";
    }
    line += Format(" | %d", g.extraCount);
    for (int j = 0; j < g.extraCount; ++j)
      if (g.extraFlags[j]) line += Format(" %.9f", g.extraWeights[j]) + Point(g.extraDirections[j]);
    lines.push_back(line);
  }

  std::vector<std::string> Sorted() const {
    std::vector<std::string> s = lines;
    std::sort(s.begin(), s.end());
    return s;
  }

  std::vector<std::string> lines;
  std::thread::id passThread = std::this_thread::get_id();
  bool offThread = false;
  int throwAt = -1;

private:
  static std::string Point(const Vec3& p) { return Format(" (%.7f %.7f %.7f)", p.x, p.y, p.z); }
  template <class... A>
  static std::string Format(const char* format, A... a) {
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, format, a...);
    return buffer;
  }
};

// The default brilliant in a scene in HDR mode, depth 2 and 8 segments.
struct HdrScene {
  optics_test::PictureScene picture{optics_test::Preset(kCmdLightingOffice)};
  RecordingReceiver receiver;
  SceneFacetImages pass;

  HdrScene() {
    picture.scene->SetTraceMode(kHdrTrace);
    picture.scene->SetFacetImageDepth(2);
    picture.scene->SetMaxRaySegments(8);
    picture.eyes->distance = 600.0;
    picture.scene->SetSampleReceiver(&receiver);
    picture.scene->SetFacetImagePass(&pass);
  }
  std::vector<std::string> Run(std::uint32_t workers) {
    receiver.lines.clear();
    pass.SetWorkerCount(workers);
    ZonePool pool;
    picture.Trace(pool);
    return receiver.Sorted();
  }
};

TEST(FacetImagePass, OrdersRunDeepestFirstAndOnlyTheDeepestTracesExtraSegments) {
  struct Case {
    const char* name;
    int depth, segments;
    std::vector<int> orders, imageSegments, extraSegments;
  };
  const Case cases[] = {
      {"defaults 2 and 8", 2, 8, {2, 1, 0}, {3, 2, 1}, {5, 0, 0}},
      {"depth 3, 3 segments", 3, 3, {2, 1, 0}, {3, 2, 1}, {0, 0, 0}},
      {"depth 0, 1 segment", 0, 1, {0}, {1}, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<int> orders, images, extras;
    for (int k = std::min(c.depth, c.segments - 1); k >= 0; --k) {
      FacetPassJob job;
      SetFacetPassOrder(job, k, c.depth, c.segments);
      orders.push_back(job.imageOrder);
      images.push_back(job.order);
      extras.push_back(job.extraSegments);
    }
    EXPECT_EQ(orders, c.orders);
    EXPECT_EQ(images, c.imageSegments);
    EXPECT_EQ(extras, c.extraSegments);
  }
}

// Face on through a slab: what enters through the top and leaves through
// the bottom keeps (1 - R)^2; the first extra exit, back through the top
// after one reflection, (1 - R)^2 R.
TEST(FacetImageRegionRays, ASlabFaceOnGivesTheFresnelWeightsOfItsTwoSurfaces) {
  const optics_test::PlacedStone slab(optics_test::Box(5.0, 5.0, 0.5), Frame());
  RList region;
  const Vec3 corners[] = {{-1, -1, 0.5}, {1, -1, 0.5}, {1, 1, 0.5}, {-1, 1, 0.5}};
  for (int i = 0; i < 4; ++i) region.InsertAfter(new Rebro(corners[i], corners[(i + 1) % 4]));
  SampleGrid grid(100, 101, 100);
  RegionRayRequest request;
  request.bounds = &slab.bounds;
  request.facet = optics_test::kPlusZ;
  request.region = &region;
  request.direction = {0.0, 0.0, -1.0};
  request.eyeOffset = {0.0, 0.0, -600.0};
  request.index = 2.42;
  request.imageSegments = 1;
  request.extraSegments = 2;
  ASSERT_TRUE(TraceRegionRay(request, grid));
  const double r = (1.42 / 3.42) * (1.42 / 3.42);
  EXPECT_EQ(grid.exitCount, 1u);
  EXPECT_EQ(grid.exitFlags[0], 1);
  EXPECT_NEAR(grid.exitWeights[0], (1 - r) * (1 - r), 1e-12);
  EXPECT_NEAR(grid.exitPoints[0].z, -0.5, 1e-12);
  EXPECT_GE(grid.extraCount, 1);
  EXPECT_NEAR(grid.extraWeights[0], (1 - r) * (1 - r) * r, 1e-12);
  EXPECT_NEAR(grid.extraDirections[0].z, 1.0, 1e-12);
  // The vertex rays reach the bottom below their vertices.
  EXPECT_NEAR(grid.pointRows[0][0].z, -0.5, 1e-9);
  // As an order 1 region, the first segment's exit is not its image's.
  request.imageOrder = 1;
  request.imageSegments = 2;
  request.extraSegments = 0;
  ASSERT_TRUE(TraceRegionRay(request, grid));
  EXPECT_EQ(grid.exitFlags[0], 0);
  EXPECT_EQ(grid.exitFlags[1], 1);
  EXPECT_NEAR(grid.exitWeights[1], (1 - r) * (1 - r) * r, 1e-12);
}

TEST(FacetImagePass, ThePoolDeliversTheGridsTheInlinePassDeliversOnThePassThread) {
  HdrScene scene;
  const std::vector<std::string> inline1 = scene.Run(1);
  ASSERT_GT(inline1.size(), 200u);
  for (std::uint32_t workers : {2u, 8u}) {
    SCOPED_TRACE(testing::Message() << workers << " workers");
    EXPECT_EQ(scene.Run(workers), inline1);
    EXPECT_FALSE(scene.receiver.offThread);
  }
}

// A pool of its own over the pass's records.
struct DirectPool {
  HdrScene scene;
  StoneMesh mesh = scene.picture.Mesh();
  FacetBounds bounds = BuildFacetBounds(mesh);
  RayPath path{bounds, mesh, 8};
  FacetPassJob job;
  int first = 0, last = 0;

  DirectPool() {
    EXPECT_TRUE(PrepareFacetPassJob(*scene.picture.scene, path, job, first, last));
    SetFacetPassOrder(job, first, first, last);
  }
  std::vector<std::string> Inline() {
    scene.receiver.lines.clear();
    RunFacetImageOrderInline(path, job, *scene.picture.scene->GetBigGrid());
    return scene.receiver.Sorted();
  }
};

TEST(ReflectionWorkerPool, FailedStartsLeaveNoThreadAndTheirCodes) {
  DirectPool d;
  struct Case {
    const char* name;
    ReflectionWorkerPool::StartFault fault;
    std::uint32_t thread;
    int result;
  };
  const Case cases[] = {
      {"arrays", ReflectionWorkerPool::StartFault::kArrays, 0, kPoolNoArrays},
      {"events", ReflectionWorkerPool::StartFault::kEvents, 0, kPoolNoEvents},
      {"the third worker's grid", ReflectionWorkerPool::StartFault::kGrid, 2, kPoolNoArrays},
      {"the first worker", ReflectionWorkerPool::StartFault::kThread, 0, kPoolNoThread},
      {"the dispatcher, after every worker", ReflectionWorkerPool::StartFault::kThread, 4, kPoolNoThread},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReflectionWorkerPool pool(4, d.scene.picture.scene, &d.path, &d.job);
    pool.InjectStartFault(c.fault, c.thread);
    EXPECT_EQ(pool.Start(), c.result);
    EXPECT_FALSE(pool.IsRunning());
    EXPECT_EQ(pool.RunAndMerge(), kPoolNotRunning);
    EXPECT_EQ(pool.Stop(), kPoolNotRunning);
  }
}

TEST(ReflectionWorkerPool, SweepsAgainAfterEmptyAndFailingOnes) {
  DirectPool d;
  const std::vector<std::string> expected = d.Inline();
  ReflectionWorkerPool pool(3, d.scene.picture.scene, &d.path, &d.job);
  ASSERT_EQ(pool.Start(), kPoolStarted);
  EXPECT_EQ(pool.Start(), kPoolAlreadyRunning);

  // No facet visible: the sweep ends at once.
  const std::vector<std::uint8_t> visible = d.job.visible;
  std::fill(d.job.visible.begin(), d.job.visible.end(), 0);
  d.scene.receiver.lines.clear();
  EXPECT_EQ(pool.RunAndMerge(), kPoolSweepDone);
  EXPECT_TRUE(d.scene.receiver.lines.empty());

  // A receiver that fails once fails the sweep, which still ends with
  // every other grid delivered.
  d.job.visible = visible;
  d.scene.receiver.throwAt = 5;
  EXPECT_EQ(pool.RunAndMerge(), kPoolSweepFailed);
  EXPECT_EQ(d.scene.receiver.lines.size(), expected.size());
  d.scene.receiver.throwAt = -1;

  d.scene.receiver.lines.clear();
  EXPECT_EQ(pool.RunAndMerge(), kPoolSweepDone);
  EXPECT_EQ(d.scene.receiver.Sorted(), expected);
  EXPECT_EQ(pool.Stop(), kPoolSweepDone);
  EXPECT_EQ(pool.Stop(), kPoolNotRunning);
}

// The material of the default brilliant, whose n-th point shift (counted
// over every worker, from 1) throws, as a facet that runs out of memory
// would.
class FailingMaterial final : public CCrystal {
public:
  explicit FailingMaterial(const CIsotropicCrystal& inner) : inner_(inner) {}
  int GetKind() const override { return inner_.GetKind(); }
  std::unique_ptr<CCrystal> Clone() const override { return inner_.Clone(); }
  bool IsAbsorptionEmpty() const override { return inner_.IsAbsorptionEmpty(); }
  double GetDensity() const override { return inner_.GetDensity(); }
  int InteractThreeWay(const CRay& ray, CRay& outer, CRay& inner, CRay& extra, const Vec3& normal,
                       std::int32_t option1, std::int32_t option2) const override {
    return inner_.InteractThreeWay(ray, outer, inner, extra, normal, option1, option2);
  }
  void Interact(const CRay& ray, CRay& outer, CRay& inner, CRay& extra, const Vec3& normal,
                bool meanIndex) const override {
    inner_.Interact(ray, outer, inner, extra, normal, meanIndex);
  }
  bool ShiftPoint(std::span<const Vec3> points, const Vec3& d, Vec3& p, std::uint32_t wavelength,
                  bool meanIndex) const override {
    if (shifts.fetch_add(1) + 1 == failingShift) throw std::bad_alloc();
    return inner_.ShiftPoint(points, d, p, wavelength, meanIndex);
  }
  void Attenuate(CRay& ray, double length, int mode) const override { inner_.Attenuate(ray, length, mode); }
  double GetAbsorption(std::uint32_t wavelength, int mode) const override {
    return inner_.GetAbsorption(wavelength, mode);
  }
  double GetRefractiveIndex(std::uint32_t wavelength, bool meanIndex) const override {
    return inner_.GetRefractiveIndex(wavelength, meanIndex);
  }
  void SetAbsorption(int wavelength, double value) override { inner_.SetAbsorption(wavelength, value); }
  void SetRefraction(int wavelength, double value) override { inner_.SetRefraction(wavelength, value); }

  mutable std::atomic<int> shifts{0};
  int failingShift = 0;  // 0: none fails

private:
  CIsotropicCrystal inner_;
};

// A worker whose facet throws, early or late in the sweep, fails the sweep;
// the sweep ends all the same (every worker parked again, nothing hangs)
// and the next one is whole.
TEST(ReflectionWorkerPool, AFacetThatThrowsOnAWorkerFailsTheSweep) {
  DirectPool d;
  FailingMaterial material(*d.scene.picture.material);
  d.job.material = &material;
  const std::vector<std::string> expected = d.Inline();
  const int shifts = material.shifts.load();
  ASSERT_GT(shifts, 20);
  ReflectionWorkerPool pool(4, d.scene.picture.scene, &d.path, &d.job);
  ASSERT_EQ(pool.Start(), kPoolStarted);
  for (const int failing : {1, shifts / 2, shifts}) {
    SCOPED_TRACE(testing::Message() << "shift " << failing << " of " << shifts);
    material.shifts = 0;
    material.failingShift = failing;
    d.scene.receiver.lines.clear();
    EXPECT_EQ(pool.RunAndMerge(), kPoolSweepFailed);
    material.failingShift = 0;
    d.scene.receiver.lines.clear();
    EXPECT_EQ(pool.RunAndMerge(), kPoolSweepDone);
    EXPECT_EQ(d.scene.receiver.Sorted(), expected);
  }
  EXPECT_EQ(pool.Stop(), kPoolSweepDone);
}

// A pass whose grid cannot be delivered, inline or from the pool, fails the
// picture's ray pass.
TEST(FacetImagePass, APassThatFailsFailsTheRayPass) {
  HdrScene scene;
  for (std::uint32_t workers : {1u, 4u}) {
    SCOPED_TRACE(testing::Message() << workers << " workers");
    scene.pass.SetWorkerCount(workers);
    scene.receiver.lines.clear();
    scene.receiver.throwAt = 7;
    ZonePool pool;
    EXPECT_EQ(scene.picture.Trace(pool), TracePassResult::kFailed);
    scene.receiver.throwAt = -1;
    EXPECT_EQ(scene.picture.Trace(pool), TracePassResult::kTraced);
  }
}

}  // namespace
}  // namespace facetimages_test
