#pragma once
// The unpolarised Fresnel reflectance that every tracer uses: the mean of
// the s and p reflectances at a surface between the material (index n) and
// the outside (index 1). Inline: the tracers call it for every sample at
// every facet a path meets.

#include <cmath>

namespace gem {

// c is the cosine between the ray and the outward surface normal: positive
// when the ray leaves the material, otherwise it enters. Returns the part of
// the energy reflected, in [0, 1]; 1 under total internal reflection.
inline double FresnelReflectance(double c, double n) {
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
