#include "cuts/Marquis.h"

#include "cuts/GirdleOutlines.h"
#include "geometry/CutConstructions.h"

namespace gem {

namespace {

constexpr int kLM = ROUND_DIAMOND::kLowerMain;
constexpr int kLD = ROUND_DIAMOND::kLowerMid;
constexpr int kTip = ROUND_DIAMOND::kFirstTip;

ROUND_DIAMOND::Layout MakeMarquiseLayout() {
  ROUND_DIAMOND::Layout l = ROUND_DIAMOND::LayoutAfterTips(6);
  const int tips[8] = {0, 1, 2, 3, 3, 4, 5, 0};
  for (int k = 0; k < 8; ++k) l.sectorTip[k] = kTip + tips[k];
  // The mains skip LM0 and LM4, the two points of the lens.
  l.mains = {{kTip + 0, kLM + 1, kTip + 1}, {kTip + 1, kLM + 2, kTip + 2}, {kTip + 2, kLM + 3, kTip + 3},
             {kTip + 3, kLM + 5, kTip + 4}, {kTip + 4, kLM + 6, kTip + 5}, {kTip + 5, kLM + 7, kTip + 0}};
  return l;
}

const ROUND_DIAMOND::Topology& MarquiseTopology() {
  static const ROUND_DIAMOND::Topology topology(MakeMarquiseLayout());
  return topology;
}

}  // namespace

MARQUIS::MARQUIS() = default;

MARQUIS::MARQUIS(const Block& block) : CutClass(MarquiseTopology().loops.data(), block) {}

const ROUND_DIAMOND::Layout& MARQUIS::GetLayout() const { return MarquiseTopology().layout; }

DIAMOND_CONTROL* MARQUIS::MakeOutline(const Block& b) const { return new DIAMOND_MARQUIS_TAB(b.data()); }

void MARQUIS::PlaceTips(const Block& b, const DIAMOND_CONTROL&, Vector3d* v) const {
  const Vector3d& culet = v[MarquiseTopology().layout.culet];
  v[kTip + 0] = TowardCulet(b, v[kLM + 0], v);
  v[kTip + 1] = TowardCulet(b, v[kLD + 1], v);
  v[kTip + 2] = TowardCulet(b, v[kLD + 2], v);
  v[kTip + 3] = TowardCulet(b, v[kLM + 4], v);
  v[kTip + 4] = TowardCulet(b, v[kLD + 5], v);
  v[kTip + 5] = TowardCulet(b, v[kLD + 6], v);
  // The side tips sit on the planes through the ridges LM2 and LM6 to the
  // culet that contain the x direction, so the long mains stay flat.
  const Vector3d along(1.0, 0.0, 0.0);
  const Vector3d e2 = TowardCulet(b, v[kLM + 2], v) + along;
  const Vector3d e6 = TowardCulet(b, v[kLM + 6], v) + along;
  SetZOnPlaneOf3Points(v[kTip + 1], v[kLM + 2], culet, e2);
  SetZOnPlaneOf3Points(v[kTip + 2], v[kLM + 2], culet, e2);
  SetZOnPlaneOf3Points(v[kTip + 4], v[kLM + 6], culet, e6);
  SetZOnPlaneOf3Points(v[kTip + 5], v[kLM + 6], culet, e6);
  // The end tips close the first and last mains of each side.
  SetZOnPlaneOf3Points(v[kTip + 0], v[kLM + 1], v[kTip + 1], culet);
  SetZOnPlaneOf3Points(v[kTip + 3], culet, v[kTip + 2], v[kLM + 3]);
}

}  // namespace gem
