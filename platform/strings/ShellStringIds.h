#pragma once
// String ids of the desktop shell's own texts. The prompts of the commands
// are the strings of the command numbers themselves (app/CommandIds.h).

namespace gem {

// The document type: window title, document name, new-document name,
// open-dialog filter, extension, file type id and file type name, one per
// line.
inline constexpr int kDocumentTemplateString = 128;
inline constexpr int kApplicationNameString = 57344;  // the title of message boxes
inline constexpr int kIdlePromptString = 57345;       // the status bar with no prompt

// The estimate's pane of the status bar.
inline constexpr int kNoFileOpenedString = 62006;  // until the first tick
inline constexpr int kEstimatingString = 62007;    // followed by a moving dot
inline constexpr int kEstimateComputedString = 62008;

}  // namespace gem
