#pragma once
// Finding the borders between the areas of a traced view. Every zone edge
// enters a list of open edges, newest first, and is matched against the
// edges already there: where two areas' edges run along each other in
// opposite directions, the common stretch becomes a ColorAreaBorder of both
// areas and the rest of the longer edge stays open for a third area. The
// edges left unmatched at the end become outer borders.
//
// Edges are Otrezok segments whose info word points to their ColorArea.
// Matched and worn-out edges go to a spare list and are reused for the next
// zone instead of being freed and allocated again. The open list's order is
// part of the result: an edge is matched with the first open edge, in list
// order, that touches it.

#include "geometry/OList.h"
#include "geometry/ZonePool.h"
#include "quality/ColorArea.h"

namespace gem {

// Two edge points meet when they are within this distance in x and in y.
inline constexpr double kEdgeMeetTolerance = 1e-8;

// The ColorArea an edge belongs to.
inline ColorArea* AreaOfEdge(const Otrezok& edge) { return edge.InfoPointer<ColorArea>(); }

// Matches the first edge of open against the other open edges, in list
// order, and appends the borders found. A degenerate edge (its ends meet)
// goes straight to spare. The edge's exact reverse closes both; an edge
// that covers part of another shortens the longer one to the uncovered
// rest, and matching goes on with that rest. Edges of one area never make a
// border with each other; an edge that finds no partner stays in open.
void MatchAreaSegment(OList& open, OList& spare, ColorAreaBorderList& borders);

// How BuildAreaBorders finds the open edges that touch a new edge: through
// an index of the open edges' end points, or by walking the open list. Both
// give the same borders in the same order: the index only skips edges that
// cannot touch, and the list order decides wherever several do. Views with
// points too far out for the index are walked.
enum class BorderSearch { kIndexed, kListWalk };

// One area per zone of the pool, last zone first (appended to areas with
// its colour, absolute area and diameter), and the borders between them: the
// zones' edges are matched one by one, then what stays open becomes outer
// borders. A zone whose page was never made counts as an empty zone, as the
// pool would make it.
void BuildAreaBorders(const ZonePool& zones, ColorAreaList& areas, ColorAreaBorderList& borders,
                      BorderSearch search = BorderSearch::kIndexed);

// Every edge left in open becomes an outer border (no second area), in list
// order; the edges then move to the end of spare.
void AddOuterBorders(OList& open, OList& spare, ColorAreaBorderList& borders);

}  // namespace gem
