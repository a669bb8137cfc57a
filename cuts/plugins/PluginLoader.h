#pragma once
// Loading cut plug-in libraries and the user-cut library, and registering
// their cuts. The registry hands in how it adds a cut (PluginCutSink); the
// loaders make the prototype cuts and give them to it.
//
// Libraries are shared modules ("X.so" where a Windows build had "X.dll").
// Once loaded, a library stays loaded until the process ends, also when it
// yields no cut: cuts made from it may outlive the registry.

#include "cuts/CutRegistry.h"
#include "cuts/Diamond.h"
#include "platform/SharedLibrary.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace gem {

// The file extension of plug-in libraries, and the user-cut library's name.
inline constexpr const char* kPluginExtension = ".so";
inline constexpr const char* kUserCutLibraryFile = "TarbuskUserDll.so";
// The module name every user cut is registered under.
inline constexpr const char* kUserCutModuleName = "TarbuskUser.dll";

// Adds a prototype to the registry, which takes ownership: (prototype, the
// plug-in family's record of the cut type or null, list name, module path,
// kind, a CutKind) -> the entry's index, or -1.
using PluginCutSink = std::function<int(std::unique_ptr<DIAMOND> prototype, std::shared_ptr<const void> record,
                                        const std::string& listName, const std::string& modulePath, int kind)>;

// Every regular file with the plug-in extension directly in the folder, in
// name order, goes to LoadCuttingPlugin / LoadCutGenPlugin. Both scans see
// every library of the folder.
void ScanCuttingPlugins(const std::string& folder, const PluginCutSink& add);
void ScanCutGenPlugins(const std::string& folder, const PluginCutSink& add);

// Registers the cuts of one first-family library (the ids its
// "GetCuttingList" reports, at most 100) or the one cut of a CutGen library
// (which must export all eleven CutGen functions). Returns the number of
// cuts registered. A library without the required exports adds nothing.
int LoadCuttingPlugin(const std::string& folder, const std::string& file, const PluginCutSink& add);
int LoadCutGenPlugin(const std::string& folder, const std::string& file, const PluginCutSink& add);

// The user-cut library: it reads cut definitions ("CutGenLoadNewCut") and
// then serves each as a cut through the CutGen exports.
class UserCutLibrary {
public:
  UserCutLibrary() = default;
  // The library stays loaded after this object goes.
  ~UserCutLibrary() { library_.KeepLoaded(); }
  UserCutLibrary(const UserCutLibrary&) = delete;
  UserCutLibrary& operator=(const UserCutLibrary&) = delete;

  // Loads the library at path; false when it cannot be loaded.
  bool Load(const std::string& path);

  // Registers the user cut defined by the file folder + file: the entry's
  // index, or -1 (no library, no "CutGenLoadNewCut", a definition the
  // library refuses, missing CutGen exports, a failed initialisation).
  int LoadUserCut(const std::string& folder, const std::string& file, const PluginCutSink& add);

  // Registers the user cut whose definition is the given bytes (a document
  // record), through a temporary file that is removed again in every case.
  // True only when the cut was registered.
  bool LoadUserCutFromBuffer(const void* bytes, std::uint32_t count, const PluginCutSink& add);

private:
  SharedLibrary library_;
};

// Definitions of this size or more are handed to the library but not kept
// in the cut.
inline constexpr std::int64_t kMaxKeptDefinition = 1048576;

}  // namespace gem
