/*
 * Checks how a score turns into a grade. GradeFromScore gives the text and colour of a band, a
 * QualityResult stores both beside its value and state, and FishEyeValue yields scores that go
 * through the same bands. The two helpers call the same function and each keeps one of its
 * outputs, so texts and colours can be tested apart and then matched against each other.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>

#include "quality/GradeBands.h"
#include "quality/QualityResult.h"
#include "quality/StepCombination.h"

namespace gem {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

std::string GradeText(double x) {
  WindowsColour colour = 0;
  // The old text shows that the function replaces the string and does not append to it.
  std::string text = "stale text that must go";
  GradeFromScore(x, colour, text);
  return text;
}

WindowsColour GradeColour(double x) {
  // 0 is none of the band colours, so a band that left the colour unset would be noticed.
  WindowsColour colour = 0;
  std::string text;
  GradeFromScore(x, colour, text);
  return colour;
}

// The bounds are not all closed on the same side. [Very Good], [Good] and [Poor] own both of their
// ends, 0.95 to 1.05, 0.7 to 0.85 and 0.4 to 0.6, and [Very Bad] owns 0.3. A comparison changed
// from < to <= therefore moves a score that lies exactly on a bound into another band.
TEST(GradeBands, EveryBoundFallsOnTheSideItsBandsGiveIt) {
  const struct {
    double bound;
    const char* justBelow;
    const char* at;
    const char* justAbove;
  } bounds[] = {
      {1.15, "[Excellent -VG]", "[Excellent -VG]", "[Excellent]"},
      {1.1, "[Very Good - E]", "[Very Good - E]", "[Excellent -VG]"},
      {1.05, "[Very Good]", "[Very Good]", "[Very Good - E]"},
      {0.95, "[Very Good - G]", "[Very Good]", "[Very Good]"},
      {0.9, "[Good - VG]", "[Very Good - G]", "[Very Good - G]"},
      {0.85, "[Good]", "[Good]", "[Good - VG]"},
      {0.7, "[Good - Poor]", "[Good]", "[Good]"},
      {0.65, "[Poor - Good]", "[Good - Poor]", "[Good - Poor]"},
      {0.6, "[Poor]", "[Poor]", "[Poor - Good]"},
      {0.4, "[Poor - VB]", "[Poor]", "[Poor]"},
      {0.35, "[Very Bad - P]", "[Poor - VB]", "[Poor - VB]"},
      {0.3, "[Very Bad]", "[Very Bad]", "[Very Bad - P]"},
  };
  for (const auto& b : bounds) {
    SCOPED_TRACE(b.bound);
    // nextafter gives the neighbouring double, so no score lies between the bound and the values
    // tested beside it.
    EXPECT_EQ(GradeText(std::nextafter(b.bound, -kInf)), b.justBelow);
    EXPECT_EQ(GradeText(b.bound), b.at);
    EXPECT_EQ(GradeText(std::nextafter(b.bound, kInf)), b.justAbove);
  }
}

// A NaN compares false with every bound, and the lowest band is expected for it. Its text
// therefore cannot be told from that of a truly low score.
TEST(GradeBands, ValuesOutsideTheBoundsAndNotANumber) {
  const struct {
    const char* name;
    double x;
    const char* text;
  } cases[] = {
      {"the reference itself", 1.0, "[Very Good]"},
      {"+infinity", kInf, "[Excellent]"},
      {"-infinity", -kInf, "[Very Bad]"},
      {"zero", 0.0, "[Very Bad]"},
      {"negative", -2.0, "[Very Bad]"},
      {"not a number", std::numeric_limits<double>::quiet_NaN(), "[Very Bad]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(GradeText(c.x), c.text);
  }
}

TEST(GradeBands, ColoursAreRedGreenTealBlueAndVioletWithRedInTheLowByte) {
  EXPECT_EQ(kExcellentColour, 0x0000FFu);
  EXPECT_EQ(kVeryGoodColour, 0x008F00u);
  EXPECT_EQ(kGoodColour, 0x8F8F00u);
  EXPECT_EQ(kPoorColour, 0xFF0000u);
  EXPECT_EQ(kVeryBadColour, 0xFD00A2u);
  EXPECT_EQ(kNotComputedColour, 0x404040u);
  // 0xFD00A2 splits into blue 0xFD = 253, green 0 and red 0xA2 = 162; the green of 0x8F8F00 is
  // 0x8F = 143.
  EXPECT_EQ(RedOf(kVeryBadColour), 162);
  EXPECT_EQ(GreenOf(kGoodColour), 143);
  EXPECT_EQ(BlueOf(kVeryBadColour), 253);

  const std::map<std::string, WindowsColour> colourOfText = {
      {"[Excellent]", kExcellentColour},
      {"[Excellent -VG]", kExcellentColour},
      {"[Very Good - E]", kVeryGoodColour},
      {"[Very Good]", kVeryGoodColour},
      {"[Very Good - G]", kVeryGoodColour},
      {"[Good - VG]", kGoodColour},
      {"[Good]", kGoodColour},
      {"[Good - Poor]", kGoodColour},
      {"[Poor - Good]", kPoorColour},
      {"[Poor]", kPoorColour},
      {"[Poor - VB]", kPoorColour},
      {"[Very Bad - P]", kVeryBadColour},
      {"[Very Bad]", kVeryBadColour},
  };
  std::map<std::string, int> seen;
  // The narrowest bands are 0.05 wide, so steps of 0.001 put about fifty samples in each, and the
  // range passes both outer bounds, 0.3 and 1.15.
  for (double x = -0.1; x < 1.3; x += 0.001) {
    const std::string text = GradeText(x);
    // An unknown text must end the test here, since at() below would throw on it.
    ASSERT_TRUE(colourOfText.count(text)) << text;
    EXPECT_EQ(GradeColour(x), colourOfText.at(text)) << x;
    ++seen[text];
  }
  EXPECT_EQ(seen.size(), 13u);  // every band is reached
}

TEST(QualityResults, StartNotComputedAndTakeTheGradeOfTheirValue) {
  QualityResult r;
  EXPECT_EQ(r.state, kNotComputed);
  // The value of a fresh result is 0, which is also a possible score, so only the state tells the
  // two apart.
  EXPECT_EQ(r.value, 0.0);
  EXPECT_EQ(r.colour, kNotComputedColour);
  EXPECT_EQ(r.text, "not computed");

  r.SetValue(1.0);
  EXPECT_EQ(r.state, kComputed);
  EXPECT_EQ(r.value, 1.0);
  EXPECT_EQ(r.colour, kVeryGoodColour);
  EXPECT_EQ(r.text, "[Very Good]");

  // After the first pass: the band's colour, but the text says "so far...".
  r.SetProvisionalValue(0.5);
  // The state is already kComputed after a provisional value, so the text alone marks it as
  // unfinished. 0.5 lies in the band from 0.4 to 0.6, hence the colour.
  EXPECT_EQ(r.state, kComputed);
  EXPECT_EQ(r.value, 0.5);
  EXPECT_EQ(r.colour, kPoorColour);
  EXPECT_EQ(r.text, "so far...");

  QualityMeasure m;
  for (const QualityResult& each : m.results) EXPECT_EQ(each.text, "not computed");
  // For argument n the indices are 2n + 1 and 2n + 2, so the pairs never overlap and index 0
  // belongs to neither.
  EXPECT_EQ(WholeCrownResultIndex(0), 1);
  EXPECT_EQ(TableOnlyResultIndex(0), 2);
  EXPECT_EQ(WholeCrownResultIndex(1), 3);
  EXPECT_EQ(TableOnlyResultIndex(1), 4);
}

TEST(QualityResults, FishEyeValuesGradeFromVeryBadToVeryGood) {
  const struct {
    double f1, f2;
    double value;
    const char* grade;
  } cases[] = {
      {5.0000001, 0.0, 0.25, "[Very Bad]"},
      {5.0, 9.0, 0.5, "[Poor]"},  // the bounds are strict
      {0.0011, 0.0, 0.5, "[Poor]"},
      {0.001, 0.0011, 0.75, "[Good]"},
      {std::numeric_limits<double>::quiet_NaN(), 0.01, 0.75, "[Good]"},
      {0.0, 0.001, 1.0, "[Very Good]"},
      {0.0, std::numeric_limits<double>::quiet_NaN(), 1.0, "[Very Good]"},
  };
  // F1 is judged before F2: 5.0 with F2 = 9.0 gives 0.5 by F1 alone. F2 decides only when F1 is
  // not above 0.001, and a NaN, which is above nothing, passes on to the next test. The values are
  // quarters, exact in a double, so they compare with ==.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "F1 " << c.f1 << ", F2 " << c.f2);
    const double value = FishEyeValue(c.f1, c.f2);
    EXPECT_EQ(value, c.value);
    QualityResult r;
    r.SetValue(value);
    EXPECT_EQ(r.text, c.grade);
  }
}

}  // namespace
}  // namespace gem
