/*
 * Composes the text shown after a file is opened: a head chosen from the outcome, then the
 * distinct record messages as paragraphs below it. The icon starts as the head's and can only rise
 * as records are added.
 */
#include "document/OpeningMessage.h"

#include <algorithm>
#include <string>

#include "document/DocumentMessages.h"

namespace gem {
namespace {

constexpr std::string_view kParagraphBreak = "\n\n";

// The head of the message of a file that was not opened.
std::string NotOpenedHead(std::string_view fileName, const FileOpening& opening) {
  // This text stands when the failure kind is kNone or kShownByReader; the other kinds replace it
  // below.
  const char* text = opening.cutShort ? kGemFileRecordsCutShortText : kFileNotOpenedText;
  switch (opening.failure.kind) {
    case GemReadFailure::kNotAGemFile: text = kNotAGemFileText; break;
    case GemReadFailure::kCutShort: text = kGemFileCutShortText; break;
    case GemReadFailure::kUnknownCut: text = kUnknownCutTypeText; break;
    case GemReadFailure::kOutOfMemory: text = kRecordTooLargeText; break;
    case GemReadFailure::kNone:
    case GemReadFailure::kShownByReader: break;
  }
  // The detail number is passed as the second argument whichever text was chosen.
  return FillTextArguments(text, {fileName, std::to_string(opening.failure.detail)});
}

// The head of the message; none for a file that opened whole with nothing
// said while it was read.
std::optional<GatheredMessage> Head(std::string_view fileName, const FileOpening& opening,
                                    bool recordsSaidSomething) {
  if (!opening.opened) return GatheredMessage{NotOpenedHead(fileName, opening), MessageIcon::kExclamation};
  if (opening.cutShort)
    return GatheredMessage{FillTextArguments(kFileOpenedCutShortText, {fileName}), MessageIcon::kExclamation};
  if (recordsSaidSomething)
    return GatheredMessage{FillTextArguments(kFileOpenedText, {fileName}), MessageIcon::kNone};
  return std::nullopt;
}

}  // namespace

std::optional<GatheredMessage> OpeningMessage(std::string_view fileName, const FileOpening& opening,
                                              const std::vector<GatheredMessage>& recordMessages) {
  std::optional<GatheredMessage> message = Head(fileName, opening, !recordMessages.empty());
  // No record text is lost here: Head gives none only if recordMessages is empty.
  if (!message) return message;
  // These views point into recordMessages, which does not change during the loop.
  std::vector<std::string_view> told;
  for (const GatheredMessage& record : recordMessages) {
    if (std::find(told.begin(), told.end(), record.text) != told.end()) continue;
    told.push_back(record.text);
    message->text.append(kParagraphBreak).append(record.text);
    // Taking the maximum relies on the MessageIcon values being ordered by weight.
    message->icon = std::max(message->icon, record.icon);
  }
  return message;
}

}  // namespace gem
