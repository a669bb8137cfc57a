#pragma once
// Which group of the spectral samples a pixel traces. The picture's samples
// are split into a few groups that each span the spectrum; in a pass each
// pixel traces one group, and its neighbours the others, so that every
// pass already spreads every sample over the picture. Along a row the
// group steps by one, a row up by two: a pixel (group g) and its four
// neighbours take g - 2 .. g + 2, five groups in a row, so that they
// cover every group of up to kSampleGroups between them (what the first
// pictures' blend of a pixel with its neighbours relies on).

#include "platform/Dcheck.h"

namespace gem::hdr {

// The picture's samples make at most this many groups of at least
// kSamplesPerGroup samples.
constexpr int kSampleGroups = 5;
constexpr int kSamplesPerGroup = 4;

constexpr int SampleGroupCount(int samples) {
  const int groups = samples / kSamplesPerGroup;
  return groups < 1 ? 1 : groups > kSampleGroups ? kSampleGroups : groups;
}

// The group pixel (x, y) traces at step `turn` (a pass, and a sample of
// it), of `groups`; x, y, turn >= 0.
constexpr int SampleGroupAt(int x, int y, int turn, int groups) {
  GEM_DCHECK(x >= 0 && y >= 0 && turn >= 0 && groups >= 1);
  return (turn + x + 2 * y) % groups;
}

}  // namespace gem::hdr
