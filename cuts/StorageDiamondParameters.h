#pragma once
// The store of measured values of a scanned stone, keyed by integer id
// (MeasuredParameterId keys). Five independent maps, one per value kind, so
// one id may carry an int, a double, a text and two lists at the same time.
//
// Writers such as the parameter block reader see only the interface; the
// document keeps a CStorageDiamondParameters and hands copies to the user cut.

#include <map>
#include <string>
#include <vector>

namespace gem {

class IStorageDiamondParameters {
public:
  // Getters report whether the id is present; when it is not, the out
  // arguments are left untouched.
  virtual bool GetDoubleArray(int id, const double*& data, int& count) const = 0;
  virtual bool GetDoubleVector(int id, std::vector<double>& values) const = 0;
  virtual bool GetIntArray(int id, const int*& data, int& count) const = 0;
  virtual bool GetIntVector(int id, std::vector<int>& values) const = 0;
  virtual bool GetCString(int id, const char*& text) const = 0;
  virtual bool GetString(int id, std::string& text) const = 0;
  virtual bool GetDouble(int id, double& value) const = 0;
  virtual bool GetInt(int id, int& value) const = 0;

  // Setters replace whatever the id held in the map of that kind.
  virtual void SetDoubleArray(int id, const double* data, int count) = 0;
  virtual void SetDoubleVector(int id, const std::vector<double>& values) = 0;
  virtual void SetIntArray(int id, const int* data, int count) = 0;
  virtual void SetIntVector(int id, const std::vector<int>& values) = 0;
  virtual void SetCString(int id, const char* text) = 0;
  virtual void SetString(int id, const std::string& text) = 0;
  virtual void SetDouble(int id, double value) = 0;
  virtual void SetInt(int id, int value) = 0;

  virtual ~IStorageDiamondParameters() = default;
};

class CStorageDiamondParameters : public IStorageDiamondParameters {
public:
  CStorageDiamondParameters() = default;
  CStorageDiamondParameters(const CStorageDiamondParameters&) = default;
  CStorageDiamondParameters& operator=(const CStorageDiamondParameters&) = default;
  ~CStorageDiamondParameters() override = default;

  // The array forms answer false for an empty list (the vector forms answer
  // true with an empty vector): a pointer to no elements is of no use.
  bool GetDoubleArray(int id, const double*& data, int& count) const override;
  bool GetDoubleVector(int id, std::vector<double>& values) const override;
  bool GetIntArray(int id, const int*& data, int& count) const override;
  bool GetIntVector(int id, std::vector<int>& values) const override;
  // The pointer stays valid until the entry changes or the store goes away.
  bool GetCString(int id, const char*& text) const override;
  bool GetString(int id, std::string& text) const override;
  bool GetDouble(int id, double& value) const override;
  bool GetInt(int id, int& value) const override;

  void SetDoubleArray(int id, const double* data, int count) override;
  void SetDoubleVector(int id, const std::vector<double>& values) override;
  void SetIntArray(int id, const int* data, int count) override;
  void SetIntVector(int id, const std::vector<int>& values) override;
  // A null text is stored as the empty text.
  void SetCString(int id, const char* text) override;
  void SetString(int id, const std::string& text) override;
  void SetDouble(int id, double value) override;
  void SetInt(int id, int value) override;

  bool operator==(const CStorageDiamondParameters& other) const;

private:
  std::map<int, int> ints_;
  std::map<int, double> doubles_;
  std::map<int, std::string> strings_;
  std::map<int, std::vector<int>> intLists_;
  std::map<int, std::vector<double>> doubleLists_;
};

}  // namespace gem
