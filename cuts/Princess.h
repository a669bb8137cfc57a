#pragma once
// PRINCE: a princess cut with two chevron rows. A rectangular outline with
// square corners (a girdle of four facets), a crown of two tiers between
// girdle and an octagonal table, and a pavilion of chevron facets that meet
// in a point culet: 37 vertices, 84 edges, 49 facets. Lengths are fractions
// of the diameter D, the outline's width; the outline is q D long. The crown
// lies toward +z, and the placement keeps it so.
//
// The build writes the total depth, the crown height and the length back
// into the block; the pavilion depth is one of its inputs.

#include "cuts/BlockCut.h"
#include "cuts/CutClass.h"

namespace gem {

class PRINCE : public CutClass<PRINCE, BlockCut<17>> {
public:
  static constexpr int kTypeId = 263;
  static constexpr const char* kVisibleName = "Prince";
  static constexpr ClassId kClassId = ClassId::FromText("FE6BC6F0-1C29-11D4-8C66-00105A711E33");
  // The parameter ids this family gives a meaning of its own.
  static constexpr int kParamCrownShare = 26;
  static constexpr int kParamPavilionRun = 29;
  static constexpr int kParamInnerPoints = 30;
  static constexpr int kParamMiddleHeight = 31;
  static constexpr int kParamBend = 33;

  enum : int {
    kCrownAngle = 0,      // cA, the girdle tier
    kPavilionAngle = 1,   // pA, the pavilion's girdle row
    kTableTierAngle = 2,  // cB
    kReserved1 = 3,
    kBend = 4,  // bend of the table sides toward the corners
    kReserved2 = 5,
    kRatio = 6,           // q
    kTable = 7,           // w: the table's half-width is w R
    kGirdle = 8,          // t: the girdle spans -t R .. +t R
    kCrownShare = 9,      // u: the girdle tier's share of the crown run
    kPavilionRun = 10,    // b: run of the pavilion's girdle row over R
    kInnerPoints = 11,    // e: inner pavilion points at (1 - e) R
    kMiddleHeight = 12,   // mz
    kTotalDepth = 13,     // hd, written by the build
    kCrownHeight = 14,    // hc, written by the build and by ids 5, 38
    kPavilionDepth = 15,  // hp: the culet lies hp D below the girdle
    kLength = 16,         // q D, written by the build
    kBlockSize = 17
  };
  static const Block kDefaultBlock;

  PRINCE();
  explicit PRINCE(const Block& block);

  // Builds only a block that IsCorrect accepts, whose table corners the
  // bend can place (q tan(bend) > -1) and whose crown does not fold
  // (PrincessCrownIsUnfolded); otherwise the model keeps its last vertices
  // and the cut is marked failed.
  void InitVertex() override;
  void Save(STREAM* s) const override;
  void Load(STREAM* s) override;
  Placement GetPlacement() const override { return UprightStonePlacement(); }
  bool DoGetParameter(int id, double* value) const override;
  // Id 43 with an angle of 1e-6 or less writes -1.0 back into *value.
  bool DoSetParameter(int id, double* value) override;
  bool IsCorrect() const override;

  static bool BlockIsCorrect(const Block& b, double diameter);
  static bool IsBuildable(const Block& b, double diameter);

private:
  static bool Build(const Block& b, double diameter, Vector3d* v);
};

// The table and crown shared by both princess cuts: the table ring T0..T7 at
// zT (vertices 0-7) and the crown break C0..C7 at zA (8-15) on the corner
// lines x / q + y = const, for the half-length lx, half-width r, table
// half-width tw and the runs a (girdle tier) and c (table tier).
struct PrincessCrown {
  double lx, r, q, tw, a, c, bend, zg, zA, zT;
  void Place(Vector3d* v) const;
};

// True when the crown placed in v (table 0-7, break 8-15, girdle top
// corners 16-19 as both princess cuts number them) does not fold: the break
// points keep their order round the stone, and every crown facet, seen from
// above, winds the way the table does. Blocks that pass the validity tests
// can still fold it (a negative or steep bend, a break high up the crown),
// which turns crown facets upside down.
bool PrincessCrownIsUnfolded(const Vector3d* v);

// Id 87 of both princess cuts: the share by which the stone, scaled to a
// diameter of 6, falls short of 1.38 carats; false without a diameter.
bool PrincessMassShortfall(double mass, double diameter, double* value);

}  // namespace gem
