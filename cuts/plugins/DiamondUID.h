#pragma once
// DiamondUID: one cut of a first-family plug-in library. The library can
// offer several cuts, each named by an integer cut id; every shape question
// goes to the library with the cut's instance record.

#include "cuts/Diamond.h"
#include "cuts/plugins/CutPluginAbi.h"
#include "cuts/plugins/ParamDescriptor.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace gem {

// The exports a first-family cut calls; an export the library lacks stays
// null and answers its default (IsCorrect 1, the others nothing and 0).
struct FirstFamilyEntries {
  GetCuttingInfoFn getCuttingInfo = nullptr;
  InitDiamondFn initDiamond = nullptr;
  InitVertexFn initVertex = nullptr;
  IsCorrectFn isCorrect = nullptr;
  GetParameterFn getParameter = nullptr;
  SetParameterFn setParameter = nullptr;
};

// The program's copy of a cut's information record and what follows from
// it, shared by the registry entry and every cut of that type (a cut may
// outlive the registry).
struct FirstFamilyCutType {
  CutInfoRecord record{};
  std::string visibleName;
  std::string listName;
  ClassId classId;
  // The vertex count of the record's template (0 without one): the library
  // writes this many vertices.
  int templateVertices = 0;
};

// Makes the shared copy of a record the library filled; the names are
// copied at once (fallback names for null ones).
std::shared_ptr<const FirstFamilyCutType> MakeFirstFamilyCutType(const CutInfoRecord& filled);

class DiamondUID : public DIAMOND {
public:
  static constexpr int kTypeId = 420;
  // The largest instance data block a library may ask for (1 GiB): its
  // stored form must fit in a part of a version header.
  static constexpr std::uint32_t kMaxInstanceSize = 1u << 30;

  // A cut without a library: named "DiamUID", no record.
  DiamondUID();
  // The registration form: the library's exports, the cut id, the shared
  // record and the option; the instance data block has the record's size
  // (HasInstanceBlock() is false when no block of that size could be made).
  DiamondUID(const FirstFamilyEntries& entries, std::int32_t cutId, std::shared_ptr<const FirstFamilyCutType> type,
             std::int32_t option);

  int GetTypeId() const override { return kTypeId; }
  const char* GetVisibleName() const override { return name_.c_str(); }
  const ClassId& GetClassId() const override;
  void InitVertex() override;
  bool IsCorrect() const override;
  bool DoGetParameter(int id, double* value) const override;
  bool DoSetParameter(int id, double* value) override;
  const ParamDescriptor* GetParameterList() const override;

  bool IsVersioned() const override { return true; }
  int GetStoredSize(STREAM* s) const override { return GetVersionedSize(s); }
  void Save(STREAM* s) const override { SaveVersioned(s); }
  void Load(STREAM* s) override { LoadVersioned(s); }
  int GetVersionedSize(STREAM* s) const override;
  void SaveVersioned(STREAM* s) const override;
  void LoadVersioned(STREAM* s) override;
  Placement GetPlacement() const override;

  DIAMOND* Clone() const override;
  DIAMOND* CloneParameters() const override;
  bool CopyParametersTo(DIAMOND* other) const override;

  // "InitDiamond" when the library has it: prepares the instance data;
  // false when it threw.
  bool InitInstance();
  bool HasInstanceBlock() const { return hasBlock_; }
  void SetName(std::string name) { name_ = std::move(name); }
  void BuildParameterList();
  const ParamDescriptorList& Parameters() const { return parameters_; }
  std::int32_t CutId() const { return cutId_; }
  const CutInstance& Instance() const { return *PreparedInstance(); }
  const std::vector<std::uint8_t>& InstanceData() const { return data_; }

private:
  explicit DiamondUID(const std::uint16_t* loops);
  void CopyPluginState(const DiamondUID& from);
  // The instance record with its pointers made current: the data block and
  // the vertex array may have moved since the last call.
  CutInstance* PreparedInstance() const;
  // Whether a copy of this cut with the stored block at the front of its
  // instance data and the stored diameter builds a sound stone (true when
  // the cut type has no model to build).
  bool BuildsWith(const std::vector<std::uint8_t>& block, double diameter) const;

  std::string name_ = "DiamUID";
  ParamDescriptorList parameters_;
  FirstFamilyEntries entries_;
  std::int32_t cutId_ = 0;
  std::shared_ptr<const FirstFamilyCutType> type_;
  std::int32_t option_ = 1;
  // The instance data block keeps the size the library asked for; a stored
  // form may fill less of it (dataSize_), never more. The library may write
  // it in any call, const ones included.
  mutable std::vector<std::uint8_t> data_;
  std::int32_t dataSize_ = 0;
  bool hasBlock_ = false;
  mutable CutInstance instance_{};
};

}  // namespace gem
