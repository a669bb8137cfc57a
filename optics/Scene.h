#pragma once
// Scene: the renderer's facade. The document, the picture view, the
// estimator and the HDR bridge set up and drive every picture through these
// operations alone (declared in their historical order). A scene refers to
// the lighting, the placed stone, the viewer and an optional perspective
// record, all owned by the caller; it owns the colour pipeline from CIE XYZ
// to display RGB and the sample grid of the HDR pass. CreateScene makes the
// one implementation.
//
// A scene is used by one thread at a time (the document's by the
// user-interface thread, an estimator's by its worker).

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>

#include "colour/CIECAM97s.h"
#include "colour/NonLinTrans3d.h"
#include "geometry/Frame.h"
#include "geometry/Matrix3d.h"
#include "geometry/Vec3.h"
#include "geometry/ZonePool.h"
#include "optics/DrawContext.h"
#include "optics/Eyes.h"
#include "optics/IOVLighting.h"
#include "optics/RayPath.h"
#include "optics/SampleGrid.h"
#include "optics/StoneBody.h"

namespace gem {

// Bits of the scene's flags.
enum SceneFlag : std::uint32_t {
  kStoneLayerFlag = 0x1,   // the traced stone layer is drawn
  kSceneDirtyFlag = 0x2,   // set by the marked setters; nothing reads it
  kGreyDisplayFlag = 0x4,  // set by display mode 1, cleared by mode 5
  // kColourDisplayFlag (0x20, optics/PathRadiance.h): colours summed over
  // the sample wavelengths, set by display mode 5.
  kRetiredLayerFlags = 0x8 | 0x10 | 0x800,  // layers of no use any more; both modes clear them
};

enum DisplayMode : int {
  kGreyDisplayMode = 1,
  kColourDisplayMode = 5,  // every drawing needs it
};

// Which ray handler the picture pass uses.
enum TraceMode : std::int32_t {
  kZoneTrace = 0,  // one ray per zone, colours summed over the spectral samples
  kHdrTrace = 4,   // the facet-image pass hands samples to the HDR renderer
};

enum DisplayTransformKind : std::int32_t {
  kGreyPullTransform = 0,   // NLT_xx_xx_xx
  kGamutFaceTransform = 1,  // NLT_14_02_02; any other kind: NLT_15_02_02
  kGamutEdgeTransform = 2,
};

// The bounds of the counts a file may set (depth of the facet-image tracer,
// segments of a ray path): far above the values the program uses (at most
// 5 and 30), low enough that a pass stays bounded.
inline constexpr int kMaxFacetImageDepth = 100;
inline constexpr int kMaxRaySegments = 200;

// How a ray pass ended. Only kTraced and kNoLighting leave a whole picture.
enum class TracePassResult {
  kTraced,        // every piece made its zone (or the HDR pass ran)
  kNoLighting,    // nothing traced, the pool untouched
  kNoStone,       // no stone body or no facet model: nothing traced
  kZonePoolFull,  // the pool ran out of zones: it holds the zones made so far
  kStopped,       // the stop flag was set: the pool holds the zones made so far
  kFailed,        // a part of the pass failed (out of memory): the pool is empty
};

class Scene;

// One row of a colour-matching table: (xbar, ybar, zbar) of a sample.
using MatchingRow = double[3];

// The facet-image pass of HDR mode, installed by the layer above (it owns
// the worker pool). The ray pass hands it its record and the stone's facet
// records instead of tracing zones itself. False when a part of the pass
// failed (a facet, or the delivery of a grid): the receiver then did not
// get the whole picture, and the ray pass fails.
class FacetImagePass {
public:
  virtual ~FacetImagePass() = default;
  virtual bool ComputeFacetImages(Scene& scene, const Frame& frame, ZonePool& pool, double referenceLength,
                                  int facetSelector, RayPath& path,
                                  std::span<const StoneFacetRecord> facetRecords) = 0;
};

class Scene {
public:
  // The colour adapted to the chosen illuminant: KriesToXyz x gain x
  // XyzToKries applied to it; unchanged without an adaptation kind.
  virtual Vec3 AdaptColour(const Vec3& xyz) const = 0;
  virtual ~Scene() = default;

  virtual IOVLighting* GetLighting() const = 0;
  virtual StoneBody* GetStoneBody() const = 0;
  virtual Eyes* GetEyes() const = 0;
  virtual const PerspectiveView* GetPerspective() const = 0;

  // The lighting, then SetModified(true).
  virtual void SetLighting(IOVLighting* lighting) = 0;
  virtual void SetStoneBody(StoneBody* body) = 0;
  virtual void SetEyes(Eyes* eyes) = 0;
  // Null: an orthographic view.
  virtual void SetPerspective(const PerspectiveView* perspective) = 0;

  virtual int GetMaxRaySegments() const = 0;
  virtual int GetFacetImageDepth() const = 0;
  virtual std::uint32_t GetPassFlags() const = 0;
  virtual std::uint32_t GetFlags() const = 0;
  virtual int GetSampleOptions() const = 0;
  virtual int GetTraceMode() const = 0;
  virtual double GetGamma() const = 0;
  virtual double GetPictureScale() const = 0;
  virtual double GetFacetImageMinimum() const = 0;
  virtual double GetZoneExpansion() const = 0;
  virtual Matrix3d GetDefaultDisplayMatrix() const = 0;
  virtual Matrix3d GetDisplayMatrix() const = 0;
  virtual int GetAdaptationKind() const = 0;
  virtual int GetDisplayTransformKind() const = 0;
  virtual int GetSpectralMode() const = 0;
  virtual bool GetNoDispersion() const = 0;
  virtual double GetAdaptationDegree() const = 0;
  virtual int GetUseCat97() const = 0;
  // The transform from XYZ to display RGB for the current settings. It is
  // made when first asked for after a change of the display matrix, the
  // transform kind, the adaptation or the CAT97 choice, and the pointer
  // stays valid until such a change. Null only when the CAT97 choice is
  // neither 0 nor 1 before any transform was made.
  virtual const NonLinTrans3d* GetDisplayTransform() = 0;
  virtual void SetDirty() = 0;

  // The two counts come from files: a value outside 0..kMaxRaySegments or
  // 0..kMaxFacetImageDepth is refused (false, the setting unchanged).
  virtual bool SetMaxRaySegments(int n) = 0;
  virtual bool SetFacetImageDepth(int n) = 0;
  virtual void SetSampleOptions(int options) = 0;
  // kGreyDisplayMode or kColourDisplayMode; any value marks the scene dirty.
  virtual void SetDisplayMode(int mode) = 0;
  virtual void SetTraceMode(int mode) = 0;
  virtual void SetGamma(double gamma) = 0;
  virtual void SetZoneExpansion(double distance) = 0;
  virtual void SetDisplayMatrix(const Matrix3d& m) = 0;
  // 0 none; 8 to 14 the illuminants A, B, C, D55, D65, D75 and the
  // three-band lamp (optics/LightSpectra.h); any other kind adapts to equal
  // energy.
  virtual void SetAdaptationKind(int kind) = 0;
  virtual void SetDisplayTransformKind(int kind) = 0;
  // Spectral modes 1 to 4 (optics/SpectralSampling.h); any other value
  // selects 2.
  virtual void SetSpectralSampling(int mode) = 0;
  virtual void SetNoDispersion(bool on) = 0;
  virtual void SetUseCat97(int use) = 0;

  // Traces the placed stone seen through the view frame into the pool,
  // which is emptied first: the stone's current facet model moved by the
  // frame composed with the stone's placement. facetSelector: -1 every
  // facet, -2 every facet but facet 0, n >= 0 facet n only.
  virtual TracePassResult MeshPass(const Frame& frame, int facetSelector, ZonePool& pool) = 0;
  // Paints the picture on the OpenGL context current on the calling thread
  // (the scene must be in kColourDisplayMode). A pass that could not make
  // every zone is also shown to the user.
  virtual TracePassResult Draw(const DrawContext& context) = 0;

  // Distance to the picture plane and lateral offset of the current eye.
  virtual EyeProjection GetEyePosition() const = 0;
  // The display RGB of an XYZ colour: the display transform, then (with the
  // colour flag) scaled down to a largest component of 1 or (without it)
  // the grey mean, then each component raised to the gamma (0 for a
  // component that is not positive).
  virtual Vec3 ColourToDisplay(const Vec3& xyz) = 0;
  // The spectral sampling in use: three sums, a table of SampleCount()
  // (xbar, ybar, zbar) triples and as many wavelengths in nm.
  virtual const double* GetMatchingSums() const = 0;
  virtual const MatchingRow* GetMatchingTable() const = 0;
  virtual const std::uint32_t* GetWavelengths() const = 0;
  virtual int GetSampleCount() const = 0;
  virtual void SetSampleReceiver(SampleReceiver* receiver) = 0;
  virtual SampleReceiver* GetSampleReceiver() const = 0;

  // The scene's own modified flag, or the lighting's.
  virtual bool IsModified() const = 0;
  // Clearing it also clears the lighting's.
  virtual void SetModified(bool modified) = 0;

  // The facet-image pass of HDR mode (null: HDR mode traces nothing) and
  // the scene's own grid for it, used when the pass runs on the calling
  // thread.
  virtual void SetFacetImagePass(FacetImagePass* pass) = 0;
  virtual SampleGrid* GetBigGrid() = 0;

  // A flag another thread may set to end a long ray pass early (the
  // estimator's stop request). The zone pass reads it before each facet and
  // each zone and then ends with kStopped. Null (the default): none.
  virtual void SetStopFlag(const std::atomic<bool>* stop) = 0;

  // How many threads the zone trace of a pass shares its facets and zones
  // among, the calling one included (below 1: 1, the default). The zones
  // come out the same, in the same order, for any number.
  virtual void SetTraceThreads(int threads) = 0;
  virtual int GetTraceThreads() const = 0;

protected:
  Scene() = default;
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;
};

// A new scene (null when memory runs out) with the default settings: no
// lighting, stone or viewer; HDR trace mode; flags kStoneLayerFlag |
// kSceneDirtyFlag | kGreyDisplayFlag; 20 spectral samples.
std::unique_ptr<Scene> CreateScene();

}  // namespace gem
