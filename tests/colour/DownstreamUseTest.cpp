// The colour constants and transforms as the scene, the estimator and the
// document set them up: the estimator's display matrix, the scene's von
// Kries adaptation to the equal-energy white, its choice of display
// transform by kind, and the adapting transform whose matrix the scene
// replaces only when its own has changed.

#include "colour/ColourConstants.h"
#include "colour/NonLinTrans3d.h"

#include <gtest/gtest.h>

#include <memory>

namespace gem {

namespace {

void ExpectNear(const Vec3& a, const Vec3& b, double tol) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

Vec3 Transformed(const NonLinTrans3d& t, const Vec3& xyz) {
  const double in[3] = {xyz.x, xyz.y, xyz.z};
  double out[3];
  t.Transform(out, in);
  return {out[0], out[1], out[2]};
}

// The scene's transform for its kind: 0 the grey pull, 1 the UVW face
// projection, any other the luminance-keeping edge mapping.
std::unique_ptr<NonLinTrans3d> TransformOfKind(int kind, const Matrix3d& m) {
  if (kind == 0) return std::make_unique<NLT_xx_xx_xx>(m);
  if (kind == 1) return std::make_unique<NLT_14_02_02>(m);
  return std::make_unique<NLT_15_02_02>(m);
}

}  // namespace

TEST(DownstreamUse, EstimatorDisplayMatrixIsTheFirstTimesTheSecond) {
  const ColourConstants& k = Colours();
  const Matrix3d m = k.DisplayRgbMatrix[0] * k.DisplayRgbMatrix[1];
  ExpectNear(m.rows[0], {1.375094, -0.091260, -0.283857}, 5e-6);
  ExpectNear(m.rows[1], {-0.692876, 1.679766, 0.013122}, 5e-6);
  ExpectNear(m.rows[2], {0.050444, -0.122677, 1.072232}, 5e-6);
  // Both factors keep the white (to the five decimals of their rows), so
  // the product does too.
  ExpectNear(m * Vec3{1, 1, 1}, {1, 1, 1}, 5e-5);
}

// The scene adapts to an illuminant with white (Xs, Ys, Zs), Ys = 100, by
// A = KriesToXyz x diag(1, 100 / (-0.46 Xs + 1.36 Ys + 0.1 Zs), 100 / Zs) x
// XyzToKries, which must take that white to the equal-energy white.
TEST(DownstreamUse, KriesAdaptationTakesTheIlluminantWhiteToEqualEnergy) {
  const ColourConstants& k = Colours();
  const Vec3 whites[] = {{95.047, 100.0, 108.883},   // D65
                         {109.850, 100.0, 35.585},   // A
                         {98.074, 100.0, 118.232}};  // C
  for (const Vec3& w : whites) {
    const Matrix3d gain = Matrix3d::Diagonal(1.0, 100.0 / (-0.46 * w.x + 1.36 * w.y + 0.1 * w.z), 100.0 / w.z);
    const Matrix3d a = k.KriesToXyz * gain * k.XyzToKries;
    ExpectNear(a * w, {100, 100, 100}, 1e-11);
    // Luminance of an achromatic sample under the same light is kept.
    EXPECT_NEAR((a * (0.2 * w)).y, 20.0, 1e-12);
  }
}

TEST(DownstreamUse, EveryTransformKindShowsGreyAsGrey) {
  const Matrix3d& m = Colours().PrimarySetXyzToRgb[1];
  for (int kind : {0, 1, 2, 7}) {
    const std::unique_ptr<NonLinTrans3d> t = TransformOfKind(kind, m);
    ExpectNear(Transformed(*t, {0.3, 0.3, 0.3}), {0.3, 0.3, 0.3}, 1e-12);
  }
  // The adapting transform between equal whites does the same.
  const NLT_CAT97 cat(m, 100, 100, 100, 100, 100, 100, 1.0);
  ExpectNear(Transformed(cat, {0.3, 0.3, 0.3}), {0.3, 0.3, 0.3}, 1e-12);
}

TEST(DownstreamUse, AdaptingTransformHoldsTheMatrixLastGiven) {
  const ColourConstants& k = Colours();
  const Matrix3d& first = k.DisplayRgbMatrix[7];
  const Matrix3d& second = k.PrimarySetXyzToRgb[1];
  NLT_CAT97 cat(first, 95.047, 100.0, 108.883, 100, 100, 100, 0.8);
  EXPECT_TRUE(cat.DisplayMatrix() == first);
  cat.SetMatrix(second);
  EXPECT_TRUE(cat.DisplayMatrix() == second);
  EXPECT_FALSE(cat.DisplayMatrix() == first);

  // Replacing the matrix gives the transform that the new matrix would
  // have given from the start, also for colours outside the gamut.
  const NLT_CAT97 fresh(second, 95.047, 100.0, 108.883, 100, 100, 100, 0.8);
  for (const Vec3& xyz : {Vec3{0.3, 0.35, 0.2}, Vec3{0.6, 0.2, 0.05}, Vec3{0.1, 0.4, 0.9}}) {
    ExpectNear(Transformed(cat, xyz), Transformed(fresh, xyz), 1e-12);
  }
}

}  // namespace gem
