#include "cuts/Pear.h"

#include "cuts/GirdleOutlines.h"
#include "geometry/CutConstructions.h"

namespace gem {

namespace {

constexpr int kLM = ROUND_DIAMOND::kLowerMain;
constexpr int kTip = ROUND_DIAMOND::kFirstTip;
constexpr int kSpareTip = kTip + 7;  // placed, but on no facet

ROUND_DIAMOND::Layout MakePearLayout() {
  // Eight tips, the last one the spare.
  ROUND_DIAMOND::Layout l = ROUND_DIAMOND::LayoutAfterTips(8);
  for (int k = 0; k < 8; ++k) l.sectorTip[k] = kTip + k % 7;
  // The mains skip LM0, the point; the last one closes on the first tip.
  for (int k = 1; k <= 7; ++k) l.mains.push_back({kTip + k - 1, kLM + k, kTip + k % 7});
  return l;
}

const ROUND_DIAMOND::Topology& PearTopology() {
  static const ROUND_DIAMOND::Topology topology(MakePearLayout());
  return topology;
}

}  // namespace

PEAR::PEAR() = default;

PEAR::PEAR(const Block& block) : CutClass(PearTopology().loops.data(), block) {}

const ROUND_DIAMOND::Layout& PEAR::GetLayout() const { return PearTopology().layout; }

DIAMOND_CONTROL* PEAR::MakeOutline(const Block& b) const { return new DIAMOND_PEAR_TAB(b.data()); }

void PEAR::PlaceTips(const Block& b, const DIAMOND_CONTROL& outline, Vector3d* v) const {
  PlaceLineTips(b, outline, v, kTip);
  // At the point the two sides share one tip on the ridge to the culet,
  // lifted onto the plane of the first main.
  v[kTip] = TowardCulet(b, v[kLM], v);
  v[kSpareTip] = v[kTip];
  SetZOnPlaneOf3Points(v[kTip], v[kLM + 1], v[kTip + 1], v[PearTopology().layout.culet]);
}

}  // namespace gem
