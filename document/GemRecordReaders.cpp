// The consumers of the records of a gem file: each reads its record from a
// reader bounded to the record and notes what it would change
// (GemFileContents.h).

#include "cuts/CutRegistry.h"
#include "cuts/ParameterBlockReader.h"
#include "document/DocumentMessages.h"
#include "document/GemContainerReader.h"
#include "document/GemFileContents.h"
#include "document/GemRecordIds.h"
#include "document/OstravelStream.h"
#include "document/RecordBytes.h"
#include "optics/CrystalRecord.h"
#include "optics/LightingText.h"

#include <string>

namespace gem {
namespace {

constexpr std::size_t kLightingFirstLineLimit = 15;
constexpr int kDefaultLightingVersion = 3;
constexpr std::uint32_t kExternalCutFlag = 0x1;
constexpr int kClassIdTextBuffer = 39;
constexpr int kVersionWordCount = 8;

// What a record of these kinds can sensibly hold: the HDR settings text the
// library writes is a few kilobytes (under 4 KB for a whole one), and a
// user-cut definition is a cut's facets and names (under a megabyte for a
// cut of thousands of facets). Each is read whole, so a larger record is
// passed over unread, and any file opens in memory bounded by what it shows.
constexpr std::int64_t kHdrSettingsLimit = std::int64_t{1} << 20;
constexpr std::int64_t kUserCutDefinitionLimit = std::int64_t{16} << 20;

// Hands the rest of the record to a reader through a stream that is
// scrambled from its first byte.
template <class Read>
void ReadScrambled(ArchiveReader& record, Read read) {
  OstravelStream stream(&record);
  stream.SetScrambling(1);
  read(stream);
  stream.SetScrambling(0);
}

// A cut read by its type id; none (the file then cannot be read, and the
// failure names the type) when the registry has no such type.
std::unique_ptr<DIAMOND> CutOfType(const RecordContext& context, std::uint32_t typeId, GemFileContents& contents) {
  std::unique_ptr<DIAMOND> cut;
  if (context.registry) cut = context.registry->MakeCutByTypeId(static_cast<int>(typeId));
  if (!cut) contents.failure = {GemReadFailure::kUnknownCut, typeId};
  return cut;
}

bool LoadedWhole(const DIAMOND& cut) {
  return cut.GetLoadStatus() != DIAMOND::kLoadFailed && cut.LastBuildSucceeded();
}

// Loads the cut from the scrambled rest of the record, and notes a whole
// block the cut cannot build (a file without a cut then says so).
template <class Load>
void LoadCut(ArchiveReader& record, DIAMOND& cut, GemFileContents& contents, Load load) {
  ReadScrambled(record, [&](STREAM& s) { load(cut, s); });
  if (cut.StoredBlockRefused()) contents.blockRefused = true;
}

RecordOutcome ReadLightingRecordInto(ArchiveReader& record, GemFileContents& contents) {
  bool firstLineGood = false;
  std::unique_ptr<TestLight> lighting = ReadLightingRecord(record, firstLineGood);
  if (lighting) {
    ++contents.counted;
    contents.changes.push_back(PendingLighting{std::move(lighting)});
  }
  return RecordOutcome::kGoOn;
}

// An options record: counted whatever it holds, applied when it could be
// read.
template <class Pending, class Read>
RecordOutcome ReadOptionsRecord(ArchiveReader& record, GemFileContents& contents, Read read) {
  ++contents.counted;
  if (auto value = read(record)) contents.changes.push_back(Pending{*value});
  return RecordOutcome::kGoOn;
}

RecordOutcome ReadMovie(ArchiveReader& record, GemFileContents& contents) {
  ++contents.counted;
  contents.changes.push_back(PendingMovie{LoadMovieRecord(record)});
  return RecordOutcome::kGoOn;
}

// A rejected material leaves the default material; the reading goes on
// only when something of the record's stored size is left after the
// rejected text (a record cut off by the end of the file has bytes left).
RecordOutcome ReadMaterial(ArchiveReader& record, std::uint32_t storedSize, GemFileContents& contents) {
  const std::int64_t start = record.Position();
  std::unique_ptr<CIsotropicCrystal> material;
  if (ReadCrystalRecord(record, material) > 0) {
    ++contents.counted;
    contents.changes.push_back(PendingMaterial{std::move(material)});
    return RecordOutcome::kGoOn;
  }
  ShowDocumentMessage(kMsgUnsupportedFormat);
  return record.Position() - start < storedSize ? RecordOutcome::kGoOn : RecordOutcome::kFail;
}

// A cut record too short for its type id (a record cut off by the end of
// the file) holds no cut: it is passed over.
constexpr std::int64_t kCutModelPrefixBytes = 8;
constexpr std::int64_t kCutModelVersionedPrefixBytes = 4;

RecordOutcome ReadCutModel(ArchiveReader& record, const RecordContext& context, GemFileContents& contents) {
  if (record.Remaining() < kCutModelPrefixBytes) return RecordOutcome::kGoOn;
  const std::uint32_t typeId = record.ReadU32();
  record.ReadU32();  // not used
  std::unique_ptr<DIAMOND> cut = CutOfType(context, typeId, contents);
  if (!cut) return RecordOutcome::kFail;
  ++contents.counted;
  LoadCut(record, *cut, contents, [](DIAMOND& c, STREAM& s) { c.Load(&s); });
  if (LoadedWhole(*cut)) contents.typeIdCut = std::move(cut);
  return RecordOutcome::kGoOn;
}

RecordOutcome ReadCutModelVersioned(ArchiveReader& record, const RecordContext& context,
                                    GemFileContents& contents) {
  if (record.Remaining() < kCutModelVersionedPrefixBytes) return RecordOutcome::kGoOn;
  const std::uint32_t typeId = record.ReadU32();
  std::unique_ptr<DIAMOND> cut = CutOfType(context, typeId, contents);
  if (!cut) return RecordOutcome::kFail;
  ++contents.counted;
  LoadCut(record, *cut, contents, [](DIAMOND& c, STREAM& s) { c.LoadVersioned(&s); });
  contents.versionedCut = std::move(cut);
  return RecordOutcome::kGoOn;
}

RecordOutcome ReadVersionInfo(ArchiveReader& record, const RecordContext& context, GemFileContents& contents) {
  // A shorter record leaves its missing words 0.
  for (int i = 0; i < kVersionWordCount; ++i) contents.versionWords[i] = record.ReadU32();
  const auto newest = static_cast<std::int32_t>(contents.versionWords[3]);
  return newest > context.buildNumber ? RecordOutcome::kStopReading : RecordOutcome::kGoOn;
}

RecordOutcome ReadParameterBlock(ArchiveReader& record, GemFileContents& contents) {
  ++contents.counted;
  ReadScrambled(record, [&](STREAM& s) { ParameterBlockReader(&contents.parameters).Read(&s); });
  return RecordOutcome::kGoOn;
}

// The cut's name as the file gives it, up to its first zero byte.
std::string NameOfBytes(const std::vector<char>& bytes) {
  std::string name(bytes.begin(), bytes.end());
  return name.substr(0, name.find('\0'));
}

RecordOutcome ReadClassIdCut(ArchiveReader& record, const RecordContext& context, GemFileContents& contents) {
  ClassId classId;
  if (!record.ReadExact(classId.data(), static_cast<int>(ClassId::size())) || record.Remaining() < 8)
    return RecordOutcome::kGoOn;  // nothing of a cut in it
  const std::uint32_t flags = record.ReadU32();
  const std::uint32_t nameLength = record.ReadU32();
  if (nameLength > record.Remaining()) return RecordOutcome::kGoOn;
  std::vector<char> nameBytes(nameLength);
  record.ReadExact(nameBytes.data(), static_cast<int>(nameLength));

  std::unique_ptr<DIAMOND> cut = context.registry ? context.registry->MakeCutByClassId(classId) : nullptr;
  if (cut && cut->IsVersioned()) {
    ++contents.counted;
    LoadCut(record, *cut, contents, [](DIAMOND& c, STREAM& s) { c.LoadVersioned(&s); });
    contents.classIdCut = std::move(cut);
    return RecordOutcome::kGoOn;
  }
  // A file that also holds the stone as a polyhedron opens with that.
  if (contents.polyhedron) return RecordOutcome::kGoOn;
  char classIdText[kClassIdTextBuffer];
  ClassIdToString(classId, classIdText, kClassIdTextBuffer);
  ShowDocumentMessage((flags & kExternalCutFlag) ? kMsgMissingExternalCut : kMsgUnknownCut,
                      {NameOfBytes(nameBytes), classIdText});
  return RecordOutcome::kFail;
}

// Whether the rest of the record is within what its kind can hold; when it
// is not, says that the record is passed over.
bool WithinLimit(const ArchiveReader& record, std::int64_t limit, const char* passedOverText) {
  if (record.Remaining() <= limit) return true;
  ShowMessage(FillTextArguments(passedOverText, {std::to_string(record.Remaining())}), MessageIcon::kExclamation);
  return false;
}

RecordOutcome ReadHdrSettings(ArchiveReader& record, GemFileContents& contents) {
  if (!WithinLimit(record, kHdrSettingsLimit, kHdrSettingsPassedOverText)) return RecordOutcome::kGoOn;
  ++contents.counted;
  contents.hdrRecordRead = true;
  contents.changes.push_back(PendingHdrSettings{ReadRemainingBytes(record)});
  return RecordOutcome::kGoOn;
}

RecordOutcome ReadUserCutLibrary(ArchiveReader& record, const RecordContext& context, GemFileContents& contents) {
  ClassId classId;
  if (!record.ReadExact(classId.data(), static_cast<int>(ClassId::size()))) return RecordOutcome::kGoOn;
  if (!WithinLimit(record, kUserCutDefinitionLimit, kUserCutPassedOverText)) return RecordOutcome::kGoOn;
  ++contents.counted;
  const std::vector<std::uint8_t> definition = ReadRemainingBytes(record);
  if (definition.empty()) return RecordOutcome::kGoOn;
  int index = 0;
  if (context.registry && !context.registry->FindByClassId(&index, classId))
    context.registry->LoadUserCutFromBuffer(definition.data(), static_cast<std::uint32_t>(definition.size()));
  return RecordOutcome::kGoOn;
}

RecordOutcome ReadPolyhedron(ArchiveReader& record, GemFileContents& contents) {
  ++contents.counted;
  ReadScrambled(record, [&](STREAM& s) { contents.polyhedron = ReadPolyhedronRecord(s); });
  return RecordOutcome::kGoOn;
}

RecordOutcome ReadWholeFileRecord(const GemDirectoryEntry& entry, ArchiveReader& record,
                                  const RecordContext& context, GemFileContents& contents) {
  switch (entry.id) {
    case kGemRecMovie: return ReadMovie(record, contents);
    case kGemRecCrystalText: return ReadMaterial(record, entry.size, contents);
    case kGemRecCutModel: return ReadCutModel(record, context, contents);
    case kGemRecVersionInfo: return ReadVersionInfo(record, context, contents);
    case kGemRecParameterBlock: return ReadParameterBlock(record, contents);
    case kGemRecCutModelVersioned: return ReadCutModelVersioned(record, context, contents);
    case kGemRecClassIdCut: return ReadClassIdCut(record, context, contents);
    case kGemRecUserCutLibrary: return ReadUserCutLibrary(record, context, contents);
    case kGemRecPolyhedron: return ReadPolyhedron(record, contents);
    default: return RecordOutcome::kGoOn;
  }
}

// The mask bit of a record kind; 0 for a kind that is always read.
std::uint32_t MaskBitOf(std::uint32_t id) {
  switch (id) {
    case kGemRecLightingText: return kGemMaskLightingText;
    case kGemRecSimulation: return kGemMaskSimulation;
    case kGemRecMonitor: return kGemMaskMonitor;
    case kGemRecObserver: return kGemMaskObserver;
    case kGemRecCrystalText: return kGemMaskCrystalText;
    case kGemRecMovie: return kGemMaskMovie;
    case kGemRecParameterBlock: return kGemMaskParameterBlock;
    default: return 0;
  }
}

bool ReadInEveryReading(std::uint32_t id) {
  switch (id) {
    case kGemRecLightingText:
    case kGemRecSimulation:
    case kGemRecMonitor:
    case kGemRecObserver:
    case kGemRecHdrSettings: return true;
    default: return false;
  }
}

bool ReadInWholeFile(std::uint32_t id) {
  switch (id) {
    case kGemRecMovie:
    case kGemRecCrystalText:
    case kGemRecCutModel:
    case kGemRecVersionInfo:
    case kGemRecParameterBlock:
    case kGemRecCutModelVersioned:
    case kGemRecClassIdCut:
    case kGemRecUserCutLibrary:
    case kGemRecPolyhedron: return true;
    default: return false;
  }
}

}  // namespace

std::unique_ptr<TestLight> ReadLightingRecord(ArchiveReader& archive, bool& firstLineGood) {
  std::string line;
  int version = kDefaultLightingVersion;
  firstLineGood = archive.ReadLine(line, kLightingFirstLineLimit) && ParseLightingFirstLine(line, version);
  return firstLineGood ? ParseLightingText(archive, version) : nullptr;
}

bool GemRecordIsRead(std::uint32_t id, const RecordContext& context) {
  const std::uint32_t bit = MaskBitOf(id);
  if (bit != 0 && (context.mask & bit) == 0) return false;
  if (id == kGemRecHdrSettings && !context.hdrBlock) return false;
  return ReadInEveryReading(id) || (context.selection == RecordSelection::kWholeFile && ReadInWholeFile(id));
}

RecordOutcome ReadGemRecord(const GemDirectoryEntry& entry, ArchiveReader& record, const RecordContext& context,
                            GemFileContents& contents) {
  switch (entry.id) {
    case kGemRecLightingText: return ReadLightingRecordInto(record, contents);
    case kGemRecSimulation: return ReadOptionsRecord<PendingSimulation>(record, contents, ReadSimulationRecord);
    case kGemRecMonitor: return ReadOptionsRecord<PendingMonitor>(record, contents, ReadMonitorRecord);
    case kGemRecObserver: return ReadOptionsRecord<PendingObserver>(record, contents, ReadObserverRecord);
    case kGemRecHdrSettings: return ReadHdrSettings(record, contents);
    default: break;
  }
  return ReadWholeFileRecord(entry, record, context, contents);
}

}  // namespace gem
