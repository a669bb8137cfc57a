#include "optics/Fresnel.h"

#include <cmath>

namespace gem {

double FresnelReflectance(double c, double n) {
  // x is the squared sine of the refracted angle (Snell's law).
  double x;
  if (c > 0.0) {
    x = n * n * (1.0 - c * c);
  } else {
    c = -c;
    x = (1.0 - c * c) / (n * n);
  }
  if (x >= 1.0) return 1.0;
  const double ct = std::sqrt(1.0 - x);
  const double ci = c;
  // Written for a ray entering the material; for a ray leaving it the two
  // expressions swap their roles, which leaves the mean unchanged.
  const double rs = (ci - n * ct) / (n * ct + ci);
  const double rp = (n * ci - ct) / (ct + n * ci);
  return (rs * rs + rp * rp) * 0.5;
}

}  // namespace gem
