#pragma once
// How GoogleTest prints our value types when a check fails: as their numbers
// (every digit that tells two doubles apart) rather than as bytes. Every
// test program includes this header first (gem_test_support adds it to the
// command line of whatever links it); each printer is defined only where
// the program sees its type's header, so that a suite below the geometry
// builds with it too.

#include <cstddef>
#include <ios>
#include <limits>
#include <ostream>

namespace gem::test_printers {

// Writes the values as "(a, b, ...)" with every significant digit, leaving
// the stream's own format as it was.
template <class... Values>
void PrintTuple(std::ostream* os, const Values&... values) {
  const std::ios_base::fmtflags flags = os->flags();
  const std::streamsize precision = os->precision(std::numeric_limits<double>::max_digits10);
  *os << '(';
  std::size_t index = 0;
  ((*os << (index++ ? ", " : "") << values), ...);
  *os << ')';
  os->precision(precision);
  os->flags(flags);
}

// The two families of the geometry (cut side and scene side) share their
// layouts; one printer serves both.
template <class Row>
void PrintRows(const Row (&rows)[3], std::ostream* os) {
  *os << '[';
  for (const Row& row : rows) PrintTo(row, os);
  *os << ']';
}

template <class Rotation>
void PrintQuaternion(const Rotation& q, std::ostream* os) {
  *os << "rotation w, x, y, z ";
  PrintTuple(os, q.w, q.x, q.y, q.z);
}

template <class Transform>
void PrintFrame(const Transform& t, std::ostream* os) {
  PrintTo(t.rotation, os);
  *os << " translation ";
  PrintTo(t.translation, os);
  *os << " scale ";
  PrintTuple(os, t.scale);
}

template <class PlaneType>
void PrintPlane(const PlaneType& p, std::ostream* os) {
  *os << "plane normal ";
  PrintTo(p.normal, os);
  *os << " offset ";
  PrintTuple(os, p.offset);
}

}  // namespace gem::test_printers

#if __has_include("geometry/Vector3d.h")
#include "geometry/Frame.h"
#include "geometry/Matrix3d.h"
#include "geometry/Matrix3x3.h"
#include "geometry/Plane.h"
#include "geometry/Plane3.h"
#include "geometry/Quat.h"
#include "geometry/Quaternion.h"
#include "geometry/Similarity.h"
#include "geometry/Vec3.h"
#include "geometry/Vector2d.h"
#include "geometry/Vector3d.h"

namespace gem {

inline void PrintTo(const Vector2d& v, std::ostream* os) { test_printers::PrintTuple(os, v.x, v.y); }
inline void PrintTo(const Vector3d& v, std::ostream* os) { test_printers::PrintTuple(os, v.x, v.y, v.z); }
inline void PrintTo(const Vec3& v, std::ostream* os) { test_printers::PrintTuple(os, v.x, v.y, v.z); }

inline void PrintTo(const Matrix3x3& m, std::ostream* os) { test_printers::PrintRows(m.row, os); }
inline void PrintTo(const Matrix3d& m, std::ostream* os) { test_printers::PrintRows(m.rows, os); }

inline void PrintTo(const Quaternion& q, std::ostream* os) { test_printers::PrintQuaternion(q, os); }
inline void PrintTo(const Quat& q, std::ostream* os) { test_printers::PrintQuaternion(q, os); }

inline void PrintTo(const Similarity& s, std::ostream* os) { test_printers::PrintFrame(s, os); }
inline void PrintTo(const Frame& f, std::ostream* os) { test_printers::PrintFrame(f, os); }

inline void PrintTo(const Plane& p, std::ostream* os) { test_printers::PrintPlane(p, os); }
inline void PrintTo(const Plane3& p, std::ostream* os) { test_printers::PrintPlane(p, os); }

}  // namespace gem
#endif

#if __has_include("cuts/ClassId.h")
#include "cuts/ClassId.h"
#include "platform/Guid.h"

namespace gem {

inline void PrintTo(const ClassId& id, std::ostream* os) { *os << GuidToString(id.bytes); }

}  // namespace gem
#endif
