#pragma once
// DrawContext: what the caller of a scene drawing gives for one picture.

#include <cstdint>

#include "geometry/Frame.h"
#include "geometry/ZonePool.h"

namespace gem {

// The OpenGL colour code of an RGB picture (GL_RGB), which the picture view
// passes; the drawing always uses a device of unchanged colours.
inline constexpr std::uint32_t kRgbColourCode = 0x1907;

struct DrawContext {
  // Make display list 1 (the traced stone layer) anew; without it the list
  // is replayed when it exists.
  static constexpr std::uint32_t kRebuildList = 0x8;
  // Do not clear the colour and depth buffers first.
  static constexpr std::uint32_t kKeepBuffers = 0x10;

  std::uint32_t flags = kRebuildList;
  std::uint32_t colourMode = kRgbColourCode;
  Frame viewFrame;  // how the view turns and moves the placed stone
  float background[3] = {0.0f, 0.0f, 0.0f};
  // Receives the zones of the traced layer; null: a pool of the drawing's own.
  ZonePool* zonePool = nullptr;
};

}  // namespace gem
