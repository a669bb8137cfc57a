#include "cuts/plugins/DiamondUID.h"

#include "cuts/plugins/PluginSupport.h"
#include "geometry/Polyhedron.h"
#include "platform/Stream.h"

#include <cmath>
#include <new>
#include <vector>

namespace gem {

static_assert(sizeof(Vector3d) == 3 * sizeof(double), "libraries see vertices as x, y, z doubles");

namespace {
// The class id a first-family cut answers before a record is attached.
constexpr ClassId kNoRecordClassId = ClassId::FromText("FE6BC6E4-1C29-11D4-8C66-00105A711E33");
}  // namespace

std::shared_ptr<const FirstFamilyCutType> MakeFirstFamilyCutType(const CutInfoRecord& filled) {
  auto type = std::make_shared<FirstFamilyCutType>();
  type->record = filled;
  type->visibleName = PluginName(filled.visibleName);
  type->listName = PluginName(filled.listName);
  for (int i = 0; i < 16; ++i) type->classId.bytes[i] = filled.classId[i];
  if (filled.loops) type->templateVertices = POLYHEDRON(filled.loops).vertexCount;
  return type;
}

DiamondUID::DiamondUID() = default;

DiamondUID::DiamondUID(const std::uint16_t* loops) : DIAMOND(loops) {}

DiamondUID::DiamondUID(const FirstFamilyEntries& entries, std::int32_t cutId,
                       std::shared_ptr<const FirstFamilyCutType> type, std::int32_t option)
    : entries_(entries), cutId_(cutId), type_(std::move(type)), option_(option) {
  const std::uint32_t size = type_ ? type_->record.instanceSize : 0;
  // The size comes from the library. A block beyond the limit could not be
  // stored (the stored form's part size is a 32-bit count), and one that
  // cannot be allocated must not end the registration: the cut is then
  // left without a block, and the loader does not offer it.
  if (size > kMaxInstanceSize) return;
  try {
    data_.assign(size, 0);
  } catch (const std::bad_alloc&) {
    return;
  }
  dataSize_ = static_cast<std::int32_t>(size);
  hasBlock_ = true;
}

CutInstance* DiamondUID::PreparedInstance() const {
  instance_.info = type_ ? &type_->record : nullptr;
  instance_.data = data_.empty() ? nullptr : data_.data();
  instance_.dataSize = dataSize_;
  instance_.vertices = vertexCount > 0 ? &vertices[0].x : nullptr;
  instance_.option = option_;
  return &instance_;
}

const ClassId& DiamondUID::GetClassId() const { return type_ ? type_->classId : kNoRecordClassId; }

bool DiamondUID::InitInstance() {
  if (!entries_.initDiamond) return true;
  return CallLibrary([&] { entries_.initDiamond(PreparedInstance(), cutId_); });
}

void DiamondUID::InitVertex() {
  if (!entries_.initVertex) return;
  // The library writes the vertices of its own template: a cut without that
  // model (a parameter holder) has nothing it may write into.
  if (vertexCount == 0 || !type_ || vertexCount != type_->templateVertices) return;
  const std::vector<Vector3d> before(vertices, vertices + vertexCount);
  if (!CallLibrary([&] { entries_.initVertex(PreparedInstance(), cutId_); })) {
    ReportPluginError(name_, "InitVertex");
    // Half-written vertices would give a wrong mass: keep the last model.
    std::copy(before.begin(), before.end(), vertices);
  }
}

bool DiamondUID::IsCorrect() const {
  if (!entries_.isCorrect) return true;
  std::int32_t result = 0;
  if (!CallLibrary([&] { result = entries_.isCorrect(PreparedInstance(), cutId_); })) {
    ReportPluginError(name_, "IsCorrect");
    return false;
  }
  return result == 1;
}

bool DiamondUID::DoGetParameter(int id, double* value) const {
  std::int32_t ids[1] = {id};
  if (entries_.getParameter &&
      LibraryParameterCall([&](double* v) { return entries_.getParameter(v, ids, 1, PreparedInstance(), cutId_); },
                           value, [this] { return name_; }, "GetParameter"))
    return true;
  return DIAMOND::DoGetParameter(id, value);
}

bool DiamondUID::DoSetParameter(int id, double* value) {
  std::int32_t ids[1] = {id};
  if (entries_.setParameter &&
      LibraryParameterCall([&](double* v) { return entries_.setParameter(v, ids, 1, PreparedInstance(), cutId_); },
                           value, [this] { return name_; }, "SetParameter"))
    return true;
  return DIAMOND::DoSetParameter(id, value);
}

const ParamDescriptor* DiamondUID::GetParameterList() const { return FirstParameter(parameters_); }

void DiamondUID::BuildParameterList() {
  parameters_.clear();
  if (!entries_.getCuttingInfo) return;
  parameters_ = BuildPluginParameterList(*this, [this](void* buffer, std::int32_t code) {
    std::int32_t result = 0;
    return CallLibrary([&] { result = entries_.getCuttingInfo(buffer, cutId_, code); }) && result;
  });
}

Placement DiamondUID::GetPlacement() const { return PluginPlacement(*this); }

// Stored form: one part of u32 size, the instance data, the diameter and
// DIAMOND's own versioned form.
int DiamondUID::GetVersionedSize(STREAM* s) const {
  return VersionHeaderSize(1) + 12 + dataSize_ + DIAMOND::GetVersionedSize(s);
}

void DiamondUID::SaveVersioned(STREAM* s) const {
  const std::int32_t sizes[1] = {12 + dataSize_ + DIAMOND::GetVersionedSize(s)};
  WriteVersionHeader(s, 1, sizes);
  WriteU32(s, static_cast<std::uint32_t>(dataSize_));
  s->Write(data_.data(), dataSize_);
  WriteF64(s, diameter_);
  DIAMOND::SaveVersioned(s);
}

void DiamondUID::LoadVersioned(STREAM* s) {
  int count = 0;
  ReadVersionHeader(s, &count, 1);
  if (count == 0) {
    LoadSucceeded(s);
    return;
  }
  const std::uint32_t size = ReadU32(s);
  // The block holds what the library asked for; a longer stored block is
  // not ours to take.
  if (s->Failed() || size > data_.size() || !StreamHas(s, std::int64_t(size) + 8)) {
    s->SetFailed();
    LoadSucceeded(s);
    return;
  }
  std::vector<std::uint8_t> block(size);
  s->Read(block.data(), static_cast<int>(size));
  const double diameter = ReadF64(s);
  if (!LoadSucceeded(s)) return;
  if (!std::isfinite(diameter) || !BuildsWith(block, diameter)) {
    SetLoadStatus(kLoadFailed);
    return;
  }
  std::copy(block.begin(), block.end(), data_.begin());
  dataSize_ = static_cast<std::int32_t>(size);
  diameter_ = diameter;
  DIAMOND::LoadVersioned(s);
  LoadSucceeded(s);
}

bool DiamondUID::BuildsWith(const std::vector<std::uint8_t>& block, double diameter) const {
  const std::uint16_t* loops = type_ ? type_->record.loops : nullptr;
  if (!loops) return true;
  DiamondUID trial(loops);
  trial.CopyPluginState(*this);
  // The library may leave the vertices as they are (a block too small for
  // it, say): the trial starts from this cut's stone, as the cut would.
  if (vertexCount == trial.vertexCount) std::copy(vertices, vertices + vertexCount, trial.vertices);
  std::copy(block.begin(), block.end(), trial.data_.begin());
  trial.dataSize_ = static_cast<std::int32_t>(block.size());
  trial.diameter_ = diameter;
  trial.Recalculate();
  return trial.LastBuildSucceeded() && trial.facetCount > 0;
}

void DiamondUID::CopyPluginState(const DiamondUID& from) {
  name_ = from.name_;
  parameters_ = from.parameters_;
  entries_ = from.entries_;
  cutId_ = from.cutId_;
  option_ = from.option_;
  type_ = from.type_;
  data_ = from.data_;
  dataSize_ = from.dataSize_;
  hasBlock_ = from.hasBlock_;
}

DIAMOND* DiamondUID::Clone() const {
  const std::uint16_t* loops = type_ ? type_->record.loops : nullptr;
  DiamondUID* copy = loops ? new DiamondUID(loops) : new DiamondUID();
  copy->CopyPluginState(*this);
  return FinishClone(copy);
}

DIAMOND* DiamondUID::CloneParameters() const {
  auto* copy = new DiamondUID();
  copy->CopyPluginState(*this);
  return FinishParameterClone(copy);
}

bool DiamondUID::CopyParametersTo(DIAMOND* other) const {
  if (!other || other->GetTypeId() != GetTypeId()) return false;
  auto* target = dynamic_cast<DiamondUID*>(other);
  // Every first-family cut has type id 420: only a cut of the same library
  // cut type can take this one's state without its model and the library's
  // vertices parting ways.
  if (!target || !(target->GetClassId() == GetClassId())) return false;
  target->CopyPluginState(*this);
  target->diameter_ = diameter_;
  CopyCommonFields(target, this);
  return true;
}

}  // namespace gem
