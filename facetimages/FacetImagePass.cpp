/*
 * Computes the images seen through the stone's visible facets, one image order at a time from the
 * deepest down to 0. PrepareFacetPassJob gathers the scene's values into a job, and
 * SetFacetPassOrder adjusts it before each order is run by a worker pool or inline. For a facet,
 * ComputeFacetOfWorker chooses the sample runs; a run cuts the facet into regions, then traces a
 * ray for each region that fits the grid. Finished grids reach the sample receiver through
 * Deliver. The job is shared by pointer, while a worker context holds the facet, sample,
 * wavelength and grid in progress.
 */
#include "facetimages/FacetImagePass.h"

#include <algorithm>
#include <cmath>

#include "facetimages/RegionRays.h"
#include "facetimages/ReflectionWorkerPool.h"
#include "optics/FacetImageTracer.h"
#include "platform/Cores.h"

namespace gem {
namespace {

// Bounds of the pass's counts: image orders and the segments beyond them.
constexpr int kMaxImageOrders = 100;
constexpr int kMaxSegmentsBeyondOrders = 100;
// passFlags bit: the samples of a region share one geometric path.
constexpr std::uint32_t kSamplesTogetherFlag = 4;

// A grid is handed on: inline to the receiver at once; from a pool worker
// through the pass's thread, the worker parked until the hand-off is over.
void Deliver(const FacetPassJob& job, ReflectionWorkerContext& worker, std::uint32_t sampleIndex) {
  // Set before the event, since the pass's thread may use the grid as soon as it wakes. The worker
  // must not touch the grid until goEvent, after which it can be refilled.
  worker.grid->sampleIndex = sampleIndex;
  if (worker.events) {
    worker.events->Set(worker.doneEvent);
    worker.events->Wait(worker.goEvent);
  } else if (job.receiver) {
    job.receiver->ReceiveSamples(*worker.grid, job.spectralMode, sampleIndex);
  }
}

// One sample run of a facet: its regions at the run's wavelength, traced.
void RunSamples(const RayPath& passContext, const FacetPassJob& job, ReflectionWorkerContext& worker,
                std::int32_t sampleIndex, std::uint32_t wavelength) {
  // Stored in the context because later steps read them there: BuildFacetRegions the wavelength,
  // TraceFacetRegion the sample index.
  worker.sampleIndex = sampleIndex;
  worker.wavelength = wavelength;
  FacetRegionList regions;
  BuildFacetRegions(passContext, job, worker, regions);
  TraceFacetRegions(passContext, job, worker, regions);
}

}  // namespace

std::uint32_t SceneFacetImages::WorkersOfPass() const {
  // A worker count of 0 means one per available core; both cases are capped at kMaxProcessors.
  if (workers_ > 0) return std::min(workers_, kMaxProcessors);
  return std::min(static_cast<std::uint32_t>(AvailableCores()), kMaxProcessors);
}

// False means there is nothing to trace, and ComputeOrders reports that as a completed pass, not a
// failure.
bool PrepareFacetPassJob(Scene& scene, const RayPath& path, FacetPassJob& job, int& first, int& last) {
  const StoneBody* stone = scene.GetStoneBody();
  if (!scene.GetSampleReceiver() || !stone || !stone->Material() || !path.mesh || !path.facetBounds) return false;
  job.meanIndexOnly = scene.GetNoDispersion();
  job.spectralMode = scene.GetSpectralMode();
  // Sharing a path needs a nonzero spectral mode; in mode 0 samples are traced separately even
  // when the flag or the mean index asks otherwise.
  job.samplesTogether =
      ((scene.GetPassFlags() & kSamplesTogetherFlag) || job.meanIndexOnly) && job.spectralMode != 0;
  const double distance = scene.GetEyes() ? scene.GetEyes()->distance : Eyes::kDefaultDistance;
  job.eyeOffset = distance * path.viewDir;
  job.mainReceiver = 1;
  job.receiver = scene.GetSampleReceiver();
  first = std::min(scene.GetFacetImageDepth(), kMaxImageOrders);
  // Depth 3 with at most 10 segments gives first = 3 and last = 10.
  last = std::min(scene.GetMaxRaySegments(), first + kMaxSegmentsBeyondOrders);
  if (last < 1) return false;

  const CCrystal& material = *stone->Material();
  job.wavelengths = scene.GetWavelengths();
  job.sampleCount = scene.GetSampleCount();
  job.indices.clear(), job.absorptions.clear();
  // Runs one past the samples: the extra entry, at wavelength 0, is the one a shared run at the
  // mean index looks up with sampleIndex == sampleCount. With 3 samples, that is entry 3.
  for (int s = 0; s <= job.sampleCount; ++s) {
    const std::uint32_t w = s < job.sampleCount && job.wavelengths ? job.wavelengths[s] : 0u;
    job.indices.push_back(material.GetRefractiveIndex(w, job.meanIndexOnly));
    job.absorptions.push_back(material.GetAbsorption(w, job.spectralMode));
  }
  job.firstPlusOne = first + 1;
  job.extraCount = std::max(last - first - 1, 0);

  const StoneMesh& mesh = *path.mesh;
  job.visible.assign(mesh.facetCount, 0);
  for (std::uint32_t f = 0; f < mesh.facetCount; ++f) {
    // Any vertex will do, because the facet is flat. The sum below is the vector from the eye to
    // that vertex, so a negative product means the facet faces the eye; an eye in the facet's
    // plane gives 0 and leaves it out.
    const Vec3& v = mesh.vertices[mesh.facets[f].ring[0]];
    job.visible[f] = Dot(mesh.facets[f].plane.normal, v + job.eyeOffset) < 0.0;
  }
  job.material = &material;
  const FacetTracerEye eye = EyeOfFacetTracer(scene.GetPerspective(), distance);
  job.tracerEye = eye.point;
  job.tracerSign = eye.s;
  job.facetImageMinimum = scene.GetFacetImageMinimum();
  return true;
}

// With first = 3 and last = 10, order k = 3 gets order 4 and 10 - 4 = 6 extra segments, while k =
// 2 gets order 3 and none. If last cuts the depth short, say last = 2, the pass starts at k = 1
// and no order has extras.
void SetFacetPassOrder(FacetPassJob& job, int k, int first, int last) {
  job.order = k + 1;
  job.imageOrder = k;
  // Only the deepest order follows its light beyond the image segments.
  job.extraSegments = k == first && k < last - 1 ? last - (k + 1) : 0;
}

bool SceneFacetImages::ComputeFacetImages(Scene& scene, const Frame&, ZonePool&, double, int, RayPath& path,
                                          std::span<const StoneFacetRecord>) {
  // An exception on this thread ends the pass as incomplete instead of reaching the caller.
  try {
    return ComputeOrders(scene, path);
  } catch (...) {
    return false;
  }
}

bool SceneFacetImages::ComputeOrders(Scene& scene, RayPath& path) {
  FacetPassJob job;
  int first = 0, last = 0;
  if (!PrepareFacetPassJob(scene, path, job, first, last)) return true;

  std::unique_ptr<ReflectionWorkerPool> pool;
  const std::uint32_t n = WorkersOfPass();
  if (n > 1) {
    pool = std::make_unique<ReflectionWorkerPool>(n, &scene, &path, &job);
    if (pool->Start() != kPoolStarted) pool.reset();  // computed inline instead
  }
  bool whole = true;
  // With last = 2 and first = 3 this starts at 1, since image k needs k + 1 segments. A pool sweep
  // that does not finish ends the loop, and the pass reports false.
  for (int k = std::min(first, last - 1); k >= 0 && whole; --k) {
    // The pool holds the address of this job, so the order has to be changed between sweeps, not
    // during one.
    SetFacetPassOrder(job, k, first, last);
    if (pool) whole = pool->RunAndMerge() == kPoolSweepDone;
    else if (SampleGrid* grid = scene.GetBigGrid()) RunFacetImageOrderInline(path, job, *grid);
  }
  if (pool) pool->Stop();
  return whole;
}

// The worker is given no events, so Deliver calls the receiver directly and one grid serves all
// facets in turn.
void RunFacetImageOrderInline(const RayPath& passContext, const FacetPassJob& job, SampleGrid& grid) {
  ReflectionWorkerContext worker;
  worker.passContext = &passContext;
  worker.job = &job;
  worker.grid = &grid;
  for (std::size_t f = 0; f < job.visible.size(); ++f) {
    if (!job.visible[f]) continue;
    worker.facet = static_cast<std::int32_t>(f);
    ComputeFacetOfWorker(worker);
  }
}

// Expects the job, pass context, grid and facet to be set already. With separate samples, the
// facet is cut into regions again for each wavelength, as the index changes the images.
void ComputeFacetOfWorker(ReflectionWorkerContext& worker) {
  const FacetPassJob& job = *worker.job;
  const RayPath& passContext = *worker.passContext;
  if (!job.samplesTogether) {
    for (std::int32_t s = 0; s < job.sampleCount; ++s) RunSamples(passContext, job, worker, s, job.wavelengths[s]);
    return;
  }
  // One run for all samples: at the middle channel for a dispersive RGB
  // scene, otherwise at the mean index.
  if (job.spectralMode == 1 && job.sampleCount == 3 && !job.meanIndexOnly) {
    RunSamples(passContext, job, worker, 1, job.wavelengths[1]);
  } else {
    // Index sampleCount picks the extra entry of job.indices, not a real sample.
    RunSamples(passContext, job, worker, job.sampleCount, 0);
  }
}

void BuildFacetRegions(const RayPath& passContext, const FacetPassJob& job, ReflectionWorkerContext& worker,
                       FacetRegionList& regions) {
  const FacetBounds& bounds = *passContext.facetBounds;
  const Plane3& plane = bounds.FacetPlane(static_cast<std::uint32_t>(worker.facet));
  const double s = job.tracerSign;
  // Written as a negated comparison so that a NaN also rejects the facet; the list then stays
  // empty and nothing is traced.
  if (!(s * (Dot(plane.normal, job.tracerEye) + plane.offset) >= kFacetFacingMargin)) return;
  RList spare;
  PieceList pieces;
  TraceFacetImage(s, worker.facet, *passContext.mesh, job.tracerEye, job.imageOrder, *job.material,
                  job.facetImageMinimum, bounds, spare, pieces, job.meanIndexOnly != 0, worker.wavelength);
  for (RList* piece = pieces.First(); piece; piece = PieceList::NextOf(piece)) {
    // Measured while the piece still has its vertices, which move to the region below.
    const double area = TwiceClockwiseArea(*piece);
    if (piece->Count() < 3 || !(area >= kLeastFacetPieceArea)) continue;
    auto* region = new RListS;
    piece->MoveAllToLast(*region);
    region->SetInfo(worker.facet);
    region->value = area;
    regions.InsertAfter(region);
  }
}

void TraceFacetRegions(const RayPath& passContext, const FacetPassJob& job, ReflectionWorkerContext& worker,
                       FacetRegionList& regions) {
  for (const RListS* region = regions.First(); region; region = FacetRegionList::NextOf(region)) {
    // The centroid is the mean of the vertices, not weighted by area. BuildFacetRegions keeps only
    // pieces of at least 3 vertices, so the division is never by zero.
    Vec3 sum{0.0, 0.0, 0.0};
    for (const Rebro* e = region->First(); e; e = RList::NextOf(e)) sum = sum + e->start;
    worker.centroid = sum / static_cast<double>(region->Count());
    // A region of more vertices than a grid holds is passed over.
    if (region->Count() <= static_cast<std::uint32_t>(worker.grid->width))
      TraceFacetRegion(passContext, job, worker, *region);
  }
}

void TraceFacetRegion(const RayPath& passContext, const FacetPassJob& job, ReflectionWorkerContext& worker,
                      const RListS& region) {
  // The caller has checked that the region's vertices fit the grid's width; the copy below does
  // not check again.
  SampleGrid& grid = *worker.grid;
  grid.vertexCount = 0;
  for (const Rebro* e = region.First(); e; e = RList::NextOf(e)) grid.vertices[grid.vertexCount++] = e->start;
  grid.centre = worker.centroid;
  // The vector from the eye to the centroid; its length must be positive before it can be scaled
  // to a unit direction.
  const Vec3 u = worker.centroid + job.eyeOffset;
  const double length = Length(u);
  if (!(length > 0.0)) return;

  RegionRayRequest request;
  request.bounds = passContext.facetBounds;
  request.facet = worker.facet;
  request.region = &region;
  request.direction = u / length;
  request.eyeOffset = job.eyeOffset;
  request.imageOrder = job.imageOrder;
  request.imageSegments = job.order;
  request.extraSegments = job.extraSegments;
  // Separate samples: the ray finds its own path at this sample's index, and the grid is delivered
  // if the trace succeeds.
  if (!job.samplesTogether) {
    request.index = job.indices[static_cast<std::size_t>(worker.sampleIndex)];
    request.absorption = job.absorptions[static_cast<std::size_t>(worker.sampleIndex)];
    if (TraceRegionRay(request, grid)) Deliver(job, worker, static_cast<std::uint32_t>(worker.sampleIndex));
    return;
  }
  // The path is found once, at the index of the shared run, and then followed for every sample
  // with that sample's own index and absorption.
  request.index = job.indices[static_cast<std::size_t>(worker.sampleIndex)];
  const std::vector<int> path = TraceRegionPath(request, job.order + job.extraSegments);
  const int found = static_cast<int>(path.size());
  // Image order k needs k + 1 segments, so a shorter path shows no image. This also keeps found -
  // job.order below from going negative.
  if (found <= job.imageOrder) return;
  request.imageSegments = job.order;
  // A path may end before the extra segments do: with order 4, 6 extras and 7 segments found, 3
  // extras remain.
  request.extraSegments = std::min(job.extraSegments, found - job.order);
  // Stops before the extra entry at sampleCount, which may choose the path but is not delivered as
  // a sample.
  for (std::int32_t s = 0; s < job.sampleCount; ++s) {
    request.index = job.indices[static_cast<std::size_t>(s)];
    request.absorption = job.absorptions[static_cast<std::size_t>(s)];
    // Each sample's grid goes with its own sample index.
    if (TraceRegionRayOnPath(request, path, grid)) Deliver(job, worker, static_cast<std::uint32_t>(s));
  }
}

}  // namespace gem
