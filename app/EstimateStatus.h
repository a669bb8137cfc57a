#pragma once
// The text of the status bar's estimate pane, made anew at every tick of the
// main frame's 250 ms timer.

#include <string>

namespace gem {

class EstimateStatus {
public:
  // While an estimate runs: "estimating cut quality", a blank and a dot
  // that moves one place to the right per tick and jumps back every eight
  // ticks (right-aligned in a field of 0, 1, ..., 7 characters, so the
  // first two ticks look the same). Otherwise "Cut quality computed".
  std::string Tick(bool estimateRunning);

private:
  // Ticks spent while an estimate ran, kept modulo the eight positions of
  // the dot (which is all the text shows of it).
  int tick_ = 0;
};

}  // namespace gem
