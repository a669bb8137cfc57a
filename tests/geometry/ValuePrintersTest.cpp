/*
 * Checks the text googletest prints for the geometry types, which is what a failed comparison
 * shows, so unequal values must not look alike.
 */
#include "geometry/Frame.h"
#include "geometry/Matrix3x3.h"
#include "geometry/Plane.h"
#include "geometry/Vector3d.h"

#include <gtest/gtest.h>

namespace gem {
namespace {

using testing::PrintToString;

TEST(ValuePrinters, VectorsPrintEveryDigitThatTellsTwoDoublesApart) {
  EXPECT_EQ(PrintToString(Vector3d(1, 0.1, -2)), "(1, 0.10000000000000001, -2)");
  // The sum prints as 0.30000000000000004 and the literal as 0.29999999999999999; with six digits
  // both would read 0.3.
  EXPECT_NE(PrintToString(Vector3d(0.1 + 0.2, 0, 0)), PrintToString(Vector3d(0.3, 0, 0)));
  EXPECT_EQ(PrintToString(Vec3{0.5, 0, 3}), "(0.5, 0, 3)");
}

TEST(ValuePrinters, MatricesFramesAndPlanesPrintTheirParts) {
  Matrix3x3 m;
  m.row[0] = {1, 0, 0};
  m.row[1] = {0, 1, 0};
  m.row[2] = {0, 0, 1};
  EXPECT_EQ(PrintToString(m), "[(1, 0, 0)(0, 1, 0)(0, 0, 1)]");
  EXPECT_EQ(PrintToString(Frame(Quat::Identity(), Vec3{1, 2, 3}, 0.5)),
            "rotation w, x, y, z (1, 0, 0, 0) translation (1, 2, 3) scale (0.5)");
  EXPECT_EQ(PrintToString(Plane(Vector3d(0, 0, 1), -2)), "plane normal (0, 0, 1) offset (-2)");
}

}  // namespace
}  // namespace gem
