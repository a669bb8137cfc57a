#pragma once
// The library's scene of one document: the document's HDR settings, the
// lighting value of the chosen preset (when it is not 0, the radius of the
// environment's sphere in place of the settings'), and the observer's
// picture. Every
// change counts up its generation, so that a renderer knows when its
// environment is to be made anew.

#include <cstdint>
#include <vector>

#include "hdrlib/HdrSettings.h"
#include "hdrlib/ObserverImage.h"
#include "hdrlib/RefCounted.h"
#include "optics/hdr/HdrInterfaces.h"

namespace gem::hdr {

class HdrSceneObject final : public RefCounted<IHdrSceneObject> {
public:
  explicit HdrSceneObject(IHDRData* data);

  void Update() override { ++generation_; }
  void SetLightingValue(double value) override;
  // Takes the data's image as the observer's picture.
  void ObserverImageReloaded() override;

  IHDRData* Data() const { return data_; }
  const HdrSettings& Settings() const { return settings_; }
  void SetSettings(const HdrSettings& settings);
  // The radius of the environment's sphere in mm (0: infinitely far).
  double EnvironmentRadius() const;
  const HdrImage* Observer() const { return observer_; }
  std::uint64_t Generation() const { return generation_; }

  // Ours, for an interface pointer the program hands back; null otherwise.
  static HdrSceneObject* FromInterface(IHdrSceneObject* object);

private:
  ~HdrSceneObject() override;
  void SetObserver(const HdrImage* image);

  IHDRData* data_;
  HdrSettings settings_;
  double lightingValue_ = 0.0;
  const HdrImage* observer_ = nullptr;  // a reference held
  std::uint64_t generation_ = 1;
};

}  // namespace gem::hdr
