#pragma once
// FIXEDDIAM: a cut without geometry of its own; its facet model stays empty
// (volume and mass 0). It carries one flag through the copy operations and
// refuses every parameter write. Made only by its type id: its class id is
// shared with the demonstration stone, which the registry finds first.

#include "cuts/Diamond.h"

namespace gem {

class FIXEDDIAM : public DIAMOND {
public:
  static constexpr int kTypeId = 422;

  FIXEDDIAM() = default;

  int GetTypeId() const override { return kTypeId; }
  const char* GetVisibleName() const override { return "Fixed"; }
  const ClassId& GetClassId() const override;
  void InitVertex() override {}
  Placement GetPlacement() const override { return UprightStonePlacement(); }

  DIAMOND* Clone() const override;
  DIAMOND* CloneParameters() const override;
  bool CopyParametersTo(DIAMOND* other) const override;

  bool DoSetParameter(int, double*) override { return false; }
  bool IsCorrect() const override { return true; }

private:
  bool flag_ = true;
};

}  // namespace gem
