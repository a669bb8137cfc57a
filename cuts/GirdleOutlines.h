#pragma once
// Girdle outline tables of the round-diamond family: 32 samples of the
// table, crown and pavilion outlines and of the outward normal, one sample
// every pi/16. A build makes the table of its shape from the eight-double
// block (B0 = diameter, B5 = crown span, B7 = stored girdle ratio), reads it
// and drops it.

#include "geometry/Vector2d.h"
#include "geometry/Vector3d.h"

namespace gem {

// The interface through which the builds read an outline.
class DIAMOND_CONTROL {
public:
  virtual void GetTablePoint(Vector2d& out, int i) const = 0;
  virtual void GetCrownPoint(Vector2d& out, int i) const = 0;
  virtual void GetPavilionPoint(Vector2d& out, int i) const = 0;
  // The line a x + b y = c through p perpendicular to normal i, as (a, b, c).
  virtual void GetLine(Vector3d& out, const Vector2d& p, int i) const = 0;
  virtual ~DIAMOND_CONTROL() = default;
};

// Sample storage; the subclasses only fill it. Sample numbers are 0..31.
class DIAMOND_CONTROL_TAB : public DIAMOND_CONTROL {
public:
  static constexpr int kSamples = 32;

  void GetTablePoint(Vector2d& out, int i) const override { out = table_[i]; }
  void GetCrownPoint(Vector2d& out, int i) const override { out = crown_[i]; }
  void GetPavilionPoint(Vector2d& out, int i) const override { out = pavilion_[i]; }
  void GetLine(Vector3d& out, const Vector2d& p, int i) const override;

protected:
  Vector2d table_[kSamples];
  Vector2d crown_[kSamples];
  Vector2d pavilion_[kSamples];
  Vector3d normal_[kSamples];
};

// An ellipse q D long along x and D wide (CR_57 and OVAL).
class DIAMOND_CR_57_TAB : public DIAMOND_CONTROL_TAB {
public:
  explicit DIAMOND_CR_57_TAB(const double block[8]);
};

// Two circular arcs meeting in points on the x axis, q B0 long.
class DIAMOND_MARQUIS_TAB : public DIAMOND_CONTROL_TAB {
public:
  explicit DIAMOND_MARQUIS_TAB(const double block[8]);
};

// The marquise's arc toward +x, a half circle toward -x, mirrored in y.
class DIAMOND_PEAR_TAB : public DIAMOND_CONTROL_TAB {
public:
  explicit DIAMOND_PEAR_TAB(const double block[8]);
};

}  // namespace gem
