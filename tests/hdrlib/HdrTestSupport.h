#pragma once
// Fixtures of the HDR library's tests: a document as the renderer reads it
// (over a scene set up as the picture view's), the HDR data of that
// document, lightings that answer from their direction alone (and may be
// asked from many threads), and host services that count their calls.

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <functional>
#include <string>

#include "optics/hdr/IOVSceneDoc.h"
#include "optics/hdr/CHDRData.h"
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

  Scene* SceneOfDocument() override { return picture_.scene.get(); }
  const Eyes* ViewerOfDocument() override { return &picture_.eyes; }
  IOVSceneDoc* SceneDocInterface() override { return this; }

  bool modified = false;

private:
  optics_test::PictureScene& picture_;
};

// Host services that count what the library asks of them.
class CountingHost final : public IGUI {
public:
  std::uint32_t AddRef() override { return ++references; }
  std::uint32_t Release() override { return --references; }
  void Error(const char* format, ...) override { Record(format, "Error"); }
  void Warning(const char* format, ...) override { Record(format, "Warning"); }
  void Reserved4() override {}
  void Reserved5() override {}
  int Reserved6() override { return 0; }
  void BeginProgress(std::uint32_t) override { ++begun; }
  void SetProgress(double fraction) override {
    ++steps;
    last = fraction;
    if (onProgress) onProgress();
  }
  bool IsCancelled() override { return false; }
  void EndProgress() override { ++ended; }
  void Reserved11() override {}
  int Reserved12(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) override { return 1; }
  int Reserved13(std::uint32_t, std::uint32_t) override { return 0; }

  std::uint32_t references = 0;
  int begun = 0, steps = 0, ended = 0;
  double last = 0.0;
  std::string messages;
  std::function<void()> onProgress;

private:
  void Record(const char* format, const char* kind) { messages += std::string(kind) + ": " + format + "\n"; }
};

}  // namespace hdr_test
