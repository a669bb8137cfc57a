/*
 * Checks the double-precision rotation types against hand-built results and against one another:
 * quaternions against textbook matrices, then similarities, placements and an affine map against
 * the points and planes they move. Expected matrices come from RotX, RotZ and Product, which use
 * no quaternion, so an error in the quaternion code cannot cancel itself out. The ExpectNear
 * overloads carry the approximate comparisons, the matrix one going row by row through the vector
 * one, while EXPECT_EQ is kept for results that must come out exactly. The tests share only
 * constants and helpers, so their order does not matter.
 */
#include "geometry/AffineMap.h"
#include "geometry/Matrix3x3.h"
#include "geometry/Placement.h"
#include "geometry/Quaternion.h"
#include "geometry/Similarity.h"

#include <gtest/gtest.h>

#include <cmath>

namespace gem {

namespace {

constexpr double kPi = 3.141592653589793;

// The tolerance is absolute, per component. With 0 the values must be equal, though 0.0 still
// matches -0.0, and a NaN on either side fails at any tolerance.
void ExpectNear(const Vector3d& a, const Vector3d& b, double tol = 1e-14) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

void ExpectNear(const Matrix3x3& a, const Matrix3x3& b, double tol = 1e-14) {
  for (int i = 0; i < 3; ++i) ExpectNear(a.row[i], b.row[i], tol);
}

// The textbook rotation matrices about the coordinate axes.
Matrix3x3 RotX(double a) { return {{1, 0, 0}, {0, std::cos(a), -std::sin(a)}, {0, std::sin(a), std::cos(a)}}; }
Matrix3x3 RotZ(double a) { return {{std::cos(a), -std::sin(a), 0}, {std::sin(a), std::cos(a), 0}, {0, 0, 1}}; }
Matrix3x3 Product(const Matrix3x3& a, const Matrix3x3& b) {
  Matrix3x3 r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      // The inner loop accumulates into the entry, so it has to start from 0 whatever a default
      // Matrix3x3 holds.
      r.row[i][j] = 0;
      for (int k = 0; k < 3; ++k) r.row[i][j] += a.row[i][k] * b.row[k][j];
    }
  return r;
}

TEST(Rotation, AxisAngleMatchesTheTextbookMatrices) {
  for (double a : {0.3, kPi / 2, 2.0, -1.1}) {
    ExpectNear(Matrix3x3(Quaternion(Vector3d(1, 0, 0), a)), RotX(a));
    // The axis has length 5 on purpose: only its direction may count, so the result must equal the
    // turn about the unit z axis.
    ExpectNear(Matrix3x3(Quaternion(Vector3d(0, 0, 5), a)), RotZ(a));
  }
  const Vector3d turned = Quaternion(Vector3d(0, 0, 1), kPi / 2).Rotate(Vector3d(1, 0, 0));
  ExpectNear(turned, Vector3d(0, 1, 0));
}

TEST(Rotation, FourSquareFormScalesWithTheSquareOfTheQuaternion) {
  // Every entry of the four-square R(q) is quadratic in q, so R(s q) is
  // s^2 R(q) also off the unit sphere; the 1 - 2 (...) diagonal is not
  // (for (2, 0, 0, 0) it would give the identity instead of 4 I).
  const Quaternion q(Vector3d(1, -2, 0.5), 1.1);
  const Quaternion doubled(2 * q.w, 2 * q.x, 2 * q.y, 2 * q.z);
  ExpectNear(Matrix3x3(doubled), 4.0 * Matrix3x3(q));
  ExpectNear(Matrix3x3(Quaternion(2, 0, 0, 0)), 4.0 * Matrix3x3(IdentityQuaternion), 0);
  // This is 3 times (0, 0, 0, 1), the half turn about z. That turn takes x to -x, and the factor 3
  // enters squared, hence -9.
  ExpectNear(Quaternion(0, 0, 0, 3).Rotate(Vector3d(1, 0, 0)), Vector3d(-9, 0, 0), 0);
}

TEST(Rotation, ProductRotatesByTheRightFactorFirst) {
  const Quaternion qx(Vector3d(1, 0, 0), 0.7), qz(Vector3d(0, 0, 1), 1.3);
  ExpectNear(Matrix3x3(qz * qx), Product(RotZ(1.3), RotX(0.7)));
  const Vector3d v(0.2, -0.5, 0.9);
  ExpectNear((qz * qx).Rotate(v), qz.Rotate(qx.Rotate(v)));
  // A hand-computed Hamilton product: i j = k.
  EXPECT_EQ(Quaternion(0, 1, 0, 0) * Quaternion(0, 0, 1, 0), Quaternion(0, 0, 0, 1));
}

TEST(Rotation, IdentityConstantIsWhatAxisAngleGivesForAngleZero) {
  EXPECT_EQ(Quaternion(Vector3d(1, 0, 0), 0.0), IdentityQuaternion);
  EXPECT_EQ(IdentitySimilarity.rotation, IdentityQuaternion);
  EXPECT_EQ(IdentitySimilarity.translation, ZeroVector3d);
  EXPECT_EQ(IdentitySimilarity.scale, 1.0);
  // A zero axis has no direction to normalise, and the result is non-finite rather than a silent
  // identity.
  EXPECT_FALSE(std::isfinite(Quaternion(ZeroVector3d, 1.0).x));
}

TEST(Rotation, NormalizeFlushesTinyComponents) {
  // The length rounds to exactly 1, so division alone would leave 1e-70 in x. Only an explicit
  // flush to zero makes the exact comparison hold.
  Quaternion q(1, 1e-70, 0, 0);
  q.Normalize();
  EXPECT_EQ(q, Quaternion(1, 0, 0, 0));
  Quaternion r(2, 0, 0, 2);
  r.Normalize();
  EXPECT_DOUBLE_EQ(r.w, std::sqrt(0.5));
  EXPECT_DOUBLE_EQ(r.z, std::sqrt(0.5));
}

TEST(Rotation, RotationBetweenTurnsUOntoV) {
  const Vector3d u(1, 0, 0);
  EXPECT_EQ(RotationBetween(u, u), IdentityQuaternion);
  const Vector3d axis(0, 1, 0);
  // For parallel vectors the supplied axis has no effect, because there is no turn to make.
  EXPECT_EQ(RotationBetween(u, u, &axis), IdentityQuaternion);

  // Opposite vectors leave the axis open. With none given, u = x must turn about z, which is also
  // the first vector PerpendicularPair returns for x. Only w gets a tolerance, since the cosine of
  // a rounded pi/2 is not exactly 0.
  const Quaternion flip = RotationBetween(u, Vector3d(-1, 0, 0));
  EXPECT_NEAR(flip.w, 0.0, 1e-16);
  EXPECT_EQ(flip.x, 0.0);
  EXPECT_EQ(flip.y, 0.0);
  EXPECT_EQ(flip.z, 1.0);

  const Vector3d v = Vector3d(1, 2, 2) / 3.0;
  ExpectNear(RotationBetween(Vector3d(0, 0, 1), v).Rotate(Vector3d(0, 0, 1)), v);

  // Opposite vectors with a given axis: the half turn about that axis.
  const Vector3d up(0, 0, 1), xAxis(1, 0, 0);
  const Quaternion half = RotationBetween(up, Vector3d(0, 0, -1), &xAxis);
  EXPECT_NEAR(half.w, 0.0, 1e-16);
  EXPECT_EQ(half.x, 1.0);
  ExpectNear(half.Rotate(up), Vector3d(0, 0, -1));
}

TEST(Rotation, RotationBetweenCountsTwelveNinesAsParallel) {
  // cos(1e-6) = 1 - 5e-13 lies above 0.999999999999: no turn at all;
  // cos(2e-6) = 1 - 2e-12 lies below it: the turn by that angle.
  const Vector3d u(1, 0, 0);
  EXPECT_EQ(RotationBetween(u, Vector3d(std::cos(1e-6), std::sin(1e-6), 0)), IdentityQuaternion);
  const Quaternion q = RotationBetween(u, Vector3d(std::cos(2e-6), std::sin(2e-6), 0));
  // A quaternion holds half the angle, so the turn by 2e-6 shows up as z = sin(1e-6).
  EXPECT_NEAR(q.z, std::sin(1e-6), 1e-10);  // acos this close to 1 is coarse
  EXPECT_GT(q.z, 0);
}

TEST(Rotation, PerpendicularPairOfTheXAxis) {
  Vector3d first, second;
  PerpendicularPair(Vector3d(1, 0, 0), &first, &second);
  EXPECT_EQ(first, Vector3d(0, 0, 1));
  EXPECT_EQ(second, Vector3d(0, -1, 0));
  // Ties go to the lower index; the result is perpendicular in any case.
  PerpendicularPair(Vector3d(-1, 1, 1) / std::sqrt(3.0), &first, &second);
  EXPECT_NEAR(Dot(first, Vector3d(-1, 1, 1)), 0.0, 1e-15);
  EXPECT_NEAR(Dot(second, Vector3d(-1, 1, 1)), 0.0, 1e-15);
  EXPECT_NEAR(first.Length(), 1.0, 1e-15);
  // EXPECT_EQ does not tell 0.0 from -0.0, so this pins the value and not the sign bit. NaN counts
  // as neither positive nor negative.
  EXPECT_EQ(Sign(-0.0), 0.0);
  EXPECT_EQ(Sign(std::nan("")), 0.0);
}

TEST(Similarity, ComposedWithItsInverseIsTheIdentity) {
  const Similarity s(Quaternion(Vector3d(1, 2, 3), 0.8), Vector3d(4, -5, 6), 2.0);
  const Similarity inv = s.Inverse();
  EXPECT_EQ(inv.scale, 0.5);
  const Similarity id = s * inv;
  // Near 1, w changes only with the square of the vector part, so 1e-15 here still admits a vector
  // part of about 4e-8. The point round trip below is the finer check of the inverse rotation.
  EXPECT_NEAR(id.rotation.w, 1.0, 1e-15);
  ExpectNear(id.translation, ZeroVector3d, 1e-14);
  EXPECT_EQ(id.scale, 1.0);
  const Vector3d p(0.3, 0.1, -2);
  ExpectNear(inv.Apply(s.Apply(p)), p, 1e-14);
}

TEST(Similarity, CompositionAppliesTheRightOperandFirst) {
  const Similarity a(Quaternion(Vector3d(0, 0, 1), kPi / 2), Vector3d(1, 0, 0), 3.0);
  const Similarity b(IdentityQuaternion, Vector3d(0, 0, 2), 0.5);
  const Vector3d p(1, 1, 1);
  // Here b takes (1, 1, 1) to (0.5, 0.5, 2.5) and a takes that to (-0.5, 1.5, 7.5). The opposite
  // order would end at (-1, 1.5, 3.5), so a swapped product cannot pass.
  ExpectNear((a * b).Apply(p), a.Apply(b.Apply(p)));
  EXPECT_EQ((a * b).scale, 1.5);
}

TEST(Similarity, PlaneImage) {
  const Similarity up(IdentityQuaternion, Vector3d(0, 0, 5), 1.0);
  const Plane image = up.Apply(Plane(Vector3d(0, 0, 1), 0));
  EXPECT_EQ(image.normal, Vector3d(0, 0, 1));
  // A plane holds the points with normal . p + offset = 0, so z = 5 has offset -5.
  EXPECT_EQ(image.offset, -5.0);

  // Any point of the plane maps onto the image plane.
  const Similarity s(Quaternion(Vector3d(1, 1, 0), 0.6), Vector3d(1, 2, 3), 2.5);
  const Plane plane(Vector3d(0, 0.6, 0.8), -1.0);
  const Plane moved = s.Apply(plane);
  // Each point satisfies 0.6 y + 0.8 z = 1, for example 0.6 + 0.4 for (3, 1, 0.5). The assertion
  // confirms this before the image is tested.
  for (const Vector3d& p : {Vector3d(0, 0, 1.25), Vector3d(3, 1, 0.5), Vector3d(-2, -1, 2)}) {
    ASSERT_NEAR(plane.Value(p), 0.0, 1e-15);
    EXPECT_NEAR(moved.Value(s.Apply(p)), 0.0, 1e-13);
  }
}

TEST(Placement, CompositionMarksBitZero) {
  const Placement id = Placement() * Placement();
  EXPECT_EQ(id.flags, 1);
  EXPECT_EQ(id.rotation, IdentityQuaternion);
  EXPECT_EQ(id.translation, ZeroVector3d);
  EXPECT_EQ(id.scale, 1.0);
  const Placement a(IdentityQuaternion, Vector3d(1, 0, 0), 1.0, 4), b(IdentitySimilarity, 8);
  // 13 = 4 + 8 + 1: the bits of both operands survive and the product adds bit 0. Construction
  // alone does not add it, as the 6 below shows.
  EXPECT_EQ((a * b).flags, 13);
  EXPECT_EQ(Placement(IdentitySimilarity, 6).flags, 6);
}

TEST(AffineMap, MatchesTheSimilarity) {
  const Similarity s(Quaternion(Vector3d(-1, 2, 0.5), 2.2), Vector3d(0.5, 0, -1), 1.7);
  const AffineMap m(s);
  // At the zero vector only the translation contributes, so that point tests it apart from
  // rotation and scale.
  for (const Vector3d& p : {Vector3d(1, 0, 0), Vector3d(-3, 2, 7), ZeroVector3d})
    ExpectNear(m.Apply(p), s.Apply(p), 1e-14);
  ExpectNear(2.0 * Matrix3x3(IdentityQuaternion) * Vector3d(1, 2, 3), Vector3d(2, 4, 6));
}

}  // namespace

}  // namespace gem
