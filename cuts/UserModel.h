#pragma once
// The model of a user cut: an arbitrary polyhedron given by points and
// closed facet loops, with the zones (crown, girdle, pavilion) its facets
// were sorted into and the heights measured from it. Model coordinates put
// the crown toward -z and the pavilion toward +z.
//
// The model comes from files and from meshes, so it is checked as a whole
// (CheckUserModel) before a cut adopts it: the rebuild indexes points by
// loop entries and turns loops into 16-bit facet records.

#include "geometry/Plane.h"
#include "geometry/Vector3d.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace gem {

// Seven values that travel with the model; nothing in this program reads
// them beyond holding, copying and storing them.
struct NamingSettings {
  double value0 = 5.0;
  std::uint32_t value1 = 360;
  std::uint8_t value2 = 0;
  double value3 = 0.0;
  std::uint32_t value4 = 1;
  std::uint8_t value5 = 0;
  double value6 = 2.418;

  bool operator==(const NamingSettings&) const = default;
};

// The facet model's counts (points, edges, facets) and indices are 16-bit:
// none may exceed this.
inline constexpr std::size_t kMostFacetModelCount = 0xFFFF;

// Zone codes of the facets.
enum UserZone : int { kZoneNone = 0, kZoneGirdle = 1, kZoneCrown = 2, kZonePavilion = 3 };

using FacetLoop = std::vector<int>;  // closed: the first index repeated at the end

struct UserModel {
  bool convexFit = false;
  double scale = 1.0;  // mean top-view width when the model was set
  // Heights as fractions of the scale; base levels are the z of the zone
  // boundaries next to the girdle, in model units.
  double crownBase = 0.0;
  double pavilionBase = 0.0;
  double crownHeight = 0.0;
  double pavilionDepth = 0.0;
  double girdleThickness = 0.0;  // negative when crown and pavilion overlap in z
  double reserved[4] = {0.0, 0.0, 0.0, 0.0};

  std::vector<Vector3d> points;
  std::vector<FacetLoop> loops;
  std::vector<int> crownFacets, pavilionFacets, girdleFacets;
  std::set<int> crownVertices, pavilionVertices, girdleVertices;
  // One per facet when the cut made them; a stored model may hold fewer (a
  // facet past the end of names has an empty name) or none.
  std::vector<int> zoneCodes;
  std::vector<std::string> names;
  NamingSettings naming;

  bool operator==(const UserModel&) const = default;
};

// Why a model cannot be adopted; kModelOk when it can.
enum class ModelFault {
  kModelOk,
  kTooLarge,         // more points, facets or loop entries than 16-bit indices hold, or a
                     // convex fit of more facets than a stone of 16-bit edge counts has
  kBadLoop,          // fewer than three corners, not closed, or an index out of range
  kBadZone,          // a zone list or set names a facet or point that does not exist
  kNotFinite,        // a point or a model value is not a finite number
  kDegenerateFacet,  // a facet without area, whose plane cannot be normalised
  kOpenMesh,         // an edge not shared by exactly two facets in opposite directions
};

// The mesh checks alone: 16-bit counts, sound loops (three or more distinct
// corners, closed, indices in range), facets with area, and, when
// closedSurface is asked for, a closed consistently oriented surface (every
// edge in exactly two facets, once each way) with at most 65535 edges.
// Points that no facet uses are allowed.
ModelFault CheckUserMesh(const std::vector<Vector3d>& points, const std::vector<FacetLoop>& loops,
                         bool closedSurface);

// The checks a model must pass before it is adopted. A model that is not
// convex-fit is rebuilt from its own mesh and must be a closed surface
// without holes; a convex-fit model is rebuilt from its facet planes only.
ModelFault CheckUserModel(const UserModel& model);

// The first of those checks, and a cheap one: whether the model has more
// points or facets than a stone can hold, or, used as it is, more edges.
bool UserModelTooLarge(const UserModel& model);

// The number of edges of a closed, consistently oriented surface, or -1
// when some edge is not in exactly two facets running opposite ways.
long ClosedMeshEdgeCount(const std::vector<FacetLoop>& loops);

// Length of the sum of P(a) x P(b) over the consecutive pairs of a closed
// loop: twice the facet's area (the area measure).
Vector3d LoopCrossSum(const std::vector<Vector3d>& points, const FacetLoop& loop);

}  // namespace gem
