#pragma once
// The text of the status bar's estimate pane, made anew at every tick of the
// main frame's 250 ms timer.

#include <string>

namespace gem {

// Where the document's estimate stands.
enum class EstimateState {
  kRunning,
  kComputed,    // done, or nothing to estimate (no document)
  kImpossible,  // the stone cannot be estimated (not a colourless diamond)
  kFailed,      // the estimate ended because a part of it failed
};

class EstimateStatus {
public:
  // While an estimate runs: "estimating cut quality", a blank and a dot
  // that moves one place to the right per tick and jumps back every eight
  // ticks (right-aligned in a field of 0, 1, ..., 7 characters, so the
  // first two ticks look the same). For a stone that cannot be estimated
  // the cut-quality form's "Cannot estimate cut quality."; for an estimate
  // that failed its "Estimation failed"; otherwise "Cut quality computed".
  std::string Tick(EstimateState state);

private:
  // Ticks spent while an estimate ran, kept modulo the eight positions of
  // the dot (which is all the text shows of it).
  int tick_ = 0;
};

}  // namespace gem
