#pragma once
// A shared module loaded at run time (cut plug-ins, the user-cut library,
// the HDR renderer), with its exports looked up by name.

#include <string>

namespace gem {

class SharedLibrary {
public:
  SharedLibrary() = default;
  // Loads the module at `path`, resolving all its symbols now and keeping
  // them to itself; IsOpen() is false (and Error() says why) on failure.
  explicit SharedLibrary(const std::string& path);
  ~SharedLibrary();
  SharedLibrary(SharedLibrary&& other) noexcept;
  SharedLibrary& operator=(SharedLibrary&& other) noexcept;
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;

  bool IsOpen() const { return handle_ != nullptr; }
  const std::string& Error() const { return error_; }
  const std::string& Path() const { return path_; }

  // The address of an export, or null when the module does not have it.
  void* Symbol(const char* name) const;
  template <class Function>
  Function Find(const char* name) const {
    return reinterpret_cast<Function>(Symbol(name));
  }

  // Keeps the module loaded for the rest of the process: code and data of
  // it may still be referenced after this object goes.
  void KeepLoaded() { handle_ = nullptr; }
  // Unloads the module now.
  void Close();

private:
  void* handle_ = nullptr;
  std::string path_;
  std::string error_;
};

}  // namespace gem
