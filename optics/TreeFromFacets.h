#pragma once
// The facet counts from which a stone's searches go through a tree of
// boxes about its facets rather than over every facet, side by side. Each
// is where the two took the same time, measured on the search it serves;
// below it the plain visit is as fast and needs no tree built.

#include <cstdint>

namespace gem {

// The next facet a ray meets inside the stone (FacetSearch): the default
// brilliant, 122 facets, against user cuts of 250.
inline constexpr std::uint32_t kFacetSearchTreeFromFacets = 160;
// The HDR tracer's entry and exit searches, whose flat arrays test several
// planes at a time: as fast as the tree up to about 400 facets.
inline constexpr int kHdrTracerTreeFromFacets = 400;
// The facets that may reach into a pyramid of planes (FacetCornerTree,
// for the facet-image tracer): the default brilliant and user cuts of 250
// and 1,000.
inline constexpr std::uint32_t kFacetCornerTreeFromFacets = 500;

}  // namespace gem
