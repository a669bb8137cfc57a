/*
 * Moves the viewing options between the file records and the document's scene, stone and lighting.
 * Storing gathers current values from those objects; loading parses a record first and then
 * applies what was read. The scene, stone and lighting are fetched from the document at each use,
 * and where one is null its part is skipped. The ray settings of the cut categories are kept here
 * and reach the scene only through ApplyCutSettings, so applying a simulation record needs that
 * call after it to take effect there.
 */
#include "document/DocumentOptions.h"

#include "cuts/CutRegistry.h"
#include "document/GemDocument.h"
#include "document/OstravelStream.h"
#include "optics/LightSpectra.h"

#include "optics/Lighting.h"

#include <cmath>

namespace gem {

CDocOpt::CDocOpt(CGemDoc* document) : document_(document) { eyes_.SetSeparation(kDefaultEyeSeparation); }

// --- "Simulat2" ---

SimulationRecord CDocOpt::CurrentSimulationRecord() const {
  SimulationRecord r;
  r.pairs = pairs_;
  if (const Scene* scene = document_->GetScene()) {
    r.adaptationKind = static_cast<std::uint32_t>(scene->GetAdaptationKind());
    // Taken from the scene and not from perspective_, which keeps its last values even while the
    // scene has no perspective.
    if (const PerspectiveView* perspective = scene->GetPerspective()) {
      r.hasPerspective = true;
      r.perspective = *perspective;
    }
    r.spectralMode = static_cast<std::uint32_t>(scene->GetSpectralMode());
    r.noDispersion = scene->GetNoDispersion() ? 1 : 0;
  }
  if (const StoneBody* stone = document_->GetStoneBody()) {
    r.sideMask = stone->GetSideMask();
    r.offSideValue = stone->GetOffSideValue();
    r.edgeOnValue = stone->GetEdgeOnValue();
  }
  return r;
}

int CDocOpt::SerializeSimulationRecord(ArchiveWriter* archive, bool sizeOnly) {
  if (!sizeOnly && archive) WriteSimulationRecord(*archive, CurrentSimulationRecord());
  return kSimulationRecordSize;
}

int CDocOpt::SerializeSimulationRecord(ArchiveReader& archive, std::int64_t storedSize) {
  const std::int64_t start = archive.Position();
  const std::optional<SimulationReading> reading = ReadSimulationRecord(archive);
  if (reading) ApplySimulationRecord(*reading);
  const std::int64_t read = archive.Position() - start;
  // The archive must end up past the stored size whatever was parsed, or the next record would be
  // read from the wrong place. With a stored size of 108 and a whole 100-byte record, the record
  // is applied, 8 bytes are skipped and 0 is returned.
  if (read < storedSize) {
    SkipArchiveBytes(&archive, static_cast<std::int32_t>(std::min<std::int64_t>(storedSize - read, INT32_MAX)));
    return 0;
  }
  return reading && !reading->cutShort && read == storedSize ? 1 : 0;
}

void CDocOpt::ApplySimulationRecord(const SimulationReading& reading) {
  // Parts are numbered in reading order, so a record cut short changes only the parts read whole
  // before the cut.
  for (int part = 0; part < reading.partsRead; ++part) ApplySimulationPart(part, reading.record);
}

void CDocOpt::ApplySimulationPart(int part, const SimulationRecord& r) {
  Scene* scene = document_->GetScene();
  StoneBody* stone = document_->GetStoneBody();
  switch (part) {
    case kSimulationPairs: pairs_ = r.pairs; break;
    case kSimulationAdaptation:
      if (scene) scene->SetAdaptationKind(ToSpectrumKind(static_cast<int>(r.adaptationKind)));
      break;
    case kSimulationPerspective:
      if (r.hasPerspective) perspective_ = r.perspective;
      if (scene) scene->SetPerspective(r.hasPerspective ? &perspective_ : nullptr);
      break;
    case kSimulationFacetValues:
      if (!stone) break;
      // The reset comes first: a value within the epsilon of zero is not set below and so stays as
      // the reset leaves it.
      stone->ResetFacetRecords();
      stone->SetSideMask(r.sideMask != 0);
      if (std::fabs(r.offSideValue) > kFacetValueEpsilon) stone->SetOffSideValue(r.offSideValue);
      if (std::fabs(r.edgeOnValue) > kFacetValueEpsilon) stone->SetEdgeOnValue(r.edgeOnValue);
      break;
    case kSimulationSpectralMode:
      if (scene) scene->SetSpectralSampling(static_cast<int>(r.spectralMode));
      break;
    case kSimulationNoDispersion:
      if (scene) scene->SetNoDispersion(r.noDispersion != 0);
      break;
    default: break;
  }
}

// --- "Monitor0" ---

int CDocOpt::SerializeMonitorRecord(ArchiveWriter* archive, bool sizeOnly) {
  if (!sizeOnly && archive) {
    const Scene* scene = document_->GetScene();
    WriteMonitorRecord(*archive, scene ? scene->GetGamma() : kDefaultDisplayGamma);
  }
  return kMonitorRecordSize;
}

int CDocOpt::SerializeMonitorRecord(ArchiveReader& archive) {
  const std::optional<double> gamma = ReadMonitorRecord(archive);
  if (!gamma) return 0;
  if (Scene* scene = document_->GetScene()) scene->SetGamma(*gamma);
  return 1;
}

// --- "Obsrver0" ---

int CDocOpt::SerializeObserverRecord(ArchiveWriter* archive, bool sizeOnly) {
  if (sizeOnly || !archive) return kObserverRecordSize;
  viewingDistance_ = eyes_.distance;
  if (const TestLight* lighting = document_->GetTestLight()) {
    const double r = lighting->GetObserverSize();
    // The record holds the disc as a diameter and the angle of its radius: radius 100 at distance
    // 100 is stored as 200 and 45 degrees, and loading gets the distance back as 100 / tan(45°) =
    // 100.
    observerAngle_ = std::atan(r / lighting->ObserverDistance()) * kDegreesPerRadian;
    observerValue_ = 2.0 * r;
  }
  WriteObserverRecord(*archive, {observerValue_, observerAngle_, viewingDistance_});
  return kObserverRecordSize;
}

int CDocOpt::SerializeObserverRecord(ArchiveReader& archive) {
  const std::optional<ObserverRecord> record = ReadObserverRecord(archive);
  return record && ApplyObserverRecord(*record) ? 1 : 0;
}

bool CDocOpt::ApplyObserverRecord(const ObserverRecord& record) {
  const double r = record.diameter / 2.0;
  const double observerDistance =
      r > 0.0 ? r / std::tan(record.angleDegrees / kDegreesPerRadian) : kObserverDistanceWithoutDisc;
  // Checked before anything is assigned, so a refused record changes nothing. A disc with angle 0
  // gives an infinite distance and is refused; the negated comparison also refuses a viewing
  // distance that is NaN.
  if (!std::isfinite(observerDistance) || !(record.viewingDistance > 0.0)) return false;
  observerAngle_ = record.angleDegrees;
  viewingDistance_ = record.viewingDistance;
  observerValue_ = r;
  if (TestLight* lighting = document_->GetTestLight()) {
    lighting->SetObserverDistance(observerDistance);
    lighting->SetObserverSize(r);
  }
  SetViewingDistanceKeepingSeparation(record.viewingDistance);
  return true;
}

// --- settings ---

void CDocOpt::ApplyCutSettings() {
  const DIAMOND* cut = document_->GetCutModel();
  Scene* scene = document_->GetScene();
  if (!cut || !scene) return;
  const int category = CutCategoryFromTypeId(cut->GetTypeId());
  // The category indexes pairs_, so one outside the array leaves the scene's settings as they are.
  if (category < 0 || category >= kCutCategories) return;
  scene->SetFacetImageDepth(pairs_[category].facetImageDepth);
  scene->SetMaxRaySegments(pairs_[category].maxRaySegments);
}

void CDocOpt::SetViewDistance(double a, double b, double v) {
  if (TestLight* lighting = document_->GetTestLight()) {
    lighting->SetObserverDistance(b);
    // The parameter a is a diameter, while the lighting takes a radius.
    lighting->SetObserverSize(a / 2.0);
  }
  SetViewingDistanceKeepingSeparation(v);
  observerValue_ = a;
}

void CDocOpt::SetViewingDistanceKeepingSeparation(double distance) {
  // Read before the distance changes, so that the value put back is the one that held at the old
  // distance.
  const double separation = eyes_.GetSeparation();
  eyes_.distance = distance;
  eyes_.SetSeparation(separation);
}

}  // namespace gem
