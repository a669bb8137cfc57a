/*
 * Fills the "%s" marks of a string-table text with the caller's texts in one left-to-right pass
 * and shows the result with the message's icon.
 */
#include "document/DocumentMessages.h"

#include "platform/StringTable.h"

namespace gem {

std::string FillTextArguments(std::string_view format, std::initializer_list<std::string_view> texts) {
  constexpr std::string_view kMark = "%s";
  std::string out;
  const std::string_view* next = texts.begin();
  std::size_t at = 0;
  while (at < format.size()) {
    const std::size_t mark = format.find(kMark, at);
    if (mark == std::string_view::npos || next == texts.end()) {
      out.append(format.substr(at));
      break;
    }
    out.append(format.substr(at, mark - at));
    out.append(*next++);
    // The search goes on in the format, past the mark, so a "%s" inside an inserted text stays
    // literal.
    at = mark + kMark.size();
  }
  return out;
}

void ShowDocumentMessage(const DocumentMessage& message, std::initializer_list<std::string_view> texts) {
  ShowMessage(FillTextArguments(ResourceString(message.stringId), texts), message.icon);
}

}  // namespace gem
