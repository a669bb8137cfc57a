#pragma once
// OVAL: the 57-facet round on an elongated ellipse. The registry gives its
// prototype a girdle ratio of 1.6.

#include "cuts/Cr57.h"
#include "cuts/CutClass.h"

namespace gem {

class OVAL : public CutClass<OVAL, CR_57> {
public:
  static constexpr int kTypeId = 266;
  static constexpr const char* kVisibleName = "Oval";
  static constexpr ClassId kClassId = ClassId::FromText("FE6BC6EE-1C29-11D4-8C66-00105A711E33");

  OVAL() = default;
  explicit OVAL(const Block& block) : CutClass(block) {}
};

}  // namespace gem
