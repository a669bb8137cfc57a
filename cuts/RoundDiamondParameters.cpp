// The round-diamond family's parameter ids: what each reads and writes,
// the girdle-plane packets and the full turn each shape answers.

#include "cuts/RoundDiamond.h"

#include "cuts/Cr57.h"
#include "cuts/Marquis.h"
#include "cuts/Oval.h"
#include "cuts/RoundFormulas.h"

#include <cmath>
#include <cstddef>
#include <cstring>

namespace gem {

bool ROUND_DIAMOND::DoGetParameter(int id, double* value) const {
  const Block& b = block_;
  // clang-format off
  switch (id) {
    case kParamGirdleAtValleys: *value = b[kValleyGirdle]; return true;
    case kParamCrownAngle: case kParamCrownFirstRowAngle: case kParamCrownAngleAlias:
    case kParamCrownAngleKeepingGirdle: *value = b[kCrownAngle]; return true;
    case kParamPavilionAngle:           *value = b[kPavilionAngle]; return true;
    case kParamCrownHeightAtValleys:    *value = CrownValleyHeight(); return true;
    case kParamPavilionDepthAtValleys:  *value = PavilionValleyDepth(); return true;
    case kParamTable:                   *value = 1.0 - b[kCrownSpan]; return true;
    case kParamGirdleRatio:             *value = RatioFromStored(b[kGirdleRatio]); return true;
    case kParamLowerFacets:             *value = 1.0 - b[kLowerReach]; return true;
    case kParamTotalDepth:              *value = TotalDepth(); return true;
    case kParamGirdleLength:            *value = diameter_ * RatioFromStored(b[kGirdleRatio]); return true;
    case kParamGirdleThickness:         *value = MainGirdleHeight(); return true;
    case kParamCrownHeight:             *value = 0.5 * std::tan(b[kCrownAngle]) * b[kCrownSpan]; return true;
    case kParamPavilionDepthAlias:
    case kParamPavilionDepth: *value = 0.5 * std::tan(b[kPavilionAngle]); return true;
    case kParamCrownRayAngle:
      *value = CrownRayAngle(b[kCrownAngle], TotalDepth(), 1.0 - b[kCrownSpan]);
      return true;
    case kParamPavilionRayReach: *value = PavilionRayReach(1.0 - b[kCrownSpan], b[kPavilionAngle]); return true;
    case kParamFullTurn:
      switch (GetTypeId()) {
        case CR_57::kTypeId: *value = 22.5; return true;
        case MARQUIS::kTypeId: case OVAL::kTypeId: *value = 180.0; return true;
        default: break;
      }
      break;
    default: break;
  }
  // clang-format on
  return DIAMOND::DoGetParameter(id, value);
}

bool ROUND_DIAMOND::DoSetParameter(int id, double* value) {
  Block& b = block_;
  const double x = *value;
  // clang-format off
  switch (id) {
    case kParamGirdleAtValleys: b[kValleyGirdle] = x; return true;
    case kParamCrownAngle: case kParamCrownFirstRowAngle: b[kCrownAngle] = x; return true;
    case kParamCrownAngleAlias:
      b[kCrownSpan] = b[kCrownSpan] * std::tan(b[kCrownAngle]) / std::tan(x);
      ResetUpperReach();
      b[kCrownAngle] = x;
      return true;
    case kParamCrownAngleKeepingGirdle:
      // Keeps the crown height and the girdle at the main points.
      b[kValleyGirdle] += 0.5 * std::tan(b[kCrownAngle]) * GirdleValleyFactor(b[kCrownSpan] * b[kUpperReach]);
      b[kCrownSpan] = b[kCrownSpan] * std::tan(b[kCrownAngle]) / std::tan(x);
      ResetUpperReach();
      b[kValleyGirdle] -= 0.5 * std::tan(x) * GirdleValleyFactor(b[kCrownSpan] * b[kUpperReach]);
      b[kCrownAngle] = x;
      return true;
    case kParamPavilionAngle: b[kPavilionAngle] = x; return true;
    case kParamCrownHeightAtValleys:
      b[kCrownSpan] = CrownSpanFromValleyHeight(b[kCrownAngle], x);
      ResetUpperReach();
      return true;
    case kParamPavilionDepthAtValleys:
      b[kPavilionAngle] = std::atan2(2.0 * x, GirdleValleyFactor(b[kLowerReach]) + 1.0);
      return true;
    case kParamTable:
      b[kCrownSpan] = 1.0 - x;
      ResetUpperReach();
      return true;
    case kParamGirdleRatio:  b[kGirdleRatio] = StoredFromRatio(x); return true;
    case kParamLowerFacets:  b[kLowerReach] = 1.0 - x; return true;
    case kParamGirdleLength: b[kGirdleRatio] = StoredFromRatio(x / diameter_); return true;
    case kParamGirdleThickness:
      b[kValleyGirdle] = x - 0.5 * (std::tan(b[kCrownAngle]) * GirdleValleyFactor(b[kUpperReach] * b[kCrownSpan]) +
                                    std::tan(b[kPavilionAngle]) * GirdleValleyFactor(b[kLowerReach]));
      return true;
    case kParamCrownHeight:
      b[kCrownSpan] = 2.0 * x / std::tan(b[kCrownAngle]);
      ResetUpperReach();
      return true;
    case kParamPavilionDepthAlias: b[kPavilionAngle] = std::atan2(2.0 * x, 1.0); return true;
    case kParamPavilionDepth:
      // Keeps the girdle at the main points.
      b[kValleyGirdle] += (0.5 * std::tan(b[kPavilionAngle]) - x) * GirdleValleyFactor(b[kLowerReach]);
      b[kPavilionAngle] = std::atan2(2.0 * x, 1.0);
      return true;
    default: break;
  }
  // clang-format on
  return DIAMOND::DoSetParameter(id, value);
}

bool ROUND_DIAMOND::GetParameterPacket(ParameterPacket* packet) const {
  if (!packet) return false;
  if (packet->id != kParamGirdlePlanesAtQuarter && packet->id != kParamGirdlePlanesAtMain)
    return DIAMOND::GetParameterPacket(packet);
  // Two planes of four doubles each; the caller's buffer holds `size` bytes
  // from the value on.
  constexpr int kPlanesSize = 64;
  const int top = packet->id == kParamGirdlePlanesAtMain ? 20 : 60;
  const int bottom = packet->id == kParamGirdlePlanesAtMain ? 36 : 76;
  if (packet->size < kPlanesSize || facetCount == 0 || vertexCount <= bottom) return false;
  const Vector3d n = facets[0].plane.normal;
  double planes[8];
  const Vector3d* points[2] = {&vertices[top], &vertices[bottom]};
  for (int i = 0; i < 2; ++i) {
    planes[4 * i] = n.x;
    planes[4 * i + 1] = n.y;
    planes[4 * i + 2] = n.z;
    planes[4 * i + 3] = -Dot(n, *points[i]);
  }
  std::memcpy(reinterpret_cast<unsigned char*>(packet) + offsetof(ParameterPacket, value), planes, sizeof planes);
  return true;
}

bool ROUND_DIAMOND::BlockIsCorrect(const Block& b, double diameter) {
  const double span = b[kCrownSpan], reach = b[kLowerReach];
  const double crown = b[kCrownAngle], pavilion = b[kPavilionAngle];
  if (!(span >= 0.27 && span <= 0.9)) return false;
  if (!(reach >= 0.2 && reach <= 0.99)) return false;
  if (!(crown > kRoundedTenDegrees && crown < kRoundedSeventyDegrees)) return false;
  if (!(pavilion > kRoundedTenDegrees && pavilion < kRoundedSeventyDegrees)) return false;
  // The girdle at the main points must be thicker than zero.
  if (!(-2.0 * b[kValleyGirdle] < std::tan(crown) * GirdleValleyFactor(b[kUpperReach] * span) +
                                      std::tan(pavilion) * GirdleValleyFactor(reach)))
    return false;
  return diameter > 1e-6;
}

bool ROUND_DIAMOND::IsCorrect() const { return BlockIsCorrect(block_, diameter_) && DIAMOND::IsCorrect(); }

bool ROUND_DIAMOND::IsBuildable(const Block& b, double diameter) {
  // The outline tables divide by the girdle ratio and fold it into arc radii.
  return BlockIsCorrect(b, diameter) && std::isfinite(diameter) && std::isfinite(b[kValleyGirdle]) &&
         std::isfinite(b[kGirdleRatio]) && b[kGirdleRatio] > 0.0;
}

}  // namespace gem
