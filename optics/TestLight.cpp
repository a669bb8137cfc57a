#include "optics/TestLight.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace gem {
namespace {

constexpr double kFullAngle = 90.0;  // degrees: a viewer inside the observer disc sees only it

// True when `cur` must be drawn before `prev` in the list: hemisphere
// lights first, in their order, then the others by increasing distance.
// Equal distances keep their order.
bool DrawsBefore(const Light& cur, const Light& prev) {
  const bool prevHemisphere = (prev.Flags() & Light::kHemisphere) != 0;
  const bool curHemisphere = (cur.Flags() & Light::kHemisphere) != 0;
  if (prevHemisphere) return false;
  return curHemisphere || cur.Distance() < prev.Distance();
}

// The angles (degrees) of a unit direction, inverse to DirectionFromAngles.
void AnglesOf(const Vec3& l, double& azimuth, double& elevation) {
  const double e = std::asin(std::clamp(l.y, -1.0, 1.0));
  const double q = l.z / std::cos(e);
  azimuth = 0.0;  // also at the poles, where q has no value
  if (q <= -1.0) {
    azimuth = 180.0;
  } else if (q < 1.0) {
    azimuth = std::acos(q) * kDegreesPerRadian;
    if (l.x < 0.0) azimuth = -azimuth;
  }
  elevation = e * kDegreesPerRadian;
}

}  // namespace

TestLight::TestLight(int n)
    : lights_(static_cast<std::size_t>(std::max(n, 1))),
      order_(lights_.size()),
      sharpness_(kEdgeLogit / kDefaultEdgeWidth),
      preparedLights_(lights_.size()) {
  for (std::size_t i = 0; i < lights_.size(); ++i) {
    lights_[i].SetFlags(i == 0 ? Light::kOn | Light::kSoftEdge : Light::kSoftEdge);
  }
  std::iota(order_.begin(), order_.end(), 0);
  SelectColourSet();
  flare_.SetFlags(Flare::kCoverageWeighted);
}

double TestLight::GetLuminance() const {
  double sum = 0.0;
  for (const Light& light : lights_) {
    if (light.IsOn() && !light.FollowsObserver() && !light.IsObserver()) sum += light.GetLuminance();
  }
  if (flare_.IsOn()) sum += flare_.GetLuminance();
  return sum * scale_ + ambient_;
}

// Per place in the drawing order; on the stack for the lightings there are
// (a few lights), on the heap beyond.
class TestLight::RayState {
public:
  explicit RayState(std::size_t lights) {
    if (lights > kOnStack) heap_.resize(lights);
    lights_ = lights > kOnStack ? heap_.data() : stack_;
  }
  RayState(const RayState&) = delete;
  RayState& operator=(const RayState&) = delete;

  LightOnRay& Light(std::size_t k) { return lights_[k]; }
  const LightOnRay& Light(std::size_t k) const { return lights_[k]; }

  LightOnRay flare;
  ObserverOnRay observer;

private:
  static constexpr std::size_t kOnStack = 32;
  LightOnRay stack_[kOnStack];
  std::vector<LightOnRay> heap_;
  LightOnRay* lights_;
};

double TestLight::GetRadiance(int mode, std::uint32_t wavelength, const Vec3& p, const Vec3& d) {
  if (!prepared_) Prepare();
  RayState ray(order_.size());
  PrepareRay(p, d, ray);
  return RadianceOnRay(ray, SpectralSlotOf(mode, wavelength));
}

void TestLight::GetRadiances(int mode, int count, const std::uint32_t* wavelengths, const Vec3& p, const Vec3& d,
                             double* radiances) {
  if (!prepared_) Prepare();
  RayState ray(order_.size());
  PrepareRay(p, d, ray);
  for (int i = 0; i < count; ++i) radiances[i] = RadianceOnRay(ray, SpectralSlotOf(mode, wavelengths[i]));
}

void TestLight::Prepare() {
  if (!orderValid_) {
    SortLights(LightCount());
    orderValid_ = true;
  }
  for (std::size_t i = 0; i < lights_.size(); ++i)
    preparedLights_[i] = {lights_[i].SoftRimOf(sharpness_), lights_[i].HasFiniteRadiance()};
  PrepareObserver();
  prepared_ = true;
}

// A soft-edged observer disc seen under at most the angle A (from rays
// that start at least farFrom from its centre) lets a ray whose angle from
// the centre is beyond A + the edge width see the lights alone (a weight
// of exactly 1); rays whose cosine with the centre's direction is at most
// farCosine are such rays. The margin covers the rounding of the arc sine
// and cosine by far.
void TestLight::PrepareObserver() {
  constexpr double kNearFraction = 0.99;  // of the centre's distance from the stone's centre
  constexpr double kMarginDegrees = 0.01;
  stretch_ = 1.0 / observerAspect_ - 1.0;
  observerCentre_ = Stretched(observerDistance_ * axis_);
  observerFarFrom_ = kNearFraction * Length(observerCentre_);
  observerFarCosine_ = -2.0;  // no ray
  if (!(observerSize_ > 0.0) || !(observerSize_ < observerFarFrom_)) return;
  const double farthestDegrees =
      std::asin(observerSize_ / observerFarFrom_) * kDegreesPerRadian + edgeWidth_ + kMarginDegrees;
  if (farthestDegrees < kFullAngle) observerFarCosine_ = std::cos(farthestDegrees * kRadiansPerDegree);
}

void TestLight::PrepareRay(const Vec3& p, const Vec3& d, RayState& ray) const {
  for (std::size_t k = 0; k < order_.size(); ++k) {
    const auto i = static_cast<std::size_t>(order_[k]);
    const Light& light = lights_[i];
    if (!light.IsOn()) continue;
    const PreparedLight& prepared = preparedLights_[i];
    const double t = light.GetTransmission(p, d, prepared.rim);
    // A ray that misses the disc adds 0 x the light's radiance: nothing,
    // when that radiance is finite.
    ray.Light(k) = {t, t == 1.0 && prepared.finite ? RayRadiance{} : light.OnRay(p, d)};
  }
  if (flare_.IsOn()) flare_.Along(p, d, &ray.flare.transmission, &ray.flare.radiance);
  ray.observer = ObserverAlong(p, d);
}

double TestLight::RadianceOnRay(const RayState& ray, const SpectralSlot& slot) const {
  return ApplyObserver(ray, AddFlare(ray, CompositeOfLights(ray, slot), slot));
}

double TestLight::CompositeOfLights(const RayState& ray, const SpectralSlot& slot) const {
  double s = 0.0;
  for (std::size_t k = order_.size(); k-- > 0;) {
    const Light& light = lights_[static_cast<std::size_t>(order_[k])];
    if (!light.IsOn()) continue;
    const double t = ray.Light(k).transmission;
    if ((light.Flags() & (Light::kOccluding | Light::kHemisphere)) != 0) s *= t;
    s += (1.0 - t) * ray.Light(k).radiance.At(SpectralFactorAt(light.Spectrum(), slot));
  }
  return s;
}

double TestLight::AddFlare(const RayState& ray, double s, const SpectralSlot& slot) const {
  if (!flare_.IsOn()) return s;
  const double t = ray.flare.transmission;
  if ((flare_.Flags() & Flare::kOccluding) != 0) s *= t;
  const double radiance = ray.flare.radiance.At(SpectralFactorAt(flare_.Spectrum(), slot));
  return (flare_.Flags() & Flare::kCoverageWeighted) != 0 ? s + (1.0 - t) * radiance : s + radiance;
}

// The observer's disc on the viewing axis, seen in a space stretched along
// the up axis by 1 / aspect, so that the disc can be an ellipse.
TestLight::ObserverOnRay TestLight::ObserverAlong(const Vec3& p, const Vec3& d) const {
  ObserverOnRay on;
  if (!(observerSize_ > 0.0)) return on;
  Vec3 direction = Stretched(d);
  direction.SetLength(1.0);
  const Vec3 v = observerCentre_ - Stretched(p);
  const double c = Dot(v, direction);
  if ((flare_.Flags() & Flare::kCoverageWeighted) != 0) {
    // Soft edge: a linear blend over edgeWidth degrees on either side of
    // the disc's rim.
    const double r = Length(v);
    on.kind = ObserverOnRay::kBlend;
    if (r >= observerFarFrom_ && c <= r * observerFarCosine_) return on;  // a weight of 1
    const double discAngle = r <= observerSize_ ? kFullAngle : std::asin(observerSize_ / r) * kDegreesPerRadian;
    const double rayAngle = r <= c ? 0.0 : std::acos(std::clamp(c / r, -1.0, 1.0)) * kDegreesPerRadian;
    const double x = rayAngle - discAngle;
    double g = 0.0;
    if (x >= edgeWidth_) {
      g = 1.0;
    } else if (x > -edgeWidth_) {
      g = (x / edgeWidth_ + 1.0) / 2.0;
    }
    on.lightsWeight = g;
    return on;
  }
  if (c > 0.0 && LengthSquared(v) - c * c < observerSize_ * observerSize_) on.kind = ObserverOnRay::kObserverOnly;
  return on;
}

double TestLight::ApplyObserver(const RayState& ray, double s) const {
  switch (ray.observer.kind) {
    case ObserverOnRay::kBlend: {
      const double g = ray.observer.lightsWeight;
      return scale_ * (g * s + (1.0 - g) * observerRadiance_);
    }
    case ObserverOnRay::kObserverOnly: return scale_ * observerRadiance_;
    default: return scale_ * s;
  }
}

void TestLight::Transform(const FrameMatrix& m) {
  axis_ = m.Apply(axis_);
  upAxis_ = m.Apply(upAxis_);
  for (Light& light : lights_) {
    if (light.FollowsObserver() || light.IsObserver()) light.TransformDirections(m);
  }
  Touch();
}

void TestLight::TransformDirections(const FrameMatrix& m) {
  for (Light& light : lights_) light.TransformDirections(m);
  flare_.TransformDirections(m);
  Touch();
}

void TestLight::RestoreDirections() {
  axis_ = {0.0, 0.0, 1.0};
  upAxis_ = {0.0, 1.0, 0.0};
  for (Light& light : lights_) light.RestoreDirections();
  flare_.RestoreDirections();
  Touch();
}

void TestLight::SetModified(bool modified) {
  modified_ = modified;
  if (!modified) flare_.SetModified(false);
}

const SpectrumTables& TestLight::GetSpectralTables(int kind) const {
  if (IsColourKind(kind)) return colourTables_[static_cast<std::size_t>(kind - kFirstColourKind)];
  return IlluminantSpectrum(kind);  // equal energy for every other kind
}

void TestLight::SelectColourSet() {
  for (int k = 0; k < kColourKindCount; ++k) {
    colourTables_[static_cast<std::size_t>(k)] = ColourSetSpectrum(colourSet_, kFirstColourKind + k);
  }
}

void TestLight::SetColourSet(int colourSet) {
  colourSet_ = colourSet;
  SelectColourSet();
  for (int i = LightCount() - 1; i >= 0; --i) SetLightKind(i, lights_[static_cast<std::size_t>(i)].Kind());
  Touch();
}

void TestLight::SetLightKind(int i, int kind) {
  if (Light* light = LightOrNull(i)) light->SetSpectrum(kind, GetSpectralTables(kind));
  Touch();
}

void TestLight::SetFlareKind(int kind) {
  flare_.SetSpectrum(kind, GetSpectralTables(kind));
  Touch();
}

void TestLight::SetEdgeWidth(double degrees) {
  edgeWidth_ = degrees;
  sharpness_ = degrees > 0.0 ? std::min(kEdgeLogit / degrees, kMaxSharpness) : kMaxSharpness;
  Touch();
}

void TestLight::SetSharpness(double perDegree) {
  sharpness_ = perDegree;
  edgeWidth_ = perDegree > 0.0 ? std::min(kEdgeLogit / perDegree, kMaxEdgeWidth) : kMaxEdgeWidth;
  Touch();
}

// A light that follows the observer keeps its place in the observer's view:
// its angle from the axis scales with oldDistance / newDistance, its
// distance with newDistance / oldDistance.
void TestLight::FollowObserver(Light& light, double oldDistance, double newDistance) {
  const Vec3 l = light.Direction();
  const double c = std::clamp(Dot(axis_, l), -1.0, 1.0);
  Vec3 across = l - c * axis_;
  across.SetLength(1.0);
  const double angle = std::acos(c) * oldDistance / newDistance;
  Vec3 turned = std::cos(angle) * axis_ + std::sin(angle) * across;
  turned.SetLength(1.0);
  double azimuth = 0.0, elevation = 0.0;
  AnglesOf(turned, azimuth, elevation);
  light.SetDirection(azimuth, elevation);
  light.SetDistance(light.Distance() * newDistance / oldDistance);
}

void TestLight::SetObserverDistance(double distance) {
  const double old = observerDistance_;
  const bool canScale = old > 0.0 && distance > 0.0;
  for (std::size_t i = lights_.size(); i-- > 0;) {
    Light& light = lights_[i];
    if (light.FollowsObserver() && canScale) FollowObserver(light, old, distance);
    if (light.IsObserver()) light.SetDistance(distance);
  }
  observerDistance_ = distance;
  Touch();
}

void TestLight::SetObserverSize(double size) {
  bool hasObserverLight = false;
  for (Light& light : lights_) {
    if (!light.IsObserver()) continue;
    light.SetRadius(size);
    hasObserverLight = true;
  }
  observerSize_ = hasObserverLight ? 0.0 : size;
  Touch();
}

double TestLight::GetObserverSize() const {
  for (const Light& light : lights_) {
    if (light.IsObserver()) return light.Radius();
  }
  return observerSize_;
}

// Passes of neighbour swaps until one swaps nothing, so that lights that
// compare equal keep their order.
void TestLight::SortLights(int n) {
  const std::size_t count = std::min(order_.size(), static_cast<std::size_t>(std::max(n, 0)));
  if (count < 2) return;
  for (bool swapped = true; swapped;) {
    swapped = false;
    for (std::size_t j = 1; j < count; ++j) {
      const Light& prev = lights_[static_cast<std::size_t>(order_[j - 1])];
      const Light& cur = lights_[static_cast<std::size_t>(order_[j])];
      if (DrawsBefore(cur, prev)) {
        std::swap(order_[j - 1], order_[j]);
        swapped = true;
      }
    }
  }
}

void TestLight::SetLightIsObserver(int i, bool isObserver) {
  if (Light* light = LightOrNull(i)) light->SetIsObserver(isObserver);
  Touch();
}

void TestLight::SetLightFollowsObserver(int i, bool follows) {
  if (Light* light = LightOrNull(i)) light->SetFollowsObserver(follows);
  Touch();
}

void TestLight::GetLightIntensity(int i, double& intensity) const {
  intensity = HasLight(i) ? LightAt(i).Intensity() : 0.0;
}

void TestLight::SetLightFlags(int i, std::uint32_t flags) {
  if (Light* light = LightOrNull(i)) light->SetFlags(flags);
  Touch();
}

void TestLight::SetLightIntensity(int i, double intensity) {
  if (Light* light = LightOrNull(i)) light->SetIntensity(intensity);
  Touch();
}

void TestLight::SetLightExponent(int i, double exponent) {
  if (Light* light = LightOrNull(i)) light->SetExponent(exponent);
  Touch();
}

void TestLight::SetLightDirection(int i, double azimuth, double elevation) {
  if (Light* light = LightOrNull(i)) light->SetDirection(azimuth, elevation);
  Touch();
}

void TestLight::SetLightDistance(int i, double distance) {
  if (Light* light = LightOrNull(i)) light->SetDistance(distance);
  orderValid_ = false;
  Touch();
}

void TestLight::SetLightRadius(int i, double radius) {
  if (Light* light = LightOrNull(i)) light->SetRadius(radius);
  Touch();
}

int TestLight::GetLightKind(int i) const { return HasLight(i) ? LightAt(i).Kind() : kEqualEnergy; }

std::uint32_t TestLight::GetLightFlags(int i) const { return HasLight(i) ? LightAt(i).Flags() : 0; }

void TestLight::GetLightColourXYZ(int i, double& x, double& y, double& z) const {
  x = y = z = 0.0;
  if (HasLight(i)) LightAt(i).GetXYZ(x, y, z);
}

}  // namespace gem
