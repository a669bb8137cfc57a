// The step cuts: the baguette and the emerald cut.

#include "cuts/Baguette.h"
#include "cuts/Emerald.h"
#include "platform/MemoryStream.h"
#include "tests/cuts/BlockCutChecks.h"
#include "tests/cuts/CutParameterAccess.h"
#include "tests/cuts/CutTestSupport.h"
#include "tests/cuts/FacetModelChecks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace gem {

namespace {

using facet_checks::EveryEdgeJoinsTwoFacets;
using facet_checks::LargestPlaneDistance;

using block_cut_checks::Built;
using block_cut_checks::ExpectStoredFormRoundTrips;
using block_cut_checks::ExpectUprightClosedStone;
using cut_parameters::Get;
using cut_parameters::Set;

using cut_test::ExpectNear;

// --- baguette ---------------------------------------------------------------

TEST(Baguette, DefaultStone) {
  const auto cut = Built<BAGET>();
  ASSERT_TRUE(cut->IsCorrect());
  ExpectUprightClosedStone(*cut, 26, 49, 25);
  const Vector3d* v = cut->vertices;
  ExpectNear(v[0], 3.6, -1.8, 0.830597, "T0");
  ExpectNear(v[4], 4.2, -2.4, 0.56346, "K0");
  ExpectNear(v[8], 4.8, -3, 0.06, "U0");
  ExpectNear(v[12], 4.8, -3, -0.06, "L0");
  ExpectNear(v[16], 4.2, -2.4, -0.775052, "Q0");
  ExpectNear(v[20], 2.4, -0.6, -2.339768, "R0");
  ExpectNear(v[24], 1.8, 0, -2.775694, "keel +x");
  ExpectNear(v[25], -1.8, 0, -2.775694, "keel -x");
  EXPECT_NEAR(cut->BlockValue(BAGET::kDepth), 0.601048, 1e-6);
  EXPECT_NEAR(cut->BlockValue(BAGET::kDepth), Get(*cut, 19), 1e-12);
  EXPECT_NEAR(cut->Volume(), 108.8835, 1e-3);
  // 1.6 D long, D wide, table 0.6 D by 1.2 D.
  EXPECT_NEAR(v[8].x - v[10].x, 9.6, 1e-12);
  EXPECT_NEAR(v[1].y - v[0].y, 3.6, 1e-12);
  EXPECT_NEAR(v[0].x - v[3].x, 7.2, 1e-12);
}

TEST(Baguette, Parameters) {
  BAGET cut;
  EXPECT_NEAR(Get(cut, 7), 0.6, 1e-15);
  Set(cut, 7, 0.5);
  EXPECT_NEAR(cut.BlockValue(BAGET::kCrownOuterWidth), 0.125, 1e-15);
  EXPECT_NEAR(cut.BlockValue(BAGET::kCrownInnerWidth), 0.125, 1e-15);

  // 4 keeps the ratios of the three pavilion tangents.
  const double r2 = std::tan(Get(cut, 24)) / std::tan(Get(cut, 23));
  const double r3 = std::tan(Get(cut, 25)) / std::tan(Get(cut, 23));
  Set(cut, 4, 0.8);
  EXPECT_NEAR(std::tan(Get(cut, 24)) / std::tan(Get(cut, 23)), r2, 1e-12);
  EXPECT_NEAR(std::tan(Get(cut, 25)) / std::tan(Get(cut, 23)), r3, 1e-12);
  // Inverse pairs, each from the old block.
  for (int id : {6, 5, 18, 26, 29}) {
    const double target = Get(cut, id) * 0.97;
    Set(cut, id, target);
    EXPECT_NEAR(Get(cut, id), target, 1e-12) << id;
  }
  // 43 keeps both step heights.
  const double crown = Get(cut, 5), share = Get(cut, 26);
  Set(cut, 43, 0.6);
  EXPECT_NEAR(Get(cut, 5), crown, 1e-12);
  EXPECT_NEAR(Get(cut, 26), share, 1e-12);
  EXPECT_EQ(Get(cut, 3), 0.6);
  // The baguette answers 43 only on write.
  double v = 0.0;
  EXPECT_FALSE(cut.GetParameter(43, &v));
  Set(cut, 32, 12.0);
  EXPECT_EQ(Get(cut, 10), 2.0);
}

TEST(Baguette, ValidityTest) {
  struct Row {
    int index;
    double value;
    bool valid;
  };
  const Row rows[] = {{BAGET::kCrownInner, 0.7, false},    // A2 > A1
                      {BAGET::kPavilionKeel, 0.8, false},  // P3 > P2
                      {BAGET::kCrownInner, 0.6981317007976, true},
                      {BAGET::kRatio, 1.0, true},
                      {BAGET::kRatio, 0.99, false},
                      {BAGET::kCrownOuterWidth, 0.0, false},
                      {BAGET::kCrownInnerWidth, 0.4, false},  // c1 + c2 = 0.5
                      {BAGET::kKeelWidth, 0.4, false},        // p1 + p3 = 0.5
                      {BAGET::kCrownOuter, 1.56, false},
                      {BAGET::kGirdle, -1.0, true}};  // the girdle is not tested
  for (const Row& r : rows) {
    BAGET::Block b = BAGET::kDefaultBlock;
    b[r.index] = r.value;
    EXPECT_EQ(BAGET(b).IsCorrect(), r.valid) << r.index << " = " << r.value;
  }
}

TEST(Baguette, AnUnbuildableBlockKeepsTheStone) {
  const auto cut = Built<BAGET>();
  const double mass = cut->Mass();
  Set(*cut, 2, 0.0);  // valid, but the girdle band has no height
  EXPECT_TRUE(cut->IsCorrect());
  cut->Recalculate();
  EXPECT_FALSE(cut->LastBuildSucceeded());
  EXPECT_EQ(cut->Mass(), mass);
  EXPECT_TRUE(cut->HasFiniteModel());
}

TEST(Baguette, StoredForm) {
  BAGET::Block b = {0.69, 0.41, 0.87, 0.71, 0.62, 1.7, 0.021, 0.11, 0.09, 0.12, 0.08, 0.55, 0.25};
  BAGET cut(b);
  Set(cut, 1, 6.5);
  const std::vector<std::uint8_t> saved = ExpectStoredFormRoundTrips(cut, 8 + 116);
  block_cut_checks::ExpectTaggedLayout(saved, cut, 8);

  // Under the oldest tag no appraisal part follows.
  const auto fromOld = block_cut_checks::ExpectOldestTagReads<BAGET>(saved, 8);
  EXPECT_EQ(fromOld->BlockValue(BAGET::kRatio), 1.7);

  // Truncated inside the block, or invalid: failed, and the cut as it was.
  for (std::size_t keep : {std::size_t(2), std::size_t(60), std::size_t(115)}) {
    const auto target = block_cut_checks::LoadedFrom<BAGET>({saved.begin(), saved.begin() + keep});
    EXPECT_EQ(target->GetLoadStatus(), DIAMOND::kLoadFailed) << keep;
    EXPECT_EQ(target->BlockValue(BAGET::kRatio), 1.6) << keep;
  }
  BAGET::Block bad = b;
  bad[BAGET::kCrownInner] = 0.9;
  const auto target = block_cut_checks::LoadedFrom<BAGET>(cut_test::Saved(BAGET(bad)));
  EXPECT_EQ(target->GetLoadStatus(), DIAMOND::kLoadFailed);
  EXPECT_EQ(target->BlockValue(BAGET::kCrownInner), BAGET::kDefaultBlock[BAGET::kCrownInner]);
}

// --- emerald ------------------------------------------------------------------

TEST(Emerald, DefaultStone) {
  const auto cut = Built<IZUMRUD>();
  ASSERT_TRUE(cut->IsCorrect());
  ExpectUprightClosedStone(*cut, 58, 113, 57);
  EXPECT_NEAR(Get(*cut, 5), cut->BlockValue(IZUMRUD::kCrownHeight), 1e-12);
  EXPECT_NEAR(Get(*cut, 6), cut->BlockValue(IZUMRUD::kPavilionDepth), 1e-12);
  EXPECT_NEAR(Get(*cut, 5), 0.141163, 1e-6);
  EXPECT_NEAR(Get(*cut, 6), 0.495007, 1e-6);
  EXPECT_NEAR(Get(*cut, 19), 0.656170, 1e-6);
  EXPECT_NEAR(Get(*cut, 28), 0.529085, 1e-6);
  EXPECT_NEAR(Get(*cut, 31), 0.200529, 1e-6);
  EXPECT_NEAR(cut->Volume(), 103.2679, 1e-3);
  // The outline: q D long, D wide, the table (L - (1 - w) R) by w R at its
  // sides, the keel (q - 1) D long.
  const Vector3d* v = cut->vertices;
  EXPECT_NEAR(v[24].x, 4.5, 1e-12);
  EXPECT_NEAR(v[25].y, 3.0, 1e-12);
  EXPECT_NEAR(v[0].x, 4.5 - 0.4 * 3.0, 1e-12);
  EXPECT_NEAR(v[1].y, 0.6 * 3.0, 1e-12);
  EXPECT_NEAR(v[56].x - v[57].x, 3.0, 1e-12);
}

TEST(Emerald, Parameters) {
  const auto cut = Built<IZUMRUD>();
  // 5 scales the crown: the angles stay, the table follows.
  const double c1 = Get(*cut, 3), c2 = Get(*cut, 21), c3 = Get(*cut, 22), w = Get(*cut, 7);
  Set(*cut, 5, 0.16);
  EXPECT_NEAR(Get(*cut, 5), 0.16, 1e-12);
  EXPECT_EQ(Get(*cut, 3), c1);
  EXPECT_EQ(Get(*cut, 21), c2);
  EXPECT_EQ(Get(*cut, 22), c3);
  EXPECT_LT(Get(*cut, 7), w);
  // 6 stores the depth at once, before any rebuild.
  Set(*cut, 6, 0.47);
  EXPECT_EQ(cut->BlockValue(IZUMRUD::kPavilionDepth), 0.47);
  EXPECT_NEAR(Get(*cut, 6), 0.47, 1e-12);
  // 21 and 22 keep id 28; 24 and 25 keep id 31 (each from the old block).
  for (int id : {21, 22}) {
    const double before = Get(*cut, 28);
    Set(*cut, id, Get(*cut, id) * 0.98);
    EXPECT_NEAR(Get(*cut, 28), before, 1e-12) << id;
  }
  for (int id : {24, 25}) {
    const double before = Get(*cut, 31);
    Set(*cut, id, Get(*cut, id) * 0.98);
    EXPECT_NEAR(Get(*cut, 31), before, 1e-12) << id;
  }
  // Inverse pairs.
  for (int id : {28, 31}) {
    Set(*cut, id, 0.4);
    EXPECT_NEAR(Get(*cut, id), 0.4, 1e-12) << id;
  }
  // 43 keeps the crown height and rescales the table.
  const double crown = Get(*cut, 5);
  Set(*cut, 43, 0.72);
  EXPECT_NEAR(Get(*cut, 5), crown, 1e-12);
  // 4 scales every pavilion height alike.
  const double depth = Get(*cut, 6);
  const double m = std::tan(0.9) / std::tan(Get(*cut, 4));
  Set(*cut, 4, 0.9);
  EXPECT_NEAR(Get(*cut, 6), m * depth, 1e-12);
  cut->Recalculate();
  EXPECT_TRUE(cut->IsCorrect());
  EXPECT_TRUE(cut->LastBuildSucceeded());
  EXPECT_LT(LargestPlaneDistance(*cut), 1e-9);
  EXPECT_NEAR(Get(*cut, 5), cut->BlockValue(IZUMRUD::kCrownHeight), 1e-12);
  EXPECT_NEAR(Get(*cut, 6), cut->BlockValue(IZUMRUD::kPavilionDepth), 1e-12);

  // 43 with a zero angle marks the block invalid.
  Set(*cut, 43, 0.0);
  EXPECT_EQ(Get(*cut, 3), -1.0);
  EXPECT_FALSE(cut->IsCorrect());
}

TEST(Emerald, ValidityTest) {
  struct Row {
    int index;
    double value;
    bool valid;
  };
  const Row rows[] = {{IZUMRUD::kRatio, 1.0, true},  // a keel of no length
                      {IZUMRUD::kRatio, 0.99, false},
                      {IZUMRUD::kCrownTableRow, 0.62, false},  // c3 > c2
                      {IZUMRUD::kPavilionMiddleRow, 0.9, false},
                      {IZUMRUD::kCorner, 0.5, false},
                      {IZUMRUD::kCornerAngle, 0.2, false},  // 0.5 q <= k / tan g
                      {IZUMRUD::kTable, 1.0, false},
                      {IZUMRUD::kCrownRowRatio, 0.0, false}};
  for (const Row& r : rows) {
    IZUMRUD::Block b = IZUMRUD::kDefaultBlock;
    b[r.index] = r.value;
    EXPECT_EQ(IZUMRUD(b).IsCorrect(), r.valid) << r.index << " = " << r.value;
  }
  // A square emerald still builds a closed stone.
  IZUMRUD::Block square = IZUMRUD::kDefaultBlock;
  square[IZUMRUD::kRatio] = 1.0;
  const auto cut = Built<IZUMRUD>(square);
  EXPECT_TRUE(cut->LastBuildSucceeded());
  EXPECT_LT(LargestPlaneDistance(*cut), 1e-9);
}

TEST(Emerald, FoldedRowsAreNotBuilt) {
  // The test leaves the table and keel rows open; a table of 0.9 gives the
  // table row a negative run.
  IZUMRUD::Block b = IZUMRUD::kDefaultBlock;
  b[IZUMRUD::kTable] = 0.9;
  IZUMRUD probe(b);
  EXPECT_TRUE(probe.IsCorrect());
  EXPECT_FALSE(IZUMRUD::IsBuildable(b, 6.0));
  const auto cut = Built<IZUMRUD>(b);
  EXPECT_FALSE(cut->LastBuildSucceeded());
  EXPECT_TRUE(cut->HasFiniteModel());
  EXPECT_NEAR(cut->Volume(), 103.2679, 1e-3);  // the default stone stands in
}

TEST(Emerald, StoredFormHasNoAppraisalPart) {
  IZUMRUD::Block b = IZUMRUD::kDefaultBlock;
  for (int i = 0; i < IZUMRUD::kBlockSize; ++i) b[i] += 0.001 * (i + 1);
  IZUMRUD cut(b);
  Set(cut, 1, 5.5);
  const std::vector<std::uint8_t> saved = ExpectStoredFormRoundTrips(cut, 148);
  block_cut_checks::ExpectTaggedLayout(saved, cut, 0);  // no appraisal part

  // The oldest layout has sixteen doubles; the pavilion depth keeps its value.
  MemoryStream old;
  WriteU32(&old, FourCC("CUT1"));
  for (int i = 0; i < 16; ++i) WriteF64(&old, b[i]);
  WriteF64(&old, 7.0);
  EXPECT_EQ(old.Bytes().size(), 4u + 128 + 8);
  IZUMRUD fromOld;
  Set(fromOld, 6, 0.45);
  const double hp = fromOld.BlockValue(IZUMRUD::kPavilionDepth);
  fromOld.Load(&old);
  EXPECT_EQ(old.Remaining(), 0);
  EXPECT_EQ(fromOld.GetLoadStatus(), 0);
  EXPECT_EQ(fromOld.BlockValue(IZUMRUD::kPavilionDepth), hp);
  EXPECT_EQ(fromOld.BlockValue(IZUMRUD::kCrownHeight), b[IZUMRUD::kCrownHeight]);
  EXPECT_EQ(fromOld.Diameter(), 7.0);

  MemoryStream cutShort(std::vector<std::uint8_t>(saved.begin(), saved.begin() + 147));
  IZUMRUD target;
  target.Load(&cutShort);
  EXPECT_EQ(target.GetLoadStatus(), DIAMOND::kLoadFailed);
  EXPECT_EQ(target.BlockValue(IZUMRUD::kRatio), 1.5);
}

TEST(StepCuts, CopiesFollowTheConventions) {
  const auto emerald = Built<IZUMRUD>();
  std::unique_ptr<DIAMOND> holder(emerald->CloneParameters());
  EXPECT_EQ(holder->vertexCount, 0);
  EXPECT_EQ(Get(*holder, 10), 1.5);
  std::unique_ptr<DIAMOND> clone = emerald->MakeClone();
  EXPECT_EQ(clone->vertexCount, 58);
  EXPECT_NEAR(clone->Mass(), emerald->Mass(), 1e-12);
  BAGET baguette;
  EXPECT_FALSE(emerald->CopyParametersTo(&baguette));
  IZUMRUD target;
  EXPECT_TRUE(emerald->CopyParametersTo(&target));
  EXPECT_EQ(target.BlockValue(IZUMRUD::kCrownHeight), emerald->BlockValue(IZUMRUD::kCrownHeight));
}

TEST(StepCuts, EveryTruncationOfTheBlockFailsCleanly) {
  const auto same = [](const DIAMOND& a, const DIAMOND& b) { return cut_test::Saved(a) == cut_test::Saved(b); };
  const auto baguette = Built<BAGET>();
  EXPECT_EQ(cut_test::FirstTruncationNotFailingCleanly(
                cut_test::Saved(*baguette), [] { return new BAGET(BAGET::kDefaultBlock); }, false, same),
            -1);
  const auto emerald = Built<IZUMRUD>();
  // The emerald's stored form has no appraisal part: it is all block.
  EXPECT_EQ(cut_test::FirstTruncationNotFailingCleanly(
                cut_test::Saved(*emerald), [] { return new IZUMRUD(IZUMRUD::kDefaultBlock); }, false, same, 0),
            -1);
}

}  // namespace

}  // namespace gem
