#pragma once
// The program's description of one parameter of a plug-in cut, as the cut's
// parameter list holds it.

#include <cstdint>
#include <string>
#include <vector>

namespace gem {

struct ParamDescriptor {
  std::int32_t id = 0;
  std::string name;
  std::string description;
  bool readOnly = false;
  // Both hold the unit class of the parameter's type (16 proportion,
  // 8 angle, 2 length, 1 plain number).
  std::int32_t unitClass = 1;
  std::int32_t displayUnitClass = 1;
};

using ParamDescriptorList = std::vector<ParamDescriptor>;

}  // namespace gem
