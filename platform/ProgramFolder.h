#pragma once
// Where the running program lives: its own file and the folder beside it
// where its plug-in libraries and help pages are found.

#include <string>

namespace gem {

// The full file name of the running program (from /proc/self/exe); empty
// when it cannot be obtained.
std::string ProgramFilePath();

// The folder of the running program without a trailing '/'; empty when the
// program's file name cannot be obtained.
std::string ProgramFolder();

// Makes a relative path absolute against the program's folder, in place:
// an absolute path (one that begins with '/') is left unchanged; any other
// becomes folder + '/' + path (an empty path gives the folder and '/').
// When the program's file name cannot be obtained the path is left unchanged.
void ResolvePathInProgramFolder(std::string& path);

}  // namespace gem
