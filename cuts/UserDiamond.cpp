/*
 * Answers and changes the cut's parameters, copies its settings between cuts, and takes on a new
 * model with its facet offsets. Reads draw on two sources: the cut parameters held directly, and
 * the measured values in the store, converted to fractions and radians. Writes reach the cut
 * parameters only while the model is convex-fit. SetModel must come before SetFacetOffsets, since
 * it zeroes the offsets, and both change only held data, leaving the stone as it is until the next
 * build.
 */
#include "cuts/UserDiamond.h"

#include "cuts/ParameterVocabulary.h"
#include "geometry/RoundedConstants.h"

#include <cmath>

namespace gem {

namespace {

// deg is one degree as the rounded pi gives it, 3.14159265359 / 180: the
// stored angles are degrees, the parameters radians; 0.01 turns stored
// percentages into fractions.
constexpr double kDeg = kRoundedPi / 180.0;
// Pins the exact double, so a change to the rounded pi stops compilation instead of quietly
// shifting every converted angle.
static_assert(kDeg == 0.017453292519944444);
constexpr double kPercent = 0.01;

struct MeasuredSource {
  int key;
  double factor;
};

namespace mp = MeasuredParameterId;

// Ids 100 to 120 in order.
constexpr MeasuredSource kMeasured[] = {
    {mp::kTotalHeightPercent, kPercent},
    {mp::kCrownHeight, kPercent},
    {mp::kPavilionDepth, kPercent},
    {mp::kCrownAngle, kDeg},
    {mp::MinimumOf(mp::kCrownAngle), kDeg},
    {mp::MaximumOf(mp::kCrownAngle), kDeg},
    {mp::kPavilionAngle, kDeg},
    {mp::MinimumOf(mp::kPavilionAngle), kDeg},
    {mp::MaximumOf(mp::kPavilionAngle), kDeg},
    {mp::kUpperAngle, kDeg},
    {mp::kStarAngle, kDeg},
    {mp::kHalvesAngle, kDeg},
    {mp::kTable, kPercent},
    {mp::kCulet, kPercent},
    {mp::kGirdleAtBezels, kPercent},
    {mp::kGirdleAtBones, kPercent},
    {mp::kGirdleAtValleys, kPercent},
    {mp::kStar, kPercent},
    {mp::kTwist, kDeg},
    {347, kPercent},
    {367, kPercent},
};
// DoGetParameter indexes the table by id minus 100, so it needs 120 - 100 + 1 = 21 rows. This
// catches a missing row but not two rows swapped.
static_assert(std::size(kMeasured) == USERDIAMOND::kParamLastMeasured - USERDIAMOND::kParamFirstMeasured + 1);

}  // namespace

void FacetOffsets::Reset(std::size_t facets) {
  distance.assign(facets, 0.0);
  inclination.assign(facets, 0.0);
  azimuth.assign(facets, 0.0);
}

// Each list is judged by itself. With 10 facets and facet 4, a list of 6 stays at 6 and a list of
// 3 grows to 10. The facet must be below facets, or the list could still end short of it.
void FacetOffsets::Cover(std::size_t facet, std::size_t facets) {
  for (std::vector<double>* list : {&distance, &inclination, &azimuth})
    if (list->size() <= facet) list->resize(facets, 0.0);
}

USERDIAMOND::USERDIAMOND() { diameter_ = 1.0; }

USERDIAMOND::~USERDIAMOND() = default;

const ClassId& USERDIAMOND::GetClassId() const {
  static constexpr ClassId id = ClassId::FromText("5700E079-2E26-4C10-A2D1-9EF40B0B555C");
  return id;
}

bool USERDIAMOND::DoGetParameter(int id, double* value) const {
  switch (id) {
    case kParamGirdleAtValleys:
    case kParamGirdleThickness: *value = params_.girdleThickness; return true;
    case kParamCrownHeightAtValleys:
    case kParamCrownHeight: *value = params_.crownHeight; return true;
    case kParamPavilionDepthAtValleys:
    case kParamPavilionDepthAlias: *value = params_.pavilionDepth; return true;
    case kParamTotalDepth:
      *value = params_.girdleThickness + params_.crownHeight + params_.pavilionDepth;
      return true;
    case kParamPavilionOffsetX: *value = params_.pavilionOffsetX; return true;
    case kParamPavilionOffsetY: *value = params_.pavilionOffsetY; return true;
    case kParamCrownOffsetX: *value = params_.crownOffsetX; return true;
    case kParamCrownOffsetY: *value = params_.crownOffsetY; return true;
    case kParamMinDiameterRatio:
    case kParamMaxDiameterRatio: {
      double extreme = 0.0, mean = 0.0;
      const int key = id == kParamMinDiameterRatio ? mp::kMinimumDiameter : mp::kMaximumDiameter;
      // Written as !(mean > 0.0) so that a NaN mean is refused along with zero and negative ones
      // before the division. A minimum of 6.3 with a mean of 6.4 gives 0.984375.
      if (!stored_.GetDouble(key, extreme) || !stored_.GetDouble(mp::kMeanDiameter, mean) || !(mean > 0.0))
        return false;
      *value = extreme / mean;
      return true;
    }
  }
  // Id 103 picks row 3, the crown angle, so a stored 34.5 degrees comes out as about 0.602
  // radians. A value missing from the store answers false here and is not passed on to the base
  // class.
  if (id >= kParamFirstMeasured && id <= kParamLastMeasured) {
    const MeasuredSource& source = kMeasured[id - kParamFirstMeasured];
    double stored = 0.0;
    if (!stored_.GetDouble(source.key, stored)) return false;
    *value = stored * source.factor;
    return true;
  }
  return DIAMOND::DoGetParameter(id, value);
}

bool USERDIAMOND::DoSetParameter(int id, double* value) {
  // This comes before the floor, so with a model used as it is the caller's value reaches the base
  // class unaltered.
  if (!model_.convexFit) return DIAMOND::DoSetParameter(id, value);
  // The floor applies to every id and drops the sign of a tiny value.
  if (std::fabs(*value) < kParameterFloor) *value = kParameterFloor;
  // By now -1e-12 has become +1e-10 while -0.2 is unchanged, so an offset set to zero is kept as
  // 1e-10.
  switch (id) {
    case kParamGirdleAtValleys:
    case kParamGirdleThickness: params_.girdleThickness = *value; return true;
    case kParamCrownHeightAtValleys:
    case kParamCrownHeight: params_.crownHeight = *value; return true;
    case kParamPavilionDepthAtValleys:
    case kParamPavilionDepthAlias: params_.pavilionDepth = *value; return true;
    case kParamPavilionOffsetX: params_.pavilionOffsetX = *value; return true;
    case kParamPavilionOffsetY: params_.pavilionOffsetY = *value; return true;
    case kParamCrownOffsetX: params_.crownOffsetX = *value; return true;
    case kParamCrownOffsetY: params_.crownOffsetY = *value; return true;
  }
  // The total depth and the measured ids can be read above but have no case here, so writes to
  // them are left to the base class.
  return DIAMOND::DoSetParameter(id, value);
}

// The girdle thickness is tested by magnitude, so a negative one passes, while the other three
// must be positive. A NaN in any of the four fails its comparison.
bool USERDIAMOND::IsCorrect() const {
  return diameter_ >= kParameterFloor && params_.crownHeight >= kParameterFloor &&
         params_.pavilionDepth >= kParameterFloor && std::fabs(params_.girdleThickness) >= kParameterFloor;
}

// The facet planes are not copied: the target keeps its old working planes, which may not match
// the model it has just received.
void USERDIAMOND::CopySettingsTo(USERDIAMOND* other) const {
  if (!other || other == this) return;
  other->params_ = params_;
  other->offsets_ = offsets_;
  other->model_ = model_;
  other->stored_ = stored_;
}

DIAMOND* USERDIAMOND::Clone() const {
  auto* fresh = new USERDIAMOND;
  CopySettingsTo(fresh);
  return FinishClone(fresh);
}

DIAMOND* USERDIAMOND::CloneParameters() const {
  auto* fresh = new USERDIAMOND;
  CopySettingsTo(fresh);
  return FinishParameterClone(fresh);
}

// Both type tests come before the first write, so a refused target is unchanged.
bool USERDIAMOND::CopyParametersTo(DIAMOND* other) const {
  if (!other || other->GetTypeId() != GetTypeId()) return false;
  auto* target = dynamic_cast<USERDIAMOND*>(other);
  if (!target) return false;
  CopySettingsTo(target);
  // Copied separately because CopySettingsTo leaves the diameter out.
  target->diameter_ = diameter_;
  CopyCommonFields(target, this);
  return true;
}

// The check runs first, so a refused model leaves the cut as it was. Offsets and planes are
// indexed by facet and would be wrong for the new loops; the parameters and measured values stay.
bool USERDIAMOND::SetModel(const UserModel& model) {
  if (CheckUserModel(model) != ModelFault::kModelOk) return false;
  model_ = model;
  offsets_.Reset(model_.loops.size());
  planes_.clear();
  return true;
}

// All tests precede the growth of the lists, so a refused call changes neither their lengths nor
// part of a facet's three offsets.
bool USERDIAMOND::SetFacetOffsets(int facet, double distance, double inclination, double azimuth) {
  if (facet < 0 || static_cast<std::size_t>(facet) >= model_.loops.size()) return false;
  // As every setter: no offset that is not a number (the stored form would
  // carry it to a reader that refuses it).
  if (!std::isfinite(distance) || !std::isfinite(inclination) || !std::isfinite(azimuth)) return false;
  // Lists stored shorter than the facets grow to them, with no offset.
  offsets_.Cover(static_cast<std::size_t>(facet), model_.loops.size());
  offsets_.distance[facet] = distance;
  offsets_.inclination[facet] = inclination;
  offsets_.azimuth[facet] = azimuth;
  return true;
}

}  // namespace gem
