#pragma once
// HEART: the heart-shaped brilliant, 157 facets on 228 vertices built from
// fourteen proportions. The girdle is a closed curve of 100 points, mirror
// symmetric about x = 0: a round lobe on each side, a pointed tip toward -y
// and a cleft between the lobes toward +y. The crown has a table, 8 stars,
// 7 mains plus a cleft main split in two by the cleft, and 16 upper girdle
// facets; the pavilion has 6 mains, 16 lower halves and a hexagonal culet.
// Built crown toward -z; the stone's placement adds a half-turn about z.
//
// The stone is concave at its cleft by nature.

#include "cuts/CutClass.h"
#include "cuts/OneBlockCut.h"

namespace gem {

struct HeartBlock {
  double t;   // girdle thickness: the rings lie at z = -t R and +t R
  double w;   // table corners at fraction w from the table centre to the mains
  double A;   // crown angle
  double P;   // pavilion angle
  double m;   // table shift toward the cleft, fraction of D
  double q;   // length over width; enters through the lobe tilt
  double u;   // star offset
  double h;   // lower-half length
  double b;   // lobe angle offset
  double a;   // lobe proportion
  double f;   // shoulder angle
  double c;   // culet corners at fraction c from the culet centre
  double cx;  // culet offset across the axis, fraction of D
  double cy;  // culet offset along the axis, fraction of D
};

class HEART : public CutClass<HEART, OneBlockCut<HeartBlock>> {
public:
  static constexpr int kTypeId = 267;
  static constexpr const char* kVisibleName = "Heart";
  static constexpr ClassId kClassId = ClassId::FromText("C3A527D4-1198-4CEF-BD65-824429DDCF8C");
  // The parameter ids this family gives a meaning of its own.
  static constexpr int kParamTableShift = 70;
  static constexpr int kParamStarOffset = 71;
  static constexpr int kParamLobeAngleOffset = 72;
  static constexpr int kParamLobeProportion = 73;
  static constexpr int kParamShoulderAngle = 74;
  static constexpr int kVertexCount = 228, kFacetCount = 157;
  // Where each group of vertices begins: 8 table corners, 8 star points,
  // the crown and pavilion girdle rings of 100 points each, 6 pavilion
  // junctions and 6 culet corners.
  static constexpr int kFirstTableCorner = 0, kFirstStar = 8, kFirstCrownRing = 16, kFirstPavilionRing = 116,
                       kFirstJunction = 216, kFirstCuletCorner = 222;

  using Block = HeartBlock;
  static const Block kDefaultBlock;

  // A parameter holder without topology (registry prototype).
  HEART();
  // A buildable cut with the heart's facet topology.
  explicit HEART(const Block& block);

  void InitVertex() override;
  // The construction alone: places all kVertexCount vertices for block at
  // diameter, without the build rule. False, with the vertices left as they
  // were, when the block has no lobe tilt or outline. For looking at where
  // a block the build refuses folds.
  static bool PlaceVertices(const Block& block, double diameter, Vector3d* vertices);

  void Save(STREAM* s) const override;
  void Load(STREAM* s) override;

  Placement GetPlacement() const override;
  // The cleft: the girdle edge at its bottom (U0 to L0) and the crown and
  // pavilion edges that run into it (T0 to U0, J0 to L0).
  void GetAllowedFolds(FoldAllowance* folds) const override;

  bool DoGetParameter(int id, double* value) const override;
  bool DoSetParameter(int id, double* value) override;
  bool GetParameterPacket(ParameterPacket* packet) const override;
  bool IsCorrect() const override;

  const Block& Parameters() const { return block_; }

private:
  bool HasTopology() const { return vertexCount == kVertexCount && facetCount == kFacetCount; }
  double InclinationRange(int firstFacet, int lastFacet, bool maximum, double fallback) const;
};

}  // namespace gem
