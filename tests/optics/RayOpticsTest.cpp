#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "optics/Fresnel.h"
#include "optics/IsotropicCrystal.h"
#include "optics/Ray.h"
#include "tests/support/OpticsFixtures.h"

namespace {

using namespace gem;
using gem::CIsotropicCrystal;
using gem::CRay;
using gem::FresnelReflectance;
using optics_test::kDegree;
using optics_test::MaterialOfIndex;

// The Fresnel equations in their textbook sine and tangent form, for a ray
// from a medium of index n1 at angle i into one of index n2.
double TextbookReflectance(double n1, double n2, double i) {
  const double sinT = n1 / n2 * std::sin(i);
  if (sinT >= 1.0) return 1.0;
  const double t = std::asin(sinT);
  if (i == 0.0) return std::pow((n1 - n2) / (n1 + n2), 2);
  const double rs = std::sin(t - i) / std::sin(t + i);
  const double rp = std::tan(i - t) / std::tan(i + t);
  return 0.5 * (rs * rs + rp * rp);
}

TEST(Fresnel, DiamondAtNormalIncidenceAndItsCriticalAngle) {
  const CIsotropicCrystal diamond;
  const double n = diamond.MeanRefractiveIndex();
  const double expected = std::pow((n - 1.0) / (n + 1.0), 2);
  // Both sides of the surface reflect the same at normal incidence.
  EXPECT_NEAR(FresnelReflectance(-1.0, n), expected, 0.0005);
  EXPECT_NEAR(FresnelReflectance(1.0, n), expected, 0.0005);
  EXPECT_NEAR(FresnelReflectance(-1.0, n), 0.172, 0.001);

  // Total internal reflection begins at asin(1 / n), near 24.4 degrees.
  const double critical = std::asin(1.0 / n);
  EXPECT_NEAR(critical / kDegree, 24.4, 0.05);
  EXPECT_LT(FresnelReflectance(std::cos(critical - 0.001 * kDegree), n), 1.0);
  EXPECT_EQ(FresnelReflectance(std::cos(critical + 0.001 * kDegree), n), 1.0);
  EXPECT_EQ(FresnelReflectance(std::cos(60.0 * kDegree), n), 1.0);
}

TEST(Fresnel, AgreesWithTheTextbookFormsOnBothSides) {
  for (double n : {1.333, 1.5, 2.15, 2.42, 10000.0}) {
    for (int degrees = 0; degrees < 90; ++degrees) {
      SCOPED_TRACE(testing::Message() << "n " << n << " at " << degrees << " degrees");
      const double i = degrees * kDegree;
      const double entering = FresnelReflectance(-std::cos(i), n);
      EXPECT_NEAR(entering, TextbookReflectance(1.0, n, i), 1e-12);
      const double leaving = FresnelReflectance(std::cos(i), n);
      EXPECT_NEAR(leaving, TextbookReflectance(n, 1.0, i), 1e-12);
      EXPECT_GE(entering, 0.0);
      EXPECT_LE(leaving, 1.0);
      // A ray and its reverse see the same reflectance (Stokes relations);
      // for the ideal reflector the inner cosine rounds to 1 - 1e-9.
      const double t = std::asin(std::sin(i) / n);
      if (n < 100) {
        EXPECT_NEAR(FresnelReflectance(std::cos(t), n), entering, 1e-12);
      }
    }
  }
  // At Brewster's angle (tan i = n) the p reflectance vanishes: R = rs^2 / 2.
  const double n = 2.42;
  const double b = std::atan(n);
  const double t = std::asin(std::sin(b) / n);
  EXPECT_NEAR(FresnelReflectance(-std::cos(b), n), 0.5 * std::pow(std::sin(t - b) / std::sin(t + b), 2), 1e-12);
}

// A unit direction at angle i from -normal (entering) or from +normal
// (leaving), in the x-z plane, for the surface z = 0 with normal +z.
Vec3 Incident(double i, bool leaving) { return {std::sin(i), 0.0, leaving ? std::cos(i) : -std::cos(i)}; }

TEST(Interact, EverySplitConservesEnergyAndObeysSnell) {
  const Vec3 normal{0.0, 0.0, 1.0};
  for (float index : {1.5f, 2.42f}) {
    const CIsotropicCrystal m = MaterialOfIndex(index);
    const double n = m.GetRefractiveIndex(560, false);
    for (bool leaving : {false, true}) {
      for (int degrees = 0; degrees <= 89; degrees += 1) {
        SCOPED_TRACE(testing::Message() << (leaving ? "leaving" : "entering") << " n " << n << " at " << degrees);
        const double i = degrees * kDegree;
        const CRay ray(560, 2.0, Incident(i, leaving), 3);
        CRay outer = CRay::Inert(), inner = CRay::Inert(), extra(1.0, normal);
        m.Interact(ray, outer, inner, extra, normal, false);
        EXPECT_NEAR(outer.energy + inner.energy, 2.0, 1e-12);
        EXPECT_EQ(extra.state, gem::kRayDead);
        EXPECT_EQ(extra.energy, 0.0);
        CRay& reflected = leaving ? inner : outer;
        CRay& transmitted = leaving ? outer : inner;
        // The mirror direction D - 2 (D . N) N, on the side it came from.
        const Vec3 d = ray.direction;
        const Vec3 mirror = d - 2.0 * Dot(d, normal) * normal;
        EXPECT_NEAR(Length(reflected.direction - mirror), 0.0, 1e-12);
        EXPECT_NEAR(reflected.energy, 2.0 * FresnelReflectance(Dot(d, normal), n), 1e-12);
        EXPECT_TRUE(reflected.IsAlive());
        const double sinT = leaving ? n * std::sin(i) : std::sin(i) / n;
        if (sinT < 1.0) {
          ASSERT_TRUE(transmitted.IsAlive());
          EXPECT_NEAR(Length(transmitted.direction), 1.0, 1e-12);
          EXPECT_NEAR(transmitted.direction.x, sinT, 1e-12);  // Snell, in the plane of incidence
          EXPECT_EQ(transmitted.direction.y, 0.0);
          EXPECT_EQ(transmitted.direction.z > 0.0, leaving);  // it crosses the surface
        } else {
          EXPECT_EQ(transmitted.state, gem::kRayDead);
          EXPECT_EQ(transmitted.energy, 0.0);
        }
        EXPECT_NEAR(outer.amplitude * outer.amplitude, outer.energy, 1e-12);
        EXPECT_NEAR(inner.amplitude * inner.amplitude, inner.energy, 1e-12);
      }
    }
  }
}

TEST(Interact, WorkedCases) {
  const CIsotropicCrystal m = MaterialOfIndex(2.42f);
  const Vec3 normal{0.0, 0.0, 1.0};
  // Head-on from outside: (1.42 / 3.42)^2 comes straight back.
  CRay outer = CRay::Inert(), inner = CRay::Inert(), extra = CRay::Inert();
  m.Interact(CRay(1.0, Vec3{0.0, 0.0, -1.0}), outer, inner, extra, normal, false);
  EXPECT_NEAR(outer.energy, std::pow(1.42 / 3.42, 2), 1e-7);
  EXPECT_EQ(outer.direction, (Vec3{0.0, 0.0, 1.0}));
  EXPECT_NEAR(inner.energy, 1.0 - std::pow(1.42 / 3.42, 2), 1e-7);
  EXPECT_NEAR(Length(inner.direction - Vec3{0.0, 0.0, -1.0}), 0.0, 1e-15);

  // Inside, meeting the surface 30 degrees from it: totally reflected.
  m.Interact(CRay(1.0, Vec3{std::cos(30 * kDegree), 0.0, std::sin(30 * kDegree)}), outer, inner, extra, normal,
             false);
  EXPECT_EQ(outer.state, gem::kRayDead);
  EXPECT_EQ(inner.energy, 1.0);

  // The input ray may be one of the outputs.
  CRay ray(1.0, Vec3{0.0, 0.0, -1.0});
  m.Interact(ray, ray, inner, extra, normal, false);
  EXPECT_NEAR(ray.energy, std::pow(1.42 / 3.42, 2), 1e-7);
  EXPECT_NEAR(inner.energy + ray.energy, 1.0, 1e-15);

  // Wavelengths: the mean (0) and real light (360 to 780 nm) are copied;
  // anything else leaves the outputs' own.
  for (std::uint32_t w : {0u, 360u, 560u, 780u, 359u, 781u, 900u}) {
    SCOPED_TRACE(w);
    CRay o(400, 0.0, normal, 3), i(401, 0.0, normal, 7);
    m.Interact(CRay(w, 1.0, Vec3{0.0, 0.0, -1.0}, 3), o, i, extra, normal, false);
    const bool copied = w == 0 || (w >= 360 && w <= 780);
    EXPECT_EQ(o.wavelength, copied ? w : 400u);
    EXPECT_EQ(i.wavelength, copied ? w : 401u);
    EXPECT_EQ(i.kind, 7u);
  }

  // No three-way split in an isotropic material.
  CRay a(1.0, normal), b(2.0, normal), c(3.0, normal);
  EXPECT_EQ(m.InteractThreeWay(CRay(1.0, normal), a, b, c, normal, 0, 0), 5);
  EXPECT_EQ(a.state + b.state + c.state, 15u);
  EXPECT_EQ(b.energy, 2.0);
}

TEST(Rays, ConstructionNormalisesAndGuards) {
  const CRay r(-1.0, Vec3{0.0, 3.0, 4.0});
  EXPECT_EQ(r.energy, 0.0);
  EXPECT_EQ(r.amplitude, 0.0);
  EXPECT_NEAR(r.direction.y, 0.6, 1e-15);
  EXPECT_EQ(r.wavelength, 560u);
  EXPECT_EQ(r.kind, 3u);
  EXPECT_TRUE(r.IsAlive());
  const CRay zero(4.0, Vec3{0.0, 0.0, 0.0});
  EXPECT_EQ(zero.direction, (Vec3{0.0, 0.0, 0.0}));
  EXPECT_EQ(zero.amplitude, 2.0);
  const CRay inert = CRay::Inert();
  EXPECT_EQ(inert.state, gem::kRayDead);
  EXPECT_EQ(inert.direction, (Vec3{1.0, 0.0, 0.0}));
}

TEST(Attenuate, BeerLambert) {
  CIsotropicCrystal m;
  CRay ray(2.0, Vec3{1.0, 0.0, 0.0});
  m.Attenuate(ray, 5.0, 2);
  EXPECT_EQ(ray.energy, 2.0);  // colourless: nothing is lost
  m.SetAbsorption(560, 0.5);
  m.Attenuate(ray, 2.0, 2);
  EXPECT_NEAR(ray.energy, 2.0 * std::exp(-1.0), 1e-12);
  EXPECT_NEAR(ray.amplitude, std::sqrt(ray.energy), 1e-15);
  // Lengths add: two passes of 1 equal one of 2.
  CRay a(1.0, Vec3{1.0, 0.0, 0.0}), b(1.0, Vec3{1.0, 0.0, 0.0});
  m.Attenuate(a, 1.0, 4);
  m.Attenuate(a, 1.0, 4);
  m.Attenuate(b, 2.0, 4);
  EXPECT_NEAR(a.energy, b.energy, 1e-15);
  CRay dead = CRay::Inert();
  dead.energy = 1.0;
  m.Attenuate(dead, 2.0, 2);
  EXPECT_NEAR(dead.energy, std::exp(-1.0), 1e-12);
  EXPECT_EQ(dead.amplitude, 0.0);
  CRay huge(1.0, Vec3{1.0, 0.0, 0.0});
  m.Attenuate(huge, std::nan(""), 2);
  EXPECT_EQ(huge.energy, 0.0);
}

// The light of one ray through a parallel slab of thickness t, followed
// split by split until nothing is left inside: what leaves the far side.
double SlabTransmission(const CIsotropicCrystal& m, double incidence, double thickness, Vec3* exitDirection) {
  const Vec3 top{0.0, 0.0, 1.0};
  const Vec3 bottom{0.0, 0.0, -1.0};
  CRay outer = CRay::Inert(), inside = CRay::Inert(), extra = CRay::Inert();
  m.Interact(CRay(1.0, Incident(incidence, false)), outer, inside, extra, top, false);
  double through = 0.0;
  bool down = true;
  while (inside.energy > 1e-18) {
    m.Attenuate(inside, thickness / std::abs(inside.direction.z), 2);
    m.Interact(inside, outer, inside, extra, down ? bottom : top, false);
    if (down) {
      through += outer.energy;
      *exitDirection = outer.direction;
    }
    down = !down;
  }
  return through;
}

TEST(Slab, AllBouncesCarryTheFresnelSeriesAndBeerLambert) {
  const CIsotropicCrystal diamond;
  const double r = FresnelReflectance(-1.0, diamond.GetRefractiveIndex(560, false));
  Vec3 exit{};
  // Nothing absorbed: (1 - R)^2 / (1 - R^2) of the light comes through.
  EXPECT_NEAR(SlabTransmission(diamond, 0.0, 1.0, &exit), (1 - r) * (1 - r) / (1 - r * r), 1e-12);
  EXPECT_NEAR(Length(exit - Vec3{0.0, 0.0, -1.0}), 0.0, 1e-12);

  // Absorbed: each pass keeps q = exp(-a d): (1 - R)^2 q / (1 - R^2 q^2).
  CIsotropicCrystal yellow;
  yellow.SetAbsorption(560, 0.3);
  const double q = std::exp(-yellow.GetAbsorption(560, 2) * 2.0);  // 0.3 as a float sample
  EXPECT_NEAR(SlabTransmission(yellow, 0.0, 2.0, &exit), (1 - r) * (1 - r) * q / (1 - r * r * q * q), 1e-12);

  // At an angle the ray leaves parallel to how it came.
  const double i = 40.0 * kDegree;
  const double t = SlabTransmission(diamond, i, 1.0, &exit);
  EXPECT_NEAR(Length(exit - Incident(i, false)), 0.0, 1e-12);
  // Inside, the ray meets both faces at the refracted angle, where the
  // reflectance equals that of the entry (the rays reversed): the same
  // series in the unpolarised reflectance at 40 degrees.
  const double ri = FresnelReflectance(-std::cos(i), diamond.GetRefractiveIndex(560, false));
  EXPECT_NEAR(t, (1 - ri) * (1 - ri) / (1 - ri * ri), 1e-12);
}

TEST(ShiftPoint, ApparentDistancesScaleWithTheIndex) {
  const CIsotropicCrystal m = MaterialOfIndex(2.42f);
  const double n = m.GetRefractiveIndex(560, false);
  const std::vector<Vec3> origin{{0.0, 0.0, 0.0}};
  Vec3 p{0.0, 0.0, 1.0};
  ASSERT_TRUE(m.ShiftPoint(origin, Vec3{0.0, 0.0, 1.0}, p, 560, false));
  EXPECT_NEAR(p.z, n, 1e-12);  // in front: n times as far
  p = {0.0, 0.0, 1.0};
  ASSERT_TRUE(m.ShiftPoint(origin, Vec3{0.0, 0.0, -1.0}, p, 560, false));
  EXPECT_NEAR(p.z, 1.0 / n, 1e-12);  // behind: the apparent depth h / n
  // Two points: the mean of the two steps.
  const std::vector<Vec3> two{{0.0, 0.0, 0.0}, {0.0, 0.0, -1.0}};
  p = {0.0, 0.0, 1.0};
  ASSERT_TRUE(m.ShiftPoint(two, Vec3{0.0, 0.0, 1.0}, p, 560, false));
  EXPECT_NEAR(p.z, 1.0 + ((n - 1.0) + (2.0 * n - 2.0)) / 2.0, 1e-12);
  // No points, or no real step: p stays.
  p = {1.0, 0.0, 0.01};
  EXPECT_FALSE(m.ShiftPoint({}, Vec3{0.0, 0.0, -1.0}, p, 560, false));
  EXPECT_FALSE(m.ShiftPoint(origin, Vec3{0.0, 0.0, -1.0}, p, 560, false));
  EXPECT_EQ(p, (Vec3{1.0, 0.0, 0.01}));
  // An index of 0 has no apparent position behind a point.
  const CIsotropicCrystal none = MaterialOfIndex(0.0f);
  p = {0.0, 0.0, 1.0};
  EXPECT_FALSE(none.ShiftPoint(origin, Vec3{0.0, 0.0, -1.0}, p, 560, false));
  EXPECT_EQ(p, (Vec3{0.0, 0.0, 1.0}));
}

}  // namespace
