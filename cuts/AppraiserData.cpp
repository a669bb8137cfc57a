/*
 * Keeps appraisal records as flat lists of 32-bit values, read and written in stored order, while
 * each type's SlotOfCode translates a code into a position for GetValue.
 */
#include "cuts/AppraiserData.h"

#include "platform/Stream.h"

namespace gem {

N_OBJECTS_DATA::N_OBJECTS_DATA(int count, const std::int32_t* initial) : values_(count, 0) {
  if (initial) values_.assign(initial, initial + count);
}

bool N_OBJECTS_DATA::GetValue(std::int32_t* value, int code) const {
  const int slot = SlotOfCode(code);
  // Slot 0 marks an unknown code; *value then stays untouched, which is how GetKey falls back to
  // 0.
  if (slot < 1 || slot > GetCount()) return false;
  *value = values_[slot - 1];
  return true;
}

std::int32_t N_OBJECTS_DATA::GetKey() const {
  std::int32_t key = 0;
  GetValue(&key, 4);
  return key;
}

std::int32_t N_OBJECTS_DATA::GetByteSize() const { return 4 * GetCount(); }

void N_OBJECTS_DATA::Read(STREAM* s) {
  for (auto& v : values_) v = ReadI32(s);
}

void N_OBJECTS_DATA::Write(STREAM* s) const {
  for (auto v : values_) WriteI32(s, v);
}

int CCF_DATA::SlotOfCode(int code) const {
  switch (code) {
    case 1: return 1;
    case 2: return 2;
    // From here codes and positions differ: code 3 reads the fourth stored value and code 5 the
    // third.
    case 3: return 4;
    case 4: return 5;
    case 5: return 3;
    default: return 0;
  }
}

int PARS_DATA::SlotOfCode(int code) const {
  switch (code) {
    case 3: return 1;
    case 4: return 2;
    default: return 0;
  }
}

APPRAISER_DATA* CreateAppraiserData(int type) {
  switch (type) {
    case CCF_DATA::kTypeId: return new CCF_DATA();
    case PARS_DATA::kTypeId: return new PARS_DATA();
    default: return nullptr;
  }
}

}  // namespace gem
