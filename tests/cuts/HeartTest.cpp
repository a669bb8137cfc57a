// The heart: its outline (width, length, lobe tilt and the limits of the
// outline construction), the mirror symmetry that survives the girdle
// trimming, the inclinations of its mains, its packets and its five stored
// layouts.

#include "CutParameterAccess.h"
#include "CutTestSupport.h"
#include "FacetModelChecks.h"
#include "cuts/Heart.h"
#include "cuts/HeartOutline.h"
#include "platform/MemoryStream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace gem {

namespace {

using cut_parameters::Get;
using cut_parameters::Set;

constexpr double kDeg = 3.141592653589793 / 180.0;

std::unique_ptr<HEART> Built() { return cut_test::Built<HEART>(); }

constexpr int U(int i) { return HEART::kFirstCrownRing + i; }
constexpr int L(int i) { return HEART::kFirstPavilionRing + i; }

TEST(HeartOutline, DefaultIsOneDiameterWideAndQLong) {
  const HEART::Block& p = HEART::kDefaultBlock;
  double alpha = 0.0;
  ASSERT_TRUE(HeartLobeTilt(p.q, p.a, &alpha));
  EXPECT_NEAR(alpha / kDeg, 18.4808, 1e-4);
  HeartOutlinePoints O;
  ASSERT_EQ(HeartOutline(p.a, p.b, 1.0 / (2.0 * p.a), 0.0, alpha, p.f, &O), 0);
  // The axis runs through the cleft bottom and the tip, the widest point
  // lies on y = 0; scaled to width 1, lobe tops to tip is q.
  EXPECT_NEAR(O[0].x, 0.0, 1e-11);
  EXPECT_NEAR(O[50].x, 0.0, 1e-11);
  EXPECT_NEAR(O[52].y, 0.0, 1e-12);
  EXPECT_NEAR((O[53].y - O[50].y) / (2.0 * O[52].x), p.q, 1e-9);
  EXPECT_GT(O[0].y, 0.0);   // the cleft toward +y
  EXPECT_LT(O[50].y, 0.0);  // the tip toward -y
}

TEST(HeartOutline, LimitsOfTheConstruction) {
  HeartOutlinePoints O;
  // Without a lobe offset, lobes below 0.5 have no room and lobes up to
  // (1 + sqrt 0.5) / 2 no tip.
  EXPECT_EQ(HeartOutline(0.45, 0.0, 1.0 / 0.9, 0.0, 0.0, 0.3, &O), 2);
  EXPECT_EQ(HeartOutline(0.6, 0.0, 1.0 / 1.2, 0.0, 0.0, 0.3, &O), 5);
  EXPECT_EQ(HeartOutline(0.85, 0.0, 1.0 / 1.7, 0.0, 0.0, 0.3, &O), 5);
  EXPECT_EQ(HeartOutline(0.86, 0.0, 1.0 / 1.72, 0.0, 0.0, 0.3, &O), 0);  // past 0.8536
  double alpha = -1.0;
  // For q and a above 0.5 the tilt exists exactly when a >= q; it is 0 at
  // a = q.
  EXPECT_FALSE(HeartLobeTilt(0.95, 0.9, &alpha));
  EXPECT_TRUE(HeartLobeTilt(0.95, 0.95, &alpha));
  EXPECT_NEAR(alpha, 0.0, 1e-7);
  // A lobe of exactly 0.5 makes the tilt 0 / 0: no tilt, not NaN.
  alpha = 1.0;
  EXPECT_FALSE(HeartLobeTilt(0.95, 0.5, &alpha));
  EXPECT_EQ(alpha, 1.0);

  HEART cut;
  for (double a : {0.95, 1.0, 1.5, 1.9865}) {
    Set(cut, 73, a);
    EXPECT_TRUE(cut.IsCorrect()) << a;
  }
  Set(cut, 73, 1.987);  // the outline has no shoulder any more (status 6)
  EXPECT_FALSE(cut.IsCorrect());
  Set(cut, 73, 0.9);  // shorter lobes than q: no tilt
  EXPECT_FALSE(cut.IsCorrect());
}

TEST(HeartCut, MainsAreInclinedAsTheReferenceStone) {
  auto cut = Built();
  EXPECT_NEAR(Get(*cut, 61), 0.546037, 2e-6);
  EXPECT_NEAR(Get(*cut, 62), 0.666976, 2e-6);
  EXPECT_NEAR(Get(*cut, 64), 0.681872, 2e-6);
  EXPECT_NEAR(Get(*cut, 65), 0.737804, 2e-6);
  // The ring is one diameter wide at its widest point (not a ring vertex).
  double widest = 0.0;
  for (int i = 0; i < 100; ++i) widest = std::max(widest, std::fabs(cut->vertices[U(i)].x));
  EXPECT_NEAR(2.0 * widest / cut->Diameter(), 1.0, 3e-4);
  // Before a build the mains report the angles themselves.
  HEART holder;
  EXPECT_EQ(Get(holder, 61), holder.Parameters().A);
  EXPECT_EQ(Get(holder, 65), holder.Parameters().P);
}

TEST(HeartCut, ShapeDoesNotDependOnTheDiameter) {
  // Flat facets and the same angles whatever the size of the stone.
  for (double D : {0.7, 6.0, 23.0}) {
    HEART cut(HEART::kDefaultBlock);
    Set(cut, 1, D);
    cut.Recalculate();
    ASSERT_TRUE(cut.LastBuildSucceeded()) << D;
    EXPECT_LT(facet_checks::LargestPlaneDistance(cut), 1e-9 * D) << D;
    EXPECT_NEAR(Get(cut, 61), 0.546037, 2e-6) << D;
    EXPECT_NEAR(Get(cut, 65), 0.737804, 2e-6) << D;
    EXPECT_NEAR(cut.Volume() / (D * D * D), 36.3770 / 216.0, 1e-6) << D;
  }
}

TEST(HeartCut, TrimmedGirdleStaysMirrorSymmetric) {
  auto cut = Built();
  for (int k = 1; k < 50; ++k) {
    for (int (*ring)(int) : {+[](int i) { return U(i); }, +[](int i) { return L(i); }}) {
      const Vector3d& a = cut->vertices[ring(k)];
      const Vector3d& b = cut->vertices[ring(100 - k)];
      EXPECT_NEAR(a.x, -b.x, 1e-11) << k;
      EXPECT_NEAR(a.y, b.y, 1e-11) << k;
      EXPECT_NEAR(a.z, b.z, 1e-11) << k;
    }
  }
  // Each pair of girdle points moves by one factor about the axis, so the
  // crown and pavilion rings stay one above the other: a vertical girdle.
  for (int k = 0; k < 100; ++k) {
    EXPECT_NEAR(cut->vertices[U(k)].x, cut->vertices[L(k)].x, 1e-12) << k;
    EXPECT_NEAR(cut->vertices[U(k)].y, cut->vertices[L(k)].y, 1e-12) << k;
  }
  // The trimming moved the cleft point inward and left the tip alone.
  EXPECT_NEAR(cut->vertices[U(0)].x, 0.0, 1e-11);
  EXPECT_NEAR(cut->vertices[U(50)].x, 0.0, 1e-11);
  // The vertex slots borrowed by the cleft trimming got their places back.
  EXPECT_NEAR(cut->vertices[U(51)].x, -cut->vertices[U(49)].x, 1e-12);
  EXPECT_NEAR(cut->vertices[U(52)].x, -cut->vertices[U(48)].x, 1e-12);
  // The stone is concave at its cleft, and only there: the cleft halves
  // are one plane.
  EXPECT_FALSE(facet_checks::IsConvex(*cut, 1e-9));
  const Plane& first = cut->facets[9].plane;
  const Plane& second = cut->facets[156].plane;
  EXPECT_NEAR(Dot(first.normal, second.normal), 1.0, 1e-12);
}

TEST(HeartCut, SettersKeepWhatTheyPromise) {
  auto cut = Built();
  const double crown = Get(*cut, 38);
  Set(*cut, 43, 30 * kDeg);
  EXPECT_NEAR(Get(*cut, 38), crown, 1e-12);
  EXPECT_NE(Get(*cut, 7), HEART::kDefaultBlock.w);
  Set(*cut, 38, 0.1);
  EXPECT_NEAR(Get(*cut, 38), 0.1, 1e-12);
  Set(*cut, 6, 0.42);
  EXPECT_NEAR(Get(*cut, 6), 0.42, 1e-12);
  EXPECT_NEAR(Get(*cut, 48), 0.42, 1e-12);
  // Targets that cannot be applied change nothing and still report true.
  const double w = Get(*cut, 7);
  Set(*cut, 43, 0.0);
  EXPECT_EQ(Get(*cut, 7), w);
  Set(*cut, 32, 6.0);
  EXPECT_EQ(Get(*cut, 10), 1.0);
  EXPECT_NEAR(Get(*cut, 52), Get(*cut, 40) * cut->Diameter(), 1e-15);
}

TEST(HeartCut, PlanePacketsNeedRoomAndABuiltStone) {
  auto cut = Built();
  struct {
    ParameterPacket head;
    double more[7];
  } buffer{};
  buffer.head.id = 36;
  buffer.head.size = 63;
  EXPECT_FALSE(cut->GetParameterPacket(&buffer.head));
  buffer.head.size = 64;
  ASSERT_TRUE(cut->GetParameterPacket(&buffer.head));
  double planes[8];
  std::memcpy(planes, reinterpret_cast<const unsigned char*>(&buffer) + 8, sizeof planes);
  // Both planes are parallel to the table and pass through U3 and U21.
  const Vector3d n = cut->facets[0].plane.normal;
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(planes[4 * i], n.x);
    EXPECT_EQ(planes[4 * i + 2], n.z);
  }
  EXPECT_NEAR(Dot(n, cut->vertices[U(3)]) + planes[3], 0.0, 1e-12);
  EXPECT_NEAR(Dot(n, cut->vertices[U(21)]) + planes[7], 0.0, 1e-12);
  // Id 35 takes the pair on the other side of the tip, U49 and U67.
  buffer.head.id = 35;
  ASSERT_TRUE(cut->GetParameterPacket(&buffer.head));
  std::memcpy(planes, reinterpret_cast<const unsigned char*>(&buffer) + 8, sizeof planes);
  EXPECT_NEAR(Dot(n, cut->vertices[U(49)]) + planes[3], 0.0, 1e-12);
  EXPECT_NEAR(Dot(n, cut->vertices[U(67)]) + planes[7], 0.0, 1e-12);
  EXPECT_EQ(planes[5], n.y);
  HEART holder;
  EXPECT_FALSE(holder.GetParameterPacket(&buffer.head));
}

// Stored double i: the default block in its stored order, each value moved
// by 0.001 (i + 1), so that every field is told apart and the block still
// builds a stone.
double StoredDouble(int i) {
  const HEART::Block& d = HEART::kDefaultBlock;
  const double inOrder[14] = {d.t, d.w, d.A, d.P, d.m, d.q, d.u, d.h, d.b, d.a, d.f, d.c, d.cx, d.cy};
  return inOrder[i] + 0.001 * (i + 1);
}

std::vector<std::uint8_t> Layout(const char* tag, int doubles, bool appraisals) {
  MemoryStream s;
  s.Write(tag, 4);
  for (int i = 0; i < doubles; ++i) WriteF64(&s, StoredDouble(i));
  WriteF64(&s, 7.25);  // diameter
  if (appraisals) {
    WriteU32(&s, FourCC("APD1"));
    WriteU32(&s, 0);
  }
  return s.Bytes();
}

TEST(HeartCut, FiveStoredLayouts) {
  struct Row {
    const char* tag;
    int doubles;
    bool appraisals;
    int status;
  };
  const Row rows[] = {{"CUT4", 14, true, DIAMOND::kLoadedAsStored},
                      {"CUT3", 14, true, DIAMOND::kLoadedConverted},
                      {"CUT2", 9, true, DIAMOND::kLoadedAsStored},
                      {"CUT1", 9, false, DIAMOND::kLoadedAsStored}};
  for (const Row& row : rows) {
    HEART cut;
    const std::vector<std::uint8_t> bytes = Layout(row.tag, row.doubles, row.appraisals);
    MemoryStream in(bytes);
    cut.Load(&in);
    EXPECT_FALSE(in.Failed()) << row.tag;
    EXPECT_EQ(in.Remaining(), 0) << row.tag;
    EXPECT_EQ(cut.GetLoadStatus(), row.status) << row.tag;
    EXPECT_EQ(cut.Diameter(), 7.25) << row.tag;
    const HEART::Block& b = cut.Parameters();
    const HEART::Block& d = HEART::kDefaultBlock;
    if (row.doubles == 14) {
      EXPECT_EQ(b.t, StoredDouble(0));
      EXPECT_EQ(b.w, StoredDouble(1));
      EXPECT_EQ(b.A, StoredDouble(2));
      EXPECT_EQ(b.P, StoredDouble(3));
      EXPECT_EQ(b.h, StoredDouble(7));
      const bool converted = row.status == DIAMOND::kLoadedConverted;
      EXPECT_EQ(b.m, converted ? d.m : StoredDouble(4)) << row.tag;
      EXPECT_EQ(b.q, converted ? d.q : StoredDouble(5)) << row.tag;
      EXPECT_EQ(b.cy, converted ? d.cy : StoredDouble(13)) << row.tag;
    } else {
      EXPECT_EQ(b.t, d.t);
      EXPECT_EQ(b.a, d.a);
    }
  }
  HEART cut;
  Set(cut, 7, 0.5);
  MemoryStream in(Layout("CUT9", 14, true));
  cut.Load(&in);
  EXPECT_EQ(cut.GetLoadStatus(), DIAMOND::kLoadFailed);
  EXPECT_EQ(in.Position(), 4u);
  EXPECT_EQ(Get(cut, 7), HEART::kDefaultBlock.w);  // the defaults are back
}

TEST(HeartCut, PlacementKeepsTheCleftUpTheAxis) {
  HEART cut;
  const Placement p = cut.GetPlacement();
  const Vector3d cleft = p.rotation.Rotate(Vector3d(0.0, 1.0, 0.0));
  const Vector3d crown = p.rotation.Rotate(Vector3d(0.0, 0.0, -1.0));
  EXPECT_NEAR(cleft.y, 1.0, 1e-9);
  EXPECT_NEAR(crown.z, 1.0, 1e-9);
  EXPECT_EQ(p.flags, 1);
}

}  // namespace

}  // namespace gem
