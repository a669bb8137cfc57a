#pragma once
// The facet-image pass of HDR mode. The picture ray pass hands it its
// record; for every facet that faces the eye and every image order k (the
// internal reflections before the light leaves), from the deepest down to
// 0, it divides the facet into the regions within which the light's path is
// the same (the facet-image tracer), traces each region's central ray for
// the spectral samples, and hands the region's sample grid to the scene's
// sample receiver (the HDR renderer). On a machine with more than one
// processor the facets of an order are computed on a ReflectionWorkerPool;
// otherwise, or when the pool cannot start, on the calling thread.
//
// Install one on a scene (Scene::SetFacetImagePass); it keeps nothing
// between passes.

#include <cstdint>
#include <span>

#include "facetimages/FacetPassJob.h"
#include "geometry/List.h"
#include "geometry/RList.h"
#include "optics/Scene.h"

namespace gem {

using FacetRegionList = List<RListS>;

class SceneFacetImages final : public FacetImagePass {
public:
  // Processors the system reports are capped at this.
  static constexpr std::uint32_t kMaxProcessors = 1000000;

  // The pass (the scene's receiver must be set; it does nothing otherwise).
  // False when a facet or a grid's delivery threw, on any thread: the
  // orders not yet begun are left.
  bool ComputeFacetImages(Scene& scene, const Frame& frame, ZonePool& pool, double referenceLength,
                          int facetSelector, RayPath& path,
                          std::span<const StoneFacetRecord> facetRecords) override;

  // The workers a pass uses: 0 (the default) one per processor; 1 computes
  // inline.
  void SetWorkerCount(std::uint32_t workers) { workers_ = workers; }
  std::uint32_t WorkersOfPass() const;

private:
  bool ComputeOrders(Scene& scene, RayPath& path);

  std::uint32_t workers_ = 0;
};

// The job of a pass before its orders (everything but order, extraSegments
// and imageOrder); false when the pass has nothing to do (no receiver, no
// stone, a segment limit below 1). first and last: the image order count
// and the segment limit.
bool PrepareFacetPassJob(Scene& scene, const RayPath& path, FacetPassJob& job, int& first, int& last);
// The order fields of the job for order k.
void SetFacetPassOrder(FacetPassJob& job, int k, int first, int last);

// One image order over all visible facets on the calling thread, into grid.
void RunFacetImageOrderInline(const RayPath& passContext, const FacetPassJob& job, SampleGrid& grid);
// Everything a worker does for its facet: the sample runs, each building
// the facet's regions and tracing them.
void ComputeFacetOfWorker(ReflectionWorkerContext& worker);
// The regions of the worker's facet for the job's order (at the worker's
// wavelength).
void BuildFacetRegions(const RayPath& passContext, const FacetPassJob& job, ReflectionWorkerContext& worker,
                       FacetRegionList& regions);
void TraceFacetRegions(const RayPath& passContext, const FacetPassJob& job, ReflectionWorkerContext& worker,
                       FacetRegionList& regions);
// Fills the worker's grid for one region and delivers it for each tracing
// that recorded an exit.
void TraceFacetRegion(const RayPath& passContext, const FacetPassJob& job, ReflectionWorkerContext& worker,
                      const RListS& region);

}  // namespace gem
