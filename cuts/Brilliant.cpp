#include "cuts/Brilliant.h"

#include "cuts/BrilliantLayout.h"
#include "cuts/BuildCheck.h"
#include "cuts/ParameterVocabulary.h"
#include "geometry/CutConstructions.h"
#include "geometry/Line2d.h"
#include "geometry/Quaternion.h"
#include "platform/Stream.h"

#include <array>
#include <cmath>

namespace gem {

using namespace brilliant_layout;

namespace {

// pi/16 as the twist defaults have always been written (not the rounded
// sixteenth turn: the last digits differ).
constexpr double kDefaultTwist = 0.196349540849325;
constexpr double kCuletFloor = 1e-5;
constexpr std::uint32_t kLayoutTag = FourCC("CUT1");
// The "CUT1" part: nine proportions (t, A, P, q, c, w, h, u, e) and the
// diameter; the twist part holds the other four (o, phi, tauL, tauU).
constexpr int kTwistPartBytes = 4 * 8;
constexpr int kBlockBytes = static_cast<int>(sizeof(BrilliantBlock)) - kTwistPartBytes + 8;
static_assert(kBlockBytes == 9 * 8 + 8);

// The 122 closed loops: 9 + 8*4 + 8*5 + 16*7 + 64*5 + 16*7 + 8*6 + 9 entries
// and the end mark.
constexpr int kTemplateEntries = 683;

std::array<std::uint16_t, kTemplateEntries> MakeTemplate() {
  std::array<std::uint16_t, kTemplateEntries> t{};
  int n = 0;
  auto loop = [&](std::initializer_list<int> vertices) {
    for (int v : vertices) t[n++] = static_cast<std::uint16_t>(v);
    t[n++] = static_cast<std::uint16_t>(*vertices.begin());
  };
  loop({T(0), T(1), T(2), T(3), T(4), T(5), T(6), T(7)});
  for (int k = 0; k < 8; ++k) loop({T(k), S(k), T(k + 1)});
  for (int k = 0; k < 8; ++k) loop({T(k), S(k - 1), U(8 * k), S(k)});
  for (int m = 0; m < 16; ++m) loop({S(m / 2), U(4 * m), U(4 * m + 1), U(4 * m + 2), U(4 * m + 3), U(4 * m + 4)});
  for (int j = 0; j < 64; ++j) loop({U(j), L(j), L(j + 1), U(j + 1)});
  for (int m = 0; m < 16; ++m) loop({H(m / 2), L(4 * m + 4), L(4 * m + 3), L(4 * m + 2), L(4 * m + 1), L(4 * m)});
  for (int k = 0; k < 8; ++k) loop({L(8 * k), H(k - 1), C(k - 1), C(k), H(k)});
  loop({C(7), C(6), C(5), C(4), C(3), C(2), C(1), C(0)});
  t[n++] = POLYHEDRON::kTemplateEnd;
  return t;
}

// The z of the plane through p0 with this normal above (x, y); a vertical
// plane gives p0's own height.
double PlaneHeightAt(const Vector3d& p0, const Vector3d& normal, double x, double y) {
  if (normal.z == 0.0) return p0.z;
  return p0.z - (normal.x * (x - p0.x) + normal.y * (y - p0.y)) / normal.z;
}

// How far the mid-sector girdle point moves so that the half facet through
// the main point `main`, the apex `apex` and the twisted chord direction
// passes through it.
double TwistShift(const Vector3d* v, int main, int apex, int mid, int after, int before, double twist) {
  const Quaternion turn(Vector3d(0.0, 0.0, -1.0), twist);
  const Vector3d chord = turn.Rotate((v[after] - v[before]).WithLength(1.0));
  const Vector3d normal = Cross((v[apex] - v[main]).WithLength(1.0), chord).WithLength(1.0);
  return PlaneHeightAt(v[main], normal, v[mid].x, v[mid].y) - v[mid].z;
}

void ReadProportions(STREAM* s, BrilliantBlock* b, double* diameter) {
  for (double* field : {&b->t, &b->A, &b->P, &b->q, &b->c, &b->w, &b->h, &b->u, &b->e}) *field = ReadF64(s);
  *diameter = ReadF64(s);
}

void WriteProportions(STREAM* s, const BrilliantBlock& b, double diameter) {
  for (double field : {b.t, b.A, b.P, b.q, b.c, b.w, b.h, b.u, b.e}) WriteF64(s, field);
  WriteF64(s, diameter);
}

void ReadTwistPart(STREAM* s, BrilliantBlock* b) {
  for (double* field : {&b->o, &b->phi, &b->tauL, &b->tauU}) *field = ReadF64(s);
}

void WriteTwistPart(STREAM* s, const BrilliantBlock& b) {
  for (double field : {b.o, b.phi, b.tauL, b.tauU}) WriteF64(s, field);
}

}  // namespace

// --- helpers of the round cuts ------------------------------------------

double FacetNormalAzimuth(const Vector3d& a, const Vector3d& b, const Vector3d& c) {
  const Vector3d n = Cross(a, b) + Cross(b, c) + Cross(c, a);
  double azimuth = std::atan2(n.y, n.x);
  if (azimuth < 0.0) azimuth += kRoundedTwoPi;
  if (azimuth >= 6.28318530708) azimuth = 0.0;
  return azimuth;
}

// --- BRILLIANT ----------------------------------------------------------

const BrilliantBlock BRILLIANT::kDefaultBlock = {
    0.01, 0.60213859193793, 0.711221670187555, 1.0, 1e-6, 0.57, 0.82, 0.0, 0.0, 0.0,
    0.0,  kDefaultTwist,    kDefaultTwist};

const BrilliantBlock BRILLIANT_DEMO::kDemoBlock = {
    0.027, 0.60213859193793, 0.711221670187555, 1.0, 1e-6, 0.57, 0.82, 0.0, 0.0, 0.0,
    0.0,   kDefaultTwist,    kDefaultTwist};

const std::uint16_t* BRILLIANT::Template() {
  static const std::array<std::uint16_t, kTemplateEntries> loops = MakeTemplate();
  return loops.data();
}

BRILLIANT::BRILLIANT() : CutClass(kDefaultBlock) {}

BRILLIANT::BRILLIANT(const BrilliantBlock& block) : CutClass(block, Template()) {}

double BRILLIANT::StarRadius(const BrilliantBlock& b) { return gem::StarRadius(b.w, b.u); }

bool BRILLIANT::PlaceVertices(const BrilliantBlock& b, Vector3d* v) const {
  const double r = diameter_ / 2.0;
  const double crownRise = r * std::tan(b.A);
  const double pavilionDepth = r * std::tan(b.P);
  const double culet = b.c > kCuletFloor ? b.c : kCuletFloor;
  const double girdleTop = -b.t * r;
  const double girdleBottom = b.t * r;

  // Girdle rings; the upper ring runs clockwise seen from +z. The sampler
  // refuses an exponent outside its range, and then nothing can be built.
  if (!SampleSuperellipse(v + kUpperRing, 64, 0.0, girdleTop, r, -b.q * r, b.e)) return false;
  for (int j = 0; j < 64; ++j) v[L(j)] = Vector3d(v[U(j)].x, v[U(j)].y, girdleBottom);

  const double tableZ = girdleTop - (1.0 - b.w) * crownRise;
  Vector2d corner[8];  // the circumscribed octagon between the main points
  for (int k = 0; k < 8; ++k) {
    v[T(k)] = Vector3d(b.w * v[U(8 * k)].x, b.w * v[U(8 * k)].y, tableZ);
    const Line2d here = TangentAt(XY(v[U(8 * k)]), XY(v[U(8 * k - 1)]), XY(v[U(8 * k + 1)]));
    const Line2d next = TangentAt(XY(v[U(8 * k + 8)]), XY(v[U(8 * k + 7)]), XY(v[U(8 * k + 9)]));
    corner[k] = Intersect(here, next);
  }

  const double star = StarRadius(b);
  const double starZ = girdleTop - (1.0 - star) * crownRise;
  const Vector2d offset = b.o * diameter_ * Vector2d(std::cos(b.phi), std::sin(b.phi));
  for (int k = 0; k < 8; ++k) {
    v[S(k)] = Vector3d(star * corner[k].x, star * corner[k].y, starZ);
    // Tips and culet corners lie on the ridge from the outline corner at
    // girdle level down to the apex.
    const Vector2d tip = offset + (1.0 - b.h) * (corner[k] - offset);
    v[H(k)] = Vector3d(tip.x, tip.y, girdleBottom + b.h * pavilionDepth);
    const Vector2d c = offset + culet * (corner[k] - offset);
    v[C(k)] = Vector3d(c.x, c.y, girdleBottom + (1.0 - culet) * pavilionDepth);
  }

  // Twisted halves: computed in sector 0, applied to every mid-sector point.
  const double lowerShift = TwistShift(v, L(0), H(0), L(4), L(1), L(63), b.tauL);
  const double upperShift = TwistShift(v, U(0), S(0), U(4), U(1), U(63), b.tauU);
  for (int k = 0; k < 8; ++k) {
    v[L(8 * k + 4)].z += lowerShift;
    v[U(8 * k + 4)].z += upperShift;
  }
  return true;
}

void BRILLIANT::TrimGirdle(Vector3d* v) {
  // Where the halves would cut through a thin girdle, the girdle points
  // between a main point and a mid-sector point move inward onto the line
  // where the upper and lower halves meet.
  for (int m = 0; m < 16; ++m) {
    for (int i = 1; i <= 3; ++i) {
      const std::uint16_t lower[4] = {std::uint16_t(H(m / 2)), std::uint16_t(L(4 * m + 4)),
                                      std::uint16_t(L(4 * m + i)), std::uint16_t(L(4 * m))};
      const std::uint16_t upper[4] = {std::uint16_t(S(m / 2)), std::uint16_t(U(4 * m)),
                                      std::uint16_t(U(4 * m + i)), std::uint16_t(U(4 * m + 4))};
      ScaleVerticesOntoFacetPlanes(lower, upper, v);
    }
  }
}

void BRILLIANT::InitVertex() {
  // A parameter holder has no topology to place.
  if (vertexCount != kVertexCount) return;
  // A block that cannot be built (an outline exponent the sampler refuses,
  // a flat outline, NaN) keeps the stone's previous vertices, or gives a
  // stone never built the default one, so that no NaN reaches a plane.
  const bool built = BuildGuarded(*this, block_, kDefaultBlock, [this](const BrilliantBlock& b, Vector3d* v) {
    if (!PlaceVertices(b, v)) return false;
    TrimGirdle(v);
    return true;
  });
  if (built) {
    NoteCheckedBuild();
  } else {
    SetBuildFailed();
  }
}

// --- stored forms -------------------------------------------------------

// The brilliant's stored form is the common part, its tag and its own
// block, not the tagged block of the one-block cuts it derives from.
int BRILLIANT::GetStoredSize(STREAM* s) const {
  // NOLINTNEXTLINE(bugprone-parent-virtual-call): the common part, not the one-block cuts' form
  return DIAMOND::GetStoredSize(s) + 4 + kBlockBytes;
}

void BRILLIANT::Save(STREAM* s) const {
  WriteU32(s, kLayoutTag);
  WriteProportions(s, block_, diameter_);
  DIAMOND::Save(s);
}

void BRILLIANT::Load(STREAM* s) {
  BrilliantBlock block = block_;
  double diameter = diameter_;
  ReadU32(s);  // the layout tag; every stored brilliant has the one layout
  ReadProportions(s, &block, &diameter);
  DIAMOND::Load(s);
  AcceptStoredBlock<BRILLIANT>(s, block, diameter);
}

int BRILLIANT::GetVersionedSize(STREAM* s) const {
  return kTwistPartBytes + VersionHeaderSize(2) + kBlockBytes + DIAMOND::GetVersionedSize(s);
}

void BRILLIANT::SaveVersioned(STREAM* s) const {
  const std::int32_t sizes[2] = {kBlockBytes + DIAMOND::GetVersionedSize(s), kTwistPartBytes};
  WriteVersionHeader(s, 2, sizes);
  WriteTwistPart(s, block_);
  WriteProportions(s, block_, diameter_);
  DIAMOND::SaveVersioned(s);
}

void BRILLIANT::LoadVersioned(STREAM* s) {
  BrilliantBlock block = block_;
  double diameter = diameter_;
  int count = 0;
  ReadVersionHeader(s, &count, 2);
  // A block of the first version keeps the current offset and twists.
  if (count >= 2) ReadTwistPart(s, &block);
  if (count >= 1) {
    ReadProportions(s, &block, &diameter);
    DIAMOND::LoadVersioned(s);
  }
  AcceptStoredBlock<BRILLIANT>(s, block, diameter);
}

// --- BRILLIANT_DEMO -----------------------------------------------------

BRILLIANT_DEMO::BRILLIANT_DEMO() : CutClass(ParameterHolder{}, kDemoBlock) {}

BRILLIANT_DEMO::BRILLIANT_DEMO(const BrilliantBlock& block) : CutClass(block) {}

}  // namespace gem
