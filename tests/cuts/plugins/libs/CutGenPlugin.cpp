// A CutGen test library: one cut, a corner tetrahedron of edge s (volume
// s^3 / 6). Variants: WITHOUT_COPY_SELF lacks "CutGenCopySelf" (must register
// nothing); NULL_NAMES answers null for both names (gets a fallback name).
// The environment variable TESTCUT_GEN_FAIL_INIT makes every
// initialisation fail.
//
// Parameters: 4136 edge s; 4106 mode: 1 reports a vertex count that does not
// match its loops, 2 asks for a new parameter list (and then also lists
// 4107), 3 throws in CutGenInitVertex, 4 fails CutGenInitVertex, 5 throws in
// CutGenGetParameter and CutGenSetParameter for 4136 and in CutGenIsCorrect,
// 6 and 7 ask for a new parameter list and then report a parameter count of
// -5 (6) or far beyond the capacity (7, only the first two ids written).

#include "cuts/plugins/CutPluginAbi.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <stdexcept>

namespace gem {

namespace {

struct Cut {
  double s = 1.0;
  int mode = 0;
  double extra = 2.5;
  double vertices[15] = {};
};

std::map<std::uint32_t, Cut> cuts;
std::uint32_t nextHandle = 1;

const std::uint16_t kTetraLoops[] = {0, 2, 1, 0, 0, 1, 3, 0, 0, 3, 2, 0, 1, 2, 3, 1, CUT_TEMPLATE_END};

#ifdef NULL_NAMES
const std::uint8_t kClassId[16] = {0x02, 0x20, 0x00, 0xA0, 0x02, 0x00, 0x02, 0x00,
                                   0x80, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x02};
#else
const std::uint8_t kClassId[16] = {0x01, 0x20, 0x00, 0xA0, 0x02, 0x00, 0x02, 0x00,
                                   0x80, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x01};
#endif

Cut* Find(std::uint32_t handle) {
  auto it = cuts.find(handle);
  return it == cuts.end() ? nullptr : &it->second;
}

}  // namespace

extern "C" {

std::int32_t CutGenInitDiamond(std::uint32_t* handle) {
  if (std::getenv("TESTCUT_GEN_FAIL_INIT")) return 0;
  *handle = nextHandle++;
  cuts[*handle] = Cut{};
  return 1;
}

void CutGenDeInitDiamond(std::uint32_t handle) { cuts.erase(handle); }

// Test hook: the number of cuts the library holds.
std::int32_t TestLiveCuts() { return static_cast<std::int32_t>(cuts.size()); }

std::int32_t CutGenGetCuttingInfo(std::uint32_t handle, void* buffer, std::int32_t code) {
  Cut* cut = Find(handle);
  if (!cut) return 0;
  if (code == kCutParameterIds) {
    auto* list = static_cast<CutParameterIdList*>(buffer);
    list->ids[0] = 4136;
    list->ids[1] = 4106;
    list->count = 2;
    if (cut->mode == 2) list->ids[list->count++] = 4107;
    if (cut->mode == 6) list->count = -5;
    if (cut->mode == 7) list->count = 1 << 20;
    return 1;
  }
  return code == kCutNameRow;
}

std::int32_t CutGenInitVertex(std::uint32_t handle, std::int32_t* listChanged, std::int32_t* vertexCount,
                              const double** vertices, std::int32_t* secondCount, const std::uint16_t** loops) {
  Cut* cut = Find(handle);
  if (!cut) return 0;
  if (cut->mode == 3) throw std::runtime_error("no vertices today");
  if (cut->mode == 4) return 0;
  const double s = cut->s;
  const double v[12] = {0, 0, 0, s, 0, 0, 0, s, 0, 0, 0, s};
  std::memcpy(cut->vertices, v, sizeof v);
  *vertexCount = cut->mode == 1 ? 5 : 4;
  *vertices = cut->vertices;
  *secondCount = 4;
  *loops = kTetraLoops;
  *listChanged = cut->mode == 2 || cut->mode == 6 || cut->mode == 7 ? 1 : 0;
  return 1;
}

std::int32_t CutGenIsCorrect(std::uint32_t handle) {
  Cut* cut = Find(handle);
  if (cut && cut->mode == 5) throw std::runtime_error("undecided");
  return cut && cut->s > 0 ? 1 : 0;
}

std::int32_t CutGenGetParameter(std::uint32_t handle, double* values, std::int32_t* ids, std::int32_t count) {
  Cut* cut = Find(handle);
  if (!cut || count != 1) return 0;
  switch (ids[0]) {
    case 4136:
      if (cut->mode == 5) throw std::runtime_error("unreadable");
      *values = cut->s;
      return 1;
    case 4106: *values = cut->mode; return 1;
    case 4107:
      if (cut->mode != 2) return 0;
      *values = cut->extra;
      return 1;
  }
  return 0;
}

std::int32_t CutGenSetParameter(std::uint32_t handle, double* values, std::int32_t* ids, std::int32_t count) {
  Cut* cut = Find(handle);
  if (!cut || count != 1) return 0;
  switch (ids[0]) {
    case 4136:
      if (cut->mode == 5) throw std::runtime_error("unwritable");
      cut->s = *values;
      return 1;
    case 4106: cut->mode = static_cast<int>(*values); return 1;
    case 4107:
      if (cut->mode != 2) return 0;
      cut->extra = *values;
      return 1;
  }
  return 0;
}

const char* CutGenGetAppraiserName(std::uint32_t) {
#ifdef NULL_NAMES
  return nullptr;
#else
  return "TestTetra";
#endif
}

const char* CutGenGetVisibleName(std::uint32_t) {
#ifdef NULL_NAMES
  return nullptr;
#else
  return "Test Tetra";
#endif
}

void CutGenGetClassId(std::uint32_t, std::uint8_t classId[16]) { std::memcpy(classId, kClassId, 16); }

#ifndef WITHOUT_COPY_SELF
std::int32_t CutGenCopySelf(std::uint32_t source, std::uint32_t destination) {
  Cut* from = Find(source);
  Cut* to = Find(destination);
  if (!from || !to) return 0;
  *to = *from;
  return 1;
}
#endif

}  // extern "C"

}  // namespace gem
