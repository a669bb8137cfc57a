#pragma once
// Part of the colour library's own API, kept for its users: nothing in
// the program calls it; tests/colour/MunsellTest.cpp checks it.

namespace gem {

// Munsell notation: a hue (one of ten families and a step within it), a
// value (lightness 0..10) and a chroma; the arithmetic of the circle of 100
// hue steps; and the relation of value and luminance.
//
// A hue's position on the circle is 10 x family + step: step 10 of family f
// and step 0 of family f + 1 are the same hue, and the circle closes after
// family 9.

class MunColor {
public:
  static constexpr int kNeutral = -1;  // no hue
  static constexpr int kInvalid = 10;  // an invalid or out-of-range colour

  int family;     // kNeutral, 0..9, or kInvalid
  double step;    // (0, 10] within the family (grid hues 2.5, 5, 7.5, 10); 0 for neutral
  double value;   // 0..10
  double chroma;  // 0 for neutral

  MunColor(int family_, double step_, double value_, double chroma_)
      : family(family_), step(step_), value(value_), chroma(chroma_) {}
  MunColor(const MunColor&) = default;
  MunColor& operator=(const MunColor&) = default;
  virtual ~MunColor() = default;

  // By value, then family, step and chroma.
  bool operator<(const MunColor& other) const;
};

struct MunsellHue {
  int family;
  double step;
};

// 9 -> 0 and 0 -> 9 close the circle; the invalid family stays invalid.
int MunsellNextFamily(int family);
int MunsellPrevFamily(int family);
// One grid hue on: step 10 goes to step 2.5 of the next family.
MunsellHue MunsellNextHue(int family, double step);

// Luminance on the magnesium-oxide scale (1.02568 at value 10) by the
// Munsell value polynomial.
double MunsellValueToY(double value);
// The inverse by bisection to 0.01 (the upper end of the last interval);
// 11 above the range, -1 below it and for a luminance that is not a number.
double YToMunsellValue(double y);

struct MunsellValueRange {
  int lower, upper;
  bool notBelow, notAbove;  // false when the value lies below / above 0..10
};
// The integer values around a value; a value that is not a number clears
// both flags.
MunsellValueRange MunsellValueBracket(double value);

// Weighted means of two hues. Blend works on circle positions; Mean handles
// neighbouring families step-wise first; MeanNear accepts only hues at most
// one grid step apart and gives the invalid hue (10, 10) otherwise. A
// neutral operand yields the other hue. A mean that is not a number is the
// invalid hue.
MunsellHue MunsellHueBlend(int family1, double step1, double weight1, int family2, double step2, double weight2);
MunsellHue MunsellHueMean(int family1, double step1, double weight1, int family2, double step2, double weight2);
MunsellHue MunsellHueMeanNear(int family1, double step1, double weight1, int family2, double step2,
                              double weight2);

struct Tristimulus {
  double x, y, z;
};
// Brings a colour into the magnesium-oxide range: components above 1 are
// pulled to 1 keeping the middle one's relative place, then all are scaled
// by 1.02568.
Tristimulus ClipToMgO(double x, double y, double z);

}  // namespace gem
