/*
 * Keeps a catalogue of cut prototypes and makes new cuts by cloning them. Registration empties the
 * catalogue, adds the built-in cuts with their starting parameters, lets the optional outside
 * source add its own, and sorts last. Lookups by class id or type id scan the entries and yield an
 * index, which CreateCut turns into a clone. An index is a position in the sorted list, so it
 * holds only until entries are registered or sorted again.
 */
#include "cuts/CutRegistry.h"

#include "cuts/Baguette.h"
#include "cuts/Brilliant.h"
#include "cuts/Cr57.h"
#include "cuts/DemoDiam1.h"
#include "cuts/Emerald.h"
#include "cuts/FixedDiam.h"
#include "cuts/Flanders.h"
#include "cuts/Happy8.h"
#include "cuts/Heart.h"
#include "cuts/Marquis.h"
#include "cuts/Oval.h"
#include "cuts/ParameterVocabulary.h"
#include "cuts/Pear.h"
#include "cuts/Prince3s.h"
#include "cuts/Princess.h"
#include "cuts/Radiant.h"
#include "cuts/SimpleSolids.h"
#include "cuts/UserDiamond.h"
#include "platform/ProgramFolder.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace gem {

namespace {

// Borrowed, not owned: nothing here deletes it, and it is null until SetApplicationCutRegistry is
// called.
CutRegistry* gApplicationRegistry = nullptr;

// Parameters a prototype is given at registration, written through
// DoSetParameter without recalculation.
using PrototypeParameters = std::initializer_list<std::pair<int, double>>;

// Compares bytes as unsigned, so that characters above 127 sort after ASCII whether or not char is
// signed. Case counts, capitals coming first, and a name that is the beginning of another precedes
// it.
bool NameBefore(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
  });
}

// Listed entries come first, then built-in before outside cuts, then creatable ones, and only then
// the name decides. Two entries equal in all four give false both ways, as the sort requires.
bool EntryBefore(const CutEntry& a, const CutEntry& b) {
  if (a.listed != b.listed) return a.listed;
  const bool aBuiltIn = a.kind == kBuiltInCutKind;
  const bool bBuiltIn = b.kind == kBuiltInCutKind;
  if (aBuiltIn != bBuiltIn) return aBuiltIn;
  if (a.creatable != b.creatable) return a.creatable;
  return NameBefore(a.listName, b.listName);
}

}  // namespace

// Takes over the outside source, which may be null; the registry then holds the built-in cuts
// alone.
CutRegistry::CutRegistry(std::unique_ptr<ExternalCutSource> external) : external_(std::move(external)) {}

// The prototypes go before the outside source: a plug-in's cut may need its
// library until it is destroyed.
CutRegistry::~CutRegistry() { Clear(); }

// Clearing first lets this be called again without doubling entries. The outside source adds to
// this same registry, so sorting has to wait until it is done.
void CutRegistry::RegisterCutTypes() {
  Clear();
  std::string programPath = ProgramFilePath();
  ResolvePathInProgramFolder(programPath);
  RegisterBuiltInCutTypes(programPath);
  if (external_) external_->RegisterCutTypes(*this);
  Sort();
}

bool CutRegistry::LoadUserCutFromBuffer(const void* bytes, std::uint32_t count) {
  return external_ && external_->LoadUserCutFromBuffer(*this, bytes, count);
}

// Each prototype passes to the registry through AddCutType. The brilliant's is a parameter holder
// without topology; the built stone comes from Clone.
void CutRegistry::RegisterBuiltInCutTypes(const std::string& modulePath) {
  const auto add = [&](DIAMOND* prototype, const char* listName, bool listed, PrototypeParameters parameters) {
    // value is a copy, since DoSetParameter takes a pointer to a changeable double and the list's
    // elements are const. Writes follow the list's order, which matters where one depends on
    // earlier ones, as the brilliant's valley girdle does on its angles and table. A refused write
    // goes unnoticed.
    for (auto [id, value] : parameters) prototype->DoSetParameter(id, &value);
    AddCutType(prototype, nullptr, listName, modulePath, true, listed, kBuiltInCutKind);
  };
  constexpr bool kListed = true;
  constexpr bool kUnlisted = false;

  // In the order of the built-in table; every cut module adds its line at
  // its place.
  add(new BAGET(), "Baguette", kListed, {});
  add(new BRILLIANT(), "Brilliant", kListed, {{kParamGirdleThickness, 0.027}});
  add(new FLANDERS(), "Flanders", kListed, {});
  add(new HAPPY_8(), "Happy8", kListed, {});
  add(new HEART(), "Heart", kListed, {});
  add(new IZUMRUD(), "Emerald", kListed, {});
  add(new MARQUIS(), "Marquise", kListed, {{kParamGirdleRatio, 2.2}});
  add(new OVAL(), "Oval", kListed, {{kParamGirdleRatio, 1.6}});
  add(new PEAR(), "Pear", kListed, {{kParamGirdleRatio, 1.6}});
  // The princess cuts' two crown tiers and the pavilion's girdle row and
  // central planes; id 2 is their girdle.
  add(new PRINCE(), "Princess 2-chevron", kListed,
      {{kParamTable, 0.65},
       {kParamCrownFirstRowAngle, 0.6981317007977778},
       {kParamCrownSecondRowAngle, 0.5981243346584961},
       {kParamPavilionFirstRowAngle, 1.0122909661567778},
       {kParamPavilionSecondRowAngle, 0.6806784082778333},
       {kParamGirdleAtValleys, 0.026}});
  add(new PRISM(), "Prism", kListed, {{kParamPavilionAngle, 0.7853981633975001}});
  add(new CUBOID(), "Cuboid", kListed, {});
  add(new RADIANT(), "Radiant", kListed, {});
  add(new Prince3s(), "Princess 3-chevron", kListed,
      {{kParamTable, 0.65},
       {kParamCrownFirstRowAngle, 0.6981317007977778},
       {kParamPavilionFirstRowAngle, 1.0122909661567778},
       {kParamPavilionSecondRowAngle, 0.6806784082778333},
       {kParamGirdleAtValleys, 0.026}});
  // Unlisted cuts sort behind the listed ones but are creatable all the same, so they can still be
  // made by their ids.
  add(new USERDIAMOND(), "User", kUnlisted, {});
  add(new FIXEDDIAM(), "Fixed", kUnlisted, {});
  add(new BRILLIANT_DEMO(), "Demo0", kUnlisted, {});
  add(new DEMODIAM1(), "Demo1", kUnlisted, {});
}

// Takes ownership of the prototype; a null one adds nothing and returns -1. Ids are not checked
// for duplicates. The returned index is the place at the end of the list, which the next Sort may
// change.
int CutRegistry::AddCutType(DIAMOND* prototype, std::shared_ptr<const void> record, const std::string& listName,
                            const std::string& modulePath, bool creatable, bool listed, int kind) {
  if (!prototype) return -1;
  CutEntry entry;
  const char* visible = prototype->GetVisibleName();
  // A std::string must not be built from a null pointer, so a missing name becomes an empty one.
  entry.visibleName = visible ? visible : "";
  entry.classId = prototype->GetClassId();
  entry.typeId = prototype->GetTypeId();
  entry.prototype.reset(prototype);
  entry.record = std::move(record);
  entry.listName = listName;
  entry.modulePath = modulePath;
  entry.creatable = creatable;
  entry.listed = listed;
  entry.kind = kind;
  entries_.push_back(std::move(entry));
  return Count() - 1;
}

// The first match wins: after Sort, a listed built-in cut is found before an outside one with the
// same id. *index is written only on success.
bool CutRegistry::FindByClassId(int* index, const ClassId& classId) const {
  for (int i = 0; i < Count(); ++i) {
    if (entries_[i].classId == classId) {
      *index = i;
      return true;
    }
  }
  return false;
}

bool CutRegistry::FindByTypeId(int* index, int typeId) const {
  for (int i = 0; i < Count(); ++i) {
    if (entries_[i].typeId == typeId) {
      *index = i;
      return true;
    }
  }
  return false;
}

// Returns null for an index out of range or an entry that may not be created. The registry keeps
// no pointer to the clone, and the prototype stays as it was.
DIAMOND* CutRegistry::CreateCut(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  const CutEntry& entry = entries_[index];
  if (!entry.creatable || !entry.prototype) return nullptr;
  return entry.prototype->Clone();
}

DIAMOND* CutRegistry::CreateCutByClassId(const ClassId& classId) const {
  int index = -1;
  return FindByClassId(&index, classId) ? CreateCut(index) : nullptr;
}

DIAMOND* CutRegistry::CreateCutByTypeId(int typeId) const {
  int index = -1;
  return FindByTypeId(&index, typeId) ? CreateCut(index) : nullptr;
}

// Stable, so entries that compare equal keep the order in which they were registered.
void CutRegistry::Sort() { std::stable_sort(entries_.begin(), entries_.end(), EntryBefore); }

CutRegistry* ApplicationCutRegistry() { return gApplicationRegistry; }

void SetApplicationCutRegistry(CutRegistry* registry) { gApplicationRegistry = registry; }

// Compares ids, not class derivation: BRILLIANT_DEMO derives from BRILLIANT but has type id 423
// and so falls in category 1, as does an unknown id.
int CutCategoryFromTypeId(int typeId) {
  if (typeId == CR_57::kTypeId || typeId == BRILLIANT::kTypeId) return 0;
  if (typeId == USERDIAMOND::kTypeId) return 2;
  return 1;
}

void ClassIdToString(const ClassId& classId, char* buffer, int size) {
  GuidToBuffer(classId.data(), buffer, size);
}

}  // namespace gem
