#pragma once
// DIAMOND: the abstract parametric cut model. Every cut type is a class
// derived from it; the class holds its own block of shape parameters and
// knows its fixed facet topology, and InitVertex places the vertices from the
// parameters. DIAMOND owns what all cuts share: the facet model (its
// POLYHEDRON base), the diameter, mass, rounded mass and price, the load
// status, the appraisal records, the common "APD1" part of both stored forms,
// the answers to the parameter ids common to all cuts and the default
// placement of the stone.
//
// A cut is made (by cloning a registry prototype or by a class's
// constructor), its parameters are set, and then its owner calls
// Recalculate. Nothing recalculates on its own.
//
// How a cut class is written (see Brilliant.h for the full example):
//  - two constructors: a default one (no topology; a parameter holder, used
//    by registry prototypes and CloneParameters) and a building one that
//    passes its facet-loop template to DIAMOND(const uint16_t*);
//  - overrides of GetTypeId, GetVisibleName, GetClassId, InitVertex, Clone
//    (FinishClone), CloneParameters (FinishParameterClone), CopyParametersTo
//    (CopyParameterBlock), and as needed GetStoredSize / Save / Load (tag and
//    block, then DIAMOND's), DoGetParameter / DoSetParameter (own ids, others
//    to DIAMOND's), IsCorrect, GetPlacement;
//  - Load reads its block into a scratch copy and applies it only when the
//    stream did not fail (LoadSucceeded); a failed or unbuildable block sets
//    the load status to -1 and leaves the cut as it was.
// A cut whose parameters are one block value derives from OneBlockCut
// (cuts/OneBlockCut.h), which carries out the copies, the guarded build, the
// tagged save and its size once for all of them, through CutClass
// (cuts/CutClass.h), which writes the type id, visible name, class id, clone
// and copy overrides from the class's kTypeId, kVisibleName and kClassId.

#include "cuts/ClassId.h"
#include "cuts/Object.h"
#include "cuts/ParameterVocabulary.h"
#include "cuts/StoneCheck.h"
#include "geometry/Placement.h"
#include "geometry/Polyhedron.h"
#include "geometry/RoundedConstants.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace gem {

class APPRAISER_DATA;
class HashTable;
class STREAM;
struct ParamDescriptor;

// A parameter travelling as a packet: {int32 id; u32 size; value at offset
// 8}. size counts the bytes of the value area that starts at value; a
// family whose packets carry more than one double (several planes, say)
// is handed a buffer of 8 + size bytes whose first part is this header.
struct ParameterPacket {
  std::int32_t id;
  std::uint32_t size;
  double value;
};
static_assert(offsetof(ParameterPacket, value) == 8 && sizeof(ParameterPacket) == 16);

// The density of diamond, grams per cubic centimetre.
double GetDiamondDensity();

// The default placement of a stone: a half-turn (pi) about the x axis,
// which turns a cut built crown toward -z crown-up.
Placement DefaultStonePlacement();
// The placement of the cuts built crown toward +z: a further half-turn by
// halfTurn (3.14159265359 for most of them) composed with the default one,
// leaving the stone upright.
Placement UprightStonePlacement(double halfTurn = kRoundedPi);

class DIAMOND : public OBJECT, public POLYHEDRON {
public:
  // Load status values.
  static constexpr int kLoadedAsStored = 0;
  static constexpr int kLoadedConverted = 1;
  static constexpr int kLoadFailed = -1;

  // No vertices, edges or facets.
  DIAMOND();
  // From closed facet loops ended by 0xFFFF (the template form).
  explicit DIAMOND(const std::uint16_t* loops);
  // From closed facet loops and explicit counts.
  DIAMOND(const std::uint16_t* loops, int v, int e, int f);
  // Releases the attached objects, the appraisal records, then the facet
  // model and the attachment records (in the bases' destructors).
  ~DIAMOND() override;

  int GetTypeId() const override { return 0; }

  // --- the virtual operations of a cut ---
  virtual void InitVertex() = 0;
  virtual const char* GetVisibleName() const = 0;
  // A plain file record of the cut, written to / read from an open file
  // descriptor; only the round-diamond family has one.
  virtual void WriteToFile(int /*fd*/) const {}
  virtual int ReadFromFile(int /*fd*/) { return 0; }
  // Unversioned stored form: DIAMOND's part is the "APD1" part. It ends
  // every stored form: a form that stops early (before it or inside it)
  // keeps the appraisal records read whole and is not a failed load.
  virtual int GetStoredSize(STREAM* s) const;
  virtual int GetFileRecordSize() const { return 0; }
  virtual void Save(STREAM* s) const;
  virtual void Load(STREAM* s);
  // Versioned stored form: a version header, then the parts newest first;
  // DIAMOND's is one part, the "APD1" part.
  virtual bool IsVersioned() const { return false; }
  virtual int GetVersionedSize(STREAM* s) const;
  virtual void SaveVersioned(STREAM* s) const;
  virtual void LoadVersioned(STREAM* s);
  // The parameter descriptions of a plug-in cut; null for built-in cuts.
  virtual const ParamDescriptor* GetParameterList() const { return nullptr; }
  virtual Placement GetPlacement() const { return DefaultStonePlacement(); }
  virtual const ClassId& GetClassId() const = 0;
  // A built (topology set up) and recalculated copy; null where the class
  // cannot make one.
  virtual DIAMOND* Clone() const = 0;
  // Clone() held by its owner's pointer.
  std::unique_ptr<DIAMOND> MakeClone() const { return std::unique_ptr<DIAMOND>(Clone()); }
  // A parameter holder: no topology, never rebuilt.
  virtual DIAMOND* CloneParameters() const = 0;
  // This cut's parameters, diameter and common fields into a cut of the
  // same type id; false (nothing changed) for another type id.
  virtual bool CopyParametersTo(DIAMOND* other) const = 0;

  bool GetParameter(int id, double* value) const { return DoGetParameter(id, value); }
  // value is passed by pointer so that a setter can write a corrected value
  // back. A value that is not a finite number is refused here, for every
  // cut: no stone has a NaN or infinite proportion, and one would reach the
  // vertices.
  bool SetParameter(int id, double* value);
  // The ids common to all cuts (1, 52, 53, 55, 4097); false and the value
  // untouched for any other id.
  virtual bool DoGetParameter(int id, double* value) const;
  // Ids 1, 52, 53; setting never rebuilds the model.
  virtual bool DoSetParameter(int id, double* value);
  virtual bool GetParameterPacket(ParameterPacket* packet) const;
  virtual bool SetParameterPacket(ParameterPacket* packet);
  // No appraiser service exists in this program: always 0.
  int Appraise() const { return 0; }
  virtual bool IsCorrect() const { return diameter_ > 1e-6; }

  // Where this cut's stone may fold inward (see cuts/StoneCheck.h); a
  // convex cut leaves it empty.
  virtual void GetAllowedFolds(FoldAllowance* /*folds*/) const {}

  // --- members every cut and its users call directly ---
  // InitVertex, facet planes, mass from the volume, then UpdateValue("All").
  // The stone InitVertex leaves must pass the build rule (CheckBuiltStone);
  // one that does not is not taken: the facet model goes back to what it
  // was before, and the build is reported as failed (LastBuildSucceeded,
  // load status -1).
  void Recalculate();
  // "Mass", "Price" or "All" (exact text); anything else changes nothing.
  void UpdateValue(const char* what);
  // Takes ownership; files the record under its key, destroying a record
  // that had the same key. A null record is ignored.
  void AddAppraiserData(APPRAISER_DATA* record);
  // Diameter, mass, the three attributes and clones of the appraisal
  // records; rounded mass and price are left for the next Recalculate.
  static void CopyCommonFields(DIAMOND* destination, const DIAMOND* source);

  // True when every vertex and every facet plane is finite.
  bool HasFiniteModel() const;
  // The build rule applied to the current facet model with this cut's
  // allowed folds: kSound for a stone the renderer, the tracers and the
  // estimate can take.
  StoneFault CheckBuiltStone() const;

  // False after a Recalculate whose InitVertex could not build this cut's
  // own parameters, or built a stone that breaks the build rule (the
  // previous or a default model was kept); true otherwise.
  bool LastBuildSucceeded() const { return lastBuildSucceeded_; }

  int GetLoadStatus() const { return loadStatus_; }
  // True after a load whose stored block came whole but that this cut
  // cannot build: its own rules refuse the block, or its stone would break
  // the build rule (it folds). The load status is then -1, as after a block
  // of a form the cut does not know; this tells the two apart.
  bool StoredBlockRefused() const { return storedBlockRefused_; }
  double Diameter() const { return diameter_; }
  double Mass() const { return mass_; }
  double RoundedMass() const { return roundedMass_; }
  // No price service exists in this program: -1.0, "no price known".
  double Price() const { return price_; }
  int AppraiserDataCount() const;
  // The record filed under key, or null.
  const APPRAISER_DATA* FindAppraiserData(std::int32_t key) const;
  // Calls visit(record, context) for every record in table order (bucket
  // by bucket, chain order): the order of the stored "APD1" part.
  void ForEachAppraiserData(void (*visit)(const APPRAISER_DATA&, void*), void* context) const;

protected:
  // The tails of the clone conventions: common fields from this cut, then
  // (for Clone) Recalculate; they return fresh.
  DIAMOND* FinishClone(DIAMOND* fresh) const;
  DIAMOND* FinishParameterClone(DIAMOND* fresh) const;
  // The copy-to convention for a class whose parameters are one member:
  // refused for another type id, else the member, the diameter and the
  // common fields go over; no rebuild.
  template <class Cut, class Block>
  static bool CopyParameterBlock(const Cut* from, DIAMOND* to, Block Cut::*block);

  // True when the stream delivered the whole stored block; otherwise marks
  // the load as failed. A class's Load applies its scratch block only then.
  bool LoadSucceeded(STREAM* s);
  // The end of a class's Load for a block read into a scratch copy: the
  // block and diameter are taken only when the stream delivered them and a
  // trial cut built from them (Cut's building constructor) builds them into
  // a stone that passes the build rule; otherwise the load status becomes
  // -1 and the cut stays as it was.
  template <class Cut, class Block>
  void AcceptLoadedBlock(STREAM* s, Block Cut::*member, const Block& block, double diameter);
  void SetLoadStatus(int status) { loadStatus_ = status; }
  // A load refuses the whole stored block it was given (StoredBlockRefused).
  void RefuseStoredBlock() {
    storedBlockRefused_ = true;
    loadStatus_ = kLoadFailed;
  }
  // Called by InitVertex when it could not build the parameters it has.
  void SetBuildFailed() { lastBuildSucceeded_ = false; }
  // Called by InitVertex when its build checked the stone with
  // CheckBuiltStone itself (the guarded build does): Recalculate then need
  // not check it again.
  void NoteCheckedBuild() { buildChecked_ = true; }
  // The facet model, mass, price and build status of a cut that holds this
  // cut's parameters and was recalculated (a trial cut): what Recalculate
  // would give, without building it again.
  void TakeBuiltStone(const DIAMOND& built);

  double diameter_ = 6.0;

private:
  void ClearAppraiserData();

  std::int32_t attributes_[3] = {3, 3, 0};
  int loadStatus_ = kLoadedAsStored;
  bool storedBlockRefused_ = false;
  bool lastBuildSucceeded_ = true;
  bool buildChecked_ = false;
  HashTable* appraisals_ = nullptr;
  double mass_ = 0.0;
  double roundedMass_ = 0.0;
  double price_ = -1.0;
};

template <class Cut, class Block>
bool DIAMOND::CopyParameterBlock(const Cut* from, DIAMOND* to, Block Cut::*block) {
  if (!to || to->GetTypeId() != from->GetTypeId()) return false;
  Cut* target = dynamic_cast<Cut*>(to);
  if (!target) return false;
  target->*block = from->*block;
  target->diameter_ = from->diameter_;
  CopyCommonFields(target, from);
  return true;
}

template <class Cut, class Block>
void DIAMOND::AcceptLoadedBlock(STREAM* s, Block Cut::*member, const Block& block, double diameter) {
  if (!LoadSucceeded(s)) return;
  Cut trial(block);
  trial.diameter_ = diameter;
  trial.Recalculate();
  if (!trial.LastBuildSucceeded()) {
    RefuseStoredBlock();
    return;
  }
  static_cast<Cut*>(this)->*member = block;
  diameter_ = diameter;
}

}  // namespace gem
