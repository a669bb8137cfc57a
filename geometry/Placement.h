#pragma once
// The default placement of a stone that every cut reports: a Similarity and
// a flags word. Placements built directly carry flags 0; a composition ORs
// the flags of both and sets bit 0, which marks it as composed. Nothing here
// interprets the flags.

#include "geometry/Similarity.h"

#include <cstdint>

namespace gem {

class Placement : public Similarity {
public:
  std::int32_t flags = 0;

  // The identity placement with flags 0.
  constexpr Placement() : Similarity(IdentityQuaternion, ZeroVector3d, 1.0) {}
  constexpr Placement(const Quaternion& r, const Vector3d& t, double s, std::int32_t f)
      : Similarity(r, t, s), flags(f) {}
  constexpr Placement(const Similarity& s, std::int32_t f) : Similarity(s), flags(f) {}
};

inline Placement operator*(const Placement& a, const Placement& b) {
  return Placement(static_cast<const Similarity&>(a) * static_cast<const Similarity&>(b), a.flags | b.flags | 1);
}

}  // namespace gem
