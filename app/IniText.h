#pragma once
// The text of the settings file: sections of keys with text values, in the
// INI layout QSettings reads and writes, so that a file of an earlier
// version of the program reads the same. Section and key names are written
// with QSettings' escapes ("Recent%20File%20List"), values with its quotes
// and backslash escapes where they need them ("Geometry="AdnQ...=="").
//
// Reading keeps what it can read and drops the rest: a line that is not a
// section, a key with its value, a comment or blank, a line that is no
// UTF-8 text (binary bytes, control characters), and the keys under a
// section line that is not whole. So a file damaged in part gives the
// sections and keys that are still readable, and writing it back gives a
// text of no more than those.

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace gem {

class IniText {
public:
  using Key = std::pair<std::string, std::string>;  // section, key

  static IniText Parse(std::string_view text);
  std::string Serialize() const;

  std::optional<std::string> Get(const std::string& section, const std::string& key) const;
  void Set(const std::string& section, const std::string& key, const std::string& value);
  // The values of other put over these (other's sections and keys after
  // those already here).
  void SetAll(const IniText& other);
  // The same sections and keys, only those of keys.
  IniText Only(const std::set<Key>& keys) const;
  bool IsEmpty() const { return sections_.empty(); }

private:
  struct Section {
    std::string name;
    std::vector<std::pair<std::string, std::string>> entries;
    std::map<std::string, std::size_t> index;  // key -> entry
  };
  std::vector<Section> sections_;
  std::map<std::string, std::size_t> sectionIndex_;
};

}  // namespace gem
