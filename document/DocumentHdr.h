#pragma once
// DocumentHdr: what the document needs of the HDR rendering library, its
// HDR data object and the link that forwards lighting choices to it. The
// HDR bridge implements it (DefaultHdrFactory, HdrHook.cpp); without the
// library a document uses UnusableHdr, which says "not usable" and does
// nothing, and every HDR path of the document then keeps to its "not
// usable" branch.
//
// The factory is called while the document is being built: the object it
// makes keeps the document for later use and calls nothing of it before the
// document's constructor has returned.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace gem {

class CSceneDoc;

// The library's settings data block, held for one load, snapshot or
// restore; destroying it releases the block.
class HdrSettingsBlock {
public:
  virtual ~HdrSettingsBlock() = default;
  // Loads settings bytes into the document's HDR data; false when the
  // library refuses them.
  virtual bool ReadInto(std::span<const std::uint8_t> settings) = 0;
  // The document's HDR settings as bytes: bound to the document's HDR data,
  // its size and bytes; none when any of those fails or the size is 0.
  virtual std::optional<std::vector<std::uint8_t>> SettingsOfDocument() = 0;
};

class DocumentHdr {
public:
  virtual ~DocumentHdr() = default;

  // The library's status is 0.
  virtual bool IsLibraryUsable() = 0;
  // A new data block of the library; none when it makes none.
  virtual std::unique_ptr<HdrSettingsBlock> CreateSettingsBlock() = 0;
  // The library's scene object is brought up to date (nothing without one).
  virtual void UpdateRenderer() = 0;
  // The lighting value of a lighting command (-1: a file without HDR
  // settings) to the library's scene object.
  virtual void SetLightingHdrValue(int commandId) = 0;
  // The observer image is loaded again and handed to the scene object.
  virtual void ReloadObserverImage() = 0;
};

class UnusableHdr final : public DocumentHdr {
public:
  bool IsLibraryUsable() override { return false; }
  std::unique_ptr<HdrSettingsBlock> CreateSettingsBlock() override { return nullptr; }
  void UpdateRenderer() override {}
  void SetLightingHdrValue(int) override {}
  void ReloadObserverImage() override {}
};

using HdrFactory = std::function<std::unique_ptr<DocumentHdr>(CSceneDoc& document)>;

// The HDR bridge the program's documents make; empty while the program has
// none (documents then use UnusableHdr).
HdrFactory DefaultHdrFactory();

}  // namespace gem
