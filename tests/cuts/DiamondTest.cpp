// OBJECT and DIAMOND: defaults, mass rounding, common parameter ids, the
// "APD1" part from hand-made bytes, the versioned frame, placements, the
// copy of common fields and the destruction order.

#include "cuts/AppraiserData.h"
#include "cuts/Diamond.h"
#include "cuts/ParameterVocabulary.h"
#include "platform/MemoryStream.h"
#include "tests/cuts/CutTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <numbers>

namespace gem {

using cut_test::Bytes;
using cut_test::PutTag;
using cut_test::PutU32;

namespace {

constexpr std::uint16_t kCubeLoops[] = {0, 3, 2, 1, 0, 4, 5, 6, 7, 4, 0, 1, 5, 4, 0,     1,
                                        2, 6, 5, 1, 2, 3, 7, 6, 2, 3, 0, 4, 7, 3, 0xFFFF};

// A cube of a given edge, centred on the origin; it answers the culet (40)
// and girdle (37) fractions so that DIAMOND's millimetre ids can reach them.
class TestCube : public DIAMOND {
public:
  // The loops list six facets, each closed by repeating its first corner, with 0xFFFF ending the
  // table. They run counter-clockwise seen from outside: 0, 3, 2, 1 gives a normal toward -z. The
  // base constructor runs before edge_ is set, so the corners have to wait for InitVertex.
  explicit TestCube(double edge = 2.0) : DIAMOND(kCubeLoops), edge_(edge) {}
  // A parameter holder without topology.
  TestCube(double edge, std::nullptr_t) : edge_(edge) {}

  int GetTypeId() const override { return 1000; }
  const char* GetVisibleName() const override { return "TestCube"; }
  const ClassId& GetClassId() const override { return id_; }
  void InitVertex() override {
    const double a = edge_ / 2.0;
    const Vector3d corners[8] = {{-a, -a, -a}, {a, -a, -a}, {a, a, -a}, {-a, a, -a},
                                 {-a, -a, a},  {a, -a, a},  {a, a, a},  {-a, a, a}};
    // The corner order must match the indices in kCubeLoops. The bound is vertexCount, so a holder
    // without topology writes nothing, while a topology with more than eight vertices would read
    // past corners.
    for (int i = 0; i < vertexCount; ++i) vertices[i] = corners[i];
  }
  DIAMOND* Clone() const override { return FinishClone(new TestCube(edge_)); }
  DIAMOND* CloneParameters() const override { return FinishParameterClone(new TestCube(edge_, nullptr)); }
  bool CopyParametersTo(DIAMOND* other) const override {
    // The member pointer names edge_ alone, so culet_ and girdle_ are not part of the block handed
    // over here.
    return CopyParameterBlock(this, other, &TestCube::edge_);
  }
  // The fractions are answered here and other ids go to the base. The base's millimetre ids come
  // back through this override: culet 0.01 at diameter 6 reads as 0.06 mm.
  bool DoGetParameter(int id, double* value) const override {
    if (id == kParamCulet) {
      *value = culet_;
      return true;
    }
    if (id == kParamGirdleThickness) {
      *value = girdle_;
      return true;
    }
    return DIAMOND::DoGetParameter(id, value);
  }
  // Stores whatever it is given, without a range or NaN check.
  bool DoSetParameter(int id, double* value) override {
    if (id == kParamCulet) {
      culet_ = *value;
      return true;
    }
    if (id == kParamGirdleThickness) {
      girdle_ = *value;
      return true;
    }
    return DIAMOND::DoSetParameter(id, value);
  }

  double edge_;
  double culet_ = 0.01;
  double girdle_ = 0.02;
  ClassId id_{};
};

// Differs from TestCube in its type id alone, which lets a test tell a comparison of type ids from
// one of C++ types.
class OtherCube : public TestCube {
public:
  int GetTypeId() const override { return 1001; }
};

// A cube whose mass comes out as the given number of carats.
std::unique_ptr<TestCube> CubeOfMass(double carats) {
  // Inverts the mass formula: carats x 200 / density is the volume in cubic millimetres, and its
  // cube root is the edge. For 0.5 ct that is 100 / 3.522 = 28.39 mm3, an edge of about 3.05 mm.
  // Rounding in the root means the mass comes back close to the request, not necessarily equal.
  auto cube = std::make_unique<TestCube>(std::cbrt(carats * 200.0 / GetDiamondDensity()));
  cube->Recalculate();
  return cube;
}

// Each record is given as type, size in bytes, then its values. The size leaves out the type and
// size words, so {5, 8, 1, 2} holds two values. Count is written as passed and not derived from
// the records, so a test can make the two disagree.
Bytes Apd1(std::uint32_t count, const std::vector<std::vector<std::uint32_t>>& records) {
  Bytes b;
  PutTag(b, "APD1");
  PutU32(b, count);
  for (const auto& r : records)
    for (auto v : r) PutU32(b, v);
  return b;
}

// The stream belongs to the caller, so its failure flag and remaining bytes can be checked after
// the load.
void LoadBytes(DIAMOND& cut, const Bytes& bytes, MemoryStream* s) {
  *s = MemoryStream(bytes);
  cut.Load(s);
}

}  // namespace

TEST(Diamond, NewCutHasTheDocumentedDefaults) {
  TestCube cut;
  EXPECT_EQ(cut.Diameter(), 6.0);
  EXPECT_EQ(cut.Mass(), 0.0);
  EXPECT_EQ(cut.RoundedMass(), 0.0);
  EXPECT_EQ(cut.Price(), -1.0);
  EXPECT_EQ(cut.GetLoadStatus(), 0);
  EXPECT_EQ(cut.AppraiserDataCount(), 0);
  MemoryStream s;
  // Eight bytes are the tag and a zero count. The versioned form adds a mark word and one size
  // word for its single part, making 16.
  EXPECT_EQ(cut.DIAMOND::GetStoredSize(&s), 8);
  EXPECT_EQ(cut.DIAMOND::GetVersionedSize(&s), 16);
  EXPECT_TRUE(cut.IsCorrect());
  EXPECT_EQ(cut.Appraise(), 0);
  EXPECT_STREQ(cut.GetObjectClassName(), "OBJECT");
  EXPECT_STREQ(cut.GetName(), "");
}

TEST(Diamond, IsCorrectNeedsAPositiveDiameter) {
  // The value 1e-6 is refused too, so the smallest valid diameter lies above it and not just above
  // zero.
  for (double d : {1e-6, 0.0, -1.0, std::numeric_limits<double>::quiet_NaN()}) {
    TestCube cut;
    // The setter refuses a NaN; the validity test refuses one that reached
    // the diameter all the same.
    double set = d;
    EXPECT_EQ(cut.SetParameter(kParamDiameter, &set), !std::isnan(d)) << d;
    // Goes past the setter's guard so that the NaN really reaches the diameter; for the other
    // values it writes the same number again.
    cut.DoSetParameter(kParamDiameter, &d);
    EXPECT_FALSE(cut.IsCorrect()) << d;
  }
}

TEST(Diamond, MassIsVolumeInCaratsOfDiamond) {
  // 1 ct = 0.2 g; 1000 mm3 = 1 cm3 of 3.522 g.
  TestCube cube(2.0);
  cube.Recalculate();
  EXPECT_NEAR(cube.Volume(), 8.0, 1e-12);
  EXPECT_NEAR(cube.Mass(), 8.0 / 1000.0 * 3.522 / 0.2, 1e-12);
  // Recalculate sets the mass but leaves the price at its unset value of -1.
  EXPECT_EQ(cube.Price(), -1.0);
}

TEST(Diamond, RoundedMassDropsToTheHundredthUnlessWithinFifteenTenThousandths) {
  // The cases follow floor(mass x 100 + 0.15) / 100. 0.12849 gives 12.999 and drops to 0.12,
  // 0.12851 gives 13.001 and becomes 0.13; 0.99855 gives 100.005 and 0.9984 gives 99.99, so they
  // fall on either side of one carat.
  struct Case {
    double mass;
    double rounded;
  } cases[] = {{0.12849, 0.12}, {0.12851, 0.13}, {0.99855, 1.00}, {0.9984, 0.99}, {1.5, 1.5}};
  for (const auto& c : cases) {
    auto cube = CubeOfMass(c.mass);
    EXPECT_NEAR(cube->Mass(), c.mass, 1e-12);
    EXPECT_DOUBLE_EQ(cube->RoundedMass(), c.rounded) << c.mass;
  }
}

TEST(Diamond, AMassOfExactly0_9985RoundsUpToOneCarat) {
  // 0.9985 x 100 + 0.15 is 100.00000000000001 in doubles: within 0.0015 ct
  // of the next hundredth, the mass counts as that hundredth. A 2 x 2 slab,
  // whose volume is linear in its height, is nudged until its computed mass
  // is the double 0.9985 itself.
  struct Slab : TestCube {
    // The default edge of 2 gives the base its 2 x 2 area; only the height varies.
    explicit Slab(double height) : height_(height) {}
    void InitVertex() override {
      TestCube::InitVertex();
      // Keeps x and y from the cube and replaces each z by half the height with its old sign, so
      // the loops stay valid.
      for (int i = 0; i < vertexCount; ++i) vertices[i].z = vertices[i].z > 0.0 ? height_ / 2.0 : -height_ / 2.0;
    }
    double height_;
  };
  // The wanted volume, 56.70 mm3, over the base area of 4 gives a first height near 14.18 mm.
  double height = 0.9985 * 200.0 / GetDiamondDensity() / 4.0;
  std::unique_ptr<Slab> slab;
  // Each pass moves the height by one representable double, up when the mass is too small and down
  // when it is too large. The limit of 64 keeps the search finite, and the assertion after it
  // catches a search that never hit the value.
  for (int step = 0; step < 64; ++step) {
    slab = std::make_unique<Slab>(height);
    slab->Recalculate();
    if (slab->Mass() == 0.9985) break;
    height = std::nextafter(height, slab->Mass() < 0.9985 ? 2.0 * height : 0.0);
  }
  ASSERT_EQ(slab->Mass(), 0.9985);
  EXPECT_EQ(slab->RoundedMass(), 1.0);
}

TEST(Diamond, UpdateValueTakesOnlyTheExactWords) {
  // The rounded mass is made stale by a copy of the mass without it; only
  // the exact words "Mass" and "All" bring it up to date.
  auto heavy = CubeOfMass(0.12851);
  TestCube cube;
  DIAMOND::CopyCommonFields(&cube, heavy.get());
  // The null pointer is cast so that all elements of the list share one type. Each of these words
  // must leave the stale 0.0 in place.
  for (const char* word : {"mass", "MASS", "Mass ", "", "Price", static_cast<const char*>(nullptr)}) {
    cube.UpdateValue(word);
    EXPECT_EQ(cube.RoundedMass(), 0.0) << (word ? word : "null");
  }
  EXPECT_EQ(cube.Price(), -1.0);
  cube.UpdateValue("Mass");
  EXPECT_DOUBLE_EQ(cube.RoundedMass(), 0.13);
}

TEST(Diamond, CommonParameterIds) {
  TestCube cube(2.0);
  double v = -7.0;
  EXPECT_TRUE(cube.GetParameter(kParamFullTurn, &v));
  EXPECT_EQ(v, 360.0);
  // A marker value, set again because the successful read overwrote it; it shows that a refused
  // read leaves the caller's variable alone.
  v = -7.0;
  EXPECT_FALSE(cube.GetParameter(kParamVolumeRatio, &v)) << "no volume before Recalculate";
  EXPECT_EQ(v, -7.0);
  EXPECT_FALSE(cube.GetParameter(12345, &v));
  EXPECT_EQ(v, -7.0);
  cube.Recalculate();
  EXPECT_TRUE(cube.GetParameter(kParamVolumeRatio, &v));
  // 6.0 is the default diameter and 2.0 the cube's edge: the diameter is a parameter of its own
  // and does not follow the built size.
  EXPECT_NEAR(v, 6.0 / 2.0 / 1.691233, 1e-12);
  EXPECT_TRUE(cube.GetParameter(kParamCuletMillimetres, &v));
  EXPECT_NEAR(v, 0.06, 1e-15);
  EXPECT_TRUE(cube.GetParameter(kParamGirdleMillimetres, &v));
  EXPECT_NEAR(v, 0.12, 1e-15);
}

TEST(Diamond, MillimetreIdsWriteTheFractions) {
  TestCube cube;
  double v = 0.3;
  EXPECT_TRUE(cube.SetParameter(kParamCuletMillimetres, &v));
  // 0.3 mm over the default diameter of 6 mm is the fraction 0.05.
  EXPECT_NEAR(cube.culet_, 0.05, 1e-15);
  v = 0.12;
  EXPECT_TRUE(cube.SetParameter(kParamGirdleMillimetres, &v));
  EXPECT_NEAR(cube.girdle_, 0.02, 1e-15);
}

TEST(Diamond, MillimetreIdsRefuseAZeroDiameter) {
  TestCube cube;
  double d = 0.0;
  // The setter accepts zero, so the millimetre write has to refuse it itself: it would otherwise
  // divide by the diameter.
  cube.SetParameter(kParamDiameter, &d);
  double v = 0.3;
  EXPECT_FALSE(cube.SetParameter(kParamCuletMillimetres, &v));
  EXPECT_EQ(cube.culet_, 0.01);
}

TEST(Diamond, MillimetreIdsNeedTheFractionIds) {
  OtherCube plain;  // answers 40 and 37
  double v = 1.0;
  EXPECT_TRUE(plain.GetParameter(kParamCuletMillimetres, &v));
  // A DIAMOND that does not answer 40 refuses 52.
  struct Bare : TestCube {
    // NOLINTNEXTLINE(bugprone-parent-virtual-call): DIAMOND's own answers, past TestCube's on purpose
    bool DoGetParameter(int id, double* value) const override { return DIAMOND::DoGetParameter(id, value); }
    // NOLINTNEXTLINE(bugprone-parent-virtual-call): DIAMOND's own answers, past TestCube's on purpose
    bool DoSetParameter(int id, double* value) override { return DIAMOND::DoSetParameter(id, value); }
  } bare;
  // The read above left 0.06 here. With a fresh 1.0, the last check shows that neither refused
  // call wrote to it.
  v = 1.0;
  EXPECT_FALSE(bare.GetParameter(kParamCuletMillimetres, &v));
  EXPECT_FALSE(bare.SetParameter(kParamGirdleMillimetres, &v));
  EXPECT_EQ(v, 1.0);
}

TEST(Diamond, PacketsBelowEightBytesAreRefused) {
  TestCube cube;
  // Size 7 is one below the smallest accepted size, and -1.0 marks the value as untouched.
  ParameterPacket packet{kParamDiameter, 7, -1.0};
  EXPECT_FALSE(cube.GetParameterPacket(&packet));
  EXPECT_EQ(packet.value, -1.0);
  packet.size = 8;
  EXPECT_TRUE(cube.GetParameterPacket(&packet));
  EXPECT_EQ(packet.value, 6.0);
  packet.value = 4.5;
  EXPECT_TRUE(cube.SetParameterPacket(&packet));
  EXPECT_EQ(cube.Diameter(), 4.5);
}

// --- the "APD1" part ---------------------------------------------------

TEST(Diamond, Apd1WithoutRecordsReadsNone) {
  for (std::uint32_t count : {0u, 0xFFFFFFFFu /* -1 */}) {
    TestCube cut;
    MemoryStream s;
    LoadBytes(cut, Apd1(count, {}), &s);
    EXPECT_FALSE(s.Failed());
    EXPECT_EQ(cut.AppraiserDataCount(), 0);
    EXPECT_EQ(cut.GetLoadStatus(), 0);
  }
}

TEST(Diamond, Apd1SkipsUnknownTypesBySize) {
  TestCube cut;
  MemoryStream s;
  // Type 7 is not known, and its 12 bytes are the three words after the size. Nothing remaining in
  // the stream shows that the skip covered exactly those.
  LoadBytes(cut, Apd1(1, {{7, 12, 1, 2, 3}}), &s);
  EXPECT_FALSE(s.Failed());
  EXPECT_EQ(s.Remaining(), 0);
  EXPECT_EQ(cut.AppraiserDataCount(), 0);
}

TEST(Diamond, Apd1ReadsAKnownRecordUnderItsKey) {
  TestCube cut;
  MemoryStream s;
  // The key is the last value of each record: 50 for the five-value type 3 and 2 for the two-value
  // type 5.
  LoadBytes(cut, Apd1(2, {{3, 20, 10, 20, 30, 40, 50}, {5, 8, 1, 2}}), &s);
  EXPECT_FALSE(s.Failed());
  ASSERT_EQ(cut.AppraiserDataCount(), 2);
  const auto* ccf = dynamic_cast<const CCF_DATA*>(cut.FindAppraiserData(50));
  ASSERT_NE(ccf, nullptr);
  std::int32_t v = 0;
  EXPECT_TRUE(ccf->GetValue(&v, 3));
  EXPECT_EQ(v, 40);
  EXPECT_NE(dynamic_cast<const PARS_DATA*>(cut.FindAppraiserData(2)), nullptr);
}

TEST(Diamond, Apd1SkipsAKnownTypeWhoseStoredSizeDisagrees) {
  // A type-3 record stored with 24 bytes would put a fixed five-value read
  // out of step; it is skipped by its size and the next record still reads.
  TestCube cut;
  MemoryStream s;
  LoadBytes(cut, Apd1(2, {{3, 24, 1, 2, 3, 4, 5, 6}, {5, 8, 7, 9}}), &s);
  EXPECT_FALSE(s.Failed());
  EXPECT_EQ(cut.AppraiserDataCount(), 1);
  EXPECT_NE(cut.FindAppraiserData(9), nullptr);
}

// The part ends every stored form: a count or a size beyond the bytes is a
// form that stops early, which keeps the records read whole and reads
// nothing past the end.
TEST(Diamond, Apd1CountBeyondTheBytesKeepsTheWholeRecords) {
  TestCube cut;
  MemoryStream s;
  LoadBytes(cut, Apd1(0x7FFFFFFF, {{5, 8, 1, 2}}), &s);
  EXPECT_FALSE(s.Failed());
  EXPECT_NE(cut.GetLoadStatus(), DIAMOND::kLoadFailed);
  EXPECT_EQ(cut.AppraiserDataCount(), 1);
}

TEST(Diamond, Apd1SizeBeyondTheBytesKeepsNoRecordOfIt) {
  TestCube cut;
  MemoryStream s;
  // As a signed number this size is -16, so the case covers both a skip past the end and a step
  // backwards.
  LoadBytes(cut, Apd1(1, {{7, 0xFFFFFFF0u, 1}}), &s);
  EXPECT_FALSE(s.Failed());
  EXPECT_NE(cut.GetLoadStatus(), DIAMOND::kLoadFailed);
  EXPECT_EQ(cut.AppraiserDataCount(), 0);
}

TEST(Diamond, ASecondRecordWithTheSameKeyReplacesTheFirst) {
  TestCube cut;
  const std::int32_t first[2] = {1, 77};
  const std::int32_t second[2] = {2, 77};
  cut.AddAppraiserData(new PARS_DATA(first));
  cut.AddAppraiserData(new PARS_DATA(second));
  // A null record is ignored and must not disturb the count.
  cut.AddAppraiserData(nullptr);
  ASSERT_EQ(cut.AppraiserDataCount(), 1);
  std::int32_t v = 0;
  // The 3 names a quantity and not a position: here it reads the first of two values, while in a
  // CCF_DATA record it reads the fourth.
  static_cast<const PARS_DATA*>(cut.FindAppraiserData(77))->GetValue(&v, 3);
  EXPECT_EQ(v, 2);
}

TEST(Diamond, RecordsAreWrittenInTableOrder) {
  // Keys 17 and 1 share bucket 1 (in insertion order); 16 is in bucket 0.
  TestCube cut;
  for (std::int32_t key : {17, 1, 16}) {
    const std::int32_t values[2] = {key * 10, key};
    cut.AddAppraiserData(new PARS_DATA(values));
  }
  const Bytes saved = cut_test::Saved(cut);
  // The order is 16, then 17 and 1, and not the order of insertion or of the keys. A change to the
  // table's layout would change the stored bytes.
  EXPECT_EQ(saved, Apd1(3, {{5, 8, 160, 16}, {5, 8, 170, 17}, {5, 8, 10, 1}}));
  MemoryStream s;
  // Three records of 16 bytes, a type word, a size word and two values each, follow the 8-byte
  // head: 56 bytes.
  EXPECT_EQ(cut.DIAMOND::GetStoredSize(&s), 8 + 3 * 16);
}

TEST(Diamond, Apd1RoundTripsAndEveryTruncationKeepsTheWholeRecords) {
  TestCube cut;
  const std::int32_t ccf[5] = {1, 2, 3, 4, 5};
  const std::int32_t pars[2] = {6, 7};
  cut.AddAppraiserData(new CCF_DATA(ccf));
  cut.AddAppraiserData(new PARS_DATA(pars));
  const Bytes saved = cut_test::Saved(cut);
  TestCube copy;
  MemoryStream s(saved);
  copy.Load(&s);
  EXPECT_EQ(copy.AppraiserDataCount(), 2);
  EXPECT_EQ(cut_test::Saved(copy), saved);
  // Where each record ends: the 8-byte head, then each record's type, size
  // and values.
  const auto u32At = [&](std::size_t at) {
    return std::uint32_t(saved[at]) | std::uint32_t(saved[at + 1]) << 8 | std::uint32_t(saved[at + 2]) << 16 |
           std::uint32_t(saved[at + 3]) << 24;
  };
  // Offset 12 is the first record's size word, after the tag, count and type. Reading the sizes
  // from the bytes keeps the test free of which record comes first; with sizes 20 and 8 the ends
  // fall at 36 and 52.
  const std::size_t firstEnd = 8 + 8 + u32At(12);
  const std::size_t secondEnd = firstEnd + 8 + u32At(firstEnd + 4);
  ASSERT_EQ(secondEnd, saved.size());
  // Starts with an empty stream, which must load without failure too, and stops one byte short of
  // the whole form.
  for (std::size_t n = 0; n < saved.size(); ++n) {
    SCOPED_TRACE(n);
    TestCube prefix;
    MemoryStream in(Bytes(saved.begin(), saved.begin() + static_cast<std::ptrdiff_t>(n)));
    prefix.Load(&in);
    EXPECT_FALSE(in.Failed());
    EXPECT_NE(prefix.GetLoadStatus(), DIAMOND::kLoadFailed);
    // The second record ends at the last byte, so no prefix holds it whole and one record is the
    // highest count possible.
    EXPECT_EQ(prefix.AppraiserDataCount(), n >= firstEnd ? 1 : 0);
  }
}

// --- versioned frame ---------------------------------------------------

TEST(Diamond, VersionedFormSkipsNewerParts) {
  Bytes b;
  // The high half holds the number of parts, here 2, and the low half the mark that identifies the
  // frame.
  PutU32(b, 2u << 16 | 0x3256);
  PutU32(b, 8);  // part 1 (newer), first
  PutU32(b, 8);  // part 0
  // The filler stands where the newer part's body lies. A reader that did not skip it by its size
  // would meet 0xEE bytes instead of the tag.
  for (int i = 0; i < 8; ++i) b.push_back(0xEE);
  const Bytes apd = Apd1(0, {});
  b.insert(b.end(), apd.begin(), apd.end());
  TestCube cut;
  MemoryStream s(b);
  cut.LoadVersioned(&s);
  EXPECT_FALSE(s.Failed());
  EXPECT_EQ(s.Remaining(), 0);
  EXPECT_EQ(cut.GetLoadStatus(), 0);
}

TEST(Diamond, VersionedFormWithoutTheMarkReadsOnlyFourBytes) {
  Bytes b = Apd1(1, {{5, 8, 1, 2}});
  TestCube cut;
  MemoryStream s(b);
  cut.LoadVersioned(&s);
  // The first word is the tag and not the mark, so reading stops right after it and the record
  // behind it is not loaded.
  EXPECT_EQ(s.Position(), 4u);
  EXPECT_EQ(cut.AppraiserDataCount(), 0);
  EXPECT_EQ(cut.GetLoadStatus(), 0);
}

TEST(Diamond, VersionedRoundTrip) {
  TestCube cut;
  const std::int32_t pars[2] = {6, 7};
  cut.AddAppraiserData(new PARS_DATA(pars));
  const Bytes saved = cut_test::SavedVersioned(cut);
  MemoryStream sizing;
  // One record of 16 bytes on top of the empty versioned form's 16 makes 32.
  EXPECT_EQ(static_cast<int>(saved.size()), cut.DIAMOND::GetVersionedSize(&sizing));
  TestCube copy;
  MemoryStream s(saved);
  copy.LoadVersioned(&s);
  EXPECT_EQ(copy.AppraiserDataCount(), 1);
  EXPECT_EQ(s.Remaining(), 0);
}

// --- placement ---------------------------------------------------------

TEST(Diamond, DefaultPlacementTurnsTheCrownUp) {
  TestCube cut;
  const Placement p = cut.GetPlacement();
  const Vector3d down = p.Apply(Vector3d(0.0, 0.0, 1.0));
  EXPECT_NEAR(down.x, 0.0, 1e-15);
  EXPECT_NEAR(down.y, 0.0, 1e-15);
  EXPECT_NEAR(down.z, -1.0, 1e-15);
  EXPECT_EQ(p.flags, 0);
  EXPECT_EQ(p.scale, 1.0);
}

TEST(Diamond, UprightPlacementLeavesTheStoneAsBuilt) {
  // The shorter constant differs from pi by about 2e-13, so both values must pass within the
  // tolerance of 1e-12.
  for (double halfTurn : {3.14159265359, std::numbers::pi}) {
    const Placement p = UprightStonePlacement(halfTurn);
    EXPECT_EQ(p.flags, 1);
    const Vector3d v = p.Apply(Vector3d(0.3, -0.7, 1.1));
    EXPECT_NEAR(v.x, 0.3, 1e-12);
    EXPECT_NEAR(v.y, -0.7, 1e-12);
    EXPECT_NEAR(v.z, 1.1, 1e-12);
  }
}

// --- copies ------------------------------------------------------------

TEST(Diamond, CopyCommonFieldsDeepCopiesTheRecords) {
  auto heavy = CubeOfMass(0.5);
  TestCube& source = *heavy;
  double d = 4.0;
  source.SetParameter(kParamDiameter, &d);
  const std::int32_t pars[2] = {6, 7};
  source.AddAppraiserData(new PARS_DATA(pars));
  TestCube target;
  const std::int32_t old[2] = {1, 3};
  target.AddAppraiserData(new PARS_DATA(old));
  DIAMOND::CopyCommonFields(&target, &source);
  EXPECT_EQ(target.Diameter(), 4.0);
  EXPECT_EQ(target.Mass(), source.Mass());
  EXPECT_EQ(target.RoundedMass(), 0.0) << "rounded mass waits for Recalculate";
  EXPECT_EQ(target.AppraiserDataCount(), 1);
  ASSERT_NE(target.FindAppraiserData(7), nullptr);
  // Different addresses show that the target holds its own record, so destroying one cut cannot
  // leave the other with a dangling pointer.
  EXPECT_NE(target.FindAppraiserData(7), source.FindAppraiserData(7));
  EXPECT_EQ(target.FindAppraiserData(3), nullptr);
}

TEST(Diamond, CopyCommonFieldsOntoItselfKeepsTheRecords) {
  TestCube cut;
  const std::int32_t pars[2] = {6, 7};
  cut.AddAppraiserData(new PARS_DATA(pars));
  // If the copy cleared the target's records before reading the source, a cut copied onto itself
  // would lose them.
  DIAMOND::CopyCommonFields(&cut, &cut);
  EXPECT_EQ(cut.AppraiserDataCount(), 1);
}

TEST(Diamond, CopyParametersToRefusesAnotherType) {
  TestCube cube(3.0);
  OtherCube other;
  // OtherCube derives from TestCube, so a C++ cast would succeed; the refusal has to come from the
  // type ids 1000 and 1001.
  EXPECT_FALSE(cube.CopyParametersTo(&other));
  EXPECT_EQ(other.edge_, 2.0);
  TestCube same(1.0);
  EXPECT_TRUE(cube.CopyParametersTo(&same));
  EXPECT_EQ(same.edge_, 3.0);
}

TEST(Diamond, CloneIsBuiltAndCloneParametersIsNot) {
  TestCube cube(3.0);
  cube.Recalculate();
  // Both copies are raw pointers that the caller must delete.
  DIAMOND* built = cube.Clone();
  DIAMOND* holder = cube.CloneParameters();
  EXPECT_EQ(built->vertexCount, 8);
  EXPECT_NEAR(built->Volume(), 27.0, 1e-12);
  EXPECT_EQ(holder->vertexCount, 0);
  delete built;
  delete holder;
}

// --- destruction -------------------------------------------------------

namespace {
// Shared by every Attached object, so a test that counts has to reset it first.
int gDestroyed = 0;
struct Attached : OBJECT {
  explicit Attached(int type) : type_(type) {}
  ~Attached() override { ++gDestroyed; }
  int GetTypeId() const override { return type_; }
  int type_;
};
}  // namespace

TEST(Diamond, DestructionReleasesAttachedObjectsOfTheAttachmentType) {
  gDestroyed = 0;
  OBJECT* released = new Attached(1024);
  // Lives on the stack with another type number, so it must survive the cut: deleting it would be
  // an error.
  Attached kept(7);
  OBJECT* keptSlot = &kept;
  {
    TestCube cut;
    // The record links itself to the cut in its constructor, so the result of new is not kept. It
    // takes the address of the pointer, which lets the cut's destruction set that pointer to null.
    new AttachmentRecord(&cut, &released);
    new AttachmentRecord(&cut, &keptSlot);
    new AttachmentRecord(&cut, nullptr);
    EXPECT_NE(cut.FirstAttachment(), nullptr);
  }
  // Checked while kept is still alive, so the one destruction counted is that of the released
  // object.
  EXPECT_EQ(gDestroyed, 1);
  EXPECT_EQ(released, nullptr);
  EXPECT_EQ(keptSlot, &kept);
}

TEST(Diamond, AnAttachmentRecordUnlinksItself) {
  TestCube cut;
  auto* first = new AttachmentRecord(&cut, nullptr);
  auto* second = new AttachmentRecord(&cut, nullptr);
  delete first;
  // This holds whichever end new records are linked at: with first gone, second is both the head
  // and the tail.
  EXPECT_EQ(cut.FirstAttachment(), second);
  EXPECT_EQ(second->Next(), nullptr);
}

}  // namespace gem
