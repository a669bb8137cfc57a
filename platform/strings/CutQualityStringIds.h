#pragma once
// String ids of the cut-quality form and its dialogs: the notice shown when
// a stone cannot be estimated, the measure titles, and the help folder and
// pages they open.

namespace gem {

// "%s" is the document's reason why the stone cannot be estimated.
inline constexpr int kCannotEstimateText = 62009;
// The titles of measures 0 to 4, one per line.
inline constexpr int kMeasureTitlesText = 62200;
// The folder of the help pages beside the program, between separators.
inline constexpr int kHelpFolderText = 62500;
inline constexpr int kBrilliancePageText = 62510;
// The detail dialog's pages of measures 0 to 4, one string each.
inline constexpr int kMeasurePageTextFirst = 62511;
inline constexpr int kMeasurePageTextLast = 62515;

}  // namespace gem
