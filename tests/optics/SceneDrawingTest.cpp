// The scene drawing on an off-screen context: the traced stone filled with
// its zones' display colours on the chosen background, nearer facets
// painted over farther ones, display list 1 replayed until a change asks
// for it anew, nothing drawn in HDR mode, and no stone drawn by a pass that
// failed.

#include "optics/SceneDrawing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "optics/device/GLDevice.h"
#include "optics/device/SupersampledRender.h"
#include "platform/strings/LightingPresetIds.h"
#include "tests/optics/DeviceTestSupport.h"
#include "tests/support/OpticsFixtures.h"
#include "tests/support/SceneFixtures.h"

namespace optics_test {
namespace {

using gem::device_test::Bgr;
using gem::device_test::PixelAt;
using gem::device_test::SavePictureIfAsked;

constexpr int kWidth = 800, kHeight = 600;
// The 6 mm stone with a margin on the shorter side.
constexpr double kHalfExtent = 3.6;
constexpr float kBackground[3] = {0.2f, 0.4f, 0.6f};
const Bgr kBackgroundPixel{153, 102, 51};

// A lighting that counts its radiance queries and notes, at the start of
// every pass, the normal of facet 0 of the stone's facet model in use.
class WatchedLighting : public IOVLighting {
public:
  explicit WatchedLighting(std::unique_ptr<IOVLighting> inner) : inner_(std::move(inner)) {}
  int GetVersion() const override { return inner_->GetVersion(); }
  void RenderLatLong(float** r, int w, int h, const NonLinTrans3d* t) override {
    inner_->RenderLatLong(r, w, h, t);
  }
  double GetLuminance() const override { return inner_->GetLuminance(); }
  double GetAmbient() const override { return inner_->GetAmbient(); }
  double GetRadiance(int mode, std::uint32_t w, const Vec3& p, const Vec3& d) override {
    ++queries;
    return inner_->GetRadiance(mode, w, p, d);
  }
  void Transform(const FrameMatrix& m) override { inner_->Transform(m); }
  void TransformDirections(const FrameMatrix& m) override { inner_->TransformDirections(m); }
  void RestoreDirections() override {
    ++passes;
    if (body) firstFacetNormal = body->CurrentPolyhedron()->facets[0].plane.normal;
    inner_->RestoreDirections();
  }
  bool IsModified() const override { return inner_->IsModified(); }
  void SetModified(bool m) override { inner_->SetModified(m); }

  long queries = 0;
  int passes = 0;
  const StoneBody* body = nullptr;
  Vector3d firstFacetNormal;

private:
  std::unique_ptr<IOVLighting> inner_;
};

// The picture drawn at twice the size (`large`, as the context holds it)
// and averaged down (`pixels`).
struct Drawn {
  std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(BitmapBytes(kWidth, kHeight));
  std::vector<std::uint8_t> large;
  TracePassResult result = TracePassResult::kNoStone;
};

Drawn Draw(Scene& scene, const DrawContext& context, OffscreenGLContext& gl) {
  Drawn drawn;
  EXPECT_TRUE(RenderAveraged2x2(
      gl, kWidth, kHeight, kHalfExtent, [&] { drawn.result = scene.Draw(context); }, drawn.pixels.data()));
  // The large picture stays in the framebuffer of the context, current.
  if (gl.ReadBack()) drawn.large.assign(gl.Pixels(), gl.Pixels() + BitmapBytes(2 * kWidth, 2 * kHeight));
  return drawn;
}

DrawContext ContextWith(ZonePool* pool, std::uint32_t flags = DrawContext::kRebuildList) {
  DrawContext context;
  context.flags = flags;
  std::copy(std::begin(kBackground), std::end(kBackground), context.background);
  context.zonePool = pool;
  return context;
}

// Where the centre of pixel (i, j) of the large picture lies on the picture
// plane (the shorter side spans the half extent).
Vector2d LargePixelCentre(int i, int j) {
  const double unit = 2.0 * kHalfExtent / (2 * kHeight);
  return {(i + 0.5 - kWidth) * unit, (j + 0.5 - kHeight) * unit};
}

bool Inside(const ImageZone& z, const Vector2d& p) {
  bool inside = false;
  for (std::uint32_t i = 0, j = z.pointCount - 1; i < z.pointCount; j = i++) {
    const Vector2d& a = z.points[i];
    const Vector2d& b = z.points[j];
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
  }
  return inside;
}

// The zones of a pool by the cells of a grid over the picture, so that the
// zones under a point are found without trying them all.
class ZoneIndex {
public:
  explicit ZoneIndex(const ZonePool& pool) : pool_(pool), cells_(kCells * kCells) {
    for (std::uint32_t i = 0; i < pool.count; ++i) {
      const ImageZone& z = *pool.Find(i);
      double lo[2] = {1e9, 1e9}, hi[2] = {-1e9, -1e9};
      for (std::uint32_t k = 0; k < z.pointCount; ++k) {
        lo[0] = std::min(lo[0], z.points[k].x), hi[0] = std::max(hi[0], z.points[k].x);
        lo[1] = std::min(lo[1], z.points[k].y), hi[1] = std::max(hi[1], z.points[k].y);
      }
      for (int cy = Cell(lo[1]); cy <= Cell(hi[1]); ++cy)
        for (int cx = Cell(lo[0]); cx <= Cell(hi[0]); ++cx) cells_[cy * kCells + cx].push_back(i);
    }
  }

  // The zones under p, in pool order: the first is drawn last, on top.
  std::vector<std::uint32_t> At(const Vector2d& p) const {
    std::vector<std::uint32_t> found;
    for (std::uint32_t i : cells_[Cell(p.y) * kCells + Cell(p.x)])
      if (Inside(*pool_.Find(i), p)) found.push_back(i);
    return found;
  }

private:
  static constexpr int kCells = 256;
  static constexpr double kSpan = 5.0;  // the grid covers -5 .. 5 both ways
  static int Cell(double v) {
    return std::clamp(static_cast<int>((v + kSpan) / (2 * kSpan) * kCells), 0, kCells - 1);
  }

  const ZonePool& pool_;
  std::vector<std::vector<std::uint32_t>> cells_;
};

std::array<double, 3> Shown(Scene& scene, const ImageZone& z) {
  const Vec3 c = scene.ColourToDisplay({z.colour[0], z.colour[1], z.colour[2]});
  return {255.0 * c.x, 255.0 * c.y, 255.0 * c.z};
}

// The default brilliant under the default lighting: a pixel whose four
// samples lie in zones of one facet belongs to that facet; per facet the
// mean drawn colour equals the mean of the zones' display colours under
// its samples within 2/255, and a pixel off the stone is the background.
// NOLINTNEXTLINE(readability-function-cognitive-complexity): one walk over the picture's pixels
TEST(SceneDrawing, StonePixelsShowTheirZonesAndTheRestIsTheBackground) {
  PictureScene picture(Preset(kCmdLightingOffice));
  OffscreenGLContext gl;
  ZonePool pool;
  const Drawn drawn = Draw(*picture.scene, ContextWith(&pool), gl);
  SavePictureIfAsked("brilliant_office_800x600", drawn.pixels.data(), kWidth, kHeight);
  ASSERT_EQ(drawn.result, TracePassResult::kTraced);
  ASSERT_GT(pool.count, 1000u);
  const ZoneIndex index(pool);

  struct FacetSums {
    std::array<double, 3> drawn{}, expected{};
    int pixels = 0;
  };
  std::map<int, FacetSums> facets;
  int background = 0, stone = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      std::array<double, 3> expected{};
      int facet = -2, samples = 0;
      bool oneFacet = true, anyZone = false;
      for (int k = 0; k < 4; ++k) {
        const std::vector<std::uint32_t> under = index.At(LargePixelCentre(2 * x + k % 2, 2 * y + k / 2));
        if (under.empty()) continue;
        anyZone = true;
        const ImageZone& top = *pool.Find(under.front());
        if (facet == -2) facet = top.facet;
        oneFacet = oneFacet && top.facet == facet;
        const auto c = Shown(*picture.scene, top);
        for (int i = 0; i < 3; ++i) expected[i] += c[i] / 4.0;
        ++samples;
      }
      const Bgr p = PixelAt(drawn.pixels.data(), kWidth, x, y);
      if (!anyZone) {
        // Off the stone by more than a pixel: the background itself.
        const Vector2d c = LargePixelCentre(2 * x, 2 * y);
        if (index.At({c.x + 0.012, c.y}).empty() && index.At({c.x - 0.012, c.y}).empty() &&
            index.At({c.x, c.y + 0.012}).empty() && index.At({c.x, c.y - 0.012}).empty()) {
          ASSERT_EQ(p, kBackgroundPixel) << x << ", " << y;
          ++background;
        }
        continue;
      }
      if (samples < 4 || !oneFacet) continue;
      ++stone;
      FacetSums& f = facets[facet];
      const double got[3] = {static_cast<double>(p.r), static_cast<double>(p.g), static_cast<double>(p.b)};
      for (int i = 0; i < 3; ++i) {
        f.drawn[i] += got[i];
        f.expected[i] += expected[i];
      }
      ++f.pixels;
    }
  EXPECT_GT(background, 100000);
  EXPECT_GT(stone, 150000);
  int compared = 0;
  for (const auto& [facet, f] : facets) {
    if (f.pixels < 20) continue;
    ++compared;
    for (int i = 0; i < 3; ++i)
      EXPECT_NEAR(f.drawn[i] / f.pixels, f.expected[i] / f.pixels, 2.0) << "facet " << facet << " channel " << i;
  }
  EXPECT_GE(compared, 33);  // every crown facet of the brilliant
}

// Every built-in lighting lights the stone, face up and tilted, and leaves
// the rest of the picture to the background. The leakage lighting is drawn
// with the masks its preset sets (light leaving through the pavilion and the
// girdle shown bright).
TEST(SceneDrawing, EveryPresetLightsTheStoneFaceUpAndTilted) {
  struct Case {
    const char* name;
    int preset;
    bool leakageMasks;
  };
  const Case presets[] = {{"office", kCmdLightingOffice, false},
                          {"disco", kCmdLightingDisco, false},
                          {"ideal_scope", kCmdLightingIdealScope, false},
                          {"angular_spectrum", kCmdLightingAngularSpectrum, false},
                          {"hearts_and_arrows", kCmdLightingHeartsAndArrows, false},
                          {"leakage", kCmdLightingLeakage, true}};
  OffscreenGLContext gl;
  for (const Case& c : presets)
    for (double tilt : {0.0, 25.0}) {
      const std::string name = std::string(c.name) + (tilt > 0 ? "_tilted" : "");
      SCOPED_TRACE(name);
      PictureScene picture(Preset(c.preset));
      if (c.leakageMasks) {
        picture.body->SetSideMask(true);
        picture.body->SetOffSideValue(1.0);
      }
      // Turned as the document turns the stone: under fixed lights.
      const Quat turn = Quat::FromAxisAngle({1.0, 0.3, 0.0}, tilt * kDegree);
      picture.body->placement.rotation = MultiplyQuats(turn, picture.body->placement.rotation);
      const DrawContext context = ContextWith(nullptr);
      const Drawn drawn = Draw(*picture.scene, context, gl);
      SavePictureIfAsked(("brilliant_" + name).c_str(), drawn.pixels.data(), kWidth, kHeight);
      ASSERT_EQ(drawn.result, TracePassResult::kTraced);
      // The stone's middle is lit; the corners show the background.
      double lit = 0.0;
      int stonePixels = 0;
      for (int y = kHeight / 2 - 100; y < kHeight / 2 + 100; ++y)
        for (int x = kWidth / 2 - 100; x < kWidth / 2 + 100; ++x, ++stonePixels) {
          const Bgr p = PixelAt(drawn.pixels.data(), kWidth, x, y);
          lit += (p.r + p.g + p.b) / (3.0 * 255.0);
        }
      EXPECT_GT(lit / stonePixels, 0.1);
      for (auto [x, y] : {std::pair{0, 0}, {kWidth - 1, 0}, {0, kHeight - 1}, {kWidth - 1, kHeight - 1}})
        EXPECT_EQ(PixelAt(drawn.pixels.data(), kWidth, x, y), kBackgroundPixel);
    }
}

// An L-shaped prism seen so that its outer arm stands in front of the
// inner side of the other arm: where the zones of two facets overlap on
// the picture, the nearer facet's colour is the one shown.
TEST(SceneDrawing, NearerFacetsArePaintedOverFartherOnes) {
  PictureScene picture(std::make_unique<SlopedSky>(0.5, 0.5, Vec3{0.6, 0.8, 0.0}),
                       std::make_unique<POLYHEDRON>(MeshToPolyhedron(ucw::LPrismMesh())));
  picture.body->placement = Frame(Quat::Identity(), {-1.0, -1.0, 0.0}, 1.0);
  Vec3 towardsEye{1.0, -0.5, 0.4};
  towardsEye.SetLength(1.0);
  DrawContext context = ContextWith(nullptr);
  ZonePool pool;
  context.zonePool = &pool;
  context.viewFrame = Frame(Quat::FromTwoVectors(towardsEye, {0.0, 0.0, 1.0}));
  OffscreenGLContext gl;
  const Drawn drawn = Draw(*picture.scene, context, gl);
  SavePictureIfAsked("lprism_painter", drawn.pixels.data(), kWidth, kHeight);
  ASSERT_EQ(drawn.result, TracePassResult::kTraced);

  // The facets as drawn: the stone's own facet model, sorted as the drawing
  // sorted it (the zones carry those facet numbers).
  const Frame placed = ComposeFrames(context.viewFrame, picture.body->placement);
  picture.body->SortFacetsFrom(placed.rotation.Inverse().Rotate({0.0, 0.0, -1.0}));
  const StoneMesh mesh = picture.Mesh(context.viewFrame);
  picture.body->UseSourcePolyhedron();
  const double eyeZ = picture.eyes->distance;
  auto depthOf = [&](int facet, const Vector2d& p) {
    // Where the ray from the eye through p meets the facet's plane.
    const Plane3& plane = mesh.facets[facet].plane;
    const Vec3 eye{0.0, 0.0, eyeZ}, d{p.x, p.y, -eyeZ};
    const double t = -(Dot(plane.normal, eye) + plane.offset) / Dot(plane.normal, d);
    return eye.z + t * d.z;
  };
  const ZoneIndex index(pool);
  int told = 0;
  for (int j = 0; j < 2 * kHeight; j += 3)
    for (int i = 0; i < 2 * kWidth; i += 3) {
      const Vector2d p = LargePixelCentre(i, j);
      const std::vector<std::uint32_t> under = index.At(p);
      if (under.size() < 2) continue;
      const ImageZone& top = *pool.Find(under.front());
      for (std::size_t k = 1; k < under.size(); ++k) {
        const ImageZone& other = *pool.Find(under[k]);
        if (other.facet == top.facet) continue;
        const auto a = Shown(*picture.scene, top), b = Shown(*picture.scene, other);
        if (std::fabs(a[0] - b[0]) + std::fabs(a[1] - b[1]) + std::fabs(a[2] - b[2]) < 12.0) continue;
        // Neighbouring facets overlap along their common edge by the growth
        // of their zones, where either may lie on top; a facet standing in
        // front of another lies well in front of it.
        const double nearer = depthOf(top.facet, p), farther = depthOf(other.facet, p);
        if (std::fabs(nearer - farther) < 0.05) continue;
        // The zone on top belongs to the nearer facet and shows.
        ASSERT_GT(nearer, farther) << i << ", " << j;
        const Bgr shown = PixelAt(drawn.large.data(), 2 * kWidth, i, j);
        EXPECT_NEAR(shown.r, a[0], 1.01);
        EXPECT_NEAR(shown.g, a[1], 1.01);
        EXPECT_NEAR(shown.b, a[2], 1.01);
        ++told;
      }
    }
  EXPECT_GT(told, 100);
}

// The masks compare with facet 0 of the facet model in use; while drawing
// that is the facet nearest the eye: the table of a stone face up.
TEST(SceneDrawing, TheFacetNearestTheEyeComesFirstWhileDrawing) {
  auto watched = std::make_unique<WatchedLighting>(PresetLighting(kOfficeLightingText));
  WatchedLighting* lighting = watched.get();
  PictureScene picture(std::move(watched));
  lighting->body = picture.body;
  OffscreenGLContext gl;
  Draw(*picture.scene, ContextWith(nullptr), gl);
  ASSERT_EQ(lighting->passes, 1);
  const Vec3 up = picture.body->placement.rotation.Rotate(ToVec3(lighting->firstFacetNormal));
  EXPECT_NEAR(up.z, 1.0, 1e-12);
  // And the drawing gives the stone its own facet model back.
  EXPECT_EQ(picture.body->CurrentPolyhedron(), picture.body->SourcePolyhedron());
}

TEST(SceneDrawing, AListThatExistsIsReplayedUntilAChangeAsksForItAnew) {
  auto watched = std::make_unique<WatchedLighting>(PresetLighting(kOfficeLightingText));
  WatchedLighting* lighting = watched.get();
  PictureScene picture(std::move(watched));
  OffscreenGLContext gl;
  const Drawn first = Draw(*picture.scene, ContextWith(nullptr), gl);
  EXPECT_TRUE(DisplayListExists(1));
  const long queries = lighting->queries;
  ASSERT_GT(queries, 0);

  DrawContext replay = ContextWith(nullptr, 0);
  replay.viewFrame = Frame(Quat::FromAxisAngle({1, 0, 0}, 0.3));  // a change the list does not know of
  const Drawn again = Draw(*picture.scene, replay, gl);
  EXPECT_EQ(lighting->passes, 1);
  EXPECT_EQ(lighting->queries, queries);
  EXPECT_EQ(again.pixels, first.pixels);

  replay.flags = DrawContext::kRebuildList;
  const Drawn turned = Draw(*picture.scene, replay, gl);
  EXPECT_EQ(lighting->passes, 2);
  EXPECT_NE(turned.pixels, first.pixels);
  // A context without the list makes it whatever the flags say.
  OffscreenGLContext other;
  const Drawn fresh = Draw(*picture.scene, ContextWith(nullptr, 0), other);
  EXPECT_EQ(lighting->passes, 3);
  EXPECT_EQ(fresh.pixels, first.pixels);
}

TEST(SceneDrawing, KeepingTheBuffersKeepsWhatWasDrawnBefore) {
  PictureScene picture(Preset(kCmdLightingOffice));
  OffscreenGLContext gl;
  Draw(*picture.scene, ContextWith(nullptr), gl);
  DrawContext kept = ContextWith(nullptr, DrawContext::kRebuildList | DrawContext::kKeepBuffers);
  kept.background[0] = kept.background[1] = kept.background[2] = 1.0f;
  kept.viewFrame = Frame(Quat::Identity(), {3.0, 0.0, 0.0}, 1.0);
  const Drawn both = Draw(*picture.scene, kept, gl);
  // The earlier stone still shows where the moved one does not cover it,
  // and the corner keeps the earlier background.
  EXPECT_EQ(PixelAt(both.pixels.data(), kWidth, 0, 0), kBackgroundPixel);
  EXPECT_NE(PixelAt(both.pixels.data(), kWidth, kWidth / 2 - 150, kHeight / 2), kBackgroundPixel);
  kept.flags = DrawContext::kRebuildList;
  const Drawn cleared = Draw(*picture.scene, kept, gl);
  EXPECT_EQ(PixelAt(cleared.pixels.data(), kWidth, 0, 0), (Bgr{255, 255, 255}));
}

TEST(SceneDrawing, InHdrModeNothingIsCompiledOrDrawn) {
  struct Spy : FacetImagePass {
    bool ComputeFacetImages(Scene&, const Frame&, ZonePool&, double length, int, RayPath&,
                            std::span<const StoneFacetRecord>) override {
      ++calls;
      referenceLength = length;
      return true;
    }
    int calls = 0;
    double referenceLength = 0.0;
  } spy;
  PictureScene picture(Preset(kCmdLightingOffice));
  picture.scene->SetTraceMode(kHdrTrace);
  picture.scene->SetFacetImagePass(&spy);
  OffscreenGLContext gl;
  const Drawn drawn = Draw(*picture.scene, ContextWith(nullptr), gl);
  EXPECT_EQ(spy.calls, 1);
  // The HDR pass is given the stone's narrowest width (6 mm across).
  EXPECT_NEAR(spy.referenceLength, 6.0, 0.01);
  EXPECT_FALSE(DisplayListExists(1));
  for (int y = 0; y < kHeight; y += 7)
    for (int x = 0; x < kWidth; x += 7) ASSERT_EQ(PixelAt(drawn.pixels.data(), kWidth, x, y), kBackgroundPixel);
}

// A ray pass that fails on one of its threads draws no stone at all, not a
// part of it, and says so.
TEST(SceneDrawing, APassThatFailsDrawsNoStoneAndSaysSo) {
  PictureScene picture(std::make_unique<FailingSky>(500));
  picture.scene->SetTraceThreads(4);
  OffscreenGLContext gl;
  gem::device_test::MessageRecorder messages;
  const Drawn drawn = Draw(*picture.scene, ContextWith(nullptr), gl);
  EXPECT_EQ(drawn.result, TracePassResult::kFailed);
  EXPECT_EQ(messages.texts, std::vector<std::string>{kPicturePassFailedText});
  for (int y = 0; y < kHeight; y += 7)
    for (int x = 0; x < kWidth; x += 7) ASSERT_EQ(PixelAt(drawn.pixels.data(), kWidth, x, y), kBackgroundPixel);
}

TEST(SceneDrawing, ZonesAreGrownAlongTheBisectorsOfTheirCorners) {
  ImageZone square;
  Vector2d* p = square.AllocatePoints(4);
  p[0] = {0, 0}, p[1] = {1, 0}, p[2] = {1, 1}, p[3] = {0, 1};
  const double d = 0.01, s = d / std::sqrt(2.0);
  OffsetZonePolygon(square, d);
  const Vector2d expected[4] = {{-s, -s}, {1 + s, -s}, {1 + s, 1 + s}, {-s, 1 + s}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(square.points[i].x, expected[i].x, 1e-15) << i;
    EXPECT_NEAR(square.points[i].y, expected[i].y, 1e-15) << i;
  }
  ImageZone segment;
  segment.AllocatePoints(2)[1] = {1, 0};
  OffsetZonePolygon(segment, d);
  EXPECT_EQ(segment.points[1].x, 1.0);
  EXPECT_EQ(segment.points[0].x, 0.0);
}

TEST(SceneDrawing, ColoursBeyondFullScaleKeepTheirHue) {
  const Vec3 c = NormaliseToMax({1.5, 0.5, 0.3});
  EXPECT_DOUBLE_EQ(c.x, 1.0);
  EXPECT_DOUBLE_EQ(c.y, 1.0 / 3.0);
  EXPECT_DOUBLE_EQ(c.z, 0.2);
  EXPECT_EQ(NormaliseToMax({0.9, 0.2, 1.0}), (Vec3{0.9, 0.2, 1.0}));
}

}  // namespace
}  // namespace optics_test
