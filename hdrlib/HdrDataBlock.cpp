/*
 * Carries settings between a scene object and text: Read parses bytes into the scene, while Bind
 * formats the scene's settings into a text the block owns, which GetSize and GetBytes then hand
 * out.
 */
#include "hdrlib/HdrDataBlock.h"

#include "hdrlib/HdrSceneObject.h"

namespace gem::hdr {
namespace {

HdrSceneObject* SceneOf(IHDRData* data) {
  return data ? HdrSceneObject::FromInterface(data->GetSceneObject()) : nullptr;
}

}  // namespace

int HdrDataBlock::Read(IHDRData* data, const std::uint8_t* bytes, std::uint32_t size) {
  HdrSceneObject* scene = SceneOf(data);
  if (!scene) return kBlockNoSceneObject;
  if (!bytes) return kBlockRefused;
  const std::optional<HdrSettings> settings = ParseHdrSettings({bytes, size});
  if (!settings) return kBlockRefused;
  scene->SetSettings(*settings);
  return kBlockDone;
}

int HdrDataBlock::Bind(IHDRData* data) {
  HdrSceneObject* scene = SceneOf(data);
  if (!scene) return kBlockNoSceneObject;
  // A copy as of now: later changes to the scene show only after another Bind.
  text_ = FormatHdrSettings(scene->Settings());
  bound_ = true;
  return kBlockDone;
}

int HdrDataBlock::GetBytes(const std::uint8_t** bytes) {
  if (!bytes) return kBlockNoTarget;
  // The pointer handed out below points into text_, so another Bind or the block's end may
  // invalidate it.
  if (!bound_) return kBlockEmpty;
  *bytes = reinterpret_cast<const std::uint8_t*>(text_.data());
  return kBlockDone;
}

int HdrDataBlock::GetSize(std::uint32_t* size) {
  if (!size) return kBlockNoTarget;
  if (!bound_) return kBlockEmpty;
  *size = static_cast<std::uint32_t>(text_.size());
  return kBlockDone;
}

}  // namespace gem::hdr
