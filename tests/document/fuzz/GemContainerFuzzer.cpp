// libFuzzer target of the gem container reader: every input is opened as
// a gem file through the document's open path, into one document that
// lives across the inputs (so that a load replaces the state the last one
// left). What users rely on is checked after each input, and a broken
// promise stops the run as a crash does:
//  - a file that does not open leaves the document exactly as it was;
//  - a file that opens holds a stone that saves and loads back: its cut,
//    written in its own stored form, opens in a second document as the
//    same stone.
// Then the settings snapshot of an opened file is restored, and the same
// bytes are read once more as the built-in lighting container is. The HDR
// bridge is a stand-in that takes and hands out settings, so that the HDR
// records and the snapshot's HDR item are read too.
//
// Built by clang only (tests/document/CMakeLists.txt, GEM_BUILD_FUZZ).

#include "cuts/CutRegistry.h"
#include "document/GemContainerReader.h"
#include "document/GemDocument.h"
#include "platform/Messages.h"
#include "tests/document/DocumentTestSupport.h"
#include "tests/support/GemContainerWriter.h"
#include "tests/support/GemRecordWriter.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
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
  std::unique_ptr<HdrSettingsBlock> CreateSettingsBlock() override {
    return std::make_unique<KeptSettings>(kept_);
  }
  void UpdateRenderer() override {}
  void SetLightingHdrValue(int) override {}
  void ReloadObserverImage() override {}

private:
  std::vector<std::uint8_t> kept_;
};

[[noreturn]] void BrokenPromise(const char* what) {
  std::fprintf(stderr, "broken promise: %s\n", what);
  std::abort();
}

// Relative agreement of two volumes of the same stone built twice.
constexpr double kVolumeTolerance = 1e-9;

struct Harness {
  Harness() {
    InstallMessageSink(&quiet);
    registry.RegisterCutTypes();
    document = MakeDocument();
    echo = MakeDocument();
  }
  ~Harness() {
    echo.reset();
    document.reset();
    InstallMessageSink(nullptr);
  }
  std::unique_ptr<CGemDoc> MakeDocument() {
    DocumentServices services;
    services.cutRegistry = &registry;
    services.buildNumber = kProgramBuildNumber;
    services.makeHdr = [](CSceneDoc&) { return std::make_unique<FuzzHdr>(); };
    return std::make_unique<CGemDoc>(services);
  }

  // The opened stone's cut, written as a file of its own stored form,
  // opens in the second document as the same stone.
  void CheckSavesAndLoadsBack(const DIAMOND& cut) {
    const bool versioned = cut.IsVersioned();
    gemfile::GemContainerWriter writer;
    writer.Add(versioned ? kGemRecCutModelVersioned : kGemRecCutModel,
               versioned ? gemfile::CutModelVersionedRecord(cut) : gemfile::CutModelRecord(cut));
    ArchiveReader file = ArchiveReader::FromBytes(writer.Write());
    if (!echo->Serialize(file)) BrokenPromise("the opened stone, saved, does not open again");
    const DIAMOND& back = *echo->GetCutModel();
    if (back.GetTypeId() != cut.GetTypeId() || back.facetCount != cut.facetCount ||
        back.vertexCount != cut.vertexCount)
      BrokenPromise("the opened stone, saved and opened again, has another shape");
    if (!(std::fabs(back.Volume() - cut.Volume()) <= kVolumeTolerance * std::fmax(1.0, std::fabs(cut.Volume()))))
      BrokenPromise("the opened stone, saved and opened again, has another volume");
  }

  Quiet quiet;
  CutRegistry registry;
  std::unique_ptr<CGemDoc> document;
  std::unique_ptr<CGemDoc> echo;
};

}  // namespace
}  // namespace gem

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static gem::Harness harness;
  gem::CGemDoc& document = *harness.document;
  const gem::doc_test::DocumentState before = gem::doc_test::StateOf(document);
  gem::ArchiveReader file = gem::ArchiveReader::FromBytes(std::vector<std::uint8_t>(data, data + size));
  if (document.Serialize(file)) {
    harness.CheckSavesAndLoadsBack(*document.GetCutModel());
    document.OnLightingPreset(gem::kCmdLightingOriginal);
  } else if (!(gem::doc_test::StateOf(document) == before)) {
    gem::BrokenPromise("a file that did not open changed the document");
  }
  gem::ArchiveReader memory = gem::ArchiveReader::OverMemory(data, size);
  document.ReadSettingsFrom(memory, gem::kGemReadMask | gem::kGemMaskMonitor);
  return 0;
}
