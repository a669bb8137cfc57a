#pragma once
// BAGET: the baguette, a rectangular step cut. A table, two crown steps, a
// vertical girdle band and three pavilion steps that close on a keel line
// along the length: 26 vertices, 49 edges, 25 facets. Widths are fractions
// of the diameter D, the stone's width; the length is r D. Angles are taken
// against the girdle plane.
//
// Unlike the round cuts it is built crown toward +z, and its placement keeps
// it so.

#include "cuts/BlockCut.h"
#include "cuts/CutClass.h"

namespace gem {

class BAGET : public CutClass<BAGET, BlockCut<13>> {
public:
  static constexpr int kTypeId = 264;
  static constexpr const char* kVisibleName = "Baguette";
  static constexpr ClassId kClassId = ClassId::FromText("FE6BC6E5-1C29-11D4-8C66-00105A711E33");
  // The parameter ids this family gives a meaning of its own.
  static constexpr int kParamCrownOuterHeightShare = 26;
  static constexpr int kParamPavilionOuterDepthShare = 29;

  enum : int {
    kCrownOuter = 0,          // A1, the crown step at the girdle
    kCrownInner = 1,          // A2, the crown step at the table
    kPavilionOuter = 2,       // P1
    kPavilionMiddle = 3,      // P2
    kPavilionKeel = 4,        // P3
    kRatio = 5,               // r, length over width
    kGirdle = 6,              // g
    kCrownOuterWidth = 7,     // c1
    kCrownInnerWidth = 8,     // c2
    kPavilionOuterWidth = 9,  // p1
    kKeelWidth = 10,          // p3; the middle step is 0.5 - p1 - p3 wide
    kDepth = 11,              // written by the build: table to keel over D
    kReserved = 12,           // stored with the block, never used
    kBlockSize = 13
  };
  static const Block kDefaultBlock;

  BAGET();
  explicit BAGET(const Block& block);

  // Builds only a block that IsCorrect accepts and whose girdle band has a
  // positive height; otherwise the model keeps its last vertices (a cut
  // never built gets the stone of the default block) and the cut is marked
  // failed.
  void InitVertex() override;
  void Save(STREAM* s) const override;
  void Load(STREAM* s) override;
  Placement GetPlacement() const override { return UprightStonePlacement(); }
  bool DoGetParameter(int id, double* value) const override;
  bool DoSetParameter(int id, double* value) override;
  bool IsCorrect() const override;

  static bool BlockIsCorrect(const Block& b, double diameter);
  static bool IsBuildable(const Block& b, double diameter);

private:
  static bool Build(const Block& b, double diameter, Vector3d* v);
};

}  // namespace gem
