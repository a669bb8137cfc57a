/*
 * Builds the comparison stone from a fixed table of parameters and later sets its diameter to the
 * width measured on another stone. Both paths finish with Recalculate, after the last parameter
 * has been set.
 */
#include "quality/ReferenceBrilliant.h"

#include "cuts/Brilliant.h"
#include "cuts/ParameterVocabulary.h"
#include "geometry/PolyhedronMeasures.h"
#include "geometry/SceneConverters.h"

namespace gem {

namespace {

struct ReferenceParameter {
  int id;
  double value;
};

// In this order: the crown height sets the table from the crown angle
// before the table itself is set exactly.
constexpr ReferenceParameter kReferenceParameters[] = {
    {kParamCrownAngle, 0.6021385919380436},     // 34.5 degrees
    {kParamPavilionAngle, 0.7112216701876893},  // 40.75 degrees
    {kParamCrownHeight, 0.1615},
    {kParamGirdleAtValleys, 0.01},
    {kParamTable, 0.53},
    {kParamDiameter, 6.0},  // millimetres
};

}  // namespace

std::unique_ptr<DIAMOND> CreateReferenceBrilliant(const CutRegistry& registry) {
  std::unique_ptr<DIAMOND> reference = registry.MakeCutByTypeId(BRILLIANT::kTypeId);
  if (!reference) return nullptr;
  for (const ReferenceParameter& p : kReferenceParameters) {
    // The table is constant, so SetParameter gets the address of a local copy.
    double value = p.value;
    reference->SetParameter(p.id, &value);
  }
  reference->Recalculate();
  return reference;
}

Frame ReferenceFrameOf(const DIAMOND& reference) { return ToFrame(reference.GetPlacement()); }

bool FitReferenceToStone(DIAMOND& reference, const POLYHEDRON& stone) {
  double width = 0.0, across = 0.0;
  // Negating the comparison also rejects a NaN width. The test comes before the first
  // SetParameter, so a failed measurement leaves the reference untouched; across is measured but
  // not needed here.
  if (!MeasureMinimumWidth(stone, &width, &across) || !(width > 0.0)) return false;
  reference.SetParameter(kParamDiameter, &width);
  reference.Recalculate();
  return true;
}

}  // namespace gem
