/*
 * Tests an intrusive doubly linked list that owns its items and keeps a cursor on the current one.
 * Most cases are rows of a table: Fill builds a source and a target from letters, the row's
 * operation runs, and Show turns both lists back into text while checking links, count and ends.
 * Further tests cover the info word carried by each item, the stability of the merge sort, and who
 * deletes items, counted through a global that each ownership test resets first.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "geometry/List.h"
#include "geometry/ListArrayHolder.h"

namespace gem {

namespace {

// Items named by one letter; a list is written as its letters in order with
// the cursor's letter in brackets, e.g. "a[b]c".
using Named = Item<char>;

// Counts destroyed items, to see nested deletion and ownership.
int g_destroyed = 0;
struct Counted : DovrelItem {
  ~Counted() override { ++g_destroyed; }
};

// The cursor is put on the first item and then moved on cursorAt places, so 0 means the first
// letter. Empty text leaves an empty list without a cursor.
void Fill(List<Named>& list, const std::string& letters, int cursorAt = 0) {
  for (char c : letters) list.AddLast(new Named(c));
  list.GoFirst();
  for (int i = 0; i < cursorAt; ++i) list.Forward();
}

// Checks the structure while it writes the text: each back link must name the item visited before,
// the last one visited must be Last, and the count must agree. A damaged list is thus reported
// even when its letters look right.
std::string Show(const List<Named>& list) {
  std::string s;
  std::uint32_t n = 0;
  const DovrelItem* prev = nullptr;
  for (Named* it = list.First(); it; it = List<Named>::NextOf(it)) {
    EXPECT_EQ(it->Prev(), prev) << "broken back link";
    prev = it;
    ++n;
    if (it == list.Current()) s += std::string("[") + it->value + "]";
    else s += it->value;
  }
  EXPECT_EQ(list.Last(), prev);
  EXPECT_EQ(list.Count(), n);
  EXPECT_EQ(list.IsEmpty(), n == 0);
  // Without items there must be no cursor either, or it would point to an item that has left the
  // list.
  if (n == 0) {
    EXPECT_EQ(list.Current(), nullptr);
  }
  return s;
}

// One row of the table. The two texts and cursor positions describe the lists before op, which
// receives the source first and the target second; the After texts use the notation of Show.
struct MoveCase {
  const char* name;
  const char* source;
  int sourceCursor;
  const char* target;
  int targetCursor;
  std::function<void(List<Named>&, List<Named>&)> op;
  const char* sourceAfter;
  const char* targetAfter;
};

TEST(ListCursorRules, EveryMovingOperationLeavesTheCursorsAsDocumented) {
  // The rows share a few rules. An item added at either end leaves the cursor alone unless the
  // list was empty, while one placed before or after the cursor becomes current. When the current
  // item leaves, the cursor goes to the next item, or to the previous one if there is none. Taking
  // a block from the front puts the source cursor on the first item left, as in "abcd" to "[c]d",
  // and taking one from the back puts it on the last, as in "abcd" to "a[b]".
  const std::vector<MoveCase> cases = {
      {"AddFirst on empty list takes cursor", "", 0, "", 0, [](auto& s, auto&) { s.AddFirst(new Named('x')); },
       "[x]", ""},
      {"AddLast keeps cursor", "ab", 0, "", 0, [](auto& s, auto&) { s.AddLast(new Named('x')); }, "[a]bx", ""},
      {"AddFirst keeps cursor", "ab", 1, "", 0, [](auto& s, auto&) { s.AddFirst(new Named('x')); }, "xa[b]", ""},
      {"null item ignored", "ab", 1, "", 0,
       [](auto& s, auto&) {
         // With a null item neither call may change the links or move the cursor.
         s.AddFirst(nullptr);
         s.InsertAfter(nullptr);
       },
       "a[b]", ""},
      {"InsertBefore makes current", "ab", 1, "", 0, [](auto& s, auto&) { s.InsertBefore(new Named('x')); },
       "a[x]b", ""},
      {"InsertAfter makes current", "ab", 1, "", 0, [](auto& s, auto&) { s.InsertAfter(new Named('x')); }, "ab[x]",
       ""},
      {"InsertAfter into empty", "", 0, "", 0, [](auto& s, auto&) { s.InsertAfter(new Named('x')); }, "[x]", ""},
      {"TakeCurrent middle moves to next", "abc", 1, "", 0, [](auto& s, auto&) { delete s.TakeCurrent(); }, "a[c]",
       ""},
      {"TakeCurrent last moves to previous", "abc", 2, "", 0, [](auto& s, auto&) { delete s.TakeCurrent(); },
       "a[b]", ""},
      {"TakeCurrent only item empties", "a", 0, "", 0, [](auto& s, auto&) { delete s.TakeCurrent(); }, "", ""},
      {"TakeFirst with cursor on it", "abc", 0, "", 0, [](auto& s, auto&) { delete s.TakeFirst(); }, "[b]c", ""},
      {"TakeLast with cursor on it", "abc", 2, "", 0, [](auto& s, auto&) { delete s.TakeLast(); }, "a[b]", ""},
      {"TakeLast cursor elsewhere", "abc", 0, "", 0, [](auto& s, auto&) { delete s.TakeLast(); }, "[a]b", ""},
      {"MoveCurrentToFirst into empty", "abc", 1, "", 0, [](auto& s, auto& t) { s.MoveCurrentToFirst(t); }, "a[c]",
       "[b]"},
      {"MoveCurrentToFirst keeps target cursor", "abc", 2, "xy", 1,
       [](auto& s, auto& t) { s.MoveCurrentToFirst(t); }, "a[b]", "cx[y]"},
      {"MoveCurrentToLast keeps target cursor", "abc", 0, "xy", 0,
       [](auto& s, auto& t) { s.MoveCurrentToLast(t); }, "[b]c", "[x]ya"},
      {"MoveCurrentToLast from empty does nothing", "", 0, "xy", 0,
       [](auto& s, auto& t) { s.MoveCurrentToLast(t); }, "", "[x]y"},
      {"MoveCurrentBefore becomes current", "abc", 1, "xy", 1, [](auto& s, auto& t) { s.MoveCurrentBefore(t); },
       "a[c]", "x[b]y"},
      {"MoveCurrentAfter becomes current", "abc", 1, "xy", 0, [](auto& s, auto& t) { s.MoveCurrentAfter(t); },
       "a[c]", "x[b]y"},
      {"MoveAllToFirst keeps target cursor", "abc", 1, "xy", 1, [](auto& s, auto& t) { s.MoveAllToFirst(t); }, "",
       "abcx[y]"},
      {"MoveAllToLast onto empty hands over cursor", "abc", 1, "", 0, [](auto& s, auto& t) { s.MoveAllToLast(t); },
       "", "a[b]c"},
      {"MoveAllToLast onto itself changes nothing", "abc", 1, "", 0, [](auto& s, auto&) { s.MoveAllToLast(s); },
       "a[b]c", ""},
      {"MoveAllToLast keeps target cursor", "ab", 0, "xy", 0, [](auto& s, auto& t) { s.MoveAllToLast(t); }, "",
       "[x]yab"},
      {"MoveAllAfter takes former cursor", "abc", 2, "xy", 0, [](auto& s, auto& t) { s.MoveAllAfter(t); }, "",
       "xab[c]y"},
      {"MoveAllAfter into empty", "abc", 0, "", 0, [](auto& s, auto& t) { s.MoveAllAfter(t); }, "", "[a]bc"},
      {"MoveFirstItemsTo n = count empties source", "abc", 2, "x", 0,
       [](auto& s, auto& t) { s.MoveFirstItemsTo(3, t); }, "", "abc[x]"},
      {"MoveFirstItemsTo n = 1", "abc", 2, "", 0, [](auto& s, auto& t) { s.MoveFirstItemsTo(1, t); }, "[b]c",
       "[a]"},
      {"MoveFirstItemsTo n = 2 keeps target cursor", "abcd", 3, "xy", 1,
       [](auto& s, auto& t) { s.MoveFirstItemsTo(2, t); }, "[c]d", "abx[y]"},
      {"MoveFirstItemsTo n = 0 does nothing", "abc", 2, "", 0, [](auto& s, auto& t) { s.MoveFirstItemsTo(0, t); },
       "ab[c]", ""},
      {"MoveLastItemsTo n = 2 into empty", "abcd", 0, "", 0, [](auto& s, auto& t) { s.MoveLastItemsTo(2, t); },
       "a[b]", "[c]d"},
      {"MoveLastItemsTo more than count", "ab", 0, "x", 0, [](auto& s, auto& t) { s.MoveLastItemsTo(7, t); }, "",
       "[x]ab"},
      {"MoveAfterCurrentTo", "abcde", 1, "x", 0, [](auto& s, auto& t) { s.MoveAfterCurrentTo(t); }, "a[b]",
       "[x]cde"},
      {"MoveAfterCurrentTo into empty", "abcde", 2, "", 0, [](auto& s, auto& t) { s.MoveAfterCurrentTo(t); },
       "ab[c]", "[d]e"},
      {"MoveAfterCurrentTo at last does nothing", "abc", 2, "x", 0,
       [](auto& s, auto& t) { s.MoveAfterCurrentTo(t); }, "ab[c]", "[x]"},
      {"RotateToCurrent", "abcde", 2, "", 0, [](auto& s, auto&) { s.RotateToCurrent(); }, "[c]deab", ""},
      {"RotateCurrentToLast", "abcde", 2, "", 0, [](auto& s, auto&) { s.RotateCurrentToLast(); }, "deab[c]", ""},
      {"RotateToCurrent on first does nothing", "abc", 0, "", 0, [](auto& s, auto&) { s.RotateToCurrent(); },
       "[a]bc", ""},
      {"Reverse keeps cursor item", "abcd", 1, "", 0, [](auto& s, auto&) { s.Reverse(); }, "dc[b]a", ""},
      {"Swap exchanges contents", "ab", 1, "xyz", 0, [](auto& s, auto& t) { DovrelList::Swap(s, t); }, "[x]yz",
       "a[b]"},
      {"Find does not move the cursor", "abcb", 0, "", 0,
       [](auto& s, auto&) { EXPECT_EQ(s.Find(InfoEQ(7))->value, 'b'); }, "[a]bcb", ""},
      {"FindFirst from head", "abcb", 3, "", 0, [](auto& s, auto&) { EXPECT_TRUE(s.FindFirst(InfoEQ(7))); },
       "a[b]cb", ""},
      {"FindLast from tail", "abcb", 0, "", 0, [](auto& s, auto&) { EXPECT_TRUE(s.FindLast(InfoEQ(7))); },
       "abc[b]", ""},
      {"FindFirst failing keeps cursor", "abc", 2, "", 0,
       [](auto& s, auto&) { EXPECT_FALSE(s.FindFirst(InfoEQ(99))); }, "ab[c]", ""},
  };
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(c.name);
    List<Named> source, target;
    Fill(source, c.source, c.sourceCursor);
    Fill(target, c.target, c.targetCursor);
    // Marks each 'b' with 7 so that the Find rows have something to look for. In "abcb" two items
    // match, which separates a search from the head from one from the tail.
    for (Named* it = source.First(); it; it = List<Named>::NextOf(it))
      if (it->value == 'b') it->SetInfo(7);
    // Both lists are compared afterwards, also when a row uses just one, so an operation that
    // touches the other list is noticed.
    c.op(source, target);
    EXPECT_EQ(Show(source), c.sourceAfter);
    EXPECT_EQ(Show(target), c.targetAfter);
  }
}

TEST(ListInfoWord, KeepsTheUnsetMarkerAndPointers) {
  Named item('a');
  // A new item starts with this marker instead of 0, since 0 is an ordinary info value. The next
  // check fixes its 32-bit pattern.
  EXPECT_EQ(item.Info(), -123456789);
  EXPECT_EQ(static_cast<std::uint32_t>(item.Info()), 0xF8A432EBu);
  EXPECT_TRUE(InfoEQ(-123456789).Check(item));
  int target = 0;
  // The same word can carry a pointer, so it has to be wide enough for an address, and InfoEQ can
  // match by pointer as well as by number.
  item.SetInfoPointer(&target);
  EXPECT_EQ(item.InfoPointer<int>(), &target);
  EXPECT_TRUE(InfoEQ(&target).Check(item));

  List<Named> list;
  Fill(list, "abc");
  list.SetAllInfo(4);
  EXPECT_EQ(list.Last()->Info(), 4);
  EXPECT_EQ(list.Info(), -123456789);  // the list's own item part is untouched
}

// The key is what gets compared; the tag shows where items with equal keys ended up.
struct Keyed : DovrelItem {
  Keyed(int k, char t) : key(k), tag(t) {}
  int key;
  char tag;
};

// Returns the tags in sorted order after checking back links, count and last item, because a sort
// relinks the items and could leave one of these stale. An empty list must also end up without a
// cursor.
std::string SortedTags(const std::vector<std::pair<int, char>>& keys, bool strict) {
  List<Keyed> list;
  for (auto [k, t] : keys) list.AddLast(new Keyed(k, t));
  // The sort keeps two items in place when the comparison returns true. With <= equal keys stay in
  // order; with < they compare false and are swapped, so stability depends on passing the
  // non-strict form.
  if (strict) list.SortBy([](const Keyed* a, const Keyed* b) { return a->key < b->key; });
  else list.SortBy([](const Keyed* a, const Keyed* b) { return a->key <= b->key; });
  std::string s;
  std::uint32_t n = 0;
  const DovrelItem* prev = nullptr;
  for (Keyed* it = list.First(); it; it = List<Keyed>::NextOf(it)) {
    EXPECT_EQ(it->Prev(), prev);
    prev = it;
    s += it->tag;
    ++n;
  }
  EXPECT_EQ(list.Last(), prev);
  EXPECT_EQ(n, list.Count());
  EXPECT_EQ(list.Current() == nullptr, n == 0);
  return s;
}

TEST(ListSort, MergeSortIsStableWithANonStrictComparison) {
  struct SortCase {
    std::vector<std::pair<int, char>> keys;
    const char* sorted;
  };
  // The lengths 0 to 4, 7 and 8 cover even and uneven halves. The last row alternates two keys, so
  // its eight tags show the order within each group of equals.
  const std::vector<SortCase> cases = {
      {{}, ""},
      {{{1, 'a'}}, "a"},
      {{{2, 'a'}, {1, 'b'}, {2, 'c'}, {1, 'd'}}, "bdac"},  // (2,1,2',1') -> (1,1',2,2')
      {{{5, 'a'}, {5, 'b'}}, "ab"},
      {{{3, 'a'}, {1, 'b'}, {2, 'c'}}, "bca"},
      {{{9, 'a'}, {8, 'b'}, {7, 'c'}, {6, 'd'}, {5, 'e'}, {4, 'f'}, {3, 'g'}}, "gfedcba"},
      {{{1, 'a'}, {0, 'b'}, {1, 'c'}, {0, 'd'}, {1, 'e'}, {0, 'f'}, {1, 'g'}, {0, 'h'}}, "bdfhaceg"},
  };
  for (const SortCase& c : cases) EXPECT_EQ(SortedTags(c.keys, false), c.sorted);
}

TEST(ListSort, TwoItemsInWrongOrderSwapWithCursorOnTheItemNowLast) {
  List<Keyed> list;
  list.AddLast(new Keyed(2, 'a'));
  list.AddLast(new Keyed(1, 'b'));
  list.SortBy([](const Keyed* a, const Keyed* b) { return a->key <= b->key; });
  EXPECT_EQ(list.First()->tag, 'b');
  // The cursor was on 'a', the first item added, and stays with it as it moves to the end.
  EXPECT_EQ(list.Current(), list.Last());
  EXPECT_EQ(list.Last()->tag, 'a');
  // A strict comparison swaps equal keys.
  EXPECT_EQ(SortedTags({{5, 'a'}, {5, 'b'}}, true), "ba");
}

TEST(ListSort, LargeListSortsLikeStableSort) {
  constexpr int kKeys = 1000;
  std::vector<std::pair<int, char>> keys;
  keys.reserve(kKeys);
  // As 7919 % 13 is 2, the keys step through all 13 values again and again, giving about 77 items
  // per key. Tags repeat after 50 items, so neighbours with the same key differ and a lost order
  // shows in the text.
  for (int i = 0; i < kKeys; ++i) keys.push_back({(i * 7919) % 13, static_cast<char>('A' + i % 50)});
  auto expected = keys;
  std::stable_sort(expected.begin(), expected.end(), [](auto& a, auto& b) { return a.first < b.first; });
  std::string tags;
  for (auto& e : expected) tags += e.second;
  EXPECT_EQ(SortedTags(keys, false), tags);
}

TEST(ListOwnership, DeletingAListDeletesNestedListsWithTheirItems) {
  // The counter is global and keeps its value between tests, so it is cleared before each count.
  g_destroyed = 0;
  {
    auto* outer = new List<DovrelList>;
    // A list is itself an item and can be stored in another list. Three inner lists of four items
    // and the single one added below make 3 * 4 + 1 = 13 destructions from one delete.
    for (int i = 0; i < 3; ++i) {
      auto* inner = new DovrelList;
      for (int j = 0; j < 4; ++j) inner->AddLast(new Counted);
      outer->AddLast(inner);
    }
    outer->AddLast(new Counted);
    delete outer;
  }
  EXPECT_EQ(g_destroyed, 13);

  g_destroyed = 0;
  List<Counted> list;
  list.AddLast(new Counted);
  list.AddLast(new Counted);
  // Taking an item out hands its ownership to the caller. Clear then destroys just the one left,
  // and the taken item needs its own delete, which brings the count to 2.
  Counted* taken = list.TakeFirst();
  list.Clear();
  EXPECT_EQ(g_destroyed, 1);
  EXPECT_TRUE(list.IsEmpty());
  delete taken;
  EXPECT_EQ(g_destroyed, 2);
}

TEST(ListOwnership, ListArrayHolderDestroysEveryListWithItsItems) {
  g_destroyed = 0;
  {
    // The inner scope ends the holder's life before the count is read. The list at index 1 stays
    // empty, and the others hold 1 + 2 = 3 items.
    ListArrayHolder holder(3);
    ASSERT_EQ(holder.Size(), 3u);
    holder[0].AddLast(new Counted);
    holder[2].AddLast(new Counted);
    holder[2].AddLast(new Counted);
  }
  EXPECT_EQ(g_destroyed, 3);
  { ListArrayHolder empty(0); }
}

}  // namespace

}  // namespace gem
