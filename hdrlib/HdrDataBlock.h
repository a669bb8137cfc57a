#pragma once
// A data block: the settings of a document's HDR data as the bytes of their
// text, for a gem file's HDR record, the built-in lighting and the
// document's snapshot.

#include <string>

#include "hdrlib/RefCounted.h"
#include "optics/hdr/HdrInterfaces.h"

namespace gem::hdr {

// Results of the block's operations.
enum DataBlockResult : int {
  kBlockDone = 0,
  kBlockNoSceneObject = 1,  // the data has no scene object of this library
  kBlockRefused = 2,        // the text is not one of our settings
  kBlockEmpty = 3,          // nothing was bound yet
  kBlockNoTarget = 4,       // a null pointer for the answer
};

class HdrDataBlock final : public RefCounted<IHdrDataBlock> {
public:
  // The settings the text gives go to the data's scene object; a refused
  // text leaves them as they were.
  int Read(IHDRData* data, const std::uint8_t* bytes, std::uint32_t size) override;
  int Bind(IHDRData* data) override;
  int GetBytes(const std::uint8_t** bytes) override;
  int GetSize(std::uint32_t* size) override;

private:
  ~HdrDataBlock() override = default;
  std::string text_;
  bool bound_ = false;
};

}  // namespace gem::hdr
