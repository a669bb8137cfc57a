/*
 * Hands the HDR library the document's stone and viewer and holds the library's counted objects.
 * Stone and viewer are looked up through the document at each call, so a changed stone shows at
 * once, and a missing link in that chain ends in null, 0.0 or a default. The destructor clears
 * renderer and image through their own setters.
 */
#include "optics/hdr/CHDRData.h"

namespace gem {

CHDRData::CHDRData(HdrDocumentSource* document, IHdrLibrary* library) : document_(document) {
  // The scene object comes with one reference, ours, so there is no AddRef here; the destructor's
  // Release matches it.
  if (library) library->CreateSceneObject(&sceneObject_, this);
}

CHDRData::~CHDRData() {
  SetRenderer(nullptr);
  if (sceneObject_) sceneObject_->Release();
  // The image is released too: nothing else would.
  SetImage(nullptr);
}

void CHDRData::SetRenderer(IHdrRenderer* renderer) {
  // The new reference first: setting the renderer it already holds must not
  // free it on the way.
  if (renderer) renderer->AddRef();
  if (IHdrRenderer* old = renderer_) {
    // Unbound before the release: another holder may keep the renderer alive, and it must not go
    // on reading this document.
    old->Bind(nullptr);
    old->Release();
  }
  renderer_ = renderer;
  if (renderer_) renderer_->Bind(document_ ? document_->SceneDocInterface() : nullptr);
}

const POLYHEDRON* CHDRData::GetPolyhedron() {
  Scene* scene = document_ ? document_->SceneOfDocument() : nullptr;
  const StoneBody* stone = scene ? scene->GetStoneBody() : nullptr;
  return stone ? stone->CurrentPolyhedron() : nullptr;
}

const CCrystal* CHDRData::Material() const {
  Scene* scene = document_ ? document_->SceneOfDocument() : nullptr;
  const StoneBody* stone = scene ? scene->GetStoneBody() : nullptr;
  return stone ? stone->Material() : nullptr;
}

double CHDRData::GetRefractiveIndex() {
  const CCrystal* material = Material();
  return material ? material->GetIndexAt589() : 0.0;
}

double CHDRData::GetAbsorption(std::uint32_t wavelength, int spectralMode) {
  const CCrystal* material = Material();
  return material ? material->GetAbsorption(wavelength, spectralMode) : 0.0;
}

void CHDRData::SetImage(IHdrImage* image) {
  if (image) image->AddRef();
  if (image_) image_->Release();
  image_ = image;
}

std::int32_t CHDRData::GetEyeMode() {
  const Eyes* eyes = document_ ? document_->ViewerOfDocument() : nullptr;
  return eyes ? eyes->eyeMode : kCentreEye;
}

double CHDRData::GetEyeSeparation() {
  const Eyes* eyes = document_ ? document_->ViewerOfDocument() : nullptr;
  // Without a viewer, a default Eyes supplies the separation, not zero.
  return eyes ? eyes->GetSeparation() : Eyes{}.GetSeparation();
}

void CHDRData::SetViewingDistance(double distance) {
  // Stored even without a renderer, so that GetViewingDistance still answers it.
  viewingDistance_ = distance;
  if (renderer_) {
    if (IHdrRendererInner* inner = renderer_->GetInner()) inner->SetViewingDistance(distance);
  }
}

}  // namespace gem
