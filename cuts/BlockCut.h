#pragma once
// BlockCut: the common shape of the parametric cuts whose parameters are one
// array of doubles (the round-diamond family, the step and princess cuts).
// It keeps the block and carries out the conventions every such cut follows
// in the same way:
//  - the build runs only on a block the cut can build; a refused build keeps
//    the last vertices (a cut never built gets the stone of its default
//    block) and marks the cut as failed;
//  - a stored block is taken only when the stream delivered it whole and the
//    cut can build it, and it is given back when the appraisal part that
//    follows it is short;
//  - clones and parameter copies move the whole block.

#include "cuts/BuildCheck.h"
#include "cuts/Diamond.h"
#include "platform/Stream.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <vector>

template <int N>
class BlockCut : public DIAMOND {
public:
  using Block = std::array<double, N>;

  double BlockValue(int i) const { return block_[i]; }

protected:
  // Where the appraisal part of a stored form stands, if anywhere.
  enum class AppraisalPart { kNone, kUnversioned, kVersioned };

  explicit BlockCut(const Block& block) : block_(block) {}
  template <class... Topology>
  BlockCut(const Block& block, Topology... topology) : DIAMOND(topology...), block_(block) {}

  // build(block, diameter, vertices) -> bool places every vertex or refuses.
  // The fallback block is built at the default diameter. True when the
  // cut's own block was built; a refusal is reported through DIAMOND's
  // LastBuildSucceeded and the load status, so that owners holding the cut
  // as a DIAMOND see it. A parameter holder has no model: false, and
  // nothing is marked.
  template <class Build>
  bool BuildBlock(int vertices, const Block& fallback, Build build) {
    if (vertexCount != vertices) return false;
    const bool built = BuildGuarded(*this, block_, fallback, [&](const Block& b, Vector3d* v) {
      return build(b, &b == &fallback ? kFallbackDiameter : diameter_, v);
    });
    if (!built) {
      SetBuildFailed();
      SetLoadStatus(kLoadFailed);
    }
    return built;
  }

  // After the block and diameter were read from s: takes them when s
  // delivered them and buildable holds, then reads the appraisal part.
  void TakeStoredBlock(STREAM* s, const Block& read, double diameter, bool buildable, AppraisalPart part) {
    if (!LoadSucceeded(s)) return;
    if (!buildable) {
      SetLoadStatus(kLoadFailed);
      return;
    }
    const Block before = block_;
    const double diameterBefore = diameter_;
    block_ = read;
    diameter_ = diameter;
    if (part == AppraisalPart::kUnversioned) DIAMOND::Load(s);
    if (part == AppraisalPart::kVersioned) DIAMOND::LoadVersioned(s);
    if (s->Failed()) {
      block_ = before;
      diameter_ = diameterBefore;
    }
  }

  // The tagged form of the cuts whose one layout is "CUT2": the tag, the
  // block, the diameter and the appraisal part.
  void SaveTagged(STREAM* s) const {
    WriteU32(s, FourCC("CUT2"));
    for (double d : block_) WriteF64(s, d);
    WriteF64(s, diameter_);
    DIAMOND::Save(s);
  }
  // Any tag is read as that layout; the appraisal part follows only the tags
  // after "CUT1", compared as signed numbers as the layouts were numbered.
  // buildable(block, diameter) says whether a stored block may be taken.
  template <class Buildable>
  void LoadTagged(STREAM* s, Buildable buildable) {
    const std::int32_t tag = static_cast<std::int32_t>(ReadU32(s));
    Block read;
    for (double& d : read) d = ReadF64(s);
    const double diameter = ReadF64(s);
    const bool appraisals = tag > static_cast<std::int32_t>(FourCC("CUT1"));
    TakeStoredBlock(s, read, diameter, buildable(read, diameter),
                    appraisals ? AppraisalPart::kUnversioned : AppraisalPart::kNone);
  }

  template <class Cut>
  DIAMOND* CloneAs() const {
    return FinishClone(new Cut(block_));
  }
  template <class Cut>
  DIAMOND* CloneParametersAs() const {
    Cut* copy = new Cut();
    copy->block_ = block_;
    return FinishParameterClone(copy);
  }
  bool CopyBlockTo(DIAMOND* other) const { return CopyParameterBlock(this, other, &BlockCut::block_); }

  Block block_;

private:
  static constexpr double kFallbackDiameter = 6.0;
};

// Appends a facet loop closed by repeating its first index.
inline void AppendClosedLoop(std::vector<std::uint16_t>& loops, std::initializer_list<int> loop) {
  for (int i : loop) loops.push_back(static_cast<std::uint16_t>(i));
  loops.push_back(static_cast<std::uint16_t>(*loop.begin()));
}
