// libFuzzer target of the gem container reader: every input is read as a
// gem file into one document that lives across the inputs (so that a load
// replaces the state the last one left), then, when it opened, its settings
// snapshot is restored, and the same bytes are read once more as the
// built-in lighting container is. The HDR bridge is a stand-in that takes
// and hands out settings, so that the HDR records and the snapshot's HDR
// item are read too.
//
// Built by clang only (tests/document/CMakeLists.txt, GEM_BUILD_FUZZ).

#include "cuts/CutRegistry.h"
#include "document/GemContainerReader.h"
#include "document/GemDocument.h"
#include "platform/Messages.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace gem {
namespace {

class Quiet : public MessageSink {
public:
  void Show(std::string_view, MessageIcon) override {}
};

class KeptSettings : public HdrSettingsBlock {
public:
  explicit KeptSettings(std::vector<std::uint8_t>& kept) : kept_(kept) {}
  bool ReadInto(std::span<const std::uint8_t> settings) override {
    kept_.assign(settings.begin(), settings.end());
    return true;
  }
  std::optional<std::vector<std::uint8_t>> SettingsOfDocument() override {
    if (kept_.empty()) return std::nullopt;
    return kept_;
  }

private:
  std::vector<std::uint8_t>& kept_;
};

class FuzzHdr : public DocumentHdr {
public:
  bool IsLibraryUsable() override { return true; }
  std::unique_ptr<HdrSettingsBlock> CreateSettingsBlock() override { return std::make_unique<KeptSettings>(kept_); }
  void UpdateRenderer() override {}
  void SetLightingHdrValue(int) override {}
  void ReloadObserverImage() override {}

private:
  std::vector<std::uint8_t> kept_;
};

struct Harness {
  Harness() {
    InstallMessageSink(&quiet);
    registry.RegisterCutTypes();
    DocumentServices services;
    services.cutRegistry = &registry;
    services.buildNumber = kProgramBuildNumber;
    services.makeHdr = [](CSceneDoc&) { return std::make_unique<FuzzHdr>(); };
    document = std::make_unique<CGemDoc>(services);
  }
  ~Harness() {
    document.reset();
    InstallMessageSink(nullptr);
  }
  Quiet quiet;
  CutRegistry registry;
  std::unique_ptr<CGemDoc> document;
};

}  // namespace
}  // namespace gem

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static gem::Harness harness;
  gem::CGemDoc& document = *harness.document;
  gem::ArchiveReader file = gem::ArchiveReader::FromBytes(std::vector<std::uint8_t>(data, data + size));
  if (gem::ReadGemContainer(document, file, gem::kGemReadMask) > 0)
    document.OnLightingPreset(gem::kCmdLightingOriginal);
  gem::ArchiveReader memory = gem::ArchiveReader::OverMemory(data, size);
  gem::ReadGemContainerFromMemory(document, memory, gem::kGemReadMask | gem::kGemMaskMonitor);
  return 0;
}
