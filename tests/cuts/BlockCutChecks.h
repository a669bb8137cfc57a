#pragma once
// Checks shared by the tests of the block-parameter cuts (round family, step
// and princess cuts): building from a block, the closed upright stone, and
// the stored form read back into a fresh cut.

#include "platform/MemoryStream.h"
#include "tests/cuts/CutTestSupport.h"
#include "tests/cuts/FacetModelChecks.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace gem {

namespace block_cut_checks {

using cut_test::Built;

// Counts, Euler's relation, a closed convex model of flat facets with
// positive volume, and a table that faces +z in the cut's frame and after
// the placement (the cuts built crown toward +z).
inline void ExpectUprightClosedStone(const DIAMOND& cut, int v, int e, int f) {
  EXPECT_EQ(cut.vertexCount, v);
  EXPECT_EQ(cut.edgeCount, e);
  EXPECT_EQ(cut.facetCount, f);
  EXPECT_EQ(cut.vertexCount - cut.edgeCount + cut.facetCount, 2);
  EXPECT_TRUE(facet_checks::EveryEdgeJoinsTwoFacets(cut));
  EXPECT_LT(facet_checks::LargestPlaneDistance(cut), 1e-9);
  EXPECT_TRUE(facet_checks::IsConvex(cut, 1e-9));
  EXPECT_GT(cut.Volume(), 0.0);
  EXPECT_NEAR(cut.facets[0].plane.normal.z, 1.0, 1e-12);
  EXPECT_NEAR(cut.GetPlacement().Apply(Vector3d(0, 0, 1)).z, 1.0, 1e-12);
}

// Saves cut (expecting storedSize bytes, which GetStoredSize must report),
// reads the bytes into a fresh cut and compares every block value and the
// diameter. Returns the bytes for further fixtures.
template <class Cut>
std::vector<std::uint8_t> ExpectStoredFormRoundTrips(const Cut& cut, int storedSize) {
  MemoryStream out;
  cut.Save(&out);
  EXPECT_EQ(static_cast<int>(out.Bytes().size()), storedSize);
  EXPECT_EQ(cut.GetStoredSize(&out), storedSize);
  MemoryStream in(out.Bytes());
  Cut back;
  back.Load(&in);
  EXPECT_FALSE(in.Failed());
  EXPECT_EQ(in.Remaining(), 0);
  EXPECT_EQ(back.GetLoadStatus(), 0);
  for (int i = 0; i < Cut::kBlockSize; ++i) EXPECT_EQ(back.BlockValue(i), cut.BlockValue(i)) << i;
  EXPECT_EQ(back.Diameter(), cut.Diameter());
  return out.Bytes();
}

// bytes read into a fresh cut.
template <class Cut>
std::unique_ptr<Cut> LoadedFrom(const std::vector<std::uint8_t>& bytes) {
  MemoryStream in(bytes);
  auto cut = std::make_unique<Cut>();
  cut->Load(&in);
  return cut;
}

// A tagged form rewritten under the oldest tag "CUT1", whose layouts end with
// the diameter (the appraisalBytes that follow it are dropped), read into a
// fresh cut: the stream is used up and does not fail.
template <class Cut>
std::unique_ptr<Cut> ExpectOldestTagReads(std::vector<std::uint8_t> bytes, int appraisalBytes) {
  bytes[3] = '1';
  bytes.resize(bytes.size() - appraisalBytes);
  MemoryStream old(bytes);
  auto cut = std::make_unique<Cut>();
  cut->Load(&old);
  EXPECT_FALSE(old.Failed());
  EXPECT_EQ(old.Remaining(), 0);
  return cut;
}

// The tagged layout of a stored block, byte by byte: the tag "CUT2", every
// block value in block order, the diameter, then appraisalBytes more (the
// appraisal part, or none).
template <class Cut>
void ExpectTaggedLayout(const std::vector<std::uint8_t>& bytes, const Cut& cut, int appraisalBytes) {
  ASSERT_EQ(bytes.size(), std::size_t(4 + 8 * Cut::kBlockSize + 8 + appraisalBytes));
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "CUT2");
  MemoryStream in(std::vector<std::uint8_t>(bytes.begin() + 4, bytes.end()));
  for (int i = 0; i < Cut::kBlockSize; ++i) EXPECT_EQ(ReadF64(&in), cut.BlockValue(i)) << i;
  EXPECT_EQ(ReadF64(&in), cut.Diameter());
}

}  // namespace block_cut_checks

}  // namespace gem
