#include "hdrlib/HdrSceneObject.h"

#include <algorithm>
#include <mutex>

#include "hdrlib/HdrLibraryObject.h"

namespace gem::hdr {
namespace {

// Every scene object alive, to tell ours from foreign pointers.
std::vector<HdrSceneObject*>& LiveSceneObjects() {
  static std::vector<HdrSceneObject*> live;
  return live;
}

}  // namespace

HdrSceneObject::HdrSceneObject(IHDRData* data) : data_(data) { LiveSceneObjects().push_back(this); }

HdrSceneObject::~HdrSceneObject() {
  std::erase(LiveSceneObjects(), this);
  SetObserver(nullptr);
  // The data goes with its scene object: nobody may read it any more.
  HdrLibraryObject::Instance().Detach(data_);
}

HdrSceneObject* HdrSceneObject::FromInterface(IHdrSceneObject* object) {
  const auto& live = LiveSceneObjects();
  const auto found = std::find(live.begin(), live.end(), static_cast<HdrSceneObject*>(object));
  return object && found != live.end() ? *found : nullptr;
}

void HdrSceneObject::SetLightingValue(double value) {
  lightingValue_ = value;
  ++generation_;
}

void HdrSceneObject::SetSettings(const HdrSettings& settings) {
  settings_ = settings;
  ++generation_;
}

double HdrSceneObject::EnvironmentRadius() const {
  return lightingValue_ > 0.0 ? lightingValue_ : settings_.environmentRadius;
}

void HdrSceneObject::ObserverImageReloaded() {
  IHdrImage* image = data_ ? data_->GetObserverImage() : nullptr;
  // Only an image of ours can texture the observer.
  SetObserver(static_cast<const HdrImage*>(image));
  ++generation_;
}

void HdrSceneObject::SetObserver(const HdrImage* image) {
  if (image) const_cast<HdrImage*>(image)->AddRef();
  if (observer_) const_cast<HdrImage*>(observer_)->Release();
  observer_ = image;
}

}  // namespace gem::hdr
