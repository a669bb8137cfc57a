#pragma once
// HAPPY_8: the octagonal brilliant without pavilion side facets. Crown,
// table, stars and pavilion mains are the octagon construction shared with
// FLANDERS; the pavilion side of the girdle reaches down to a peak at the
// middle of each of its eight edges, with two small triangles beside it.
// 57 vertices, 120 edges, 65 facets. Built crown toward -z.

#include "cuts/CutClass.h"
#include "cuts/OctagonBrilliant.h"
#include "cuts/OneBlockCut.h"

namespace gem {

class HAPPY_8 : public CutClass<HAPPY_8, OneBlockCut<OctagonProportions>> {
public:
  static constexpr int kTypeId = 262;
  static constexpr const char* kVisibleName = "Happy8";
  static constexpr ClassId kClassId = ClassId::FromText("FE6BC6EA-1C29-11D4-8C66-00105A711E33");

  using Block = OctagonProportions;
  static const Block kDefaultBlock;

  // A parameter holder without topology (registry prototype).
  HAPPY_8();
  // A buildable cut with the Happy8 facet topology.
  explicit HAPPY_8(const Block& block);

  void InitVertex() override;

  void Save(STREAM* s) const override;
  void Load(STREAM* s) override;

  bool DoGetParameter(int id, double* value) const override;
  bool DoSetParameter(int id, double* value) override;
  bool IsCorrect() const override;

  const Block& Parameters() const { return block_; }
};

}  // namespace gem
