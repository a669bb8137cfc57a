// The example stones the build makes and the program ships (examples/ in
// the build folder): each opens by its name as the program opens a file,
// without a message, and holds what makes it an example.

#include "cuts/Brilliant.h"
#include "cuts/Emerald.h"
#include "cuts/Heart.h"
#include "cuts/Marquis.h"
#include "cuts/Oval.h"
#include "cuts/ParameterVocabulary.h"
#include "cuts/Pear.h"
#include "cuts/Princess.h"
#include "cuts/Radiant.h"
#include "cuts/UserDiamond.h"
#include "optics/LightSpectra.h"
#include "optics/LightingText.h"
#include "tests/document/DocumentTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <numbers>
#include <set>
#include <string>

namespace gem {

using namespace doc_test;

namespace {

// The folder comes from the build as a macro, so the tests do not depend on the working directory.
const std::filesystem::path kExamples = GEM_EXAMPLE_STONES_DIR;

struct Example {
  const char* file;
  int typeId;
  // What makes it an example, checked on the opened document.
  std::function<void(DocumentFixture&)> check;
};

// GoogleTest finds this by argument lookup and prints the file name for a parameter; without it a
// failure would show the raw bytes of the struct.
void PrintTo(const Example& e, std::ostream* os) { *os << e.file; }

// An empty reason means that the estimate is possible, which takes in both a diamond material and
// no colour.
void IsColourless(DocumentFixture& f) { EXPECT_EQ(f.document->ReasonNoEstimate(), ""); }

// Compares with the cut a new document starts from instead of written-out numbers, so the check
// follows the default brilliant when its proportions change.
void IsTheDefaultBrilliant(DocumentFixture& f) {
  DocumentFixture fresh;
  EXPECT_NEAR(f.document->GetCutModel()->Volume(), fresh.document->GetCutModel()->Volume(), 1e-12);
  for (int id : {kParamTable, kParamCrownAngle, kParamPavilionAngle, kParamCrownHeight, kParamDiameter}) {
    double opened = 0.0, shown = 0.0;
    f.document->GetCutModel()->GetParameter(id, &opened);
    fresh.document->GetCutModel()->GetParameter(id, &shown);
    EXPECT_DOUBLE_EQ(opened, shown) << id;
  }
}

void HasItsMovie(DocumentFixture& f) {
  const CMovie* movie = f.document->GetMovie();
  ASSERT_NE(movie, nullptr);
  EXPECT_GT(movie->GetFrameCount(), 1u);
  std::uint32_t width = 0, height = 0;
  movie->GetSize(width, height);
  EXPECT_GT(width, 0u);
  EXPECT_EQ(width, height);
}

// Two checks, because a text that merely differs from the default lighting would not show that the
// file's own first light arrived.
void HasItsLighting(DocumentFixture& f) {
  DocumentFixture fresh;
  EXPECT_NE(FormatLightingText(*f.document->GetTestLight()), FormatLightingText(*fresh.document->GetTestLight()));
  EXPECT_EQ(f.document->GetTestLight()->GetLightKind(0), kIlluminantA);
}

// This table drives both the opening test and the folder test, so an example added to the build
// needs a row here, and a row needs its file.
const Example kExampleStones[] = {
    {"brilliant.gem", BRILLIANT::kTypeId, IsTheDefaultBrilliant},
    {"oval.gem", OVAL::kTypeId, IsColourless},
    {"princess.gem", PRINCE::kTypeId, IsColourless},
    {"emerald.gem", IZUMRUD::kTypeId, IsColourless},
    {"heart.gem", HEART::kTypeId, IsColourless},
    {"pear.gem", PEAR::kTypeId, IsColourless},
    {"marquise.gem", MARQUIS::kTypeId, IsColourless},
    {"scanned-brilliant.gem", USERDIAMOND::kTypeId, IsColourless},
    // Refused by the estimate, which says so only when it is asked for.
    {"yellow-radiant.gem", RADIANT::kTypeId,
     [](DocumentFixture& f) { EXPECT_EQ(f.document->ReasonNoEstimate(), kReasonNotColourless); }},
    {"own-lighting.gem", BRILLIANT::kTypeId, HasItsLighting},
    {"rotation-movie.gem", BRILLIANT::kTypeId, HasItsMovie},
};

class ExampleStones : public ::testing::TestWithParam<Example> {};

TEST_P(ExampleStones, OpenWithoutAMessage) {
  const Example& e = GetParam();
  DocumentFixture f;
  ASSERT_TRUE(f.document->LoadGemFile((kExamples / e.file).string()));
  // The streamed text is evaluated only when the expectation fails, and then the list has an
  // entry, so front() is never called on an empty list.
  EXPECT_TRUE(f.messages.shown.empty()) << f.messages.shown.front().text;
  ASSERT_NE(f.document->GetCutModel(), nullptr);
  EXPECT_EQ(f.document->GetCutModel()->GetTypeId(), e.typeId);
  EXPECT_GT(f.document->GetCutModel()->Volume(), 0.0);
  e.check(f);
}

// GoogleTest accepts only letters, digits and underscores in a parameter name:
// "scanned-brilliant.gem" loses its extension and becomes "scanned_brilliant".
std::string ExampleName(const ::testing::TestParamInfo<Example>& info) {
  std::string name = info.param.file;
  name = name.substr(0, name.find('.'));
  std::replace(name.begin(), name.end(), '-', '_');
  return name;
}

INSTANTIATE_TEST_SUITE_P(Shipped, ExampleStones, ::testing::ValuesIn(kExampleStones), ExampleName);

// Comparing whole sets fails in both directions, for a missing example and for a stray file. A set
// is also needed because the directory is listed in no fixed order.
TEST(ExampleStoneFolder, HoldsEveryExampleAndNothingElse) {
  std::set<std::string> found, expected;
  for (const auto& entry : std::filesystem::directory_iterator(kExamples)) found.insert(entry.path().filename());
  for (const Example& e : kExampleStones) expected.insert(e.file);
  EXPECT_EQ(found, expected);
}

// The scanned brilliant is the default brilliant as a scan sees it: its
// measurements are the brilliant's proportions within what the scan changes
// (facets tilted by up to 0.3 degrees and shifted by up to 4 microns, a
// girdle out of round by 0.3 %), each with the range measured round it.
TEST(ScannedExample, MeasuresAsTheBrilliantItWasScannedFrom) {
  namespace M = MeasuredParameterId;
  DocumentFixture f, fresh;
  ASSERT_TRUE(f.document->LoadGemFile((kExamples / "scanned-brilliant.gem").string()));
  const auto* cut = dynamic_cast<const USERDIAMOND*>(f.document->GetCutModel());
  ASSERT_NE(cut, nullptr);
  EXPECT_GE(cut->facetCount, 200);
  EXPECT_LE(cut->facetCount, 400);
  const CStorageDiamondParameters store = cut->GetStoredParameters();
  // A missing measurement fails here and also yields -1, a value no measurement should have, so
  // the comparisons that use it are likely to fail too.
  const auto measured = [&](int id) {
    double v = -1.0;
    EXPECT_TRUE(store.GetDouble(id, v)) << id;
    return v;
  };
  const DIAMOND& brilliant = *fresh.document->GetCutModel();
  // The factor brings the brilliant's own units to those of the measurements: fractions times 100
  // give percent, so a table of 0.57 becomes 57, and radians times 180/pi give degrees.
  const auto parameter = [&](int id, double factor) {
    double v = -1.0;
    EXPECT_TRUE(brilliant.GetParameter(id, &v)) << id;
    return v * factor;
  };
  EXPECT_NEAR(measured(M::kMeanDiameter), parameter(kParamDiameter, 1.0), 0.05);
  // Much tighter than the line before: the stored mean diameter has to be the diameter the cut
  // itself reports, not just close to the brilliant's.
  EXPECT_NEAR(measured(M::kMeanDiameter), cut->Diameter(), 1e-9);
  EXPECT_LT(measured(M::kMinimumDiameter), measured(M::kMeanDiameter));
  EXPECT_GT(measured(M::kMaximumDiameter), measured(M::kMeanDiameter));
  EXPECT_NEAR(measured(M::kTotalHeightPercent), parameter(kParamTotalDepth, 100.0), 0.5);

  constexpr double kDegrees = 180.0 / std::numbers::pi;
  // Marks the rows where only the order of minimum, value and maximum is checked. Zero could not
  // serve as the mark, since the twist is expected to be 0.
  constexpr double kAnyValue = -1.0;
  const struct {
    int id;
    // The tolerance is in the unit of its row, degrees for angles and percent for the proportions;
    // rows marked kAnyValue do not use it.
    double brilliant, within;
  } ranges[] = {
      {M::kCrownAngle, parameter(kParamCrownAngle, kDegrees), 0.3},
      {M::kPavilionAngle, parameter(kParamPavilionAngle, kDegrees), 0.3},
      {M::kTable, parameter(kParamTable, 100.0), 0.5},
      {M::kCrownHeight, parameter(kParamCrownHeight, 100.0), 0.5},
      {M::kPavilionDepth, parameter(kParamPavilionDepthAlias, 100.0), 0.5},
      {M::kGirdleAtValleys, parameter(kParamGirdleAtValleys, 100.0), 0.5},
      {M::kTwist, 0.0, 0.6},
      {M::kUpperAngle, kAnyValue, 0},
      {M::kStarAngle, kAnyValue, 0},
      {M::kHalvesAngle, kAnyValue, 0},
      {M::kGirdleAtBezels, kAnyValue, 0},
      {M::kGirdleAtBones, kAnyValue, 0},
      {M::kStar, kAnyValue, 0},
      {M::kUpper, kAnyValue, 0},
  };
  for (const auto& r : ranges) {
    SCOPED_TRACE(r.id);
    const double value = measured(r.id), low = measured(M::MinimumOf(r.id)), high = measured(M::MaximumOf(r.id));
    // Strict on both sides: a range that shrinks to its mean would mean that the variation between
    // the scanned facets was lost.
    EXPECT_LT(low, value);
    EXPECT_LT(value, high);
    // An exact comparison is enough, as the mark is copied into the row and not computed.
    if (r.brilliant != kAnyValue) {
      EXPECT_NEAR(value, r.brilliant, r.within);
    }
  }
  // Polished to a point, as the brilliant's culet is.
  EXPECT_EQ(measured(M::kCulet), 0.0);
}

}  // namespace

}  // namespace gem
