/*
 * Picks the pane's text from the estimate's state; only a running estimate advances the dot.
 */
#include "app/EstimateStatus.h"

#include "app/res/DialogTemplates.h"
#include "platform/StringTable.h"
#include "platform/strings/ShellStringIds.h"

namespace gem {
namespace {

constexpr int kDotPositions = 8;

}  // namespace

std::string EstimateStatus::Tick(EstimateState state) {
  if (state == EstimateState::kImpossible) return kCannotEstimateShortText;
  if (state == EstimateState::kFailed) return kEstimationFailedText;
  if (state != EstimateState::kRunning) return std::string(ResourceString(kEstimateComputedString));
  const int width = tick_;
  // Not reset when an estimate ends, so the next one's dot goes on from there; after 7 comes 0.
  tick_ = (tick_ + 1) % kDotPositions;
  // Width 3 gives the fixed blank, two more and the dot; width 0 must add none, as -1 cast to
  // size_t would be huge.
  std::string text(ResourceString(kEstimatingString));
  text += ' ';
  // The dot right-aligned in a field of width characters.
  if (width > 1) text.append(static_cast<std::size_t>(width - 1), ' ');
  text += '.';
  return text;
}

}  // namespace gem
