#pragma once
// The CIECAM97s colour appearance model.
//
// Given a test white (the white of the light the stone is seen in), a
// reference white, a degree of adaptation D, a sample and a background, it
// gives the sample's corresponding colour under the reference white and the
// appearance correlates of the sample. Colours are on the 100 scale.
//
// The adaptation is the CIECAM97s one: Bradford cone space, D-weighted von
// Kries gains on the red and green responses, a power law with the exponent
// p = (Bw / Bwr)^0.0834 on the blue one. The decimal constants of the model
// (0.3333333333, 1.09090909, 0.09090909, 0.1111111111, 0.76923) are used as
// written rather than as exact fractions, so that results match those the
// program has always given.

#include "geometry/Matrix3d.h"

#include <string>

namespace gem {

class ColourAppearanceModel {
public:
  // The sample's colour under the reference white; returns out.
  virtual double* GetCorrespondingXYZ(double out[3]) const = 0;
  virtual void SetWhitePoints(double testX, double testY, double testZ, double refX, double refY, double refZ,
                              double d) = 0;
  virtual void SetSample(double x, double y, double z) = 0;
  virtual void SetBackground(double x, double y, double z) = 0;
  // The hue as a mix of the two neighbouring unique hues, e.g.
  // "50.0 Yellow : 50.0 Red".
  virtual std::string FormatHueComposition() const = 0;
  // Mask bit 1: new whites and D; bit 2: a new sample; bit 4: a new
  // background. Inputs whose bit is clear are ignored (the stored ones stay).
  virtual void Compute(double testX, double testY, double testZ, double refX, double refY, double refZ, double d,
                       double sampleX, double sampleY, double sampleZ, double backgroundX, double backgroundY,
                       double backgroundZ, int mask) = 0;
  virtual ~ColourAppearanceModel() = default;
};

class CIECAM97s : public ColourAppearanceModel {
public:
  enum : int { kNewWhites = 1, kNewSample = 2, kNewBackground = 4 };

  // Average surround (La 20, F 1, c 0.69, FLL 1, Nc 1), equal whites
  // (100, 100, 100), D = 1, sample (100, 100, 100), background (20, 20, 20).
  CIECAM97s();

  double* GetCorrespondingXYZ(double out[3]) const override;
  void SetWhitePoints(double testX, double testY, double testZ, double refX, double refY, double refZ,
                      double d) override;
  void SetSample(double x, double y, double z) override;
  void SetBackground(double x, double y, double z) override;
  std::string FormatHueComposition() const override;
  void Compute(double testX, double testY, double testZ, double refX, double refY, double refZ, double d,
               double sampleX, double sampleY, double sampleZ, double backgroundX, double backgroundY,
               double backgroundZ, int mask) override;

  // Replaces the viewing conditions and recomputes the correlates.
  void SetViewingConditions(double la, double f, double c, double fll, double nc);

  // The correlates of the current sample.
  double Lightness() const { return j_; }                  // J
  double Brightness() const { return q_; }                 // Q
  double Saturation() const { return s_; }                 // s
  double Chroma() const { return chroma_; }                // C
  double Colourfulness() const { return m_; }              // M
  double HueAngle() const { return h_; }                   // h, degrees in [0, 360)
  double HueQuadrature() const { return hueQuadrature_; }  // H, 0..400
  int HueSegment() const { return hueSegment_; }
  double Eccentricity() const { return e_; }
  double Achromatic() const { return a_; }            // A
  double AchromaticWhite() const { return aw_; }      // Aw
  double LuminanceAdaptation() const { return fl_; }  // FL
  double BackgroundInduction() const { return n_; }   // n
  Vec3 CorrespondingTestWhite() const { return correspondingTestWhite_; }

  // The eccentricity, the hue quadrature and the segment (0..3) of a hue
  // angle in degrees, by the unique-hue table.
  static void QuadratureOfHue(double h, double* e, double* quadrature, int* segment);

private:
  Vec3 AdaptCone(const Vec3& cone) const;
  Vec3 Corresponding(const Vec3& cone, double y) const;
  void ComputeCorrelates();

  Vec3 sampleCone_, sample_, correspondingSample_;
  Vec3 testWhiteCone_, testWhite_, correspondingTestWhite_;
  Vec3 referenceWhiteCone_, referenceWhite_;
  Vec3 backgroundCone_, background_, correspondingBackground_;
  double redGain_ = 1, greenGain_ = 1, blueGain_ = 1, p_ = 1;
  double d_ = 1;
  double la_ = 20.0, f_ = 1.0, c_ = 0.69, fll_ = 1.0, nc_ = 1.0;
  double nbb_ = 0, ncb_ = 0, n_ = 0, z_ = 0, fl_ = 0;
  double h_ = 0, e_ = 0, hueQuadrature_ = 0;
  int hueSegment_ = 0;
  double a_ = 0, aw_ = 0, j_ = 0, q_ = 0, s_ = 0, chroma_ = 0, m_ = 0;
};

// The Hunt-Pointer-Estevez matrix of CIECAM97s.
inline constexpr Matrix3d XyzToHpe{{0.38971, 0.68898, -0.07868}, {-0.22981, 1.1834, 0.04641}, {0, 0, 1}};

// The text of FormatHueComposition for a hue quadrature and its segment.
std::string HueCompositionText(double quadrature, int segment);

}  // namespace gem
