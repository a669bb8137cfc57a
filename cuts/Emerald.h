#pragma once
// IZUMRUD: the emerald cut, a step cut on an octagonal outline (a rectangle
// with cut corners) with three rows of steps on the crown, three on the
// pavilion and a keel line in place of a culet: 58 vertices, 113 edges, 57
// facets. Lengths are fractions of the diameter D, the outline's width; the
// outline is q D long. The crown lies toward +z, and the placement keeps it
// so.
//
// Its stored form is its own: a fixed 148 bytes without the appraisal part.

#include "cuts/BlockCut.h"
#include "cuts/CutClass.h"

namespace gem {

class IZUMRUD : public CutClass<IZUMRUD, BlockCut<17>> {
public:
  static constexpr int kTypeId = 260;
  static constexpr const char* kVisibleName = "Emerald";
  static constexpr ClassId kClassId = ClassId::FromText("FE6BC6EC-1C29-11D4-8C66-00105A711E33");
  // The parameter ids this family gives a meaning of its own.
  static constexpr int kParamCrownRowHeight = 26;
  static constexpr int kParamCrownRowRatio = 27;
  static constexpr int kParamCrownTableRowRatio = 28;
  static constexpr int kParamPavilionRowHeight = 29;
  static constexpr int kParamPavilionRowRatio = 30;
  static constexpr int kParamPavilionKeelRowRatio = 31;
  static constexpr int kParamCornerAngle = 33;
  static constexpr int kParamCornerCut = 34;

  enum : int {
    kRatio = 0,               // q
    kTable = 1,               // w: the table's half-width is w R
    kCorner = 2,              // k: each cut corner takes k D off the end sides
    kGirdle = 3,              // t: the girdle spans -t R .. +t R
    kCornerAngle = 4,         // g
    kCrownGirdleRow = 5,      // c1
    kCrownMiddleRow = 6,      // c2
    kCrownTableRow = 7,       // c3
    kPavilionGirdleRow = 8,   // p1
    kPavilionMiddleRow = 9,   // p2
    kPavilionKeelRow = 10,    // p3
    kCrownRowHeight = 11,     // s: height of the crown's girdle row over D
    kCrownRowRatio = 12,      // rs: middle row over girdle row
    kPavilionRowHeight = 13,  // v
    kPavilionRowRatio = 14,   // rv
    kCrownHeight = 15,        // hc, written by the build
    kPavilionDepth = 16,      // hp, written by the build and by ids 6, 39
    kBlockSize = 17
  };
  static const Block kDefaultBlock;
  static constexpr int kStoredSize = kTaggedBlockBytes;

  IZUMRUD();
  explicit IZUMRUD(const Block& block);

  // Builds only a block that IsCorrect accepts, whose girdle has a height
  // and whose table and keel rows have positive runs (the test leaves them
  // open, and a row of no or negative run folds the stone onto itself);
  // otherwise the model keeps its last vertices and the cut is marked failed.
  void InitVertex() override;
  int GetStoredSize(STREAM*) const override { return kStoredSize; }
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
