#pragma once
// CR_57: the classic round with 57 crown and pavilion facets, 32 girdle
// facets and a pointed culet, on an elliptic outline from the girdle table.
// It shares its visible name with BRILLIANT and is never registered; OVAL
// is the same model under its own identity.

#include "cuts/RoundDiamond.h"

namespace gem {

class CR_57 : public ROUND_DIAMOND {
public:
  static constexpr int kTypeId = 256;
  static const ClassId kClassId;

  CR_57();
  explicit CR_57(const Block& block);

  int GetTypeId() const override { return kTypeId; }
  const char* GetVisibleName() const override { return "Brilliant"; }
  const ClassId& GetClassId() const override { return kClassId; }
  DIAMOND* Clone() const override { return CloneAs<CR_57>(); }
  DIAMOND* CloneParameters() const override { return CloneParametersAs<CR_57>(); }

protected:
  const Layout& GetLayout() const override;
  DIAMOND_CONTROL* MakeOutline(const Block& b) const override;
  void PlaceTips(const Block& b, const DIAMOND_CONTROL& outline, Vector3d* v) const override;
};

}  // namespace gem
