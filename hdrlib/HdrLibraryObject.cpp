/*
 * Makes the library's objects and keeps the list by which a renderer finds its document's data:
 * CreateSceneObject and Attach add to it, DataOf searches it, Detach removes from it. The list
 * holds bare pointers, so data must be detached before it is destroyed.
 */
#include "hdrlib/HdrLibraryObject.h"

#include <algorithm>
#include <new>
#include <string>

#include "hdrlib/HdrDataBlock.h"
#include "hdrlib/HdrRenderer.h"
#include "hdrlib/HdrSceneObject.h"
#include "hdrlib/ObserverImage.h"
#include "platform/ProgramFolder.h"

namespace gem::hdr {

HdrLibraryObject& HdrLibraryObject::Instance() {
  // Never destroyed: the program may hold the library's objects until the
  // very end.
  static HdrLibraryObject* instance = new HdrLibraryObject;
  return *instance;
}

void HdrLibraryObject::Attach(int, IHDRData* data) {
  if (!data) return;
  // Data attached again moves to the end instead of appearing twice, which makes it the fallback
  // DataOf returns.
  std::erase(attached_, data);
  attached_.push_back(data);
}

void HdrLibraryObject::Detach(IHDRData* data) { std::erase(attached_, data); }

IHDRData* HdrLibraryObject::DataOf(const IHdrRenderer* renderer) const {
  for (auto it = attached_.rbegin(); it != attached_.rend(); ++it)
    if ((*it)->GetRenderer() == renderer) return *it;
  return attached_.empty() ? nullptr : attached_.back();
}

// Returns 0 when loaded, 1 for a null argument and 2 for a failed load; *image is written only on
// 0.
int HdrLibraryObject::LoadImage(const char* fileName, IHdrImage** image) {
  if (!fileName || !image) return 1;
  // A relative name is found beside the program, whatever the current
  // folder.
  std::string path = fileName;
  ResolvePathInProgramFolder(path);
  std::string error;
  HdrImage* loaded = nullptr;
  try {
    loaded = HdrImage::Load(path, &error);
  } catch (const std::bad_alloc&) {
    error = "out of memory";
  }
  if (!loaded) return 2;
  *image = loaded;
  return 0;
}

void HdrLibraryObject::CreateSceneObject(IHdrSceneObject** sceneObject, IHDRData* data) {
  if (!sceneObject) return;
  *sceneObject = new (std::nothrow) HdrSceneObject(data);
  if (*sceneObject && data) Attach(0, data);
}

IHdrRenderer* HdrLibraryObject::CreateRenderer() { return new (std::nothrow) HdrRendererImpl; }

IHdrDataBlock* HdrLibraryObject::CreateDataBlock() { return new (std::nothrow) HdrDataBlock; }

void HdrLibraryObject::SetHostServices(IGUI* services) {
  // Taking the new reference first matters when the same services are set again: releasing first
  // could drop the last reference to them.
  if (services) services->AddRef();
  if (services_) services_->Release();
  services_ = services;
}

}  // namespace gem::hdr
