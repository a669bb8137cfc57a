#pragma once
// Display colour transforms: CIE XYZ to display RGB as a linear part (the
// display's XYZ -> RGB matrix) followed by a non-linear step that brings
// colours outside the display's gamut back into it.
//
//   NLT_xx_xx_xx  pulls a colour with a negative component towards grey;
//   NLT_14_02_02  projects onto a face of the gamut in CIE 1960 UVW;
//   NLT_15_02_02  keeps the luminance, moves the chromaticity onto an edge
//                 of the gamut triangle;
//   NLT_CAT97     adapts chromatically first (the CIECAM97s adaptation in
//                 Bradford space with degree D) and maps onto the edges of
//                 the triangle of the adapted primaries.
//
// Every triple is three doubles; out may be the same array as in. A colour
// with a component that is not a finite number, and a colour that needs
// mapping but has no luminance, come out black.

#include "geometry/Matrix3d.h"

namespace gem {

class NonLinTrans3d {
public:
  explicit NonLinTrans3d(const Matrix3d& m) : matrix_(m) {}
  virtual ~NonLinTrans3d() = default;

  // The whole transform: ApplyNonLinear(matrix times in).
  virtual void Transform(double out[3], const double in[3]) const;
  // The linear part: matrix times in.
  virtual void ApplyMatrix(double out[3], const double in[3]) const;
  // The non-linear step on a display colour.
  virtual void ApplyNonLinear(double out[3], const double in[3]) const = 0;

protected:
  Matrix3d matrix_;
};

class NLT_xx_xx_xx : public NonLinTrans3d {
public:
  explicit NLT_xx_xx_xx(const Matrix3d& m) : NonLinTrans3d(m) {}
  void ApplyNonLinear(double out[3], const double in[3]) const override;
};

class NLT_14_02_02 : public NonLinTrans3d {
public:
  explicit NLT_14_02_02(const Matrix3d& m);
  void ApplyNonLinear(double out[3], const double in[3]) const override;

private:
  Matrix3d inverse_;  // display RGB -> XYZ
  Matrix3d uvwToRgb_;
  Vec3 unit_[3];      // unit UVW directions of the red, green and blue primary
  Vec3 duals_[3][2];  // per dropped primary: the duals of the two kept ones
};

class NLT_15_02_02 : public NonLinTrans3d {
public:
  explicit NLT_15_02_02(const Matrix3d& m);
  void ApplyNonLinear(double out[3], const double in[3]) const override;

private:
  Matrix3d inverse_;
  Matrix3d uvwToRgb_;
  Vec3 primaries_[3];  // UVW of each primary scaled to V = 1
};

class NLT_CAT97 : public NonLinTrans3d {
public:
  NLT_CAT97(const Matrix3d& m, double sourceX, double sourceY, double sourceZ, double destX, double destY,
            double destZ, double d);

  // Replaces the display matrix; the adaptation stays.
  void SetMatrix(const Matrix3d& m);
  // The display matrix last given (without the adaptation), so that an
  // owner can replace it only when its own matrix has changed.
  const Matrix3d& DisplayMatrix() const { return display_; }

  void Adapt(double out[3], const double in[3]) const;
  void InverseAdapt(double out[3], const double in[3]) const;

  void Transform(double out[3], const double in[3]) const override;
  void ApplyMatrix(double out[3], const double in[3]) const override;
  void ApplyNonLinear(double out[3], const double in[3]) const override;

private:
  Vec3 Adapt(const Vec3& xyz) const;
  Vec3 InverseAdapt(const Vec3& xyz) const;
  // Steps shared by Transform and ApplyNonLinear: an XYZ colour that lies
  // outside the gamut onto the edge opposite the primary dropped from rgb.
  Vec3 MapOntoEdge(const Vec3& xyz, const Vec3& rgb) const;

  // The base matrix holds the inverse-adapted primaries (UVW at V = 1) as
  // rows; the display matrix is kept here.
  Matrix3d display_;
  Matrix3d displayInverse_;
  double redGain_, greenGain_, blueGain_;
  double p_;  // the blue exponent
  double d_;  // degree of adaptation; 0 makes both adaptations identities
};

}  // namespace gem
