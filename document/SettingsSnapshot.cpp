// The snapshot of a file's own lighting, material and options, taken after
// every load and restored by the lighting "Original (supplied with the
// file)". In memory, one item after the other:
//   1. the lighting text, 2. the material record,
//   3. u32 100 and the "Simulat2" record, 4. "Obsrver0", 5. "Monitor0",
//   6. u8 HDR flag; when 1, u32 size and that many bytes of HDR settings.

#include "document/GemContainerReader.h"
#include "document/GemDocument.h"
#include "document/RecordBytes.h"
#include "optics/CrystalRecord.h"
#include "optics/LightingText.h"

#include <cstdint>

namespace gem {

void CGemDoc::StoreSettingsSnapshot() {
  snapshot_.reset();
  ArchiveWriter out;
  if (lighting_) WriteLightingText(*lighting_, out, false);
  WriteCrystalRecord(&out, material_.get(), false);
  out.WriteU32(static_cast<std::uint32_t>(options_->SerializeSimulationRecord(nullptr, true)));
  options_->SerializeSimulationRecord(&out, false);
  options_->SerializeObserverRecord(&out, false);
  options_->SerializeMonitorRecord(&out, false);

  std::optional<std::vector<std::uint8_t>> hdrSettings;
  if (IsHdrAvailable()) {
    if (std::unique_ptr<HdrSettingsBlock> block = Hdr().CreateSettingsBlock())
      hdrSettings = block->SettingsOfDocument();
    // Settings beyond what one write takes are not kept.
    if (hdrSettings && hdrSettings->size() > INT32_MAX) hdrSettings.reset();
  }
  out.WriteU8(hdrSettings ? 1 : 0);
  if (hdrSettings) {
    out.WriteU32(static_cast<std::uint32_t>(hdrSettings->size()));
    out.Write(hdrSettings->data(), static_cast<int>(hdrSettings->size()));
  }
  if (!out.Failed()) snapshot_ = out.Bytes();
}

void CGemDoc::RestoreSettingsSnapshot() {
  if (!snapshot_) return;
  // Read from a copy, so that nothing the restore does can change the bytes
  // under the reader.
  ArchiveReader archive = ArchiveReader::FromBytes(*snapshot_);
  ResetSceneSettings();
  ReplaceMaterial(DefaultMaterial());
  RestoreSnapshotItems(archive);
}

bool CGemDoc::RestoreSnapshotItems(ArchiveReader& archive) {
  bool firstLineGood = false;
  std::unique_ptr<TestLight> lighting = ReadLightingRecord(archive, firstLineGood);
  if (!firstLineGood) return false;
  ReplaceLighting(std::move(lighting));

  std::unique_ptr<CIsotropicCrystal> material;
  if (ReadCrystalRecord(archive, material) <= 0) return false;
  ReplaceMaterial(std::move(material));

  const std::uint32_t simulationSize = archive.ReadU32();
  ArchiveReader simulation = archive.ReadBlock(simulationSize);
  options_->SerializeSimulationRecord(simulation, simulationSize);
  options_->ApplyCutSettings();
  ArchiveReader observer = archive.ReadBlock(kObserverRecordSize);
  options_->SerializeObserverRecord(observer);
  ArchiveReader monitor = archive.ReadBlock(kMonitorRecordSize);
  options_->SerializeMonitorRecord(monitor);

  if (archive.ReadU8() == 0) return false;
  const std::uint32_t size = archive.ReadU32();
  ArchiveReader settings = archive.ReadBlock(size);
  if (IsHdrAvailable()) {
    if (std::unique_ptr<HdrSettingsBlock> block = Hdr().CreateSettingsBlock())
      block->ReadInto(ReadRemainingBytes(settings));
  }
  return true;
}

}  // namespace gem
