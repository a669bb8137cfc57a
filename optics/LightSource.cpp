#include "optics/LightSource.h"

namespace gem {

LightSource::LightSource(double radius, double distance)
    : radius_(radius), radiusSquared_(radius * radius), distance_(distance), spectra_(EqualEnergySpectrum()) {}

void LightSource::SetSpectrum(int kind, const SpectrumTables& tables) {
  kind_ = kind;
  spectra_ = tables;
  Touch();
}

void LightSource::SetRadius(double radius) {
  radius_ = radius;
  radiusSquared_ = radius * radius;
  Touch();
}

}  // namespace gem
