/*
 * Checks the text that BuildGemReport produces for a cut and a material, mostly by comparing whole
 * reports or their tails with literal strings, so tabs, blank lines and units count. Two kinds of
 * input feed it: real cuts, made by the registry or filled from a parameter store, and
 * AnsweringCut, a cuboid whose type id and parameter answers are set by the test. The type id
 * selects the report's layout, while the answers supply its numbers, so the two can be varied
 * separately. GirdleWord and CuletWord are also called directly to pin their band edges.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <numbers>
#include <string>

#include "app/GemReport.h"
#include "cuts/Brilliant.h"
#include "cuts/CutRegistry.h"
#include "cuts/SimpleSolids.h"
#include "cuts/UserDiamond.h"
#include "optics/IsotropicCrystal.h"
#include "platform/CLocaleText.h"
#include "tests/support/CommaLocale.h"

namespace gem {
namespace {

// Crown and pavilion angles are parameters in radians but are printed in degrees: 34 * kDegree is
// about 0.5934 and shows as 34.00.
constexpr double kDegree = std::numbers::pi / 180.0;

// The stone of a new document: the brilliant from the registry with the
// document's parameter writes, in the document's order.
std::unique_ptr<DIAMOND> NewDocumentBrilliant() {
  // Ids 3 and 4 are radians here, so 0.6021 becomes the 34.50 degree crown and 0.7112 the 40.75
  // degree pavilion in the report.
  CutRegistry registry;
  registry.RegisterCutTypes();
  std::unique_ptr<DIAMOND> cut = registry.MakeCutByTypeId(BRILLIANT::kTypeId);
  const std::pair<int, double> writes[] = {
      {3, 0.6021385919380436}, {4, 0.7112216701876893}, {38, 0.1615}, {2, 0.01}, {7, 0.57}, {1, 6.0}};
  // SetParameter takes a pointer, and the binding copies each pair, so it points at a modifiable
  // local and the const table stays untouched. The single Recalculate comes after the last write,
  // so the solid is built from the complete set.
  for (auto [id, value] : writes) cut->SetParameter(id, &value);
  cut->Recalculate();
  return cut;
}

// A cut that answers exactly the parameters it is given, with a volume of
// a cuboid of diameter 6 and relative height 1 (108 cubic mm).
class AnsweringCut : public CUBOID {
public:
  AnsweringCut(int typeId, std::map<int, double> answers)
      : CUBOID(kDefaultBlock), typeId_(typeId), answers_(std::move(answers)) {
    // Called in this constructor's body, not left to the base, because only here are typeId_ and
    // answers_ initialised and the overrides below in effect.
    Recalculate();
  }
  int GetTypeId() const override { return typeId_; }
  const char* GetVisibleName() const override { return "Test cut"; }
  bool DoGetParameter(int id, double* value) const override {
    const auto found = answers_.find(id);
    // A miss must leave *value as it was. The diameter-only case below depends on this: the report
    // then prints whatever the caller's variable held before.
    if (found == answers_.end()) return false;
    *value = found->second;
    return true;
  }

private:
  int typeId_;
  std::map<int, double> answers_;
};

// The report's lines from the first one starting with prefix.
std::string From(const std::string& report, const std::string& prefix) {
  // A missing prefix gives an empty string, since substr would throw on npos; the caller's
  // comparison then fails with a readable difference.
  const std::size_t at = report.find(prefix);
  return at == std::string::npos ? std::string() : report.substr(at);
}

TEST(GemReport, ANewDocumentsBrilliantInTheReportsFormat) {
  const auto cut = NewDocumentBrilliant();
  const CIsotropicCrystal diamond;
  EXPECT_EQ(BuildGemReport(cut.get(), &diamond),
            "\n\tSummary:\n\n"
            "  Weight:\t\t0.78 ct\n"
            "  Shape and cut:\tBrilliant\n"
            "  Dimensions:\t6.000 - 6.000 x 3.630 mm\n"
            "\n\tProportions:\n\n"
            "  Total Depth:\t60.5 %\n"
            "  Table:\t\t57.0 %\n"
            "  Crown:\t\t34.50 \xC2\xB0\n"
            "  Pavilion:\t\t40.75 \xC2\xB0\n"
            "  Girdle:\t\tMedium\n"
            "  Culet:\t\tPointed\n");
  // Outside facts: the gemmological estimate of a round brilliant's weight,
  // D^2 x depth in mm x 0.0061 ct, within 10 %; the total depth is the
  // crown height (16.15 %) plus the pavilion depth (half the diameter times
  // tan 40.75 degrees) plus the girdle between them.
  const double depth = 0.1615 + 0.5 * std::tan(40.75 * kDegree);
  // These three checks work on the numbers written in the expected text, so they must be changed
  // along with it. The estimate is about 0.797 ct against 0.78; the crown and pavilion add up to
  // about 0.592, which leaves about 0.013 of the diameter for the girdle.
  EXPECT_NEAR(0.78, 6.0 * 6.0 * 3.630 * 0.0061, 0.078);
  EXPECT_GT(0.605, depth);
  EXPECT_LT(0.605, depth + 0.02);
}

using GemReportInCommaLocale = CommaLocale;

TEST_F(GemReportInCommaLocale, NumbersStayInTheCLocaleWhateverTheUsersLocale) {
  // Without a comma locale in force the checks below would pass whatever the formatting code did,
  // so the test is skipped, not counted as a success.
  if (!Active()) GTEST_SKIP() << "no locale with a decimal comma is installed";
  const auto cut = NewDocumentBrilliant();
  const CIsotropicCrystal diamond;
  const std::string report = BuildGemReport(cut.get(), &diamond);
  EXPECT_NE(report.find("  Table:\t\t57.0 %\n"), std::string::npos);
  EXPECT_NE(report.find("  Crown:\t\t34.50 "), std::string::npos);
  // The report's fixed wording has no comma, so a single one anywhere would come from a number
  // formatted in the user's locale.
  EXPECT_EQ(report.find(','), std::string::npos);
}

TEST(GemReport, WeightIsCutDownToHundredthsUnlessTheRestReachesEightyFiveTenThousandths) {
  struct Case {
    double carats;
    const char* shown;
  };
  // 1.0084 leaves 0.0084 beyond the hundredths and is cut to 1.00, where ordinary rounding would
  // give 1.01. 1.0086 passes the limit and goes up; 0.999 leaves 0.009, so the carry runs through
  // to 1.00.
  for (const Case& c : {Case{1.0084, "1.00"}, Case{1.0086, "1.01"}, Case{0.999, "1.00"}, Case{0.5, "0.50"},
                        Case{2.3449, "2.34"}, Case{0.0, "0.00"}}) {
    SCOPED_TRACE(c.carats);
    // The density that gives this weight to the test cut's 108 cubic mm.
    CIsotropicCrystal material;
    // Density in g per cubic cm equals mg per cubic mm, and a carat is 200 mg, hence carats * 200
    // / 108. The zero case uses a tiny positive density, giving about 5e-10 ct, which prints as
    // 0.00.
    material.SetDensity(c.carats == 0.0 ? 1e-9 : c.carats * 200 / 108.0);
    const AnsweringCut cut(264, {{1, 6.0}});
    const std::string report = BuildGemReport(&cut, &material);
    const std::string weight = From(report, "  Weight:");
    // The cut includes the newline, so the whole line is compared. If the line is missing, npos +
    // 1 wraps to 0 and the empty result fails the comparison.
    EXPECT_EQ(weight.substr(0, weight.find('\n') + 1), std::string("  Weight:\t\t") + c.shown + " ct\n");
  }
}

TEST(GemReport, GirdleAndCuletWordsIncludeTheirLowerBoundsAndNotTheirUpper) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double value;
    const char* girdle;
    const char* culet;
  };
  // One value goes to both functions, though their bounds differ: 0.2 starts a new girdle band but
  // is still inside the culet band that holds 0.15. NaN is below no bound, so it ends in the last
  // band like a huge value. The words carry their own newline.
  for (const Case& c : {Case{0.0, "Extremely thin\n", "Pointed\n"}, Case{0.01, "Extremely thin\n", "Very small\n"},
                        Case{0.08, "Very thin\n", "Medium\n"}, Case{0.15, "Medium\n", "Slightly large\n"},
                        Case{0.2, "Slightly thick\n", "Slightly large\n"}, Case{0.23, "Thick\n", "Large\n"},
                        Case{0.33, "Very thick\n", "Large\n"}, Case{0.4, "Extremely thick\n", "Very large\n"},
                        Case{0.8, "Extremely thick\n", "Extremely large\n"},
                        Case{nan, "Extremely thick\n", "Extremely large\n"}}) {
    SCOPED_TRACE(c.value);
    EXPECT_STREQ(GirdleWord(c.value), c.girdle);
    EXPECT_STREQ(CuletWord(c.value), c.culet);
  }
  // Just below a bound stays in the band below.
  EXPECT_STREQ(GirdleWord(std::nextafter(0.15, 0.0)), "Thin\n");
  EXPECT_STREQ(CuletWord(std::nextafter(0.01, 0.0)), "Pointed\n");
}

TEST(GemReport, WhatEachKindOfCutShows) {
  const CIsotropicCrystal diamond;
  struct Case {
    const char* name;
    int type;
    std::map<int, double> answers;
    const char* tail;  // the report from its "  Shape and cut:" line on
  };
  // Parameters 10 and 19 are relative to the diameter in 1: 5.0 with 1.5 and 0.5 prints 7.500 and
  // 2.500. An answer for 53 brings the girdle line, but the culet line depends on the type: 266
  // answers 52 in the third case and still shows none. In the diameter-only case the 6.0 carries
  // over as a table of 600.0 % and as angles of 6 radians, 343.77 degrees.
  const Case cases[] = {
      {"brilliant with girdle 0.15 and culet 0.8",
       268,
       {{1, 6.0}, {10, 1.0}, {19, 0.6}, {7, 0.55}, {3, 34 * kDegree}, {4, 41 * kDegree}, {53, 0.15}, {52, 0.8}},
       "  Shape and cut:\tTest cut\n  Dimensions:\t6.000 - 6.000 x 3.600 mm\n\n\tProportions:\n\n"
       "  Total Depth:\t60.0 %\n  Table:\t\t55.0 %\n  Crown:\t\t34.00 \xC2\xB0\n  Pavilion:\t\t41.00 \xC2\xB0\n"
       "  Girdle:\t\tMedium\n  Culet:\t\tExtremely large\n"},
      {"another cut without a girdle ends after the pavilion",
       266,
       {{1, 5.0}, {10, 1.5}, {19, 0.5}, {7, 0.6}, {3, 0.5}, {4, 0.7}},
       "  Shape and cut:\tTest cut\n  Dimensions:\t5.000 - 7.500 x 2.500 mm\n\n\tProportions:\n\n"
       "  Total Depth:\t50.0 %\n  Table:\t\t60.0 %\n  Crown:\t\t28.65 \xC2\xB0\n  Pavilion:\t\t40.11 \xC2\xB0\n"},
      {"another cut with a girdle has no culet line",
       266,
       {{1, 5.0}, {10, 1.5}, {19, 0.5}, {7, 0.6}, {3, 0.5}, {4, 0.7}, {53, 0.4}, {52, 0.01}},
       "  Shape and cut:\tTest cut\n  Dimensions:\t5.000 - 7.500 x 2.500 mm\n\n\tProportions:\n\n"
       "  Total Depth:\t50.0 %\n  Table:\t\t60.0 %\n  Crown:\t\t28.65 \xC2\xB0\n  Pavilion:\t\t40.11 \xC2\xB0\n"
       "  Girdle:\t\tExtremely thick\n"},
      // One value carries over: without a table the diameter shows there,
      // without angles the value before; L and H stay 0.
      {"a cut that answers only its diameter",
       266,
       {{1, 6.0}},
       "  Shape and cut:\tTest cut\n  Dimensions:\t6.000 - 0.000 x 0.000 mm\n\n\tProportions:\n\n"
       "  Total Depth:\t0.0 %\n  Table:\t\t600.0 %\n  Crown:\t\t343.77 \xC2\xB0\n  Pavilion:\t\t343.77 "
       "\xC2\xB0\n"},
      {"a prism has no parameter description",
       417,
       {{1, 6.0}},
       "  Shape and cut:\tTest cut\n\n  No parameters description is available."},
      {"nor has a user cut of the user-cut library",
       421,
       {{1, 6.0}},
       "  Shape and cut:\tTest cut\n\n  No parameters description is available."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const AnsweringCut cut(c.type, c.answers);
    const std::string report = BuildGemReport(&cut, &diamond);
    // rfind with position 0 can match only at the very start, so this tests the opening without
    // fixing the weight, which the tail comparison leaves out.
    EXPECT_EQ(report.rfind("\n\tSummary:\n\n  Weight:\t\t", 0), 0u);
    EXPECT_EQ(From(report, "  Shape and cut:"), c.tail);
  }
}

TEST(GemReport, AScannedStoneShowsItsMeasurementsWithTheirRanges) {
  const CIsotropicCrystal diamond;
  USERDIAMOND cut;
  // Before parameters are stored, the summary heading and weight still appear, unlike the bare
  // sentence given for a null cut or material.
  EXPECT_EQ(BuildGemReport(&cut, &diamond), "\n\tSummary:\n\n  Weight:\t\t0.00 ct\n\n  No description available.");

  CStorageDiamondParameters store;
  // Every quantity as value q, minimum q - 2, maximum q - 1; the star angle
  // (711) is missing.
  const int quantities[] = {443, 571, 95, 223, 391, 43, 1047, 2793, 939, 943, 947, 687, 699, 2785};
  for (int q : quantities) {
    store.SetDouble(q, q / 10.0);
    store.SetDouble(q - 2, q / 10.0 - 1.0);
    store.SetDouble(q - 1, q / 10.0 + 1.0);
  }
  // The diameter follows the same id pattern, 7 with 5 and 6 as its range, but gets realistic
  // sizes. Ids 1 and 2, the height in mm and the total height in percent, have no range.
  store.SetDouble(7, 6.5);
  store.SetDouble(5, 6.45);
  store.SetDouble(6, 6.55);
  store.SetDouble(1, 3.9);
  store.SetDouble(2, 60.0);
  cut.SetStoredParameters(store);
  const std::string expected =
      "\n\tSummary:\n\n  Weight:\t\t0.00 ct\n"
      "\n\tScanned diamond parameters:\n\n"
      "  Measurements:\t6.500 mm (6.450 - 6.550) x 3.900\n"
      "  Crown angle:\t44.30 \xC2\xB0  (43.30 - 45.30)\n"
      "  Upper angle:\t57.10 \xC2\xB0  (56.10 - 58.10)\n"
      "  Star angle:\tn/a \xC2\xB0  (n/a - n/a)\n"
      "  Pavilion angle:\t9.50 \xC2\xB0  (8.50 - 10.50)\n"
      "  Halves angle:\t22.30 \xC2\xB0  (21.30 - 23.30)\n"
      "  Total height:\t60.00 %\n"
      "  Crown height:\t39.10 %  (38.10 - 40.10)\n"
      "  Pavilion depth:\t4.30 %  (3.30 - 5.30)\n"
      "  Table:\t\t104.70 %  (103.70 - 105.70)\n"
      "  Culet:\t\t279.30 %  (278.30 - 280.30)\n"
      "  Girdle bezel:\t93.90 %  (92.90 - 94.90)\n"
      "  Girdle bone:\t94.30 %  (93.30 - 95.30)\n"
      "  Girdle valley:\t94.70 %  (93.70 - 95.70)\n"
      "  Star:Upper ratio:\t68.70:69.90 %  (67.70:68.90 - 69.70:70.90)\n"
      "  Twist:\t\t278.50 \xC2\xB0  (277.50 - 279.50)\n";
  EXPECT_EQ(BuildGemReport(&cut, &diamond), expected);
}

// Either null pointer alone is enough to replace the entire report, heading included, with this
// one sentence.
TEST(GemReport, NothingToDescribeWithoutACutOrAMaterial) {
  const CIsotropicCrystal diamond;
  const auto cut = NewDocumentBrilliant();
  EXPECT_EQ(BuildGemReport(nullptr, &diamond), "No description available.");
  EXPECT_EQ(BuildGemReport(cut.get(), nullptr), "No description available.");
}

}  // namespace
}  // namespace gem
