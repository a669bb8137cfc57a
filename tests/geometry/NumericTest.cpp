/*
 * Checks the limits of the small numeric helpers: a 3 by 3 linear solve, the tolerance comparisons
 * of vectors and three power functions. Many inputs sit right on a limit, such as a determinant of
 * 0 or a difference of 1e-9, so turning a < into a <= or reordering special cases fails here.
 */
#include "geometry/Numeric.h"
#include "geometry/Vector2d.h"
#include "geometry/Vector3d.h"

#include <gtest/gtest.h>

#include <cmath>

namespace gem {

namespace {

TEST(LinearSystem, SolvesByCramersRule) {
  LinearSystem3 identity{{{1, 0, 0, 1}, {0, 1, 0, 2}, {0, 0, 1, 3}}};
  double x = 0, y = 0, z = 0;
  ASSERT_TRUE(identity.Solve(&x, &y, &z));
  EXPECT_EQ(x, 1);
  EXPECT_EQ(y, 2);
  EXPECT_EQ(z, 3);

  // 2x + y - z = 8, -3x - y + 2z = -11, -2x + y + 2z = -3 has (2, 3, -1).
  LinearSystem3 textbook{{{2, 1, -1, 8}, {-3, -1, 2, -11}, {-2, 1, 2, -3}}};
  ASSERT_TRUE(textbook.Solve(&x, &y, &z));
  EXPECT_NEAR(x, 2, 1e-14);
  EXPECT_NEAR(y, 3, 1e-14);
  EXPECT_NEAR(z, -1, 1e-14);
}

TEST(LinearSystem, ZeroDeterminantLeavesTheOutputs) {
  // The row of zero coefficients makes the determinant 0; 7, 8 and 9 are markers that a failed
  // solve must leave alone.
  LinearSystem3 singular{{{1, 2, 3, 1}, {0, 0, 0, 2}, {4, 5, 6, 3}}};
  double x = 7, y = 8, z = 9;
  EXPECT_FALSE(singular.Solve(&x, &y, &z));
  EXPECT_EQ(x, 7);
  EXPECT_EQ(y, 8);
  EXPECT_EQ(z, 9);
  // A NaN determinant is not equal to zero, so the solve returns true and passes the NaN on: true
  // does not mean finite.
  LinearSystem3 nan{{{std::nan(""), 0, 0, 1}, {0, 1, 0, 2}, {0, 0, 1, 3}}};
  EXPECT_TRUE(nan.Solve(&x, &y, &z));
  EXPECT_TRUE(std::isnan(x));
}

TEST(Tolerance, ComparisonsAreStrict) {
  EXPECT_FALSE(NearlyEqual2d(Vector2d(0, 0), Vector2d(1e-9, 0)));
  EXPECT_TRUE(NearlyEqual2d(Vector2d(0, 0), Vector2d(0.9e-9, 0)));
  // The cross product here is 1 * 1e-9 - 0 * 1 = 1e-9, exactly the limit, so not parallel.
  // Opposite directions do count as parallel, as (-1, 0.5e-9) shows.
  EXPECT_FALSE(AreParallel2d(Vector2d(1, 0), Vector2d(1, 1e-9)));
  EXPECT_FALSE(AreParallel2d(Vector2d(1, 0), Vector2d(1, -1e-9)));
  EXPECT_TRUE(AreParallel2d(Vector2d(1, 0), Vector2d(-1, 0.5e-9)));
  EXPECT_TRUE(IsNearZero2d(Vector2d(-0.5e-9, 0.5e-9)));
  EXPECT_FALSE(IsNearZero2d(Vector2d(0, -1e-9)));
  EXPECT_TRUE(IsNearZero3d(Vector3d(0, 0, 0.9e-9)));
  EXPECT_FALSE(IsNearZero3d(Vector3d(0, 0, 1e-9)));
  EXPECT_TRUE(NearlyEqual3d(Vector3d(1, 2, 3), Vector3d(1, 2, 3 + 0.5e-9)));
  EXPECT_FALSE(NearlyEqual3d(Vector3d(1, 2, 3), Vector3d(1, 2 + 2e-9, 3)));
}

struct PowCase {
  double (*f)(double, double);
  double x, y, expected;
};

TEST(Powers, SpecialCasesInTheirOrder) {
  // Order matters: SafePow(-2, 1) is -2 because exponent 1 is answered before a negative base
  // gives 0, as it does for (-2, 2).
  const PowCase cases[] = {
      {SafePow, -2, 1, -2},         {SafePow, -2, 2, 0},        {SafePow, 0, 0, 1},
      {SafePow, 1e-10, 40, 0},      {SafePow, 2, 10, 1024},     {SafePow, 9, 0.5, 3},
      {SignedPow, -8, 1.0 / 3, -2}, {SignedPow, 0, 2, 0},       {SignedPow, 0, 0, 1},
      {SignedPow, -3, 1, -3},       {SignedPow, -1e-10, 40, 0}, {SignedPow, 4, 0.5, 2},
      {PowOrZero, 0, 0, 1},         {PowOrZero, 0, 2, 0},       {PowOrZero, 2, 0.5, std::sqrt(2.0)},
      {PowOrZero, 1e-10, 40, 0},
  };
  for (const PowCase& c : cases) EXPECT_NEAR(c.f(c.x, c.y), c.expected, 1e-12) << c.x << "^" << c.y;
  EXPECT_TRUE(std::isnan(PowOrZero(-2, 0.5)));
}

}  // namespace

}  // namespace gem
