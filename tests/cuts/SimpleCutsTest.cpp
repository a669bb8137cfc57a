// The simple solids and the fixed stones: closed-form volumes, their
// parameter rules, placements, stored forms and copies.

#include "cuts/AppraiserData.h"
#include "cuts/DemoDiam1.h"
#include "cuts/FixedDiam.h"
#include "cuts/ParameterVocabulary.h"
#include "cuts/SimpleSolids.h"
#include "platform/MemoryStream.h"
#include "tests/cuts/CutTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <memory>
#include <numbers>

namespace gem {

namespace {

// The prototype carries only parameters; the model comes into being in MakeClone, so the tests
// look at the clone. The prototype is a temporary and is gone on return, leaving the caller as
// owner of a stone that stands alone.
template <class Cut>
std::unique_ptr<DIAMOND> Built() {
  std::unique_ptr<DIAMOND> cut = Cut().MakeClone();
  return cut;
}

// The value starts at -1, which no test expects back. A refused read that returns 0.0 therefore
// shows that GetParameter itself cleared it, not that it was left untouched. The optional flag
// receives the return value, for tests that must tell a real 0 from a refusal.
double Get(const DIAMOND& cut, int id, bool* handled = nullptr) {
  double v = -1.0;
  const bool ok = cut.GetParameter(id, &v);
  if (handled) *handled = ok;
  return v;
}

// The result tells whether the cut took the value. A true result does not mean that the value was
// stored as given, since the prism clamps its angle.
bool Set(DIAMOND& cut, int id, double value) { return cut.SetParameter(id, &value); }

// Checks that need no knowledge of the shape, for a cut that already has a model. The volume the
// cut reports is compared with one computed separately from the facet loops. That tolerance is
// relative for large stones and absolute for small ones: 1.08e-7 at a volume of 108, but 1e-9 for
// volumes below 1.
void ExpectClosedAndConvex(const DIAMOND& cut) {
  EXPECT_EQ(cut_test::EulerCharacteristic(cut), 2);
  EXPECT_TRUE(facet_checks::EveryEdgeJoinsTwoFacets(cut));
  EXPECT_LE(facet_checks::LargestPlaneDistance(cut), 1e-9);
  EXPECT_TRUE(facet_checks::IsConvex(cut, 1e-9));
  EXPECT_NEAR(cut.Volume(), cut_test::LoopVolume(cut), 1e-9 * std::fmax(1.0, cut.Volume()));
}

}  // namespace

// --- CUBOID ---------------------------------------------------------------

TEST(Cuboid, IsASquarePrismWithTheDiameterAsDiagonal) {
  auto cut = Built<CUBOID>();
  EXPECT_EQ(cut->vertexCount, 8);
  EXPECT_EQ(cut->edgeCount, 12);
  EXPECT_EQ(cut->facetCount, 6);
  ExpectClosedAndConvex(*cut);
  // side 6 / sqrt 2, height 6
  EXPECT_NEAR(cut->Volume(), 108.0, 1e-12);
  // Mass is volume / 200 * 3.522, so 108 gives 0.54 * 3.522 = 1.90188.
  EXPECT_NEAR(cut->Mass(), 1.90188, 1e-12);
}

TEST(Cuboid, ParameterRules) {
  CUBOID cut;
  bool handled = true;
  EXPECT_EQ(Get(cut, kParamGirdleMillimetres, &handled), 0.0) << "unknown ids clear the value";
  EXPECT_FALSE(handled);
  Get(cut, kParamFullTurn, &handled);
  EXPECT_FALSE(handled) << "no id passes on to DIAMOND";
  // Both the total depth and the solid height name the one stored number h. The girdle ratio is h
  // divided by the diameter: 0.5 reads as 0.5 / 6, and writing 0.25 stores 0.25 * 6 = 1.5.
  EXPECT_TRUE(Set(cut, kParamTotalDepth, 0.5));
  EXPECT_EQ(Get(cut, kParamSolidHeight), 0.5);
  EXPECT_EQ(Get(cut, kParamGirdleRatio), 0.5 / 6.0);
  EXPECT_TRUE(Set(cut, kParamGirdleRatio, 0.25));
  EXPECT_EQ(cut.Block().h, 1.5);
  EXPECT_FALSE(Set(cut, kParamSolidHeight, -1.0));
  EXPECT_FALSE(Set(cut, kParamCulet, 0.1));
  EXPECT_TRUE(Set(cut, kParamDiameter, 4.0));
  EXPECT_TRUE(cut.IsCorrect());
  // A zero diameter has no height ratio: refused, not an infinity.
  EXPECT_TRUE(Set(cut, kParamDiameter, 0.0));
  EXPECT_EQ(Get(cut, kParamGirdleRatio, &handled), 0.0);
  EXPECT_FALSE(handled);
}

// --- PRISM ----------------------------------------------------------------

TEST(Prism, FortyFiveDegreeBaseAngles) {
  PRISM proto;
  EXPECT_TRUE(Set(proto, kParamPavilionAngle, 0.7853981633975001));
  std::unique_ptr<DIAMOND> cut = proto.MakeClone();
  EXPECT_EQ(cut->vertexCount, 6);
  EXPECT_EQ(cut->edgeCount, 9);
  EXPECT_EQ(cut->facetCount, 5);
  ExpectClosedAndConvex(*cut);
  // With 45 degree base angles the triangle is as high as half its base, 3 * tan 45 = 3. It is
  // centred on x = 0, which puts the apex at 1.5 and the base at -1.5.
  EXPECT_NEAR(cut->vertices[0].x, 1.5, 1e-12) << "apex edge";
  EXPECT_NEAR(cut->vertices[2].x, -1.5, 1e-12) << "base face";
  // A right isosceles triangle of base 6 has area 9; the prism is 6 high.
  EXPECT_NEAR(cut->Volume(), 54.0, 1e-9);
  EXPECT_NEAR(cut->Mass(), 54.0 / 200.0 * 3.522, 1e-12);
}

TEST(Prism, BaseAngleIsKeptWithinOneAndEightyNineDegrees) {
  // The two parameters treat bad input differently. An angle out of range is accepted and moved to
  // the nearest limit: 0 becomes 1 degree (0.01745 rad) and 2.0 rad, about 115 degrees, becomes 89
  // (1.55334 rad). A negative height is refused and the old h of 1.0 stays.
  PRISM cut;
  EXPECT_TRUE(Set(cut, kParamPavilionAngle, 0.0));
  EXPECT_EQ(cut.Block().a, 0.017453292519943295);
  EXPECT_TRUE(Set(cut, kParamPavilionAngle, 2.0));
  EXPECT_EQ(cut.Block().a, 1.5533430342749535);
  EXPECT_FALSE(Set(cut, kParamSolidHeight, -1.0));
  EXPECT_EQ(cut.Block().h, 1.0);
  bool handled = true;
  EXPECT_EQ(Get(cut, kParamCuletMillimetres, &handled), 0.0);
  EXPECT_FALSE(handled);
}

TEST(Prism, PlacementIsTheIdentity) {
  const Placement p = PRISM().GetPlacement();
  // Three different coordinates, so that a swapped or mirrored axis would show.
  const Vector3d v = p.Apply(Vector3d(1.0, 2.0, 3.0));
  EXPECT_NEAR(v.x, 1.0, 1e-15);
  EXPECT_NEAR(v.y, 2.0, 1e-15);
  EXPECT_NEAR(v.z, 3.0, 1e-15);
  EXPECT_EQ(p.flags, 1);
}

// --- stored forms of the solids ------------------------------------------

TEST(SimpleSolids, StoredFormsRoundTripAndFailCleanlyWhenTruncated) {
  // All four values differ from the defaults, so a reader that left its own block in place would
  // not pass as equal.
  CUBOID cuboid;
  Set(cuboid, kParamTotalDepth, 0.7);
  Set(cuboid, kParamDiameter, 5.0);
  PRISM prism;
  Set(prism, kParamPavilionAngle, 0.9);
  Set(prism, kParamSolidHeight, 0.6);
  struct Case {
    const DIAMOND* cut;
    // Bytes in the stored form: a 4-byte tag, 8 for each double and 8 for an empty appraisal part.
    // The cuboid has two doubles, 4 + 16 + 8 = 28; the prism has three, 36.
    std::size_t size;
    std::function<DIAMOND*()> make;
    // Compares the stored parameters and the diameter, not the model, because a freshly loaded cut
    // is compared before it is rebuilt.
    std::function<bool(const DIAMOND&, const DIAMOND&)> same;
  } cases[] = {
      {&cuboid, 28, [] { return new CUBOID(CUBOID::kDefaultBlock); },
       [](const DIAMOND& a, const DIAMOND& b) {
         return static_cast<const CUBOID&>(a).Block().h == static_cast<const CUBOID&>(b).Block().h &&
                a.Diameter() == b.Diameter();
       }},
      {&prism, 36, [] { return new PRISM(PRISM::kDefaultBlock); },
       [](const DIAMOND& a, const DIAMOND& b) {
         const auto& x = static_cast<const PRISM&>(a).Block();
         const auto& y = static_cast<const PRISM&>(b).Block();
         return x.a == y.a && x.h == y.h && a.Diameter() == b.Diameter();
       }},
  };
  for (const auto& c : cases) {
    const cut_test::Bytes bytes = cut_test::Saved(*c.cut);
    MemoryStream sizing;
    EXPECT_EQ(bytes.size(), c.size);
    EXPECT_EQ(static_cast<std::size_t>(c.cut->GetStoredSize(&sizing)), c.size);
    std::unique_ptr<DIAMOND> read(c.make());
    MemoryStream s(bytes);
    read->Load(&s);
    EXPECT_EQ(read->GetLoadStatus(), 0);
    EXPECT_TRUE(c.same(*read, *c.cut));
    // The same doubles go through the same build, so the volumes must be equal to the last bit and
    // no tolerance is given.
    read->Recalculate();
    std::unique_ptr<DIAMOND> built = c.cut->MakeClone();
    EXPECT_EQ(read->Volume(), built->Volume());
    // The helper gives the first prefix length that breaks the rule; -1 means that there was none.
    EXPECT_EQ(cut_test::FirstTruncationNotFailingCleanly(bytes, c.make, false, c.same), -1);
  }
}

TEST(SimpleSolids, StoredLayoutsFieldByField) {
  // Hand-made blocks: "CUT1", the parameters in stored order, the diameter,
  // then "APD1" with no records.
  const auto block = [](std::initializer_list<double> values) {
    cut_test::Bytes b;
    cut_test::PutTag(b, "CUT1");
    for (double v : values) cut_test::PutF64(b, v);
    cut_test::PutTag(b, "APD1");
    cut_test::PutU32(b, 0);
    return b;
  };
  // A round trip alone would pass if writer and reader swapped the same two fields. Fixed bytes
  // with three different values pin the order for each: loading checks the reader, and saving
  // again must reproduce the bytes.
  const cut_test::Bytes prismBytes = block({0.9, 0.6, 5.5});  // a, h, diameter
  PRISM prism(PRISM::kDefaultBlock);
  MemoryStream s(prismBytes);
  prism.Load(&s);
  EXPECT_EQ(s.Remaining(), 0);
  EXPECT_EQ(prism.Block().a, 0.9);
  EXPECT_EQ(prism.Block().h, 0.6);
  EXPECT_EQ(prism.Diameter(), 5.5);
  EXPECT_EQ(cut_test::Saved(prism), prismBytes);

  const cut_test::Bytes cuboidBytes = block({0.7, 5.0});  // h, diameter
  CUBOID cuboid(CUBOID::kDefaultBlock);
  MemoryStream c(cuboidBytes);
  cuboid.Load(&c);
  EXPECT_EQ(cuboid.Block().h, 0.7);
  EXPECT_EQ(cuboid.Diameter(), 5.0);
  EXPECT_EQ(cut_test::Saved(cuboid), cuboidBytes);
  // Closed form: a square of diagonal 5 (area 12.5) times a height of 3.5.
  cuboid.Recalculate();
  EXPECT_NEAR(cuboid.Volume(), 12.5 * 3.5, 1e-12);
}

TEST(SimpleSolids, AFlatOrNegativeBlockIsRefused) {
  // NaN has its own case because each ordered comparison with it is false: a test written as h <=
  // 0 would let it through.
  for (double h : {0.0, -1.0, std::nan("")}) {
    cut_test::Bytes b;
    cut_test::PutTag(b, "CUT1");
    cut_test::PutF64(b, h);
    cut_test::PutF64(b, 6.0);
    cut_test::PutTag(b, "APD1");
    cut_test::PutU32(b, 0);
    CUBOID cut(CUBOID::kDefaultBlock);
    MemoryStream s(b);
    cut.Load(&s);
    EXPECT_EQ(cut.GetLoadStatus(), DIAMOND::kLoadFailed) << h;
    // The refused value must not reach the block, which keeps the default it was constructed with.
    EXPECT_EQ(cut.Block().h, 1.0);
  }
}

TEST(SimpleSolids, CopiesFollowTheCloneConventions) {
  CUBOID cuboid;
  Set(cuboid, kParamTotalDepth, 0.3);
  // CloneParameters returns a raw pointer that the caller must own. The copy has the parameters
  // but no vertices, unlike one from MakeClone.
  std::unique_ptr<DIAMOND> holder(cuboid.CloneParameters());
  EXPECT_EQ(holder->vertexCount, 0);
  EXPECT_EQ(Get(*holder, kParamTotalDepth), 0.3);
  CUBOID target;
  EXPECT_TRUE(cuboid.CopyParametersTo(&target));
  EXPECT_EQ(target.Block().h, 0.3);
  PRISM prism;
  // Copying works only between cuts of the same class here. The prism's h must still be 1.0; a
  // copy that wrote before checking the class would leave 0.3.
  EXPECT_FALSE(cuboid.CopyParametersTo(&prism));
  EXPECT_EQ(prism.Block().h, 1.0);
}

// --- FIXEDDIAM ------------------------------------------------------------

TEST(FixedDiam, HasNoGeometry) {
  // For this cut an empty model is a valid state: IsCorrect holds with no vertices, while volume
  // and mass are 0. Its parameters can be read but the diameter cannot be written, and its stored
  // form is just the 8 bytes of an empty appraisal part.
  auto cut = Built<FIXEDDIAM>();
  EXPECT_EQ(cut->vertexCount, 0);
  EXPECT_EQ(cut->Volume(), 0.0);
  EXPECT_EQ(cut->Mass(), 0.0);
  EXPECT_TRUE(cut->IsCorrect());
  EXPECT_FALSE(Set(*cut, kParamDiameter, 4.0));
  EXPECT_EQ(cut->Diameter(), 6.0);
  EXPECT_EQ(Get(*cut, kParamFullTurn), 360.0) << "reads go to DIAMOND";
  MemoryStream s;
  EXPECT_EQ(cut->GetStoredSize(&s), 8);
  EXPECT_EQ(cut->GetPlacement().flags, 1);
}

// --- DEMODIAM1 ------------------------------------------------------------

TEST(DemoDiam1, BuiltModelIsClosedConvexAndPlanar) {
  // The three counts satisfy Euler's relation: 257 - 388 + 133 = 2.
  auto cut = Built<DEMODIAM1>();
  EXPECT_EQ(cut->vertexCount, 257);
  EXPECT_EQ(cut->facetCount, 133);
  EXPECT_EQ(cut->edgeCount, 388);
  ExpectClosedAndConvex(*cut);
  EXPECT_TRUE(cut->IsCorrect());
  EXPECT_GT(cut->Volume(), 0.0);
  // The table (facet 0) is the largest facet, 14 corners; the others have
  // 3 to 13.
  EXPECT_EQ(FacetLoopLength(cut->facets[0].loop) - 1, 14);
  for (int f = 1; f < cut->facetCount; ++f) {
    // A loop's length is one more than the number of corners, hence the subtraction.
    const int corners = FacetLoopLength(cut->facets[f].loop) - 1;
    EXPECT_GE(corners, 3);
    EXPECT_LT(corners, 14);
  }
  // Bounding box of the model. The limits start far outside the stone and inverted, so the first
  // vertex replaces all six.
  double lo[3] = {1e9, 1e9, 1e9}, hi[3] = {-1e9, -1e9, -1e9};
  for (int i = 0; i < cut->vertexCount; ++i)
    for (int k = 0; k < 3; ++k) {
      lo[k] = std::fmin(lo[k], cut->vertices[i][k]);
      hi[k] = std::fmax(hi[k], cut->vertices[i][k]);
    }
  EXPECT_NEAR(hi[0], 4.364453, 1e-12);
  EXPECT_NEAR(-lo[0], 4.364453, 1e-12);
  EXPECT_NEAR(hi[1], 3.357272, 1e-12);
  EXPECT_NEAR(lo[2], -1.262707, 1e-12);
  EXPECT_NEAR(hi[2], 3.706055, 1e-12);
  // The table lies in the plane of the smallest z and faces -z.
  EXPECT_NEAR(cut->facets[0].plane.normal.z, -1.0, 1e-12);
}

TEST(DemoDiam1, DiameterDoesNotScaleItAndWritesAreRefused) {
  auto cut = Built<DEMODIAM1>();
  const double volume = cut->Volume();
  EXPECT_FALSE(Set(*cut, kParamDiameter, 3.0));
  // The rebuild matters: a diameter stored in spite of the refusal would only change the volume
  // here.
  cut->Recalculate();
  EXPECT_EQ(cut->Volume(), volume);
}

TEST(DemoDiam1, AParameterCopyHasNoModel) {
  // Unlike the other fixed stone, this one is not correct without its model. Recalculate does not
  // supply it to a parameter copy, whose volume stays 0; MakeClone on the prototype does.
  DEMODIAM1 proto;
  std::unique_ptr<DIAMOND> holder(proto.CloneParameters());
  EXPECT_EQ(holder->vertexCount, 0);
  EXPECT_FALSE(holder->IsCorrect());
  holder->Recalculate();
  EXPECT_EQ(holder->Volume(), 0.0);
  std::unique_ptr<DIAMOND> built = proto.MakeClone();
  EXPECT_EQ(built->vertexCount, 257);
}

// --- the fixed stones' stored form: the "APD1" part alone ---------------

TEST(FixedStones, StoredFormIsTheAppraisalPart) {
  // These cuts store no parameters, so there is nothing to compare after a truncated load.
  const auto noParameters = [](const DIAMOND&, const DIAMOND&) { return true; };
  struct Case {
    std::function<DIAMOND*()> make;
  } cases[] = {{[] { return new FIXEDDIAM(); }}, {[] { return new DEMODIAM1(); }}};
  for (const auto& c : cases) {
    std::unique_ptr<DIAMOND> cut(c.make());
    const std::int32_t values[2] = {4, 11};
    cut->AddAppraiserData(new PARS_DATA(values));
    const cut_test::Bytes bytes = cut_test::Saved(*cut);
    // The 8 bytes of a form without records, plus 16 for this one.
    EXPECT_EQ(bytes.size(), 24u);
    std::unique_ptr<DIAMOND> read(c.make());
    MemoryStream s(bytes);
    read->Load(&s);
    EXPECT_EQ(read->AppraiserDataCount(), 1);
    // Saving again compares the record's contents too, which the count alone would not.
    EXPECT_EQ(cut_test::Saved(*read), bytes);
    // The form is the appraisal part alone: every prefix loads, with the
    // record only when it is whole.
    EXPECT_EQ(cut_test::FirstTruncationNotFailingCleanly(bytes, c.make, false, noParameters, bytes.size()), -1);
  }
}

}  // namespace gem
