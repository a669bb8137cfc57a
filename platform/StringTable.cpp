/*
 * Merges the four parts' texts into one map at the first lookup; both lookups then search that map
 * by id.
 */
#include "platform/StringTable.h"

#include "platform/strings/StringParts.h"

#include <map>

namespace gem {
namespace {

using StringMap = std::map<int, std::string_view>;

StringMap AssembleStringTable() {
  StringMap table;
  for (std::span<const StringResource> part : {strings::kLightingPresets, strings::kDocumentMessages,
                                               strings::kShellStrings, strings::kCutQualityStrings}) {
    // emplace keeps the entry already there, so for a duplicate id the earlier part wins.
    for (const StringResource& entry : part) table.emplace(entry.id, entry.text);
  }
  return table;
}

const StringMap& TheStringTable() {
  // Built once, even when several threads make the first call together.
  static const StringMap table = AssembleStringTable();
  return table;
}

}  // namespace

std::string_view ResourceString(int id) {
  const StringMap& table = TheStringTable();
  const auto found = table.find(id);
  return found == table.end() ? std::string_view() : found->second;
}

bool HasResourceString(int id) { return TheStringTable().count(id) != 0; }

}  // namespace gem
