#pragma once
// Numbers in the program's texts (material, lighting, report) are read and
// written in the C locale whatever locale the user runs the program in: a
// German desktop must not turn "2.417" into "2,417" or stop reading at the
// point. These helpers run the C library's formatted input and output with
// the C locale set for the calling thread only, so other threads (the user
// interface, a worker) keep theirs.

#include <cstdarg>
#include <string>

namespace gem {

// Switches the calling thread to the C locale for its lifetime.
class ScopedCLocale {
public:
  ScopedCLocale();
  ~ScopedCLocale();
  ScopedCLocale(const ScopedCLocale&) = delete;
  ScopedCLocale& operator=(const ScopedCLocale&) = delete;

private:
  void* previous_;  // the thread's locale before, a locale_t
};

// sscanf in the C locale: the number of fields converted, or EOF.
int ScanCLocale(const char* text, const char* format, ...) __attribute__((format(scanf, 2, 3)));

// snprintf in the C locale: what snprintf returns (the length the whole
// text needs; the buffer holds at most size - 1 characters and the zero).
int FormatCLocale(char* buffer, std::size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));

// The whole formatted text as a string, in the C locale.
std::string FormatCLocaleString(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace gem
