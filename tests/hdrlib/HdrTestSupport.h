#pragma once
// Fixtures of the HDR library's tests: the picture view's HDR frame of the
// program's own scene, a document as the renderer reads it (over a scene
// set up as the picture view's), the HDR data of that document, lightings
// that answer from their direction alone (and may be asked from many
// threads), and host services that count their references.

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <vector>
#include <cstdio>
#include <functional>
#include <string>

#include "document/HdrBridge.h"
#include "geometry/PolyhedronMeasures.h"
#include "geometry/SceneConverters.h"
#include "hdrlib/HdrLibraryObject.h"
#include "hdrlib/HdrRenderer.h"
#include "optics/hdr/IOVSceneDoc.h"
#include "optics/hdr/CHDRData.h"
#include "optics/TestLight.h"
#include "tests/support/SceneFixtures.h"

namespace hdr_test {

using namespace gem;

// A lighting whose radiance depends on the direction only.
class DirectionalSky final : public IOVLighting {
public:
  explicit DirectionalSky(std::function<double(const Vec3&)> radiance) : radiance_(std::move(radiance)) {}
  int GetVersion() const override { return 2; }
  void RenderLatLong(float**, int, int, const NonLinTrans3d*) override {}
  double GetLuminance() const override { return 1.0; }
  double GetAmbient() const override { return 0.0; }
  double GetRadiance(int, std::uint32_t, const Vec3&, const Vec3& d) override { return radiance_(d); }
  void Transform(const FrameMatrix&) override {}
  void TransformDirections(const FrameMatrix&) override {}
  void RestoreDirections() override {}
  bool IsModified() const override { return false; }
  void SetModified(bool) override {}

private:
  std::function<double(const Vec3&)> radiance_;
};

// A lighting of one small light disc of constant radiance `intensity`, at
// `distance` mm from the centre in the direction of azimuth and elevation
// (degrees), with the sharpest rim the lighting allows, under a dark sky
// with an ambient term; `kind` 1 to 7 colours it.
inline std::unique_ptr<TestLight> OneSmallLight(double azimuth, double elevation, double distance, double radius,
                                                double intensity, double ambient, int kind = 0) {
  auto lighting = std::make_unique<TestLight>(1);
  lighting->SetSharpness(TestLight::kMaxSharpness);
  lighting->SetLightDirection(0, azimuth, elevation);
  lighting->SetLightDistance(0, distance);
  lighting->SetLightRadius(0, radius);
  lighting->SetLightIntensity(0, intensity);
  lighting->SetLightExponent(0, 0.0);
  if (kind > 0) lighting->SetLightKind(0, kind);
  lighting->SetAmbient(ambient);
  return lighting;
}

// The document of a picture scene, as the renderer reads it.
class SceneDocument final : public IOVSceneDoc, public HdrDocumentSource {
public:
  explicit SceneDocument(optics_test::PictureScene& picture) : picture_(picture) {}
  int GetVersion() const override { return 2; }
  bool IsModified() const override { return modified; }
  void ClearModified() override { modified = false; }
  IOVLighting* GetLighting() const override { return picture_.scene->GetLighting(); }
  const NonLinTrans3d* GetDisplayTransform() override { return picture_.scene->GetDisplayTransform(); }
  void GetGamma(double& gamma) const override { gamma = picture_.scene->GetGamma(); }
  const double* GetColourMatrices(double*, double*) override { return nullptr; }

  Scene* SceneOfDocument() override { return picture_.scene; }
  const Eyes* ViewerOfDocument() override { return picture_.eyes; }
  IOVSceneDoc* SceneDocInterface() override { return this; }

  bool modified = false;

private:
  optics_test::PictureScene& picture_;
};

// The picture view's HDR frame of the program's scene: the document after a
// lighting command, its own HDR bridge over the library linked in, and a
// renderer bound to its HDR data, which the view's placement, viewing
// distance and half extent are handed to as the view hands them.
struct HdrFrame {
  optics_test::PictureScene picture;
  CHDRData& data;
  gem::hdr::HdrRendererImpl* renderer;
  int width, height;
  std::vector<std::uint8_t> pixels;

  HdrFrame(int command, int w, int h, std::unique_ptr<DIAMOND> cut = nullptr)
      : picture(optics_test::Preset(command), std::move(cut),
                HdrFactoryOver(gem::hdr::HdrLibraryObject::Instance())),
        data(*HdrDataOf(*picture.document)),
        renderer(static_cast<gem::hdr::HdrRendererImpl*>(gem::hdr::HdrLibraryObject::Instance().CreateRenderer())),
        width(w),
        height(h),
        pixels(static_cast<std::size_t>(w) * h * 3) {
    data.SetRenderer(renderer);
    data.SetValueA(HalfExtent());
    data.SetViewingDistance(picture.eyes->distance);
    data.SetCameraA(ToSimilarity(picture.body->placement));
  }
  ~HdrFrame() {
    data.SetRenderer(nullptr);
    renderer->Release();
  }
  HdrFrame(const HdrFrame&) = delete;
  HdrFrame& operator=(const HdrFrame&) = delete;

  // The view fitted to the stone as the picture view fits it: its widest
  // width about the origin, with a margin.
  double HalfExtent() const {
    constexpr double kFitMargin = 1.2;
    double widest = 0.0;
    if (!MeasureWidthAboutOrigin(*picture.body->CurrentPolyhedron(), &widest)) return 0.0;
    return 0.5 * kFitMargin * widest;
  }
  // Begin (the first time), start, spectral mode, end: the frame the view
  // asks for after a change.
  bool NewFrame() {
    if (renderer->Camera().width != width && renderer->Begin(width, height) != kHdrRenderDone) return false;
    if (renderer->Command(kHdrCommandStartFrame, 0, 0) != 0) return false;
    renderer->Command(kHdrCommandSpectralMode, picture.scene->GetSpectralMode(), 0);
    renderer->Command(kHdrCommandEndFrame, 0, 0);
    return true;
  }
  // A new frame rendered with at most this many passes.
  int Run(int passes) {
    renderer->LimitPassesPerRender(passes);
    if (!NewFrame()) return -1;
    return renderer->Render(1.0, pixels.data());
  }
};

// A segment of a path inside the stone: where it starts, its direction,
// and the facet it starts on.
struct InsideSegment {
  Vec3 p, t;
  int from;
};

// The segments of the path inside from an entry, reflected (not refracted)
// at each facet it meets, at most `bounces` of them: steep and grazing
// segments both come. Search: a stone search or a tracer (anything that
// finds the next facet and gives its normal).
template <typename Search>
void AppendMirroredSegments(const Search& search, const gem::hdr::StoneHit& entry, Vec3 t, int bounces,
                            std::vector<InsideSegment>& segments) {
  Vec3 p = entry.point;
  for (int bounce = 0, from = entry.facet; bounce < bounces; ++bounce) {
    double distance = 0.0;
    const int next = search.NextFacet(p, t, from, distance);
    if (next < 0) return;
    segments.push_back({p, t, from});
    p = p + distance * t;
    const Vec3& n = search.FacetNormal(next);
    t = t - 2.0 * Dot(n, t) * n;
    from = next;
  }
}

// Host services that count the references the library holds to them; the
// library asks nothing else of them.
class CountingHost final : public IGUI {
public:
  std::uint32_t AddRef() override { return ++references; }
  std::uint32_t Release() override { return --references; }
  void Error(const char*, ...) override {}
  void Warning(const char*, ...) override {}
  void Reserved4() override {}
  void Reserved5() override {}
  int Reserved6() override { return 0; }
  void BeginProgress(std::uint32_t) override {}
  void SetProgress(double) override {}
  bool IsCancelled() override { return false; }
  void EndProgress() override {}
  void Reserved11() override {}
  int Reserved12(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) override { return 1; }
  int Reserved13(std::uint32_t, std::uint32_t) override { return 0; }

  std::uint32_t references = 0;
};

}  // namespace hdr_test
