// The picture ray pass: every facet that faces the eye is looked through
// with the facet-image tracer, and each piece of the stone seen through it
// becomes one image zone whose colour comes from one ray through the
// piece's centroid.

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "optics/FacetBounds.h"
#include "optics/FacetImageTracer.h"
#include "optics/Scene1.h"

namespace gem {
namespace {

enum FacetSelector : int { kAllFacets = -1, kAllButFacetZero = -2 };

// Zones a worker traces at a time: enough to pay for taking the task, few
// enough to share the last ones out evenly.
constexpr std::size_t kZonesPerTask = 8;

bool IsSelected(int f, int facetSelector) {
  if (facetSelector >= 0) return f == facetSelector;
  return !(facetSelector == kAllButFacetZero && f == 0);
}

// The stone's facet records by the facets of the mesh: each piece of a
// facet the mesh split takes the facet's record.
std::vector<StoneFacetRecord> RecordsOfMeshFacets(const StoneMesh& mesh,
                                                  std::span<const StoneFacetRecord> records) {
  std::vector<StoneFacetRecord> byMeshFacet;
  byMeshFacet.reserve(mesh.facetCount);
  for (std::uint32_t f = 0; f < mesh.facetCount; ++f) byMeshFacet.push_back(records[mesh.SourceFacet(f)]);
  return byMeshFacet;
}

Vec3 MeanOfStartPoints(const RList& piece) {
  Vec3 sum{0.0, 0.0, 0.0};
  for (const Rebro* e = piece.First(); e; e = RList::NextOf(e)) sum = sum + e->start;
  return sum / static_cast<double>(piece.Count());
}

}  // namespace

TracePassResult Scene1::MeshPass(const Frame& frame, int facetSelector, ZonePool& pool) {
  pool.Clear();
  pool.count = 0;
  if (!stoneBody_ || !stoneBody_->CurrentPolyhedron()) return TracePassResult::kNoStone;
  StoneMesh mesh;
  mesh.BuildFromPolyhedron(*stoneBody_->CurrentPolyhedron(), ComposeFrames(frame, stoneBody_->placement));
  return RunTracePass(mesh, frame, pool, 1.0, facetSelector);
}

TracePassResult Scene1::RunTracePass(const StoneMesh& mesh, const Frame& frame, ZonePool& pool,
                                     double referenceLength, int facetSelector) {
  try {
    return TracePass(mesh, frame, pool, referenceLength, facetSelector);
  } catch (...) {
    pool.Clear();
    pool.count = 0;
    return TracePassResult::kFailed;
  }
}

TracePassResult Scene1::TracePass(const StoneMesh& mesh, const Frame& frame, ZonePool& pool,
                                  double referenceLength, int facetSelector) {
  if (!lighting_) return TracePassResult::kNoLighting;
  // The tracers read one facet record per facet of the stone.
  if (!stoneBody_ || !stoneBody_->Material() || stoneBody_->FacetRecords().size() < mesh.SourceFacetCount())
    return TracePassResult::kNoStone;
  // The lights stay with the viewer: they are turned by the view frame
  // only, while the stone is moved by the view frame and its placement.
  lighting_->RestoreDirections();
  lighting_->TransformDirections(FrameMatrix(frame));

  const FacetBounds bounds = BuildFacetBounds(mesh);
  RayPath path(bounds, mesh, maxRaySegments_);
  std::vector<StoneFacetRecord> pieceRecords;
  path.facetRecords = stoneBody_->FacetRecords();
  if (mesh.SplitsFacets()) {
    pieceRecords = RecordsOfMeshFacets(mesh, path.facetRecords);
    path.facetRecords = pieceRecords;
  }
  if (perspective_) path.scale = perspective_->P[1] / perspective_->P[0] + 1.0;

  if (traceMode_ == kHdrTrace) {
    if (facetImagePass_ && !facetImagePass_->ComputeFacetImages(*this, frame, pool, referenceLength, facetSelector,
                                                                path, path.facetRecords))
      return TracePassResult::kFailed;
    return TracePassResult::kTraced;
  }
  FacetPieceList pieces;
  CollectFacetPieces(path, facetSelector, pieces);
  const bool whole = TraceZone(path, pieces, pool);
  if (StopRequested()) return TracePassResult::kStopped;
  return whole ? TracePassResult::kTraced : TracePassResult::kZonePoolFull;
}

void Scene1::CollectFacetPieces(RayPath& path, int facetSelector, FacetPieceList& pieces) {
  // Each facet's pieces are kept apart and joined in facet order, so that
  // the list is the same however the facets were shared among the threads.
  const std::uint32_t facets = path.mesh->facetCount;
  std::vector<FacetPieceList> seen(facets);
  std::vector<RList> spares(static_cast<std::size_t>(traceWorkers_->Threads()));
  traceWorkers_->Run(facets, [&](std::size_t f, int thread) {
    if (StopRequested()) return;
    CollectPiecesOfFacet(path, static_cast<std::uint32_t>(f), facetSelector,
                         spares[static_cast<std::size_t>(thread)], seen[f]);
  });
  for (FacetPieceList& list : seen) list.MoveAllToLast(pieces);
}

void Scene1::CollectPiecesOfFacet(const RayPath& path, std::uint32_t f, int facetSelector, RList& spare,
                                  FacetPieceList& seen) {
  const StoneMesh& mesh = *path.mesh;
  if (!IsSelected(static_cast<int>(mesh.SourceFacet(f)), facetSelector)) return;
  const FacetTracerEye eye = EyeOfFacetTracer(perspective_, ViewingDistance());
  const FacetBounds& bounds = *path.facetBounds;
  const Plane3& plane = bounds.FacetPlane(f);
  // A facet without area has no finite plane and faces nothing.
  if (!(eye.s * (Dot(plane.normal, eye.point) + plane.offset) >= kFacetFacingMargin)) return;

  PieceList traced;
  TraceFacetImage(eye.s, static_cast<int>(f), mesh, eye.point, facetImageDepth_, *stoneBody_->Material(),
                  facetImageMinimum_, bounds, spare, traced, noDispersion_);
  for (RList* piece = traced.First(); piece; piece = PieceList::NextOf(piece)) {
    const double area = TwiceClockwiseArea(*piece);
    if (piece->Count() < 3 || !(area >= kLeastFacetPieceArea)) {
      piece->MoveAllToLast(spare);
      continue;
    }
    auto* kept = new RListS;
    piece->MoveAllToLast(*kept);
    kept->SetInfo(static_cast<std::int32_t>(f));
    kept->value = area;
    seen.InsertAfter(kept);
  }
}

bool Scene1::TraceZone(RayPath& path, FacetPieceList& pieces, ZonePool& pool) {
  const EyeProjection eye = GetEyePosition();
  path.spare = 0.0;
  // Every piece takes its zone in list order first, so that the zones keep
  // the places one thread gives them.
  struct ZoneOfPiece {
    const RListS* piece;
    ImageZone* zone;
  };
  std::vector<ZoneOfPiece> zones;
  zones.reserve(pieces.Count());
  bool whole = true;
  for (RListS* piece = pieces.First(); piece; piece = FacetPieceList::NextOf(piece)) {
    ImageZone* zone = pool.Append();
    if (!zone) {
      whole = false;
      break;
    }
    zones.push_back({piece, zone});
  }
  // The workers query the lighting at once: what it works out on a first
  // query is worked out here. Each thread follows its rays in a path of its
  // own.
  lighting_->PrepareQueries();
  std::vector<RayPath> paths(static_cast<std::size_t>(traceWorkers_->Threads()), path);
  const std::size_t tasks = (zones.size() + kZonesPerTask - 1) / kZonesPerTask;
  traceWorkers_->Run(tasks, [&](std::size_t task, int thread) {
    RayPath& own = paths[static_cast<std::size_t>(thread)];
    const std::size_t end = std::min(zones.size(), (task + 1) * kZonesPerTask);
    for (std::size_t i = task * kZonesPerTask; i < end; ++i) {
      if (StopRequested()) return;
      TraceZoneOfPiece(own, eye, *zones[i].piece, *zones[i].zone);
    }
  });
  return whole;
}

void Scene1::TraceZoneOfPiece(RayPath& path, const EyeProjection& eye, const RListS& piece, ImageZone& zone) {
  path.facet = piece.Info();
  zone.facet = static_cast<std::int32_t>(path.mesh->SourceFacet(static_cast<std::uint32_t>(path.facet)));
  path.start = MeanOfStartPoints(piece);
  if (perspective_) TracePerspectiveZone(path, zone);
  else TraceSpectralZone(path, zone);

  // The zone runs the other way round: counter-clockwise on the picture.
  Vector2d* points = zone.AllocatePoints(piece.Count());
  std::uint32_t k = zone.pointCount;
  for (const Rebro* e = piece.First(); e; e = RList::NextOf(e)) {
    const Vec3 p = PerspectiveView::Project(eye, e->start);
    points[--k] = {p.x, p.y};
  }
}

void Scene1::SetTraceThreads(int threads) {
  threads = std::max(threads, 1);
  if (threads != traceWorkers_->Threads()) traceWorkers_ = std::make_unique<TraceWorkers>(threads);
}

}  // namespace gem
