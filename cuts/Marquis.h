#pragma once
// MARQUIS: the marquise, a lens of two circular arcs meeting in points on
// the x axis. Six tips: no pavilion main sits on the two points, where the
// lower halves of both sides meet. The registry gives its prototype a girdle
// ratio of 2.2.

#include "cuts/CutClass.h"
#include "cuts/RoundDiamond.h"

namespace gem {

class MARQUIS : public CutClass<MARQUIS, ROUND_DIAMOND> {
public:
  static constexpr int kTypeId = 257;
  static constexpr const char* kVisibleName = "Marquise";
  static constexpr ClassId kClassId = ClassId::FromText("FE6BC6ED-1C29-11D4-8C66-00105A711E33");

  MARQUIS();
  explicit MARQUIS(const Block& block);

protected:
  const Layout& GetLayout() const override;
  DIAMOND_CONTROL* MakeOutline(const Block& b) const override;
  void PlaceTips(const Block& b, const DIAMOND_CONTROL& outline, Vector3d* v) const override;
};

}  // namespace gem
