#include "optics/StoneBody.h"

#include <cmath>

#include "geometry/FacetOrder.h"
#include "geometry/SceneConverters.h"

namespace gem {
namespace {

// Facets whose normals agree with facet 0's by more than this face the
// same side; within it of zero they stand edge-on to it.
constexpr double kSideTolerance = 0.01;
// An edge-on value at or below this is not applied again on a rebuild.
constexpr double kEdgeOnValueFloor = 1e-6;
// The checkerboard leaves the last facets (the culet and girdle end of the
// facet order) alone.
constexpr int kCheckerboardUntouched = 4;

}  // namespace

StoneBody::StoneBody(POLYHEDRON* sourcePolyhedron, CIsotropicCrystal* material, const Frame& placement_,
                     std::int32_t cutKind_)
    : placement(placement_),
      cutKind(cutKind_),
      material_(material),
      sourcePolyhedron_(sourcePolyhedron),
      currentPolyhedron_(sourcePolyhedron) {
  edgeRecords_.resize(currentPolyhedron_ ? currentPolyhedron_->edgeCount : 0);
  facetRecords_.resize(FacetCount());
}

StoneBody::StoneBody(const StoneBody& other, bool ownsParts)
    : placement(other.placement),
      cutKind(other.cutKind),
      ownsParts_(ownsParts),
      checkerboard_(other.checkerboard_) {
  if (other.material_) ownMaterial_ = std::make_unique<CIsotropicCrystal>(*other.material_);
  material_ = ownMaterial_.get();
  if (other.currentPolyhedron_) {
    ownPolyhedron_ = std::make_unique<POLYHEDRON>();
    other.currentPolyhedron_->CopyTo(*ownPolyhedron_);
  }
  sourcePolyhedron_ = currentPolyhedron_ = ownPolyhedron_.get();
  edgeRecords_.resize(currentPolyhedron_ ? currentPolyhedron_->edgeCount : 0);
  facetRecords_.resize(FacetCount());
  SetFacetMasks(false, checkerboard_ != 0);
}

StoneBody::~StoneBody() = default;

void StoneBody::SetPolyhedron(POLYHEDRON* polyhedron) {
  sourcePolyhedron_ = currentPolyhedron_ = polyhedron;
  RebuildRecords();
}

void StoneBody::SortFacetsFrom(const Vec3& point) {
  sortedPolyhedron_.reset();
  if (!sourcePolyhedron_) return;
  auto sorted = std::make_unique<POLYHEDRON>();
  sourcePolyhedron_->CopyTo(*sorted);
  // A stone that cannot be split (no facets, too many pieces) is drawn as
  // it is.
  SortFacetsByDistance(*sorted, ToVector3d(point));
  sorted->ComputePlanes();
  sorted->BuildEdges();
  sortedPolyhedron_ = std::move(sorted);
  currentPolyhedron_ = sortedPolyhedron_.get();
  RebuildRecords();
}

void StoneBody::UseSourcePolyhedron() {
  if (currentPolyhedron_ == sourcePolyhedron_) return;
  currentPolyhedron_ = sourcePolyhedron_;
  RebuildRecords();
}

double StoneBody::AlignmentWithFirst(int f) const {
  const PolyhedronFacet* facets = currentPolyhedron_->facets;
  return Dot(facets[f].plane.normal, facets[0].plane.normal);
}

void StoneBody::ApplySideTest(bool on) {
  for (int f = FacetCount() - 1; f >= 0; --f)
    facetRecords_[f].enabled = !on || AlignmentWithFirst(f) > kSideTolerance ? 1 : 0;
}

void StoneBody::ApplyCheckerboardWalk() {
  const int count = FacetCount();
  if (count <= kCheckerboardUntouched) return;
  // A k x k board over the facets in their order; facet 0 falls on a dark
  // square.
  const int walked = count - kCheckerboardUntouched;
  const int k = static_cast<int>(std::floor(std::sqrt(static_cast<double>(walked)) + 0.5));
  int f = 0;
  for (int i = 0; i < k && f < walked; ++i)
    for (int j = 0; j < k && f < walked; ++j, ++f)
      if ((i + j) % 2 == 0) facetRecords_[f].enabled = 0;
}

void StoneBody::SetSideMask(bool on) {
  sideMask_ = on ? 1 : 0;
  ApplySideTest(on);
}

void StoneBody::SetOffSideValue(double v) {
  for (int f = FacetCount() - 1; f >= 0; --f)
    facetRecords_[f].value = AlignmentWithFirst(f) <= kSideTolerance ? v : 0.0;
  offSideValue_ = v;
}

void StoneBody::SetEdgeOnValue(double v) {
  for (int f = FacetCount() - 1; f >= 0; --f)
    facetRecords_[f].value = std::abs(AlignmentWithFirst(f)) <= kSideTolerance ? v : 0.0;
  edgeOnValue_ = v;
}

void StoneBody::SetCheckerboard(bool on) {
  checkerboard_ = on ? 1 : 0;
  ApplySideTest(false);
  if (on) ApplyCheckerboardWalk();
}

void StoneBody::SetFacetMasks(bool side, bool checkerboard) {
  if (side && checkerboard) {
    // The side test runs last and sets every facet: the board has no effect.
    sideMask_ = 1;
    checkerboard_ = 1;
    ApplySideTest(false);
    ApplyCheckerboardWalk();
    ApplySideTest(true);
  } else if (checkerboard) {
    SetSideMask(false);
    SetCheckerboard(true);
  } else {
    SetCheckerboard(false);
    SetSideMask(side);
  }
}

void StoneBody::ResetFacetRecords() {
  facetRecords_.assign(FacetCount(), StoneFacetRecord{});
  offSideValue_ = 0.0;
  edgeOnValue_ = 0.0;
  sideMask_ = 0;
  checkerboard_ = 0;
}

void StoneBody::RebuildRecords() {
  edgeRecords_.assign(currentPolyhedron_ ? currentPolyhedron_->edgeCount : 0, StoneEdgeRecord{});
  facetRecords_.assign(FacetCount(), StoneFacetRecord{});
  SetOffSideValue(offSideValue_);
  if (edgeOnValue_ > kEdgeOnValueFloor) SetEdgeOnValue(edgeOnValue_);
  SetFacetMasks(sideMask_ != 0, checkerboard_ != 0);
}

}  // namespace gem
