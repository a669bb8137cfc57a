#pragma once
// The three records of the document options as they lie in a gem file and
// in the settings snapshot, little-endian:
//
//   "Simulat2" (100 bytes): the tag, whose eighth character minus '0' is the
//     version; version 0 holds the three cut settings pairs (bytes 8-31),
//     version 1 adds adaptation kind, perspective and the stone's facet
//     values (32-91), version 2 the spectral mode and no-dispersion flag
//     (92-99).
//   "Monitor0" (16 bytes): the tag, the display gamma.
//   "Obsrver0" (32 bytes): the tag, the observer disc's diameter, the angle
//     (degrees) under which its radius is seen, the viewing distance.
//
// Reading and writing here is only the byte layout; CDocOpt (DocumentOptions.h)
// takes the values from the scene and gives them to it.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "optics/Eyes.h"
#include "platform/Archive.h"

namespace gem {

inline constexpr std::string_view kSimulationTag = "Simulat2";
inline constexpr std::string_view kMonitorTag = "Monitor0";
inline constexpr std::string_view kObserverTag = "Obsrver0";
inline constexpr int kRecordTagSize = 8;

inline constexpr std::int32_t kSimulationRecordSize = 100;
inline constexpr std::int32_t kMonitorRecordSize = 16;
inline constexpr std::int32_t kObserverRecordSize = 32;
inline constexpr int kWrittenSimulationVersion = 2;

// The ray settings of one cut category: facet-image depth, ray segments.
struct CutSettingsPair {
  std::int32_t facetImageDepth = 5;
  std::int32_t maxRaySegments = 30;
  bool operator==(const CutSettingsPair&) const = default;
};
inline constexpr int kCutCategories = 3;

// The parts of a "Simulat2" record in the order they are read; a reader
// applies the parts that arrived whole and stops at the first that did not.
enum SimulationPart : int {
  kSimulationPairs = 0,   // version 0
  kSimulationAdaptation,  // version 1
  kSimulationPerspective,
  kSimulationFacetValues,
  kSimulationSpectralMode,  // version 2
  kSimulationNoDispersion,
  kSimulationPartCount,
};

struct SimulationRecord {
  int version = kWrittenSimulationVersion;
  std::array<CutSettingsPair, kCutCategories> pairs{};
  std::uint32_t adaptationKind = 0;
  bool hasPerspective = false;
  PerspectiveView perspective;  // all 0.0 without one
  std::uint32_t sideMask = 0;
  double offSideValue = 0.0;
  double edgeOnValue = 0.0;
  std::uint32_t spectralMode = 2;
  std::uint32_t noDispersion = 0;
};

// What a reader made of a "Simulat2" record.
struct SimulationReading {
  SimulationRecord record;
  // The parts, from the first, that arrived whole and may be applied.
  int partsRead = 0;
  // The version asked for more than the record held, or a value that is
  // not a finite number ended the reading early.
  bool cutShort = false;
  std::int64_t bytesRead = 0;
};

// The parts of a record of this version: 1, 4 or 6 (a negative version
// has none, a version above 2 reads as 2).
int SimulationPartsOfVersion(int version);

// Reads one record from the archive (bounded to the record by the caller).
// None when not even the tag is there.
std::optional<SimulationReading> ReadSimulationRecord(ArchiveReader& archive);
// The version 2 record; its size (100) whatever was written.
std::int32_t WriteSimulationRecord(ArchiveWriter& archive, const SimulationRecord& record);

struct ObserverRecord {
  double diameter = 0.0;
  double angleDegrees = 0.0;
  double viewingDistance = 0.0;
};
// None for a short record, another tag, or a value that is not finite.
std::optional<ObserverRecord> ReadObserverRecord(ArchiveReader& archive);
std::int32_t WriteObserverRecord(ArchiveWriter& archive, const ObserverRecord& record);

// The gamma of a "Monitor0" record; none for a short record, another tag or
// a gamma that is not finite.
std::optional<double> ReadMonitorRecord(ArchiveReader& archive);
std::int32_t WriteMonitorRecord(ArchiveWriter& archive, double gamma);

}  // namespace gem
