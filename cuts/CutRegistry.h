#pragma once
// CutRegistry: the application's table of available cut types. It holds one
// prototype cut per type and what identifies it (names, module, class id,
// type id); new cuts are clones of a prototype. The application creates the
// one registry at start-up, calls RegisterCutTypes before any document
// exists and destroys it at exit; a cut made from it belongs to its caller.
//
// Adding a built-in cut type: give it a line in RegisterBuiltInCutTypes, at
// its place in the built-in order, with the parameters its prototype gets.
//
// The plug-in cuts and the user cuts come from an ExternalCutSource that the
// registry is given at construction (cuts/plugins/PluginCutSource.h); a
// registry without one holds the built-in cuts only.

#include "cuts/ClassId.h"
#include "cuts/Diamond.h"
#include "cuts/ExternalCutSource.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace gem {

// Entry kinds: who supplies the cut type.
enum CutKind : int { kBuiltInCutKind = 0, kPluginCutKind = 1, kUserCutKind = 2 };

struct CutEntry {
  std::unique_ptr<DIAMOND> prototype;  // may be null for a plug-in cut
  // A plug-in family's own record of the cut type, shared with the cuts
  // made from it (which may outlive the registry); null for built-in cuts.
  std::shared_ptr<const void> record;
  std::string visibleName;  // the prototype's GetVisibleName at registration
  std::string listName;     // the name given at registration; the sort key
  std::string modulePath;   // the file that supplies the cut
  ClassId classId;
  int typeId = 0;
  bool creatable = false;
  bool listed = false;
  int kind = kBuiltInCutKind;  // a CutKind
};

class CutRegistry {
public:
  explicit CutRegistry(std::unique_ptr<ExternalCutSource> external = nullptr);
  ~CutRegistry();
  CutRegistry(const CutRegistry&) = delete;
  CutRegistry& operator=(const CutRegistry&) = delete;

  // Clears, registers the built-in cuts (module path: the program's own
  // file), then the outside source's plug-in cuts and user-cut library, and
  // sorts.
  void RegisterCutTypes();

  // Appends an entry (visible name, class id and type id from the
  // prototype) and returns its index; a null prototype adds nothing (-1).
  // The registry owns the prototype from then on.
  int AddCutType(DIAMOND* prototype, std::shared_ptr<const void> record, const std::string& listName,
                 const std::string& modulePath, bool creatable, bool listed, int kind);

  // Registers a user cut from the definition bytes of a document record
  // through the outside source's user-cut library (appended, not sorted);
  // false when there is no such library or the cut was not registered.
  bool LoadUserCutFromBuffer(const void* bytes, std::uint32_t count);

  bool FindByClassId(int* index, const ClassId& classId) const;
  bool FindByTypeId(int* index, int typeId) const;
  // A clone of the entry's prototype; null for an index outside the list or
  // an entry that is not creatable. The caller owns the cut.
  DIAMOND* CreateCut(int index) const;
  DIAMOND* CreateCutByClassId(const ClassId& classId) const;
  DIAMOND* CreateCutByTypeId(int typeId) const;
  // The same cuts held by their owner's pointer, for the program's own
  // callers (plug-ins and the raw interface keep the forms above).
  std::unique_ptr<DIAMOND> MakeCutByClassId(const ClassId& classId) const {
    return std::unique_ptr<DIAMOND>(CreateCutByClassId(classId));
  }
  std::unique_ptr<DIAMOND> MakeCutByTypeId(int typeId) const {
    return std::unique_ptr<DIAMOND>(CreateCutByTypeId(typeId));
  }

  // Orders the list: listed entries first; then built-in before plug-in
  // and user cuts (which do not order each other by kind); then creatable
  // first; then by list name, byte by byte. Stable, so entries that tie
  // keep their registration order.
  void Sort();
  void Clear() { entries_.clear(); }

  int Count() const { return static_cast<int>(entries_.size()); }
  const CutEntry& Entry(int index) const { return entries_[index]; }

private:
  void RegisterBuiltInCutTypes(const std::string& modulePath);

  std::vector<CutEntry> entries_;
  std::unique_ptr<ExternalCutSource> external_;
};

// The registry of the running application; null when there is none (tests
// make their own). The application sets it after RegisterCutTypes.
CutRegistry* ApplicationCutRegistry();
void SetApplicationCutRegistry(CutRegistry* registry);

// 256 and 268 (the round brilliants) give 0, 416 (the user polyhedron) 2,
// every other type id 1: the document options keep one pair of settings per
// category.
int CutCategoryFromTypeId(int typeId);

// The class id as registry text, "{" 8-4-4-4-12 upper-case hexadecimal
// digits "}" (38 characters) and a terminating zero, in at most size bytes;
// an empty text when it does not fit.
void ClassIdToString(const ClassId& classId, char* buffer, int size);

}  // namespace gem
