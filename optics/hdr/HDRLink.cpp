#include "optics/hdr/HDRLink.h"

#include "optics/hdr/CHDRData.h"

namespace gem {
namespace {

struct LightingValue {
  int command;
  double value;
};

// The lighting presets' values (commands 32786 to 32797).
constexpr LightingValue kLightingValues[] = {
    {32786, 127.0}, {32787, 446.0}, {32788, 0.0},   {32789, 102.0}, {32790, 24.095}, {32791, 125.0},
    {32792, 100.0}, {32793, 103.0}, {32794, 103.0}, {32795, 20.0},  {32796, 0.0},    {32797, 127.276},
};

}  // namespace

double LightingHdrValue(int commandId) {
  for (const LightingValue& row : kLightingValues)
    if (row.command == commandId) return row.value;
  return 0.0;
}

void HDRLink::UpdateRenderer() {
  if (data_ && data_->GetSceneObject()) data_->GetSceneObject()->Update();
}

void HDRLink::SetLightingHdrValue(int commandId) {
  if (data_ && data_->GetSceneObject()) data_->GetSceneObject()->SetLightingValue(LightingHdrValue(commandId));
}

void HDRLink::ReloadObserverImage() {
  if (!data_ || !library_) return;
  library_->Attach(0, data_);
  IHdrImage* image = nullptr;
  if (library_->LoadImage(kObserverImageName, &image) == 0 && image) {
    data_->SetImage(image);
    image->Release();  // the data holds its own reference now
  }
  // Without a scene object there is nobody to tell.
  if (IHdrSceneObject* scene = data_->GetSceneObject()) scene->ObserverImageReloaded();
}

}  // namespace gem
