#pragma once
// Writes the stored forms of the user cut byte by byte from the documented
// layouts "CUT1" to "CUT5", independently of the cut's own writer, so that
// the reader is tested against the layout rather than against itself. The
// "APD1" part written is always the empty one.
//
// Counts are normally those of the lists; a test may override one to write
// a block whose count lies about what follows.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace gem {

namespace ucw {

using Bytes = std::vector<std::uint8_t>;
using Point = std::array<double, 3>;

struct Naming {
  double v0 = 5.0;
  std::uint32_t v1 = 360;
  std::uint8_t v2 = 0;
  double v3 = 0.0;
  std::uint32_t v4 = 1;
  std::uint8_t v5 = 0;
  double v6 = 2.418;
};

// -1: the list's own count.
struct CountOverrides {
  std::int64_t points = -1;
  std::int64_t loops = -1;
  std::int64_t firstLoop = -1;
  std::int64_t crownVertices = -1;
  std::int64_t names = -1;
  std::int64_t firstNameLength = -1;
  std::int64_t distance = -1;
};

// Everything the model layouts carry. CUT4 omits the offset lists, CUT3 also
// the four offset parameters, the reserved values, zone codes, names and
// naming settings.
struct UserCutFields {
  double parameters[7] = {1, 1, 1, 0, 0, 0, 0};  // crown h, pavilion d, girdle, pav x/y, crown x/y
  std::uint8_t convexFit = 0;
  // scale, crown base, pavilion base, crown h, pavilion d, girdle, reserved x 4
  double values[10] = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  std::vector<Point> points;
  std::vector<std::vector<std::uint32_t>> loops;  // closed
  std::vector<std::uint32_t> crownFacets, pavilionFacets, girdleFacets;
  std::vector<std::uint32_t> crownVertices, pavilionVertices, girdleVertices;
  std::vector<std::uint32_t> zoneCodes;
  std::vector<std::string> names;
  Naming naming;
  std::vector<double> distance, inclination, azimuth;
  double diameter = 1.0;
  CountOverrides counts;
};

Bytes Cut5(const UserCutFields& f);
Bytes Cut4(const UserCutFields& f);
Bytes Cut3(const UserCutFields& f);

// A facet model in the "POL1" stream form (current layout): counts, the
// vertices, edges derived from the loops, the zero marker, the loops without
// their closing repeat, the tag.
struct Mesh {
  std::vector<Point> vertices;
  std::vector<std::vector<std::uint16_t>> loops;  // closed
};
Bytes Pol1(const Mesh& m);
Bytes Cut2(const Mesh& m, double storedDiameter);
Bytes Cut1(const Mesh& m, double storedDiameter);

// An axis-aligned box from -h to +h, loops counter-clockwise from outside.
Mesh BoxMesh(double hx, double hy, double hz);
// An L-shaped prism (outline of area 3, height 1 from z = -0.5): closed but
// not convex; 12 vertices, 8 facets, 18 edges.
Mesh LPrismMesh();
// A small square stone, convex: a table of half-width 0.5 at z = -0.5, a
// girdle band of half-width 1 from z = -0.1 to 0.1 and a culet of
// half-width 0.1 at z = 0.9; the table faces -z. 16 vertices, 14 facets.
Mesh SquareStoneMesh();
// The box as a model: points and loops only (no zones).
void SetBoxModel(UserCutFields* f, double hx, double hy, double hz);

// The listed loops (every loop when none is listed) run the other way round,
// as a writer that stores them clockwise from outside has them.
Mesh WithLoopsTurned(Mesh m, const std::vector<std::size_t>& which = {});
void TurnLoops(UserCutFields* f, const std::vector<std::size_t>& which = {});

}  // namespace ucw

}  // namespace gem
