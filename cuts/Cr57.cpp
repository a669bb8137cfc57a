#include "cuts/Cr57.h"

#include "cuts/GirdleOutlines.h"

namespace gem {

namespace {

ROUND_DIAMOND::Layout MakeRoundLayout() {
  ROUND_DIAMOND::Layout l = ROUND_DIAMOND::LayoutAfterTips(8);
  // Eight tips, one per sector; main k runs from the tip before LMk to the
  // tip after it.
  for (int k = 0; k < 8; ++k) {
    l.sectorTip[k] = ROUND_DIAMOND::kFirstTip + k;
    l.mains.push_back(
        {ROUND_DIAMOND::kFirstTip + (k + 7) % 8, ROUND_DIAMOND::kLowerMain + k, ROUND_DIAMOND::kFirstTip + k});
  }
  return l;
}

const ROUND_DIAMOND::Topology& RoundTopology() {
  static const ROUND_DIAMOND::Topology topology(MakeRoundLayout());
  return topology;
}

}  // namespace

CR_57::CR_57() = default;

CR_57::CR_57(const Block& block) : CutClass(RoundTopology().loops.data(), block) {}

const ROUND_DIAMOND::Layout& CR_57::GetLayout() const { return RoundTopology().layout; }

DIAMOND_CONTROL* CR_57::MakeOutline(const Block& b) const { return new DIAMOND_CR_57_TAB(b.data()); }

void CR_57::PlaceTips(const Block& b, const DIAMOND_CONTROL& outline, Vector3d* v) const {
  PlaceLineTips(b, outline, v, kFirstTip);
}

}  // namespace gem
