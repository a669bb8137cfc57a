// How a polyhedron becomes the user cut's model: an optional convex fit,
// facet planes and zones, centring and turning the table toward -z, then the
// measurements that become the diameter and the height parameters.

#include "cuts/UserDiamond.h"

#include "cuts/FacetLoopOrientation.h"
#include "geometry/Body.h"
#include "geometry/RoundedConstants.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace gem {

namespace {

// The cut's own rounded pi, used for its angle conversions.
constexpr double kCubeHalfSize = 1000.0;

double InclinationDegrees(const Plane& plane) {
  return std::acos(std::clamp(plane.normal.z, -1.0, 1.0)) * 180.0 / kRoundedPi;
}

double AreaMeasure(const std::vector<Vector3d>& points, const FacetLoop& loop) {
  return LoopCrossSum(points, loop).Length();
}

// Every facet has a loop, every loop entry names a vertex and every vertex
// is a finite point: what the convex fit needs before it cuts with planes.
bool UsableMesh(const POLYHEDRON& p) {
  for (int v = 0; v < p.vertexCount; ++v) {
    const Vector3d& q = p.vertices[v];
    if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z)) return false;
  }
  for (int f = 0; f < p.facetCount; ++f) {
    const std::uint16_t* loop = p.facets[f].loop;
    if (!loop) return false;
    const int n = FacetLoopLength(loop);
    for (int i = 0; i < n; ++i)
      if (loop[i] >= p.vertexCount) return false;
  }
  return true;
}

void LoopsOf(const POLYHEDRON& q, std::vector<Vector3d>* points, std::vector<FacetLoop>* loops) {
  points->assign(q.vertices, q.vertices + q.vertexCount);
  loops->clear();
  for (int f = 0; f < q.facetCount; ++f) {
    const std::uint16_t* loop = q.facets[f].loop;
    loops->emplace_back(loop, loop + FacetLoopLength(loop));
  }
}

}  // namespace

void CutBodyByPlanes(Body& body, const std::vector<Plane>& planes) {
  for (std::size_t i = 0; i < planes.size(); ++i) {
    const Plane& p = planes[i];
    const double abcd[4] = {p.normal.x, p.normal.y, p.normal.z, p.offset};
    const double len = p.normal.Length();
    // A plane without a direction would turn the cut values into NaN.
    if (!(len > 0.0) || !std::isfinite(len) || !std::isfinite(p.offset)) continue;
    body.CutByPlane(abcd, static_cast<std::uint32_t>(i));
  }
}

void USERDIAMOND::ComputeFacetPlanes(std::vector<Plane>& planes, const std::vector<Vector3d>& points,
                                     const std::vector<FacetLoop>& loops, const std::vector<int>& facets) {
  for (int f : facets) {
    const FacetLoop& loop = loops[f];
    Vector3d s, m;
    const std::size_t pairs = loop.size() - 1;
    for (std::size_t i = 0; i < pairs; ++i) {
      s += Cross(points[loop[i]], points[loop[i + 1]]);
      m += points[loop[i]];
    }
    m /= static_cast<double>(pairs);
    const Vector3d normal = s.WithLength(1.0);
    planes[f] = Plane(normal, -Dot(normal, m));
  }
}

void USERDIAMOND::ComputeAllFacetPlanes(std::vector<Plane>& planes, const std::vector<Vector3d>& points,
                                        const std::vector<FacetLoop>& loops) {
  std::vector<int> all(loops.size());
  for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<int>(i);
  planes.resize(loops.size());
  ComputeFacetPlanes(planes, points, loops, all);
}

void USERDIAMOND::ClassifyFacets(const std::vector<Plane>& planes) {
  UserModel& m = model_;
  m.crownFacets.clear();
  m.pavilionFacets.clear();
  m.girdleFacets.clear();
  m.crownVertices.clear();
  m.pavilionVertices.clear();
  m.girdleVertices.clear();
  for (std::size_t i = 0; i < planes.size() && i < m.loops.size(); ++i) {
    const double a = InclinationDegrees(planes[i]);
    std::vector<int>* zoneFacets = &m.pavilionFacets;
    std::set<int>* zoneVertices = &m.pavilionVertices;
    if (std::fabs(a - 90.0) <= kGirdleBand) {
      zoneFacets = &m.girdleFacets;
      zoneVertices = &m.girdleVertices;
    } else if (a > 90.0) {
      zoneFacets = &m.crownFacets;
      zoneVertices = &m.crownVertices;
    }
    zoneFacets->push_back(static_cast<int>(i));
    zoneVertices->insert(m.loops[i].begin(), m.loops[i].end());
  }
}

void USERDIAMOND::AssignZoneCodes() {
  UserModel& m = model_;
  m.zoneCodes.assign(m.loops.size(), kZoneNone);
  for (int f : m.pavilionFacets) m.zoneCodes[f] = kZonePavilion;
  for (int f : m.crownFacets) m.zoneCodes[f] = kZoneCrown;
  for (int f : m.girdleFacets) m.zoneCodes[f] = kZoneGirdle;
}

void USERDIAMOND::MeasureHeights() {
  UserModel& m = model_;
  const double t = kParameterFloor;
  const double s = m.scale;
  m.crownHeight = m.pavilionDepth = m.girdleThickness = 2 * t;
  params_.crownHeight = params_.pavilionDepth = params_.girdleThickness = 2 * t;

  auto range = [&](const std::set<int>& set, double* lo, double* hi) {
    if (set.empty() || m.points.empty()) return false;
    *lo = *hi = m.points[*set.begin()].z;
    for (int i : set) {
      *lo = std::min(*lo, m.points[i].z);
      *hi = std::max(*hi, m.points[i].z);
    }
    return true;
  };
  double minC = 0, maxC = 0, minP = 0, maxP = 0;
  const bool crown = range(m.crownVertices, &minC, &maxC);
  const bool pavilion = range(m.pavilionVertices, &minP, &maxP);
  auto height = [&](double h) { return std::fabs(h) < 2 * t * s ? 2 * t * s : h; };
  if (crown) m.crownHeight = height(maxC - minC) / s;
  if (pavilion) m.pavilionDepth = height(maxP - minP) / s;
  m.crownBase = crown ? maxC : pavilion ? minP : 0.0;
  m.pavilionBase = pavilion ? minP : crown ? maxC : 0.0;
  m.girdleThickness = height(m.pavilionBase - m.crownBase) / s;

  params_.crownHeight = m.crownHeight;
  params_.pavilionDepth = m.pavilionDepth;
  params_.girdleThickness = m.girdleThickness;
}

void USERDIAMOND::MeasureModel() {
  UserModel& m = model_;
  double sum = 0.0;
  for (int k = 0; k < 360; ++k) {
    const double a = k * kRoundedPi / 360.0;
    const double c = std::cos(a), s = std::sin(a);
    double lo = 0.0, hi = 0.0;
    for (std::size_t i = 0; i < m.points.size(); ++i) {
      const double q = m.points[i].x * c + m.points[i].y * s;
      if (i == 0 || q < lo) lo = q;
      if (i == 0 || q > hi) hi = q;
    }
    sum += hi - lo;
  }
  m.scale = sum / 360.0;
  diameter_ = m.scale;
  MeasureHeights();
  for (double& r : m.reserved) r = 0.0;
  params_.pavilionOffsetX = params_.pavilionOffsetY = 0.0;
  params_.crownOffsetX = params_.crownOffsetY = 0.0;
}

int USERDIAMOND::FindTableFacet(const std::vector<Plane>& planes) const {
  const UserModel& m = model_;
  int best = -1;
  double bestArea = 0.0;
  auto consider = [&](const std::vector<int>& zoneFacets) {
    for (int f : zoneFacets) {
      const double tilt = std::acos(std::min(1.0, std::fabs(planes[f].normal.z))) * 180.0 / kRoundedPi;
      if (tilt > kTableLimit) continue;
      const double area = AreaMeasure(m.points, m.loops[f]);
      if (best < 0 || area > bestArea) {
        best = f;
        bestArea = area;
      }
    }
  };
  consider(m.crownFacets);
  consider(m.pavilionFacets);
  return best;
}

void USERDIAMOND::CenterAndOrientModel(const std::vector<Plane>& planes) {
  UserModel& m = model_;
  if (m.points.empty() || planes.empty()) return;

  Body body;
  body.MakeCube(kCubeHalfSize);
  CutBodyByPlanes(body, planes);
  Vector3d centroid;
  body.VolumeAndCentroid(&centroid);
  if (body.verts.Count() == 0) centroid = Vector3d();
  for (Vector3d& p : m.points) p -= centroid;

  MeasureHeights();
  const double zc = (m.crownBase + m.pavilionBase) / 2;
  for (Vector3d& p : m.points) p.z -= zc;

  const int t = FindTableFacet(planes);
  if (t == -1 || planes[t].normal.z > 0) {
    for (Vector3d& p : m.points) p = Vector3d(p.x, -p.y, -p.z);
  }
}

POLYHEDRON* USERDIAMOND::FitConvexModel(const POLYHEDRON* q) {
  Body body;
  body.MakeCube(kCubeHalfSize);
  for (int f = 0; f < q->facetCount; ++f) {
    const std::uint16_t* loop = q->facets[f].loop;
    const int n = FacetLoopLength(loop);
    Vector3d s, m;
    for (int i = 0; i + 1 < n; ++i) {
      s += Cross(q->vertices[loop[i]], q->vertices[loop[i + 1]]);
      m += q->vertices[loop[i]];
    }
    m /= static_cast<double>(n - 1);
    const double len = s.Length();
    if (!(len > kSmallestArea)) continue;
    const Vector3d normal = s / len;
    const double plane[4] = {normal.x, normal.y, normal.z, -Dot(normal, m)};
    body.CutByPlane(plane, 0);
  }
  return BodyToPolyhedron(body);
}

bool USERDIAMOND::MeshForModel(const POLYHEDRON* p, bool convex, std::vector<Vector3d>* points,
                               std::vector<FacetLoop>* loops) {
  if (!p || p->vertexCount == 0 || p->facetCount == 0 || p->edgeCount == 0) return false;
  if (!UsableMesh(*p)) return false;

  std::unique_ptr<POLYHEDRON> fitted;
  const POLYHEDRON* q = p;
  if (convex) {
    fitted.reset(FitConvexModel(p));
    if (!fitted) return false;
    q = fitted.get();
  }
  LoopsOf(*q, points, loops);
  // A mesh used as it is may have been stored with its loops running
  // inward, or some each way: the same closed surface, once they agree.
  if (!convex) OrientClosedSurface(*points, *loops);
  if (convex) {
    // The fitted body may carry faces without area where a plane only
    // touched it; they bound nothing.
    std::erase_if(*loops, [&](const FacetLoop& loop) { return !(AreaMeasure(*points, loop) > 0.0); });
  }
  // A mesh used as it is must be a closed surface without holes.
  return !loops->empty() && CheckUserMesh(*points, *loops, !convex) == ModelFault::kModelOk;
}

void USERDIAMOND::AnalyseMesh(std::vector<Vector3d> points, std::vector<FacetLoop> loops, bool convex) {
  UserModel& m = model_;
  m.convexFit = convex;
  m.points = std::move(points);
  m.loops = std::move(loops);
  ComputeAllFacetPlanes(planes_, m.points, m.loops);
  ClassifyFacets(planes_);
  m.names.resize(m.loops.size());
  CenterAndOrientModel(planes_);
  ComputeAllFacetPlanes(planes_, m.points, m.loops);
  ClassifyFacets(planes_);
  offsets_.Reset(planes_.size());
  MeasureModel();
  AssignZoneCodes();
}

bool USERDIAMOND::ModelFromPolyhedron(const POLYHEDRON* p, bool convex) {
  std::vector<Vector3d> points;
  std::vector<FacetLoop> loops;
  if (!MeshForModel(p, convex, &points, &loops)) return false;
  AnalyseMesh(std::move(points), std::move(loops), convex);
  // Centring and turning move every point: coordinates that differed by a
  // hair before can meet, and a facet lose its area. The model is judged
  // as it now stands, and built once.
  if (CheckUserModel(model_) != ModelFault::kModelOk) return false;
  Recalculate();
  return LastBuildSucceeded() && facetCount > 0;
}

void USERDIAMOND::TakeModelOf(USERDIAMOND& trial) {
  params_ = trial.params_;
  model_ = std::move(trial.model_);
  planes_ = std::move(trial.planes_);
  offsets_ = std::move(trial.offsets_);
  diameter_ = trial.diameter_;
}

bool USERDIAMOND::SetPolyhedron(const POLYHEDRON* p, bool convex) {
  // Everything that can refuse the polyhedron is decided on a trial cut,
  // before this cut changes; the trial's stone is the one the model builds.
  USERDIAMOND trial;
  if (!trial.ModelFromPolyhedron(p, convex)) return false;
  TakeModelOf(trial);
  TakeBuiltStone(trial);
  return true;
}

}  // namespace gem
