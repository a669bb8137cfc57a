#pragma once
// What the records of a gem file would change, gathered while the file is
// read (GemContainerReader.h, GemRecordReaders.cpp) and taken by the
// document in one call only when the whole file could be read
// (CGemDoc::TakeFile).

#include <array>
#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

#include "cuts/Diamond.h"
#include "cuts/StorageDiamondParameters.h"
#include "document/DocumentHdr.h"
#include "document/GemContainer.h"
#include "document/GemContainerReader.h"
#include "document/Movie.h"
#include "document/OptionRecords.h"
#include "geometry/Polyhedron.h"
#include "optics/IsotropicCrystal.h"
#include "optics/TestLight.h"

namespace gem {

class CutRegistry;

struct PendingLighting {
  std::unique_ptr<TestLight> lighting;
};
struct PendingSimulation {
  SimulationReading reading;
};
struct PendingMonitor {
  double gamma;
};
struct PendingObserver {
  ObserverRecord record;
};
// Replaces the document's movie; none when the record was bad.
struct PendingMovie {
  std::unique_ptr<CMovie> movie;
};
struct PendingMaterial {
  std::unique_ptr<CIsotropicCrystal> material;
};
struct PendingHdrSettings {
  std::vector<std::uint8_t> bytes;
};

using PendingChange = std::variant<PendingLighting, PendingSimulation, PendingMonitor, PendingObserver,
                                   PendingMovie, PendingMaterial, PendingHdrSettings>;

struct GemFileContents {
  // The cut model chosen, recalculated and ready to place; none until the
  // file has been read whole, and for a file that cannot be opened.
  std::unique_ptr<DIAMOND> cut;
  std::vector<PendingChange> changes;  // in the order of the records
  // The HDR library's data block the settings records go to; it lives
  // until the document has taken them.
  std::unique_ptr<HdrSettingsBlock> hdrBlock;
  // The cut model candidates; a later record of a kind replaces an earlier.
  std::unique_ptr<DIAMOND> typeIdCut;
  std::unique_ptr<DIAMOND> versionedCut;
  std::unique_ptr<DIAMOND> classIdCut;
  std::unique_ptr<POLYHEDRON> polyhedron;
  CStorageDiamondParameters parameters;
  // w0 to w7 of the version record; all 0 without one.
  std::array<std::uint32_t, 8> versionWords{};
  bool hdrRecordRead = false;
  // The file ends before the last record of its directory does.
  bool cutShort = false;
  // A cut record held a whole block that its cut cannot build.
  bool blockRefused = false;
  int counted = 0;
  // Why the file is not read, once a record or the directory decided so.
  GemReadFailure failure{GemReadFailure::kShownByReader, 0};
};

// What reading one record means for the rest of the file.
enum class RecordOutcome {
  kGoOn,
  kStopReading,  // a version record of a newer program: no further records
  kFail,         // the file cannot be read
};

// Which records a reader takes: the file reader all of them, the memory
// reader only the lighting, options and HDR records.
enum class RecordSelection { kWholeFile, kLightingAndOptions };

struct RecordContext {
  CutRegistry* registry = nullptr;
  std::uint16_t buildNumber = 0;
  std::uint32_t mask = 0;
  RecordSelection selection = RecordSelection::kWholeFile;
  // The library's data block; none: HDR settings records are skipped.
  HdrSettingsBlock* hdrBlock = nullptr;
};

// Whether a record of that id has a consumer in this reading: its kind is
// in the mask, the reader takes it and, for HDR settings, there is a data
// block. Any other record is passed over by its size.
bool GemRecordIsRead(std::uint32_t id, const RecordContext& context);

// Reads one record (which GemRecordIsRead takes), bounded to its own bytes,
// into the contents.
RecordOutcome ReadGemRecord(const GemDirectoryEntry& entry, ArchiveReader& record, const RecordContext& context,
                            GemFileContents& contents);

}  // namespace gem
