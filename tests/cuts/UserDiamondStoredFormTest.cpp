#include "cuts/UserDiamond.h"

#include "platform/MemoryStream.h"
#include "tests/support/MeshPolyhedron.h"
#include "tests/support/UserCutBlockWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace gem {

namespace {

using ucw::Bytes;

// The convex-fit model of the 2 x 2 x 1 box, as the cut makes it.
UserModel BoxModel() {
  const POLYHEDRON box = MeshToPolyhedron(ucw::BoxMesh(1, 1, 0.5));
  USERDIAMOND cut;
  EXPECT_TRUE(cut.SetPolyhedron(&box, true));
  return cut.Model();
}

template <class C>
std::vector<std::uint32_t> U32s(const C& c) {
  return std::vector<std::uint32_t>(c.begin(), c.end());
}

ucw::UserCutFields FieldsOf(const UserModel& m) {
  ucw::UserCutFields f;
  f.convexFit = m.convexFit;
  const double values[10] = {m.scale,           m.crownBase,   m.pavilionBase, m.crownHeight, m.pavilionDepth,
                             m.girdleThickness, m.reserved[0], m.reserved[1],  m.reserved[2], m.reserved[3]};
  std::copy(values, values + 10, f.values);
  f.parameters[0] = m.crownHeight;
  f.parameters[1] = m.pavilionDepth;
  f.parameters[2] = m.girdleThickness;
  for (const Vector3d& p : m.points) f.points.push_back({p.x, p.y, p.z});
  for (const FacetLoop& loop : m.loops) f.loops.push_back(U32s(loop));
  f.crownFacets = U32s(m.crownFacets);
  f.pavilionFacets = U32s(m.pavilionFacets);
  f.girdleFacets = U32s(m.girdleFacets);
  f.crownVertices = U32s(m.crownVertices);
  f.pavilionVertices = U32s(m.pavilionVertices);
  f.girdleVertices = U32s(m.girdleVertices);
  f.zoneCodes = U32s(m.zoneCodes);
  f.names.assign(m.loops.size(), "");
  f.distance.assign(m.loops.size(), 0.0);
  f.inclination = f.azimuth = f.distance;
  f.diameter = m.scale;
  return f;
}

struct Loaded {
  std::unique_ptr<USERDIAMOND> cut;
  std::int64_t left;
  bool failed;
};

Loaded LoadBytes(const Bytes& bytes) {
  Loaded r{std::make_unique<USERDIAMOND>(), 0, false};
  MemoryStream s(bytes);
  r.cut->Load(&s);
  r.left = s.Remaining();
  r.failed = s.Failed();
  return r;
}

Bytes SaveBytes(const USERDIAMOND& cut) {
  MemoryStream s;
  cut.Save(&s);
  return s.Bytes();
}

TEST(UserDiamondStoredForm, NewCutWritesTheDocumentedImage) {
  USERDIAMOND cut;
  const Bytes bytes = SaveBytes(cut);
  EXPECT_EQ(bytes, ucw::Cut5(ucw::UserCutFields()));
  EXPECT_EQ(cut.GetStoredBlockSize(), 223);
  MemoryStream s;
  EXPECT_EQ(cut.GetStoredSize(&s), 223 + 16 + 8);
  EXPECT_EQ(bytes.size(), 4u + 4 + 223 + 8 + 8);
}

TEST(UserDiamondStoredForm, Cut5KeepsEveryFieldInItsPlace) {
  ucw::UserCutFields f = FieldsOf(BoxModel());
  for (int i = 0; i < 7; ++i) f.parameters[i] = 0.11 + 0.01 * i;
  for (int i = 6; i < 10; ++i) f.values[i] = 0.5 + i;
  f.names = {"table", "", "g1", "g2", "g3", "culet"};
  f.naming = {1.5, 7, 3, -2.5, 9, 4, 2.25};
  for (std::size_t i = 0; i < f.loops.size(); ++i) {
    f.distance[i] = 0.001 * i;
    f.inclination[i] = 0.002 * i;
    f.azimuth[i] = 0.003 * i;
  }
  f.diameter = 7.25;
  const Bytes bytes = ucw::Cut5(f);
  const Loaded r = LoadBytes(bytes);
  ASSERT_EQ(r.cut->GetLoadStatus(), 0);
  EXPECT_EQ(r.left, 0);
  const UserModel& m = r.cut->Model();
  const UserCutParameters& p = r.cut->Parameters();
  // Against the values written: a compiler may contract 0.11 + 0.01 * i
  // in the loop above into one fused operation and round it otherwise
  // than the same expression folded here.
  EXPECT_EQ(p.crownHeight, f.parameters[0]);
  EXPECT_EQ(p.pavilionOffsetX, f.parameters[3]);
  EXPECT_EQ(p.crownOffsetY, f.parameters[6]);
  EXPECT_EQ(m.reserved[0], 6.5);
  EXPECT_EQ(m.reserved[3], 9.5);
  EXPECT_EQ(m.names[5], "culet");
  EXPECT_EQ(m.naming.value2, 3);
  EXPECT_EQ(m.naming.value6, 2.25);
  EXPECT_EQ(r.cut->Offsets().azimuth[4], f.azimuth[4]);
  EXPECT_EQ(r.cut->Diameter(), 7.25);
  // Written again by the cut's own writer, it is the same bytes.
  EXPECT_EQ(SaveBytes(*r.cut), bytes);
}

TEST(UserDiamondStoredForm, Cut5WithMeasuredValuesRebuildsTheStone) {
  ucw::UserCutFields f = FieldsOf(BoxModel());
  f.diameter = 2 * f.values[0];  // twice the model's own size
  const Loaded r = LoadBytes(ucw::Cut5(f));
  ASSERT_EQ(r.cut->GetLoadStatus(), 0);
  r.cut->Recalculate();
  EXPECT_EQ(r.cut->facetCount, 6);
  EXPECT_EQ(r.cut->vertexCount, 8);
  EXPECT_NEAR(r.cut->Volume(), 4.0 * 8.0, 1e-9 * 32);
  EXPECT_LT(r.cut->facets[0].plane.normal.z, -0.999);  // the table first
}

TEST(UserDiamondStoredForm, EveryModelLayoutRebuildsTheStoredStone) {
  // The box's measured values at twice its size: the 4 x 4 x 2 box, table
  // first, whichever layout carries it.
  ucw::UserCutFields f = FieldsOf(BoxModel());
  f.diameter = 2 * f.values[0];
  struct Case {
    const char* layout;
    Bytes bytes;
  } const cases[] = {{"CUT5", ucw::Cut5(f)}, {"CUT4", ucw::Cut4(f)}, {"CUT3", ucw::Cut3(f)}};
  for (const Case& c : cases) {
    const Loaded r = LoadBytes(c.bytes);
    ASSERT_EQ(r.cut->GetLoadStatus(), 0) << c.layout;
    EXPECT_EQ(r.left, 0) << c.layout;
    r.cut->Recalculate();
    EXPECT_TRUE(r.cut->LastBuildSucceeded()) << c.layout;
    EXPECT_EQ(r.cut->facetCount, 6) << c.layout;
    EXPECT_EQ(r.cut->vertexCount, 8) << c.layout;
    EXPECT_NEAR(r.cut->Volume(), 32.0, 32e-9) << c.layout;
    EXPECT_LT(r.cut->facets[0].plane.normal.z, -0.999) << c.layout;
    double zLo = 1e9, zHi = -1e9;
    for (int i = 0; i < r.cut->vertexCount; ++i) {
      zLo = std::min(zLo, r.cut->vertices[i].z);
      zHi = std::max(zHi, r.cut->vertices[i].z);
    }
    EXPECT_NEAR(zHi - zLo, 2.0, 1e-9) << c.layout;
  }
}

UserModel SquareStoneModel() {
  const POLYHEDRON stone = MeshToPolyhedron(ucw::SquareStoneMesh());
  USERDIAMOND cut;
  EXPECT_TRUE(cut.SetPolyhedron(&stone, true));
  return cut.Model();
}

TEST(UserDiamondStoredForm, StoredGirdleBelowTheFloorIsNotCorrect) {
  // A stone with a crown and a pavilion, which a girdle of nearly nothing
  // (or less) leaves a stone.
  ucw::UserCutFields f = FieldsOf(SquareStoneModel());
  struct Case {
    double girdle;
    bool correct;
  } const cases[] = {{5e-11, false}, {-5e-11, false}, {-0.02, true}, {1e-10, true}};
  for (const Case& c : cases) {
    f.parameters[2] = c.girdle;
    const Loaded r = LoadBytes(ucw::Cut5(f));
    ASSERT_EQ(r.cut->GetLoadStatus(), 0);
    EXPECT_EQ(r.cut->IsCorrect(), c.correct) << c.girdle;
  }
}

TEST(UserDiamondStoredForm, Cut4HasZeroFacetOffsets) {
  ucw::UserCutFields f = FieldsOf(BoxModel());
  for (int i = 0; i < 7; ++i) f.parameters[i] = 0.2 + i;
  const Loaded r = LoadBytes(ucw::Cut4(f));
  ASSERT_EQ(r.cut->GetLoadStatus(), 0);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.cut->Parameters().crownOffsetY, 6.2);
  EXPECT_EQ(r.cut->Offsets().distance, std::vector<double>(6, 0.0));
  EXPECT_EQ(r.cut->Offsets().azimuth, std::vector<double>(6, 0.0));
}

TEST(UserDiamondStoredForm, Cut3MakesZoneCodesAndZeroOffsets) {
  const UserModel model = BoxModel();
  ucw::UserCutFields f = FieldsOf(model);
  for (int i = 0; i < 7; ++i) f.parameters[i] = 0.2 + i;  // only the first three are stored
  const Loaded r = LoadBytes(ucw::Cut3(f));
  ASSERT_EQ(r.cut->GetLoadStatus(), 0);
  EXPECT_EQ(r.left, 0);
  const UserCutParameters& p = r.cut->Parameters();
  EXPECT_EQ(p.girdleThickness, 2.2);
  EXPECT_EQ(p.pavilionOffsetX, 0.0);
  EXPECT_EQ(p.crownOffsetY, 0.0);
  const UserModel& m = r.cut->Model();
  EXPECT_EQ(m.zoneCodes, model.zoneCodes);
  EXPECT_EQ(m.names, std::vector<std::string>(6));
  EXPECT_EQ(m.reserved[2], 0.0);
  EXPECT_EQ(r.cut->Offsets().inclination, std::vector<double>(6, 0.0));
  int girdle = 0;
  for (int code : m.zoneCodes) girdle += code == kZoneGirdle;
  EXPECT_EQ(girdle, 4);
}

TEST(UserDiamondStoredForm, Cut2BoxBecomesAConvexFitModel) {
  const Loaded r = LoadBytes(ucw::Cut2(ucw::BoxMesh(1, 1, 0.5), 9.0));
  ASSERT_EQ(r.cut->GetLoadStatus(), 0);
  EXPECT_EQ(r.left, 0);
  EXPECT_TRUE(r.cut->Model().convexFit);
  // The stored diameter is not used: the mean width of the 2 x 2 top view.
  EXPECT_NEAR(r.cut->Diameter(), 2.5464629, 1e-7);
  EXPECT_NEAR(r.cut->Volume(), 4.0, 1e-9);
}

ucw::Mesh LPrism() { return ucw::LPrismMesh(); }

TEST(UserDiamondStoredForm, Cut1NonConvexMeshIsUsedAsItIs) {
  const Loaded r = LoadBytes(ucw::Cut1(LPrism(), 3.0));
  ASSERT_EQ(r.cut->GetLoadStatus(), 0);
  EXPECT_EQ(r.left, 0);
  EXPECT_FALSE(r.cut->Model().convexFit);
  EXPECT_EQ(r.cut->facetCount, 8);
  EXPECT_EQ(r.cut->edgeCount, 18);
  const double s = r.cut->Diameter() / r.cut->Model().scale;
  EXPECT_NEAR(r.cut->Volume(), 3.0 * s * s * s, 1e-9);
}

TEST(UserDiamondStoredForm, UnknownTagRestoresDefaultsAndReadsNoMore) {
  USERDIAMOND cut;
  MemoryStream s(ucw::Cut5(FieldsOf(BoxModel())));
  cut.Load(&s);  // a good block first
  ASSERT_EQ(cut.GetLoadStatus(), 0);
  Bytes other = {'C', 'U', 'T', '6', 1, 2, 3, 4};
  MemoryStream t(other);
  cut.Load(&t);
  EXPECT_EQ(cut.GetLoadStatus(), -1);
  EXPECT_EQ(t.Remaining(), 4);
  EXPECT_TRUE(cut.Parameters() == UserCutParameters());
}

TEST(UserDiamondStoredForm, MalformedBlocksFailCleanly) {
  const ucw::UserCutFields good = FieldsOf(BoxModel());
  struct Case {
    const char* what;
    void (*spoil)(ucw::UserCutFields&);
  };
  const Case cases[] = {
      {"point count too large", [](ucw::UserCutFields& f) { f.counts.points = 0x10000000; }},
      {"loop count too large", [](ucw::UserCutFields& f) { f.counts.loops = 0xFFFFFFFF; }},
      {"loop length too large", [](ucw::UserCutFields& f) { f.counts.firstLoop = 0x40000000; }},
      {"vertex set count too large", [](ucw::UserCutFields& f) { f.counts.crownVertices = 0x3FFFFFFF; }},
      {"name count too large", [](ucw::UserCutFields& f) { f.counts.names = 0xFFFFFFFF; }},
      {"name length wraps", [](ucw::UserCutFields& f) { f.counts.firstNameLength = 0xFFFFFFFF; }},
      {"offset count too large", [](ucw::UserCutFields& f) { f.counts.distance = 0x20000000; }},
      {"loop index out of range", [](ucw::UserCutFields& f) { f.loops[2][1] = 99; }},
      {"loop index beyond int", [](ucw::UserCutFields& f) { f.loops[2][1] = 0x80000000u; }},
      {"loop not closed", [](ucw::UserCutFields& f) { f.loops[0].back() = f.loops[0][1]; }},
      {"loop of two corners",
       [](ucw::UserCutFields& f) {
         f.loops[0] = {0, 1, 0};
       }},
      {"zone facet out of range", [](ucw::UserCutFields& f) { f.crownFacets.push_back(6); }},
      {"zone vertex out of range", [](ucw::UserCutFields& f) { f.girdleVertices.push_back(8); }},
      {"point not finite",
       [](ucw::UserCutFields& f) { f.points[3][1] = std::numeric_limits<double>::quiet_NaN(); }},
      {"model scale zero", [](ucw::UserCutFields& f) { f.values[0] = 0.0; }},
      {"diameter not finite", [](ucw::UserCutFields& f) { f.diameter = std::numeric_limits<double>::infinity(); }},
      {"parameter not finite",
       [](ucw::UserCutFields& f) { f.parameters[4] = std::numeric_limits<double>::quiet_NaN(); }},
      {"facet offset not finite",
       [](ucw::UserCutFields& f) { f.inclination[2] = -std::numeric_limits<double>::infinity(); }},
      {"degenerate facet",
       [](ucw::UserCutFields& f) {
         for (std::uint32_t i : f.loops[0]) f.points[i] = f.points[f.loops[0][0]];
       }},
      {"open mesh used as it is",
       [](ucw::UserCutFields& f) {
         f.convexFit = 0;
         f.loops.pop_back();
         f.zoneCodes.pop_back();
         f.names.pop_back();
         f.distance.pop_back();
         f.inclination.pop_back();
         f.azimuth.pop_back();
         f.crownFacets.clear();
         f.pavilionFacets.clear();
         f.girdleFacets.clear();
       }},
  };
  for (const Case& c : cases) {
    ucw::UserCutFields f = good;
    c.spoil(f);
    const Loaded r = LoadBytes(ucw::Cut5(f));
    EXPECT_EQ(r.cut->GetLoadStatus(), -1) << c.what;
    EXPECT_TRUE(r.cut->Model() == UserModel()) << c.what;  // nothing adopted
    r.cut->Recalculate();
    EXPECT_EQ(r.cut->facetCount, 0) << c.what;  // still the empty model: no stone, no garbage
  }
}

// The zone codes, names and offset lists are read as long as they are
// stored: none is needed to build the stone, so a block whose lists are
// not one per facet loads them as they are, and the stone is the box.
TEST(UserDiamondStoredForm, ListsOfAnyLengthLoadAsStored) {
  const ucw::UserCutFields good = FieldsOf(BoxModel());
  struct Case {
    const char* what;
    void (*change)(ucw::UserCutFields&);
  };
  const Case cases[] = {
      {"no names", [](ucw::UserCutFields& f) { f.names.clear(); }},
      {"fewer names than facets", [](ucw::UserCutFields& f) { f.names = {"table"}; }},
      {"more names than facets", [](ucw::UserCutFields& f) { f.names.push_back("x"); }},
      {"no zone codes", [](ucw::UserCutFields& f) { f.zoneCodes.clear(); }},
      {"a zone code short", [](ucw::UserCutFields& f) { f.zoneCodes.pop_back(); }},
      {"no offsets",
       [](ucw::UserCutFields& f) {
         f.distance.clear();
         f.inclination.clear();
         f.azimuth.clear();
       }},
      {"an azimuth short", [](ucw::UserCutFields& f) { f.azimuth.pop_back(); }},
      {"no zone codes, names or offsets",
       [](ucw::UserCutFields& f) {
         f.zoneCodes.clear();
         f.names.clear();
         f.distance.clear();
         f.inclination.clear();
         f.azimuth.clear();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ucw::UserCutFields f = good;
    c.change(f);
    const Loaded r = LoadBytes(ucw::Cut5(f));
    ASSERT_EQ(r.cut->GetLoadStatus(), 0);
    EXPECT_EQ(r.left, 0);
    const UserModel& m = r.cut->Model();
    EXPECT_EQ(m.names, f.names);
    EXPECT_EQ(U32s(m.zoneCodes), f.zoneCodes);
    EXPECT_EQ(r.cut->Offsets().distance, f.distance);
    EXPECT_EQ(r.cut->Offsets().azimuth, f.azimuth);
    r.cut->Recalculate();
    ASSERT_TRUE(r.cut->LastBuildSucceeded());
    EXPECT_EQ(r.cut->facetCount, 6);
    EXPECT_EQ(r.cut->vertexCount, 8);
    // The 2 x 2 x 1 box scaled to its stored diameter, the box's own width.
    EXPECT_NEAR(r.cut->Volume(), 4.0, 1e-9);
    // Saved again, the lists are written as they were read.
    EXPECT_EQ(SaveBytes(*r.cut), ucw::Cut5(f));
  }
}

TEST(UserDiamondStoredForm, OffsetsSetOnAFacetPastAStoredListGrowTheLists) {
  ucw::UserCutFields f = FieldsOf(BoxModel());
  f.distance.clear();
  f.inclination.clear();
  f.azimuth = {0.5};
  const Loaded r = LoadBytes(ucw::Cut5(f));
  ASSERT_EQ(r.cut->GetLoadStatus(), 0);
  ASSERT_TRUE(r.cut->SetFacetOffsets(3, 0.01, 0.02, 0.03));
  EXPECT_FALSE(r.cut->SetFacetOffsets(6, 0.01, 0.02, 0.03));  // the box has six facets
  const FacetOffsets& o = r.cut->Offsets();
  EXPECT_EQ(o.distance, (std::vector<double>{0, 0, 0, 0.01, 0, 0}));
  EXPECT_EQ(o.inclination, (std::vector<double>{0, 0, 0, 0.02, 0, 0}));
  EXPECT_EQ(o.azimuth, (std::vector<double>{0.5, 0, 0, 0.03, 0, 0}));
}

// A model used as it is whose loops were stored running inward, or some
// each way, is the same closed surface: its loops are turned to agree and
// face outward, and the stone is the one the outward loops give.
TEST(UserDiamondStoredForm, ModelLoopsStoredInwardAreTurnedOutward) {
  ucw::UserCutFields outward;
  ucw::SetBoxModel(&outward, 1, 1, 0.5);
  outward.values[0] = 2.0;
  outward.diameter = 2.0;
  const Loaded reference = LoadBytes(ucw::Cut5(outward));
  ASSERT_EQ(reference.cut->GetLoadStatus(), 0);
  const std::vector<std::vector<std::size_t>> turnings = {{}, {0}, {1, 4}, {0, 1, 2, 3, 4}};
  for (const auto& which : turnings) {
    SCOPED_TRACE(::testing::Message() << which.size() << " loops turned (0: all)");
    ucw::UserCutFields f = outward;
    ucw::TurnLoops(&f, which);
    for (const Bytes& block : {ucw::Cut5(f), ucw::Cut4(f), ucw::Cut3(f)}) {
      const Loaded r = LoadBytes(block);
      ASSERT_EQ(r.cut->GetLoadStatus(), 0);
      EXPECT_EQ(r.cut->Model().loops, reference.cut->Model().loops);
      r.cut->Recalculate();
      ASSERT_TRUE(r.cut->LastBuildSucceeded());
      EXPECT_EQ(r.cut->facetCount, 6);
      EXPECT_NEAR(r.cut->Volume(), 4.0, 1e-9);
    }
  }
}

// An old stored polyhedron with its loops inward is the solid its outward
// twin is: a convex one becomes a convex fit, a concave one a mesh.
TEST(UserDiamondStoredForm, OldPolyhedraStoredInwardLoadAsTheirOutwardTwins) {
  for (const ucw::Mesh& outward : {ucw::BoxMesh(1, 1, 0.5), ucw::LPrismMesh(), ucw::SquareStoneMesh()}) {
    SCOPED_TRACE(outward.vertices.size());
    const Loaded reference = LoadBytes(ucw::Cut1(outward, 6.0));
    ASSERT_EQ(reference.cut->GetLoadStatus(), 0);
    for (const std::vector<std::size_t>& turned : {std::vector<std::size_t>{}, std::vector<std::size_t>{0, 3}}) {
      const Loaded r = LoadBytes(ucw::Cut2(ucw::WithLoopsTurned(outward, turned), 6.0));
      ASSERT_EQ(r.cut->GetLoadStatus(), 0);
      EXPECT_EQ(r.cut->Model().convexFit, reference.cut->Model().convexFit);
      EXPECT_EQ(r.cut->facetCount, reference.cut->facetCount);
      EXPECT_NEAR(r.cut->Volume(), reference.cut->Volume(), 1e-9 * reference.cut->Volume());
    }
  }
}

TEST(UserDiamondStoredForm, AnOpenModelStoredInwardIsStillRefused) {
  ucw::UserCutFields f;
  ucw::SetBoxModel(&f, 1, 1, 0.5);
  ucw::TurnLoops(&f);
  f.loops.pop_back();
  const Loaded r = LoadBytes(ucw::Cut5(f));
  EXPECT_EQ(r.cut->GetLoadStatus(), -1);
  EXPECT_TRUE(r.cut->Model() == UserModel());
}

// Cut before the "APD1" part (its last 8 bytes) every layout fails and
// adopts nothing; cut inside that part it loads the model whole.
TEST(UserDiamondStoredForm, EveryTruncationOfTheModelOfEveryLayoutFails) {
  constexpr std::size_t kCommonPart = 8;
  ucw::UserCutFields f = FieldsOf(BoxModel());
  f.names[0] = "table";
  const Bytes layouts[] = {ucw::Cut5(f), ucw::Cut4(f), ucw::Cut3(f), ucw::Cut2(ucw::BoxMesh(1, 1, 0.5), 1),
                           ucw::Cut1(LPrism(), 1)};
  for (const Bytes& full : layouts) {
    const Loaded whole = LoadBytes(full);
    for (std::size_t n = 0; n < full.size(); ++n) {
      const Loaded r = LoadBytes(Bytes(full.begin(), full.begin() + n));
      if (n + kCommonPart < full.size()) {
        ASSERT_EQ(r.cut->GetLoadStatus(), -1) << "prefix " << n << " of " << full.size();
        ASSERT_TRUE(r.cut->Model() == UserModel());
      } else {
        ASSERT_NE(r.cut->GetLoadStatus(), -1) << "prefix " << n << " of " << full.size();
        ASSERT_TRUE(r.cut->Model() == whole.cut->Model());
      }
    }
  }
}

TEST(UserDiamondStoredForm, OldPolyhedronThatCannotBeAModelFails) {
  ucw::Mesh open = LPrism();
  open.loops.pop_back();  // a hole: neither convex nor closed
  const Loaded r = LoadBytes(ucw::Cut1(open, 1));
  EXPECT_EQ(r.cut->GetLoadStatus(), -1);
  EXPECT_EQ(r.cut->Model().points.size(), 0u);
}

// The layout with its empty "APD1" part replaced by one holding a single
// record of type 5 (two values, the second its key).
Bytes WithAppraisalRecord(Bytes bytes, std::uint32_t key) {
  bytes.resize(bytes.size() - 4);  // the record count 0
  for (std::uint32_t v : {1u, 5u, 8u, 77u, key})
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  return bytes;
}

TEST(UserDiamondStoredForm, RefusedOldPolyhedronLeavesTheAppraisalRecords) {
  // A good old block brings its record; a refused one brings none, and the
  // record the cut had stays.
  const Loaded good = LoadBytes(WithAppraisalRecord(ucw::Cut1(LPrism(), 1), 4));
  ASSERT_EQ(good.cut->GetLoadStatus(), 0);
  EXPECT_EQ(good.left, 0);
  ASSERT_NE(good.cut->FindAppraiserData(4), nullptr);

  ucw::Mesh open = LPrism();
  open.loops.pop_back();
  for (const Bytes& refused :
       {WithAppraisalRecord(ucw::Cut1(open, 1), 9), WithAppraisalRecord(ucw::Cut2(open, 1), 9)}) {
    MemoryStream s(refused);
    good.cut->Load(&s);
    EXPECT_EQ(good.cut->GetLoadStatus(), -1);
    EXPECT_EQ(good.cut->AppraiserDataCount(), 1);
    EXPECT_NE(good.cut->FindAppraiserData(4), nullptr);
    EXPECT_EQ(good.cut->FindAppraiserData(9), nullptr);
    EXPECT_EQ(good.cut->facetCount, 8);  // the L-prism stone as it was
  }
}

// The convexity test of old stored polyhedra.
TEST(UserDiamondStoredForm, ClosedConvexTest) {
  ucw::Mesh cube = ucw::BoxMesh(1, 1, 1);
  ucw::Mesh missing = cube;
  missing.loops.pop_back();
  ucw::Mesh reversed = cube;
  for (auto& loop : reversed.loops) std::reverse(loop.begin(), loop.end());
  // A sliver: a point on the middle of edge 0-1, shared by face 0 and a
  // facet of no area that closes the gap.
  ucw::Mesh sliver = cube;
  sliver.vertices.push_back({-1, -1, 0});
  sliver.loops[0] = {0, 8, 1, 3, 2, 0};
  sliver.loops.push_back({1, 8, 0, 1});
  // Two tetrahedra touching along the edge 0-1 (the second is the first
  // turned by pi about x): that edge is in four facets, which the pairing
  // takes as two edges, and each solid on its own is convex.
  ucw::Mesh touching;
  touching.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1}, {0, -1, 0}, {0, 0, 1}};
  touching.loops = {{0, 1, 2, 0}, {0, 3, 1, 0}, {1, 3, 2, 1}, {2, 3, 0, 2},
                    {0, 1, 4, 0}, {0, 5, 1, 0}, {1, 5, 4, 1}, {4, 5, 0, 4}};
  struct Case {
    const char* what;
    const ucw::Mesh* mesh;
    bool convex;
  } const cases[] = {
      {"edge in four facets passes", &touching, true}, {"cube", &cube, true},
      {"cube with a facet missing", &missing, false},  {"L-shaped prism", nullptr, false},
      {"cube with a sliver facet", &sliver, true},     {"cube wound inside out", &reversed, false},
  };
  const ucw::Mesh l = LPrism();
  for (const Case& c : cases) {
    const POLYHEDRON p = MeshToPolyhedron(c.mesh ? *c.mesh : l);
    EXPECT_EQ(USERDIAMOND::IsClosedConvexPolyhedron(&p), c.convex) << c.what;
  }
  EXPECT_TRUE(USERDIAMOND::IsClosedConvexPolyhedron(nullptr));
  // The half-spaces of the touching solids meet in a segment only: as a
  // convex fit they bound no model, and as a mesh the edge is not closed.
  const POLYHEDRON t = MeshToPolyhedron(touching);
  USERDIAMOND cut;
  EXPECT_FALSE(cut.SetPolyhedron(&t, true));
  EXPECT_FALSE(cut.SetPolyhedron(&t, false));
}

}  // namespace

}  // namespace gem
