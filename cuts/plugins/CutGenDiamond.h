#pragma once
// The cuts of the CutGen family: CDiamondCutGenUID, the one cut of a CutGen
// library in "Cuttings/", and CDiamondTarbuskUID, a user cut that the
// user-cut library made from a cut definition carried in a document. Both
// talk to their library through the eleven CutGen exports and the handle
// the library chose for the cut.

#include "cuts/Diamond.h"
#include "cuts/plugins/CutPluginAbi.h"
#include "cuts/plugins/ParamDescriptor.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace gem {

struct CutGenEntries {
  CutGenInitDiamondFn initDiamond = nullptr;          // CutGen libraries
  CutGenInitUserDiamondFn initUserDiamond = nullptr;  // the user-cut library
  CutGenDeInitDiamondFn deInitDiamond = nullptr;
  CutGenGetCuttingInfoFn getCuttingInfo = nullptr;
  CutGenInitVertexFn initVertex = nullptr;
  CutGenIsCorrectFn isCorrect = nullptr;
  CutGenGetParameterFn getParameter = nullptr;
  CutGenSetParameterFn setParameter = nullptr;
  CutGenGetAppraiserNameFn getAppraiserName = nullptr;
  CutGenGetVisibleNameFn getVisibleName = nullptr;
  CutGenGetClassIdFn getClassId = nullptr;
  CutGenCopySelfFn copySelf = nullptr;

  // All eleven exports of the family (either form of the initialisation).
  bool Complete() const;
};

// What the two CutGen cut classes share.
class CutGenCut : public DIAMOND {
public:
  ~CutGenCut() override;

  // The library's visible name ("CutGenGetAppraiserName"); a fallback name
  // when it gives none, so that neither the registry nor the report meets
  // a null name.
  const char* GetVisibleName() const override;
  const ClassId& GetClassId() const override { return classId_; }
  // The library's vertices and facet loops become the cut's model when they
  // agree with each other; otherwise the previous model stays.
  void InitVertex() override;
  bool IsCorrect() const override;
  bool DoGetParameter(int id, double* value) const override;
  bool DoSetParameter(int id, double* value) override;
  const ParamDescriptor* GetParameterList() const override;
  bool IsVersioned() const override { return true; }
  int GetStoredSize(STREAM* s) const override { return GetVersionedSize(s); }
  void Save(STREAM* s) const override { SaveVersioned(s); }
  void Load(STREAM* s) override { LoadVersioned(s); }
  Placement GetPlacement() const override;
  DIAMOND* Clone() const override;
  DIAMOND* CloneParameters() const override;
  bool CopyParametersTo(DIAMOND* other) const override;

  // Asks the library for a handle, then the class id and the parameter
  // list; false (and no handle) when the library refuses or throws.
  bool Initialise();
  bool HasHandle() const { return hasHandle_; }
  std::uint32_t Handle() const { return handle_; }
  // The library's list name ("CutGenGetVisibleName"), fallback for none.
  std::string ListName() const;
  const ParamDescriptorList& Parameters() const { return parameters_; }
  void BuildParameterList();

protected:
  explicit CutGenCut(const CutGenEntries& entries) : entries_(entries) {}
  // A new cut of the same class and library, not yet initialised.
  virtual CutGenCut* MakeSibling() const = 0;
  // The library call that makes a handle.
  virtual bool MakeHandle(std::uint32_t* handle) = 0;
  virtual void AfterParameterList() {}
  const CutGenEntries& Entries() const { return entries_; }
  const std::string& DisplayName() const;

private:
  CutGenCut* CopyWithLibrary() const;
  bool IsSameLibrary(const CutGenCut& other) const;

  CutGenEntries entries_;
  std::uint32_t handle_ = 0;
  bool hasHandle_ = false;
  ParamDescriptorList parameters_;
  ClassId classId_;
  mutable std::string visibleName_;
};

// A CutGen library's cut. Its stored form is empty: a file keeps none of its
// parameters, and one read from a file keeps its defaults.
class CDiamondCutGenUID : public CutGenCut {
public:
  static constexpr int kTypeId = 420;
  explicit CDiamondCutGenUID(const CutGenEntries& entries) : CutGenCut(entries) {}

  int GetTypeId() const override { return kTypeId; }
  int GetVersionedSize(STREAM*) const override { return 0; }
  void SaveVersioned(STREAM*) const override {}
  void LoadVersioned(STREAM*) override {}

protected:
  CutGenCut* MakeSibling() const override { return new CDiamondCutGenUID(Entries()); }
  bool MakeHandle(std::uint32_t* handle) override;
};

// A user cut: cut newCutId of the user-cut library, made from a definition
// file whose bytes the cut keeps (when shorter than 1 MiB) for its copies.
// Its stored form holds the values of the parameters that can be set.
class CDiamondTarbuskUID : public CutGenCut {
public:
  static constexpr int kTypeId = 421;
  CDiamondTarbuskUID(const CutGenEntries& entries, std::int32_t newCutId, std::vector<std::uint8_t> definition)
      : CutGenCut(entries), newCutId_(newCutId), definition_(std::move(definition)) {}

  int GetTypeId() const override { return kTypeId; }
  int GetVersionedSize(STREAM* s) const override;
  void SaveVersioned(STREAM* s) const override;
  void LoadVersioned(STREAM* s) override;

  std::int32_t NewCutId() const { return newCutId_; }
  const std::vector<std::uint8_t>& Definition() const { return definition_; }
  int WritableParameterCount() const { return writable_; }

protected:
  CutGenCut* MakeSibling() const override;
  bool MakeHandle(std::uint32_t* handle) override;
  void AfterParameterList() override;

private:
  std::int32_t newCutId_;
  std::vector<std::uint8_t> definition_;
  int writable_ = 0;
};

}  // namespace gem
