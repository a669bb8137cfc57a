#pragma once
// OVAL: the 57-facet round on an elongated ellipse. The registry gives its
// prototype a girdle ratio of 1.6.

#include "cuts/Cr57.h"

namespace gem {

class OVAL : public CR_57 {
public:
  static constexpr int kTypeId = 266;
  static const ClassId kClassId;

  OVAL() = default;
  explicit OVAL(const Block& block) : CR_57(block) {}

  int GetTypeId() const override { return kTypeId; }
  const char* GetVisibleName() const override { return "Oval"; }
  const ClassId& GetClassId() const override { return kClassId; }
  DIAMOND* Clone() const override { return CloneAs<OVAL>(); }
  DIAMOND* CloneParameters() const override { return CloneParametersAs<OVAL>(); }
};

}  // namespace gem
