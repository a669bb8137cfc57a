#include "document/GemContainerReader.h"

#include "cuts/UserDiamond.h"
#include "document/DocumentMessages.h"
#include "document/GemFileContents.h"
#include "geometry/AffineMap.h"

#include <new>

namespace gem {
namespace {

constexpr int kVersionWordRecommended = 2;  // a newer program is recommended
constexpr int kVersionWordRequired = 3;     // a newer program is needed

// The header and directory; false when the file is not read. Whatever
// is wrong with them is not worth a message of the format's own: the
// failure says what it was, for the caller to tell.
bool ReadDirectory(ArchiveReader& archive, std::vector<GemDirectoryEntry>& entries, GemReadFailure& failure) {
  switch (ReadGemDirectory(archive, entries)) {
    case GemDirectoryStatus::kGood: return true;
    case GemDirectoryStatus::kBadMagic: failure = {GemReadFailure::kNotAGemFile, 0}; return false;
    case GemDirectoryStatus::kShortDirectory: failure = {GemReadFailure::kCutShort, 0}; return false;
  }
  return false;
}

// One record: its consumer reads it through the archive bounded to the
// record's stored size (and to the end of the file, for a record that runs
// past it); then the archive moves on to where the stored size ends. A
// record nobody reads, and whatever its consumer left, is passed over
// without being read into memory. A record whose reading needs more memory
// than there is ends the reading.
RecordOutcome ReadRecord(ArchiveReader& archive, const GemDirectoryEntry& entry, const RecordContext& context,
                         GemFileContents& contents) {
  const std::int64_t end = archive.Position() + entry.size;
  RecordOutcome outcome = RecordOutcome::kGoOn;
  if (GemRecordIsRead(entry.id, context)) {
    archive.SetBound(entry.size);
    try {
      outcome = ReadGemRecord(entry, archive, context, contents);
    } catch (const std::bad_alloc&) {
      contents.failure = {GemReadFailure::kOutOfMemory, entry.size};
      outcome = RecordOutcome::kFail;
    }
    archive.ClearBound();
  }
  archive.Skip(end - archive.Position());
  return outcome;
}

// Whether the records the directory lists end past the end of the file
// (the archive standing at the first of them).
bool RecordsRunPastTheEnd(const ArchiveReader& archive, const std::vector<GemDirectoryEntry>& entries) {
  std::int64_t end = archive.Position();
  for (const GemDirectoryEntry& entry : entries) end += entry.size;
  return end > archive.Size();
}

// Reads the records in directory order; false when a record makes the
// file unreadable.
bool ReadRecords(ArchiveReader& archive, const std::vector<GemDirectoryEntry>& entries,
                 const RecordContext& context, GemFileContents& contents) {
  for (const GemDirectoryEntry& entry : entries) {
    switch (ReadRecord(archive, entry, context, contents)) {
      case RecordOutcome::kGoOn: break;
      case RecordOutcome::kStopReading: return true;
      case RecordOutcome::kFail: return false;
    }
  }
  return true;
}

// The stored polyhedron as a user cut, turned by the cut's default
// placement; none when the cut does not take it.
std::unique_ptr<DIAMOND> UserCutOfPolyhedron(POLYHEDRON& polyhedron) {
  auto cut = std::make_unique<USERDIAMOND>();
  const AffineMap placement(cut->GetPlacement());
  for (int i = 0; i < polyhedron.vertexCount; ++i)
    polyhedron.vertices[i] = placement.Apply(polyhedron.vertices[i]);
  polyhedron.ComputePlanes();
  if (!cut->SetPolyhedron(&polyhedron, false)) return nullptr;
  return cut;
}

// The class-id cut before the versioned one before the type-id one, then
// the stored polyhedron; none without a cut that builds a stone: 62000
// shown, or, when a cut record held a whole block that its cut refused,
// that the stone's proportions cannot be built. A cut without facets is no
// stone, whichever record it came from.
std::unique_ptr<DIAMOND> ChooseCutModel(GemFileContents& contents) {
  std::unique_ptr<DIAMOND> cut = std::move(contents.classIdCut);
  if (!cut) cut = std::move(contents.versionedCut);
  if (!cut) cut = std::move(contents.typeIdCut);
  if (cut && cut->GetLoadStatus() == DIAMOND::kLoadFailed) cut.reset();
  if (!cut && contents.polyhedron) cut = UserCutOfPolyhedron(*contents.polyhedron);
  if (cut) {
    cut->Recalculate();
    if (!cut->LastBuildSucceeded() || !cut->HasFiniteModel() || cut->facetCount == 0) cut.reset();
  }
  if (!cut) {
    if (contents.blockRefused) {
      ShowMessage(kProportionsCannotBeBuiltText, MessageIcon::kExclamation);
    } else {
      ShowDocumentMessage(kMsgUnsupportedFormat);
    }
    return nullptr;
  }
  if (auto* user = dynamic_cast<USERDIAMOND*>(cut.get())) user->SetStoredParameters(contents.parameters);
  return cut;
}

// The version gates: false (62010 shown) for a file that needs a newer
// program; a file that only recommends one opens after 62011.
bool PassesVersionGates(const GemFileContents& contents, std::uint16_t buildNumber) {
  const auto word = [&](int i) { return static_cast<std::int32_t>(contents.versionWords[i]); };
  if (word(kVersionWordRequired) > buildNumber) {
    ShowDocumentMessage(kMsgFileNeedsNewerProgram);
    return false;
  }
  if (word(kVersionWordRecommended) > buildNumber) ShowDocumentMessage(kMsgFileRecommendsNewerProgram);
  return true;
}

// The records of a container into the contents, with the library's data
// block (when HDR is usable) for its HDR settings; false when the file is
// not read.
bool ReadContainer(ArchiveReader& archive, const GemReadSources& sources, std::uint32_t mask,
                   RecordSelection selection, GemFileContents& contents) {
  if (!sources.registry) return false;
  std::vector<GemDirectoryEntry> entries;
  if (!ReadDirectory(archive, entries, contents.failure)) return false;
  contents.cutShort = RecordsRunPastTheEnd(archive, entries);
  if (sources.makeHdrBlock) contents.hdrBlock = sources.makeHdrBlock();
  const RecordContext context{sources.registry, sources.buildNumber, mask, selection, contents.hdrBlock.get()};
  return ReadRecords(archive, entries, context, contents);
}

}  // namespace

GemFileContents ReadGemFile(ArchiveReader& file, const GemReadSources& sources, std::uint32_t mask) {
  GemFileContents contents;
  if (!ReadContainer(file, sources, mask, RecordSelection::kWholeFile, contents)) return contents;
  contents.failure = {GemReadFailure::kShownByReader, 0};
  contents.cut = ChooseCutModel(contents);
  contents.polyhedron.reset();
  if (!contents.cut || !PassesVersionGates(contents, sources.buildNumber)) {
    contents.cut.reset();
    return contents;
  }
  contents.failure = {};
  return contents;
}

GemFileContents ReadGemSettings(ArchiveReader& memory, const GemReadSources& sources, std::uint32_t mask) {
  GemFileContents contents;
  if (ReadContainer(memory, sources, mask, RecordSelection::kLightingAndOptions, contents)) contents.failure = {};
  return contents;
}

}  // namespace gem
