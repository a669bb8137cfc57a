// The test user-cut library. A cut definition is a text file whose first
// line is "PYRAMID <name>"; anything after that line is ignored (so a
// definition can be made as large as a test needs). Each definition read
// becomes a new cut id; the cut is a square pyramid of base side s and
// height h (volume s^2 h / 3).
//
// Parameters: 4136 side s, 4137 height h, 4126 the facet count (read-only).

#include "cuts/plugins/CutPluginAbi.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace gem {

namespace {

struct Cut {
  int definition = 0;
  double s = 2.0;
  double h = 3.0;
  double vertices[15] = {};
};

std::vector<std::string> names;  // by new-cut id
std::map<std::uint32_t, Cut> cuts;
std::uint32_t nextHandle = 100;
std::string lastPath;

const std::uint16_t kPyramidLoops[] = {0, 3, 2, 1, 0, 0, 1, 4, 0, 1, 2,
                                       4, 1, 2, 3, 4, 2, 3, 0, 4, 3, CUT_TEMPLATE_END};

Cut* Find(std::uint32_t handle) {
  auto it = cuts.find(handle);
  return it == cuts.end() ? nullptr : &it->second;
}

}  // namespace

extern "C" {

std::int32_t CutGenLoadNewCut(const char* path) {
  lastPath = path ? path : "";
  std::FILE* f = path ? std::fopen(path, "rb") : nullptr;
  if (!f) return -1;
  char line[256] = {};
  const bool read = std::fgets(line, sizeof line, f) != nullptr;
  std::fclose(f);
  char name[128] = {};
  if (!read || std::sscanf(line, "PYRAMID %127s", name) != 1) return -2;
  names.push_back(name);
  return static_cast<std::int32_t>(names.size() - 1);
}

// Test hook: the definition file the library was last handed.
const char* TestLastDefinitionPath() { return lastPath.c_str(); }

std::int32_t CutGenInitDiamond(std::uint32_t* handle, std::int32_t newCutId) {
  if (newCutId < 0 || newCutId >= static_cast<std::int32_t>(names.size())) return 0;
  *handle = nextHandle++;
  cuts[*handle].definition = newCutId;
  return 1;
}

void CutGenDeInitDiamond(std::uint32_t handle) { cuts.erase(handle); }

std::int32_t CutGenGetCuttingInfo(std::uint32_t handle, void* buffer, std::int32_t code) {
  if (!Find(handle)) return 0;
  if (code == kCutParameterIds) {
    auto* list = static_cast<CutParameterIdList*>(buffer);
    list->ids[0] = 4136;
    list->ids[1] = 4137;
    list->ids[2] = 4126;
    list->count = 3;
    return 1;
  }
  if (code == kCutNameRow) {
    auto* row = static_cast<CutParameterNameRow*>(buffer);
    if (row->id == 4126) row->name = nullptr;  // an unnamed parameter
    return 1;
  }
  return 0;
}

std::int32_t CutGenInitVertex(std::uint32_t handle, std::int32_t* listChanged, std::int32_t* vertexCount,
                              const double** vertices, std::int32_t* secondCount, const std::uint16_t** loops) {
  Cut* cut = Find(handle);
  if (!cut) return 0;
  const double s = cut->s, h = cut->h;
  const double v[15] = {0, 0, 0, s, 0, 0, s, s, 0, 0, s, 0, s / 2, s / 2, h};
  std::memcpy(cut->vertices, v, sizeof v);
  *listChanged = 0;
  *vertexCount = 5;
  *vertices = cut->vertices;
  *secondCount = 5;
  *loops = kPyramidLoops;
  return 1;
}

std::int32_t CutGenIsCorrect(std::uint32_t handle) {
  Cut* cut = Find(handle);
  return cut && cut->s > 0 && cut->h > 0;
}

std::int32_t CutGenGetParameter(std::uint32_t handle, double* values, std::int32_t* ids, std::int32_t count) {
  Cut* cut = Find(handle);
  if (!cut || count != 1) return 0;
  switch (ids[0]) {
    case 4136: *values = cut->s; return 1;
    case 4137: *values = cut->h; return 1;
    case 4126: *values = 5; return 1;
  }
  return 0;
}

std::int32_t CutGenSetParameter(std::uint32_t handle, double* values, std::int32_t* ids, std::int32_t count) {
  Cut* cut = Find(handle);
  if (!cut || count != 1) return 0;
  switch (ids[0]) {
    case 4136: cut->s = *values; return 1;
    case 4137: cut->h = *values; return 1;
  }
  return 0;
}

const char* CutGenGetAppraiserName(std::uint32_t handle) {
  Cut* cut = Find(handle);
  return cut ? names[static_cast<std::size_t>(cut->definition)].c_str() : nullptr;
}

const char* CutGenGetVisibleName(std::uint32_t handle) { return CutGenGetAppraiserName(handle); }

void CutGenGetClassId(std::uint32_t handle, std::uint8_t classId[16]) {
  const std::uint8_t base[16] = {0x00, 0x30, 0x00, 0xA0, 0x03, 0x00, 0x03, 0x00,
                                 0x80, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x00};
  std::memcpy(classId, base, 16);
  if (Cut* cut = Find(handle)) classId[15] = static_cast<std::uint8_t>(cut->definition);
}

std::int32_t CutGenCopySelf(std::uint32_t source, std::uint32_t destination) {
  Cut* from = Find(source);
  Cut* to = Find(destination);
  if (!from || !to) return 0;
  *to = *from;
  return 1;
}

}  // extern "C"

}  // namespace gem
