#include "cuts/Diamond.h"

#include "cuts/AppraiserData.h"
#include "cuts/ParameterVocabulary.h"
#include "geometry/HashTable.h"
#include "platform/Stream.h"

#include <cmath>
#include <numbers>
#include <cstring>
#include <memory>
#include <vector>

namespace gem {

namespace {

constexpr std::uint32_t kAppraisalTag = FourCC("APD1");

// Reads and drops n bytes through the stream (not around it), so that a
// scrambled stream stays in step.
void SkipBytes(STREAM* s, std::int64_t n) {
  unsigned char scratch[256];
  while (n > 0 && !s->Failed()) {
    const int chunk = n < 256 ? static_cast<int>(n) : 256;
    s->Read(scratch, chunk);
    n -= chunk;
  }
}

APPRAISER_DATA* RecordOf(void* value) { return static_cast<APPRAISER_DATA*>(value); }

}  // namespace

double GetDiamondDensity() { return 3.522; }

Placement DefaultStonePlacement() {
  return Placement(Quaternion(Vector3d(1.0, 0.0, 0.0), std::numbers::pi), ZeroVector3d, 1.0, 0);
}

Placement UprightStonePlacement(double halfTurn) {
  const Placement turn(Quaternion(Vector3d(1.0, 0.0, 0.0), halfTurn), ZeroVector3d, 1.0, 0);
  return turn * DefaultStonePlacement();
}

DIAMOND::DIAMOND() = default;

DIAMOND::DIAMOND(const std::uint16_t* loops) : POLYHEDRON(loops) {}

DIAMOND::DIAMOND(const std::uint16_t* loops, int v, int e, int f) : POLYHEDRON(loops, v, e, f) {}

DIAMOND::~DIAMOND() {
  // Objects that another module attached through a holder and that answer
  // the attachment type id go first; the records themselves are released
  // by OBJECT after the facet model.
  constexpr int kAttachedObjectTypeId = 1024;
  for (AttachmentRecord* r = FirstAttachment(); r; r = r->Next()) {
    OBJECT** holder = r->Holder();
    if (holder && *holder && (*holder)->GetTypeId() == kAttachedObjectTypeId) {
      delete *holder;
      *holder = nullptr;
    }
  }
  ClearAppraiserData();
}

// --- stored forms ---------------------------------------------------------

int DIAMOND::GetStoredSize(STREAM*) const {
  int size = 8;
  ForEachAppraiserData(
      [](const APPRAISER_DATA& r, void* total) { *static_cast<int*>(total) += 8 + r.GetByteSize(); }, &size);
  return size;
}

void DIAMOND::Save(STREAM* s) const {
  WriteU32(s, kAppraisalTag);
  WriteU32(s, static_cast<std::uint32_t>(AppraiserDataCount()));
  ForEachAppraiserData(
      [](const APPRAISER_DATA& r, void* stream) {
        auto* out = static_cast<STREAM*>(stream);
        WriteU32(out, static_cast<std::uint32_t>(r.GetTypeId()));
        WriteU32(out, static_cast<std::uint32_t>(r.GetByteSize()));
        r.Write(out);
      },
      s);
}

// The "APD1" part ends every stored form, so a record that stops early
// stops in it or before it: the records read whole are kept, and a part
// that is missing or cut short gives no more (the default is none). Nothing
// is read past what the stream holds, so a stored form cut there is not a
// failed one.
void DIAMOND::Load(STREAM* s) {
  constexpr std::int64_t kHeadBytes = 8;  // the tag and the count; each record's type and size
  std::vector<std::unique_ptr<APPRAISER_DATA>> records;
  if (!s->Failed() && s->Remaining() >= kHeadBytes) {
    ReadU32(s);  // the tag; older writers did not always set it
    const std::int32_t count = ReadI32(s);
    for (std::int32_t i = 0; i < count && s->Remaining() >= kHeadBytes; ++i) {
      const std::uint32_t type = ReadU32(s);
      const std::uint32_t size = ReadU32(s);
      if (s->Remaining() < size) break;
      std::unique_ptr<APPRAISER_DATA> record(CreateAppraiserData(static_cast<int>(type)));
      // A known type whose stored size disagrees with its own is skipped by
      // the stored size, like an unknown one, so that the stream stays in
      // step with the records that follow.
      if (record && static_cast<std::uint32_t>(record->GetByteSize()) == size) {
        record->Read(s);
        records.push_back(std::move(record));
      } else {
        SkipBytes(s, size);
      }
    }
  }
  if (s->Failed()) {
    loadStatus_ = kLoadFailed;
    return;
  }
  for (auto& r : records) AddAppraiserData(r.release());
}

int DIAMOND::GetVersionedSize(STREAM* s) const { return VersionHeaderSize(1) + DIAMOND::GetStoredSize(s); }

void DIAMOND::SaveVersioned(STREAM* s) const {
  const std::int32_t sizes[1] = {DIAMOND::GetStoredSize(s)};
  WriteVersionHeader(s, 1, sizes);
  DIAMOND::Save(s);
}

void DIAMOND::LoadVersioned(STREAM* s) {
  // A stored form that ends before this part's header has no "APD1" part.
  if (!s->Failed() && s->Remaining() < VersionHeaderSize(1)) return;
  int count = 0;
  ReadVersionHeader(s, &count, 1);
  if (count > 0) DIAMOND::Load(s);
  if (s->Failed()) loadStatus_ = kLoadFailed;
}

bool DIAMOND::LoadSucceeded(STREAM* s) {
  if (!s->Failed()) return true;
  loadStatus_ = kLoadFailed;
  return false;
}

// --- parameters -----------------------------------------------------------

bool DIAMOND::DoGetParameter(int id, double* value) const {
  switch (id) {
    case kParamDiameter: *value = diameter_; return true;
    case kParamCuletMillimetres:
    case kParamGirdleMillimetres: {
      double fraction = 0.0;
      if (!GetParameter(id == kParamCuletMillimetres ? kParamCulet : kParamGirdleThickness, &fraction))
        return false;
      *value = diameter_ * fraction;
      return true;
    }
    case kParamVolumeRatio: {
      const double volume = Volume();
      if (!(volume >= 1e-6)) return false;
      *value = diameter_ / std::exp(std::log(volume) / 3.0) / 1.691233;
      return true;
    }
    case kParamFullTurn: *value = 360.0; return true;
    default: return false;
  }
}

bool DIAMOND::SetParameter(int id, double* value) {
  if (!std::isfinite(*value)) return false;
  return DoSetParameter(id, value);
}

bool DIAMOND::DoSetParameter(int id, double* value) {
  switch (id) {
    case kParamDiameter: diameter_ = *value; return true;
    case kParamCuletMillimetres:
    case kParamGirdleMillimetres: {
      // A fraction of a diameter that is not positive has no meaning; the
      // division would put an infinity into the cut's block.
      if (!(diameter_ > 0.0)) return false;
      double fraction = *value / diameter_;
      return SetParameter(id == kParamCuletMillimetres ? kParamCulet : kParamGirdleThickness, &fraction);
    }
    default: return false;
  }
}

bool DIAMOND::GetParameterPacket(ParameterPacket* packet) const {
  if (packet->size < 8) return false;
  return GetParameter(packet->id, &packet->value);
}

bool DIAMOND::SetParameterPacket(ParameterPacket* packet) {
  if (packet->size < 8) return false;
  return SetParameter(packet->id, &packet->value);
}

// --- model and values -----------------------------------------------------

void DIAMOND::Recalculate() {
  lastBuildSucceeded_ = true;
  buildChecked_ = false;
  const POLYHEDRON previous(*this);
  InitVertex();
  ComputePlanes();
  const bool sound = (buildChecked_ && lastBuildSucceeded_) || CheckBuiltStone() == StoneFault::kSound;
  if (!sound || !lastBuildSucceeded_) {
    // A build that failed on its own may have left a default stone in
    // place of a previous one that was no stone; that one stays.
    FoldAllowance folds;
    GetAllowedFolds(&folds);
    if (!sound || CheckStone(previous, folds) == StoneFault::kSound) POLYHEDRON::operator=(previous);
    lastBuildSucceeded_ = false;
    loadStatus_ = kLoadFailed;
  }
  mass_ = Volume() / 200.0 * GetDiamondDensity();
  UpdateValue("All");
}

bool DIAMOND::HasFiniteModel() const {
  auto finite = [](const Vector3d& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); };
  for (int i = 0; i < vertexCount; ++i)
    if (!finite(vertices[i])) return false;
  for (int i = 0; i < facetCount; ++i)
    if (!finite(facets[i].plane.normal) || !std::isfinite(facets[i].plane.offset)) return false;
  return true;
}

void DIAMOND::TakeBuiltStone(const DIAMOND& built) {
  POLYHEDRON::operator=(built);
  mass_ = built.mass_;
  roundedMass_ = built.roundedMass_;
  price_ = built.price_;
  lastBuildSucceeded_ = built.lastBuildSucceeded_;
}

StoneFault DIAMOND::CheckBuiltStone() const {
  FoldAllowance folds;
  GetAllowedFolds(&folds);
  return CheckStone(*this, folds);
}

void DIAMOND::UpdateValue(const char* what) {
  if (!what) return;
  const bool all = std::strcmp(what, "All") == 0;
  if (all || std::strcmp(what, "Mass") == 0) roundedMass_ = std::trunc(mass_ * 100.0 + 0.15) / 100.0;
  if (all || std::strcmp(what, "Price") == 0) price_ = -1.0;
}

// --- appraisal records ----------------------------------------------------

void DIAMOND::AddAppraiserData(APPRAISER_DATA* record) {
  if (!record) return;
  if (!appraisals_) {
    appraisals_ = new HashTable();
    appraisals_->UseIntegerKeys();
  }
  delete RecordOf(appraisals_->SetAt(record->GetKey(), record));
}

int DIAMOND::AppraiserDataCount() const { return appraisals_ ? static_cast<int>(appraisals_->GetCount()) : 0; }

const APPRAISER_DATA* DIAMOND::FindAppraiserData(std::int32_t key) const {
  struct Search {
    std::int32_t key;
    const APPRAISER_DATA* found;
  } search{key, nullptr};
  if (appraisals_) {
    appraisals_->ForEach(
        [](std::int32_t k, void* value, void* context) {
          auto* s = static_cast<Search*>(context);
          if (k == s->key) s->found = RecordOf(value);
        },
        &search);
  }
  return search.found;
}

void DIAMOND::ForEachAppraiserData(void (*visit)(const APPRAISER_DATA&, void*), void* context) const {
  if (!appraisals_) return;
  struct Visitor {
    void (*visit)(const APPRAISER_DATA&, void*);
    void* context;
  } visitor{visit, context};
  appraisals_->ForEach(
      [](std::int32_t, void* value, void* c) {
        auto* v = static_cast<Visitor*>(c);
        v->visit(*RecordOf(value), v->context);
      },
      &visitor);
}

void DIAMOND::ClearAppraiserData() {
  if (!appraisals_) return;
  appraisals_->ForEach([](std::int32_t, void* value, void*) { delete RecordOf(value); }, nullptr);
  delete appraisals_;
  appraisals_ = nullptr;
}

void DIAMOND::CopyCommonFields(DIAMOND* destination, const DIAMOND* source) {
  // Copying a cut onto itself would destroy the records before they are
  // cloned.
  if (destination == source) return;
  destination->diameter_ = source->diameter_;
  destination->mass_ = source->mass_;
  std::memcpy(destination->attributes_, source->attributes_, sizeof destination->attributes_);
  destination->ClearAppraiserData();
  source->ForEachAppraiserData(
      [](const APPRAISER_DATA& r, void* d) { static_cast<DIAMOND*>(d)->AddAppraiserData(r.Clone()); },
      destination);
}

DIAMOND* DIAMOND::FinishClone(DIAMOND* fresh) const {
  CopyCommonFields(fresh, this);
  fresh->Recalculate();
  return fresh;
}

DIAMOND* DIAMOND::FinishParameterClone(DIAMOND* fresh) const {
  CopyCommonFields(fresh, this);
  return fresh;
}

}  // namespace gem
