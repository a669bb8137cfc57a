#pragma once
// Appraisal records: small typed records of 32-bit values that a cut carries
// along and stores in its "APD1" part. Two types exist: 3 (CCF_DATA, five
// values) and 5 (PARS_DATA, two values); a stored part may hold others, which
// the cut skips by their stored size.

#include <cstdint>
#include <vector>

namespace gem {

class STREAM;

class APPRAISER_DATA {
public:
  virtual ~APPRAISER_DATA() = default;
  virtual APPRAISER_DATA* Clone() const = 0;
  // The value under code 4, 0 when the type has none: the record's key in a
  // cut's table.
  virtual std::int32_t GetKey() const = 0;
  virtual std::int32_t GetTypeId() const = 0;
  // Bytes of the values in a stored part.
  virtual std::int32_t GetByteSize() const = 0;
  virtual void Read(STREAM* s) = 0;
  virtual void Write(STREAM* s) const = 0;
};

// A record of a fixed number of int32 values; each type maps its codes to
// 1-based positions.
class N_OBJECTS_DATA : public APPRAISER_DATA {
public:
  std::int32_t GetKey() const override;
  std::int32_t GetByteSize() const override;
  void Read(STREAM* s) override;
  void Write(STREAM* s) const override;

  virtual int GetCount() const { return static_cast<int>(values_.size()); }
  // The 1-based position of the value a code names, 0 for a code the type
  // does not have.
  virtual int SlotOfCode(int code) const = 0;

  bool GetValue(std::int32_t* value, int code) const;
  // Direct access by 0-based position (the stored order).
  std::int32_t At(int position) const { return values_[position]; }
  void SetAt(int position, std::int32_t v) { values_[position] = v; }

protected:
  // Allocates count values, filled from initial when given, else zero.
  N_OBJECTS_DATA(int count, const std::int32_t* initial);

private:
  std::vector<std::int32_t> values_;
};

class CCF_DATA : public N_OBJECTS_DATA {
public:
  static constexpr std::int32_t kTypeId = 3;
  explicit CCF_DATA(const std::int32_t* initial = nullptr) : N_OBJECTS_DATA(5, initial) {}
  APPRAISER_DATA* Clone() const override { return new CCF_DATA(*this); }
  std::int32_t GetTypeId() const override { return kTypeId; }
  int SlotOfCode(int code) const override;
};

class PARS_DATA : public N_OBJECTS_DATA {
public:
  static constexpr std::int32_t kTypeId = 5;
  explicit PARS_DATA(const std::int32_t* initial = nullptr) : N_OBJECTS_DATA(2, initial) {}
  APPRAISER_DATA* Clone() const override { return new PARS_DATA(*this); }
  std::int32_t GetTypeId() const override { return kTypeId; }
  int SlotOfCode(int code) const override;
};

// A new zero-valued record of a known type (3 or 5), null for any other.
// The caller owns it.
APPRAISER_DATA* CreateAppraiserData(int type);

}  // namespace gem
