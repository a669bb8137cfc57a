#include "cuts/CutRegistry.h"

#include "cuts/Brilliant.h"
#include "cuts/DemoDiam1.h"
#include "cuts/FixedDiam.h"
#include "cuts/ParameterVocabulary.h"
#include "cuts/SimpleSolids.h"
#include "platform/ProgramFolder.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace {

CutRegistry* gApplicationRegistry = nullptr;

// Parameters a prototype is given at registration, written through
// DoSetParameter without recalculation.
using PrototypeParameters = std::initializer_list<std::pair<int, double>>;

bool NameBefore(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
  });
}

bool EntryBefore(const CutEntry& a, const CutEntry& b) {
  if (a.listed != b.listed) return a.listed;
  const bool aBuiltIn = a.kind == kBuiltInCutKind;
  const bool bBuiltIn = b.kind == kBuiltInCutKind;
  if (aBuiltIn != bBuiltIn) return aBuiltIn;
  if (a.creatable != b.creatable) return a.creatable;
  return NameBefore(a.listName, b.listName);
}

}  // namespace

void CutRegistry::RegisterCutTypes() {
  Clear();
  std::string programPath = ProgramFilePath();
  ResolvePathInProgramFolder(programPath);
  RegisterBuiltInCutTypes(programPath);
  RegisterPluginCutTypes();
  Sort();
}

void CutRegistry::RegisterBuiltInCutTypes(const std::string& modulePath) {
  const auto add = [&](DIAMOND* prototype, const char* listName, bool listed, PrototypeParameters parameters) {
    for (auto [id, value] : parameters) prototype->DoSetParameter(id, &value);
    AddCutType(prototype, nullptr, listName, modulePath, true, listed, kBuiltInCutKind);
  };
  constexpr bool kListed = true;
  constexpr bool kUnlisted = false;

  // In the order of the built-in table; every cut module adds its line at
  // its place.
  // "Baguette": BAGET
  add(new BRILLIANT(), "Brilliant", kListed, {{kParamGirdleThickness, 0.027}});
  // "Flanders": FLANDERS
  // "Happy8": HAPPY_8
  // "Heart": HEART
  // "Emerald": IZUMRUD
  // "Marquise": MARQUIS with 10 = 2.2
  // "Oval": OVAL with 10 = 1.6
  // "Pear": PEAR with 10 = 1.6
  // "Princess 2-chevron": PRINCE with 7, 20, 21, 23, 24, 2
  add(new PRISM(), "Prism", kListed, {{kParamPavilionAngle, 0.7853981633975001}});
  add(new CUBOID(), "Cuboid", kListed, {});
  // "Radiant": RADIANT
  // "Princess 3-chevron": Prince3s with 7, 20, 23, 24, 2
  // "User": USERDIAMOND (unlisted)
  add(new FIXEDDIAM(), "Fixed", kUnlisted, {});
  add(new BRILLIANT_DEMO(), "Demo0", kUnlisted, {});
  add(new DEMODIAM1(), "Demo1", kUnlisted, {});
}

void CutRegistry::RegisterPluginCutTypes() {
  // The plug-in module fills this in: the libraries of the folder
  // "Cuttings" beside the program (first family, then CutGen), then the
  // user-cut library.
}

int CutRegistry::AddCutType(DIAMOND* prototype, std::shared_ptr<const void> record, const std::string& listName,
                            const std::string& modulePath, bool creatable, bool listed, int kind) {
  if (!prototype) return -1;
  CutEntry entry;
  const char* visible = prototype->GetVisibleName();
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

void CutRegistry::Sort() { std::stable_sort(entries_.begin(), entries_.end(), EntryBefore); }

CutRegistry* ApplicationCutRegistry() { return gApplicationRegistry; }

void SetApplicationCutRegistry(CutRegistry* registry) { gApplicationRegistry = registry; }

int CutCategoryFromTypeId(int typeId) {
  if (typeId == 256 || typeId == BRILLIANT::kTypeId) return 0;
  if (typeId == 416) return 2;
  return 1;
}

void ClassIdToString(const ClassId& classId, char* buffer, int size) {
  GuidToBuffer(classId.data(), buffer, size);
}
