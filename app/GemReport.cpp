/*
 * Builds the report as one string that each step appends to. BuildGemReport works out the weight,
 * then lets the cut's type number choose one of three endings: measured values read from a store
 * of parameters, a bare name with a fixed sentence, or proportions asked of the cut one by one.
 * Lengths become words through ascending tables of bounds. Nothing is kept between calls, so the
 * text depends on the cut and the material passed in.
 */
#include "app/GemReport.h"

#include <cmath>

#include "cuts/Brilliant.h"
#include "cuts/ParameterVocabulary.h"
#include "cuts/SimpleSolids.h"
#include "cuts/UserDiamond.h"
#include "cuts/plugins/CutGenDiamond.h"
#include "platform/CLocaleText.h"

namespace gem {
namespace {

constexpr char kNoDescription[] = "No description available.";
constexpr char kDegree[] = "\xC2\xB0";  // the degree sign in UTF-8
// The report's own value of pi, which its angles are shown with.
constexpr double kReportPi = 3.141592653589793;
// 1 metric carat = 0.2 g: grams per cubic centimetre x cubic millimetres /
// 1000 gives grams, / 0.2 carats.
constexpr double kCubicMillimetreGramsToCarats = 200.0;
// Girdles thinner than this count as none on cuts other than the brilliant.
constexpr double kNoGirdle = 0.00001;

// One step of a word table. Rows must stand in ascending order of upper, because the first bound
// above the value wins.
struct Band {
  double upper;  // excluded
  const char* word;
};

constexpr Band kGirdleBands[] = {
    {0.08, "Extremely thin\n"}, {0.12, "Very thin\n"}, {0.15, "Thin\n"},      {0.2, "Medium\n"},
    {0.23, "Slightly thick\n"}, {0.33, "Thick\n"},     {0.4, "Very thick\n"},
};
constexpr char kThickestGirdle[] = "Extremely thick\n";

constexpr Band kCuletBands[] = {
    {0.01, "Pointed\n"},        {0.02, "Very small\n"}, {0.03, "Small\n"},     {0.09, "Medium\n"},
    {0.22, "Slightly large\n"}, {0.4, "Large\n"},       {0.8, "Very large\n"},
};
constexpr char kLargestCulet[] = "Extremely large\n";

// A value equal to a bound belongs to the next row: a girdle of 0.12 is not below 0.12, so it is
// "Thin", while 0.119 is "Very thin". From 0.4 up no girdle row matches and last is returned.
template <std::size_t N>
const char* WordOf(const Band (&bands)[N], const char* last, double value) {
  for (const Band& band : bands) {
    // A NaN compares false everywhere and falls through to the last word.
    if (value < band.upper) return band.word;
  }
  return last;
}

double Parameter(const DIAMOND& cut, int id, double value) {
  // Whether the cut answered is not looked at: an id it does not know
  // leaves the value it had.
  cut.DoGetParameter(id, &value);
  return value;
}

void AppendProportions(const DIAMOND& cut, std::string& out) {
  out += FormatCLocaleString("  Shape and cut:\t%s\n", cut.GetVisibleName());
  const double d = Parameter(cut, kParamDiameter, 0.0);
  const double l = Parameter(cut, kParamGirdleRatio, 0.0);
  const double h = Parameter(cut, kParamTotalDepth, 0.0);
  out += FormatCLocaleString("  Dimensions:\t%.3f - %.3f x %.3f mm\n", d, d * l, h * d);
  out += FormatCLocaleString("\n\tProportions:\n\n  Total Depth:\t%.1f %%\n", h * 100);
  // One value carries over from parameter to parameter, as the report has
  // always shown it: a cut without a table shows its diameter there.
  double v = Parameter(cut, kParamTable, d);
  out += FormatCLocaleString("  Table:\t\t%.1f %%\n", v * 100);
  v = Parameter(cut, kParamCrownAngle, v);
  // The angles come in radians: 0.6 is shown as 34.38 degrees.
  out += FormatCLocaleString("  Crown:\t\t%.2f %s\n", v * 180 / kReportPi, kDegree);
  v = Parameter(cut, kParamPavilionAngle, v);
  out += FormatCLocaleString("  Pavilion:\t\t%.2f %s\n", v * 180 / kReportPi, kDegree);
  const bool brilliant = cut.GetTypeId() == BRILLIANT::kTypeId;
  // The carrying over stops here: starting from 0.0, a cut that gives no girdle counts as having
  // none instead of showing its pavilion angle as a thickness.
  v = Parameter(cut, kParamGirdleMillimetres, 0.0);
  // A brilliant goes on even with a girdle of 0, which reads "Extremely thin"; other cuts end here
  // without a girdle line.
  if (!brilliant && v < kNoGirdle) return;
  out += "  Girdle:\t\t";
  out += GirdleWord(v);
  if (!brilliant) return;
  v = Parameter(cut, kParamCuletMillimetres, v);
  out += "  Culet:\t\t";
  out += CuletWord(v);
}

// A row names only the id of the value itself; the ids of its minimum and maximum are derived from
// it. The label carries its own tabs.
struct MeasuredRow {
  const char* label;
  const char* unit;
  int valueId;
};

void AppendMeasurements(const USERDIAMOND* cut, std::string& out) {
  namespace M = MeasuredParameterId;
  const CStorageDiamondParameters store = cut ? cut->GetStoredParameters() : CStorageDiamondParameters();
  double probe = 0.0;
  // The mean diameter decides whether there is a scan to report; the number read is not used.
  // Other values may be missing one by one and then show as "n/a".
  if (!store.GetDouble(M::kMeanDiameter, probe)) {
    out += "\n  ";
    out += kNoDescription;
    return;
  }
  const auto value = [&](int id) { return FormatMeasuredValue(store, id, 3); };
  const auto value2 = [&](int id) { return FormatMeasuredValue(store, id, 2); };
  const auto range = [&](const char* unit, int id) {
    return FormatMeasuredRange(store, unit, 2, id, M::MinimumOf(id), M::MaximumOf(id));
  };
  out += "\n\tScanned diamond parameters:\n\n";
  out += "  Measurements:\t" + value(M::kMeanDiameter) + " mm (" + value(M::kMinimumDiameter) + " - " +
         value(M::kMaximumDiameter) + ") x " + value(M::kTotalHeight) + "\n";
  const MeasuredRow angles[] = {
      {"  Crown angle:\t", kDegree, M::kCrownAngle},   {"  Upper angle:\t", kDegree, M::kUpperAngle},
      {"  Star angle:\t", kDegree, M::kStarAngle},     {"  Pavilion angle:\t", kDegree, M::kPavilionAngle},
      {"  Halves angle:\t", kDegree, M::kHalvesAngle},
  };
  for (const MeasuredRow& row : angles) out += row.label + range(row.unit, row.valueId);
  out += "  Total height:\t" + value2(M::kTotalHeightPercent) + " %\n";
  // These units are joined on as plain text, not used as a format, so a single percent sign is
  // right here.
  const MeasuredRow parts[] = {
      {"  Crown height:\t", "%", M::kCrownHeight},
      {"  Pavilion depth:\t", "%", M::kPavilionDepth},
      {"  Table:\t\t", "%", M::kTable},
      {"  Culet:\t\t", "%", M::kCulet},
      {"  Girdle bezel:\t", "%", M::kGirdleAtBezels},
      {"  Girdle bone:\t", "%", M::kGirdleAtBones},
      {"  Girdle valley:\t", "%", M::kGirdleAtValleys},
  };
  for (const MeasuredRow& row : parts) out += row.label + range(row.unit, row.valueId);
  // Written out by hand, since each place in this row pairs two ids, star and upper, which the
  // range helper cannot do.
  out += "  Star:Upper ratio:\t" + value2(M::kStar) + ":" + value2(M::kUpper) + " %  (" +
         value2(M::MinimumOf(M::kStar)) + ":" + value2(M::MinimumOf(M::kUpper)) + " - " +
         value2(M::MaximumOf(M::kStar)) + ":" + value2(M::MaximumOf(M::kUpper)) + ")\n";
  out += "  Twist:\t\t" + range(kDegree, M::kTwist);
}

}  // namespace

const char* GirdleWord(double millimetres) { return WordOf(kGirdleBands, kThickestGirdle, millimetres); }
const char* CuletWord(double millimetres) { return WordOf(kCuletBands, kLargestCulet, millimetres); }

// Worked in hundredths: 1.239 gives 123.9 + 0.15 = 124.05, cut to 1.24, while 1.238 gives 123.95,
// cut to 1.23.
double ReportedCarats(double carats) { return std::trunc(100 * carats + 0.15) / 100.0; }

std::string FormatMeasuredValue(const IStorageDiamondParameters& store, int id, int decimals) {
  double value = 0.0;
  if (!store.GetDouble(id, value)) return "n/a";
  return FormatCLocaleString("%.*f", decimals, value);
}

// With two decimals and the unit "%" a row ends like "56.20 %  (55.90 - 56.60)". Each of the three
// numbers is looked up separately, so one can be "n/a" beside two that are known.
std::string FormatMeasuredRange(const IStorageDiamondParameters& store, const char* unit, int decimals,
                                int valueId, int minimumId, int maximumId) {
  return FormatMeasuredValue(store, valueId, decimals) + " " + unit + "  (" +
         FormatMeasuredValue(store, minimumId, decimals) + " - " +
         FormatMeasuredValue(store, maximumId, decimals) + ")\n";
}

std::string BuildGemReport(const DIAMOND* cut, const CCrystal* material) {
  if (!cut || !material) return kNoDescription;
  std::string out = "\n\tSummary:\n\n";
  // A density of 3.52 and a volume of 100 cubic millimetres give 352 / 200 = 1.76 ct.
  const double carats = material->GetDensity() * cut->Volume() / kCubicMillimetreGramsToCarats;
  out += FormatCLocaleString("  Weight:\t\t%.2f ct\n", ReportedCarats(carats));
  const int type = cut->GetTypeId();
  if (type == USERDIAMOND::kTypeId) {
    // The cast gives null if the object is not a USERDIAMOND despite its type number;
    // AppendMeasurements accepts that and reads a default-made store instead.
    AppendMeasurements(dynamic_cast<const USERDIAMOND*>(cut), out);
  } else if (type == PRISM::kTypeId || type == CDiamondTarbuskUID::kTypeId) {
    out += FormatCLocaleString("  Shape and cut:\t%s\n", cut->GetVisibleName());
    out += "\n  No parameters description is available.";
  } else {
    AppendProportions(*cut, out);
  }
  return out;
}

}  // namespace gem
