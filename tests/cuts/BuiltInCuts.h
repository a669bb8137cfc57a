#pragma once
// The built-in cut types, in the order the registry registers them: the
// identity of each (list name, visible name, type id, class id, listed) and,
// for the round, step and princess cuts, the stone a fresh registry makes
// from it and one parameter its prototype was given.

#include <ostream>
#include <span>
#include <string_view>

namespace gem {

namespace builtin_cuts {

struct BuiltInCut {
  const char* listName;
  const char* visibleName;
  int typeId;
  const char* classId;
  bool listed;
  // The built stone's counts; 0 for the cuts not checked as built stones.
  int vertices = 0, facets = 0;
  int parameterId = 0;  // one parameter the prototype was given, 0 for none
  double parameterValue = 0.0;
};

inline void PrintTo(const BuiltInCut& c, std::ostream* os) { *os << c.listName; }

inline constexpr BuiltInCut kBuiltInCuts[] = {
    {"Baguette", "Baguette", 264, "{FE6BC6E5-1C29-11D4-8C66-00105A711E33}", true, 26, 25},
    {"Brilliant", "Brilliant", 268, "{FE6BC6E6-1C29-11D4-8C66-00105A711E33}", true},
    {"Flanders", "Flanders", 261, "{FE6BC6E9-1C29-11D4-8C66-00105A711E33}", true},
    {"Happy8", "Happy8", 262, "{FE6BC6EA-1C29-11D4-8C66-00105A711E33}", true},
    {"Heart", "Heart", 267, "{C3A527D4-1198-4CEF-BD65-824429DDCF8C}", true},
    {"Emerald", "Emerald", 260, "{FE6BC6EC-1C29-11D4-8C66-00105A711E33}", true, 58, 57},
    {"Marquise", "Marquise", 257, "{FE6BC6ED-1C29-11D4-8C66-00105A711E33}", true, 87, 87, 10, 2.2},
    {"Oval", "Oval", 266, "{FE6BC6EE-1C29-11D4-8C66-00105A711E33}", true, 89, 89, 10, 1.6},
    {"Pear", "Pear", 258, "{FE6BC6EF-1C29-11D4-8C66-00105A711E33}", true, 89, 88, 10, 1.6},
    {"Princess 2-chevron", "Prince", 263, "{FE6BC6F0-1C29-11D4-8C66-00105A711E33}", true, 37, 49, 21,
     0.5981243346584961},
    {"Prism", "Prism", 417, "{0984E6B1-FA0A-4DCD-9B0F-26342A574E60}", true},
    {"Cuboid", "Cuboid", 418, "{2653E248-5298-49E7-A8D7-366448A6FA2D}", true},
    {"Radiant", "Radiant", 271, "{6C2C8945-8300-433E-A197-E139E94E5BCE}", true},
    {"Princess 3-chevron", "Princess 3s", 273, "{7E9CA5C6-ACCD-4851-B39A-2BA1AB105C78}", true, 41, 57, 7, 0.65},
    {"User", "User", 416, "{5700E079-2E26-4C10-A2D1-9EF40B0B555C}", false},
    {"Fixed", "Fixed", 422, "{720EF511-FCD3-425A-9C91-E0A5822D0D44}", false},
    {"Demo0", "Brilliant", 423, "{59F413EF-D969-4228-AF65-AB099297AFF9}", false},
    {"Demo1", "Demo1", 424, "{720EF511-FCD3-425A-9C91-E0A5822D0D44}", false},
};

// The row of the cut listed under name; null for none.
inline const BuiltInCut* FindBuiltInCut(std::string_view listName) {
  for (const BuiltInCut& c : kBuiltInCuts)
    if (listName == c.listName) return &c;
  return nullptr;
}

}  // namespace builtin_cuts

}  // namespace gem
