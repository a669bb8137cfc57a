#pragma once
// CHDRData: the program's side of the HDR library's data interface. It
// hands the library the document's stone (facet model, refractive index,
// absorption),
// the viewer and the two camera placements, and keeps the library's scene
// object for the document, the renderer it is bound to and the observer's
// picture, each with a reference held.
//
// It reads the document through HdrDocumentSource, so that this layer needs
// nothing of the document's own classes. User-interface thread only.

#include <cstdint>

#include "optics/Eyes.h"
#include "optics/Scene.h"
#include "optics/hdr/HdrInterfaces.h"

namespace gem {

// What the HDR data reads of its document.
class HdrDocumentSource {
public:
  virtual ~HdrDocumentSource() = default;
  // The document's scene (through it the stone); null without one.
  virtual Scene* SceneOfDocument() = 0;
  // The viewer of the document's options; null without options.
  virtual const Eyes* ViewerOfDocument() = 0;
  // The document as a renderer reads it; null without a document.
  virtual IOVSceneDoc* SceneDocInterface() = 0;
};

class CHDRData final : public IHDRData {
public:
  static constexpr std::uint32_t kVersion = 29;

  // The fields at their initial values; then, with a library, its scene
  // object for this data (none without a library, or when it makes none).
  CHDRData(HdrDocumentSource* document, IHdrLibrary* library);
  // Releases the renderer (unbinding it), the scene object and the image.
  ~CHDRData();
  CHDRData(const CHDRData&) = delete;
  CHDRData& operator=(const CHDRData&) = delete;

  std::uint32_t GetVersion() override { return kVersion; }
  int IsProgramData() override { return 1; }
  IHdrRenderer* GetRenderer() override { return renderer_; }
  // Takes a reference to r first, then unbinds and releases the old
  // renderer, then binds r to the document (to none without one).
  void SetRenderer(IHdrRenderer* renderer) override;
  const POLYHEDRON* GetPolyhedron() override;
  Similarity GetCameraA() override { return cameraA_; }
  double GetRefractiveIndex() override;
  double GetValueA() override { return valueA_; }
  double GetViewingDistance() override { return viewingDistance_; }
  Similarity GetCameraB() override { return cameraB_; }
  IHdrImage* GetImage() override { return image_; }
  // Takes a reference to the new image before it releases the old one.
  void SetImage(IHdrImage* image) override;
  std::uint8_t IsEnabled() override { return enabled_; }
  std::int32_t GetEyeMode() override;
  double GetEyeSeparation() override;
  IHdrSceneObject* GetSceneObject() override { return sceneObject_; }
  void SetEnabled(std::uint8_t enabled) override { enabled_ = enabled; }
  std::uint32_t GetLibraryWord() override { return libraryWord_; }
  void SetValueA(double value) override { valueA_ = value; }
  // With a renderer, its inner part follows the distance too.
  void SetViewingDistance(double distance) override;
  IHdrImage* GetObserverImage() override { return image_; }
  void ClearLibraryWord(int) override { libraryWord_ = 0; }
  double GetAbsorption(std::uint32_t wavelength, int spectralMode) override;

  // Written by the picture view around an HDR frame.
  void SetCameraA(const Similarity& camera) { cameraA_ = camera; }
  void SetCameraB(const Similarity& camera) { cameraB_ = camera; }
  double GetRenderFactor() const { return renderFactor_; }

private:
  const CCrystal* Material() const;

  IHdrSceneObject* sceneObject_ = nullptr;
  IHdrRenderer* renderer_ = nullptr;
  IHdrImage* image_ = nullptr;
  std::uint8_t enabled_ = 1;
  HdrDocumentSource* document_;
  Similarity cameraA_ = IdentitySimilarity;
  Similarity cameraB_ = IdentitySimilarity;
  double valueA_ = 0.0;
  double viewingDistance_ = 0.0;
  double renderFactor_ = 1.0;
  std::uint32_t libraryWord_ = 0;
};

}  // namespace gem
