#pragma once
// ROUND_DIAMOND: the common base of four classic cuts whose girdle outline
// comes from a table of 32 outline samples (cuts/GirdleOutlines.h): the
// 57-facet round (CR_57), the oval, the marquise and the pear. They share one
// eight-double block, one set of parameter ids, the stored forms and the
// validity test; each subclass adds its identity, topology and tips.
//
// Unlike BRILLIANT, the block keeps the girdle at the valleys and the crown
// as a crown span (1 - table), and the family has no culet facet. B6, the
// upper-half reach, is derived: every build and every write that changes the
// crown span recomputes it, so ids that depend on it answer differently
// before and after the first build.
//
// The cut's frame has the crown toward -z; the default placement turns it
// crown-up.

#include "cuts/BlockCut.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace gem {

class DIAMOND_CONTROL;

class ROUND_DIAMOND : public BlockCut<8> {
public:
  // Block positions.
  enum : int {
    kDiameterCopy = 0,   // B0: the diameter at the last build
    kValleyGirdle = 1,   // B1: girdle at the valleys, fraction of D
    kCrownAngle = 2,     // B2
    kPavilionAngle = 3,  // B3
    kLowerReach = 4,     // B4: lower-half tips at this fraction of the pavilion depth
    kCrownSpan = 5,      // B5: 1 - table
    kUpperReach = 6,     // B6: upper-half reach over the crown span (derived)
    kGirdleRatio = 7,    // B7: length / width (PEAR: 2 ratio - 1)
    kBlockSize = 8
  };
  static const Block kDefaultBlock;

  void WriteToFile(int fd) const override;
  int ReadFromFile(int fd) override;
  int GetFileRecordSize() const override { return kFileRecordSize; }
  void Save(STREAM* s) const override;
  void Load(STREAM* s) override;
  bool CopyParametersTo(DIAMOND* other) const override { return CopyBlockTo(other); }
  bool DoGetParameter(int id, double* value) const override;
  bool DoSetParameter(int id, double* value) override;
  bool GetParameterPacket(ParameterPacket* packet) const override;
  bool IsCorrect() const override;
  // The build places vertices only from a block that IsCorrect accepts and
  // that the outline construction can evaluate (a positive, finite girdle
  // ratio), and keeps them only when no facet folds over; otherwise the
  // model keeps its last vertices (a cut never built gets the stone of the
  // default block) and the cut is marked failed.
  void InitVertex() override;

  // Vertex groups shared by the three topologies.
  enum : int {
    kTable = 0,
    kStar = 8,
    kUpperMain = 16,
    kUpperMid = 24,
    kLowerMain = 32,
    kLowerMid = 40,
    kFirstTip = 48
  };

  // The plain file record is the tagged block.
  static constexpr int kFileRecordSize = kTaggedBlockBytes;

  // The quarter-point groups, the culet and the tips differ between the
  // topologies; everything else sits at the same indices in all three.
  struct Layout {
    int vertexCount;
    int upperQuarter, upperThreeQuarter, lowerQuarter, lowerThreeQuarter, culet;
    int sectorTip[8];  // the tip of the lower halves of sector k
    struct Main {
      int fromTip, girdlePoint, toTip;
    };
    std::vector<Main> mains;  // pavilion mains, in facet order
  };
  // A layout whose quarter-point groups and culet follow tipCount tips from
  // kFirstTip, in that order; the tips and mains are left to the shape.
  static Layout LayoutAfterTips(int tipCount);
  // A shape's layout and the facet loops made from it; each shape makes its
  // one topology once.
  struct Topology {
    explicit Topology(Layout l) : layout(std::move(l)), loops(MakeLoops(layout)) {}
    Layout layout;
    std::vector<std::uint16_t> loops;
  };

protected:
  ROUND_DIAMOND();
  ROUND_DIAMOND(const std::uint16_t* loops, const Block& block);

  // The facet loops of a layout, 0xFFFF-terminated for DIAMOND's template
  // constructor.
  static std::vector<std::uint16_t> MakeLoops(const Layout& layout);

  virtual const Layout& GetLayout() const = 0;
  // The outline table of this shape for block b; the caller owns it.
  virtual DIAMOND_CONTROL* MakeOutline(const Block& b) const = 0;
  // Places the tips of the lower halves once the girdle, stars and culet
  // stand.
  virtual void PlaceTips(const Block& b, const DIAMOND_CONTROL& outline, Vector3d* v) const = 0;
  // Tips where the lines through the lower reach of neighbouring main
  // points, perpendicular to the outline there, meet; eight from firstTip.
  void PlaceLineTips(const Block& b, const DIAMOND_CONTROL& outline, Vector3d* v, int firstTip) const;
  // The point at the lower reach of block b from p toward the culet.
  Vector3d TowardCulet(const Block& b, const Vector3d& p, const Vector3d* v) const;
  // The heights shared by all builds.
  struct Levels {
    double R, Hc, Hp, Lz, Uz;
    double table, star, upperGirdle, lowerValley, lowerGirdle, tip, culet;
  };
  static Levels ComputeLevels(const Block& b);
  // The girdle length in units of the diameter as ids 10 and 32 report it.
  virtual double RatioFromStored(double stored) const { return stored; }
  virtual double StoredFromRatio(double ratio) const { return ratio; }

  void ResetUpperReach();
  // The validity test on any block; IsCorrect applies it to this cut's.
  static bool BlockIsCorrect(const Block& b, double diameter);
  // The validity test plus a positive, finite girdle ratio: what the build
  // needs, and what a stored block must meet to be taken.
  static bool IsBuildable(const Block& b, double diameter);

private:
  // Builds block b at this diameter into v, with its diameter copy and
  // upper reach set as the build sets them; false when b is not buildable
  // or its stone folds.
  bool Build(Block b, double diameter, Vector3d* v) const;
  // True when no crown or pavilion facet is turned over: seen from +z the
  // crown facets (toward -z) wind clockwise like the table, the pavilion
  // facets counter-clockwise. A marquise or pear outline far wider than long
  // (girdle ratio well below 1, which the test leaves open) folds them.
  bool IsUnfolded(const Vector3d* v) const;
  void PlaceVertices(const Block& b, Vector3d* v) const;
  void TrimValleys(Vector3d* v) const;
  double MainGirdleHeight() const;
  double CrownValleyHeight() const;
  double PavilionValleyDepth() const;
  double TotalDepth() const;
};

}  // namespace gem
