#pragma once
// The facet-loop templates the cut classes hand to DIAMOND's template
// constructor: closed loops back to back (each repeats its first vertex),
// ended by POLYHEDRON::kTemplateEnd.

#include "geometry/Polyhedron.h"

#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <vector>

namespace gem {

// Appends a facet loop of vertex indices, closed by repeating its first one.
template <class Loop>
void AppendClosedLoop(std::vector<std::uint16_t>& loops, const Loop& loop) {
  for (int i : loop) loops.push_back(static_cast<std::uint16_t>(i));
  loops.push_back(static_cast<std::uint16_t>(*std::begin(loop)));
}
inline void AppendClosedLoop(std::vector<std::uint16_t>& loops, std::initializer_list<int> loop) {
  AppendClosedLoop<std::initializer_list<int>>(loops, loop);
}

// Ends a facet template.
inline void EndLoops(std::vector<std::uint16_t>& loops) { loops.push_back(POLYHEDRON::kTemplateEnd); }

}  // namespace gem
