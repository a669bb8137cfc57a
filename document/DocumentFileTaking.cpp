// The document reading a gem file, from its name to the document ready:
// the container reader reads the file whole (GemContainerReader.h), and
// the document takes what was read (GemFileContents.h) in one call, or
// the settings records of the built-in lighting's container.

#include "document/GemContainerReader.h"
#include "document/GemDocument.h"
#include "document/GemFileContents.h"
#include "document/OpeningMessage.h"

#include <filesystem>
#include <optional>
#include <variant>
#include <vector>

namespace gem {
namespace {

// The file read whole into its contents, and the messages its records gave
// while it was read, kept to be told in the one message of the open.
GemFileContents ReadGathering(ArchiveReader& archive, const GemReadSources& sources,
                              std::vector<GatheredMessage>& recordMessages) {
  MessageGathering reading;
  GemFileContents contents = ReadGemFile(archive, sources, kGemReadMask);
  recordMessages = reading.Take();
  return contents;
}

}  // namespace

bool CGemDoc::LoadGemFile(const std::string& path) {
  ArchiveReader archive = ArchiveReader::FromFile(path);
  if (!archive.IsOpen()) return false;
  std::vector<GatheredMessage> recordMessages;
  GemFileContents contents = ReadGathering(archive, ReadSources(), recordMessages);
  // Told before the document changes, as the records' messages were: a
  // file with a cut is taken, and one without leaves the document as it was.
  const FileOpening opening{contents.cut != nullptr, contents.failure, contents.cutShort};
  const std::string fileName = std::filesystem::path(path).filename().string();
  if (const std::optional<GatheredMessage> message = OpeningMessage(fileName, opening, recordMessages))
    ShowMessage(message->text, message->icon);
  return TakeFile(std::move(contents)) > 0;
}

bool CGemDoc::Serialize(ArchiveReader& archive) { return ReadFileFrom(archive, kGemReadMask) > 0; }

GemReadSources CGemDoc::ReadSources() {
  return {GetCutRegistry(), Services().buildNumber,
          [this] { return IsHdrAvailable() ? Hdr().CreateSettingsBlock() : nullptr; }};
}

int CGemDoc::ReadFileFrom(ArchiveReader& file, std::uint32_t mask) {
  return TakeFile(ReadGemFile(file, ReadSources(), mask));
}

int CGemDoc::ReadSettingsFrom(ArchiveReader& memory, std::uint32_t mask) {
  GemFileContents contents = ReadGemSettings(memory, ReadSources(), mask);
  return contents.failure.kind == GemReadFailure::kNone ? TakeSettings(std::move(contents)) : 0;
}

int CGemDoc::TakeFile(GemFileContents&& contents) {
  if (!contents.cut) return 0;
  ResetForFile();
  ApplyFileChanges(contents);
  ReplaceCutModel(std::move(contents.cut));
  FinishFileHdr(contents);
  FinishFileLoad();
  return contents.counted;
}

void CGemDoc::ResetForFile() {
  movie_.reset();
  moviePath_.playing = 0;
  moviePath_.running = 0;
  ResetSceneSettings();
  ClearLightingPreset();
  ReplaceMaterial(DefaultMaterial());
  moviePath_.Reset();
}

void CGemDoc::ApplyFileChanges(GemFileContents& contents) {
  struct Apply {
    CGemDoc& doc;
    HdrSettingsBlock* hdrBlock;
    void operator()(PendingLighting& c) { doc.ReplaceLighting(std::move(c.lighting)); }
    void operator()(PendingSimulation& c) {
      doc.options_->ApplySimulationRecord(c.reading);
      doc.options_->ApplyCutSettings();
    }
    void operator()(PendingMonitor& c) {
      if (Scene* scene = doc.GetScene()) scene->SetGamma(c.gamma);
    }
    void operator()(PendingObserver& c) { doc.options_->ApplyObserverRecord(c.record); }
    void operator()(PendingMovie& c) { doc.ReplaceMovie(std::move(c.movie)); }
    void operator()(PendingMaterial& c) { doc.ReplaceMaterial(std::move(c.material)); }
    void operator()(PendingHdrSettings& c) {
      if (hdrBlock) hdrBlock->ReadInto(c.bytes);
      if (doc.ActiveViewIs(DocumentViewKind::kPicture)) doc.activeView_->SelectRenderMode(false);
    }
  };
  for (PendingChange& change : contents.changes) std::visit(Apply{*this, contents.hdrBlock.get()}, change);
}

void CGemDoc::ReplaceCutModel(std::unique_ptr<DIAMOND> cut) {
  if (!cut) return;
  stone_->SetPolyhedron(cut.get());
  cut_ = std::move(cut);
}

void CGemDoc::FinishFileHdr(GemFileContents& contents) {
  if (!contents.hdrRecordRead) Hdr().SetLightingHdrValue(-1);
  Hdr().UpdateRenderer();
  contents.hdrBlock.reset();
}

void CGemDoc::FinishFileLoad() {
  StoreSettingsSnapshot();
  ResetStonePlacement(false);
  if (ActiveViewIs(DocumentViewKind::kPicture)) {
    activeView_->FitViewToStone();
    activeView_->ResizeToClient();
  }
  AttachNewEstimator();
  InvalidatePicture(kRedrawPicture);
  DecideEstimate();
  if (estimatePossible_ && estimator_) estimator_->StartEstimation();
}

int CGemDoc::TakeSettings(GemFileContents&& contents) {
  ApplyFileChanges(contents);
  FinishFileHdr(contents);
  return contents.counted;
}

}  // namespace gem
