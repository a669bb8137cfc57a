#pragma once
// CDocOpt: the viewing options of the document: the ray settings of each cut
// category that the scene uses, the perspective record, the viewer (Eyes)
// and the observer disc of the lighting. It reads and writes the three
// options records (OptionRecords.h) and gives what they hold to the
// document's scene, lighting and stone.
//
// Cut categories (CutCategoryFromTypeId): 0 the round brilliants, 2 the user
// polyhedron, 1 every other cut.

#include <array>
#include <cstdint>

#include "document/OptionRecords.h"
#include "optics/Eyes.h"
#include "platform/Archive.h"

namespace gem {

class CGemDoc;

// The perspective record an options object starts with (also the one the
// perspective lighting preset sets).
inline constexpr PerspectiveView kDefaultPerspective{{25.0, -2.5, 2.0, 4.5}};
inline constexpr double kDefaultEyeSeparation = 65.0;  // millimetres
// Observer distance when a record gives no observer disc.
inline constexpr double kObserverDistanceWithoutDisc = 600.0;
// Facet values at or below this magnitude are not set.
inline constexpr double kFacetValueEpsilon = 1e-6;

class CDocOpt {
public:
  // The options of the document, which must outlive them.
  explicit CDocOpt(CGemDoc* document);
  virtual ~CDocOpt() = default;
  CDocOpt(const CDocOpt&) = delete;
  CDocOpt& operator=(const CDocOpt&) = delete;

  // "Simulat2". Loading reads the record (the archive holds at least the
  // stored size) and returns 1 when the record was read whole and was
  // exactly the stored size; otherwise the rest of the stored size is
  // skipped and 0 returned (the parts read whole before are applied).
  int SerializeSimulationRecord(ArchiveReader& archive, std::int64_t storedSize);
  // Storing writes the record of the current settings (nothing with
  // sizeOnly; the archive may then be null) and returns its size, 100.
  int SerializeSimulationRecord(ArchiveWriter* archive, bool sizeOnly);
  // "Monitor0": loading gives the gamma to the scene; 1, or 0 for a short
  // record or another tag (nothing changed).
  int SerializeMonitorRecord(ArchiveReader& archive);
  int SerializeMonitorRecord(ArchiveWriter* archive, bool sizeOnly);
  // "Obsrver0": loading moves the observer and the viewer; 1, or 0 for a
  // short record, another tag or a value that is not a finite number
  // (nothing changed). Storing fills the observer value, angle and viewing
  // distance from the lighting and the viewer first.
  int SerializeObserverRecord(ArchiveReader& archive);
  int SerializeObserverRecord(ArchiveWriter* archive, bool sizeOnly);

  // The halves of loading: what a record read holds, applied.
  void ApplySimulationRecord(const SimulationReading& reading);
  // False (nothing changed) for a record that would make the observer or
  // the viewer unusable: a viewing distance that is not positive, or an
  // observer distance that is not a finite number.
  bool ApplyObserverRecord(const ObserverRecord& record);

  // The pair of the current cut's category to the scene's facet-image depth
  // and ray segments (nothing without a cut).
  void ApplyCutSettings();
  // The observer disc of diameter a at distance b, the viewer at distance v
  // (its eye separation kept).
  void SetViewDistance(double a, double b, double v);
  // The viewer moves to the distance; its eye separation (in millimetres,
  // to 0.1) stays.
  void SetViewingDistanceKeepingSeparation(double distance);

  Eyes* GetEyes() { return &eyes_; }
  const Eyes* GetEyes() const { return &eyes_; }
  PerspectiveView* GetPerspective() { return &perspective_; }
  const std::array<CutSettingsPair, kCutCategories>& CutSettings() const { return pairs_; }
  // A diameter after SetViewDistance or a write of "Obsrver0", the radius
  // after a read of one.
  double ObserverValue() const { return observerValue_; }

private:
  // The record of the current settings of the scene and the stone.
  SimulationRecord CurrentSimulationRecord() const;
  void ApplySimulationPart(int part, const SimulationRecord& r);

  CGemDoc* document_;
  std::array<CutSettingsPair, kCutCategories> pairs_{};
  double observerValue_ = 0.0;
  double observerAngle_ = 0.0;
  double viewingDistance_ = 0.0;
  PerspectiveView perspective_ = kDefaultPerspective;
  Eyes eyes_;
};

}  // namespace gem
