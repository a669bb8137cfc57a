#pragma once
// The unpolarised Fresnel reflectance that every tracer uses: the mean of
// the s and p reflectances at a surface between the material (index n) and
// the outside (index 1).

namespace gem {

// c is the cosine between the ray and the outward surface normal: positive
// when the ray leaves the material, otherwise it enters. Returns the part of
// the energy reflected, in [0, 1]; 1 under total internal reflection.
double FresnelReflectance(double c, double n);

}  // namespace gem
