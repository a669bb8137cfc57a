// The scene-side value types: Vec3, Quat, Frame, FrameMatrix, Plane3, the
// projections and Matrix3d.

#include "geometry/Frame.h"
#include "geometry/Matrix3d.h"
#include "geometry/Plane3.h"
#include "geometry/Projection.h"

#include <gtest/gtest.h>

#include <cmath>

namespace gem {

namespace {

const double kPi = 3.141592653589793;
const double kRoot2 = std::sqrt(2.0);

void ExpectNear(const Vec3& actual, const Vec3& expected, double tol = 1e-12) {
  EXPECT_NEAR(actual.x, expected.x, tol);
  EXPECT_NEAR(actual.y, expected.y, tol);
  EXPECT_NEAR(actual.z, expected.z, tol);
}

void ExpectNear(const Quat& actual, const Quat& expected, double tol = 1e-12) {
  EXPECT_NEAR(actual.w, expected.w, tol);
  EXPECT_NEAR(actual.x, expected.x, tol);
  EXPECT_NEAR(actual.y, expected.y, tol);
  EXPECT_NEAR(actual.z, expected.z, tol);
}

void ExpectNear(const Matrix3d& actual, const Matrix3d& expected, double tol) {
  for (int i = 0; i < 3; ++i) ExpectNear(actual.rows[i], expected.rows[i], tol);
}

TEST(SceneVec3, PerpendicularBreaksTiesTowardsTheEarlierAxis) {
  struct Case {
    Vec3 v, expected;
  };
  const Case cases[] = {
      {{0, 0, 0}, {1, 0, 0}},
      {{1, 1, 0}, {-1 / kRoot2, 1 / kRoot2, 0}},  // x and y tie: x wins
      {{0, 1, 1}, {0, -1 / kRoot2, 1 / kRoot2}},  // y and z tie: y wins
      {{0, 0, 3}, {1, 0, 0}},
      {{1, 2, 3}, {3 / std::sqrt(10.0), 0, -1 / std::sqrt(10.0)}},
  };
  for (const Case& c : cases) {
    const Vec3 p = c.v.Perpendicular();
    ExpectNear(p, c.expected);
    EXPECT_NEAR(Dot(p, c.v), 0.0, 1e-15);
  }
}

TEST(SceneVec3, SetLengthLeavesTheZeroVectorAlone) {
  Vec3 zero{0, 0, 0};
  EXPECT_TRUE(zero.SetLength(5).IsZero());
  Vec3 v{3, 0, 4};
  ExpectNear(v.SetLength(10), {6, 0, 8});
}

TEST(SceneVec3, CompleteBasisIsRightHanded) {
  const Vec3 v = Vec3{1, 2, 2} / 3.0;
  Vec3 u, w;
  CompleteBasis(v, &u, &w);
  EXPECT_NEAR(Dot(u, v), 0.0, 1e-15);
  EXPECT_NEAR(Length(w), 1.0, 1e-15);
  ExpectNear(Cross(w, v), u);  // (v, u, w) right-handed means w x v = u
  ExpectNear(Cross(Vec3{1, 0, 0}, Vec3{0, 1, 0}), {0, 0, 1});
}

TEST(SceneQuat, FromAxisAngle) {
  ExpectNear(Quat::FromAxisAngle({0, 0, 0}, 1.234), Quat::Identity(), 0);
  ExpectNear(Quat::FromAxisAngle({0, 0, 2}, kPi / 2), {std::cos(kPi / 4), 0, 0, std::sin(kPi / 4)});
  // A quarter turn about z takes x to y.
  ExpectNear(Quat::FromAxisAngle({0, 0, 1}, kPi / 2).Rotate({1, 0, 0}), {0, 1, 0});
}

TEST(SceneQuat, FromTwoVectors) {
  ExpectNear(Quat::FromTwoVectors({1, 0, 0}, {-1, 0, 0}), {0, 0, 1, 0}, 0);
  ExpectNear(Quat::FromTwoVectors({1, 2, 3}, {2, 4, 6}), Quat::Identity(), 0);
  ExpectNear(Quat::FromTwoVectors({0, 0, 0}, {1, 2, 3}), Quat::Identity(), 0);
  ExpectNear(Quat::FromTwoVectors({1, 2, 3}, {0, 0, 0}), Quat::Identity(), 0);
  const Vec3 from{1, 2, -1}, to{-3, 0.5, 2};
  ExpectNear(Quat::FromTwoVectors(from, to).Rotate(from / Length(from)), to / Length(to));
}

TEST(SceneQuat, MultiplyComposesAndRenormalisesOnlyADriftedProduct) {
  const Quat qx = Quat::FromAxisAngle({1, 0, 0}, kPi / 2);
  const Quat qz = Quat::FromAxisAngle({0, 0, 1}, kPi / 2);
  // qz * qx rotates by qx first: y -> z under qx, z stays under qz.
  ExpectNear(MultiplyQuats(qz, qx).Rotate({0, 1, 0}), {0, 0, 1});
  // Squared norm 1 + 1e-15 is within the 1e-14 band: untouched.
  Quat nearUnit{std::sqrt(1.0 + 1e-15), 0, 0, 0};
  nearUnit.Multiply(Quat::Identity());
  EXPECT_EQ(nearUnit.w, std::sqrt(1.0 + 1e-15));
  Quat drifted{2, 0, 0, 0};
  drifted.Multiply(Quat::Identity());
  EXPECT_EQ(drifted.w, 1.0);
}

TEST(SceneQuat, AxisAngleAndInverse) {
  const Quat q = Quat::FromAxisAngle({0, 3, 4}, 0.7);
  ExpectNear(q.Axis(), {0, 0.6, 0.8});
  EXPECT_NEAR(q.Angle(), 0.7, 1e-12);
  ExpectNear(Quat::Identity().Axis(), {1, 0, 0}, 0);
  EXPECT_EQ(Quat({1.5, 0, 0, 0}).Angle(), 0.0);
  ExpectNear(q.Inverse(), {-q.w, q.x, q.y, q.z}, 0);
  // (-w, x, y, z) is the same rotation as the conjugate.
  const Vec3 v{1, -2, 0.5};
  ExpectNear(q.Inverse().Rotate(q.Rotate(v)), v);
}

TEST(SceneQuat, RotationRowsMatchAKnownMatrix) {
  // 120 degrees about (1, 1, 1) permutes the axes: x -> y -> z -> x.
  const Quat q = Quat::FromAxisAngle({1, 1, 1}, 2 * kPi / 3);
  Vec3 r0, r1, r2;
  q.GetRotationRows(&r0, &r1, &r2);
  ExpectNear(r0, {0, 0, 1});
  ExpectNear(r1, {1, 0, 0});
  ExpectNear(r2, {0, 1, 0});
}

TEST(SceneFrame, ComposeAppliesTheOtherFrameFirst) {
  const Frame a(Quat::FromAxisAngle({0, 0, 1}, kPi / 2), {1, 0, 0}, 2.0);
  const Frame b(Quat::FromAxisAngle({1, 0, 0}, 0.3), {0, 5, -1}, 0.5);
  const Vec3 p{0.3, -0.7, 1.1};
  ExpectNear(ComposeFrames(a, b).Apply(p), a.Apply(b.Apply(p)));
  ExpectNear(a.Apply({1, 0, 0}), {1, 2, 0});
  EXPECT_EQ(ComposeFrames(a, b).scale, 1.0);
}

TEST(SceneFrame, AFrameComposedWithItsInverseIsTheIdentity) {
  const Frame f(Quat::FromAxisAngle({1, -2, 0.5}, 1.1), {3, -4, 5}, 2.5);
  const Frame identity = ComposeFrames(f, f.Inverse());
  ExpectNear(identity.translation, {0, 0, 0});
  EXPECT_NEAR(identity.scale, 1.0, 1e-15);
  const Vec3 p{1, 2, 3};
  ExpectNear(identity.Apply(p), p);
  ExpectNear(f.Inverse().Apply(f.Apply(p)), p);
  const Frame rotationOnly(Quat::FromAxisAngle({0, 1, 0}, 0.4));
  EXPECT_TRUE(rotationOnly.translation.IsZero());
  EXPECT_EQ(rotationOnly.scale, 1.0);
}

TEST(SceneFrame, FrameMatrixMapsLikeTheFrame) {
  const Frame f(Quat::FromAxisAngle({2, 1, -1}, 2.0), {0.5, 0.25, -3}, 1.5);
  const FrameMatrix m(f);
  for (const Vec3& p : {Vec3{1, 0, 0}, Vec3{0, -2, 7}, Vec3{0.1, 0.2, 0.3}}) ExpectNear(m.Apply(p), f.Apply(p));
}

TEST(ScenePlane3, ThroughACounterClockwiseTriangleFacesTheViewer) {
  Plane3 plane;
  plane.SetThroughPoints({0, 0, 2}, {1, 0, 2}, {0, 1, 2});
  ExpectNear(plane.normal, {0, 0, 1});
  EXPECT_NEAR(plane.offset, -2.0, 1e-15);
}

TEST(ScenePlane3, DegenerateTriangles) {
  Plane3 plane;
  // Collinear along x: the normal is perpendicular to the line, unit length.
  plane.SetThroughPoints({0, 0, 0}, {1, 0, 0}, {3, 0, 0});
  EXPECT_NEAR(Length(plane.normal), 1.0, 1e-15);
  EXPECT_EQ(plane.normal.x, 0.0);
  // Three equal points: the zero normal and offset 0.
  plane.SetThroughPoints({1, 2, 3}, {1, 2, 3}, {1, 2, 3});
  EXPECT_TRUE(plane.normal.IsZero());
  EXPECT_EQ(plane.offset, 0.0);
}

TEST(SceneProjection, KeepsCounterClockwiseSense) {
  // A triangle running counter-clockwise about each normal must keep a
  // positive signed area in 2-D.
  const Vec3 normals[] = {{1, 0.2, 0.1},  {-1, 0.2, 0.1}, {0.1, 1, 0.2},
                          {0.1, -1, 0.2}, {0.1, 0.2, 1},  {0.1, 0.2, -1}};
  for (const Vec3& n : normals) {
    Vec3 u, w;
    CompleteBasis(n / Length(n), &u, &w);
    const Vec3 p0 = u, p1 = w, p2 = -u - w;  // counter-clockwise about n
    const Projection project = SelectProjection(n);
    const Vector2d a = project(p0), b = project(p1), c = project(p2);
    EXPECT_GT(Cross(b - a, c - a), 0.0) << n.x << " " << n.y << " " << n.z;
  }
  EXPECT_EQ(SelectProjection({1, 1, 1}), ProjectToYZ);
  EXPECT_EQ(SelectProjection({0, -1, 1}), ProjectToXZ);
  const Vector2d zx = ProjectToZX({1, 2, 3});
  EXPECT_EQ(zx.x, 3.0);
  EXPECT_EQ(zx.y, 1.0);
}

TEST(SceneMatrix3d, ProductAndVector) {
  const Matrix3d a({1, 2, 3}, {4, 5, 6}, {7, 8, 10});
  const Matrix3d b({0, 1, 0}, {1, 0, 0}, {0, 0, 2});
  // Right-multiplying by b swaps the first two columns and doubles the third.
  ExpectNear(a * b, Matrix3d({2, 1, 6}, {5, 4, 12}, {8, 7, 20}), 0);
  ExpectNear(a * Vec3{1, 0, -1}, {-2, -2, -3}, 0);
}

TEST(SceneMatrix3d, InverseOfTheCieRgbMatrix) {
  // The CIE 1931 RGB-to-XYZ matrix without its 1/0.17697 factor, and the
  // published XYZ-to-RGB matrix (which carries 0.17697) rescaled to match.
  const Matrix3d m({0.49, 0.31, 0.20}, {0.17697, 0.81240, 0.01063}, {0.00, 0.01, 0.99});
  const double s = 1.0 / 0.17697;
  const Matrix3d published(s * Vec3{0.41847, -0.15866, -0.082835}, s * Vec3{-0.091169, 0.25243, 0.015708},
                           s * Vec3{0.00092090, -0.0025498, 0.17860});
  ExpectNear(m.Inverse(), published, 1e-4);
  ExpectNear(m * m.Inverse(), Matrix3d::Identity(), 1e-14);
  ExpectNear(Matrix3d({2, 0, 0}, {0, 4, 0}, {0, 0, 0.5}).Inverse(), Matrix3d::Diagonal(0.5, 0.25, 2), 0);
}

TEST(SceneMatrix3d, SingularInverseIsTheZeroMatrix) {
  const Matrix3d singular({1, 2, 3}, {2, 4, 6}, {0, 0, 1});
  ExpectNear(singular.Inverse(), Matrix3d(), 0);
}

}  // namespace

}  // namespace gem
