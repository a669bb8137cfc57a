#pragma once
// Closed vertex-index rings of the scene-side facet snapshot: 32-bit
// indices, the first index repeated at the end (a triangle has 4 entries).

#include <cstdint>

namespace gem {

// Entries of the ring including the closing repeat: from the second entry
// on, counts until the first index occurs again; at least 2. The ring must
// be closed.
inline int FacetRingLength(const std::uint32_t* ring) {
  int n = 1;
  while (ring[n] != ring[0]) ++n;
  return n + 1;
}

}  // namespace gem
