/*
 * Converts the three option records between archive bytes and plain structs. The observer and
 * monitor records are all or nothing: ReadTaggedValues checks tag, length and finiteness for both.
 * The simulation record is read part by part instead, and partsRead tells the caller how far its
 * values may be used. The writers put out fields in the order the readers expect and return the
 * fixed record size.
 */
#include "document/OptionRecords.h"

#include <cmath>
#include <cstring>
#include <span>

namespace gem {
namespace {

// Bytes of each part of "Simulat2", in reading order.
constexpr std::int64_t kSimulationPartSizes[kSimulationPartCount] = {24, 4, 36, 20, 4, 4};

bool ReadTag(ArchiveReader& archive, char tag[kRecordTagSize]) { return archive.ReadExact(tag, kRecordTagSize); }

// Compares eight bytes without looking at the length of `expected`, so that must hold at least
// eight characters.
bool TagIs(const char tag[kRecordTagSize], std::string_view expected) {
  return std::memcmp(tag, expected.data(), kRecordTagSize) == 0;
}

// The doubles after a tag; false for a short record, another tag or a value
// that is not a finite number.
bool ReadTaggedValues(ArchiveReader& archive, std::string_view tag, std::span<double> values) {
  char stored[kRecordTagSize];
  if (!ReadTag(archive, stored) || !TagIs(stored, tag)) return false;
  // The length is checked for all values at once, 24 bytes for an observer record, before the
  // first is read. A non-finite value can still leave `values` partly filled, so callers drop them
  // on false.
  if (archive.Remaining() < static_cast<std::int64_t>(8 * values.size())) return false;
  for (double& v : values) {
    v = archive.ReadF64();
    if (!std::isfinite(v)) return false;
  }
  return true;
}

void WriteTag(ArchiveWriter& archive, std::string_view tag) { archive.Write(tag.data(), kRecordTagSize); }

// Does no length check of its own; ReadSimulationRecord first makes sure that the whole part is
// there.
void ReadPart(ArchiveReader& archive, int part, SimulationRecord& r) {
  switch (part) {
    case kSimulationPairs:
      for (CutSettingsPair& pair : r.pairs) {
        pair.facetImageDepth = archive.ReadI32();
        pair.maxRaySegments = archive.ReadI32();
      }
      break;
    case kSimulationAdaptation: r.adaptationKind = archive.ReadU32(); break;
    case kSimulationPerspective:
      r.hasPerspective = archive.ReadU32() != 0;
      for (double& p : r.perspective.P) p = archive.ReadF64();
      break;
    case kSimulationFacetValues:
      r.sideMask = archive.ReadU32();
      r.offSideValue = archive.ReadF64();
      r.edgeOnValue = archive.ReadF64();
      break;
    case kSimulationSpectralMode: r.spectralMode = archive.ReadU32(); break;
    case kSimulationNoDispersion: r.noDispersion = archive.ReadU32(); break;
    default: break;
  }
}

// A part whose numbers are not finite is not taken: it would carry NaN into
// every picture.
bool PartIsFinite(int part, const SimulationRecord& r) {
  // The numbers are checked even when the record says it has no perspective.
  if (part == kSimulationPerspective) {
    for (double p : r.perspective.P)
      if (!std::isfinite(p)) return false;
  }
  if (part == kSimulationFacetValues) return std::isfinite(r.offSideValue) && std::isfinite(r.edgeOnValue);
  return true;
}

}  // namespace

// The enumerators serve as counts here: the first part of the next version has as its value the
// number of parts before it, 1 for version 0 and 4 for version 1.
int SimulationPartsOfVersion(int version) {
  if (version < 0) return 0;
  if (version == 0) return kSimulationAdaptation;    // the pairs alone
  if (version == 1) return kSimulationSpectralMode;  // up to the facet values
  return kSimulationPartCount;
}

std::optional<SimulationReading> ReadSimulationRecord(ArchiveReader& archive) {
  char tag[kRecordTagSize];
  const std::int64_t start = archive.Position();
  if (!ReadTag(archive, tag)) return std::nullopt;
  SimulationReading reading;
  // The seven characters before the version are not compared.
  reading.record.version = tag[kRecordTagSize - 1] - '0';
  // The version character need not be a digit: 'A' gives 17 and reads as all six parts, while a
  // character below '0' gives a negative version and no parts.
  const int parts = SimulationPartsOfVersion(reading.record.version);
  for (int part = 0; part < parts; ++part) {
    // A version 2 record of 60 bytes stops here at the perspective: tag, pairs and adaptation take
    // 36, and the 24 left are fewer than 36. partsRead is then 2.
    if (archive.Remaining() < kSimulationPartSizes[part]) {
      reading.cutShort = true;
      break;
    }
    ReadPart(archive, part, reading.record);
    // The refused values are already in the record, so a caller has to go by partsRead and not by
    // the fields.
    if (!PartIsFinite(part, reading.record)) {
      reading.cutShort = true;
      break;
    }
    reading.partsRead = part + 1;
  }
  // Counts the tag and also a part refused as not finite; a whole version 2 record gives 8 + 92 =
  // 100.
  reading.bytesRead = archive.Position() - start;
  return reading;
}

// The record's own version field is ignored: the tag written is "Simulat2", and all six parts
// follow.
std::int32_t WriteSimulationRecord(ArchiveWriter& archive, const SimulationRecord& r) {
  WriteTag(archive, kSimulationTag);
  for (const CutSettingsPair& pair : r.pairs) {
    archive.WriteI32(pair.facetImageDepth);
    archive.WriteI32(pair.maxRaySegments);
  }
  archive.WriteU32(r.adaptationKind);
  archive.WriteU32(r.hasPerspective ? 1 : 0);
  // Zeros fill the place of a missing perspective, so the later fields keep their offsets.
  for (double p : r.perspective.P) archive.WriteF64(r.hasPerspective ? p : 0.0);
  archive.WriteU32(r.sideMask);
  archive.WriteF64(r.offSideValue);
  archive.WriteF64(r.edgeOnValue);
  archive.WriteU32(r.spectralMode);
  archive.WriteU32(r.noDispersion);
  return kSimulationRecordSize;
}

std::optional<ObserverRecord> ReadObserverRecord(ArchiveReader& archive) {
  double values[3];
  if (!ReadTaggedValues(archive, kObserverTag, values)) return std::nullopt;
  return ObserverRecord{values[0], values[1], values[2]};
}

std::int32_t WriteObserverRecord(ArchiveWriter& archive, const ObserverRecord& r) {
  WriteTag(archive, kObserverTag);
  archive.WriteF64(r.diameter);
  archive.WriteF64(r.angleDegrees);
  archive.WriteF64(r.viewingDistance);
  return kObserverRecordSize;
}

std::optional<double> ReadMonitorRecord(ArchiveReader& archive) {
  double gamma;
  // The braces make a span over the single double, which is set only if the read succeeds.
  if (!ReadTaggedValues(archive, kMonitorTag, {&gamma, 1})) return std::nullopt;
  return gamma;
}

std::int32_t WriteMonitorRecord(ArchiveWriter& archive, double gamma) {
  WriteTag(archive, kMonitorTag);
  archive.WriteF64(gamma);
  return kMonitorRecordSize;
}

}  // namespace gem
