// DualBasis and the converters between the cut-side and scene-side types.

#include "geometry/DualBasis.h"
#include "geometry/SceneConverters.h"

#include <gtest/gtest.h>

#include <cmath>

namespace gem {

namespace {

void ExpectNear(const Vec3& actual, const Vec3& expected, double tol = 1e-12) {
  EXPECT_NEAR(actual.x, expected.x, tol);
  EXPECT_NEAR(actual.y, expected.y, tol);
  EXPECT_NEAR(actual.z, expected.z, tol);
}

TEST(SceneDualBasis, GivesTheColumnsOfTheInverse) {
  Vec3 x0, x1, x2;
  ASSERT_TRUE(DualBasis({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, &x0, &x1, &x2));
  ExpectNear(x0, {1, 0, 0}, 0);
  ExpectNear(x1, {0, 1, 0}, 0);
  ExpectNear(x2, {0, 0, 1}, 0);

  // These rows have determinant 25, so the inverse exists, and they are not orthogonal, so
  // returning the inputs rescaled would not pass.
  const Vec3 a{2, 1, 0}, b{0, 3, 1}, c{1, 0, 4};
  ASSERT_TRUE(DualBasis(a, b, c, &x0, &x1, &x2));
  const Vec3* x[] = {&x0, &x1, &x2};
  for (int j = 0; j < 3; ++j) {
    // Row i times output j must be 1 for i = j and 0 otherwise, which is what makes the outputs
    // the columns of the inverse.
    EXPECT_NEAR(Dot(a, *x[j]), j == 0 ? 1 : 0, 1e-15);
    EXPECT_NEAR(Dot(b, *x[j]), j == 1 ? 1 : 0, 1e-15);
    EXPECT_NEAR(Dot(c, *x[j]), j == 2 ? 1 : 0, 1e-15);
  }
}

TEST(SceneDualBasis, TwoEqualRowsFailAndLeaveTheOutputs) {
  // Distinct starting values make a write to a checked output visible when the call fails on
  // determinant 0.
  Vec3 x0{7, 7, 7}, x1{8, 8, 8}, x2{9, 9, 9};
  EXPECT_FALSE(DualBasis({1, 2, 3}, {1, 2, 3}, {0, 0, 1}, &x0, &x1, &x2));
  ExpectNear(x0, {7, 7, 7}, 0);
  ExpectNear(x2, {9, 9, 9}, 0);
}

TEST(SceneConverters, VectorsAndPlanesAreCopied) {
  const Vector3d v(1.5, -2, 3);
  const Vec3 w = ToVec3(v);
  EXPECT_EQ(ToVector3d(w), v);
  const Plane p(Vector3d(0, 0, 1), -5);
  const Plane3 q = ToPlane3(p);
  EXPECT_EQ(q.normal, (Vec3{0, 0, 1}));
  EXPECT_EQ(q.offset, -5.0);
  EXPECT_EQ(ToPlane(q).normal, p.normal);
}

TEST(SceneConverters, RotationsCrossThroughAxisAndAngle) {
  // w slightly above 1 is clamped: the identity.
  const Quat identity = ToQuat(Quaternion(1.0000001, 0, 0, 0));
  // The arccosine of a value above 1 is NaN, so without the clamp a w that drifted past 1 by
  // rounding would have no usable angle.
  EXPECT_EQ(identity.w, 1.0);
  EXPECT_EQ(identity.x, 0.0);
  // (-1, 0, 0, 0) has angle 0 on the scene side: the identity again.
  EXPECT_EQ(ToQuaternion(Quat{-1, 0, 0, 0}), Quaternion(1, 0, 0, 0));

  const Quaternion q(Vector3d(1, -2, 2), 0.9);
  const Quat s = ToQuat(q);
  // q and -q are the same rotation, so comparing components also requires the sign to survive.
  // Here w = cos(0.45) is positive.
  EXPECT_NEAR(s.w, q.w, 1e-12);
  EXPECT_NEAR(s.x, q.x, 1e-12);
  EXPECT_NEAR(s.z, q.z, 1e-12);
  const Vector3d v(0.3, 0.4, -1.2);
  ExpectNear(s.Rotate(ToVec3(v)), ToVec3(q.Rotate(v)));
  const Quaternion back = ToQuaternion(s);
  EXPECT_NEAR(back.y, q.y, 1e-12);
}

TEST(SceneConverters, FramesAndSimilaritiesMapPointsAlike) {
  const Similarity sim(Quaternion(Vector3d(0, 1, 1), 2.2), Vector3d(1, 2, 3), 0.75);
  const Frame frame = ToFrame(sim);
  const Vector3d p(-1, 0.5, 2);
  ExpectNear(frame.Apply(ToVec3(p)), ToVec3(sim.Apply(p)));
  const Similarity round = ToSimilarity(frame);
  // The scale must come back exactly, while the rotation passes through axis and angle in both
  // directions and is held only to a tolerance.
  EXPECT_EQ(round.scale, 0.75);
  // Comparing images of a point rather than quaternions accepts either sign of the returned
  // rotation.
  const Vector3d image = round.Apply(p), expected = sim.Apply(p);
  EXPECT_NEAR(image.x, expected.x, 1e-12);
  EXPECT_NEAR(image.y, expected.y, 1e-12);
  EXPECT_NEAR(image.z, expected.z, 1e-12);
}

}  // namespace

}  // namespace gem
