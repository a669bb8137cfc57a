// The weight of every shape against the trade's rule of thumb: carats =
// length x width x depth (millimetres) x a factor that depends on the
// shape. A model whose volume or proportions go wrong leaves the spread the
// rule allows.

#include "cuts/Baguette.h"
#include "cuts/Emerald.h"
#include "cuts/Prince3s.h"
#include "tests/cuts/CutParameterAccess.h"
#include "tests/cuts/CutTestSupport.h"
#include "tests/cuts/StandardStones.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace gem {

namespace {

using cut_parameters::Get;

// Where the depth of the rule comes from.
enum class Depth { kTotalDepthId, kModel };

struct TradeRule {
  const char* name;
  std::function<std::unique_ptr<DIAMOND>()> make;
  double length;           // length over width
  double lowest, highest;  // the factor's range (exclusive): carats per L x W x depth
  Depth depth;
};

// factor within +-spread of its value.
constexpr double Low(double factor, double spread) { return factor * (1.0 - spread); }
constexpr double High(double factor, double spread) { return factor * (1.0 + spread); }

std::unique_ptr<DIAMOND> StandardBrilliant(double table) { return cut_test::StandardBrilliant(table); }

const TradeRule kRules[] = {
    // Round brilliants: D^2 x depth x 0.0061, the standard stones within 3%.
    {"BRILLIANT table 0.57", [] { return StandardBrilliant(0.57); }, 1.0, Low(0.0061, 0.03), High(0.0061, 0.03),
     Depth::kModel},
    {"BRILLIANT table 0.53", [] { return StandardBrilliant(0.53); }, 1.0, Low(0.0061, 0.03), High(0.0061, 0.03),
     Depth::kModel},
    // Round 0.0061; oval 0.0062; marquise about 0.0056 for a 2.2:1 stone
    // (0.00565 at 2:1, 0.0055 at 2.5:1); pear about 0.0059 at 1.6:1 (0.0060
    // at 1.5:1, 0.00575 at 2:1); all within 5%.
    {"CR_57", cut_test::MakeRound, 1.0, Low(0.0061, 0.05), High(0.0061, 0.05), Depth::kTotalDepthId},
    {"OVAL", cut_test::MakeOval, 1.6, Low(0.0062, 0.05), High(0.0062, 0.05), Depth::kTotalDepthId},
    {"MARQUIS", cut_test::MakeMarquise, 2.2, Low(0.0056, 0.05), High(0.0056, 0.05), Depth::kTotalDepthId},
    {"PEAR", cut_test::MakePear, 1.6, Low(0.0059, 0.05), High(0.0059, 0.05), Depth::kTotalDepthId},
    // Square princess cuts: 0.0083, within 5%.
    {"PRINCE", cut_test::PrincessPrototype<PRINCE>, 1.0, Low(0.0083, 0.05), High(0.0083, 0.05),
     Depth::kTotalDepthId},
    {"Prince3s", cut_test::PrincessPrototype<Prince3s>, 1.0, Low(0.0083, 0.05), High(0.0083, 0.05),
     Depth::kTotalDepthId},
    // Straight baguettes: 0.00915, within 5%.
    {"BAGET", [] { return std::unique_ptr<DIAMOND>(cut_test::Built<BAGET>()); }, 1.6, Low(0.00915, 0.05),
     High(0.00915, 0.05), Depth::kTotalDepthId},
    // Emeralds: 0.0080 for a square-ish stone, rising toward 0.0092 at 1.5:1.
    {"IZUMRUD", [] { return std::unique_ptr<DIAMOND>(cut_test::Built<IZUMRUD>()); }, 1.5, 0.0080, 0.0092,
     Depth::kTotalDepthId},
};

TEST(TradeRule, EveryShapeWeighsWithinTheRule) {
  for (const TradeRule& rule : kRules) {
    SCOPED_TRACE(rule.name);
    const auto cut = rule.make();
    ASSERT_NE(cut, nullptr);
    const double d = cut->Diameter();
    const double depth =
        rule.depth == Depth::kModel ? cut_test::ModelDepth(*cut) : Get(*cut, kParamTotalDepth) * d;
    const double volume = rule.length * d * d * depth;
    const double factor = cut->Mass() / volume;
    const auto figures = [&] {
      return testing::Message() << cut->Mass() << " ct on " << rule.length * d << " x " << d << " x " << depth
                                << " mm: factor " << factor << ", the rule's " << rule.lowest << " to "
                                << rule.highest;
    };
    EXPECT_GT(factor, rule.lowest) << figures();
    EXPECT_LT(factor, rule.highest) << figures();
  }
}

}  // namespace

}  // namespace gem
