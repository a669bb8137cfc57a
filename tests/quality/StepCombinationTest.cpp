/*
 * Checks the formulas that merge partial scores into one: two dark-zone values, then crown and
 * table within a pass, then the two passes. The light-return and dark-zone rules differ in their
 * weights and in what they do with negative input. Expected values are worked out in the test from
 * the formulas, except that the dark-zone blend of crown and table calls CombineDarkZoneValues,
 * which the first test checks by itself.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "quality/StepCombination.h"

namespace gem {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(StepCombination, DarkZoneValuesCombine) {
  const struct {
    const char* name;
    double a, b;
    double want;
  } cases[] = {
      // lo 0.5 < 1 < hi 2: s = 1 / (1 + exp(-4.4)) = 0.9878716.
      {"one below 1, one above: the lower dominates", 2.0, 0.5, 0.5090150550211710},
      {"the same in the other order", 0.5, 2.0, 0.5090150550211710},
      {"both above 1: geometric mean", 1.2, 1.5, std::sqrt(1.8)},
      {"both at most 1: geometric mean", 1.0, 0.5, std::sqrt(0.5)},
      {"lower exactly 1: geometric mean", 1.0, 4.0, 2.0},
      // Far above 0.72 the lower hardly dominates: s = 1 / (1 + exp(5.4)).
      {"lower 0.99 against 2", 0.99, 2.0,
       std::sqrt(0.99 * (0.99 / (1 + std::exp(5.4)) + 2.0 * (1 - 1 / (1 + std::exp(5.4)))))},
      {"equal values", 0.8, 0.8, 0.8},
  };
  // With lo below 1 and hi above 1 the result is sqrt(lo (lo s + hi (1 - s))), where s = 1 / (1 +
  // exp(20 (lo - 0.72))). For 0.5 and 2: 0.5 x 0.98787 + 2 x 0.01213 = 0.51819, times 0.5 is
  // 0.25910, root 0.50902. The plain geometric mean would be 1.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(CombineDarkZoneValues(c.a, c.b), c.want, 1e-15);
  }
}

TEST(StepCombination, CrownAndTableBlendByTheTablesShareOfTheArea) {
  // Light return, E1 = 1.2 over K1 = 10, E2 = 0.9 over K2 = 0.5:
  // t = 1 - exp(-0.5) = 0.3934693, M1 = 1.0819592, G = E1^(2/3) M1^(1/3).
  const double t = 1 - std::exp(-0.5);
  const double m1 = (1 - t) * 1.2 + t * 0.9;
  const double lightReturn = std::pow(1.2, 2.0 / 3.0) * std::pow(m1, 1.0 / 3.0);
  // Dark zone, E1 = 1.1 over K1 = 6, E2 = 0.8 over K2 = 2: W = 8,
  // t = 1 - exp(-2.5), u = 1 - exp(-7.5).
  const double td = 1 - std::exp(-2.5), ud = 1 - std::exp(-7.5);
  // The exponents are 10 x 2 / 8 = 2.5 and 10 x 6 / 8 = 7.5. dm1 leans to the table, 0.8246, and
  // dm2 to the crown, 1.0998. They lie on both sides of 1, so the lower one dominates when they
  // are combined.
  const double dm1 = (1 - td) * 1.1 + td * 0.8;
  const double dm2 = (1 - ud) * 0.8 + ud * 1.1;
  const double darkZone = CombineDarkZoneValues(dm2, dm1);

  // Without table area t is 0, so M1 = E1 and the table's 0.3 has no effect. A negative M1 would
  // make its cube root by pow a NaN; light return gives 0 there, while the dark-zone rule reports
  // no value for negative input. Zero area and non-finite input give no value under the rules
  // tested with them.
  const struct {
    const char* name;
    StepRule rule;
    CrownEvaluations e;
    std::optional<double> want;
  } cases[] = {
      {"light return", StepRule::kLightReturn, {1.2, 10.0, 0.9, 0.5}, lightReturn},
      {"light return, no table area: the whole crown alone", StepRule::kLightReturn, {1.2, 10.0, 0.3, 0.0}, 1.2},
      {"light return, equal values", StepRule::kLightReturn, {0.97, 10.0, 0.97, 3.0}, 0.97},
      {"light return, whole crown 0", StepRule::kLightReturn, {0.0, 10.0, 0.9, 0.5}, 0.0},
      {"light return, negative blend", StepRule::kLightReturn, {0.1, 1.0, -5.0, 1.0}, 0.0},
      {"dark zone", StepRule::kDarkZone, {1.1, 6.0, 0.8, 2.0}, darkZone},
      {"dark zone, the reference itself", StepRule::kDarkZone, {1.0, 6.0, 1.0, 2.0}, 1.0},
      {"no traced area: not computed", StepRule::kLightReturn, {1.0, 0.0, 1.0, 0.0}, std::nullopt},
      {"dark zone without area: not computed", StepRule::kDarkZone, {1.0, 0.0, 1.0, 0.0}, std::nullopt},
      {"area not a number: not computed", StepRule::kLightReturn, {1.0, kNaN, 1.0, 0.5}, std::nullopt},
      {"value not a number: not computed", StepRule::kDarkZone, {kNaN, 6.0, 1.0, 2.0}, std::nullopt},
      {"infinite value: not computed", StepRule::kLightReturn, {kInf, 6.0, 1.0, 2.0}, std::nullopt},
      {"dark zone, negative values: not computed", StepRule::kDarkZone, {-1.0, 6.0, 1.0, 2.0}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<double> got = CombineCrownAndTable(c.rule, c.e);
    // Both sides must agree on having a value before either is dereferenced; a mismatch ends the
    // test, and later rows do not run.
    ASSERT_EQ(got.has_value(), c.want.has_value());
    if (got) {
      EXPECT_NEAR(*got, *c.want, 1e-14);
    }
  }
}

TEST(StepCombination, PassesCombine) {
  // The second pass comes first in the arguments and counts twice for light return: 0.8^(2/3) x
  // 1.25^(1/3) = 0.9283, below 1 though the product of the passes is 1. The dark-zone rule is
  // symmetric, and the lower pass does not dominate: 0.5 and 2 give 1 here, but 0.509 in
  // CombineDarkZoneValues. A light-return pass at 0 is still a computed result.
  const struct {
    const char* name;
    StepRule rule;
    double second, first;
    std::optional<double> want;
  } cases[] = {
      {"light return: G^(2/3) P^(1/3)", StepRule::kLightReturn, 0.8, 1.25,
       std::pow(0.8, 2.0 / 3.0) * std::pow(1.25, 1.0 / 3.0)},
      {"light return, both 1", StepRule::kLightReturn, 1.0, 1.0, 1.0},
      {"light return, a pass at 0", StepRule::kLightReturn, 0.0, 1.0, 0.0},
      {"dark zone: geometric mean", StepRule::kDarkZone, 0.5, 2.0, 1.0},
      {"dark zone, a negative pass: not computed", StepRule::kDarkZone, -0.5, 2.0, std::nullopt},
      {"first pass not a number: not computed", StepRule::kLightReturn, 1.0, kNaN, std::nullopt},
      {"second pass infinite: not computed", StepRule::kDarkZone, kInf, 1.0, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<double> got = CombinePasses(c.rule, c.second, c.first);
    ASSERT_EQ(got.has_value(), c.want.has_value());
    if (got) {
      EXPECT_NEAR(*got, *c.want, 1e-15);
    }
  }
}

}  // namespace
}  // namespace gem
