/*
 * Does arithmetic on Munsell colours: an ordering, steps and weighted means on a hue circle of ten
 * families with ten steps each, conversion between value and luminance, and clipping of
 * tristimulus values. MunsellHueMean handles equal and adjacent families itself and leaves the
 * rest to MunsellHueBlend, while MunsellHueMeanNear rejects hues that are not close neighbours.
 * Results that cannot be formed come back as marked values, such as an invalid family or a value
 * outside 0..10, which callers must check.
 */
#include "colour/MunColor.h"

#include <algorithm>
#include <cmath>

namespace gem {

bool MunColor::operator<(const MunColor& o) const {
  if (value != o.value) return value < o.value;
  if (family != o.family) return family < o.family;
  if (step != o.step) return step < o.step;
  return chroma < o.chroma;
}

int MunsellNextFamily(int family) {
  if (family == MunColor::kInvalid) return family;
  return family == 9 ? 0 : family + 1;
}

int MunsellPrevFamily(int family) {
  if (family == MunColor::kInvalid) return family;
  return family == 0 ? 9 : family - 1;
}

MunsellHue MunsellNextHue(int family, double step) {
  // The exact comparison works because multiples of 2.5 are exact in binary. Family 9 at step 10
  // moves on to family 0 at step 2.5.
  if (step == 10.0) return {MunsellNextFamily(family), 2.5};
  return {family, step + 2.5};
}

// The result is 0 at v = 0 and 1.02568 at v = 10, not 1.
double MunsellValueToY(double v) {
  return 0.01 * (1.2219 * v - 0.23111 * v * v + 0.23951 * v * v * v - 0.021009 * v * v * v * v +
                 0.0008404 * v * v * v * v * v);
}

double YToMunsellValue(double y) {
  if (std::isnan(y)) return -1.0;  // no luminance to place: out of range
  if (y > MunsellValueToY(10.0)) return 11.0;
  if (y < MunsellValueToY(0.0)) return -1.0;
  double lo = 0.0, hi = 10.0;
  // Ten halvings bring the interval to 10 / 1024, just under 0.01. Returning the upper end means
  // that y = 0 gives about 0.0098, not 0.
  while (hi - lo > 0.01) {
    const double mid = (lo + hi) * 0.5;
    if (MunsellValueToY(mid) <= y) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  return hi;
}

MunsellValueRange MunsellValueBracket(double v) {
  // Not a number lies in no range: both flags say so, and nothing is cast.
  if (std::isnan(v)) return {0, 0, false, false};
  if (v < 0.0) return {0, 0, false, true};
  if (v > 10.0) return {10, 10, true, false};
  // A whole value gives equal bounds: 5.0 gives 5 and 5, while 5.3 gives 5 and 6. Code that
  // interpolates must allow for a zero width.
  return {static_cast<int>(std::floor(v)), static_cast<int>(std::ceil(v)), true, true};
}

namespace {

constexpr MunsellHue kInvalidHue{MunColor::kInvalid, 10.0};

// Weights that sum to 0 say nothing; they count as equal.
void NormaliseWeights(double* w1, double* w2) {
  if (*w1 + *w2 == 0.0) *w1 = *w2 = 1.0;
}

// A step outside (0, 10] moves into the neighbouring family.
MunsellHue Wrapped(int family, double step) {
  // A step of exactly 0 is left as it is, not turned into step 10 of the family before.
  if (step > 10.0) return {MunsellNextFamily(family), step - 10.0};
  if (step < 0.0) return {MunsellPrevFamily(family), step + 10.0};
  return {family, step};
}

}  // namespace

MunsellHue MunsellHueBlend(int f1, double s1, double w1, int f2, double s2, double w2) {
  NormaliseWeights(&w1, &w2);
  // Hues become positions on a circle of 100, family times 10 plus step. The weights are swapped
  // along with the positions so that each stays with its own hue.
  double lo = 10.0 * f1 + s1, hi = 10.0 * f2 + s2, wLo = w1, wHi = w2;
  if (lo > hi) {
    std::swap(lo, hi);
    std::swap(wLo, wHi);
  }
  if (hi - lo > 50.0) lo += 100.0;  // the short way round the circle
  double m = (lo * wLo + hi * wHi) / (wLo + wHi);
  if (!std::isfinite(m)) return kInvalidHue;  // from a hue or weight that is not a number
  if (m > 100.0) m -= 100.0;
  // Position 100 would give family 10, so it is held at family 9, step 10. Family 9 step 5 and
  // family 0 step 5 with equal weights show it: 95 and 5 become 95 and 105, with mean 100.
  const int family = std::min(static_cast<int>(std::floor(m / 10.0)), 9);
  return {family, m - 10.0 * family};
}

MunsellHue MunsellHueMean(int f1, double s1, double w1, int f2, double s2, double w2) {
  if (f1 == MunColor::kNeutral) return {f2, s2};
  if (f2 == MunColor::kNeutral) return {f1, s1};
  NormaliseWeights(&w1, &w2);
  if (f1 == f2) return {f1, (s1 * w1 + s2 * w2) / (w1 + w2)};
  if (f2 == MunsellNextFamily(f1)) {
    // t is the weighted distance back from the border between the families. Steps 8 and 4 with
    // equal weights give (2 - 4) / 2 = -1, so the mean is step 1 of f2.
    const double t = ((10.0 - s1) * w1 - s2 * w2) / (w1 + w2);
    return t >= 0.0 ? MunsellHue{f1, 10.0 - t} : MunsellHue{f2, -t};
  }
  if (f2 == MunsellPrevFamily(f1)) {
    const double t = ((10.0 - s2) * w2 - s1 * w1) / (w1 + w2);
    return t >= 0.0 ? MunsellHue{f2, 10.0 - t} : MunsellHue{f1, -t};
  }
  return MunsellHueBlend(f1, s1, w1, f2, s2, w2);
}

MunsellHue MunsellHueMeanNear(int f1, double s1, double w1, int f2, double s2, double w2) {
  if (f1 == MunColor::kNeutral) return {f2, s2};
  if (f2 == MunColor::kNeutral) return {f1, s1};
  NormaliseWeights(&w1, &w2);
  if (f1 == f2) {
    if (std::fabs(s2 - s1) > 2.5) return kInvalidHue;
    return Wrapped(f1, (s1 * w1 + s2 * w2) / (w1 + w2));
  }
  if (f2 == MunsellNextFamily(f1)) {
    // Step 10 of the lower family is step 0 of the upper one, so only s2 adds to the mean: 10 and
    // 2.5 with equal weights give step 1.25 of f2.
    if (s1 != 10.0 || s2 > 2.5) return kInvalidHue;
    return Wrapped(f2, s2 * w2 / (w1 + w2));
  }
  if (f2 == MunsellPrevFamily(f1)) {
    if (s2 != 10.0 || s1 > 2.5) return kInvalidHue;
    return Wrapped(f1, s1 * w1 / (w1 + w2));
  }
  return kInvalidHue;
}

Tristimulus ClipToMgO(double x, double y, double z) {
  double c[3] = {x, y, z};
  const int largest = static_cast<int>(std::max_element(c, c + 3) - c);
  const int smallest = static_cast<int>(std::min_element(c, c + 3) - c);
  const double mx = c[largest], mn = c[smallest];
  if (mx > 1.0 && mn > 1.0) {
    c[0] = c[1] = c[2] = 1.0;
  } else if (mx > 1.0) {
    // The three indices sum to 3, which leaves the middle one. Here mn <= 1 < mx, so the two
    // indices differ and the division below is defined.
    const int middle = 3 - largest - smallest;
    const double t = (c[middle] - mn) / (mx - mn);
    // The middle component keeps its relative place between the smallest and the largest: (1.5,
    // 1.0, 0.5) becomes (1, 0.75, 0.5) before the final scaling.
    c[middle] = mn + t * (1.0 - mn);
    c[largest] = 1.0;
  }
  // The factor matches MunsellValueToY(10), so a clipped luminance of 1 corresponds to value 10.
  return {c[0] * 1.02568, c[1] * 1.02568, c[2] * 1.02568};
}

}  // namespace gem
