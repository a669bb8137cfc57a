// The display transforms: in-gamut colours untouched, white to display
// white, the three gamut mappings, the chromatic adaptation against the
// published CMCCAT97 data, and defined results for degenerate colours.

#include "colour/CieTables.h"
#include "colour/ColourConstants.h"
#include "colour/NonLinTrans3d.h"
#include "tests/colour/Cmccat97Data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace gem {

namespace {

struct Triple {
  double v[3];
};

Triple Apply(void (NonLinTrans3d::*op)(double*, const double*) const, const NonLinTrans3d& t, Triple in) {
  Triple out;
  (t.*op)(out.v, in.v);
  return out;
}

void ExpectNear(const Triple& a, const Triple& b, double tol) {
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(a.v[i], b.v[i], tol) << "component " << i;
}

const Matrix3d& DocumentMatrix() { return Colours().PrimarySetXyzToRgb[1]; }

// One of each kind over the document's display matrix, each with the white
// it shows as display white: the CAT97 one with equal whites (no
// adaptation) and with an A -> E adaptation.
struct Case {
  std::unique_ptr<NonLinTrans3d> transform;
  Triple white;
};

std::vector<Case> AllTransforms() {
  std::vector<Case> all;
  const Matrix3d& m = DocumentMatrix();
  all.push_back({std::make_unique<NLT_xx_xx_xx>(m), {{1, 1, 1}}});
  all.push_back({std::make_unique<NLT_14_02_02>(m), {{1, 1, 1}}});
  all.push_back({std::make_unique<NLT_15_02_02>(m), {{1, 1, 1}}});
  all.push_back({std::make_unique<NLT_CAT97>(m, 1, 1, 1, 1, 1, 1, 1.0), {{1, 1, 1}}});
  all.push_back({std::make_unique<NLT_CAT97>(m, 1.0985, 1, 0.35585, 1, 1, 1, 1.0), {{1.0985, 1, 0.35585}}});
  return all;
}

Vec3 ToXyz(const Matrix3d& rgbToXyz, const Triple& rgb) { return rgbToXyz * Vec3{rgb.v[0], rgb.v[1], rgb.v[2]}; }

TEST(NonLinTrans3d, InGamutColoursPassUnchanged) {
  const Triple colours[] = {{{0.2, 0.5, 0.9}}, {{0, 0, 0}}, {{0, 0.3, 0}}, {{1, 1, 0}}};
  for (const Case& t : AllTransforms())
    for (const Triple& c : colours) ExpectNear(Apply(&NonLinTrans3d::ApplyNonLinear, *t.transform, c), c, 0);
}

TEST(NonLinTrans3d, WhiteBecomesDisplayWhite) {
  for (const Case& c : AllTransforms())
    ExpectNear(Apply(&NonLinTrans3d::Transform, *c.transform, c.white), {{1, 1, 1}}, 1e-12);
}

TEST(NonLinTrans3d, EveryPrimarySetShowsItsWhiteAsDisplayWhite) {
  for (const Matrix3d& m : Colours().PrimarySetXyzToRgb) {
    ExpectNear(Apply(&NonLinTrans3d::Transform, NLT_xx_xx_xx(m), {{1, 1, 1}}), {{1, 1, 1}}, 1e-12);
    ExpectNear(Apply(&NonLinTrans3d::Transform, NLT_14_02_02(m), {{1, 1, 1}}), {{1, 1, 1}}, 1e-12);
    ExpectNear(Apply(&NonLinTrans3d::Transform, NLT_15_02_02(m), {{1, 1, 1}}), {{1, 1, 1}}, 1e-12);
  }
}

TEST(NonLinTrans3d, GamutMappingsOfSpectralColours) {
  // Display RGB of the document's matrix for colours at 380 nm, 520 nm and
  // 700 nm, an in-gamut colour and a green outside, computed separately.
  struct ColourCase {
    Triple xyz, faceProjected, edgeMapped;
  };
  const ColourCase cases[] = {
      {{{0.3482, 0.01, 1.6418}}, {{0, 0, 1.4638435183533511}}, {{0, 0, 0.14602629549012472}}},
      {{{0.0743, 0.8338, 0.0919}},
       {{0, 1.1202745114304486, 0.34903683309767475}},
       {{0, 1.1483629189230409, 0.2915518279597591}}},
      {{{0.7347, 0.2653, 0}}, {{1.3702597100643483, 0, 0}}, {{1.1906026302845345, 0, 0}}},
      {{{0.3, 0.4, 0.5}},
       {{0.03731520826610196, 0.5035289698435534, 0.5087372271734258}},
       {{0.03731520826610196, 0.5035289698435534, 0.5087372271734258}}},
      {{{0.2, 0.6, 0.1}},
       {{0, 0.824787842105074, 0.14470365029463905}},
       {{0, 0.8345865921190342, 0.12464978305256857}}},
  };
  const NLT_14_02_02 face(DocumentMatrix());
  const NLT_15_02_02 edge(DocumentMatrix());
  for (const ColourCase& c : cases) {
    ExpectNear(Apply(&NonLinTrans3d::Transform, face, c.xyz), c.faceProjected, 1e-9);
    ExpectNear(Apply(&NonLinTrans3d::Transform, edge, c.xyz), c.edgeMapped, 1e-9);
  }
}

TEST(NonLinTrans3d, GreyPull) {
  const NLT_xx_xx_xx t(DocumentMatrix());
  ExpectNear(Apply(&NonLinTrans3d::ApplyNonLinear, t, {{0.5, 0.2, -0.1}}), {{0.4, 0.2, 0}}, 1e-15);
  // Green itself the negative minimum: nothing to keep, black instead of a
  // division by zero.
  ExpectNear(Apply(&NonLinTrans3d::ApplyNonLinear, t, {{0.5, -0.2, 0.1}}), {{0, 0, 0}}, 0);
  ExpectNear(Apply(&NonLinTrans3d::ApplyNonLinear, t, {{-0.2, -0.2, 0.1}}), {{0, 0, 0}}, 0);
}

// Every spectral colour from 380 to 780 nm, at the luminance of the
// colour-matching functions, through the document's and the scene's
// default display matrices: none of the gamut-promising transforms may show
// a negative component. Light of 610 nm under the document's matrix is
// rgb (1.23, -0.014, -0.023), a negative green that is not the minimum,
// which the grey pull once turned into (-1.93, -0.014, 0).
TEST(NonLinTrans3d, SpectralColoursAcrossTheLocusStayNonNegative) {
  const Matrix3d matrices[] = {DocumentMatrix(), Colours().DisplayRgbMatrix[7]};
  for (const Matrix3d& m : matrices) {
    const NLT_xx_xx_xx pull(m);
    const NLT_14_02_02 face(m);
    const NLT_15_02_02 edge(m);
    for (int i = (380 - kCieCmfFirstNm) / 5; i <= (780 - kCieCmfFirstNm) / 5; ++i) {
      const Triple xyz{{CieCmfX[i], CieCmfY[i], CieCmfZ[i]}};
      const Triple rgb = Apply(&NonLinTrans3d::ApplyMatrix, pull, xyz);
      for (const NonLinTrans3d* t :
           {static_cast<const NonLinTrans3d*>(&pull), static_cast<const NonLinTrans3d*>(&face),
            static_cast<const NonLinTrans3d*>(&edge)}) {
        const Triple out = Apply(&NonLinTrans3d::Transform, *t, xyz);
        for (double c : out.v) EXPECT_GE(c, -1e-12) << kCieCmfFirstNm + 5 * i << " nm";
      }
      // Where green is positive the pull keeps it; otherwise black.
      const Triple pulled = Apply(&NonLinTrans3d::Transform, pull, xyz);
      if (rgb.v[1] > 0.0) EXPECT_NEAR(pulled.v[1], rgb.v[1], 1e-15) << kCieCmfFirstNm + 5 * i << " nm";
      else if (std::fmin(rgb.v[0], rgb.v[2]) < 0.0) ExpectNear(pulled, {{0, 0, 0}}, 0);
    }
  }
  const NLT_xx_xx_xx pull(DocumentMatrix());
  const int at610 = (610 - kCieCmfFirstNm) / 5;
  const Triple rgb610 =
      Apply(&NonLinTrans3d::ApplyMatrix, pull, {{CieCmfX[at610], CieCmfY[at610], CieCmfZ[at610]}});
  EXPECT_GT(rgb610.v[0], 1.0);
  EXPECT_LT(rgb610.v[1], 0.0);
  EXPECT_LT(rgb610.v[2], rgb610.v[1]);
  ExpectNear(Apply(&NonLinTrans3d::ApplyNonLinear, pull, {{1.23, -0.014, -0.023}}), {{0, 0, 0}}, 0);
}

TEST(NonLinTrans3d, LuminanceKeepingMappingsLandOnAnEdge) {
  const Matrix3d rgbToXyz = DocumentMatrix().Inverse();
  const NLT_15_02_02 keepY(DocumentMatrix());
  const NLT_CAT97 cat(DocumentMatrix(), 1, 1, 1, 1, 1, 1, 0.8);
  const Triple outside[] = {{{-0.2, 0.5, 0.9}}, {{0.9, -0.1, 0.4}}, {{0.7, 0.6, -0.3}}, {{1.2, -0.3, -0.05}}};
  for (const NonLinTrans3d* t :
       {static_cast<const NonLinTrans3d*>(&keepY), static_cast<const NonLinTrans3d*>(&cat)}) {
    for (const Triple& in : outside) {
      const Triple out = Apply(&NonLinTrans3d::ApplyNonLinear, *t, in);
      EXPECT_NEAR(ToXyz(rgbToXyz, out).y, ToXyz(rgbToXyz, in).y, 1e-12);
      const double lowest = std::fmin(out.v[0], std::fmin(out.v[1], out.v[2]));
      EXPECT_NEAR(lowest, 0.0, 1e-12);
    }
  }
  // R and G tie at the minimum: red is dropped, so red comes out 0.
  EXPECT_NEAR(Apply(&NonLinTrans3d::ApplyNonLinear, keepY, {{-0.1, -0.1, 0.8}}).v[0], 0.0, 1e-12);
}

TEST(NonLinTrans3d, FaceProjectionRemovesTheDroppedPrimary) {
  const NLT_14_02_02 t(DocumentMatrix());
  // A little outside the red-green face: projected onto it.
  const Triple out = Apply(&NonLinTrans3d::ApplyNonLinear, t, {{0.6, 0.5, -0.02}});
  EXPECT_NEAR(out.v[2], 0.0, 1e-12);
  EXPECT_GT(out.v[0], 0.5);
  EXPECT_GT(out.v[1], 0.4);
  // Far outside on the negative side of everything: black.
  ExpectNear(Apply(&NonLinTrans3d::ApplyNonLinear, t, {{-1, -1, -1}}), {{0, 0, 0}}, 1e-12);
}

TEST(NonLinTrans3d, AdaptationReproducesCmccat97) {
  const NLT_CAT97 t(Matrix3d::Identity(), kCmccat97TestWhite[0], kCmccat97TestWhite[1], kCmccat97TestWhite[2],
                    kCmccat97ReferenceWhite[0], kCmccat97ReferenceWhite[1], kCmccat97ReferenceWhite[2],
                    kCmccat97D);
  for (const Cmccat97Sample& s : kCmccat97Samples) {
    double adapted[3], back[3];
    t.Adapt(adapted, s.sample);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(adapted[i], s.corresponding[i], 1e-4);
    // The inverse uses a rounded luminance row: close, not exact.
    t.InverseAdapt(back, adapted);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(back[i], s.sample[i], 1e-3 * s.sample[i] + 1e-4);
  }
}

TEST(NonLinTrans3d, EqualWhitesMakeTheAdaptationAnIdentity) {
  const NLT_CAT97 t(DocumentMatrix(), 0.9, 1, 1.1, 0.9, 1, 1.1, 1.0);
  const double colour[3] = {0.3, 0.4, 0.2};
  double adapted[3], restored[3];
  t.Adapt(adapted, colour);
  t.InverseAdapt(restored, colour);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(adapted[i], colour[i]);
    EXPECT_EQ(restored[i], colour[i]);
  }
}

TEST(NonLinTrans3d, UnadaptedCat97MapsLikeTheLuminanceKeepingTransform) {
  // With equal whites the adapting transform is the plain matrix with the
  // edge mapping of NLT_15_02_02, in both entry points.
  const NLT_CAT97 cat(DocumentMatrix(), 0.9, 1, 1.1, 0.9, 1, 1.1, 1.0);
  const NLT_15_02_02 keepY(DocumentMatrix());
  const Triple displayColours[] = {{{-0.2, 0.5, 0.9}}, {{0.9, -0.1, 0.4}}, {{0.7, 0.6, -0.3}}, {{0.3, 0.3, 0.3}}};
  for (const Triple& rgb : displayColours)
    ExpectNear(Apply(&NonLinTrans3d::ApplyNonLinear, cat, rgb), Apply(&NonLinTrans3d::ApplyNonLinear, keepY, rgb),
               1e-12);
  const Triple xyzColours[] = {
      {{0.3482, 0.01, 1.6418}}, {{0.0743, 0.8338, 0.0919}}, {{0.7347, 0.2653, 0}}, {{0.2, 0.6, 0.1}}};
  for (const Triple& xyz : xyzColours)
    ExpectNear(Apply(&NonLinTrans3d::Transform, cat, xyz), Apply(&NonLinTrans3d::Transform, keepY, xyz), 1e-12);
  // A mapped colour without luminance is black.
  ExpectNear(Apply(&NonLinTrans3d::ApplyNonLinear, cat, {{0.3, -0.2, 0.1}}), {{0, 0, 0}}, 0);
}

TEST(NonLinTrans3d, DegenerateColoursComeOutDefined) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const Case& c : AllTransforms()) {
    const NonLinTrans3d& t = *c.transform;
    ExpectNear(Apply(&NonLinTrans3d::Transform, t, {{nan, 1, 1}}), {{0, 0, 0}}, 0);
    ExpectNear(Apply(&NonLinTrans3d::ApplyNonLinear, t, {{0.5, nan, 0}}), {{0, 0, 0}}, 0);
    // A colour without luminance stays finite.
    const Triple dark = Apply(&NonLinTrans3d::Transform, t, {{0.2, 0, 0.4}});
    for (double v : dark.v) EXPECT_TRUE(std::isfinite(v));
  }
  const NLT_15_02_02 keepY(DocumentMatrix());
  ExpectNear(Apply(&NonLinTrans3d::Transform, keepY, {{0.3, -0.2, 0.1}}), {{0, 0, 0}}, 0);
  // The linear part of the adapting transform is read on the unit colours,
  // two of which have Y = 0: it must stay finite.
  const NLT_CAT97 cat(DocumentMatrix(), 1.0985, 1, 0.35585, 0.95047, 1, 1.08883, 1.0);
  for (const Triple& unit : {Triple{{1, 0, 0}}, Triple{{0, 1, 0}}, Triple{{0, 0, 1}}}) {
    const Triple column = Apply(&NonLinTrans3d::ApplyMatrix, cat, unit);
    for (double c : column.v) EXPECT_TRUE(std::isfinite(c));
  }
  // Colours far outside the spectrum locus drive the inverse's luminance
  // term to zero or below; the inverse must still give numbers.
  for (const Triple& odd : {Triple{{-1, 0.01, 0.5}}, Triple{{3, 0.02, -2}}, Triple{{0.1, -0.5, 0.1}}}) {
    double back[3];
    cat.InverseAdapt(back, odd.v);
    for (double c : back) EXPECT_TRUE(std::isfinite(c));
  }
  // Whites without luminance adapt nothing.
  const NLT_CAT97 noWhite(DocumentMatrix(), 1, 0, 1, 1, 1, 1, 1.0);
  ExpectNear(Apply(&NonLinTrans3d::Transform, noWhite, {{1, 1, 1}}), {{1, 1, 1}}, 1e-12);
}

}  // namespace

}  // namespace gem
