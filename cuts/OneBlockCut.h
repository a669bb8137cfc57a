#pragma once
// OneBlockCut: the conventions of every cut whose shape parameters are one
// block value (a struct of named doubles or an array of them). The cut keeps
// the block here, and the parts of the cut-class conventions that do not
// depend on what the block holds are carried out once:
//  - a guarded build that reaches the stone only when it gives a finite
//    model, and otherwise marks the cut as failed (build and load status);
//  - the tagged stored form: the tag, the block, the diameter and the
//    appraisal part;
//  - taking a stored block only when a trial cut builds it;
//  - clones and parameter copies that move the whole block.
// How a block is read from a stored form, and which tags a cut knows, stay
// with each cut.

#include "cuts/BuildCheck.h"
#include "cuts/Diamond.h"
#include "platform/Stream.h"

#include <cstdint>

namespace gem {

template <class ShapeBlock>
class OneBlockCut : public DIAMOND {
  static_assert(sizeof(ShapeBlock) % sizeof(double) == 0, "a block holds doubles only");

public:
  // The tagged stored form of the block: a four-byte tag, every double of
  // the block and the diameter.
  static constexpr int kTaggedBlockBytes = 4 + static_cast<int>(sizeof(ShapeBlock)) + 8;

  // The tagged block, then DIAMOND's part.
  int GetStoredSize(STREAM* s) const override { return DIAMOND::GetStoredSize(s) + kTaggedBlockBytes; }

protected:
  explicit OneBlockCut(const ShapeBlock& block) : block_(block) {}
  template <class... Topology>
  OneBlockCut(const ShapeBlock& block, Topology... topology) : DIAMOND(topology...), block_(block) {}

  // build(block, vertices) -> bool places every vertex or refuses; a block
  // that cannot be built falls back as BuildGuarded does. True when the
  // cut's own block was built; a refusal is reported through DIAMOND's
  // LastBuildSucceeded and the load status, so that owners holding the cut
  // as a DIAMOND see it.
  template <class Build>
  bool BuildOrMarkFailed(const ShapeBlock& fallback, Build build) {
    const bool built = BuildGuarded(*this, block_, fallback, build);
    if (built) {
      NoteCheckedBuild();
    } else {
      SetBuildFailed();
      SetLoadStatus(kLoadFailed);
    }
    return built;
  }

  // write(s, block) writes the block's doubles in the cut's stored order.
  template <class Write>
  void SaveTaggedBlock(STREAM* s, std::uint32_t tag, Write write) const {
    WriteU32(s, tag);
    write(s, block_);
    WriteF64(s, diameter_);
    DIAMOND::Save(s);
  }

  // The end of Cut's Load for a block read into a scratch copy (see
  // DIAMOND::AcceptLoadedBlock).
  template <class Cut>
  void AcceptStoredBlock(STREAM* s, const ShapeBlock& block, double diameter) {
    AcceptLoadedBlock<Cut, ShapeBlock>(s, &OneBlockCut::block_, block, diameter);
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
  bool CopyBlockTo(DIAMOND* other) const { return CopyParameterBlock(this, other, &OneBlockCut::block_); }

  ShapeBlock block_;
};

}  // namespace gem
