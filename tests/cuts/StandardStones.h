#pragma once
// Stones the cut tests share: the round family's shapes as the registry
// makes them, the princess prototypes, and the standard brilliants a new
// document and the estimator use.

#include "cuts/Brilliant.h"
#include "cuts/Cr57.h"
#include "cuts/Marquis.h"
#include "cuts/Oval.h"
#include "cuts/Pear.h"
#include "cuts/Princess.h"
#include "tests/cuts/CutParameterAccess.h"

#include <cmath>
#include <memory>
#include <numbers>

namespace gem {

namespace cut_test {

// A prototype given its girdle ratio by id 10, as the registry does, then
// cloned: a built and recalculated cut.
inline std::unique_ptr<DIAMOND> Made(std::unique_ptr<DIAMOND> prototype, double ratio) {
  prototype->SetParameter(kParamGirdleRatio, &ratio);
  return prototype->MakeClone();
}

inline std::unique_ptr<DIAMOND> MakeRound() { return Made(std::make_unique<CR_57>(), 1.0); }
inline std::unique_ptr<DIAMOND> MakeOval() { return Made(std::make_unique<OVAL>(), 1.6); }
inline std::unique_ptr<DIAMOND> MakeMarquise() { return Made(std::make_unique<MARQUIS>(), 2.2); }
inline std::unique_ptr<DIAMOND> MakePear() { return Made(std::make_unique<PEAR>(), 1.6); }

// The registry's prototype values, in its order, on a class-default
// princess cut (PRINCE or Prince3s), then cloned.
template <class Cut>
std::unique_ptr<DIAMOND> PrincessPrototype() {
  using cut_parameters::Set;
  auto cut = std::make_unique<Cut>();
  Set(*cut, 7, 0.65);
  Set(*cut, 20, 0.6981317007977778);
  if (Cut::kTypeId == PRINCE::kTypeId) Set(*cut, 21, 0.5981243346584961);
  Set(*cut, 23, 1.0122909661567778);
  Set(*cut, 24, 0.6806784082778333);
  Set(*cut, 2, 0.026);
  return cut->MakeClone();
}

// The stone a new document shows and the estimator's reference stone: the
// same write sequence, differing in the table.
inline std::unique_ptr<BRILLIANT> StandardBrilliant(double table) {
  using cut_parameters::Set;
  constexpr double kDegree = std::numbers::pi / 180.0;
  auto cut = std::make_unique<BRILLIANT>(BRILLIANT::kDefaultBlock);
  cut->Recalculate();
  Set(*cut, kParamCrownAngle, 34.5 * kDegree);
  Set(*cut, kParamPavilionAngle, 40.75 * kDegree);
  Set(*cut, kParamCrownHeight, 0.1615);
  Set(*cut, kParamGirdleAtValleys, 0.01);
  Set(*cut, kParamTable, table);
  Set(*cut, kParamDiameter, 6.0);
  cut->Recalculate();
  return cut;
}

// The depth of the model, from its highest to its lowest vertex.
inline double ModelDepth(const POLYHEDRON& p) {
  double top = p.vertices[0].z, bottom = top;
  for (int i = 0; i < p.vertexCount; ++i) {
    top = std::fmin(top, p.vertices[i].z);
    bottom = std::fmax(bottom, p.vertices[i].z);
  }
  return bottom - top;
}

}  // namespace cut_test

}  // namespace gem
