#pragma once
// String ids of the messages the gem document shows while it reads a file,
// and of the help page it opens.

namespace gem {

inline constexpr int kUnsupportedFormatText = 62000;
inline constexpr int kMovieVersionUnsupportedText = 62001;
inline constexpr int kMovieCorruptedText = 62002;
inline constexpr int kFileNeedsNewerProgramText = 62010;
inline constexpr int kFileRecommendsNewerProgramText = 62011;
inline constexpr int kNewVersionAvailableText = 62012;  // loaded, never shown
inline constexpr int kHelpIndexPageText = 62502;
inline constexpr int kUnknownCutText = 62523;          // "%s" name, "%s" class id
inline constexpr int kMissingExternalCutText = 62524;  // "%s" name, "%s" class id

}  // namespace gem
