#pragma once
// 2-D segments (Otrezok) and closed outlines of them (OList, ZOList).
//
// An outline is a closed chain in list order: each segment starts where the
// one before it ends, the first where the last ends. Counter-clockwise means
// positive area. Tolerances are the absolute 1e-9 of the polygon predicates.
// The chord, part and intersection operations on outlines are in
// geometry/OutlineIntersection.h.

#include <cstdint>

#include "geometry/List.h"
#include "geometry/Vector2d.h"

namespace gem {

class Otrezok : public DovrelItem {
public:
  Otrezok() = default;
  Otrezok(const Vector2d& a, const Vector2d& b) : start(a), end(b) {}

  bool IsReverseOf(const Otrezok& other) const;
  bool IsCollinearWith(const Otrezok& other) const;

  Vector2d start;
  Vector2d end;
};

class OList : public List<Otrezok> {
public:
  // Twice the signed area (not halved); positive counter-clockwise.
  double TwiceSignedArea() const;
  // Squared distance to the outline, negative inside a counter-clockwise one.
  double SignedSquaredDistance(const Vector2d& p) const;
  // Swaps the ends of every segment and reverses their order.
  void Reverse();
  // Empties this list, then builds one closed chain in it from segments
  // moved out of the source; segments that join nothing stay there, lone
  // dead-end segments are deleted.
  void ChainFrom(OList& source);

private:
  // The two ends of the chain being built.
  struct ChainEnds {
    Vector2d head, tail;
  };
  // Moves s, the source's current segment, onto the end of the chain it
  // continues (the tail first, then the head); whether it continued one.
  bool JoinToChain(OList& source, Otrezok& s, ChainEnds& ends);
  // Closes the chain where its ends meet, or else with a segment from its
  // tail to its head if it has two or more; false for a lone segment.
  bool CloseChain(const ChainEnds& ends);
};

class ZOList : public OList {
public:
  ZOList() = default;
  // The outline p[n-1] -> p[0], p[0] -> p[1], ... (closing segment first),
  // skipping pairs of exactly equal points; empty when n < 2.
  ZOList(std::int32_t n, const Vector2d* p);
};

// Makes the list hold exactly n segments (new ones have unset coordinates).
void ResizeOutline(OList& list, std::int32_t n);

}  // namespace gem
