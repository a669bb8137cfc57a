/*
 * Turns a stored 16-byte id into braced text, the buffer version by copying the string one's
 * result.
 */
#include "platform/Guid.h"

#include <cstdio>
#include <cstring>

namespace gem {

std::string GuidToString(const std::uint8_t b[16]) {
  char text[39];
  // The first three groups print in reverse, so stored 78 56 34 12 begins the text as 12345678.
  std::snprintf(text, sizeof text, "{%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X}", b[3],
                b[2], b[1], b[0], b[5], b[4], b[7], b[6], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
  return text;
}

void GuidToBuffer(const std::uint8_t bytes[16], char* buffer, int size) {
  if (!buffer || size <= 0) return;
  const std::string text = GuidToString(bytes);
  if (static_cast<int>(text.size()) >= size) {
    buffer[0] = '\0';
    return;
  }
  std::memcpy(buffer, text.c_str(), text.size() + 1);
}

}  // namespace gem
