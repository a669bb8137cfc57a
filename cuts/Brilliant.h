#pragma once
// BRILLIANT: the parametric round brilliant, the default stone of a new
// document and the reference stone of the cut-quality estimate. 122 facets
// on 160 vertices: table, 8 stars, 8 bezels, 16 upper halves, 64 girdle
// facets, 16 lower halves, 8 pavilion mains and an octagonal culet, built
// from thirteen proportions. The girdle outline is a superellipse, so the
// same class models ovals and cushion-like outlines; the culet can sit off
// centre and the half facets can be twisted.
//
// In the cut's own frame the crown lies toward -z and the pavilion toward
// +z; the default placement turns the stone crown-up.
//
// BRILLIANT_DEMO is a fixed demonstration brilliant with its own defaults,
// whose parameters cannot be changed.

#include "cuts/CutClass.h"
#include "cuts/OneBlockCut.h"
#include "cuts/RoundFormulas.h"

#include <cstdint>

namespace gem {

// The thirteen proportions, in stored order. Angles in radians, lengths as
// fractions of the diameter D.
struct BrilliantBlock {
  double t;     // girdle thickness at the main points (37)
  double A;     // crown angle (3, 43, 49)
  double P;     // pavilion angle (4)
  double q;     // girdle ratio: minor over major half-axis of the outline (10)
  double c;     // culet: corners at fraction c from the apex to the outline corner (40)
  double w;     // table: corners at fraction w of the main girdle points (7)
  double h;     // lower halves reach fraction h of the pavilion depth (18 is 1 - h)
  double u;     // star offset between table and girdle (41)
  double e;     // outline exponent of the superellipse, 0 an ellipse (42, 51)
  double o;     // culet offset, fraction of D (79)
  double phi;   // direction of the culet offset (80)
  double tauL;  // lower-half twist (82)
  double tauU;  // upper-half twist (81)
};

// The azimuth in [0, 2 pi) of the normal a x b + b x c + c x a of the
// triangle of the three vertices.
double FacetNormalAzimuth(const Vector3d& a, const Vector3d& b, const Vector3d& c);

class BRILLIANT : public CutClass<BRILLIANT, OneBlockCut<BrilliantBlock>> {
public:
  static constexpr int kTypeId = 268;
  static constexpr const char* kVisibleName = "Brilliant";
  static constexpr ClassId kClassId = ClassId::FromText("FE6BC6E6-1C29-11D4-8C66-00105A711E33");
  // The parameter ids this family gives a meaning of its own.
  static constexpr int kParamStarOffset = 41;
  static constexpr int kParamOutlineCornerExcess = 42;
  static constexpr int kParamStarLength = 50;
  static constexpr int kParamOutlineDiagonal = 51;
  static constexpr int kParamRefractedRayAngle = 54;
  static constexpr int kParamLowerHalfLength = 60;
  static constexpr int kParamCuletOffset = 79;
  static constexpr int kParamCuletDirection = 80;
  static constexpr int kParamUpperHalfTwist = 81;
  static constexpr int kParamLowerHalfTwist = 82;
  static constexpr int kParamValleyGirdleMaximum = 85;
  static constexpr int kParamValleyGirdleMinimum = 86;
  static constexpr int kVertexCount = 160;
  static constexpr int kFacetCount = 122;
  static const BrilliantBlock kDefaultBlock;

  // Vertex groups of the fixed topology.
  static constexpr int kTable = 0;       // T0..T7
  static constexpr int kStars = 8;       // S0..S7
  static constexpr int kUpperRing = 16;  // U0..U63
  static constexpr int kLowerRing = 80;  // L0..L63
  static constexpr int kTips = 144;      // H0..H7, tips of the lower halves
  static constexpr int kCulet = 152;     // C0..C7
  // Facet groups.
  static constexpr int kFirstBezel = 9;
  static constexpr int kFirstPavilionMain = 113;

  // A parameter holder without topology, with the default block.
  BRILLIANT();
  // The full topology, built from this block (vertices placed by
  // Recalculate).
  explicit BRILLIANT(const BrilliantBlock& block);

  void InitVertex() override;

  int GetStoredSize(STREAM* s) const override;
  void Save(STREAM* s) const override;
  void Load(STREAM* s) override;
  bool IsVersioned() const override { return true; }
  int GetVersionedSize(STREAM* s) const override;
  void SaveVersioned(STREAM* s) const override;
  void LoadVersioned(STREAM* s) override;

  bool DoGetParameter(int id, double* value) const override;
  bool DoSetParameter(int id, double* value) override;
  bool IsCorrect() const override;

  const BrilliantBlock& Block() const { return block_; }

  // The topology's closed facet loops, ended by 0xFFFF.
  static const std::uint16_t* Template();

protected:
  // A parameter holder (no topology) with the given block.
  struct ParameterHolder {};
  BRILLIANT(ParameterHolder, const BrilliantBlock& block) : CutClass(block) {}

private:
  static double StarRadius(const BrilliantBlock& b);
  // Steps 1-8 of the build (everything but the girdle trimming) into an
  // array of 160 vertices; false when the outline cannot be sampled.
  bool PlaceVertices(const BrilliantBlock& b, Vector3d* v) const;
  static void TrimGirdle(Vector3d* v);
  bool StarsAndTipsInsideOutline() const;
  bool HalvesInOrder(const Vector3d* v) const;
  // which: 0 minimum, 1 maximum, 2 mean.
  bool FacetInclinationRange(int first, double fallback, int which, double* value) const;
  bool GirdleHeightRange(int offset, int which, int fallbackId, double* value) const;
};

class BRILLIANT_DEMO : public CutClass<BRILLIANT_DEMO, BRILLIANT> {
public:
  static constexpr int kTypeId = 423;
  static constexpr ClassId kClassId = ClassId::FromText("59F413EF-D969-4228-AF65-AB099297AFF9");
  static const BrilliantBlock kDemoBlock;

  BRILLIANT_DEMO();
  explicit BRILLIANT_DEMO(const BrilliantBlock& block);

  // A demonstration stone: every write is refused, the diameter's too.
  bool DoSetParameter(int, double*) override { return false; }
};

}  // namespace gem
