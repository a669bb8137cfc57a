#pragma once
// HDRLink: how the document's commands reach the HDR library's scene object
// of its HDR data: a change to bring the renderer up to date, the lighting
// value of a chosen lighting preset, and the reload of the observer's
// picture. Each does nothing without HDR data or a scene object.

namespace gem {

class CHDRData;
class IHdrLibrary;

// The lighting value of a lighting command; 0.0 for any other command
// (also -1, a file without HDR settings).
double LightingHdrValue(int commandId);

class HDRLink {
public:
  // The document's HDR data (null: none) and the library (null: none).
  HDRLink(CHDRData* data, IHdrLibrary* library) : data_(data), library_(library) {}

  void UpdateRenderer();
  void SetLightingHdrValue(int commandId);
  // The library attaches the data again and loads the observer's picture;
  // a picture that cannot be loaded leaves the one the data holds. Then the
  // scene object hears of it.
  void ReloadObserverImage();

private:
  CHDRData* data_;
  IHdrLibrary* library_;
};

}  // namespace gem
