/*
 * Runs a cut whose vertices, parameters and names live in a plug-in library, reached through a
 * table of entry points and a handle that the library chose. Initialise comes first: without a
 * handle the vertex, validity, parameter and copy calls do nothing or report failure. InitVertex
 * turns the library's arrays into the cut's polyhedron, while parameter reads and writes go to the
 * library and then fall back to the base class. A copy gets its own handle, and the library copies
 * its state from one handle to the other. The user cut also stores its writable parameters and
 * tries loaded values on a copy before taking them.
 */
#include "cuts/plugins/CutGenDiamond.h"

#include "cuts/plugins/PluginSupport.h"
#include "geometry/Polyhedron.h"
#include "platform/Stream.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace gem {

// Passing does not tell which of the two initialisers is present, so each MakeHandle tests its own
// again.
bool CutGenEntries::Complete() const {
  return (initDiamond || initUserDiamond) && deInitDiamond && getCuttingInfo && initVertex && isCorrect &&
         getParameter && setParameter && getAppraiserName && getVisibleName && getClassId && copySelf;
}

CutGenCut::~CutGenCut() {
  // Only a handle the library made is handed back: a library may well use
  // 0 for a cut of its own.
  if (entries_.deInitDiamond && hasHandle_) CallLibrary([&] { entries_.deInitDiamond(handle_); });
}

// Cannot be moved into the constructor: MakeHandle and AfterParameterList are virtual and would
// not reach the derived class from there.
bool CutGenCut::Initialise() {
  std::uint32_t handle = 0;
  if (!MakeHandle(&handle)) return false;
  // Recorded before the class id is asked for, so that the destructor still hands the handle back
  // if that call fails.
  handle_ = handle;
  hasHandle_ = true;
  std::uint8_t id[16] = {};
  if (!CallLibrary([&] { entries_.getClassId(handle_, id); })) return false;
  std::copy(id, id + 16, classId_.bytes.begin());
  BuildParameterList();
  return true;
}

// Asks the library afresh each time. The pointer leads into visibleName_, which the next call here
// or to DisplayName assigns again, so a caller that keeps the text must copy it.
const char* CutGenCut::GetVisibleName() const {
  const char* name = nullptr;
  if (entries_.getAppraiserName && hasHandle_) CallLibrary([&] { name = entries_.getAppraiserName(handle_); });
  visibleName_ = PluginName(name);
  return visibleName_.c_str();
}

const std::string& CutGenCut::DisplayName() const {
  GetVisibleName();
  return visibleName_;
}

std::string CutGenCut::ListName() const {
  const char* name = nullptr;
  if (entries_.getVisibleName && hasHandle_) CallLibrary([&] { name = entries_.getVisibleName(handle_); });
  return PluginName(name);
}

void CutGenCut::InitVertex() {
  if (!entries_.initVertex || !hasHandle_) return;
  std::int32_t listChanged = 0, count = 0, second = 0, result = 0;
  const double* coordinates = nullptr;
  const std::uint16_t* loops = nullptr;
  if (!CallLibrary(
          [&] { result = entries_.initVertex(handle_, &listChanged, &count, &coordinates, &second, &loops); })) {
    ReportPluginError(DisplayName(), "InitVertex");
    return;
  }
  if (!result || count <= 0 || second <= 0 || !coordinates || !loops) return;
  POLYHEDRON model(loops);
  // The model's vertex count comes from the loop template alone. It must equal count before the
  // copy below, which writes count entries; vertex 2, for instance, takes coordinates 6, 7 and 8.
  bool finite = model.vertexCount == count;
  for (int i = 0; finite && i < count; ++i) {
    model.vertices[i] = Vector3d(coordinates[3 * i], coordinates[3 * i + 1], coordinates[3 * i + 2]);
    finite = std::isfinite(model.vertices[i].x) && std::isfinite(model.vertices[i].y) &&
             std::isfinite(model.vertices[i].z);
  }
  // A model the library could not place (or that does not match its own
  // loops) is not taken; the previous one stays and the build has failed.
  if (finite) {
    // The planes are computed on the local model, and the qualified assignment then replaces only
    // the polyhedron part, leaving handle, parameters and names alone.
    model.ComputePlanes();
    POLYHEDRON::operator=(model);
  } else {
    SetBuildFailed();
  }
  // Reached for a refused model too: the parameter list may have changed even if the vertices were
  // not taken.
  if (listChanged == 1) BuildParameterList();
}

// Any nonzero result counts as valid here, whereas the first plug-in family must answer exactly 1.
bool CutGenCut::IsCorrect() const {
  if (!entries_.isCorrect || !hasHandle_) return false;
  std::int32_t result = 0;
  if (!CallLibrary([&] { result = entries_.isCorrect(handle_); })) {
    ReportPluginError(DisplayName(), "IsCorrect");
    return false;
  }
  return result != 0;
}

bool CutGenCut::DoGetParameter(int id, double* value) const {
  if (!entries_.getParameter || !hasHandle_) return false;
  std::int32_t ids[1] = {id};
  if (LibraryParameterCall([&](double* v) { return entries_.getParameter(handle_, v, ids, 1); }, value,
                           [this] { return DisplayName(); }, "GetParameter"))
    return true;
  // The base class is asked only after the library has declined the id; a cut without a handle
  // returns before this.
  return DIAMOND::DoGetParameter(id, value);
}

bool CutGenCut::DoSetParameter(int id, double* value) {
  if (!entries_.setParameter || !hasHandle_) return false;
  std::int32_t ids[1] = {id};
  if (LibraryParameterCall([&](double* v) { return entries_.setParameter(handle_, v, ids, 1); }, value,
                           [this] { return DisplayName(); }, "SetParameter"))
    return true;
  return DIAMOND::DoSetParameter(id, value);
}

const ParamDescriptor* CutGenCut::GetParameterList() const { return FirstParameter(parameters_); }

void CutGenCut::BuildParameterList() {
  parameters_.clear();
  if (entries_.getCuttingInfo && hasHandle_) {
    parameters_ = BuildPluginParameterList(*this, [this](void* buffer, std::int32_t code) {
      std::int32_t result = 0;
      return CallLibrary([&] { result = entries_.getCuttingInfo(handle_, buffer, code); }) && result;
    });
  }
  // Runs even when the list came out empty, so that anything a derived class counts from it is
  // brought up to date.
  AfterParameterList();
}

Placement CutGenCut::GetPlacement() const { return PluginPlacement(*this); }

// The address of the copySelf export serves as the library's identity. Two null addresses would
// match, so callers test their own entry first.
bool CutGenCut::IsSameLibrary(const CutGenCut& other) const {
  return entries_.copySelf == other.entries_.copySelf;
}

// Does not go through Initialise: class id and parameter list are taken from this cut, and only
// the handle is new. The caller owns the result.
CutGenCut* CutGenCut::CopyWithLibrary() const {
  if (!entries_.copySelf || !hasHandle_) return nullptr;
  CutGenCut* copy = MakeSibling();
  copy->classId_ = classId_;
  copy->parameters_ = parameters_;
  copy->AfterParameterList();
  std::uint32_t handle = 0;
  std::int32_t result = 0;
  if (copy->MakeHandle(&handle)) {
    copy->handle_ = handle;
    copy->hasHandle_ = true;
    if (CallLibrary([&] { result = entries_.copySelf(handle_, handle); }) && result) return copy;
  }
  // The destructor gives back the new handle if one was made, which is why it is stored in the
  // copy before copySelf is tried.
  delete copy;
  return nullptr;
}

DIAMOND* CutGenCut::Clone() const {
  CutGenCut* copy = CopyWithLibrary();
  return copy ? FinishClone(copy) : nullptr;
}

DIAMOND* CutGenCut::CloneParameters() const {
  CutGenCut* copy = CopyWithLibrary();
  return copy ? FinishParameterClone(copy) : nullptr;
}

bool CutGenCut::CopyParametersTo(DIAMOND* other) const {
  if (!other || other->GetTypeId() != GetTypeId() || !entries_.copySelf || !hasHandle_) return false;
  auto* target = dynamic_cast<CutGenCut*>(other);
  // Cuts of every CutGen library share one type id; a handle is only
  // meaningful to the library that made it.
  if (!target || !IsSameLibrary(*target) || !target->hasHandle_) return false;
  target->entries_ = entries_;
  target->classId_ = classId_;
  target->parameters_ = parameters_;
  target->AfterParameterList();
  std::int32_t result = 0;
  if (!CallLibrary([&] { result = entries_.copySelf(handle_, target->handle_); }) || !result) return false;
  // The target keeps its own handle throughout; the common fields follow only once the library has
  // copied its state.
  CopyCommonFields(target, this);
  return true;
}

bool CDiamondCutGenUID::MakeHandle(std::uint32_t* handle) {
  std::int32_t result = 0;
  return Entries().initDiamond && CallLibrary([&] { result = Entries().initDiamond(handle); }) && result;
}

bool CDiamondTarbuskUID::MakeHandle(std::uint32_t* handle) {
  std::int32_t result = 0;
  return Entries().initUserDiamond &&
         CallLibrary([&] { result = Entries().initUserDiamond(handle, newCutId_); }) && result;
}

CutGenCut* CDiamondTarbuskUID::MakeSibling() const {
  return new CDiamondTarbuskUID(Entries(), newCutId_, definition_);
}

// The count must use the same readOnly test as the loop in SaveVersioned, since the announced size
// and W both come from it.
void CDiamondTarbuskUID::AfterParameterList() {
  const ParamDescriptorList& list = Parameters();
  writable_ = static_cast<int>(
      std::count_if(list.begin(), list.end(), [](const ParamDescriptor& d) { return !d.readOnly; }));
}

// Stored form: one part of u32 W, then W pairs {int32 id, double value} of
// the parameters that can be set, in list order.
int CDiamondTarbuskUID::GetVersionedSize(STREAM*) const { return VersionHeaderSize(1) + 4 + 12 * writable_; }

void CDiamondTarbuskUID::SaveVersioned(STREAM* s) const {
  // Three writable parameters, for example, give 4 + 12 * 3 = 40 bytes.
  const std::int32_t sizes[1] = {4 + 12 * writable_};
  WriteVersionHeader(s, 1, sizes);
  WriteU32(s, static_cast<std::uint32_t>(writable_));
  for (const ParamDescriptor& d : Parameters()) {
    if (d.readOnly) continue;
    double value = 0.0;
    // The pair is written even if this read fails, which keeps the number of pairs equal to W.
    DoGetParameter(d.id, &value);
    WriteI32(s, d.id);
    WriteF64(s, value);
  }
}

void CDiamondTarbuskUID::LoadVersioned(STREAM* s) {
  int count = 0;
  ReadVersionHeader(s, &count, 1);
  if (count == 0) {
    LoadSucceeded(s);
    return;
  }
  const std::uint32_t pairs = ReadU32(s);
  // Checked before the vector is sized, so a damaged count cannot ask for a huge allocation. The
  // product needs 64 bits: 12 times the largest count is 51539607540.
  if (s->Failed() || !StreamHas(s, 12 * std::int64_t(pairs))) {
    LoadSucceeded(s);
    return;
  }
  std::vector<std::pair<std::int32_t, double>> values(pairs);
  for (auto& [id, value] : values) {
    id = ReadI32(s);
    value = ReadF64(s);
  }
  if (!LoadSucceeded(s)) return;
  // The values are taken only when every one is a number and a copy of the
  // cut builds a sound stone from them.
  bool usable = std::all_of(values.begin(), values.end(), [](const auto& v) { return std::isfinite(v.second); });
  if (usable) {
    const std::unique_ptr<DIAMOND> trial(CloneParameters());
    if (trial) {
      // From this cut's stone, which a library that places nothing leaves.
      static_cast<POLYHEDRON&>(*trial) = *this;
      // The pairs are copied here because SetParameter takes a pointer it may write through;
      // values must stay as read for the final loop.
      for (auto [id, value] : values) trial->SetParameter(id, &value);
      trial->Recalculate();
      usable = trial->LastBuildSucceeded() && trial->facetCount > 0;
    }
  }
  if (!usable) {
    SetLoadStatus(kLoadFailed);
    return;
  }
  // Same values in the same order as on the trial copy.
  for (auto& [id, value] : values) SetParameter(id, &value);
}

}  // namespace gem
