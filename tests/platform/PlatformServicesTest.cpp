/*
 * Exercises the platform helpers against the real system: the running executable's own path, the C
 * library, the temporary folder and a small folder tree built on disk. The tests share no fixture,
 * so each prepares what it needs and can run alone. What outlives a test must be undone by it: the
 * installed settings are process-wide, and the listed folder stays on disk until removed.
 */
#include "platform/FolderListing.h"
#include "platform/Guid.h"
#include "platform/ProgramFolder.h"
#include "platform/Settings.h"
#include "platform/SharedLibrary.h"
#include "platform/TempFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

namespace gem {

namespace fs = std::filesystem;

namespace {

TEST(ProgramFolder, RelativePathsGoBesideTheProgram) {
  const std::string exe = ProgramFilePath();
  ASSERT_FALSE(exe.empty());
  EXPECT_TRUE(fs::equivalent(exe, fs::path("/proc/self/exe")));
  const std::string folder = ProgramFolder();
  // The folder comes without a trailing slash, so one character more than its length must give the
  // folder and its separator.
  EXPECT_EQ(exe.substr(0, folder.size() + 1), folder + "/");

  struct Case {
    std::string in, out;
  };
  // An empty path becomes the folder with a slash, and an absolute path stays as it is.
  const Case cases[] = {
      {"Cuttings/", folder + "/Cuttings/"},
      {"help/index.html", folder + "/help/index.html"},
      {"", folder + "/"},
      {"/usr/lib/x.so", "/usr/lib/x.so"},
  };
  for (const Case& c : cases) {
    std::string path = c.in;
    ResolvePathInProgramFolder(path);
    EXPECT_EQ(path, c.out) << c.in;
  }
}

TEST(Guid, TextFormMatchesTheStoredBytes) {
  // Stored bytes: the first three groups little-endian, then in order.
  const GuidBytes brilliant = {0xE6, 0xC6, 0x6B, 0xFE, 0x29, 0x1C, 0xD4, 0x11,
                               0x8C, 0x66, 0x00, 0x10, 0x5A, 0x71, 0x1E, 0x33};
  EXPECT_EQ(GuidToString(brilliant), "{FE6BC6E6-1C29-11D4-8C66-00105A711E33}");
  // Being constexpr, this line also proves that MakeGuid can run at compile time; it takes the
  // text without braces.
  constexpr GuidBytes made = MakeGuid("FE6BC6E6-1C29-11D4-8C66-00105A711E33");
  EXPECT_EQ(made, brilliant);

  GuidBytes parsed{};
  // Braces and lower-case digits are both accepted.
  EXPECT_TRUE(ParseGuid("{fe6bc6e6-1c29-11d4-8c66-00105a711e33}", &parsed));
  EXPECT_EQ(parsed, brilliant);
  // In turn: one digit short, a last digit that is not hexadecimal, a hyphen moved to the end so
  // that the length is still 36, and an opening brace without its partner.
  for (const char* bad : {"FE6BC6E6-1C29-11D4-8C66-00105A711E3", "FE6BC6E6-1C29-11D4-8C66-00105A711E3G",
                          "FE6BC6E61C29-11D4-8C66-00105A711E33-", "{FE6BC6E6-1C29-11D4-8C66-00105A711E33"})
    EXPECT_FALSE(ParseGuid(bad, &parsed)) << bad;

  // 32 digits, 4 hyphens and 2 braces make 38 characters, and the terminating zero makes 39.
  char buffer[39];
  GuidToBuffer(brilliant.data(), buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "{FE6BC6E6-1C29-11D4-8C66-00105A711E33}");
  // Starts as "x" so that the empty result below shows the call itself cleared the buffer.
  char small[38] = "x";
  GuidToBuffer(brilliant.data(), small, sizeof small);  // no room for the zero
  EXPECT_STREQ(small, "");
}

TEST(Settings, ValuesBySectionAndKey) {
  MemorySettings s;
  EXPECT_EQ(s.GetInt("Settings", "Disable HDR Rendering", 0), 0);
  EXPECT_EQ(s.GetText("Settings", "Name", "none"), "none");
  s.SetInt("Settings", "Disable HDR Rendering", 1);
  // The same key under another section must not overwrite the value set above.
  s.SetText("Other", "Disable HDR Rendering", "-42");
  s.SetText("Settings", "Text", "1.5");
  EXPECT_EQ(s.GetInt("Settings", "Disable HDR Rendering", 0), 1);
  EXPECT_EQ(s.GetInt("Other", "Disable HDR Rendering", 0), -42);
  EXPECT_EQ(s.GetText("Settings", "Disable HDR Rendering", ""), "1");
  // "1.5" gives the default 9, not a truncated 1.
  EXPECT_EQ(s.GetInt("Settings", "Text", 9), 9);  // not an integer

  int v = 0;
  EXPECT_TRUE(ParseSettingInt(" +17 ", &v));
  EXPECT_EQ(v, 17);
  // Beyond the range of a 32-bit int, so it is refused rather than wrapped or clamped.
  EXPECT_FALSE(ParseSettingInt("99999999999", &v));
  EXPECT_FALSE(ParseSettingInt("", &v));
}

TEST(Settings, InstalledSettingsAnswer) {
  MemorySettings mine;
  mine.SetInt("Settings", "Key", 5);
  InstallSettings(&mine);
  EXPECT_EQ(AppSettings().GetInt("Settings", "Key", 0), 5);
  // The installed object is a local of this test, so it must be uninstalled before it goes out of
  // scope. Afterwards the key is unknown again and the default 0 comes back.
  InstallSettings(nullptr);
  EXPECT_EQ(AppSettings().GetInt("Settings", "Key", 0), 0);
}

TEST(TempFile, UniqueExclusiveAndRemoved) {
  std::string path;
  {
    // Both files are open at once with the same prefix, so their names must differ in the rest.
    TempFile a("RUX"), b("RUX");
    ASSERT_TRUE(a.IsOpen() && b.IsOpen());
    EXPECT_NE(a.Path(), b.Path());
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(fs::path(a.Path()).filename().string().rfind("RUX", 0), 0u);
    EXPECT_EQ(fs::path(a.Path()).parent_path(), fs::temp_directory_path());
    EXPECT_TRUE(a.Write("abc", 3));
    EXPECT_TRUE(a.Close());
    // Closing leaves the file in place; it is removed when the object is destroyed at the end of
    // the block.
    EXPECT_EQ(fs::file_size(a.Path()), 3u);
    EXPECT_FALSE(a.Write("d", 1));  // closed
    path = a.Path();
  }
  EXPECT_FALSE(fs::exists(path));
}

TEST(SharedLibrary, LoadsAndFindsExports) {
  SharedLibrary libc("libc.so.6");
  ASSERT_TRUE(libc.IsOpen()) << libc.Error();
  auto strlenFn = libc.Find<std::size_t (*)(const char*)>("strlen");
  ASSERT_NE(strlenFn, nullptr);
  EXPECT_EQ(strlenFn("four"), 4u);
  EXPECT_EQ(libc.Symbol("NoSuchExportAnywhere"), nullptr);
  SharedLibrary moved = std::move(libc);
  EXPECT_FALSE(libc.IsOpen());  // NOLINT(bugprone-use-after-move): the moved-from library is closed
  EXPECT_TRUE(moved.IsOpen());

  SharedLibrary missing("/nonexistent/Cuttings/none.so");
  EXPECT_FALSE(missing.IsOpen());
  EXPECT_FALSE(missing.Error().empty());
  EXPECT_EQ(missing.Symbol("x"), nullptr);
}

TEST(FolderListing, OnlyRegularFilesDirectlyInTheFolder) {
  // The process id keeps test programs running at the same time out of each other's folder.
  const fs::path folder = fs::temp_directory_path() / ("FolderListing" + std::to_string(getpid()));
  fs::remove_all(folder);
  // A folder whose name ends in the wanted suffix: it must be left out for its type, and the file
  // inside it for its depth.
  fs::create_directories(folder / "sub.so");
  for (const char* name : {"b.so", "a.so", "c.txt"}) std::ofstream(folder / name) << "x";
  std::ofstream(folder / "sub.so" / "inner.so") << "x";
  // b.so was made before a.so, so the expected order is by name, not by creation.
  EXPECT_EQ(ListRegularFiles(folder.string(), ".so"), (std::vector<std::string>{"a.so", "b.so"}));
  // An empty suffix lets every name through: the three files, still without sub.so.
  EXPECT_EQ(ListRegularFiles(folder.string(), "").size(), 3u);
  EXPECT_TRUE(ListRegularFiles((folder / "none").string(), ".so").empty());
  fs::remove_all(folder);
}

}  // namespace

}  // namespace gem
