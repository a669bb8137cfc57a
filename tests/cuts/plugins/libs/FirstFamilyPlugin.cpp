// A first-family test library with six cut ids: 1 a cube, 2 a cut whose
// information always fails, 3 a box, 4 a cube whose InitDiamond throws, 5
// and 6 boxes that ask for instance blocks no cut can have (4 GiB - 1 and
// just over 1 GiB). Built a second time without "GetCuttingInfo"
// (WITHOUT_CUTTING_INFO), which must register nothing.
//
// The environment variable TESTCUT_FIRST_LIST switches "GetCuttingList":
// "many" fills the whole array with the ids 1, 2, ... and reports 50 more
// than it holds (ids from 7 on are boxes without names); "negative"
// reports -1.
//
// Parameters of the cube (4136 and up are the generic names m0.., n0..):
//   4136 edge (length, renamed "Edge" by the library)
//   4106 ratio b / a, read-only, typed by a descriptor of the library's own
//   4126 poison: 1 makes InitVertex throw, 2 makes IsCorrect throw
//   4127 GetParameter throws for it
//   4128 SetParameter throws for it
// The box (id 3) has 4136, 4137, 4138 for its three edges.

#include "cuts/plugins/CutPluginAbi.h"

#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace gem {

namespace {

struct Data {
  double a, b, c;
  std::int32_t poison;
};

// Outward loops of a box whose vertices 0-3 are the bottom, 4-7 the top;
// the bottom comes first. (The library built without cutting information
// uses none of these constants.)
[[maybe_unused]] const std::uint16_t kBoxLoops[] = {
    0, 3, 2, 1, 0, 4, 5, 6, 7, 4, 0, 1, 5, 4, 0, 1, 2, 6, 5, 1, 2, 3, 7, 6, 2, 3, 0, 4, 7, 3, CUT_TEMPLATE_END};

[[maybe_unused]] const CutParameterType kRatioType = {1, 2, {0, 0}, 0.0, 0.0};  // an angle, to tell it apart

[[maybe_unused]] const std::uint8_t kCubeId[16] = {0x01, 0x10, 0x00, 0xA0, 0x01, 0x00, 0x01, 0x00,
                                                   0x80, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x01};
[[maybe_unused]] const std::uint8_t kBoxId[16] = {0x03, 0x10, 0x00, 0xA0, 0x01, 0x00, 0x01, 0x00,
                                                  0x80, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x03};

Data* DataOf(CutInstance* instance) {
  if (!instance || !instance->data || instance->dataSize < static_cast<int>(sizeof(Data))) return nullptr;
  return static_cast<Data*>(instance->data);
}

}  // namespace

extern "C" {

std::int32_t GetCuttingList(std::int32_t* ids, std::int32_t capacity) {
  const char* mode = std::getenv("TESTCUT_FIRST_LIST");
  if (mode && std::strcmp(mode, "negative") == 0) return -1;
  if (mode && std::strcmp(mode, "many") == 0) {
    for (std::int32_t i = 0; i < capacity; ++i) ids[i] = i + 1;
    return capacity + 50;
  }
  const std::int32_t mine[] = {1, 2, 3, 4, 5, 6};
  std::int32_t n = 0;
  for (; n < 6 && n < capacity; ++n) ids[n] = mine[n];
  return n;
}

#ifndef WITHOUT_CUTTING_INFO
// NOLINTNEXTLINE(readability-function-cognitive-complexity): one answer per code, as the interface asks
std::int32_t GetCuttingInfo(void* buffer, std::int32_t cutId, std::int32_t code) {
  if (cutId == 2) return 0;
  switch (code) {
    case kCutInfoRecord: {
      auto* r = static_cast<CutInfoRecord*>(buffer);
      r->instanceSize = cutId == 5 ? 0xFFFFFFFFu : cutId == 6 ? (1u << 30) + 1 : sizeof(Data);
      std::memcpy(r->classId, cutId == 1 ? kCubeId : kBoxId, 16);
      r->loops = kBoxLoops;
      r->visibleName = cutId >= 7 ? nullptr : cutId == 1 ? "TestCube" : "TestBox";
      r->listName = cutId >= 7 ? nullptr : cutId == 1 ? "Test Cube" : "Test Box";
      return 1;
    }
    case kCutOption:
      if (cutId != 3) return 0;  // the cube keeps the program's default
      *static_cast<std::int32_t*>(buffer) = 7;
      return 1;
    case kCutParameterIds: {
      auto* list = static_cast<CutParameterIdList*>(buffer);
      const std::int32_t cube[] = {4136, 4106, 4126, 4127, 4128};
      const std::int32_t box[] = {4136, 4137, 4138};
      const std::int32_t* ids = cutId == 1 ? cube : box;
      const int n = cutId == 1 ? 5 : 3;
      for (int i = 0; i < n && i < list->capacity; ++i) list->ids[i] = ids[i];
      list->count = n;
      return 1;
    }
    case kCutNameRow: {
      auto* row = static_cast<CutParameterNameRow*>(buffer);
      if (cutId == 1 && row->id == 4136) {
        row->name = "Edge";
        row->type = -4;
      } else if (row->id == 4106) {
        row->name = "Ratio";
        row->type = reinterpret_cast<std::intptr_t>(&kRatioType);
      }
      return 1;
    }
  }
  return 0;
}
#endif

std::int32_t InitDiamond(CutInstance* instance, std::int32_t cutId) {
  if (cutId == 4) throw std::runtime_error("cannot prepare");
  if (Data* d = DataOf(instance)) *d = Data{1.0, 1.0, 1.0, 0};
  return 1;
}

std::int32_t InitVertex(CutInstance* instance, std::int32_t) {
  Data* d = DataOf(instance);
  if (!d || !instance->vertices) return 0;
  double* v = instance->vertices;
  // Half the vertices first, so that a throw leaves the model half-written.
  const double corners[8][3] = {{0, 0, 0},    {d->a, 0, 0},    {d->a, d->b, 0},    {0, d->b, 0},
                                {0, 0, d->c}, {d->a, 0, d->c}, {d->a, d->b, d->c}, {0, d->b, d->c}};
  for (int i = 0; i < 4; ++i) std::memcpy(v + 3 * i, corners[i], sizeof corners[i]);
  if (d->poison == 1) throw std::runtime_error("poisoned");
  for (int i = 4; i < 8; ++i) std::memcpy(v + 3 * i, corners[i], sizeof corners[i]);
  return 1;
}

std::int32_t IsCorrect(CutInstance* instance, std::int32_t) {
  Data* d = DataOf(instance);
  if (!d) return 0;
  if (d->poison == 2) throw 42;  // not even a standard exception
  return d->a > 0 && d->b > 0 && d->c > 0 ? 1 : 0;
}

std::int32_t GetParameter(double* values, std::int32_t* ids, std::int32_t count, CutInstance* instance,
                          std::int32_t cutId) {
  Data* d = DataOf(instance);
  if (!d || count != 1) return 0;
  switch (ids[0]) {
    case 4136: *values = d->a; return 1;
    case 4137:
      if (cutId != 3) return 0;
      *values = d->b;
      return 1;
    case 4138:
      if (cutId != 3) return 0;
      *values = d->c;
      return 1;
    case 4106:
      if (cutId != 1) return 0;
      *values = d->b / d->a;
      return 1;
    case 4126:
      if (cutId != 1) return 0;
      *values = d->poison;
      return 1;
    case 4127: *values = -1.0; throw std::runtime_error("cannot read");
    case 4128:
      if (cutId != 1) return 0;
      *values = 0.5;
      return 1;
  }
  return 0;
}

std::int32_t SetParameter(double* values, std::int32_t* ids, std::int32_t count, CutInstance* instance,
                          std::int32_t cutId) {
  Data* d = DataOf(instance);
  if (!d || count != 1) return 0;
  switch (ids[0]) {
    case 4136:
      d->a = *values;
      if (cutId == 1) d->b = d->c = *values;
      return 1;
    case 4137:
      if (cutId != 3) return 0;
      d->b = *values;
      return 1;
    case 4138:
      if (cutId != 3) return 0;
      d->c = *values;
      return 1;
    case 4126:
      if (cutId != 1) return 0;
      d->poison = static_cast<std::int32_t>(*values);
      return 1;
    case 4128: throw std::runtime_error("cannot write");
  }
  return 0;
}

}  // extern "C"

}  // namespace gem
