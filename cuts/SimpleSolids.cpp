#include "cuts/SimpleSolids.h"

#include "cuts/ParameterVocabulary.h"
#include "platform/Stream.h"

#include <cmath>
#include <numbers>

namespace gem {

namespace {

constexpr std::uint32_t kLayoutTag = FourCC("CUT1");

// clang-format off
constexpr std::uint16_t kCuboidLoops[] = {
    0, 2, 4, 6, 0,  1, 7, 5, 3, 1,  0, 1, 3, 2, 0,  2, 3, 5, 4, 2,
    4, 5, 7, 6, 4,  6, 7, 1, 0, 6,  POLYHEDRON::kTemplateEnd};

constexpr std::uint16_t kPrismLoops[] = {
    0, 2, 4, 0,  1, 5, 3, 1,  0, 1, 3, 2, 0,  2, 3, 5, 4, 2,  4, 5, 1, 0, 4,
    POLYHEDRON::kTemplateEnd};
// clang-format on

// The two solids refuse an id they do not know and clear its value.
bool Unanswered(double* value) {
  *value = 0.0;
  return false;
}

}  // namespace

// --- CUBOID ---------------------------------------------------------------

CUBOID::CUBOID(const CuboidBlock& block) : CutClass(block, kCuboidLoops) {}

// A solid never built falls back to its default block at this diameter.
constexpr double kFallbackDiameter = 6.0;

void CUBOID::InitVertex() {
  if (vertexCount != 8) return;
  BuildOrMarkFailed(kDefaultBlock, [&](const CuboidBlock& b, Vector3d* v) {
    const double d = &b == &kDefaultBlock ? kFallbackDiameter : diameter_;
    const double r = d / 2.0;
    const double z = b.h * d / 2.0;
    const Vector3d corners[4] = {{r, 0.0, 0.0}, {0.0, r, 0.0}, {-r, 0.0, 0.0}, {0.0, -r, 0.0}};
    for (int k = 0; k < 4; ++k) {
      v[2 * k] = Vector3d(corners[k].x, corners[k].y, z);
      v[2 * k + 1] = Vector3d(corners[k].x, corners[k].y, -z);
    }
    return true;
  });
}

void CUBOID::Save(STREAM* s) const {
  WriteU32(s, kLayoutTag);
  WriteF64(s, block_.h);
  WriteF64(s, diameter_);
  DIAMOND::Save(s);
}

void CUBOID::Load(STREAM* s) {
  ReadU32(s);  // the layout tag, not checked
  CuboidBlock block;
  block.h = ReadF64(s);
  const double diameter = ReadF64(s);
  DIAMOND::Load(s);
  AcceptStoredBlock<CUBOID>(s, block, diameter);
}

bool CUBOID::DoGetParameter(int id, double* value) const {
  switch (id) {
    case kParamDiameter: *value = diameter_; return true;
    case kParamSolidHeight:
    case kParamTotalDepth: *value = block_.h; return true;
    case kParamGirdleRatio:
      // A diameter of 0 has no ratio; the division would hand out an
      // infinity or NaN.
      if (!(diameter_ > 0.0)) return Unanswered(value);
      *value = block_.h / diameter_;
      return true;
    default: return Unanswered(value);
  }
}

bool CUBOID::DoSetParameter(int id, double* value) {
  if (*value < 0.0) return false;
  switch (id) {
    case kParamDiameter: diameter_ = *value; return true;
    case kParamSolidHeight:
    case kParamTotalDepth: block_.h = *value; return true;
    case kParamGirdleRatio: block_.h = *value * diameter_; return true;
    default: return false;
  }
}

// --- PRISM ----------------------------------------------------------------

PRISM::PRISM(const PrismBlock& block) : CutClass(block, kPrismLoops) {}

void PRISM::InitVertex() {
  if (vertexCount != 6) return;
  BuildOrMarkFailed(kDefaultBlock, [&](const PrismBlock& b, Vector3d* v) {
    const double d = &b == &kDefaultBlock ? kFallbackDiameter : diameter_;
    const double c = (d / 4.0) * std::tan(b.a);
    const double z = b.h * d / 2.0;
    const double half = d / 2.0;
    const Vector3d corners[3] = {{c, 0.0, 0.0}, {-c, half, 0.0}, {-c, -half, 0.0}};
    for (int k = 0; k < 3; ++k) {
      v[2 * k] = Vector3d(corners[k].x, corners[k].y, z);
      v[2 * k + 1] = Vector3d(corners[k].x, corners[k].y, -z);
    }
    return true;
  });
}

void PRISM::Save(STREAM* s) const {
  WriteU32(s, kLayoutTag);
  WriteF64(s, block_.a);
  WriteF64(s, block_.h);
  WriteF64(s, diameter_);
  DIAMOND::Save(s);
}

void PRISM::Load(STREAM* s) {
  ReadU32(s);  // the layout tag, not checked
  PrismBlock block;
  block.a = ReadF64(s);
  block.h = ReadF64(s);
  const double diameter = ReadF64(s);
  DIAMOND::Load(s);
  AcceptStoredBlock<PRISM>(s, block, diameter);
}

Placement PRISM::GetPlacement() const { return UprightStonePlacement(std::numbers::pi); }

bool PRISM::DoGetParameter(int id, double* value) const {
  switch (id) {
    case kParamDiameter: *value = diameter_; return true;
    case kParamPavilionAngle: *value = block_.a; return true;
    case kParamSolidHeight:
    case kParamTotalDepth: *value = block_.h; return true;
    default: return Unanswered(value);
  }
}

bool PRISM::DoSetParameter(int id, double* value) {
  if (*value < 0.0) return false;
  switch (id) {
    case kParamDiameter: diameter_ = *value; return true;
    case kParamPavilionAngle:
      block_.a = *value < kMinimumAngle ? kMinimumAngle : *value > kMaximumAngle ? kMaximumAngle : *value;
      return true;
    case kParamSolidHeight:
    case kParamTotalDepth: block_.h = *value; return true;
    default: return false;
  }
}

}  // namespace gem
