#pragma once
// Scene1: the one implementation of the scene facade (optics/Scene.h). Its
// settings and colour pipeline are in Scene1.cpp and SceneColour.cpp, the
// picture ray pass in PictureRayPass.cpp, the zone ray handlers in
// ZoneRayHandlers.cpp and the drawing in SceneDrawing.cpp.

#include <memory>

#include "geometry/List.h"
#include "geometry/RList.h"
#include "optics/device/GraphicInterface.h"
#include "optics/PathRadiance.h"
#include "optics/Scene.h"
#include "optics/SpectralSampling.h"
#include "optics/StoneMesh.h"
#include "optics/TraceWorkers.h"

namespace gem {

// The pieces of the stone seen through the facets: closed polygons whose
// info word is the facet they are seen through and whose value is twice
// their clockwise area.
using FacetPieceList = List<RListS>;

class Scene1 final : public Scene {
public:
  Scene1();
  ~Scene1() override;

  Vec3 AdaptColour(const Vec3& xyz) const override;

  IOVLighting* GetLighting() const override { return lighting_; }
  StoneBody* GetStoneBody() const override { return stoneBody_; }
  Eyes* GetEyes() const override { return eyes_; }
  const PerspectiveView* GetPerspective() const override { return perspective_; }
  void SetLighting(IOVLighting* lighting) override;
  void SetStoneBody(StoneBody* body) override { stoneBody_ = body; }
  void SetEyes(Eyes* eyes) override { eyes_ = eyes; }
  void SetPerspective(const PerspectiveView* perspective) override { perspective_ = perspective; }

  int GetMaxRaySegments() const override { return maxRaySegments_; }
  int GetFacetImageDepth() const override { return facetImageDepth_; }
  std::uint32_t GetPassFlags() const override { return passFlags_; }
  std::uint32_t GetFlags() const override { return flags_; }
  int GetSampleOptions() const override { return sampleOptions_; }
  int GetTraceMode() const override { return traceMode_; }
  double GetGamma() const override { return gamma_; }
  double GetPictureScale() const override { return pictureScale_; }
  double GetFacetImageMinimum() const override { return facetImageMinimum_; }
  double GetZoneExpansion() const override { return zoneExpansion_; }
  Matrix3d GetDefaultDisplayMatrix() const override { return defaultDisplayMatrix_; }
  Matrix3d GetDisplayMatrix() const override { return displayMatrix_; }
  int GetAdaptationKind() const override { return adaptationKind_; }
  int GetDisplayTransformKind() const override { return displayTransformKind_; }
  int GetSpectralMode() const override { return spectralMode_; }
  bool GetNoDispersion() const override { return noDispersion_; }
  double GetAdaptationDegree() const override { return adaptationDegree_; }
  int GetUseCat97() const override { return useCat97_; }
  const NonLinTrans3d* GetDisplayTransform() override;
  void SetDirty() override { flags_ |= kSceneDirtyFlag; }

  bool SetMaxRaySegments(int n) override;
  bool SetFacetImageDepth(int n) override;
  void SetSampleOptions(int options) override { sampleOptions_ = options; }
  void SetDisplayMode(int mode) override;
  void SetTraceMode(int mode) override;
  void SetGamma(double gamma) override;
  void SetZoneExpansion(double distance) override;
  void SetDisplayMatrix(const Matrix3d& m) override { displayMatrix_ = m; }
  void SetAdaptationKind(int kind) override;
  void SetDisplayTransformKind(int kind) override { displayTransformKind_ = kind; }
  void SetSpectralSampling(int mode) override;
  void SetNoDispersion(bool on) override { noDispersion_ = on; }
  void SetUseCat97(int use) override { useCat97_ = use; }

  TracePassResult MeshPass(const Frame& frame, int facetSelector, ZonePool& pool) override;
  TracePassResult Draw(const DrawContext& context) override;

  EyeProjection GetEyePosition() const override;
  Vec3 ColourToDisplay(const Vec3& xyz) override;
  const double* GetMatchingSums() const override { return matchingSums_; }
  const MatchingRow* GetMatchingTable() const override { return matchingTable_; }
  const std::uint32_t* GetWavelengths() const override { return wavelengths_; }
  int GetSampleCount() const override { return sampleCount_; }
  void SetSampleReceiver(SampleReceiver* receiver) override { sampleReceiver_ = receiver; }
  SampleReceiver* GetSampleReceiver() const override { return sampleReceiver_; }

  bool IsModified() const override;
  void SetModified(bool modified) override;

  void SetFacetImagePass(FacetImagePass* pass) override { facetImagePass_ = pass; }
  SampleGrid* GetBigGrid() override { return bigGrid_.get(); }
  void SetStopFlag(const std::atomic<bool>* stop) override { stopFlag_ = stop; }
  void SetTraceThreads(int threads) override;
  int GetTraceThreads() const override { return traceWorkers_->Threads(); }

  // The ray pass over a snapshot of the placed stone (frame: the view frame
  // the lights are turned by); referenceLength goes to the HDR pass. A pass
  // that throws on any of its threads ends as kFailed with the pool
  // emptied, so that no part-traced picture passes for whole.
  TracePassResult RunTracePass(const StoneMesh& mesh, const Frame& frame, ZonePool& pool, double referenceLength,
                               int facetSelector);
  // The pieces seen through every facet that faces the eye.
  void CollectFacetPieces(RayPath& path, int facetSelector, FacetPieceList& pieces);
  // The pieces seen through facet f (when it faces the eye and is selected),
  // in the tracer's order, into `seen`; `spare` lends and takes back edges.
  void CollectPiecesOfFacet(const RayPath& path, std::uint32_t f, int facetSelector, RList& spare,
                            FacetPieceList& seen);
  // One zone per piece, in list order; false when the pool ran out.
  bool TraceZone(RayPath& path, FacetPieceList& pieces, ZonePool& pool);
  // The zone ray handlers: the colour of one zone from the ray through its
  // piece's centroid (path.start, path.facet).
  void TraceSpectralZone(RayPath& path, ImageZone& zone);
  void TracePerspectiveZone(RayPath& path, ImageZone& zone);

private:
  // The colour matrix of the adaptation: KriesToXyz x gain x XyzToKries, or
  // the identity without an adaptation kind.
  Matrix3d AdaptationMatrix() const;
  // The white of an adaptation kind at the current sampling, Y = 1.
  Vec3 AdaptationWhite(int kind) const;
  // The appearance model's background from the lighting's light 6.
  Vec3 AdaptationBackground() const;
  void RebuildCat97(const Matrix3d& m, const Vec3& sourceWhite);
  SpectralWeights Sampling() const;
  // The display RGB of an XYZ colour: scaled to full scale (colour) or the
  // grey mean, then the gamma.
  Vec3 DisplayColour(const Vec3& xyz, bool colour);
  // The distance to the eye used by the zone rays (the viewer's distance).
  double ViewingDistance() const;
  bool StopRequested() const { return stopFlag_ && stopFlag_->load(std::memory_order_relaxed); }
  TracePassResult TracePass(const StoneMesh& mesh, const Frame& frame, ZonePool& pool, double referenceLength,
                            int facetSelector);
  // The colour and polygon of one zone from its piece.
  void TraceZoneOfPiece(RayPath& path, const EyeProjection& eye, const RListS& piece, ImageZone& zone);
  // The stone layer of the drawing: trace, then fill each zone.
  TracePassResult TracedLayer(const StoneMesh& mesh, const Frame& frame, GraphicInterface& device, ZonePool& pool);
  void FillZones(GraphicInterface& device, ZonePool& pool);

  bool modified_ = true;
  IOVLighting* lighting_ = nullptr;
  StoneBody* stoneBody_ = nullptr;
  Eyes* eyes_ = nullptr;
  const PerspectiveView* perspective_ = nullptr;
  Matrix3d defaultDisplayMatrix_;
  std::unique_ptr<NonLinTrans3d> displayTransform_;
  // What displayTransform_ was made from, to make it again only on a change.
  Matrix3d displayTransformMatrix_;
  int displayTransformBuiltKind_ = -1;
  std::unique_ptr<NLT_CAT97> cat97Transform_;
  Matrix3d cat97BuiltMatrix_;
  Vec3 cat97BuiltWhite_{0.0, 0.0, 0.0};
  double cat97BuiltDegree_ = 0.0;
  int displayTransformKind_ = kGamutFaceTransform;
  Matrix3d displayMatrix_;
  double gamma_ = 0.454545;
  double pictureScale_ = 1.0;
  double facetImageMinimum_ = 0.01;
  double zoneExpansion_ = 0.001;
  int facetImageDepth_ = 2;
  int maxRaySegments_ = 8;
  std::uint32_t flags_ = kStoneLayerFlag | kSceneDirtyFlag | kGreyDisplayFlag;
  std::uint32_t passFlags_ = 4;
  int traceMode_ = kHdrTrace;
  int adaptationKind_ = 0;
  int spectralMode_ = kSamples20;
  double matchingSums_[3] = {0.0, 0.0, 0.0};
  const MatchingRow* matchingTable_ = nullptr;
  const std::uint32_t* wavelengths_ = nullptr;
  int sampleCount_ = 0;
  bool noDispersion_ = false;
  double adaptationDegree_ = 0.95;
  int useCat97_ = 0;
  std::unique_ptr<CIECAM97s> colourModel_;
  SampleReceiver* sampleReceiver_ = nullptr;
  std::unique_ptr<SampleGrid> bigGrid_;
  int sampleOptions_ = 0;
  Matrix3d adaptationGain_ = Matrix3d::Identity();
  FacetImagePass* facetImagePass_ = nullptr;
  const std::atomic<bool>* stopFlag_ = nullptr;
  std::unique_ptr<TraceWorkers> traceWorkers_ = std::make_unique<TraceWorkers>(1);
};

}  // namespace gem
