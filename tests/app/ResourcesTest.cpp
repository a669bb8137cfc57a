/*
 * Pins the application's resource tables to literal expected values, so a deliberate change to a
 * menu, toolbar, string or shortcut must be repeated here. Command numbers tie the tables
 * together: one number can find a menu item, a toolbar button, its picture and its string. Nested
 * menus are flattened first, so that a single comparison covers numbers, texts, order and nesting.
 * The last test takes its expectations from the lighting preset table instead of from literals.
 * The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QKeySequence>

#include <set>
#include <string>
#include <vector>

#include "app/CommandIds.h"
#include "app/res/Icons.h"
#include "app/res/Menus.h"
#include "app/res/ResourceIds.h"
#include "app/res/Toolbars.h"
#include "document/LightingPresetTable.h"
#include "platform/StringTable.h"

namespace gem {
namespace {

// Flattens a menu tree depth first, calling itself for each popup. Separators become {0, "-"}, and
// a popup becomes {-1, text}, its own items, then {-1, "end"}. The closing marker keeps the
// nesting visible: without it, an item moved from the end of a popup to just after it would give
// the same list.
std::vector<std::pair<int, std::string>> ItemsOf(std::span<const MenuEntry> entries) {
  std::vector<std::pair<int, std::string>> items;
  for (const MenuEntry& e : entries) {
    if (e.kind == MenuEntry::kSeparator) items.emplace_back(0, "-");
    if (e.kind == MenuEntry::kItem) items.emplace_back(e.id, e.text);
    if (e.kind == MenuEntry::kPopup) {
      items.emplace_back(-1, e.text);
      for (auto& item : ItemsOf(e.items)) items.push_back(item);
      items.emplace_back(-1, "end");
    }
  }
  return items;
}

using Items = std::vector<std::pair<int, std::string>>;

TEST(ShellResources, TheMenusHoldTheCommandsWithTheirTextsInOrder) {
  // Texts are compared raw, including the & before a mnemonic letter, the doubled && for a literal
  // ampersand and the tab before a shortcut.
  EXPECT_EQ(ItemsOf(FindMenuResource(kMainMenu)->entries), (Items{{-1, "&File"},
                                                                  {57601, "&Open...\tCtrl+O"},
                                                                  {0, "-"},
                                                                  {57616, "Recent File"},
                                                                  {0, "-"},
                                                                  {57665, "E&xit"},
                                                                  {-1, "end"},
                                                                  {-1, "&View"},
                                                                  {32771, "Gem picture"},
                                                                  {32773, "Cut Quality"},
                                                                  {32772, "General information"},
                                                                  {-1, "end"},
                                                                  {-1, "&Options"},
                                                                  {32832, "Disable &HDR Rendering"},
                                                                  {-1, "end"},
                                                                  {-1, "&Help"},
                                                                  {57670, "&Help Topics"},
                                                                  {0, "-"},
                                                                  {57664, "&About Travenmoor..."},
                                                                  {-1, "end"}}));
  // Starts from the items inside the first entry, so the outer popup and its end marker are not in
  // the list. The nested "More options" popup still brings its own pair of -1 markers.
  EXPECT_EQ(ItemsOf(FindMenuResource(kLightingMenu)->entries.front().items),
            (Items{{32786, "Office (standard lighting)"},
                   {32787, "Disco (standard lighting)"},
                   {32785, "Original (supplied with the file)"},
                   {32790, "Ideal scope (special)"},
                   {32798, "HDR Default Lighting"},
                   {32799, "HDR Disco II"},
                   {0, "-"},
                   {-1, "More options"},
                   {32797, "ASET 30 Black (special)"},
                   {32791, "Hearts && Arrows (special)"},
                   {32794, "Tolvane + White (special)"},
                   {0, "-"},
                   {32788, "\"Leakage\" (light to pav && girdle)"},
                   {32796, "Light from girdle (fish eye evaluation)"},
                   {-1, "end"}}));
  EXPECT_EQ(ItemsOf(FindMenuResource(kRotationMenu)->entries.front().items),
            (Items{{32810, "&Top view"},
                   {32807, "Side view, table &up"},
                   {32809, "&Bottom view"},
                   {32808, "Side view, table &down"}}));
  EXPECT_EQ(ItemsOf(FindMenuResource(kBackgroundMenu)->entries.front().items),
            (Items{{32811, "&White background"},
                   {32812, "&Light-gray background"},
                   {32813, "&Gray background"},
                   {32814, "&Dark-gray background"},
                   {32815, "&Black background"}}));
  // An unknown number gives a null pointer, not an empty menu.
  EXPECT_EQ(FindMenuResource(999), nullptr);
}

TEST(ShellResources, ToolbarsAndImageStripsListTheirCommands) {
  struct Case {
    int id, width, height;
    // Order counts, and a 0 holds a place between commands without being one; the drawing test
    // below skips it.
    std::vector<int> commands;
  };
  const Case cases[] = {
      {128, 24, 24, {57601, 0, 32771, 32773, 32772}},
      {133, 24, 24, {32801, 32805, 32817, 0, 32828, 32778, 32779}},
      {217, 18, 22, {32786, 32787, 0, 32785, 0, 32790, 32788, 32789, 32791, 32797, 32796, 32794, 32798, 32799}},
      {220, 23, 22, {32807, 32808, 32810, 32809}},
      {216, 23, 22, {32811, 32812, 32813, 32814, 32815}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const ToolbarResource* toolbar = FindToolbarResource(c.id);
    // Ends the test here on a missing toolbar, because the checks that follow dereference the
    // pointer.
    ASSERT_NE(toolbar, nullptr);
    EXPECT_EQ(toolbar->imageWidth, c.width);
    EXPECT_EQ(toolbar->imageHeight, c.height);
    EXPECT_EQ(std::vector<int>(toolbar->commands.begin(), toolbar->commands.end()), c.commands);
  }
}

TEST(ShellResources, EveryButtonAndEveryMenuImageIsDrawnAndTheyDiffer) {
  // Declared outside both loops, so a button is compared with those of the other toolbar as well
  // as its own.
  std::set<QByteArray> seenButtons;
  for (int toolbar : {kMainToolbar, kPictureToolbar, kLightingImages, kRotationImages, kBackgroundImages}) {
    const ToolbarResource* resource = FindToolbarResource(toolbar);
    for (int id : resource->commands) {
      if (id == 0) continue;
      SCOPED_TRACE(id);
      const QImage image = CommandPixmap(id, {resource->imageWidth, resource->imageHeight}).toImage();
      ASSERT_FALSE(image.isNull());
      // Counts pixels with alpha above 128 and needs more than a tenth of the area. A 24 by 24
      // picture has 576 pixels, and 576 / 10 is 57 in integer division, so at least 58 must be
      // opaque. The limit uses the size of the image actually returned.
      int opaque = 0;
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) opaque += qAlpha(image.pixel(x, y)) > 128;
      // Something is drawn, and not a filled box.
      EXPECT_GT(opaque, image.width() * image.height() / 10);
      // Only the two toolbars must have distinct pictures; the image strips are just checked for
      // being drawn.
      if (toolbar == kMainToolbar || toolbar == kPictureToolbar) {
        // The explicit length matters because pixel data may contain zero bytes. This constructor
        // copies the bytes, so the set's entries outlive the image.
        const QByteArray bits(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
        EXPECT_TRUE(seenButtons.insert(bits).second) << "two buttons look alike";
      }
    }
  }
  EXPECT_FALSE(ApplicationIcon().isNull());
  // A command without a picture yields a null icon.
  EXPECT_TRUE(CommandIcon(kCommandAppExit, {16, 16}).isNull());
}

TEST(ShellResources, PromptsAndTooltipsAreTheStringsOfTheCommandNumbers) {
  struct Case {
    int id;
    const char* text;
  };
  for (const Case& c :
       {Case{57601, "Open an existing document\nOpen"},
        Case{32771, "Virtual gem picture and movie\nVirtual gem picture and movie"},
        Case{32772, "Show the gem info\nGeneral information (gem report)"},
        Case{32773, "Show cut quality\nCut Quality"},
        Case{32801, "Change lighting\nSelect different lighting for picture simulation"},
        Case{32805, "Rotation presets\nRotate diamond to predefined positions"},
        Case{32828, "Save current diamond image to jpg/bmp file\nSave image"}, Case{32778, "Play a movie\nPlay"},
        Case{32779, "Stop playing a movie\nStop"}, Case{57670, "Display help\nHelp"},
        Case{57600, "Create a new document\nNew"}, Case{62006, "no file opened"},
        Case{62007, "estimating cut quality"}, Case{62008, "Cut quality computed"}, Case{57344, "Quillomet"}}) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(ResourceString(c.id), c.text);
  }
  // Seven fields joined by newlines. The second is empty, and its newline must stay, or the five
  // after it would each move up one place. The number 128 is also a toolbar's, which is no clash
  // since strings are looked up separately.
  EXPECT_EQ(
      ResourceString(128),
      "Velmora Travenmoor\n\nTravenmoorBeta\nGem Files (*.gem)\n.gem\nQuillomet.Document\nQuillomet Document");
  EXPECT_FALSE(HasResourceString(32817));  // the background button has no prompt
}

TEST(ShellResources, ShortcutsAreTheStandardOnesThatACommandTakesAndNeverSave) {
  std::vector<std::pair<int, std::string>> keys;
  for (const Accelerator& a : Accelerators()) {
    keys.emplace_back(a.id, a.keys);
    // Compares parsed key sequences, so spelling makes no difference, against what the running
    // platform binds to Save.
    EXPECT_NE(QKeySequence(a.keys), QKeySequence(QKeySequence::Save));
  }
  EXPECT_EQ(keys, (std::vector<std::pair<int, std::string>>{
                      {57601, "Ctrl+O"}, {57600, "Ctrl+N"}, {57670, "F1"}, {57669, "Shift+F1"}}));
  // Exit takes the desktop's own key for quitting.
  ASSERT_EQ(StandardAccelerators().size(), 1u);
  EXPECT_EQ(StandardAccelerators()[0].id, 57665);
  // The key is a Qt standard key, resolved per platform, and the fallback is separate text because
  // a platform may have no binding for it.
  EXPECT_EQ(StandardAccelerators()[0].key, QKeySequence::Quit);
  EXPECT_EQ(std::string(StandardAccelerators()[0].fallback), "Ctrl+Q");
}

// Every preset the document's table offers in the lighting drop-down has
// its item there, with a text, and no other preset has one.
TEST(Menus, EveryPresetRowHasTheMenuItemTheTableSays) {
  std::set<int> offered;
  ForEachMenuItem(FindMenuResource(kLightingMenu)->entries,
                  [&](const MenuEntry& item) { offered.insert(item.id); });
  for (const LightingPresetRow& row : LightingPresetRows()) {
    SCOPED_TRACE(row.command);
    // A set counts an id as 0 or 1, so this checks both directions for each row. For example,
    // 32789 is in image strip 217 but not in the lighting menu, so a row for it passes only with
    // inMenu false.
    EXPECT_EQ(offered.count(row.command), row.inMenu ? 1u : 0u);
    EXPECT_EQ(MenuTextOf(row.command) != nullptr, row.inMenu);
  }
}

}  // namespace
}  // namespace gem
