/*
 * Walks a ring until its first index recurs: {5, 8, 9, 5} stops at n = 3 and gives 4.
 */
#include "geometry/FacetRing.h"

namespace gem {

int FacetRingLength(const std::uint32_t* ring) {
  int n = 1;
  while (ring[n] != ring[0]) ++n;
  return n + 1;
}

}  // namespace gem
