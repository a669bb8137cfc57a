#pragma once
// BlockCut: the common shape of the parametric cuts whose parameters are one
// array of doubles (the round-diamond family, the step and princess cuts).
// Beyond OneBlockCut's conventions it carries out the ones every such cut
// follows in the same way:
//  - the build runs only on a block the cut can build; a refused build keeps
//    the last vertices (a cut never built gets the stone of its default
//    block, built at the default diameter) and marks the cut as failed;
//  - a stored block is taken only when the stream delivered it whole and the
//    cut can build it, and it is given back when the appraisal part that
//    follows it is short.

#include "cuts/FacetLoops.h"
#include "cuts/OneBlockCut.h"

#include <array>
#include <cstdint>
#include <memory>

namespace gem {

template <int N>
class BlockCut : public OneBlockCut<std::array<double, N>> {
  using OneBlock = OneBlockCut<std::array<double, N>>;

public:
  using Block = std::array<double, N>;

  double BlockValue(int i) const { return this->block_[i]; }

protected:
  // Where the appraisal part of a stored form stands, if anywhere.
  enum class AppraisalPart { kNone, kUnversioned, kVersioned };

  using OneBlock::OneBlock;

  // build(block, diameter, vertices) -> bool places every vertex or refuses.
  // The fallback block is built at the default diameter. True when the
  // cut's own block was built; a refusal is reported through DIAMOND's
  // LastBuildSucceeded and the load status, so that owners holding the cut
  // as a DIAMOND see it. A parameter holder has no model: false, and
  // nothing is marked.
  template <class Build>
  bool BuildBlock(int modelVertices, const Block& fallback, Build build) {
    if (this->vertexCount != modelVertices) return false;
    return this->BuildOrMarkFailed(fallback, [&](const Block& b, Vector3d* v) {
      return build(b, &b == &fallback ? kFallbackDiameter : this->diameter_, v);
    });
  }

  // After the block and diameter were read from s: takes them when s
  // delivered them, buildable holds and a copy of the cut builds them into
  // a sound stone; then reads the appraisal part.
  void TakeStoredBlock(STREAM* s, const Block& read, double diameter, bool buildable, AppraisalPart part) {
    if (!this->LoadSucceeded(s)) return;
    if (!buildable || !BuildsSound(read, diameter)) {
      this->RefuseStoredBlock();
      return;
    }
    const Block before = this->block_;
    const double diameterBefore = this->diameter_;
    this->block_ = read;
    this->diameter_ = diameter;
    if (part == AppraisalPart::kUnversioned) this->DIAMOND::Load(s);
    if (part == AppraisalPart::kVersioned) this->DIAMOND::LoadVersioned(s);
    if (s->Failed()) {
      this->block_ = before;
      this->diameter_ = diameterBefore;
    }
  }

  // The tagged form of the cuts whose one layout is "CUT2": the tag, the
  // block, the diameter and the appraisal part.
  void SaveTagged(STREAM* s) const {
    this->SaveTaggedBlock(s, FourCC("CUT2"), [](STREAM* out, const Block& b) {
      for (double d : b) WriteF64(out, d);
    });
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

private:
  static constexpr double kFallbackDiameter = 6.0;

  // A built copy of this cut, given the block and diameter and rebuilt.
  bool BuildsSound(const Block& block, double diameter) const {
    const std::unique_ptr<DIAMOND> copy = this->MakeClone();
    auto* trial = static_cast<BlockCut*>(copy.get());
    if (!trial) return false;
    trial->block_ = block;
    trial->diameter_ = diameter;
    trial->Recalculate();
    return trial->LastBuildSucceeded();
  }
};

}  // namespace gem
