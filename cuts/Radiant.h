#pragma once
// RADIANT: the cut-cornered rectangular brilliant. The girdle outline is a
// rectangle with cut corners; the crown has two tiers (a steeper band from
// the girdle, a flatter one up to the table), each with corner facets of its
// own, and an octagonal table; the pavilion has corner facets, side facets,
// eight mains, four kites round the culet and small triangles in the middle
// of each side. 53 vertices, 116 edges, 65 facets, built by intersecting
// facet planes. The pavilion is constructed for a square outline and then
// stretched along x. Built crown toward -z.

#include "cuts/CutClass.h"
#include "cuts/OneBlockCut.h"

namespace gem {

struct RadiantBlock {
  double r;    // outline half-length along x over the half-width R along y
  double w;    // table half-width along y, fraction of R
  double A1;   // crown angle of the lower tier
  double A2;   // crown angle of the upper tier
  double s;    // share of the crown width taken by the upper tier
  double kc;   // corner cut starts kc R from the outline corner
  double gc;   // direction of the outline's corner edges
  double C1;   // inclination of the lower-tier corner facets
  double C2;   // inclination of the upper-tier corner facets
  double g;    // girdle thickness, fraction of D
  double P;    // pavilion angle along the diagonal of the square frame
  double m;    // the kites reach from the culet to the fraction 1 - m of R
  double Pc;   // inclination of the pavilion corner facets
  double Ps;   // inclination of the pavilion side facets
  double n;    // side points at x = (1 - n) R in the square frame
  double Pw;   // inclination of the step from a side point toward the kites
  double f;    // step fraction from a side point toward the kites
  double rsv;  // reserved: stored, copied and range-tested only
};

class RADIANT : public CutClass<RADIANT, OneBlockCut<RadiantBlock>> {
public:
  static constexpr int kTypeId = 271;
  static constexpr const char* kVisibleName = "Radiant";
  static constexpr ClassId kClassId = ClassId::FromText("6C2C8945-8300-433E-A197-E139E94E5BCE");
  // The parameter ids this family gives a meaning of its own.
  static constexpr int kParamUpperTierShare = 26;
  static constexpr int kParamSidePoints = 29;
  static constexpr int kParamStepFraction = 30;
  static constexpr int kParamCornerDirection = 33;
  static constexpr int kParamCornerCut = 34;
  static constexpr int kParamLowerCornerInclination = 67;
  static constexpr int kParamUpperCornerInclination = 68;
  static constexpr int kParamPavilionCornerInclination = 69;
  static constexpr int kVertexCount = 53;

  using Block = RadiantBlock;
  static const Block kDefaultBlock;

  // A parameter holder without topology (registry prototype).
  RADIANT();
  // A buildable cut with the radiant's facet topology.
  explicit RADIANT(const Block& block);

  void InitVertex() override;

  void Save(STREAM* s) const override;
  void Load(STREAM* s) override;

  bool DoGetParameter(int id, double* value) const override;
  bool DoSetParameter(int id, double* value) override;
  bool IsCorrect() const override;

  const Block& Parameters() const { return block_; }

private:
  bool SetPavilionDepth(double depth);
};

}  // namespace gem
