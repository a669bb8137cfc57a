#include "cuts/plugins/PluginSupport.h"

#include "cuts/ParameterVocabulary.h"
#include "geometry/Quaternion.h"
#include "platform/Messages.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace gem {

// Our names table row and the library's are passed field by field, but a
// type a library points a row at is read as our descriptor: they must agree.
static_assert(sizeof(ParameterTypeDescriptor) == sizeof(CutParameterType) &&
              offsetof(ParameterTypeDescriptor, kind) == offsetof(CutParameterType, kind) &&
              offsetof(ParameterTypeDescriptor, minimum) == offsetof(CutParameterType, minimum) &&
              offsetof(ParameterTypeDescriptor, maximum) == offsetof(CutParameterType, maximum));

std::string PluginName(const char* name) { return name ? name : kUnnamedPluginCut; }

void ReportPluginError(const std::string& cutName, const char* operation) {
  ShowMessage("Error in '" + cutName + "::" + operation + "()'", MessageIcon::kNone);
}

namespace {

constexpr std::int32_t kIdCapacity = 65536;

std::vector<std::int32_t> LibraryParameterIds(const PluginInfoCall& info) {
  std::vector<std::int32_t> ids(kIdCapacity, 0);
  CutParameterIdList list{kIdCapacity, 0, 1, ids.data()};
  if (!info(&list, kCutParameterIds)) return {};
  // The count comes from the library: never past the array it was given.
  ids.resize(static_cast<std::size_t>(std::clamp(list.count, 0, kIdCapacity)));
  return ids;
}

}  // namespace

ParamDescriptorList BuildPluginParameterList(DIAMOND& cut, const PluginInfoCall& info) {
  ParamDescriptorList result;
  for (const std::int32_t id : LibraryParameterIds(info)) {
    double value = 0.0;
    if (!cut.GetParameter(id, &value)) continue;
    double written = value;
    const bool readOnly = !cut.SetParameter(id, &written);

    const ParameterNameRow ours = LookupParameterName(id);
    CutParameterNameRow row{ours.id, ours.name, ours.type, ours.reserved};
    info(&row, kCutNameRow);  // the library may rename and retype; no result
    const ParameterTypeDescriptor* type = ResolveParameterType(row.type, id);
    const int unit = type ? ParameterUnitClass(*type) : 1;

    ParamDescriptor d;
    d.id = id;
    d.name = row.name ? row.name : "unknown";
    d.description = row.name ? row.name : "unspecified parameter";
    d.readOnly = readOnly;
    d.unitClass = unit;
    d.displayUnitClass = unit;
    result.push_back(std::move(d));
  }
  return result;
}

Placement PluginPlacement(const DIAMOND& cut) {
  if (cut.facetCount == 0 || !cut.facets) return cut.DIAMOND::GetPlacement();
  const Vector3d up(0.0, 0.0, 1.0);
  const Vector3d xAxis(1.0, 0.0, 0.0);
  const Quaternion turn = RotationBetween(cut.facets[0].plane.normal, up, &xAxis);
  return Placement(turn, ZeroVector3d, 1.0, 0);
}

}  // namespace gem
