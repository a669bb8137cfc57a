#include "optics/Scene1.h"

#include <new>

#include "colour/ColourConstants.h"

namespace gem {
namespace {

// The grid of the facet-image pass when it runs on the calling thread:
// regions of up to 100 vertices, 101 image segments, 100 extra ones.
constexpr int kBigGridWidth = 100;
constexpr int kBigGridRows = 101;
constexpr int kBigGridExtra = 100;

// The white of the appearance model and of the CAT97 transform before any
// adaptation: equal energy at Y = 100.
constexpr double kReferenceWhite = 100.0;

}  // namespace

Scene1::Scene1()
    : defaultDisplayMatrix_(Colours().DisplayRgbMatrix[7]),
      displayMatrix_(defaultDisplayMatrix_),
      colourModel_(std::make_unique<CIECAM97s>()),
      bigGrid_(std::make_unique<SampleGrid>(kBigGridWidth, kBigGridRows, kBigGridExtra)) {
  SetModified(true);
  RebuildCat97(displayMatrix_, {kReferenceWhite, kReferenceWhite, kReferenceWhite});
  colourModel_->SetWhitePoints(kReferenceWhite, kReferenceWhite, kReferenceWhite, kReferenceWhite, kReferenceWhite,
                               kReferenceWhite, adaptationDegree_);
  SetSpectralSampling(kSamples20);
}

Scene1::~Scene1() = default;

std::unique_ptr<Scene> CreateScene() {
  try {
    return std::make_unique<Scene1>();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void Scene1::SetLighting(IOVLighting* lighting) {
  lighting_ = lighting;
  SetModified(true);
}

bool Scene1::SetMaxRaySegments(int n) {
  SetDirty();
  if (n < 0 || n > kMaxRaySegments) return false;
  maxRaySegments_ = n;
  return true;
}

bool Scene1::SetFacetImageDepth(int n) {
  SetDirty();
  if (n < 0 || n > kMaxFacetImageDepth) return false;
  facetImageDepth_ = n;
  return true;
}

void Scene1::SetDisplayMode(int mode) {
  SetDirty();
  if (mode == kGreyDisplayMode) {
    flags_ &= ~kRetiredLayerFlags;
    flags_ |= kGreyDisplayFlag;
  } else if (mode == kColourDisplayMode) {
    flags_ &= ~(kRetiredLayerFlags | kGreyDisplayFlag);
    flags_ |= kColourDisplayFlag;
  }
}

void Scene1::SetTraceMode(int mode) {
  SetDirty();
  traceMode_ = mode;
}

void Scene1::SetGamma(double gamma) {
  SetDirty();
  gamma_ = gamma;
}

void Scene1::SetZoneExpansion(double distance) {
  SetDirty();
  zoneExpansion_ = distance;
}

EyeProjection Scene1::GetEyePosition() const {
  const Eyes viewer = eyes_ ? *eyes_ : Eyes{};
  EyeProjection eye;
  if (viewer.eyeMode == kLeftEye) eye.k = -0.5 * viewer.GetSeparation();
  if (viewer.eyeMode == kRightEye) eye.k = 0.5 * viewer.GetSeparation();
  // An eye so far away that the view is as good as orthographic.
  constexpr double kFarEyeDistance = 1000000.0;
  if (!perspective_) eye.D = viewer.distance;
  else if (perspective_->P[1] != 0.0) eye.D = perspective_->P[0] * perspective_->P[0] / -perspective_->P[1];
  else eye.D = kFarEyeDistance;
  return eye;
}

double Scene1::ViewingDistance() const { return eyes_ ? eyes_->distance : Eyes::kDefaultDistance; }

bool Scene1::IsModified() const { return modified_ || (lighting_ && lighting_->IsModified()); }

void Scene1::SetModified(bool modified) {
  modified_ = modified;
  if (!modified && lighting_) lighting_->SetModified(false);
}

}  // namespace gem
