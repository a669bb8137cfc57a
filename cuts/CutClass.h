#pragma once
// CutClass<Cut, Base>: the overrides every cut class of a block cut writes
// the same way, supplied from the class's own constants: the type id
// (Cut::kTypeId), the visible name (Cut::kVisibleName), the class id
// (Cut::kClassId), the built clone, the parameter clone and the parameter
// copy of the whole block. A cut class derives from it with itself and its
// base:
//   class BAGET : public CutClass<BAGET, BlockCut<13>> { ... };
// and defines the three constants; a class derived from another cut class
// (OVAL from CR_57) wraps that one and defines its own.

#include "cuts/ClassId.h"

namespace gem {

class DIAMOND;

template <class Cut, class Base>
class CutClass : public Base {
public:
  using Base::Base;

  int GetTypeId() const override { return Cut::kTypeId; }
  const char* GetVisibleName() const override { return Cut::kVisibleName; }
  const ClassId& GetClassId() const override { return Cut::kClassId; }
  DIAMOND* Clone() const override { return this->template CloneAs<Cut>(); }
  DIAMOND* CloneParameters() const override { return this->template CloneParametersAs<Cut>(); }
  bool CopyParametersTo(DIAMOND* other) const override { return this->CopyBlockTo(other); }
};

}  // namespace gem
