#pragma once
// CR_57: the classic round with 57 crown and pavilion facets, 32 girdle
// facets and a pointed culet, on an elliptic outline from the girdle table.
// It shares its visible name with BRILLIANT and is never registered; OVAL
// is the same model under its own identity.

#include "cuts/CutClass.h"
#include "cuts/RoundDiamond.h"

namespace gem {

class CR_57 : public CutClass<CR_57, ROUND_DIAMOND> {
public:
  static constexpr int kTypeId = 256;
  static constexpr const char* kVisibleName = "Brilliant";
  static constexpr ClassId kClassId = ClassId::FromText("FE6BC6E8-1C29-11D4-8C66-00105A711E33");

  CR_57();
  explicit CR_57(const Block& block);

protected:
  const Layout& GetLayout() const override;
  DIAMOND_CONTROL* MakeOutline(const Block& b) const override;
  void PlaceTips(const Block& b, const DIAMOND_CONTROL& outline, Vector3d* v) const override;
};

}  // namespace gem
