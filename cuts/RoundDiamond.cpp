/*
 * Builds the mesh of an eight-fold round brilliant from a small block of proportions and stores or
 * reads that block. LayoutAfterTips numbers the vertices and MakeLoops turns the numbering into
 * facet loops. InitVertex then runs Build, which range-tests a copy of the block, derives the star
 * reach, places the vertices and rejects a folded result. Crown heights are negative and the culet
 * is positive, with z = 0 at the upper valley points of the girdle. Facet order and winding are
 * shared between MakeLoops, TrimValleys and IsUnfolded, so they have to change together.
 */
#include "cuts/RoundDiamond.h"

#include "cuts/Brilliant.h"
#include "cuts/GirdleOutlines.h"
#include "geometry/CutConstructions.h"
#include "geometry/Line2d.h"
#include "platform/FileDescriptorIo.h"
#include "platform/LittleEndian.h"
#include "platform/Stream.h"

#include <cmath>
#include <cstring>
#include <memory>

namespace gem {

namespace {

constexpr std::uint32_t kTagCut1 = FourCC("CUT1");
constexpr std::uint32_t kTagCut2 = FourCC("CUT2");

// The valley term as the builds evaluate it inline; the same value as
// GirdleValleyFactor up to rounding.
double BuildValley(double x) { return x * (1.0 / CosSixteenthTurn() - 1.0) / (1.0 - (1.0 - x) / CosEighthTurn()); }

// The upper-half reach that goes with a crown span: the brilliant's star
// rule without star offset.
double UpperReachFor(double span) { return 0.5 * (kRoundedSqrt2Plus1 - kRoundedSqrt2Minus1 / span); }

// The second modulo brings negatives into range: -1 gives 7 and 8 gives 0, which closes the ring
// of sectors in both directions.
int Mod8(int k) { return (k % 8 + 8) % 8; }

using RD = ROUND_DIAMOND;

// The loops of the half facets of half-sector m (two per sector). The third
// vertex of each is the valley point that the trimming moves.
std::array<int, 4> UpperHalf(int m, int uq, int ur) {
  // Even m is the half from main point k to the middle of the sector, odd m the half from there to
  // the next main point. For m = 15, k is 7 and the next main point wraps to 0.
  const int k = m / 2;
  if (m % 2 == 0) return {RD::kStar + k, RD::kUpperMid + k, uq + k, RD::kUpperMain + k};
  return {RD::kStar + k, RD::kUpperMain + Mod8(k + 1), ur + k, RD::kUpperMid + k};
}

std::array<int, 4> LowerHalf(int tip, int m, int lq, int lr) {
  // Same split as UpperHalf, but the two girdle points swap places, so that pavilion facets wind
  // opposite to crown facets when both are seen from +z.
  const int k = m / 2;
  if (m % 2 == 0) return {tip, RD::kLowerMain + k, lq + k, RD::kLowerMid + k};
  return {tip, RD::kLowerMid + k, lr + k, RD::kLowerMain + Mod8(k + 1)};
}

Vector2d Xy(const Vector3d& v) { return {v.x, v.y}; }

// Twice the area of a closed facet loop projected onto the girdle plane,
// positive when it winds counter-clockwise seen from +z.
double ProjectedArea(const std::uint16_t* loop, const Vector3d* v) {
  const int n = FacetLoopLength(loop);
  double area = 0.0;
  // Sums consecutive pairs without wrapping round, so the loop has to repeat its first index at
  // the end.
  for (int i = 0; i + 1 < n; ++i) area += v[loop[i]].x * v[loop[i + 1]].y - v[loop[i]].y * v[loop[i + 1]].x;
  return area;
}
Vector3d At(const Vector2d& p, double z) { return {p.x, p.y, z}; }

}  // namespace

const ROUND_DIAMOND::Block ROUND_DIAMOND::kDefaultBlock = {6.0, 0.02, 0.6108652381979, 0.71558499331754, 0.75, 0.4,
                                                           0.0, 1.0};

// The diameter is held twice, in diameter_ and in the block. They start equal here, and InitVertex
// copies diameter_ back into the block after a build.
ROUND_DIAMOND::ROUND_DIAMOND() : BlockCut(kDefaultBlock) { diameter_ = block_[kDiameterCopy]; }

ROUND_DIAMOND::ROUND_DIAMOND(const std::uint16_t* loops, const Block& block) : BlockCut(block, loops) {
  diameter_ = block_[kDiameterCopy];
}

ROUND_DIAMOND::Layout ROUND_DIAMOND::LayoutAfterTips(int tipCount) {
  Layout l;
  // The tips come before the four valley rings of eight, so the tip count shifts everything after
  // them: with 8 tips the culet is kFirstTip + 40. The sectorTip and mains entries, which
  // MakeLoops reads, are not filled here.
  l.upperQuarter = kFirstTip + tipCount;
  l.upperThreeQuarter = l.upperQuarter + 8;
  l.lowerQuarter = l.upperThreeQuarter + 8;
  l.lowerThreeQuarter = l.lowerQuarter + 8;
  l.culet = l.lowerThreeQuarter + 8;
  l.vertexCount = l.culet + 1;
  return l;
}

std::vector<std::uint16_t> ROUND_DIAMOND::MakeLoops(const Layout& l) {
  std::vector<std::uint16_t> loops;
  // The table is written with literal indices, so its ring has to start at vertex 0. It runs
  // downward to wind the same way as the other crown facets. Table, stars, crown mains and upper
  // halves make 1 + 8 + 8 + 16 = 33 facets, the count IsUnfolded uses to tell crown from pavilion.
  AppendClosedLoop(loops, {7, 6, 5, 4, 3, 2, 1, 0});
  for (int k = 0; k < 8; ++k) AppendClosedLoop(loops, {kTable + k, kTable + Mod8(k + 1), kStar + k});
  for (int k = 0; k < 8; ++k)
    AppendClosedLoop(loops, {kTable + k, kStar + k, kUpperMain + k, kStar + Mod8(k - 1)});
  for (int m = 0; m < 16; ++m) {
    const auto h = UpperHalf(m, l.upperQuarter, l.upperThreeQuarter);
    AppendClosedLoop(loops, {h[0], h[1], h[2], h[3]});
  }
  for (int m = 0; m < 16; ++m) {
    const auto h = LowerHalf(l.sectorTip[m / 2], m, l.lowerQuarter, l.lowerThreeQuarter);
    AppendClosedLoop(loops, {h[0], h[1], h[2], h[3]});
  }
  for (const Layout::Main& main : l.mains)
    AppendClosedLoop(loops, {l.culet, main.fromTip, main.girdlePoint, main.toTip});
  // The girdle has four upright quads per sector, 32 in all. They stay last because IsUnfolded
  // leaves out the final 32 facets.
  for (int k = 0; k < 8; ++k) {
    const int n = Mod8(k + 1);
    AppendClosedLoop(loops, {l.lowerQuarter + k, l.upperQuarter + k, kUpperMid + k, kLowerMid + k});
    AppendClosedLoop(loops, {l.lowerThreeQuarter + k, l.upperThreeQuarter + k, kUpperMain + n, kLowerMain + n});
  }
  for (int k = 0; k < 8; ++k) {
    AppendClosedLoop(loops, {kLowerMain + k, kUpperMain + k, l.upperQuarter + k, l.lowerQuarter + k});
    AppendClosedLoop(loops, {kLowerMid + k, kUpperMid + k, l.upperThreeQuarter + k, l.lowerThreeQuarter + k});
  }
  loops.push_back(POLYHEDRON::kTemplateEnd);
  return loops;
}

// --- heights -----------------------------------------------------------

double ROUND_DIAMOND::MainGirdleHeight() const {
  const Block& b = block_;
  // Heights here are fractions of the diameter, while the tangents work on the radius, hence the
  // 0.5. Times the diameter, this equals lowerGirdle - upperGirdle from ComputeLevels.
  return b[kValleyGirdle] + 0.5 * (std::tan(b[kCrownAngle]) * GirdleValleyFactor(b[kUpperReach] * b[kCrownSpan]) +
                                   std::tan(b[kPavilionAngle]) * GirdleValleyFactor(b[kLowerReach]));
}

double ROUND_DIAMOND::CrownValleyHeight() const {
  const Block& b = block_;
  return 0.5 * std::tan(b[kCrownAngle]) * (GirdleValleyFactor(b[kUpperReach] * b[kCrownSpan]) + b[kCrownSpan]);
}

double ROUND_DIAMOND::PavilionValleyDepth() const {
  const Block& b = block_;
  return 0.5 * std::tan(b[kPavilionAngle]) * (GirdleValleyFactor(b[kLowerReach]) + 1.0);
}

double ROUND_DIAMOND::TotalDepth() const {
  return block_[kValleyGirdle] + CrownValleyHeight() + PavilionValleyDepth();
}

void ROUND_DIAMOND::ResetUpperReach() {
  // The rule divides by the span, so a span of zero or less keeps the stored reach. A span of 0.4
  // gives about 0.689, and a span of 1 gives 1.
  if (block_[kCrownSpan] > 0.0) block_[kUpperReach] = UpperReachFor(block_[kCrownSpan]);
}

// --- build ---------------------------------------------------------------

ROUND_DIAMOND::Levels ROUND_DIAMOND::ComputeLevels(const Block& b) {
  Levels l;
  // The radius comes from the copy in the block, so a caller with another diameter has to write it
  // there first, as Build does.
  l.R = b[kDiameterCopy] / 2.0;
  l.Hc = l.R * std::tan(b[kCrownAngle]);
  l.Hp = l.R * std::tan(b[kPavilionAngle]);
  // The valley term has a pole where its argument equals 1 - CosEighthTurn(), so heights grow
  // steeply near that reach.
  l.Lz = l.Hp * BuildValley(b[kLowerReach]);
  l.Uz = l.Hc * BuildValley(b[kUpperReach] * b[kCrownSpan]);
  l.table = -l.Uz - b[kCrownSpan] * l.Hc;
  l.star = -l.Uz - b[kUpperReach] * b[kCrownSpan] * l.Hc;
  l.upperGirdle = -l.Uz;
  l.lowerValley = b[kValleyGirdle] * b[kDiameterCopy];
  l.lowerGirdle = l.lowerValley + l.Lz;
  // With Hp = 3 and a lower reach of 0.75, the tips lie 2.25 past the lower girdle points and the
  // culet lies 3 past them.
  l.tip = l.lowerGirdle + b[kLowerReach] * l.Hp;
  l.culet = l.lowerGirdle + l.Hp;
  return l;
}

void ROUND_DIAMOND::InitVertex() {
  if (!BuildBlock(GetLayout().vertexCount, kDefaultBlock,
                  [this](const Block& b, double diameter, Vector3d* v) { return Build(b, diameter, v); }))
    return;
  // Build works on its own copy of the block, so the diameter and reach it used are written back
  // only after it succeeds. A failed build leaves both entries as they were here.
  block_[kDiameterCopy] = diameter_;
  block_[kUpperReach] = UpperReachFor(block_[kCrownSpan]);
}

bool ROUND_DIAMOND::Build(Block b, double diameter, Vector3d* v) const {
  if (!IsBuildable(b, diameter)) return false;
  b[kDiameterCopy] = diameter;
  b[kUpperReach] = UpperReachFor(b[kCrownSpan]);
  // The test ran on the stored reach, and a stored block may carry another
  // than the build's; the girdle at the main points must stay thicker than
  // zero with the reach the build uses.
  if (!BlockIsCorrect(b, diameter)) return false;
  PlaceVertices(b, v);
  // Folding can only be judged on placed points, so v has already been overwritten when this
  // returns false.
  return IsUnfolded(v);
}

bool ROUND_DIAMOND::IsUnfolded(const Vector3d* v) const {
  // The last 32 facets are the girdle's, upright, seen edge-on from above.
  constexpr int kGirdleFacets = 32, kFirstLowerHalf = 33;
  for (int f = 0; f < facetCount - kGirdleFacets; ++f) {
    const double area = ProjectedArea(facets[f].loop, v);
    // Crown loops must have negative area and pavilion loops positive. The negated comparisons
    // also reject zero area and NaN, which a plain test for the wrong sign would let through.
    if (f < kFirstLowerHalf ? !(area < 0.0) : !(area > 0.0)) return false;
  }
  return true;
}

void ROUND_DIAMOND::PlaceVertices(const Block& b, Vector3d* v) const {
  const Layout& layout = GetLayout();
  const Levels h = ComputeLevels(b);
  const std::unique_ptr<DIAMOND_CONTROL> outline(MakeOutline(b));
  const double reach = b[kUpperReach];

  Vector2d p;
  for (int k = 0; k < 8; ++k) {
    // The outline is indexed in four steps per sector: main point, quarter, middle, three-quarter.
    // Sector 3 therefore uses 12, 13, 14 and 15.
    const int i = 4 * k;
    outline->GetTablePoint(p, i);
    v[kTable + k] = At(p, h.table);
    outline->GetCrownPoint(p, i);
    v[kUpperMain + k] = At(p, h.upperGirdle);
    outline->GetCrownPoint(p, i + 2);
    v[kUpperMid + k] = At(p, h.upperGirdle);
    outline->GetPavilionPoint(p, i);
    v[kLowerMain + k] = At(p, h.lowerGirdle);
    outline->GetPavilionPoint(p, i + 2);
    v[kLowerMid + k] = At(p, h.lowerGirdle);
  }
  v[layout.culet] = Vector3d(0.0, 0.0, h.culet);

  // Stars: where the lines through the star reach of neighbouring main
  // points, perpendicular to the outline there, meet.
  double lines[9][3];
  for (int k = 0; k < 8; ++k) {
    // Reads the main and table points placed above. A reach of 0 puts the line through the main
    // point, a reach of 1 through the table corner.
    const Vector2d through = (1.0 - reach) * Xy(v[kUpperMain + k]) + reach * Xy(v[kTable + k]);
    Vector3d line;
    outline->GetLine(line, through, 4 * k);
    lines[k][0] = line.x;
    lines[k][1] = line.y;
    lines[k][2] = line.z;
  }
  std::memcpy(lines[8], lines[0], sizeof lines[0]);
  for (int k = 0; k < 8; ++k) v[kStar + k] = At(IntersectLinesABC(lines[k], lines[k + 1]), h.star);

  // Has to follow the lower main points and the culet, since PlaceLineTips and TowardCulet read
  // them from v.
  PlaceTips(b, *outline, v);

  const double valleyLow = h.lowerValley;
  for (int j = 0; j < 8; ++j) {
    // Upper and lower valley points start at the same x and y on the outline, which is
    // provisional: TrimValleys then moves them onto the half facets. It runs last because it needs
    // the finished stars and tips.
    outline->GetCrownPoint(p, 4 * j + 1);
    v[layout.upperQuarter + j] = At(p, 0.0);
    v[layout.lowerQuarter + j] = At(p, valleyLow);
    outline->GetCrownPoint(p, 4 * j + 3);
    v[layout.upperThreeQuarter + j] = At(p, 0.0);
    v[layout.lowerThreeQuarter + j] = At(p, valleyLow);
  }
  TrimValleys(v);
}

void ROUND_DIAMOND::TrimValleys(Vector3d* v) const {
  const Layout& l = GetLayout();
  for (int m = 0; m < 16; ++m) {
    // Both halves of the same m are trimmed in one call, since their valley points form one girdle
    // edge. For m = 5 these are the three-quarter points of sector 2.
    const auto lower = LowerHalf(l.sectorTip[m / 2], m, l.lowerQuarter, l.lowerThreeQuarter);
    const auto upper = UpperHalf(m, l.upperQuarter, l.upperThreeQuarter);
    std::uint16_t r1[4], r2[4];
    for (int i = 0; i < 4; ++i) {
      r1[i] = static_cast<std::uint16_t>(lower[i]);
      r2[i] = static_cast<std::uint16_t>(upper[i]);
    }
    ScaleVerticesOntoFacetPlanes(r1, r2, v);
  }
}

void ROUND_DIAMOND::PlaceLineTips(const Block& b, const DIAMOND_CONTROL& outline, Vector3d* v,
                                  int firstTip) const {
  const double keep = 1.0 - b[kLowerReach];
  const double z = ComputeLevels(b).tip;
  double lines[9][3];
  for (int k = 0; k < 8; ++k) {
    Vector3d line;
    // Each line crosses the main point's radius at 1 - reach of its length, and tip k is where
    // lines k and k + 1 meet, so it falls between two main points. The lower main points must
    // already be in v.
    outline.GetLine(line, keep * Xy(v[kLowerMain + k]), 4 * k);
    lines[k][0] = line.x;
    lines[k][1] = line.y;
    lines[k][2] = line.z;
  }
  std::memcpy(lines[8], lines[0], sizeof lines[0]);
  for (int k = 0; k < 8; ++k) v[firstTip + k] = At(IntersectLinesABC(lines[k], lines[k + 1]), z);
}

Vector3d ROUND_DIAMOND::TowardCulet(const Block& b, const Vector3d& p, const Vector3d* v) const {
  const double reach = b[kLowerReach];
  // Moves p along the straight line to the culet, which must already be placed. From a lower
  // girdle point this gives the same height as the tip level in ComputeLevels.
  return (1.0 - reach) * p + reach * v[GetLayout().culet];
}

// --- stored forms --------------------------------------------------------

void ROUND_DIAMOND::Save(STREAM* s) const { SaveTagged(s); }

void ROUND_DIAMOND::Load(STREAM* s) { LoadTagged(s, IsBuildable); }

void ROUND_DIAMOND::WriteToFile(int fd) const {
  unsigned char record[kFileRecordSize];
  // The record is the tag, the block and then diameter_, all little-endian whatever the host. With
  // eight block entries that is 4 + 64 + 8 = 76 bytes.
  EncodeLittleEndian(record, kTagCut2, 4);
  for (int i = 0; i < kBlockSize; ++i) EncodeLittleEndianF64(record + 4 + 8 * i, block_[i]);
  EncodeLittleEndianF64(record + 4 + 8 * kBlockSize, diameter_);
  WriteFully(fd, record, kFileRecordSize);
}

int ROUND_DIAMOND::ReadFromFile(int fd) {
  constexpr int kHead = 4 + 8 * kBlockSize;
  unsigned char record[kFileRecordSize];
  // Every exit returns the number of bytes obtained, so failure shows in the load status and not
  // in the result: a full record that fails the range test still returns its full length.
  int got = static_cast<int>(ReadFully(fd, record, kHead));
  if (got < kHead) {
    SetLoadStatus(kLoadFailed);
    return got;
  }
  Block read;
  for (int i = 0; i < kBlockSize; ++i) read[i] = DecodeLittleEndianF64(record + 4 + 8 * i);
  double diameter = read[kDiameterCopy];
  // A CUT1 record ends with the block and takes its diameter from the copy there. Reading eight
  // more bytes for it would consume data that follows the record.
  if (DecodeLittleEndian(record, 4) != kTagCut1) {
    const int more = static_cast<int>(ReadFully(fd, record + kHead, 8));
    got += more;
    if (more < 8) {
      SetLoadStatus(kLoadFailed);
      return got;
    }
    diameter = DecodeLittleEndianF64(record + kHead);
  }
  if (!IsBuildable(read, diameter)) {
    SetLoadStatus(kLoadFailed);
    return got;
  }
  // The members are assigned only after the read and the range test succeed, so a failed load
  // keeps the previous proportions. Vertices are not rebuilt here.
  block_ = read;
  diameter_ = diameter;
  return got;
}

}  // namespace gem
