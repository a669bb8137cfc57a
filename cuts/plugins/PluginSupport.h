#pragma once
// What the three plug-in cut classes share: guarded calls into a library,
// the error message of a guarded call that failed, the parameter list built
// from what the library reports, and the placement from the first facet.

#include "cuts/Diamond.h"
#include "cuts/plugins/CutPluginAbi.h"
#include "cuts/plugins/ParamDescriptor.h"

#include <functional>
#include <string>

namespace gem {

// The name a cut is given when its library supplies none.
inline constexpr const char* kUnnamedPluginCut = "unknown";

// A library name pointer as a string: the fallback name for null.
std::string PluginName(const char* name);

// Runs a call into a library; false when it threw (whatever it threw).
// Library code may throw anything, so nothing may escape into the program.
template <class Call>
bool CallLibrary(Call&& call) {
  try {
    call();
    return true;
  } catch (...) {
    return false;
  }
}

// Shows "Error in '<cut>::<operation>()'" to the user.
void ReportPluginError(const std::string& cutName, const char* operation);

// A one-value parameter call into a library, made on a copy of the value:
// true (and the value taken) when the library handled the id; false, the
// value untouched, when it declined or threw (a throw is reported with the
// cut's name, which is asked for only then).
template <class Call, class Name>
bool LibraryParameterCall(Call&& call, double* value, Name&& cutName, const char* operation) {
  double v = *value;
  std::int32_t result = 0;
  if (!CallLibrary([&] { result = call(&v); })) {
    ReportPluginError(cutName(), operation);
    return false;
  }
  if (!result) return false;
  *value = v;
  return true;
}

// Asks the library for cut information with a code (260 the parameter ids,
// 259 a name row); false when it fails or throws.
using PluginInfoCall = std::function<bool(void* buffer, std::int32_t code)>;

// The parameter list of a plug-in cut: every id the library lists that the
// cut can answer, read-only when setting the value just read fails, named
// from the names table (the library may rename it).
ParamDescriptorList BuildPluginParameterList(DIAMOND& cut, const PluginInfoCall& info);

// The rotation that turns the unit normal of the first facet onto +z
// (about x for an opposite normal); the default placement without facets.
Placement PluginPlacement(const DIAMOND& cut);

// The cut's list as DIAMOND hands it out: null for an empty list.
inline const ParamDescriptor* FirstParameter(const ParamDescriptorList& list) {
  return list.empty() ? nullptr : list.data();
}

}  // namespace gem
