#pragma once
// The HDR renderer as the scene's receiver of sample grids: the picture view
// hands the scene one of these for its renderer in HDR mode.

#include "optics/SampleGrid.h"
#include "optics/hdr/HdrInterfaces.h"

namespace gem {

class RendererSampleReceiver final : public SampleReceiver {
public:
  // The renderer must outlive the receiver's use; null receives nothing.
  explicit RendererSampleReceiver(IHdrRenderer* renderer = nullptr) : renderer_(renderer) {}
  void SetRenderer(IHdrRenderer* renderer) { renderer_ = renderer; }
  IHdrRenderer* Renderer() const { return renderer_; }

  void ReceiveSamples(SampleGrid& grid, int spectralMode, std::uint32_t sampleIndex) override {
    if (renderer_) renderer_->ReceiveSamples(0, &grid, spectralMode, sampleIndex);
  }

private:
  IHdrRenderer* renderer_;
};

}  // namespace gem
