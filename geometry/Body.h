#pragma once
// Body: a convex polyhedron held as linked topology, cut down from a cube by
// half-spaces one plane at a time and finally flattened into a POLYHEDRON.
//
// Vertices (Vert), edges (Bone) that know their two faces, and faces (Side)
// that list their edges in boundary order. Every face runs counter-clockwise
// seen from outside. The cut uses exact comparisons with zero only; the
// crossing points are re-solved onto the plane along its dominant axis so
// that later cuts see them exactly on it.
//
// A cut costs what it changes, not what the body holds: every vertex knows
// its edges, the vertex farthest beyond the plane is found by climbing
// along edges (on a convex body a vertex no neighbour of which lies
// farther is the farthest), and only the part on or beyond the plane is
// visited. The lists keep the order a full walk would give them (vertices
// and edges by creation, faces by rank), so the result does not depend on
// how the part was found.

#include <cstdint>
#include <vector>

#include "geometry/List.h"
#include "geometry/Plane.h"
#include "geometry/Vector3d.h"

namespace gem {

class Bone;
class Side;
class POLYHEDRON;

class Vert : public DovrelItem {
public:
  explicit Vert(const Vector3d& p) : position(p) {}
  Vector3d position;
  // Signed plane value of the cut in progress; meaningful only while stamp
  // is that cut's number.
  double cut = 0.0;
  std::uint64_t stamp = 0;
  std::uint64_t reached = 0;  // the last cut that counted it on or beyond its plane
  std::uint64_t order = 0;    // creation order: the place in the body's list
  std::vector<Bone*> bones;   // the edges that end here
  int anchor = -1;            // the climbing start it serves as, if any
};

// An edge as one face sees it; always embedded in its Bone.
class BonePtr : public DovrelItem {
public:
  explicit BonePtr(Bone* owner) : bone(owner) {}
  Bone* bone;
};

class Bone : public DovrelItem {
public:
  Bone(Vert* a, Vert* b, Side* f1, Side* f2) : v1(a), v2(b), s1(f1), s2(f2), forward(this), backward(this) {}
  Vert* v1;
  Vert* v2;
  Side* s1;
  Side* s2;
  BonePtr forward;          // v1 -> v2, listed in s1
  BonePtr backward;         // v2 -> v1, listed in s2
  std::uint64_t order = 0;  // creation order: the place in the body's list
  std::uint64_t stamp = 0;  // the last cut that visited it
};

class Side : public List<BonePtr> {
public:
  explicit Side(const Plane& p) : plane(p) {}
  // The edge items belong to their bones: forget them, never delete them.
  ~Side() override { ForgetItems(); }

  Vert* CurrentStart() const { return StartOf(Current()); }
  Vert* CurrentEnd() const { return EndOf(Current()); }
  static Vert* StartOf(const BonePtr* p) { return p == &p->bone->forward ? p->bone->v1 : p->bone->v2; }
  static Vert* EndOf(const BonePtr* p) { return p == &p->bone->backward ? p->bone->v1 : p->bone->v2; }

  // Set on the faces a cut in progress reaches; meaningful only during a cut.
  std::uint32_t touched = 0;
  Plane plane;
  std::int64_t rank = 0;  // the place in the body's list, in increasing order
};

class Body : public DovrelItem {
public:
  Body() = default;
  // Faces go before the edges whose items they list.
  ~Body() override { Clear(); }

  void MakeCube(double s);
  // Keeps the part where a x + b y + c z + d <= 0; cap faces get the tag.
  void CutByPlane(const double plane[4], std::uint32_t tag);
  double VolumeAndCentroid(Vector3d* centroid) const;
  void Clear();

  List<Vert> verts;
  List<Bone> bones;
  List<Side> sides;

private:
  friend class BodyCut;
  std::uint64_t cuts_ = 0;       // cuts made; each stamps what it visits
  std::uint64_t nextOrder_ = 0;  // creation order of vertices and edges
  std::int64_t firstRank_ = 0, lastRank_ = -1;
  // Where climbs start: a vertex of the last cut, and for each of a set of
  // directions a vertex of the last cut whose plane faced that way (null
  // once cut off).
  static constexpr int kAnchorCells = 8;
  static constexpr int kAnchors = 6 * kAnchorCells * kAnchorCells;
  Vert* hint_ = nullptr;
  Vert* anchors_[kAnchors] = {};
};

// A new POLYHEDRON owned by the caller, or null when the body has more
// vertices, edges or faces than its 16-bit counts hold, an edge lacks a
// face or a face has fewer than three edges.
POLYHEDRON* BodyToPolyhedron(Body& body);

}  // namespace gem
