#include "platform/CLocaleText.h"

#include <clocale>
#include <cstdio>
#include <locale.h>
#include <vector>

namespace gem {
namespace {

// One C locale object for the process, made on first use and kept to the end
// (freeing it while another thread may still use it would gain nothing).
locale_t TheCLocale() {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return c;
}

}  // namespace

ScopedCLocale::ScopedCLocale() : previous_(uselocale(TheCLocale())) {}

ScopedCLocale::~ScopedCLocale() { uselocale(static_cast<locale_t>(previous_)); }

int ScanCLocale(const char* text, const char* format, ...) {
  ScopedCLocale c;
  va_list args;
  va_start(args, format);
  const int fields = std::vsscanf(text, format, args);
  va_end(args);
  return fields;
}

int FormatCLocale(char* buffer, std::size_t size, const char* format, ...) {
  ScopedCLocale c;
  va_list args;
  va_start(args, format);
  const int length = std::vsnprintf(buffer, size, format, args);
  va_end(args);
  return length;
}

std::string FormatCLocaleString(const char* format, ...) {
  ScopedCLocale c;
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  const int length = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::string text;
  if (length > 0) {
    std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, again);
    text.assign(buffer.data(), static_cast<std::size_t>(length));
  }
  va_end(again);
  return text;
}

}  // namespace gem
