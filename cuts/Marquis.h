#pragma once
// MARQUIS: the marquise, a lens of two circular arcs meeting in points on
// the x axis. Six tips: no pavilion main sits on the two points, where the
// lower halves of both sides meet. The registry gives its prototype a girdle
// ratio of 2.2.

#include "cuts/RoundDiamond.h"

namespace gem {

class MARQUIS : public ROUND_DIAMOND {
public:
  static constexpr int kTypeId = 257;
  static const ClassId kClassId;

  MARQUIS();
  explicit MARQUIS(const Block& block);

  int GetTypeId() const override { return kTypeId; }
  const char* GetVisibleName() const override { return "Marquise"; }
  const ClassId& GetClassId() const override { return kClassId; }
  DIAMOND* Clone() const override { return CloneAs<MARQUIS>(); }
  DIAMOND* CloneParameters() const override { return CloneParametersAs<MARQUIS>(); }

protected:
  const Layout& GetLayout() const override;
  DIAMOND_CONTROL* MakeOutline(const Block& b) const override;
  void PlaceTips(const Block& b, const DIAMOND_CONTROL& outline, Vector3d* v) const override;
};

}  // namespace gem
