#pragma once
// The messages the document shows, each a string of the string table with
// its icon, shown through the program's message sink.

#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/Messages.h"
#include "platform/strings/DocumentMessageIds.h"

namespace gem {

struct DocumentMessage {
  int stringId;
  MessageIcon icon;
};

inline constexpr DocumentMessage kMsgUnsupportedFormat{kUnsupportedFormatText, MessageIcon::kExclamation};
inline constexpr DocumentMessage kMsgMovieVersionUnsupported{kMovieVersionUnsupportedText, MessageIcon::kStop};
inline constexpr DocumentMessage kMsgMovieCorrupted{kMovieCorruptedText, MessageIcon::kStop};
inline constexpr DocumentMessage kMsgFileNeedsNewerProgram{kFileNeedsNewerProgramText, MessageIcon::kStop};
inline constexpr DocumentMessage kMsgFileRecommendsNewerProgram{kFileRecommendsNewerProgramText,
                                                                MessageIcon::kExclamation};
inline constexpr DocumentMessage kMsgUnknownCut{kUnknownCutText, MessageIcon::kNone};
inline constexpr DocumentMessage kMsgMissingExternalCut{kMissingExternalCutText, MessageIcon::kNone};

// Our own texts that head the one message of opening a file
// (OpeningMessage.h): what is wrong with the file as a whole, before the
// messages of its records; the first "%s" is the file's name.
inline constexpr const char* kNotAGemFileText = "\"%s\" cannot be opened: it is not a gem file.";
inline constexpr const char* kGemFileCutShortText =
    "\"%s\" cannot be opened: the file is cut short (it ends inside its list of records).";
inline constexpr const char* kGemFileRecordsCutShortText =
    "\"%s\" cannot be opened: the file is cut short (it is shorter than its list of records says).";
inline constexpr const char* kUnknownCutTypeText =
    "\"%s\" cannot be opened: its cut (type %s) is unknown to this program.";
inline constexpr const char* kRecordTooLargeText =
    "\"%s\" cannot be opened: one of its records (%s bytes) does not fit in the memory of this computer.";
// A file the messages of its records say more about.
inline constexpr const char* kFileNotOpenedText = "\"%s\" cannot be opened.";
// A file that opened, with messages of its records or cut short.
inline constexpr const char* kFileOpenedText = "\"%s\" was opened.";
inline constexpr const char* kFileOpenedCutShortText =
    "\"%s\" was opened, but the file is cut short (it is shorter than its list of records says).";
// Shown for a file without a cut when a cut record held a whole block that
// its cut cannot build (the stone would fold, or the cut's rules refuse it).
inline constexpr const char* kProportionsCannotBeBuiltText =
    "The stone's proportions stored in this file cannot be built.";
// Shown while a file is read, for a record passed over; "%s" is its size.
inline constexpr const char* kHdrSettingsPassedOverText =
    "The HDR settings of this file (%s bytes) are far larger than such settings can be: they were passed over.";
inline constexpr const char* kUserCutPassedOverText =
    "The user-cut definition in this file (%s bytes) is far larger than a cut's definition can be: it was "
    "passed over.";

// The text with each "%s" replaced, in order, by the next of the texts (a
// "%s" without a text left stays as it is). The texts are inserted as they
// are: a text from a file is never read as a format.
std::string FillTextArguments(std::string_view format, std::initializer_list<std::string_view> texts);

void ShowDocumentMessage(const DocumentMessage& message, std::initializer_list<std::string_view> texts = {});

}  // namespace gem
