/*
 * Exercises a user cut through its parameter ids, its stored measurements and its copies, without
 * streams. BoxCut fits a cut to a 2 x 2 x 1 box, since a plain cut refuses a height such as id 38;
 * the tests of defaults and measurements start from a plain cut. Values pass through pointers, so
 * the tests watch the caller's variable as well as the returned bool.
 */
#include "cuts/UserDiamond.h"

#include "cuts/Flanders.h"
#include "cuts/ParameterVocabulary.h"

#include <gtest/gtest.h>

#include <memory>

namespace gem {

namespace {

// A convex-fit cut: the 2 x 2 x 1 box made the model.
std::unique_ptr<USERDIAMOND> BoxCut() {
  // Six loops of four corners, each closed by repeating its first corner: 0, 1, 3, 2, 0 is the
  // side at x = -1. Two neighbouring loops run their shared edge in opposite directions (0 to 1
  // here, 1 to 0 in the next), so a new loop must keep that winding.
  static const std::uint16_t kBox[] = {0, 1, 3, 2, 0, 1, 0, 4, 5, 1, 4, 0, 2, 6, 4,     6,
                                       7, 5, 4, 6, 2, 3, 7, 6, 2, 3, 1, 5, 7, 3, 0xFFFF};
  POLYHEDRON box(kBox);
  // The bits of k pick the signs of x, y and z: corner 5 (binary 101) is (1, -1, 0.5).
  for (int k = 0; k < 8; ++k)
    box.vertices[k] = Vector3d(k & 4 ? 1.0 : -1.0, k & 2 ? 1.0 : -1.0, k & 1 ? 0.5 : -0.5);
  // The planes depend on the corners, so this has to follow the loop.
  box.ComputePlanes();
  auto cut = std::make_unique<USERDIAMOND>();
  EXPECT_TRUE(cut->SetPolyhedron(&box, true));
  return cut;
}

TEST(UserDiamond, IdentityAndDefaults) {
  USERDIAMOND cut;
  EXPECT_EQ(cut.GetTypeId(), 416);
  EXPECT_STREQ(cut.GetVisibleName(), "User");
  const std::uint8_t id[16] = {0x79, 0xE0, 0x00, 0x57, 0x26, 0x2E, 0x10, 0x4C,
                               0xA2, 0xD1, 0x9E, 0xF4, 0x0B, 0x0B, 0x55, 0x5C};
  EXPECT_TRUE(std::equal(id, id + 16, cut.GetClassId().begin()));
  EXPECT_EQ(cut.Diameter(), 1.0);
  EXPECT_FALSE(cut.IsVersioned());

  struct Case {
    int id;
    double value;
  } const cases[] = {{2, 1.0},  {37, 1.0}, {5, 1.0},  {38, 1.0}, {6, 1.0},  {39, 1.0},
                     {19, 3.0}, {75, 0.0}, {76, 0.0}, {77, 0.0}, {78, 0.0}, {4097, 360.0}};
  for (const Case& c : cases) {
    // No expected value is -1, so a call that returned true without writing would show.
    double v = -1;
    EXPECT_TRUE(cut.GetParameter(c.id, &v)) << c.id;
    EXPECT_EQ(v, c.value) << c.id;
  }
  double v = -7;
  EXPECT_FALSE(cut.GetParameter(100, &v));  // empty store
  EXPECT_FALSE(cut.GetParameter(98, &v));
  EXPECT_EQ(v, -7);
}

TEST(UserDiamond, SettersNeedConvexFitAndRaiseTinyValuesInPlace) {
  USERDIAMOND plain;
  double v = 0.2;
  EXPECT_FALSE(plain.SetParameter(38, &v));  // to DIAMOND, which does not know 38
  double h = 0;
  plain.GetParameter(38, &h);
  EXPECT_EQ(h, 1.0);

  auto cut = BoxCut();
  v = 0.2;
  EXPECT_TRUE(cut->SetParameter(38, &v));
  cut->GetParameter(5, &h);
  EXPECT_EQ(h, 0.2);

  // The floor works on the size, not the sign: -1e-11 is too near zero and becomes +1e-10, while
  // -0.02 stays as it is. Ids 2 and 37, 5 and 38, 6 and 39 are pairs over one value, so those rows
  // write by one id and read by the other.
  struct Case {
    int id;
    double in;
    double written;  // back in the caller's variable
    int readId;
  } const cases[] = {
      {38, 1e-12, 1e-10, 5}, {6, 0.3, 0.3, 39},    {37, -0.02, -0.02, 2},  {2, -1e-11, 1e-10, 37},
      {75, 0.01, 0.01, 75},  {76, 0.0, 1e-10, 76}, {77, -0.03, -0.03, 77}, {78, 0.04, 0.04, 78},
  };
  for (const Case& c : cases) {
    // SetParameter writes the raised value back, so it needs a variable it may change.
    double value = c.in;
    EXPECT_TRUE(cut->SetParameter(c.id, &value)) << c.id;
    EXPECT_EQ(value, c.written) << c.id;
    double read = 0;
    EXPECT_TRUE(cut->GetParameter(c.readId, &read));
    EXPECT_EQ(read, c.written) << c.id;
  }
  // Other ids reach DIAMOND with the raised value: the diameter.
  double d = 1e-20;
  EXPECT_TRUE(cut->SetParameter(1, &d));
  EXPECT_EQ(d, 1e-10);
  EXPECT_EQ(cut->Diameter(), 1e-10);
}

TEST(UserDiamond, IsCorrectNeedsEveryHeightAboveTheFloor) {
  auto cut = BoxCut();
  EXPECT_TRUE(cut->IsCorrect());
  double g = 5e-11;  // raised to 1e-10 on the way in: still correct
  cut->SetParameter(37, &g);
  EXPECT_TRUE(cut->IsCorrect());
  // A negative value well away from zero is neither raised nor judged incorrect.
  g = -0.02;
  cut->SetParameter(37, &g);
  EXPECT_TRUE(cut->IsCorrect());
}

TEST(UserDiamond, MeasuredParametersAnswerWithTheirFactors) {
  namespace mp = MeasuredParameterId;
  USERDIAMOND cut;
  CStorageDiamondParameters store;
  store.SetDouble(mp::kMinimumDiameter, 0.6);
  store.SetDouble(mp::kMeanDiameter, 6.0);
  store.SetDouble(mp::kMaximumDiameter, 6.6);
  const int keys[] = {2,   391,  43,   443, 441, 442, 95,  93,   94,  571, 711,
                      223, 1047, 2793, 939, 943, 947, 687, 2785, 347, 367};
  // Every key gets a different value, so a mix-up shows: id 101 must answer from key 391, which
  // holds 11, and give 0.11.
  for (int i = 0; i < 21; ++i) store.SetDouble(keys[i], 10.0 + i);
  cut.SetStoredParameters(store);

  double v = 0;
  EXPECT_TRUE(cut.GetParameter(98, &v));
  EXPECT_DOUBLE_EQ(v, 0.1);
  EXPECT_TRUE(cut.GetParameter(99, &v));
  EXPECT_DOUBLE_EQ(v, 1.1);
  // Angles in degrees become radians with the rounded pi of the cuts.
  const bool angle[21] = {0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0};
  for (int i = 0; i < 21; ++i) {
    ASSERT_TRUE(cut.GetParameter(100 + i, &v)) << 100 + i;
    // The tolerance tells the two values of pi apart: for the 13 degrees at i = 3 the exact pi
    // would differ by about 1.5e-14.
    const double factor = angle[i] ? 3.14159265359 / 180 : 0.01;
    EXPECT_NEAR(v, (10.0 + i) * factor, 1e-15) << 100 + i;
  }
  EXPECT_FALSE(cut.GetParameter(121, &v));

  store.SetDouble(mp::kMeanDiameter, 0.0);
  cut.SetStoredParameters(store);
  v = -3;
  // With a mean of zero there is no ratio to give, so the call fails and leaves v alone.
  EXPECT_FALSE(cut.GetParameter(98, &v));
  EXPECT_EQ(v, -3);
  CStorageDiamondParameters copy = cut.GetStoredParameters();
  EXPECT_TRUE(copy == store);
}

TEST(UserDiamond, CopiesCarryTheModelAndRefuseOtherCuts) {
  auto cut = BoxCut();
  double h = 0.25;
  cut->SetParameter(38, &h);
  cut->SetFacetOffsets(1, 0.01, 0.02, 0.03);
  CStorageDiamondParameters store;
  store.SetInt(5, 9);
  cut->SetStoredParameters(store);
  // The original is built with the new height and offsets first, so the volumes compared below
  // both include them.
  cut->Recalculate();

  std::unique_ptr<DIAMOND> clone = cut->MakeClone();
  auto* user = dynamic_cast<USERDIAMOND*>(clone.get());
  ASSERT_NE(user, nullptr);
  EXPECT_TRUE(user->Model() == cut->Model());
  EXPECT_TRUE(user->Parameters() == cut->Parameters());
  EXPECT_TRUE(user->Offsets() == cut->Offsets());
  EXPECT_TRUE(user->GetStoredParameters() == store);
  EXPECT_EQ(user->Diameter(), cut->Diameter());
  EXPECT_NEAR(user->Volume(), cut->Volume(), 1e-12);
  EXPECT_GT(user->vertexCount, 0);

  std::unique_ptr<DIAMOND> holder(cut->CloneParameters());
  EXPECT_EQ(holder->vertexCount, 0);  // not rebuilt
  EXPECT_TRUE(dynamic_cast<USERDIAMOND*>(holder.get())->Model() == cut->Model());

  // Into another kind of cut: refused, nothing changed.
  FLANDERS other;
  double before = 0, after = 0;
  other.GetParameter(1, &before);
  EXPECT_FALSE(cut->CopyParametersTo(&other));
  other.GetParameter(1, &after);
  EXPECT_EQ(after, before);

  // Copying into a cut of the same kind brings the model and diameter but builds nothing; the
  // target has no vertices until it is recalculated.
  USERDIAMOND target;
  EXPECT_TRUE(cut->CopyParametersTo(&target));
  EXPECT_EQ(target.Diameter(), cut->Diameter());
  EXPECT_TRUE(target.Model() == cut->Model());
  EXPECT_EQ(target.vertexCount, 0);
}

}  // namespace

}  // namespace gem
