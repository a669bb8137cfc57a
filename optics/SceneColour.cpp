// The scene's colour pipeline: the spectral sampling, the chromatic
// adaptation to an illuminant, and the transform from CIE XYZ to display
// RGB that every display colour goes through.

#include <algorithm>

#include "colour/ColourConstants.h"
#include "geometry/Numeric.h"
#include "optics/LightSpectra.h"
#include "optics/Scene1.h"
#include "optics/SceneDrawing.h"
#include "optics/SpectralMatching.h"
#include "optics/TestLight.h"

namespace gem {
namespace {

constexpr double kWhiteLevel = 100.0;
// The light whose colour is the appearance model's background, when the
// lighting has it.
constexpr int kBackgroundLight = 6;
// A background without light would leave the model without an adapting
// field: each component gets at least this.
constexpr double kLeastBackground = 1e-5;

}  // namespace

Matrix3d Scene1::AdaptationMatrix() const {
  if (adaptationKind_ == 0) return Matrix3d::Identity();
  const ColourConstants& k = Colours();
  return k.KriesToXyz * adaptationGain_ * k.XyzToKries;
}

Vec3 Scene1::AdaptColour(const Vec3& xyz) const { return AdaptationMatrix() * xyz; }

Vec3 Scene1::AdaptationWhite(int kind) const {
  return SpectrumWhite(IlluminantSpectrum(kind).table[static_cast<std::size_t>(spectralMode_)], spectralMode_);
}

Vec3 Scene1::AdaptationBackground() const {
  Vec3 b{0.0, 0.0, 0.0};
  if (const auto* light = dynamic_cast<const TestLight*>(lighting_);
      light && light->LightCount() > kBackgroundLight) {
    light->GetLightColourXYZ(kBackgroundLight, b.x, b.y, b.z);
    b = b * light->Scale();
  }
  if (b.x + b.y + b.z < kLeastBackground) b = b + Vec3{kLeastBackground, kLeastBackground, kLeastBackground};
  return b * kWhiteLevel;
}

void Scene1::SetAdaptationKind(int kind) {
  adaptationKind_ = kind;
  const Vec3 destination{kWhiteLevel, kWhiteLevel, kWhiteLevel};
  Vec3 source = destination;
  if (kind != 0) {
    source = kWhiteLevel * AdaptationWhite(kind);
    // The first gain is 1 rather than 100 / Ys: Ys is 100 for every stored
    // spectrum.
    adaptationGain_ = Matrix3d::Diagonal(1.0, kWhiteLevel / (-0.46 * source.x + 1.36 * source.y + 0.1 * source.z),
                                         kWhiteLevel / source.z);
  }
  RebuildCat97(displayMatrix_ * AdaptationMatrix(), source);
  const Vec3 background = AdaptationBackground();
  colourModel_->Compute(source.x, source.y, source.z, destination.x, destination.y, destination.z,
                        adaptationDegree_, source.x, source.y, source.z, background.x, background.y, background.z,
                        CIECAM97s::kNewWhites | CIECAM97s::kNewBackground);
}

// Made anew only when what it is made from changes, so that a pointer to it
// stays valid across settings calls that change nothing.
void Scene1::RebuildCat97(const Matrix3d& m, const Vec3& sourceWhite) {
  if (cat97Transform_ && cat97BuiltMatrix_ == m && cat97BuiltWhite_ == sourceWhite &&
      cat97BuiltDegree_ == adaptationDegree_)
    return;
  cat97Transform_ = std::make_unique<NLT_CAT97>(m, sourceWhite.x, sourceWhite.y, sourceWhite.z, kWhiteLevel,
                                                kWhiteLevel, kWhiteLevel, adaptationDegree_);
  cat97BuiltMatrix_ = m;
  cat97BuiltWhite_ = sourceWhite;
  cat97BuiltDegree_ = adaptationDegree_;
}

void Scene1::SetSpectralSampling(int mode) {
  if (mode < kRgbChannels || mode > kSamples77) mode = kSamples20;
  spectralMode_ = mode;
  const Vec3 sums = MatchingSums(mode);
  matchingSums_[0] = sums.x;
  matchingSums_[1] = sums.y;
  matchingSums_[2] = sums.z;
  matchingTable_ = MatchingTable(mode);
  wavelengths_ = SpectralWavelengths(mode);
  sampleCount_ = SpectralSampleCount(mode);
  SetAdaptationKind(adaptationKind_);
}

SpectralWeights Scene1::Sampling() const {
  return {spectralMode_, sampleCount_, wavelengths_, matchingTable_, matchingSums_};
}

const NonLinTrans3d* Scene1::GetDisplayTransform() {
  if (useCat97_ == 1) {
    if (!(cat97Transform_->DisplayMatrix() == displayMatrix_)) cat97Transform_->SetMatrix(displayMatrix_);
    return cat97Transform_.get();
  }
  if (useCat97_ != 0) return displayTransform_.get();

  const Matrix3d m = displayMatrix_ * AdaptationMatrix();
  const int kind = std::clamp(displayTransformKind_, static_cast<int>(kGreyPullTransform),
                              static_cast<int>(kGamutEdgeTransform));
  if (!displayTransform_ || !(m == displayTransformMatrix_) || kind != displayTransformBuiltKind_) {
    if (kind == kGreyPullTransform) displayTransform_ = std::make_unique<NLT_xx_xx_xx>(m);
    else if (kind == kGamutFaceTransform) displayTransform_ = std::make_unique<NLT_14_02_02>(m);
    else displayTransform_ = std::make_unique<NLT_15_02_02>(m);
    displayTransformMatrix_ = m;
    displayTransformBuiltKind_ = kind;
  }
  return displayTransform_.get();
}

Vec3 Scene1::ColourToDisplay(const Vec3& xyz) { return DisplayColour(xyz, (flags_ & kColourDisplayFlag) != 0); }

Vec3 Scene1::DisplayColour(const Vec3& xyz, bool colour) {
  Vec3 c{0.0, 0.0, 0.0};
  if (const NonLinTrans3d* t = GetDisplayTransform()) {
    double in[3] = {xyz.x, xyz.y, xyz.z}, out[3];
    t->Transform(out, in);
    c = {out[0], out[1], out[2]};
  }
  if (colour) {
    c = NormaliseToMax(c);
  } else {
    const double grey = (c.x + c.y + c.z) / 3.0;
    c = {grey, grey, grey};
  }
  return {SafePow(c.x, gamma_), SafePow(c.y, gamma_), SafePow(c.z, gamma_)};
}

}  // namespace gem
