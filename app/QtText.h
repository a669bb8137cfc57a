#pragma once
// The program's texts (UTF-8, from the string table and the core) as Qt
// strings.

#include <QString>

#include <string_view>

#include "platform/StringTable.h"

namespace gem {

inline QString FromView(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The text of a string id; empty when the table has none.
inline QString ResourceText(int id) { return FromView(ResourceString(id)); }

}  // namespace gem
