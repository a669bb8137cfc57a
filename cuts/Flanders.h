#pragma once
// FLANDERS: the octagonal brilliant with side facets. Its girdle outline is a
// rectangle with cut corners; the table is an octagon; the crown is the
// octagon construction shared with HAPPY_8; under each straight side the
// pavilion has a side facet that rises from the girdle to an apex, flanked by
// small triangles, and under each corner edge a peak with two triangles.
// 57 vertices, 124 edges, 69 facets. Built crown toward -z.

#include "cuts/CutClass.h"
#include "cuts/OctagonBrilliant.h"
#include "cuts/OneBlockCut.h"

namespace gem {

struct FlandersBlock {
  OctagonProportions shape;
  double v;     // side-facet apex at depth v Hp
  double beta;  // inclination of the side facets
};

class FLANDERS : public CutClass<FLANDERS, OneBlockCut<FlandersBlock>> {
public:
  static constexpr int kTypeId = 261;
  static constexpr const char* kVisibleName = "Flanders";
  static constexpr ClassId kClassId = ClassId::FromText("FE6BC6E9-1C29-11D4-8C66-00105A711E33");
  // The parameter ids this family gives a meaning of its own.
  static constexpr int kParamSideFacetAngle = 24;
  static constexpr int kParamSideFacetApex = 30;

  using Block = FlandersBlock;
  static const Block kDefaultBlock;

  // A parameter holder without topology (registry prototype).
  FLANDERS();
  // A buildable cut with the Flanders facet topology.
  explicit FLANDERS(const Block& block);

  void InitVertex() override;

  void Save(STREAM* s) const override;
  void Load(STREAM* s) override;

  bool DoGetParameter(int id, double* value) const override;
  bool DoSetParameter(int id, double* value) override;
  bool IsCorrect() const override;

  const Block& Parameters() const { return block_; }
};

}  // namespace gem
