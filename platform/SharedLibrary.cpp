/*
 * Owns one dlopen handle, where a null handle_ means that there is nothing to look up or unload.
 */
#include "platform/SharedLibrary.h"

#include <dlfcn.h>

#include <utility>

namespace gem {

SharedLibrary::SharedLibrary(const std::string& path) : path_(path) {
  handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle_) {
    // dlerror clears its message when called, so it is read once.
    const char* why = dlerror();
    error_ = why ? why : "cannot load " + path;
  }
}

SharedLibrary::~SharedLibrary() { Close(); }

// The source is left with a null handle, so its destructor does not unload the module.
SharedLibrary::SharedLibrary(SharedLibrary&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)),
      path_(std::move(other.path_)),
      error_(std::move(other.error_)) {}

SharedLibrary& SharedLibrary::operator=(SharedLibrary&& other) noexcept {
  if (this != &other) {
    Close();
    handle_ = std::exchange(other.handle_, nullptr);
    path_ = std::move(other.path_);
    error_ = std::move(other.error_);
  }
  return *this;
}

void* SharedLibrary::Symbol(const char* name) const {
  if (!handle_ || !name) return nullptr;
  return dlsym(handle_, name);
}

void SharedLibrary::Close() {
  if (handle_) dlclose(handle_);
  // Makes a second Close, or the destructor after it, do nothing.
  handle_ = nullptr;
}

}  // namespace gem
