// The document taking what the container reader read (GemFileContents.h):
// a whole file in one call, or the settings records of the built-in
// lighting's container.

#include "document/GemDocument.h"
#include "document/GemFileContents.h"

#include <variant>

namespace gem {

int CGemDoc::TakeFile(GemFileContents&& contents) {
  if (!contents.cut) return 0;
  ResetForFile();
  ApplyFileChanges(contents);
  ReplaceCutModel(std::move(contents.cut));
  FinishFileHdr(contents);
  FinishFileLoad();
  return contents.counted;
}

int CGemDoc::TakeSettings(GemFileContents&& contents) {
  ApplyFileChanges(contents);
  FinishFileHdr(contents);
  return contents.counted;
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
      if (doc.ActiveViewIs(DocumentViewKind::kPicture)) doc.activeView_->SelectRenderMode(0);
    }
  };
  for (PendingChange& change : contents.changes) std::visit(Apply{*this, contents.hdrBlock.get()}, change);
}

void CGemDoc::FinishFileHdr(GemFileContents& contents) {
  if (!contents.hdrRecordRead) Hdr().SetLightingHdrValue(-1);
  Hdr().UpdateRenderer();
  contents.hdrBlock.reset();
}

}  // namespace gem
