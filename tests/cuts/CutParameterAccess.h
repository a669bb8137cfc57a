#pragma once
// Reading and writing a cut's parameters by id in tests: a parameter the
// cut does not answer is a test failure, not a silent NaN.

#include "cuts/Diamond.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace gem {

namespace cut_parameters {

inline double Get(const DIAMOND& cut, int id) {
  double v = std::numeric_limits<double>::quiet_NaN();
  EXPECT_TRUE(cut.GetParameter(id, &v)) << "id " << id;
  return v;
}

inline void Set(DIAMOND& cut, int id, double v) { EXPECT_TRUE(cut.SetParameter(id, &v)) << "id " << id; }

// A value that is not finite is refused by SetParameter; this writes it
// through the cut's own setter all the same, for the tests of what the
// validity test and the guarded build make of such a value in a block.
inline void SetPastTheGuard(DIAMOND& cut, int id, double v) {
  double refused = v;
  EXPECT_FALSE(cut.SetParameter(id, &refused)) << "id " << id;
  EXPECT_TRUE(cut.DoSetParameter(id, &v)) << "id " << id;
}

}  // namespace cut_parameters

}  // namespace gem
