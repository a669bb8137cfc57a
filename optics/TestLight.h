#pragma once
// TestLight: the lighting environment of a scene. An ordered set of light
// discs, one flare, an ambient term (added by the callers), an overall
// scale, and the observer, the viewer's head, which the stone shows as a
// disc of its own on the viewing axis.
//
// A radiance query lays the lights down from the farthest to the nearest
// (hemisphere lights last): an occluding disc hides what lies behind it, a
// non-occluding one only adds. The flare comes next, then the observer's
// disc, then the scale.
//
// The first radiance query sorts the lights once (the lighting belongs to
// one scene, used by one thread at a time).

#include <array>
#include <cstdint>
#include <vector>

#include "optics/Flare.h"
#include "optics/Light.h"
#include "optics/Lighting.h"

namespace gem {

class TestLight : public Lighting {
public:
  // ln(97 / 3): a soft rim `edgeWidth` degrees inside or outside transmits
  // 3 % or 97 % when the sharpness is this over the edge width.
  static constexpr double kEdgeLogit = 3.4760986898352733;
  static constexpr double kDefaultEdgeWidth = 0.35;
  static constexpr double kMaxSharpness = 100.0;
  static constexpr double kMaxEdgeWidth = 2.0;

  // n lights (at least 1): light 0 is on with a soft edge, the others have
  // a soft edge and are off; kinds 1..7 take the line colour set.
  explicit TestLight(int n);

  // The lights that are on and not bound to the observer, plus the flare
  // when on, times the scale, plus the ambient term.
  double GetLuminance() const override;
  double GetAmbient() const override { return ambient_; }
  double GetRadiance(int mode, std::uint32_t wavelength, const Vec3& p, const Vec3& d) override;
  // The lights' transmissions and shapes, the flare's and the observer's
  // disc are worked out once for the ray; only the spectra are looked up
  // per wavelength.
  void GetRadiances(int mode, int count, const std::uint32_t* wavelengths, const Vec3& p, const Vec3& d,
                    double* radiances) override;
  // Turns the observer axes and the observer-bound lights; the other
  // lights and the flare stay fixed to the stone.
  void Transform(const FrameMatrix& m) override;
  void TransformDirections(const FrameMatrix& m) override;
  void RestoreDirections() override;
  // Its own flag or the flare's; the lights' flags are not consulted.
  bool IsModified() const override { return modified_ || flare_.IsModified(); }
  // Clearing also clears the flare's flag.
  void SetModified(bool modified) override;
  void PrepareQueries() override {
    if (!prepared_) Prepare();
  }

  // Spectra of a kind: 1..7 from the current colour set, 8..14 the
  // illuminants, any other kind equal energy.
  const SpectrumTables& GetSpectralTables(int kind) const;
  void SelectColourSet();
  // Stores the set and re-applies every light's kind (the flare keeps the
  // tables it was given until its kind is set again).
  void SetColourSet(int colourSet);
  void SetLightKind(int i, int kind);
  void SetFlareKind(int kind);

  // Two views of one soft-edge setting: each stores its value and derives
  // the other, within the limits above.
  void SetEdgeWidth(double degrees);
  void SetSharpness(double perDegree);

  // Moves the observer: lights that follow it turn towards or away from the
  // axis in proportion and scale their distance, the observer's own light
  // moves to the new distance. A distance that is not positive leaves the
  // following lights as they are.
  void SetObserverDistance(double distance);
  // The observer's own lights get the radius; the lighting's own disc is
  // used only when there is no observer light.
  void SetObserverSize(double size);
  // The radius of the first observer light, else the lighting's own.
  double GetObserverSize() const;
  // Sorts the drawing order of the first n positions.
  void SortLights(int n);

  void SetAmbient(double ambient) {
    ambient_ = ambient;
    Touch();
  }
  void SetScale(double scale) {
    scale_ = scale;
    Touch();
  }
  void SetObserverRadiance(double radiance) {
    observerRadiance_ = radiance;
    Touch();
  }
  void SetObserverAspect(double aspect) {
    observerAspect_ = aspect;
    Touch();
  }

  // Accessors by light index. An index outside 0..LightCount() - 1 changes
  // nothing; the getters then give 0.
  void SetLightIsObserver(int i, bool isObserver);
  void SetLightFollowsObserver(int i, bool follows);
  void GetLightIntensity(int i, double& intensity) const;
  void SetLightFlags(int i, std::uint32_t flags);
  void SetLightIntensity(int i, double intensity);
  void SetLightExponent(int i, double exponent);
  void SetLightDirection(int i, double azimuth, double elevation);
  void SetLightDistance(int i, double distance);
  void SetLightRadius(int i, double radius);
  int GetLightKind(int i) const;
  std::uint32_t GetLightFlags(int i) const;
  void GetLightColourXYZ(int i, double& x, double& y, double& z) const;

  int LightCount() const { return static_cast<int>(lights_.size()); }
  bool HasLight(int i) const { return i >= 0 && i < LightCount(); }
  // Light i; i must be a valid index.
  const Light& LightAt(int i) const { return lights_[static_cast<std::size_t>(i)]; }
  Flare& GetFlare() { return flare_; }
  const Flare& GetFlare() const { return flare_; }
  const std::vector<int>& DrawingOrder() const { return order_; }

  int ColourSetInUse() const { return colourSet_; }
  const Vec3& Axis() const { return axis_; }
  const Vec3& UpAxis() const { return upAxis_; }
  double Scale() const { return scale_; }
  double EdgeWidth() const { return edgeWidth_; }
  double Sharpness() const { return sharpness_; }
  double ObserverRadiance() const { return observerRadiance_; }
  // The lighting's own observer disc (0 = none); see GetObserverSize.
  double OwnObserverSize() const { return observerSize_; }
  double ObserverDistance() const { return observerDistance_; }

private:
  // What the lighting knows of a light between changes.
  struct PreparedLight {
    Light::SoftRim rim;
    bool finite = false;  // Light::HasFiniteRadiance
  };
  // What a light sheds along the ray of a query, before its spectrum.
  struct LightOnRay {
    double transmission;
    RayRadiance radiance;
  };
  // How the observer's disc changes the lights' composite along the ray:
  // not at all, a blend with weight `lightsWeight` of the composite, or
  // the disc's own radiance.
  struct ObserverOnRay {
    enum Kind { kLightsOnly, kBlend, kObserverOnly };
    Kind kind = kLightsOnly;
    double lightsWeight = 1.0;
  };

  // Every change of the lighting goes through Touch: the derived values are
  // worked out anew on the next query.
  void Touch() {
    modified_ = true;
    prepared_ = false;
  }
  Light* LightOrNull(int i) { return HasLight(i) ? &lights_[static_cast<std::size_t>(i)] : nullptr; }
  void Prepare();
  // What the lights, the flare and the observer shed along one ray, before
  // the spectra. Kept on the querying thread's stack: threads that share
  // a prepared lighting query it at once.
  class RayState;
  void PrepareRay(const Vec3& p, const Vec3& d, RayState& ray) const;
  void PrepareObserver();
  double RadianceOnRay(const RayState& ray, const SpectralSlot& slot) const;
  double CompositeOfLights(const RayState& ray, const SpectralSlot& slot) const;
  double AddFlare(const RayState& ray, double s, const SpectralSlot& slot) const;
  double ApplyObserver(const RayState& ray, double s) const;
  ObserverOnRay ObserverAlong(const Vec3& p, const Vec3& d) const;
  Vec3 Stretched(const Vec3& x) const { return x + stretch_ * Dot(upAxis_, x) * upAxis_; }
  void FollowObserver(Light& light, double oldDistance, double newDistance);

  bool modified_ = true;
  int colourSet_ = kLineColourSet;
  Vec3 axis_{0.0, 0.0, 1.0};
  Vec3 upAxis_{0.0, 1.0, 0.0};
  std::vector<Light> lights_;
  std::vector<int> order_;
  double scale_ = 1.0;
  double ambient_ = 0.0;
  double edgeWidth_ = kDefaultEdgeWidth;
  double observerRadiance_ = 0.0;
  double sharpness_;
  double observerAspect_ = 1.0;
  double observerSize_ = 0.0;
  double observerDistance_ = 1000.0;
  bool orderValid_ = false;
  std::array<SpectrumTables, kColourKindCount> colourTables_;
  Flare flare_;

  // Derived from the settings on the first query after a change.
  bool prepared_ = false;
  std::vector<PreparedLight> preparedLights_;  // per light
  double stretch_ = 0.0;                       // 1 / aspect - 1 along the up axis
  Vec3 observerCentre_{0.0, 0.0, 0.0};         // the observer's centre, stretched
  // Rays from at least farFrom from the observer's centre that meet its
  // direction at a cosine of at most farCosine see the lights only.
  double observerFarFrom_ = 0.0;
  double observerFarCosine_ = -2.0;
};

}  // namespace gem
