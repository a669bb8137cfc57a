#include "cuts/plugins/PluginLoader.h"

#include "cuts/plugins/CutGenDiamond.h"
#include "cuts/plugins/DiamondUID.h"
#include "cuts/plugins/PluginSupport.h"
#include "platform/Archive.h"
#include "platform/FolderListing.h"
#include "platform/TempFile.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace gem {

// The loaders do not make the plug-in folder the current directory while a
// library loads: the current directory does not take part in finding a
// shared module's dependencies here. A plug-in that needs libraries of its
// own beside it finds them through its run path ($ORIGIN).

namespace {

std::string JoinPath(const std::string& folder, const std::string& file) {
  if (folder.empty() || folder.back() == '/') return folder + file;
  return folder + "/" + file;
}

// A library opened for the rest of the process: going out of scope drops
// only our handle, never the module.
struct LibraryForGood {
  explicit LibraryForGood(const std::string& path) : library(path) {}
  ~LibraryForGood() { library.KeepLoaded(); }
  SharedLibrary library;
};

// The eleven CutGen exports; the initialisation in the form of the family.
CutGenEntries ResolveCutGen(const SharedLibrary& library, bool userCuts) {
  CutGenEntries e;
  if (userCuts) e.initUserDiamond = library.Find<CutGenInitUserDiamondFn>("CutGenInitDiamond");
  else e.initDiamond = library.Find<CutGenInitDiamondFn>("CutGenInitDiamond");
  e.deInitDiamond = library.Find<CutGenDeInitDiamondFn>("CutGenDeInitDiamond");
  e.getCuttingInfo = library.Find<CutGenGetCuttingInfoFn>("CutGenGetCuttingInfo");
  e.initVertex = library.Find<CutGenInitVertexFn>("CutGenInitVertex");
  e.isCorrect = library.Find<CutGenIsCorrectFn>("CutGenIsCorrect");
  e.getParameter = library.Find<CutGenGetParameterFn>("CutGenGetParameter");
  e.setParameter = library.Find<CutGenSetParameterFn>("CutGenSetParameter");
  e.getAppraiserName = library.Find<CutGenGetAppraiserNameFn>("CutGenGetAppraiserName");
  e.getVisibleName = library.Find<CutGenGetVisibleNameFn>("CutGenGetVisibleName");
  e.getClassId = library.Find<CutGenGetClassIdFn>("CutGenGetClassId");
  e.copySelf = library.Find<CutGenCopySelfFn>("CutGenCopySelf");
  return e;
}

// Adds a prototype whose ownership passes to the registry.
int Register(std::unique_ptr<DIAMOND> cut, std::shared_ptr<const void> record, const std::string& listName,
             const std::string& module, int kind, const PluginCutSink& add) {
  return add(std::move(cut), std::move(record), listName, module, kind);
}

}  // namespace

int LoadCuttingPlugin(const std::string& folder, const std::string& file, const PluginCutSink& add) {
  const std::string path = JoinPath(folder, file);
  LibraryForGood opened(path);
  const SharedLibrary* library = &opened.library;
  if (!library->IsOpen()) return 0;

  auto getList = library->Find<GetCuttingListFn>("GetCuttingList");
  FirstFamilyEntries entries;
  entries.getCuttingInfo = library->Find<GetCuttingInfoFn>("GetCuttingInfo");
  entries.initDiamond = library->Find<InitDiamondFn>("InitDiamond");
  entries.initVertex = library->Find<InitVertexFn>("InitVertex");
  entries.isCorrect = library->Find<IsCorrectFn>("IsCorrect");
  entries.getParameter = library->Find<GetParameterFn>("GetParameter");
  entries.setParameter = library->Find<SetParameterFn>("SetParameter");
  if (!getList || !entries.getCuttingInfo) return 0;

  constexpr int kMaxCuts = 100;
  std::int32_t ids[kMaxCuts] = {};
  std::int32_t listed = 0;
  if (!CallLibrary([&] { listed = getList(ids, kMaxCuts); })) return 0;
  listed = std::clamp(listed, 0, kMaxCuts);

  int registered = 0;
  for (int i = 0; i < listed; ++i) {
    const std::int32_t id = ids[i];
    CutInfoRecord record{};
    std::int32_t ok = 0;
    if (!CallLibrary([&] { ok = entries.getCuttingInfo(&record, id, kCutInfoRecord); }) || !ok) continue;
    std::int32_t option = 1, written = 0;
    ok = 0;
    if (CallLibrary([&] { ok = entries.getCuttingInfo(&written, id, kCutOption); }) && ok) option = written;

    const std::shared_ptr<const FirstFamilyCutType> type = MakeFirstFamilyCutType(record);
    auto cut = std::make_unique<DiamondUID>(entries, id, type, option);
    // A cut that cannot have the block its library asked for, or that the
    // library cannot prepare, is not offered.
    if (!cut->HasInstanceBlock() || !cut->InitInstance()) continue;
    cut->SetName(type->visibleName);
    cut->BuildParameterList();
    if (Register(std::move(cut), type, type->listName, path, kPluginCutKind, add) >= 0) ++registered;
  }
  return registered;
}

int LoadCutGenPlugin(const std::string& folder, const std::string& file, const PluginCutSink& add) {
  const std::string path = JoinPath(folder, file);
  LibraryForGood opened(path);
  const SharedLibrary* library = &opened.library;
  if (!library->IsOpen()) return 0;
  const CutGenEntries entries = ResolveCutGen(*library, false);
  if (!entries.Complete()) return 0;
  auto cut = std::make_unique<CDiamondCutGenUID>(entries);
  if (!cut->Initialise()) return 0;
  const std::string listName = cut->ListName();
  return Register(std::move(cut), nullptr, listName, path, kPluginCutKind, add) >= 0 ? 1 : 0;
}

void ScanCuttingPlugins(const std::string& folder, const PluginCutSink& add) {
  for (const std::string& file : ListRegularFiles(folder, kPluginExtension)) LoadCuttingPlugin(folder, file, add);
}

void ScanCutGenPlugins(const std::string& folder, const PluginCutSink& add) {
  for (const std::string& file : ListRegularFiles(folder, kPluginExtension)) LoadCutGenPlugin(folder, file, add);
}

bool UserCutLibrary::Load(const std::string& path) {
  library_.KeepLoaded();  // a library loaded before stays, for its cuts
  library_ = SharedLibrary(path);
  return library_.IsOpen();
}

namespace {

// The definition file whole when it is below the limit, else no bytes.
std::vector<std::uint8_t> ReadDefinition(const std::string& path) {
  ArchiveReader file = ArchiveReader::FromFile(path);
  if (!file.IsOpen() || file.Size() >= kMaxKeptDefinition) return {};
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(file.Size()));
  bytes.resize(static_cast<std::size_t>(file.Read(bytes.data(), static_cast<int>(bytes.size()))));
  return bytes;
}

}  // namespace

int UserCutLibrary::LoadUserCut(const std::string& folder, const std::string& file, const PluginCutSink& add) {
  if (!library_.IsOpen()) return -1;
  const std::string path = folder + file;
  auto loadNewCut = library_.Find<CutGenLoadNewCutFn>("CutGenLoadNewCut");
  if (!loadNewCut) return -1;
  std::int32_t newCutId = -1;
  if (!CallLibrary([&] { newCutId = loadNewCut(path.c_str()); }) || newCutId < 0) return -1;

  const CutGenEntries entries = ResolveCutGen(library_, true);
  std::vector<std::uint8_t> definition = ReadDefinition(path);
  if (!entries.Complete()) return -1;
  auto cut = std::make_unique<CDiamondTarbuskUID>(entries, newCutId, std::move(definition));
  if (!cut->Initialise()) return -1;
  const std::string listName = cut->ListName();
  return Register(std::move(cut), nullptr, listName, kUserCutModuleName, kUserCutKind, add);
}

bool UserCutLibrary::LoadUserCutFromBuffer(const void* bytes, std::uint32_t count, const PluginCutSink& add) {
  if (!bytes && count > 0) return false;
  TempFile temp("RUX");
  if (!temp.IsOpen()) return false;
  const bool written = temp.Write(bytes, count);
  if (!temp.Close() || !written) return false;
  return LoadUserCut("", temp.Path(), add) >= 0;
}

}  // namespace gem
