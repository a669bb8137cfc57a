/*
 * Duplicates a cut whose only own state is flag_, either into a new object or into an existing
 * one.
 */
#include "cuts/FixedDiam.h"

namespace gem {

namespace {
constexpr ClassId kFixedClassId = ClassId::FromText("720EF511-FCD3-425A-9C91-E0A5822D0D44");
}

const ClassId& FIXEDDIAM::GetClassId() const { return kFixedClassId; }

DIAMOND* FIXEDDIAM::Clone() const {
  auto* copy = new FIXEDDIAM();
  // The constructor leaves flag_ true, so without this a false would be lost.
  copy->flag_ = flag_;
  return FinishClone(copy);
}

DIAMOND* FIXEDDIAM::CloneParameters() const {
  auto* copy = new FIXEDDIAM();
  copy->flag_ = flag_;
  return FinishParameterClone(copy);
}

bool FIXEDDIAM::CopyParametersTo(DIAMOND* other) const {
  // The lone flag serves as the whole parameter block.
  return CopyParameterBlock(this, other, &FIXEDDIAM::flag_);
}

}  // namespace gem
