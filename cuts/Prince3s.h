#pragma once
// Prince3s: the princess cut with three chevron rows. PRINCE's outline and
// two-tier crown, but the crown is given by heights, and the pavilion has
// three chevron rows whose middle row is bent outward, with a twist of the
// girdle rows along x and along y: 41 vertices, 96 edges, 57 facets. The
// crown lies toward +z, and the placement keeps it so.
//
// It stores itself in the versioned form only: part 0 the block and the
// diameter, part 1 the two twists.
//
// With q > 1 the four central pavilion quads (corner, inner point, culet,
// inner point) are not exactly planar; that is the shape as designed.

#include "cuts/BlockCut.h"
#include "cuts/CutClass.h"
#include "geometry/Vector2d.h"

namespace gem {

class Prince3s : public CutClass<Prince3s, BlockCut<13>> {
public:
  static constexpr int kTypeId = 273;
  static constexpr const char* kVisibleName = "Princess 3s";
  static constexpr ClassId kClassId = ClassId::FromText("7E9CA5C6-ACCD-4851-B39A-2BA1AB105C78");
  // The parameter ids this family gives a meaning of its own.
  static constexpr int kParamRunShare = 26;
  static constexpr int kParamFirstRow = 29;
  static constexpr int kParamInnerRow = 30;
  static constexpr int kParamBend = 33;
  static constexpr int kParamGirdleTierAngle = 44;
  static constexpr int kParamTwistX = 88;
  static constexpr int kParamTwistY = 89;

  enum : int {
    kCrownHeight = 0,    // hc, over D
    kBreakShare = 1,     // sh: the girdle tier's share of the crown height
    kRunShare = 2,       // sr: the girdle tier's share of the crown run
    kBend = 3,           // bend of the table sides toward the corners
    kTable = 4,          // w: the table's half-width is w R
    kPavilionAngle = 5,  // pA, the pavilion's girdle row
    kPavilionDepth = 6,  // hp: the culet lies hp D below the girdle
    kFirstRow = 7,       // f1
    kInnerRow = 8,       // f3
    kTwistX = 9,         // twx
    kTwistY = 10,        // twy
    kGirdle = 11,        // t
    kRatio = 12,         // q
    kBlockSize = 13
  };
  static const Block kDefaultBlock;

  Prince3s();
  explicit Prince3s(const Block& block);

  // Builds only a block that IsCorrect accepts and whose crown does not
  // fold (PrincessCrownIsUnfolded); otherwise the model keeps its last
  // vertices and the cut is marked failed.
  void InitVertex() override;
  // The unversioned operations are the versioned ones.
  int GetStoredSize(STREAM* s) const override { return GetVersionedSize(s); }
  void Save(STREAM* s) const override { SaveVersioned(s); }
  void Load(STREAM* s) override { LoadVersioned(s); }
  bool IsVersioned() const override { return true; }
  int GetVersionedSize(STREAM* s) const override;
  void SaveVersioned(STREAM* s) const override;
  void LoadVersioned(STREAM* s) override;
  Placement GetPlacement() const override { return UprightStonePlacement(); }
  bool DoGetParameter(int id, double* value) const override;
  bool DoSetParameter(int id, double* value) override;
  bool IsCorrect() const override;

  static bool BlockIsCorrect(const Block& b, double diameter);
  static bool IsBuildable(const Block& b, double diameter);

private:
  static bool Build(const Block& b, double diameter, Vector3d* v);
};

// In a vertical section (u, z) of the pavilion: the points a third and two
// thirds of the way from p1 to p2, each pushed outward by half the distance
// to the nearer of the lines p0 p1 and p2 p3.
void BendChevronThirds(const Vector2d& p0, const Vector2d& p1, const Vector2d& p2, const Vector2d& p3,
                       Vector2d* m1, Vector2d* m2);

}  // namespace gem
