// Where the program's documents get their HDR bridge: over our HDR library
// when its module is beside the program; without it (the factory makes
// none) documents use UnusableHdr and HDR stays off.

#include <vector>

#include "document/DocumentOptions.h"
#include "document/HdrBridge.h"
#include "document/SceneDocument.h"
#include "optics/hdr/HDRLink.h"
#include "optics/hdr/HdrModule.h"

namespace gem {
namespace {

// One data block of the library, released with this object.
class LibrarySettingsBlock final : public HdrSettingsBlock {
public:
  LibrarySettingsBlock(IHdrDataBlock* block, CHDRData& data) : block_(block), data_(data) {}
  ~LibrarySettingsBlock() override { block_->Release(); }

  bool ReadInto(std::span<const std::uint8_t> settings) override {
    return block_->Read(&data_, settings.data(), static_cast<std::uint32_t>(settings.size())) == 0;
  }
  std::optional<std::vector<std::uint8_t>> SettingsOfDocument() override {
    const std::uint8_t* bytes = nullptr;
    std::uint32_t size = 0;
    if (block_->Bind(&data_) != 0 || block_->GetSize(&size) != 0 || block_->GetBytes(&bytes) != 0 || size == 0 ||
        !bytes)
      return std::nullopt;
    return std::vector<std::uint8_t>(bytes, bytes + size);
  }

private:
  IHdrDataBlock* block_;
  CHDRData& data_;
};

class LibraryHdr final : public DocumentHdr, public HdrDocumentSource {
public:
  // Calls nothing of the document, which is still being built: the HDR
  // data (with its scene object), the observer's picture, the attach.
  LibraryHdr(CSceneDoc& document, IHdrLibrary& library)
      : document_(document), library_(library), data_(this, &library), link_(&data_, &library) {
    IHdrImage* image = nullptr;
    if (library_.LoadImage(kObserverImageName, &image) == 0 && image) {
      data_.SetImage(image);
      image->Release();
    }
    library_.Attach(0, &data_);
  }

  bool IsLibraryUsable() override { return library_.GetStatus(0) == 0; }
  std::unique_ptr<HdrSettingsBlock> CreateSettingsBlock() override {
    IHdrDataBlock* block = library_.CreateDataBlock();
    return block ? std::make_unique<LibrarySettingsBlock>(block, data_) : nullptr;
  }
  void UpdateRenderer() override { link_.UpdateRenderer(); }
  void SetLightingHdrValue(int commandId) override { link_.SetLightingHdrValue(commandId); }
  void ReloadObserverImage() override { link_.ReloadObserverImage(); }

  Scene* SceneOfDocument() override { return document_.GetScene(); }
  const Eyes* ViewerOfDocument() override {
    const CDocOpt* options = document_.GetOptionsOfDocument();
    return options ? options->GetEyes() : nullptr;
  }
  IOVSceneDoc* SceneDocInterface() override { return &document_; }

  CHDRData& Data() { return data_; }

private:
  CSceneDoc& document_;
  IHdrLibrary& library_;
  CHDRData data_;
  HDRLink link_;
};

}  // namespace

HdrFactory DefaultHdrFactory() {
  return [](CSceneDoc& document) -> std::unique_ptr<DocumentHdr> {
    IHdrLibrary* library = HdrLibrary();
    if (!library) return nullptr;
    return std::make_unique<LibraryHdr>(document, *library);
  };
}

HdrFactory HdrFactoryOver(IHdrLibrary& library) {
  return [&library](CSceneDoc& document) -> std::unique_ptr<DocumentHdr> {
    return std::make_unique<LibraryHdr>(document, library);
  };
}

CHDRData* HdrDataOf(CSceneDoc& document) {
  auto* bridge = dynamic_cast<LibraryHdr*>(&document.Hdr());
  return bridge ? &bridge->Data() : nullptr;
}

}  // namespace gem
