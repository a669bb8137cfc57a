#pragma once
// What the main frame's "Disable HDR Rendering" command needs of the picture
// view: the view's two HDR flags, its trace mode and the choice of render
// mode.

#include <cstdint>

namespace gem {

class PictureHdrSwitch {
public:
  virtual ~PictureHdrSwitch() = default;
  // The HDR library gave the view a renderer.
  virtual bool IsHdrUsable() const = 0;
  // The user's switch (always on while HDR is not usable).
  virtual bool IsHdrDisabled() const = 0;
  virtual void SetHdrDisabled(bool disabled) = 0;
  // The scene's trace mode, and the choice of it from the flags.
  virtual int TraceMode() const = 0;
  virtual void SelectRenderMode(bool checkLighting) = 0;
  // Marks the picture to be made anew with these update flags.
  virtual void InvalidatePicture(std::uint32_t flags) = 0;
};

}  // namespace gem
