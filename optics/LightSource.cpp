/*
 * Setters that refresh the squared radius and rim angle derived from a disc's size and distance
 * before they run the resize hook and raise the modified flag.
 */
#include "optics/LightSource.h"

#include <cmath>

namespace gem {

LightSource::LightSource(double radius, double distance)
    : radius_(radius),
      radiusSquared_(radius * radius),
      distance_(distance),
      rimAngle_(std::atan2(radius, distance)),
      spectra_(EqualEnergySpectrum()) {}

void LightSource::SetSpectrum(int kind, const SpectrumTables& tables) {
  kind_ = kind;
  // Copies the table pointers, not the samples, so the arrays behind them must outlive this
  // source.
  spectra_ = tables;
  Touch();
}

void LightSource::SetRadius(double radius) {
  radius_ = radius;
  radiusSquared_ = radius * radius;
  rimAngle_ = std::atan2(radius_, distance_);
  DiscsResized();
  Touch();
}

void LightSource::SetDistance(double distance) {
  distance_ = distance;
  rimAngle_ = std::atan2(radius_, distance_);
  DiscsResized();
  Touch();
}

}  // namespace gem
