// The round-diamond family: the 57-facet round, the oval, the marquise and
// the pear, with their shared block, ids, stored forms and outline tables.

#include "cuts/Cr57.h"
#include "cuts/GirdleOutlines.h"
#include "cuts/Marquis.h"
#include "cuts/Oval.h"
#include "cuts/Pear.h"
#include "platform/MemoryStream.h"
#include "tests/cuts/BlockCutChecks.h"
#include "tests/cuts/CutParameterAccess.h"
#include "tests/cuts/CutTestSupport.h"
#include "tests/cuts/FacetModelChecks.h"
#include "tests/cuts/StandardStones.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <unistd.h>

namespace gem {

namespace {

using cut_test::ExpectNear;
using facet_checks::EveryEdgeJoinsTwoFacets;
using facet_checks::LargestPlaneDistance;
using facet_checks::UsedVertexCount;

using cut_test::MakeMarquise;
using cut_test::MakeOval;
using cut_test::MakePear;
using cut_test::MakeRound;

using cut_parameters::Get;
using cut_parameters::Set;

struct ShapeCase {
  const char* name;
  std::function<std::unique_ptr<DIAMOND>()> make;
  int vertices, usedVertices, edges, facets;
  double length;  // along x, in D
  double volume;  // mm^3 at D = 6
};

const ShapeCase kShapes[] = {
    {"CR_57", MakeRound, 89, 89, 176, 89, 1.0, 46.545},
    {"OVAL", MakeOval, 89, 89, 176, 89, 1.6, 74.47},
    {"MARQUIS", MakeMarquise, 87, 87, 172, 87, 2.2, 91.70},
    {"PEAR", MakePear, 89, 88, 174, 88, 1.6, 69.20},
};

void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

class RoundShapes : public testing::TestWithParam<ShapeCase> {};

TEST_P(RoundShapes, BuildsAClosedFlatStoneOfPositiveVolume) {
  const ShapeCase& c = GetParam();
  const auto cut = c.make();
  ASSERT_TRUE(cut->IsCorrect());
  EXPECT_EQ(cut->vertexCount, c.vertices);
  EXPECT_EQ(cut->edgeCount, c.edges);
  EXPECT_EQ(cut->facetCount, c.facets);
  // Euler's relation over the vertices the facets use (the pear places one
  // vertex that no facet names).
  EXPECT_EQ(UsedVertexCount(*cut), c.usedVertices);
  EXPECT_EQ(c.usedVertices - cut->edgeCount + cut->facetCount, 2);
  EXPECT_TRUE(EveryEdgeJoinsTwoFacets(*cut));
  EXPECT_LT(LargestPlaneDistance(*cut), 1e-9);
  EXPECT_TRUE(facet_checks::IsConvex(*cut, 1e-9));
  EXPECT_NEAR(cut->Volume(), c.volume, c.volume * 1e-3);
  EXPECT_NEAR(cut->Mass(), cut->Volume() / 200.0 * 3.522, 1e-12);
}

TEST_P(RoundShapes, GirdleHeightsAreWhatIds37And2Report) {
  const auto cut = GetParam().make();
  const double d = cut->Diameter();
  const Vector3d* v = cut->vertices;
  EXPECT_NEAR(v[32].z - v[16].z, Get(*cut, 37) * d, 1e-9);  // LM0 - UM0
  EXPECT_NEAR(v[40].z - v[24].z, Get(*cut, 37) * d, 1e-9);  // LD0 - UD0
}

TEST_P(RoundShapes, PlacementTurnsTheCrownUp) {
  const auto cut = GetParam().make();
  const Vector3d table = cut->facets[0].plane.normal;
  EXPECT_NEAR(table.z, -1.0, 1e-12);
  const Vector3d up = cut->GetPlacement().Apply(table);
  EXPECT_NEAR(up.z, 1.0, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Cuts, RoundShapes, testing::ValuesIn(kShapes),
                         [](const testing::TestParamInfo<ShapeCase>& i) { return std::string(i.param.name); });

TEST(RoundFamily, Cr57WorkedVertices) {
  const auto cut = MakeRound();
  const Vector3d* v = cut->vertices;
  EXPECT_NEAR(static_cast<const ROUND_DIAMOND&>(*cut).BlockValue(6), 0.689339828, 1e-9);
  ExpectNear(v[0], 1.8, 0, -0.892769, "T0");
  ExpectNear(v[8], 2.172792, 0.9, -0.631737, "S0");
  ExpectNear(v[16], 3, 0, -0.05252, "UM0");
  ExpectNear(v[24], 2.771639, 1.14805, -0.05252, "UD0");
  ExpectNear(v[32], 3, 0, 0.172534, "LM0");
  ExpectNear(v[48], 0.75, 0.31066, 2.128429, "H0");
  ExpectNear(v[56], 2.942356, 0.585271, 0, "UQ0");
  ExpectNear(v[72], 2.942356, 0.585271, 0.12, "LQ0");
  ExpectNear(v[88], 0, 0, 2.780394, "culet");
}

TEST(RoundFamily, MarquiseWorkedVertices) {
  const auto cut = MakeMarquise();
  const Vector3d* v = cut->vertices;
  ExpectNear(v[16], 6.6, 0, -0.05252, "UM0");
  ExpectNear(v[48], 1.65, 0, 2.2587, "tip 48");
  ExpectNear(v[49], 0.463622, 0.700363, 2.171578, "tip 49");
  ExpectNear(v[86], 0, 0, 2.780394, "culet");
}

TEST(RoundFamily, PearWorkedVertices) {
  const auto cut = MakePear();
  const Vector3d* v = cut->vertices;
  EXPECT_DOUBLE_EQ(static_cast<const ROUND_DIAMOND&>(*cut).BlockValue(7), 2.2);
  ExpectNear(v[16], 6.6, 0, -0.05252, "UM0");
  ExpectNear(v[48], 1.65, 0, 2.274013, "tip 48");
  ExpectNear(v[49], 0.474374, 0.75, 2.128429, "tip 49");
  ExpectNear(v[55], 1.65, 0, 2.128429, "spare vertex 55");
}

TEST(RoundFamily, IdsBeforeAndAfterTheFirstBuild) {
  // As constructed the upper reach is 0; a build derives it from the span.
  CR_57 fresh;
  struct Row {
    int id;
    double before, after;
  };
  const Row rows[] = {{5, 0.140042, 0.148795},  {19, 0.603441, 0.612194}, {37, 0.028756, 0.037509},
                      {46, 0.24164, 0.22692},   {6, 0.443399, 0.443399},  {38, 0.140042, 0.140042},
                      {39, 0.434643, 0.434643}, {47, 0.878346, 0.878346}};
  const auto built = MakeRound();
  for (const Row& r : rows) {
    EXPECT_NEAR(Get(fresh, r.id), r.before, 1e-6) << r.id;
    EXPECT_NEAR(Get(*built, r.id), r.after, 1e-6) << r.id;
  }
  EXPECT_TRUE(fresh.IsCorrect());
  // The same for the other three shapes: the girdle ratio enters none of
  // these ids.
  const std::unique_ptr<DIAMOND> fresh3[] = {std::make_unique<OVAL>(), std::make_unique<MARQUIS>(),
                                             std::make_unique<PEAR>()};
  const std::unique_ptr<DIAMOND> built3[] = {MakeOval(), MakeMarquise(), MakePear()};
  for (int c = 0; c < 3; ++c) {
    for (const Row& r : rows) {
      EXPECT_NEAR(Get(*fresh3[c], r.id), r.before, 1e-6) << c << " " << r.id;
      EXPECT_NEAR(Get(*built3[c], r.id), r.after, 1e-6) << c << " " << r.id;
    }
  }
}

TEST(RoundFamily, AngleOfTheFullTurnDependsOnTheShape) {
  EXPECT_EQ(Get(CR_57(), 4097), 22.5);
  EXPECT_EQ(Get(OVAL(), 4097), 180.0);
  EXPECT_EQ(Get(MARQUIS(), 4097), 180.0);
  EXPECT_EQ(Get(PEAR(), 4097), 360.0);
}

TEST(RoundFamily, PearKeepsTwiceTheRatioLessOne) {
  PEAR pear;
  Set(pear, 10, 1.6);
  EXPECT_DOUBLE_EQ(pear.BlockValue(7), 2.2);
  EXPECT_DOUBLE_EQ(Get(pear, 10), 1.6);
  EXPECT_DOUBLE_EQ(Get(pear, 32), 1.6 * 6.0);
  Set(pear, 32, 12.0);
  EXPECT_DOUBLE_EQ(pear.BlockValue(7), 3.0);
  MARQUIS marquise;
  Set(marquise, 10, 2.2);
  EXPECT_DOUBLE_EQ(Get(marquise, 10), 2.2);
}

TEST(RoundFamily, SettersKeepWhatTheySayTheyKeep) {
  const auto cut = MakeRound();
  Set(*cut, 7, 0.6);
  EXPECT_DOUBLE_EQ(static_cast<ROUND_DIAMOND&>(*cut).BlockValue(5), 0.4);
  EXPECT_NEAR(static_cast<ROUND_DIAMOND&>(*cut).BlockValue(6), 0.5 * (2.414213562373 - 0.414213562373 / 0.4),
              1e-15);

  // 49 keeps the crown height and the girdle at the main points.
  const double crown = Get(*cut, 38), girdle = Get(*cut, 37);
  Set(*cut, 49, 0.58);
  EXPECT_NEAR(Get(*cut, 38), crown, 1e-12);
  EXPECT_NEAR(Get(*cut, 37), girdle, 1e-12);
  EXPECT_DOUBLE_EQ(Get(*cut, 3), 0.58);
  // 43 keeps the crown height only.
  Set(*cut, 43, 0.62);
  EXPECT_NEAR(Get(*cut, 38), crown, 1e-12);
  // 48 keeps the girdle at the main points.
  const double girdleNow = Get(*cut, 37);
  Set(*cut, 48, 0.45);
  EXPECT_NEAR(Get(*cut, 37), girdleNow, 1e-12);
  EXPECT_NEAR(Get(*cut, 39), 0.45, 1e-12);
  // The inverse pairs.
  for (int id : {5, 6, 37, 38, 18}) {
    const double target = id == 18 ? 0.3 : Get(*cut, id) * 1.05;
    Set(*cut, id, target);
    EXPECT_NEAR(Get(*cut, id), target, 1e-9) << id;
  }
}

TEST(RoundFamily, SettersNeverRefuseButTheTestDoes) {
  CR_57 cut;
  Set(cut, 5, 0.09);  // no real root: a span of -1
  EXPECT_DOUBLE_EQ(cut.BlockValue(5), -1.0);
  EXPECT_FALSE(cut.IsCorrect());

  struct Row {
    int index;
    double value;
    bool valid;
  };
  const Row rows[] = {{5, 0.27, true},   {5, 0.2699, false}, {5, 0.9, true},    {5, 0.9001, false},
                      {4, 0.2, true},    {4, 0.1999, false}, {4, 0.99, true},   {4, 0.9901, false},
                      {2, 0.1746, true}, {2, 0.1745, false}, {3, 1.2217, true}, {3, 1.2218, false},
                      {1, -0.02, false}};
  for (const Row& r : rows) {
    CR_57 c;
    double b[8];
    for (int i = 0; i < 8; ++i) b[i] = c.BlockValue(i);
    b[r.index] = r.value;
    CR_57 probe(ROUND_DIAMOND::Block{b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7]});
    EXPECT_EQ(probe.IsCorrect(), r.valid) << r.index << " = " << r.value;
  }
}

TEST(RoundFamily, AnInvalidBlockIsNotBuilt) {
  const auto cut = MakeRound();
  const Vector3d table = cut->vertices[0];
  const double mass = cut->Mass();
  Set(*cut, 7, 0.2);  // a span of 0.8 is fine ...
  Set(*cut, 4, 0.1);  // ... a pavilion of 0.1 rad is not
  cut->Recalculate();
  EXPECT_FALSE(static_cast<ROUND_DIAMOND&>(*cut).LastBuildSucceeded());
  EXPECT_EQ(cut->vertices[0], table);
  EXPECT_DOUBLE_EQ(cut->Mass(), mass);
  EXPECT_EQ(cut->GetLoadStatus(), DIAMOND::kLoadFailed);

  // A zero girdle ratio passes the test but the outline cannot be built; a
  // cut never built gets the default stone instead of NaN.
  CR_57 proto;
  Set(proto, 10, 0.0);
  ASSERT_TRUE(proto.IsCorrect());
  std::unique_ptr<DIAMOND> never = proto.MakeClone();
  EXPECT_TRUE(std::isfinite(never->Mass()));
  EXPECT_NEAR(never->Volume(), 46.545, 0.05);
}

TEST(RoundFamily, FoldedStoneIsNotBuilt) {
  // Seen from above, a crown facet of a sound stone winds like the table and
  // a pavilion facet the other way. Two valid blocks break that:
  //  - a marquise far wider than long (the ratio is not tested): its arcs
  //    bulge past the points and the crown halves turn over;
  //  - a long marquise with the largest table the test allows and a low
  //    crown: the star points land beyond the upper mid points, and the
  //    upper halves next to the points face the pavilion.
  const ROUND_DIAMOND::Block blocks[] = {{6.0, 0.02, 0.6108652381979, 0.71558499331754, 0.75, 0.4, 0.0, 0.3},
                                         {6.0, 0.033, 0.48, 0.238, 0.652, 0.27, 0.0, 2.053}};
  for (const ROUND_DIAMOND::Block& b : blocks) {
    ASSERT_TRUE(MARQUIS(b).IsCorrect()) << b[7];
    MARQUIS cut(b);
    cut.Recalculate();
    EXPECT_FALSE(cut.LastBuildSucceeded()) << b[7];
    EXPECT_EQ(cut.GetLoadStatus(), DIAMOND::kLoadFailed) << b[7];
    EXPECT_TRUE(cut.HasFiniteModel());
  }
  // A little wider than long nothing turns over, but the stone is notched
  // at its points (concave there): no convex stone, so it is refused too.
  // Long enough, the marquise is convex and built.
  ROUND_DIAMOND::Block notched = blocks[0];
  notched[7] = 0.8;
  MARQUIS cut(notched);
  cut.Recalculate();
  EXPECT_FALSE(cut.LastBuildSucceeded());
  ROUND_DIAMOND::Block longer = blocks[0];
  longer[7] = 2.0;
  MARQUIS sound(longer);
  sound.Recalculate();
  EXPECT_TRUE(sound.LastBuildSucceeded());
  EXPECT_TRUE(facet_checks::IsConvex(sound, 1e-9));
  for (int f = 0; f < sound.facetCount - 32; ++f) EXPECT_EQ(sound.facets[f].plane.normal.z < 0.0, f < 33) << f;
}

// --- stored forms -------------------------------------------------------

std::unique_ptr<ROUND_DIAMOND> Distinct() {
  // Every field distinct and valid, so that an order slip shows.
  auto cut = std::make_unique<MARQUIS>(ROUND_DIAMOND::Block{6.5, 0.021, 0.62, 0.72, 0.71, 0.41, 0.3, 2.1});
  double diameter = 7.25;
  cut->SetParameter(1, &diameter);
  return cut;
}

TEST(RoundFamily, StoredFormRoundTrips) {
  const auto cut = Distinct();
  const auto bytes = block_cut_checks::ExpectStoredFormRoundTrips(static_cast<const MARQUIS&>(*cut), 8 + 76);
  block_cut_checks::ExpectTaggedLayout(bytes, static_cast<const MARQUIS&>(*cut), 8);
  EXPECT_EQ(cut->Diameter(), 7.25);  // the diameter field travels, not the copy B0
}

std::vector<std::uint8_t> Cut1Block(const ROUND_DIAMOND& cut, double diameter) {
  MemoryStream s;
  WriteU32(&s, FourCC("CUT1"));
  for (int i = 0; i < 8; ++i) WriteF64(&s, cut.BlockValue(i));
  WriteF64(&s, diameter);
  return s.Bytes();
}

TEST(RoundFamily, OldestLayoutHasNoAppraisalPart) {
  const auto source = Distinct();
  std::vector<std::uint8_t> bytes = Cut1Block(*source, 7.0);
  bytes.insert(bytes.end(), {1, 2, 3});  // whatever follows is not read
  MemoryStream in(bytes);
  MARQUIS back;
  back.Load(&in);
  EXPECT_EQ(in.Remaining(), 3);
  EXPECT_EQ(back.GetLoadStatus(), 0);
  EXPECT_EQ(back.Diameter(), 7.0);
  EXPECT_EQ(back.BlockValue(7), 2.1);
}

TEST(RoundFamily, AppraisalPartFollowsTheTagsAfterTheOldest) {
  // The tag is compared as a signed number: only tags above "CUT1" carry
  // the appraisal part, and a tag whose last byte has its high bit set is
  // negative.
  const struct {
    std::uint32_t tag;
    bool appraisals;
  } rows[] = {{FourCC("CUT2"), true},  {FourCC("CUT3"), true},  {FourCC("DUT1"), true},
              {FourCC("CUT1"), false}, {FourCC("CUT0"), false}, {0xB1545543u, false}};
  const auto source = Distinct();
  MemoryStream appraisal;
  source->DIAMOND::Save(&appraisal);
  for (const auto& r : rows) {
    std::vector<std::uint8_t> bytes = Cut1Block(*source, 7.0);
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<std::uint8_t>(r.tag >> (8 * i));
    bytes.insert(bytes.end(), appraisal.Bytes().begin(), appraisal.Bytes().end());
    MemoryStream in(bytes);
    MARQUIS back;
    back.Load(&in);
    EXPECT_EQ(in.Remaining(), r.appraisals ? 0 : 8) << std::hex << r.tag;
    EXPECT_EQ(back.GetLoadStatus(), 0) << std::hex << r.tag;
    EXPECT_EQ(back.BlockValue(7), 2.1) << std::hex << r.tag;
  }
}

TEST(RoundFamily, StoredReachOtherThanTheBuildsIsNotBuilt) {
  // With a stored upper reach of 0.2 the upper halves seem to reach deep
  // into the girdle, so a valley girdle of -0.05 D still leaves it thick at
  // the main points; with the reach the build derives from the span it is
  // not.
  ROUND_DIAMOND::Block b = ROUND_DIAMOND::kDefaultBlock;
  b[1] = -0.05;
  b[6] = 0.2;
  CR_57 cut(b);
  ASSERT_TRUE(cut.IsCorrect());
  cut.Recalculate();
  EXPECT_FALSE(cut.LastBuildSucceeded());
  b[6] = 0.5 * (2.414213562373 - 0.414213562373 / 0.4);
  EXPECT_FALSE(CR_57(b).IsCorrect());
}

TEST(RoundFamily, TruncatedBlockFailsAndChangesNothing) {
  const auto source = Distinct();
  MemoryStream out;
  source->Save(&out);
  // Cut inside the block (before the "APD1" part of 8 bytes).
  const std::size_t blockEnd = out.Bytes().size() - 8;
  for (std::size_t keep : {std::size_t(0), std::size_t(3), std::size_t(40), std::size_t(75), blockEnd - 1}) {
    std::vector<std::uint8_t> bytes(out.Bytes().begin(), out.Bytes().begin() + keep);
    MemoryStream in(bytes);
    MARQUIS back;
    back.Load(&in);
    EXPECT_TRUE(in.Failed()) << keep;
    EXPECT_EQ(back.GetLoadStatus(), DIAMOND::kLoadFailed) << keep;
    EXPECT_EQ(back.BlockValue(7), ROUND_DIAMOND::kDefaultBlock[7]) << keep;
  }
}

TEST(RoundFamily, InvalidStoredBlockLeavesTheCutFailed) {
  struct Row {
    int index;
    double value;
  };
  const Row rows[] = {{5, 0.0},
                      {3, 0.0},
                      {7, 0.0},
                      {7, -1.0},
                      {7, std::numeric_limits<double>::quiet_NaN()},
                      {1, -1.0},
                      {2, std::numeric_limits<double>::infinity()}};
  for (const Row& r : rows) {
    auto source = Distinct();
    std::vector<std::uint8_t> bytes = Cut1Block(*source, 6.0);
    std::vector<std::uint8_t> word(8);
    std::memcpy(word.data(), &r.value, 8);
    std::copy(word.begin(), word.end(), bytes.begin() + 4 + 8 * r.index);
    MemoryStream in(bytes);
    MARQUIS back;
    back.Load(&in);
    EXPECT_EQ(back.GetLoadStatus(), DIAMOND::kLoadFailed) << r.index;
    EXPECT_EQ(back.BlockValue(r.index), ROUND_DIAMOND::kDefaultBlock[r.index]) << r.index;
  }
}

TEST(RoundFamily, PlainFileRecord) {
  const auto cut = Distinct();
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  const int fd = fileno(file);
  cut->WriteToFile(fd);
  EXPECT_EQ(lseek(fd, 0, SEEK_CUR), ROUND_DIAMOND::kFileRecordSize);
  EXPECT_EQ(cut->GetFileRecordSize(), 76);
  // The record is the stream form without the appraisal part.
  std::vector<std::uint8_t> record(76);
  ASSERT_EQ(pread(fd, record.data(), 76, 0), 76);
  block_cut_checks::ExpectTaggedLayout(record, static_cast<const MARQUIS&>(*cut), 0);
  lseek(fd, 0, SEEK_SET);
  MARQUIS back;
  EXPECT_EQ(back.ReadFromFile(fd), 76);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(back.BlockValue(i), cut->BlockValue(i));
  EXPECT_EQ(back.Diameter(), 7.25);

  // The oldest record has no diameter: it comes from B0.
  ASSERT_EQ(ftruncate(fd, 0), 0);
  lseek(fd, 0, SEEK_SET);
  const std::vector<std::uint8_t> cut1 = Cut1Block(*cut, 9.0);
  ASSERT_EQ(write(fd, cut1.data(), 68), 68);
  lseek(fd, 0, SEEK_SET);
  MARQUIS old;
  EXPECT_EQ(old.ReadFromFile(fd), 68);
  EXPECT_EQ(old.Diameter(), 6.5);

  // A short record is counted but not taken.
  lseek(fd, 0, SEEK_SET);
  ASSERT_EQ(ftruncate(fd, 30), 0);
  MARQUIS shortRead;
  EXPECT_EQ(shortRead.ReadFromFile(fd), 30);
  EXPECT_EQ(shortRead.GetLoadStatus(), DIAMOND::kLoadFailed);
  EXPECT_EQ(shortRead.BlockValue(7), 1.0);
  std::fclose(file);
}

TEST(RoundFamily, GirdlePlanePackets) {
  const auto cut = MakeOval();
  struct {
    ParameterPacket head;
    double rest[7];
  } buffer{};
  buffer.head.id = 36;
  buffer.head.size = 56;
  EXPECT_FALSE(cut->GetParameterPacket(&buffer.head));
  buffer.head.size = 64;
  for (int id : {36, 35}) {
    buffer.head.id = id;
    ASSERT_TRUE(cut->GetParameterPacket(&buffer.head));
    const double* planes = &buffer.head.value;
    const Vector3d n = cut->facets[0].plane.normal;
    const Vector3d& top = cut->vertices[id == 36 ? 20 : 60];
    const Vector3d& bottom = cut->vertices[id == 36 ? 36 : 76];
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(planes[4 * i], n.x);
      EXPECT_EQ(planes[4 * i + 2], n.z);
    }
    EXPECT_NEAR(Dot(n, top) + planes[3], 0.0, 1e-12);
    EXPECT_NEAR(Dot(n, bottom) + planes[7], 0.0, 1e-12);
  }
  // Without a model there are no planes to give.
  OVAL holder;
  EXPECT_FALSE(holder.GetParameterPacket(&buffer.head));
  EXPECT_FALSE(cut->GetParameterPacket(nullptr));
  // Other packets are the common ones.
  buffer.head.id = 1;
  buffer.head.size = 8;
  ASSERT_TRUE(cut->GetParameterPacket(&buffer.head));
  EXPECT_EQ(buffer.head.value, 6.0);
}

TEST(RoundFamily, CopiesFollowTheConventions) {
  const auto cut = MakePear();
  std::unique_ptr<DIAMOND> holder(cut->CloneParameters());
  EXPECT_EQ(holder->vertexCount, 0);
  EXPECT_EQ(Get(*holder, 10), 1.6);
  MARQUIS other;
  EXPECT_FALSE(cut->CopyParametersTo(&other));
  PEAR target;
  EXPECT_TRUE(cut->CopyParametersTo(&target));
  EXPECT_EQ(Get(target, 10), 1.6);
  EXPECT_EQ(target.vertexCount, 0);
}

// --- outline tables -------------------------------------------------------

TEST(GirdleOutlines, EllipseTable) {
  ROUND_DIAMOND::Block b = ROUND_DIAMOND::kDefaultBlock;
  const DIAMOND_CR_57_TAB circle(b.data());
  Vector2d p;
  for (int i = 0; i < 32; ++i) {
    circle.GetCrownPoint(p, i);
    EXPECT_NEAR(Length(p), 3.0, 1e-12);
    Vector3d line;
    circle.GetLine(line, p, i);
    // The normal of a circle is the radial direction.
    EXPECT_NEAR(line.x * p.y - line.y * p.x, 0.0, 1e-12);
    EXPECT_NEAR(std::hypot(line.x, line.y), 1.0, 1e-12);
  }
  b[7] = 1.6;
  const DIAMOND_CR_57_TAB oval(b.data());
  oval.GetCrownPoint(p, 0);
  EXPECT_NEAR(p.x, 1.6 * 3.0, 1e-12);
  oval.GetTablePoint(p, 8);
  EXPECT_NEAR(p.y, 3.0 * 0.6, 1e-12);
}

TEST(GirdleOutlines, MarquiseTable) {
  ROUND_DIAMOND::Block b = ROUND_DIAMOND::kDefaultBlock;
  b[7] = 2.2;
  const DIAMOND_MARQUIS_TAB t(b.data());
  Vector2d p, q;
  t.GetCrownPoint(p, 0);
  EXPECT_NEAR(p.x, 1.1 * 6.0, 1e-12);
  EXPECT_NEAR(p.y, 0.0, 1e-12);
  t.GetCrownPoint(p, 8);
  EXPECT_NEAR(p.x, 0.0, 1e-9);
  EXPECT_NEAR(p.y, 3.0, 1e-12);
  for (int i = 0; i < 16; ++i) {
    t.GetCrownPoint(p, i);
    t.GetCrownPoint(q, i + 16);
    EXPECT_EQ(q.x, -p.x);
    EXPECT_EQ(q.y, -p.y);
  }
  Vector3d line;
  t.GetLine(line, Vector2d(2.0, 5.0), 0);
  EXPECT_EQ(line.x, 1.0);
  EXPECT_EQ(line.y, 0.0);
  EXPECT_EQ(line.z, 2.0);
}

TEST(GirdleOutlines, PearTable) {
  ROUND_DIAMOND::Block b = ROUND_DIAMOND::kDefaultBlock;
  b[7] = 2.2;
  const DIAMOND_PEAR_TAB t(b.data());
  Vector2d p;
  t.GetCrownPoint(p, 8);
  EXPECT_NEAR(p.x, 0.0, 1e-9);
  EXPECT_NEAR(p.y, 3.0, 1e-12);
  t.GetCrownPoint(p, 16);
  EXPECT_NEAR(p.x, -3.0, 1e-12);
  EXPECT_NEAR(p.y, 0.0, 1e-12);
  t.GetCrownPoint(p, 24);
  EXPECT_NEAR(p.x, 0.0, 1e-9);
  EXPECT_NEAR(p.y, -3.0, 1e-12);
  // Samples 0..7 lie on the lens arc of radius 6 (2.2^2 + 1) / 4 whose centre
  // sits on the y axis below the origin.
  const double rho = 6.0 * (2.2 * 2.2 + 1.0) / 4.0;
  for (int i = 0; i < 8; ++i) {
    t.GetCrownPoint(p, i);
    EXPECT_NEAR(std::hypot(p.x, p.y + (rho - 3.0)), rho, 1e-9) << i;
  }
  t.GetCrownPoint(p, 0);
  EXPECT_NEAR(p.x, 6.6, 1e-12);
  // The table of the half circle is the crown's scaled by the table 1 - B5,
  // and mirrored below the axis like the crown.
  Vector2d table, mirrored;
  t.GetTablePoint(table, 12);
  t.GetTablePoint(mirrored, 20);
  EXPECT_NEAR(table.x, 0.6 * 3.0 * std::cos(12 * 3.14159265359 / 16), 1e-9);
  EXPECT_NEAR(table.y, 0.6 * 3.0 * std::sin(12 * 3.14159265359 / 16), 1e-9);
  EXPECT_EQ(mirrored.x, table.x);
  EXPECT_EQ(mirrored.y, -table.y);
  // The lower half mirrors the upper one, normals included.
  Vector3d up, down;
  t.GetLine(up, Vector2d(1.0, 1.0), 5);
  t.GetLine(down, Vector2d(1.0, -1.0), 27);
  EXPECT_EQ(up.x, down.x);
  EXPECT_EQ(up.y, -down.y);
}

TEST(RoundFamily, EveryTruncationFailsCleanly) {
  const auto cut = Distinct();
  const auto make = [] { return new MARQUIS(ROUND_DIAMOND::kDefaultBlock); };
  const auto same = [](const DIAMOND& a, const DIAMOND& b) { return cut_test::Saved(a) == cut_test::Saved(b); };
  EXPECT_EQ(cut_test::FirstTruncationNotFailingCleanly(cut_test::Saved(*cut), make, false, same), -1);
}

}  // namespace

}  // namespace gem
