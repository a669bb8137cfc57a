// Munsell notation: the value polynomial against published values, the hue
// arithmetic, and the conversion through a synthetic grid whose answers are
// known by construction.

#include "colour/MunGrid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace gem {

namespace {

const double kPi = 3.141592653589793;

void ExpectHue(const MunsellHue& hue, int family, double step, double tol = 1e-12) {
  EXPECT_EQ(hue.family, family);
  EXPECT_NEAR(hue.step, step, tol);
}

// ASTM D1535 relative to the perfect diffuser, Y in percent.
double AstmD1535(double v) {
  return 1.1914 * v - 0.22533 * v * v + 0.23352 * v * v * v - 0.020484 * v * v * v * v +
         0.00081939 * v * v * v * v * v;
}

TEST(Munsell, ValuePolynomialIsAstmD1535OnTheMagnesiumOxideScale) {
  for (int v = 1; v <= 10; ++v)
    EXPECT_NEAR(MunsellValueToY(v), 1.02568 * AstmD1535(v) / 100, 1e-4 * MunsellValueToY(v)) << v;
  // The luminance factors of the renotation tables at integer values.
  const double renotation[] = {1.210, 3.126, 6.555, 12.00, 19.77, 30.05, 43.06, 59.10, 78.66, 102.57};
  for (int v = 1; v <= 10; ++v) EXPECT_NEAR(100 * MunsellValueToY(v), renotation[v - 1], 0.006) << v;
  EXPECT_DOUBLE_EQ(MunsellValueToY(10), 1.02568);
}

TEST(Munsell, ValueFromLuminance) {
  EXPECT_NEAR(YToMunsellValue(1.02568), 10.0, 0.01);
  EXPECT_EQ(YToMunsellValue(1.1), 11.0);
  EXPECT_EQ(YToMunsellValue(-0.1), -1.0);
  EXPECT_EQ(YToMunsellValue(std::numeric_limits<double>::quiet_NaN()), -1.0);
  for (double v : {0.5, 2.0, 4.7, 8.25}) {
    const double found = YToMunsellValue(MunsellValueToY(v));
    EXPECT_GE(found, v);  // the upper end of the last interval
    EXPECT_LE(found, v + 0.01);
  }
  const MunsellValueRange inside = MunsellValueBracket(4.3);
  EXPECT_EQ(inside.lower, 4);
  EXPECT_EQ(inside.upper, 5);
  EXPECT_TRUE(inside.notBelow && inside.notAbove);
  const MunsellValueRange exact = MunsellValueBracket(7.0);
  EXPECT_EQ(exact.lower, 7);
  EXPECT_EQ(exact.upper, 7);
  const MunsellValueRange below = MunsellValueBracket(-1), above = MunsellValueBracket(11);
  EXPECT_FALSE(below.notBelow);
  EXPECT_EQ(below.upper, 0);
  EXPECT_FALSE(above.notAbove);
  EXPECT_EQ(above.lower, 10);
  const MunsellValueRange nan = MunsellValueBracket(std::numeric_limits<double>::quiet_NaN());
  EXPECT_FALSE(nan.notBelow || nan.notAbove);
}

TEST(Munsell, HueArithmetic) {
  EXPECT_EQ(MunsellNextFamily(9), 0);
  EXPECT_EQ(MunsellPrevFamily(0), 9);
  EXPECT_EQ(MunsellNextFamily(10), 10);
  ExpectHue(MunsellNextHue(9, 10), 0, 2.5);
  ExpectHue(MunsellNextHue(3, 5), 3, 7.5);
  ExpectHue(MunsellHueMean(4, 9, 1, 5, 1, 1), 4, 10);
  ExpectHue(MunsellHueMean(5, 1, 1, 4, 9, 1), 4, 10);
  ExpectHue(MunsellHueMean(4, 9, 1, 5, 3, 1), 5, 1);
  ExpectHue(MunsellHueMean(-1, 0, 1, 6, 2.5, 1), 6, 2.5);
  ExpectHue(MunsellHueMean(2, 5, 3, 2, 9, 1), 2, 6);
  ExpectHue(MunsellHueBlend(9, 5, 1, 0, 5, 1), 9, 10);
  ExpectHue(MunsellHueBlend(1, 0, 1, 3, 0, 3), 2, 5);
  ExpectHue(MunsellHueMeanNear(3, 10, 1, 4, 2.5, 1), 4, 1.25);
  ExpectHue(MunsellHueMeanNear(4, 2.5, 1, 3, 10, 1), 4, 1.25);
  ExpectHue(MunsellHueMeanNear(3, 5, 1, 3, 7.5, 3), 3, 6.875);
  ExpectHue(MunsellHueMeanNear(3, 2.5, 1, 3, 7.5, 1), MunColor::kInvalid, 10);
  ExpectHue(MunsellHueMeanNear(3, 5, 1, 6, 5, 1), MunColor::kInvalid, 10);
  // Weights that say nothing count as equal instead of dividing by zero.
  ExpectHue(MunsellHueMean(2, 4, 0, 2, 6, 0), 2, 5);
  // A blend that is not a number has no family to round to.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  ExpectHue(MunsellHueBlend(1, nan, 1, 5, 5, 1), MunColor::kInvalid, 10);
  ExpectHue(MunsellHueMean(1, 5, nan, 5, 5, 1), MunColor::kInvalid, 10);
}

TEST(Munsell, ClipToMagnesiumOxide) {
  const Tristimulus c = ClipToMgO(1.2, 0.6, 0.3);
  EXPECT_NEAR(c.x, 1.02568, 1e-15);
  EXPECT_NEAR(c.y, (0.3 + 0.7 / 3) * 1.02568, 1e-15);
  EXPECT_NEAR(c.z, 0.3 * 1.02568, 1e-15);
  const Tristimulus bright = ClipToMgO(1.5, 2, 1.1);
  EXPECT_EQ(bright.x, 1.02568);
  EXPECT_EQ(bright.z, 1.02568);
  EXPECT_EQ(ClipToMgO(0.5, 0.4, 0.3).y, 0.4 * 1.02568);
}

TEST(Munsell, OrderIsValueFamilyStepChroma) {
  EXPECT_TRUE(MunColor(9, 10, 1, 20) < MunColor(0, 2.5, 2, 2));
  EXPECT_TRUE(MunColor(-1, 0, 5, 0) < MunColor(0, 2.5, 5, 2));
  EXPECT_TRUE(MunColor(3, 5, 5, 8) < MunColor(3, 7.5, 5, 2));
  EXPECT_TRUE(MunColor(3, 5, 5, 2) < MunColor(3, 5, 5, 4));
  EXPECT_FALSE(MunColor(3, 5, 5, 4) < MunColor(3, 5, 5, 4));
}

// A grid where every value has the same rings: hue position p and chroma c
// sit at the white plus 0.01 c (cos, sin) of 2 pi p / 100.
const double kWhite = 1.0 / 3.0;

MunGridPoint Polar(double position, double chroma, double value) {
  const double angle = 2 * kPi * position / 100;
  return {kWhite + 0.01 * chroma * std::cos(angle), kWhite + 0.01 * chroma * std::sin(angle),
          MunsellValueToY(value)};
}

void FillPolarGrid(MunGrid* grid, int maxChroma = 10) {
  for (int v = 1; v <= 9; ++v) {
    grid->Add(MunColor(-1, 0, v, 0), {kWhite, kWhite, MunsellValueToY(v)});
    for (int f = 0; f < 10; ++f)
      for (double s : {2.5, 5.0, 7.5, 10.0})
        for (int c = 2; c <= maxChroma; c += 2) grid->Add(MunColor(f, s, v, c), Polar(10 * f + s, c, v));
  }
}

// The XYZ that the conversion maps to chromaticity (x, y) at luminance y1
// after its scaling to magnesium oxide.
void ToXyz(double x, double y, double luminance, double xyz[3]) {
  const double Y = luminance / 1.02568;
  xyz[0] = x / y * Y;
  xyz[1] = Y;
  xyz[2] = (1 - x - y) / y * Y;
}

MunColor Convert(const MunGrid& grid, const MunGridPoint& p) {
  double xyz[3];
  ToXyz(p.x, p.y, p.Y, xyz);
  return grid.XYZToMunsell(xyz[0], xyz[1], xyz[2]);
}

void ExpectColour(const MunColor& c, int family, double step, double value, double chroma, double tol) {
  EXPECT_EQ(c.family, family);
  EXPECT_NEAR(c.step, step, tol);
  EXPECT_NEAR(c.value, value, tol);
  EXPECT_NEAR(c.chroma, chroma, tol);
}

TEST(MunGrid, NeighboursWrapAndStopAtTheEdgeOfTheData) {
  MunGrid grid;
  FillPolarGrid(&grid, 4);
  MunColor key(9, 10, 3, 2);
  ASSERT_TRUE(grid.NextHueNeighbour(&key));
  ExpectColour(key, 0, 2.5, 3, 2, 0);
  ASSERT_TRUE(grid.PrevHueNeighbour(&key));
  ExpectColour(key, 9, 10, 3, 2, 0);
  ASSERT_TRUE(grid.NextChromaNeighbour(&key));
  EXPECT_EQ(key.chroma, 4);
  EXPECT_FALSE(grid.NextChromaNeighbour(&key));  // no chroma 6
  EXPECT_EQ(key.chroma, 4);
  key.chroma = 2;
  ASSERT_TRUE(grid.PrevChromaNeighbour(&key));
  ExpectColour(key, -1, 0, 3, 0, 0);
  MunColor missing(3, 5, 12, 2);
  EXPECT_FALSE(grid.NextHueNeighbour(&missing));
  EXPECT_EQ(missing.value, 12);
}

TEST(MunGrid, NearestPointAtAValue) {
  MunGrid grid;
  FillPolarGrid(&grid);
  const MunGridPoint p = Polar(36.0, 6.3, 4);
  ExpectColour(grid.FindNearestAtValue(p.x, p.y, 4), 3, 5, 4, 6, 0);
  ExpectColour(grid.FindNearestAtValue(p.x, p.y, 11), 0, 0, 0, 0, 0);
  EXPECT_EQ(grid.FindNearestAtValue(p.x, p.y, 0).family, MunColor::kInvalid);
  // A grid point's own chromaticity refines to itself.
  const MunGridPoint q = Polar(72.5, 8, 6);
  ExpectColour(grid.RefineAtValue(MunColor(7, 2.5, 6, 8), q.x, q.y, q.Y), 7, 2.5, 6, 8, 0);
}

TEST(MunGrid, ConvertsGridPointsAndColoursBetweenThem) {
  MunGrid grid;
  FillPolarGrid(&grid);
  // Just below Y(5) the bisection ends at value 5.0: no interpolation
  // between values.
  MunGridPoint p = Polar(35, 6, 5);
  p.Y = 0.197661;
  ExpectColour(Convert(grid, p), 3, 5, 5, 6, 1e-9);
  // Inside a grid cell the hue and chroma are those of the cell's corners
  // weighted as the colour's offset splits into the hue and chroma edges.
  const MunGridPoint corner = Polar(35, 4, 5), hueEdge = Polar(37.5, 4, 5), chromaEdge = Polar(35, 6, 5);
  p = {corner.x + 0.3 * (hueEdge.x - corner.x) + 0.4 * (chromaEdge.x - corner.x),
       corner.y + 0.3 * (hueEdge.y - corner.y) + 0.4 * (chromaEdge.y - corner.y), 0.197661};
  ExpectColour(Convert(grid, p), 3, 5.75, 5, 4.8, 1e-9);
  // Between values the hue and chroma are interpolated too.
  p = Polar(36.25, 5, 4.5);
  const MunColor between = Convert(grid, p);
  EXPECT_EQ(between.family, 3);
  EXPECT_NEAR(between.step, 6.25, 0.5);  // the rings are round, the cells straight
  EXPECT_NEAR(between.chroma, 5, 0.05);
  EXPECT_NEAR(between.value, 4.5, 0.01);
  // Across the end of the hue circle.
  p = Polar(98.75, 4, 3.3);
  const MunColor wrapped = Convert(grid, p);
  EXPECT_EQ(wrapped.family, 9);
  EXPECT_NEAR(wrapped.step, 8.75, 0.05);
  EXPECT_NEAR(wrapped.chroma, 4, 0.05);
  p = Polar(1, 4, 3.3);
  const MunColor pastTheEnd = Convert(grid, p);
  EXPECT_EQ(pastTheEnd.family, 0);
  EXPECT_NEAR(pastTheEnd.step, 1, 0.1);
  // Chroma 1 lies between the neutral point and the chroma-2 ring.
  p = Polar(25, 1, 5);
  p.Y = 0.197661;
  ExpectColour(Convert(grid, p), 2, 5, 5, 1, 1e-9);
}

TEST(MunGrid, GreysBlackAndColoursOutOfRange) {
  MunGrid grid;
  FillPolarGrid(&grid);
  const MunColor grey = Convert(grid, {kWhite, kWhite, MunsellValueToY(3.5)});
  EXPECT_EQ(grey.family, MunColor::kNeutral);
  EXPECT_NEAR(grey.value, 3.5, 0.01);
  ExpectColour(grid.XYZToMunsell(0, 0, 0), -1, 0, 0, 0, 0);
  EXPECT_EQ(grid.XYZToMunsell(0.2, -0.1, 0.3).family, MunColor::kInvalid);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(grid.XYZToMunsell(nan, 0.5, 0.5).family, MunColor::kInvalid);
  // Below value 1 the lower end is black, neutral whatever the data holds.
  const MunColor dark = Convert(grid, Polar(55, 4, 0.5));
  EXPECT_EQ(dark.family, 5);
  EXPECT_NEAR(dark.chroma, 2, 0.05);  // half way from black to chroma 4
  // Nothing to interpolate in: the invalid colour, and the grid stays empty.
  MunGrid empty;
  EXPECT_EQ(Convert(empty, Polar(55, 4, 5)).family, MunColor::kInvalid);
  EXPECT_EQ(empty.Size(), 0);
  // A key that is not a number would break the order of the grid.
  empty.Add(MunColor(2, nan, 5, 2), {kWhite, kWhite, 0.2});
  EXPECT_EQ(empty.Size(), 0);
}

TEST(MunGrid, AboveValueNineTheChromaLimitsTheValue) {
  MunGrid grid;
  FillPolarGrid(&grid);
  const int before = grid.Size();
  // Chroma 6 of an outermost 10: t = 1 - 6/10, so values above 9.4 stop there.
  std::vector<MunColor> trace;
  MunGridPoint p = Polar(45, 6, 9.7);
  double xyz[3];
  ToXyz(p.x, p.y, p.Y, xyz);
  const MunColor high = grid.XYZToMunsell(xyz[0], xyz[1], xyz[2], &trace);
  ExpectColour(high, 4, 5, 9.4, 6, 1e-9);
  ASSERT_EQ(trace.size(), 1u);
  EXPECT_EQ(trace[0].value, 9);
  const MunColor low = Convert(grid, Polar(45, 6, 9.2));
  EXPECT_NEAR(low.value, 9.2, 0.01);
  EXPECT_EQ(grid.Size(), before);  // looking points up adds none
}

TEST(MunGrid, NeutralHueWalkIsBounded) {
  // A ring whose points all lie in one direction brackets no other
  // direction; a ring with a gap cannot be walked round. Both give the start.
  MunGrid grid;
  grid.Add(MunColor(-1, 0, 5, 0), {kWhite, kWhite, MunsellValueToY(5)});
  for (int f = 0; f < 10; ++f)
    for (double s : {2.5, 5.0, 7.5, 10.0}) grid.Add(MunColor(f, s, 5, 2), {kWhite + 0.02, kWhite, 0.2});
  const MunColor start(-1, 0, 5, 0);
  ExpectColour(grid.RefineAtValue(start, kWhite, kWhite + 0.01, 0.2), -1, 0, 5, 0, 0);
  MunGrid gap;
  FillPolarGrid(&gap);
  gap.Clear();
  gap.Add(MunColor(-1, 0, 5, 0), {kWhite, kWhite, MunsellValueToY(5)});
  gap.Add(MunColor(0, 2.5, 5, 2), Polar(2.5, 2, 5));
  ExpectColour(gap.RefineAtValue(start, kWhite - 0.01, kWhite, 0.2), -1, 0, 5, 0, 0);
}

TEST(MunGrid, SnapHue) {
  MunGrid grid;
  FillPolarGrid(&grid);
  ExpectHue(grid.SnapHue(MunColor(3, 5, 4, 6)), 3, 5);
  ExpectHue(grid.SnapHue(MunColor(3, 6.5, 4, 6)), 3, 7.5);  // within 1.25 of 7.5
  ExpectHue(grid.SnapHue(MunColor(3, 5.5, 4, 6)), 3, 5);    // the previous grid hue
  ExpectHue(grid.SnapHue(MunColor(4, 1, 4, 6)), 3, 10);
  MunGrid empty;
  ExpectHue(empty.SnapHue(MunColor(4, 1, 4, 6)), 4, 2.5);
}

TEST(MunGrid, TheGridStartsEmpty) { EXPECT_EQ(TheMunGrid().Size(), 0); }

}  // namespace

}  // namespace gem
