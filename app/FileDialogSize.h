#pragma once
// The size of the program's file dialogs (Open and Save image): wide enough
// at first for the file list to show every column (name, size, type and
// date modified) uncut, and afterwards the size the user last left a file
// dialog at, kept in the settings (section "Window").

class QFileDialog;

namespace gem {

inline constexpr char kFileDialogWidthKey[] = "File Dialog Width";
inline constexpr char kFileDialogHeightKey[] = "File Dialog Height";

// Shows the dialog's files with their details, gives it the kept size (or,
// with none kept, one that shows the columns) and keeps the size it has
// when it closes. Call before the dialog is shown.
void FitFileDialog(QFileDialog& dialog);

}  // namespace gem
