#pragma once
// PEAR: the pear, the marquise's arc toward +x and a half circle toward -x.
// Seven tips: no pavilion main sits on the point. The block keeps the girdle
// ratio as 2 x ratio - 1 (the arc's own length ratio); ids 10 and 32 convert.
// Vertex 55 is placed by the build but belongs to no facet. The registry
// gives its prototype a girdle ratio of 1.6.

#include "cuts/CutClass.h"
#include "cuts/RoundDiamond.h"

namespace gem {

class PEAR : public CutClass<PEAR, ROUND_DIAMOND> {
public:
  static constexpr int kTypeId = 258;
  static constexpr const char* kVisibleName = "Pear";
  static constexpr ClassId kClassId = ClassId::FromText("FE6BC6EF-1C29-11D4-8C66-00105A711E33");

  PEAR();
  explicit PEAR(const Block& block);

protected:
  const Layout& GetLayout() const override;
  DIAMOND_CONTROL* MakeOutline(const Block& b) const override;
  void PlaceTips(const Block& b, const DIAMOND_CONTROL& outline, Vector3d* v) const override;
  double RatioFromStored(double stored) const override { return (stored + 1.0) * 0.5; }
  double StoredFromRatio(double ratio) const override { return 2.0 * ratio - 1.0; }
};

}  // namespace gem
