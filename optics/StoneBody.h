#pragma once
// StoneBody: the stone placed in a scene: its optical material, the facet
// model that is traced and drawn (the cut's own, or a copy split into convex
// pieces and ordered for drawing), where it stands, and one small record per
// edge and per facet that the drawing and the tracers read.
//
// The facet records say through which facets light may leave the stone
// (`enabled`) and which facets shed light of their own (`value`). The masks
// fill them; each mask compares a facet's normal with that of facet 0 of
// the polyhedron in use (the sorted copy while it is in use, whose facet 0
// is then the one drawn first). The masks are kept as settings and applied
// again whenever the polyhedron in use changes.
//
// A body is used by one thread at a time.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "geometry/Frame.h"
#include "geometry/Polyhedron.h"
#include "geometry/Vec3.h"
#include "optics/IsotropicCrystal.h"

namespace gem {

struct StoneEdgeRecord {
  float colour[3] = {0.0f, 1.0f, 1.0f};
};

struct StoneFacetRecord {
  // Light that leaves the stone through this facet comes from the lighting;
  // 0 makes the facet dark.
  std::uint8_t enabled = 1;
  // Light of the facet itself: a ray leaving through it adds value x the
  // lighting's luminance when value > kFacetValueThreshold.
  double value = 0.0;
};

inline constexpr double kFacetValueThreshold = 0.001;

class StoneBody {
public:
  // The cut kind the document gives its body.
  static constexpr std::int32_t kDocumentCutKind = 1;

  // A body over the caller's polyhedron and material, which it does not own
  // (either may be null). All facets enabled, no masks.
  StoneBody(POLYHEDRON* sourcePolyhedron, CIsotropicCrystal* material, const Frame& placement,
            std::int32_t cutKind);
  // A copy with its own clone of the material and its own deep copy of the
  // other's polyhedron in use, which it deletes when it goes (whatever
  // ownsParts says: nothing else could delete them). The checkerboard mode,
  // placement and cut kind are copied; the side mask and both values are
  // not.
  StoneBody(const StoneBody& other, bool ownsParts);
  StoneBody(const StoneBody&) = delete;
  StoneBody& operator=(const StoneBody&) = delete;
  ~StoneBody();

  CIsotropicCrystal* Material() const { return material_; }
  // The caller keeps the ownership of the new material.
  void SetMaterial(CIsotropicCrystal* material) { material_ = material; }

  POLYHEDRON* SourcePolyhedron() const { return sourcePolyhedron_; }
  POLYHEDRON* CurrentPolyhedron() const { return currentPolyhedron_; }
  // Uses the caller's polyhedron (not owned) and rebuilds the records.
  void SetPolyhedron(POLYHEDRON* polyhedron);
  // Makes a copy of the source split into convex facets and ordered for an
  // eye in the direction of `point` (the stone's own coordinates), uses it
  // and rebuilds the records.
  void SortFacetsFrom(const Vec3& point);
  // Uses the source again (the sorted copy is kept until the next sort).
  void UseSourcePolyhedron();

  std::span<const StoneEdgeRecord> EdgeRecords() const { return edgeRecords_; }
  std::span<StoneEdgeRecord> EdgeRecords() { return edgeRecords_; }
  std::span<const StoneFacetRecord> FacetRecords() const { return facetRecords_; }

  void SetSideMask(bool on);
  void SetOffSideValue(double v);
  void SetEdgeOnValue(double v);
  void SetCheckerboard(bool on);
  void SetFacetMasks(bool side, bool checkerboard);
  std::uint8_t GetSideMask() const { return sideMask_; }
  double GetOffSideValue() const { return offSideValue_; }
  double GetEdgeOnValue() const { return edgeOnValue_; }
  std::uint8_t GetCheckerboard() const { return checkerboard_; }
  bool OwnsParts() const { return ownsParts_; }

  // Fresh facet records (all enabled, no value) and no masks; the edge
  // records stay.
  void ResetFacetRecords();
  // Fresh records for the polyhedron in use with the stored masks applied
  // again.
  void RebuildRecords();

  Frame placement;
  std::int32_t cutKind = kDocumentCutKind;

private:
  int FacetCount() const { return currentPolyhedron_ ? currentPolyhedron_->facetCount : 0; }
  // Facet f's normal . facet 0's normal.
  double AlignmentWithFirst(int f) const;
  void ApplySideTest(bool on);
  void ApplyCheckerboardWalk();

  CIsotropicCrystal* material_ = nullptr;
  POLYHEDRON* sourcePolyhedron_ = nullptr;
  std::unique_ptr<POLYHEDRON> sortedPolyhedron_;
  POLYHEDRON* currentPolyhedron_ = nullptr;
  std::vector<StoneEdgeRecord> edgeRecords_;
  std::vector<StoneFacetRecord> facetRecords_;
  bool ownsParts_ = false;
  std::uint8_t sideMask_ = 0;
  double offSideValue_ = 0.0;
  double edgeOnValue_ = 0.0;
  std::uint8_t checkerboard_ = 0;

  // What a copy made for itself.
  std::unique_ptr<POLYHEDRON> ownPolyhedron_;
  std::unique_ptr<CIsotropicCrystal> ownMaterial_;
};

}  // namespace gem
