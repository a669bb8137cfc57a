#pragma once
// Helpers of the cut-base tests, beside the facet-model checks: an
// independent volume of a facet model, the Euler characteristic, byte-level
// stream fixtures and the truncation sweep that every stored form must
// survive.

#include "cuts/CutRegistry.h"
#include "cuts/Diamond.h"
#include "platform/MemoryStream.h"
#include "tests/cuts/FacetModelChecks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <type_traits>
#include <vector>

namespace gem {

// Failures of the build rule read as words.
inline void PrintTo(StoneFault fault, std::ostream* os) { *os << StoneFaultText(fault); }

namespace cut_test {

// A parameterised suite over one registry of the built-in cuts, registered
// once for all its cases.
template <class Param>
class RegistrySuite : public ::testing::TestWithParam<Param> {
protected:
  static void SetUpTestSuite() {
    registry_ = new CutRegistry();
    registry_->RegisterCutTypes();
  }
  static void TearDownTestSuite() {
    delete registry_;
    registry_ = nullptr;
  }
  static inline CutRegistry* registry_ = nullptr;
};

using Bytes = std::vector<std::uint8_t>;

// The enclosed volume from the vertex loops alone (signed tetrahedra from
// the origin over a fan of each loop), independent of the stored planes and
// of POLYHEDRON::Volume.
inline double LoopVolume(const POLYHEDRON& p) {
  double six = 0.0;
  for (int f = 0; f < p.facetCount; ++f) {
    const std::uint16_t* loop = p.facets[f].loop;
    const int n = FacetLoopLength(loop) - 1;
    const Vector3d& a = p.vertices[loop[0]];
    for (int i = 1; i + 1 < n; ++i) six += Dot(a, Cross(p.vertices[loop[i]], p.vertices[loop[i + 1]]));
  }
  return six / 6.0;
}

// A cut built from block (by default the cut's default block) and
// recalculated.
template <class Cut, class Block = std::remove_cvref_t<decltype(Cut::kDefaultBlock)>>
std::unique_ptr<Cut> Built(const Block& block = Cut::kDefaultBlock) {
  auto cut = std::make_unique<Cut>(block);
  cut->Recalculate();
  return cut;
}

// The coordinates of v against expected ones, each within tol.
inline void ExpectNear(const Vector3d& v, double x, double y, double z, double tol, const char* what) {
  EXPECT_NEAR(v.x, x, tol) << what;
  EXPECT_NEAR(v.y, y, tol) << what;
  EXPECT_NEAR(v.z, z, tol) << what;
}
// Against worked values given to six decimals.
inline void ExpectNear(const Vector3d& v, double x, double y, double z, const char* what) {
  ExpectNear(v, x, y, z, 5e-6, what);
}

// V - E + F of the model.
inline int EulerCharacteristic(const POLYHEDRON& p) {
  return int(p.vertexCount) - int(p.edgeCount) + int(p.facetCount);
}

// Little-endian byte writers for hand-made fixtures.
inline void PutU32(Bytes& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(std::uint8_t(v >> (8 * i)));
}
inline void PutF64(Bytes& b, double v) {
  std::uint64_t bits;
  std::memcpy(&bits, &v, 8);
  for (int i = 0; i < 8; ++i) b.push_back(std::uint8_t(bits >> (8 * i)));
}
inline void PutTag(Bytes& b, const char (&tag)[5]) { PutU32(b, FourCC(tag)); }

inline Bytes Saved(const DIAMOND& cut) {
  MemoryStream s;
  cut.Save(&s);
  return s.Bytes();
}
inline Bytes SavedVersioned(const DIAMOND& cut) {
  MemoryStream s;
  cut.SaveVersioned(&s);
  return s.Bytes();
}

// The common part that ends a stored form of a cut without appraisal
// records: the "APD1" tag and a count of 0, after its own version header in
// the versioned form.
inline std::size_t CommonPartBytes(bool versioned) { return versioned ? 8 + 8 : 8; }

// Reads every proper prefix of bytes into a fresh cut from make(). A prefix
// that ends before the trailing common part (commonPart bytes; 0 for a form
// without one) must fail the stream and the load, and leave the cut's
// parameters as a fresh cut has them (compared by same()); one that ends
// inside it keeps what was read whole: it loads, with the parameters of the
// whole form and no appraisal records. Returns the first length that does
// otherwise, or -1.
inline int FirstTruncationNotFailingCleanly(const Bytes& bytes, const std::function<DIAMOND*()>& make,
                                            bool versioned,
                                            const std::function<bool(const DIAMOND&, const DIAMOND&)>& same,
                                            std::size_t commonPart) {
  const auto load = [&](DIAMOND* cut, std::size_t n) {
    MemoryStream s(Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n)));
    if (versioned) cut->LoadVersioned(&s);
    else cut->Load(&s);
    return !s.Failed();
  };
  std::unique_ptr<DIAMOND> whole(make());
  load(whole.get(), bytes.size());
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    std::unique_ptr<DIAMOND> fresh(make());
    std::unique_ptr<DIAMOND> cut(make());
    const bool delivered = load(cut.get(), n);
    const bool clean = n + commonPart < bytes.size()
                           ? !delivered && cut->GetLoadStatus() == DIAMOND::kLoadFailed &&
                                 cut->AppraiserDataCount() == 0 && same(*cut, *fresh)
                           : delivered && cut->GetLoadStatus() != DIAMOND::kLoadFailed &&
                                 cut->AppraiserDataCount() == 0 && same(*cut, *whole);
    if (!clean) return static_cast<int>(n);
  }
  return -1;
}
inline int FirstTruncationNotFailingCleanly(const Bytes& bytes, const std::function<DIAMOND*()>& make,
                                            bool versioned,
                                            const std::function<bool(const DIAMOND&, const DIAMOND&)>& same) {
  return FirstTruncationNotFailingCleanly(bytes, make, versioned, same, CommonPartBytes(versioned));
}

}  // namespace cut_test

}  // namespace gem
