#pragma once
// USERDIAMOND: the general cut. Instead of a fixed topology driven by
// proportions it holds an arbitrary polyhedron (the model, see UserModel.h)
// and rebuilds its facet model from it.
//
// A convex-fit model (a closed convex polyhedron) has its facets sorted into
// crown, girdle and pavilion and can be re-proportioned: crown height,
// pavilion depth, girdle thickness, crown and pavilion offsets and per-facet
// plane offsets change the stone while the facet layout stays the model's;
// the rebuilt stone is the convex body its planes cut out of a cube. Any
// other model is used as it is, scaled to the diameter.
//
// The cut also carries the measured parameters of the scanned stone and
// answers some of them as cut parameters (ids 98 to 120).
//
// Its stored form is layout "CUT5"; "CUT1" to "CUT4" are read too ("CUT1"
// and "CUT2" hold only a polyhedron, which becomes the model).

#include "cuts/Diamond.h"
#include "cuts/StorageDiamondParameters.h"
#include "cuts/UserModel.h"

#include <vector>

namespace gem {

class Body;

// The seven cut parameters: heights as fractions of the diameter; offsets
// shear the crown and pavilion (fractions of the diameter).
struct UserCutParameters {
  double crownHeight = 1.0;
  double pavilionDepth = 1.0;
  double girdleThickness = 1.0;
  double pavilionOffsetX = 0.0;
  double pavilionOffsetY = 0.0;
  double crownOffsetX = 0.0;
  double crownOffsetY = 0.0;

  bool operator==(const UserCutParameters&) const = default;
};

// Per-facet plane offsets, one entry per model facet, measured with the
// stone table-up: distance, inclination and azimuth (radians). A stored cut
// may hold shorter lists: a facet past the end of one has no offset.
struct FacetOffsets {
  std::vector<double> distance;
  std::vector<double> inclination;
  std::vector<double> azimuth;

  void Reset(std::size_t facets);
  // Makes each list reach facet, as long as the model's facets, with zeros.
  void Cover(std::size_t facet, std::size_t facets);
  bool operator==(const FacetOffsets&) const = default;
};

class USERDIAMOND : public DIAMOND {
public:
  static constexpr int kTypeId = 416;

  // The cut's tolerances.
  static constexpr double kParameterFloor = 1e-10;
  static constexpr double kGirdleBand = 10.0;  // degrees either side of vertical
  static constexpr double kTableLimit = 5.0;   // degrees from horizontal
  static constexpr double kShortestEdge = 1e-6;
  static constexpr double kSmallestArea = 1e-5;  // area measure (twice the area)

  // The parameter ids this family gives a meaning of its own; the user cut
  // also answers the shared ids 2, 5, 6, 19, 37, 38 and 39.
  static constexpr int kParamPavilionOffsetX = 75;
  static constexpr int kParamPavilionOffsetY = 76;
  static constexpr int kParamCrownOffsetX = 77;
  static constexpr int kParamCrownOffsetY = 78;
  static constexpr int kParamMinDiameterRatio = 98;
  static constexpr int kParamMaxDiameterRatio = 99;
  static constexpr int kParamFirstMeasured = 100;
  static constexpr int kParamLastMeasured = 120;

  // Diameter 1.0, an empty model, default parameters.
  USERDIAMOND();
  ~USERDIAMOND() override;

  int GetTypeId() const override { return kTypeId; }
  const char* GetVisibleName() const override { return "User"; }
  const ClassId& GetClassId() const override;
  void InitVertex() override;

  int GetStoredSize(STREAM* s) const override;
  void Save(STREAM* s) const override;
  void Load(STREAM* s) override;

  DIAMOND* Clone() const override;
  DIAMOND* CloneParameters() const override;
  bool CopyParametersTo(DIAMOND* other) const override;
  bool DoGetParameter(int id, double* value) const override;
  // With a convex-fit model, values below the parameter floor in magnitude
  // are raised to it, in the caller's variable too.
  bool DoSetParameter(int id, double* value) override;
  bool IsCorrect() const override;
  // A model used as it is may be concave anywhere: its own mesh is the
  // stone. A convex-fit stone is convex.
  void GetAllowedFolds(FoldAllowance* folds) const override { folds->anywhere = !model_.convexFit; }

  // Parameters, offsets, the whole model and the measured parameters into
  // other; not the diameter; nothing rebuilt.
  virtual void CopySettingsTo(USERDIAMOND* other) const;

  void SetStoredParameters(const CStorageDiamondParameters& parameters) { stored_ = parameters; }
  CStorageDiamondParameters GetStoredParameters() const { return stored_; }

  // Makes the polyhedron the model and rebuilds the cut. convex says it is
  // closed and convex (the model becomes convex-fit). False, with the cut
  // unchanged, for a missing or empty polyhedron and for a mesh that cannot
  // be a model (open, with holes, degenerate facets, beyond 16-bit counts).
  bool SetPolyhedron(const POLYHEDRON* p, bool convex);
  // Whether an old stored polyhedron is closed and convex.
  static bool IsClosedConvexPolyhedron(const POLYHEDRON* p);

  // Adopts a model as it is (after CheckUserModel), with zero facet offsets;
  // for callers that hold a model already. Not rebuilt.
  bool SetModel(const UserModel& model);
  // Sets one facet's plane offsets; false for a facet that does not exist or
  // an offset that is not a finite number.
  bool SetFacetOffsets(int facet, double distance, double inclination, double azimuth);

  const UserModel& Model() const { return model_; }
  const UserCutParameters& Parameters() const { return params_; }
  const FacetOffsets& Offsets() const { return offsets_; }
  const std::vector<Plane>& FacetPlanes() const { return planes_; }

  // Bytes of the "CUT5" block that the size word counts.
  int GetStoredBlockSize() const;

  // --- steps of the model analysis and the rebuild ---
  // Planes of the listed facets from the points: the normalised sum of
  // P(a) x P(b) over each closed loop, through the mean of its points.
  static void ComputeFacetPlanes(std::vector<Plane>& planes, const std::vector<Vector3d>& points,
                                 const std::vector<FacetLoop>& loops, const std::vector<int>& facets);
  static void ComputeAllFacetPlanes(std::vector<Plane>& planes, const std::vector<Vector3d>& points,
                                    const std::vector<FacetLoop>& loops);
  void ClassifyFacets(const std::vector<Plane>& planes);
  void AssignZoneCodes();
  void MeasureHeights();
  void MeasureModel();
  void CenterAndOrientModel(const std::vector<Plane>& planes);
  int FindTableFacet(const std::vector<Plane>& planes) const;
  // The body bounded by q's facet planes (facets without area skipped), as
  // a new polyhedron; null when the body cannot be flattened.
  static POLYHEDRON* FitConvexModel(const POLYHEDRON* q);
  std::vector<Plane> ApplyFacetOffsets(const std::vector<Plane>& planes) const;
  // Moves the facet whose normal points most toward -z to the front.
  static void PutTableFirst(POLYHEDRON& p);

private:
  struct StretchSpec {
    double k;
    double base;
    double shift;
    double shearX;
    double shearY;
  };
  static void StretchZone(std::vector<Plane>& planes, const StretchSpec& spec, const std::vector<Vector3d>& q,
                          const std::set<int>& vertices, const std::vector<int>& facets,
                          const std::vector<FacetLoop>& loops);
  // The steps of SetPolyhedron: the points and loops the polyhedron gives
  // the model (false when it cannot be one); the analysis that makes them
  // the model; both, on a fresh cut, with the model judged as the analysis
  // left it (centred and turned) and built once (false when either fails);
  // and the model, parameters and offsets of such a cut taken over.
  static bool MeshForModel(const POLYHEDRON* p, bool convex, std::vector<Vector3d>* points,
                           std::vector<FacetLoop>* loops);
  void AnalyseMesh(std::vector<Vector3d> points, std::vector<FacetLoop> loops, bool convex);
  bool ModelFromPolyhedron(const POLYHEDRON* p, bool convex);
  void TakeModelOf(USERDIAMOND& trial);
  void RebuildMesh();
  void RebuildConvex();
  // No stone: an empty facet model, and the build reported as failed.
  void FailBuild();

  // Stored form: one reader per layout family.
  bool LoadModelLayout(STREAM* s, int layout);
  bool LoadPolyhedronLayout(STREAM* s, bool withPadding);
  void SaveBlock(STREAM* s) const;

  UserCutParameters params_;
  CStorageDiamondParameters stored_;
  UserModel model_;
  std::vector<Plane> planes_;  // working data of the analysis and the rebuild; not stored
  FacetOffsets offsets_;
};

// Cuts the body by each plane in order, the plane's index as tag. Planes
// without a usable normal (zero or not finite) are passed over.
void CutBodyByPlanes(Body& body, const std::vector<Plane>& planes);

}  // namespace gem
