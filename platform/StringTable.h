#pragma once
// The program's string table: messages, measure titles, lighting texts and
// the other texts that are looked up by number. Every layer reads it (the
// document shows its messages, the estimate loads its lightings), so it sits
// with the other stand-ins for the system's resources.
//
// The texts are compiled in, one file per range under platform/strings/.

#include <cstddef>
#include <string_view>

namespace gem {

struct StringResource {
  int id;
  const char* text;
};

// The text of a string id; empty when the table has no such string.
std::string_view ResourceString(int id);
bool HasResourceString(int id);

}  // namespace gem
